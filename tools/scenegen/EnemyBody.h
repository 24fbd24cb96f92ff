// The enemy's bones: their paths below the Enemy object and their rest pose
// (the first frame of the idle clip). The body (EnemyRig.cpp) is built on
// them and every clip (EnemyAnimations.cpp) keys all of them, so a clip never
// leaves a bone where another clip or the head look put it.
#pragma once

#include <array>

#include "SceneBuilder.h"

namespace scenegen::enemy {

enum Bone { Hips, Spine, Head, LegL, KneeL, LegR, KneeR, ArmL, ForearmL, ArmR, ForearmR, BoneCount };

struct BoneRest {
    const char* path;  // below the Enemy object
    V3 rotation;       // local Euler degrees
};

inline constexpr std::array<BoneRest, BoneCount> kBones = {{
    {"Hips", {0, 0, 0}},
    {"Hips/Spine", {22, 0, 0}},              // the stoop
    {"Hips/Spine/Head", {-22, 0, 0}},        // levels the gaze again
    {"Hips/LegL", {0, 0, 0}},
    {"Hips/LegL/KneeL", {5, 0, 0}},
    {"Hips/LegR", {0, 0, 0}},
    {"Hips/LegR/KneeR", {5, 0, 0}},
    {"Hips/Spine/ArmL", {-30, 0, -5}},       // hanging a little forward, splayed
    {"Hips/Spine/ArmL/ForearmL", {-10, 0, 0}},
    {"Hips/Spine/ArmR", {-30, 0, 5}},
    {"Hips/Spine/ArmR/ForearmR", {-10, 0, 0}},
}};

// The hip joint's height above the feet.
inline constexpr V3 kHipsPosition{0, 1.05f, 0};

// The last name of a bone's path: the object's name.
inline const char* BoneName(Bone bone) {
    const char* path = kBones[bone].path;
    const char* name = path;
    for (const char* c = path; *c; ++c)
        if (*c == '/') name = c + 1;
    return name;
}

}  // namespace scenegen::enemy
