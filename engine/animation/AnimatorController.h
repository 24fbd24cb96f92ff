// AnimatorController: the state graph an Animator plays, loaded from JSON
// (content/animators/<name>.json).
//
//   { "name": "enemy",
//     "parameters": [ {"name": "Magnitude", "type": "float", "default": 0},
//                     {"name": "Patrol", "type": "bool"}, {"name": "HitID", "type": "int"},
//                     {"name": "HitPlayer", "type": "trigger"} ],
//     "defaultState": "Idle",
//     "ikPass": true,
//     "clips": [ { ...inline clip, see AnimationClip.h... } ],
//     "states": [ {"name": "Idle", "clip": "enemy_idle", "speed": 1} ],
//     "transitions": [
//       {"from": "Idle", "to": "Walk", "conditions": [{"parameter": "Magnitude", "mode": "Greater", "threshold": 0.1}]},
//       {"from": "Attack0", "to": "Idle", "hasExitTime": true, "exitTime": 1.0},
//       {"from": "Any", "to": "Attack0", "conditions": [{"parameter": "HitPlayer", "mode": "If"},
//                                                       {"parameter": "HitID", "mode": "Equals", "threshold": 0}]} ] }
//
// Rules:
//  - Condition modes: If / IfNot (bool true/false, or a trigger set), Greater,
//    Less (float or int against the threshold), Equals, NotEquals (int).
//  - Each frame the animator tests the "Any" transitions first, then those of
//    the current state, in file order; the first whose conditions all hold
//    (and whose exit time is reached, if it has one) is taken. A transition
//    with no condition must have an exit time. An "Any" transition does not
//    re-enter the current state unless "canTransitionToSelf" is true.
//  - Taking a transition consumes the triggers its conditions used. A trigger
//    no transition used stays set until one does (or ResetTrigger).
//  - Exit time is in normalised state time (1 = one clip length); on a
//    looping state it is tested within each loop.
//  - Transitions switch at once (no cross-fade); a "duration" is accepted and ignored.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/animation/AnimationClip.h"

namespace engine {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };
enum class ConditionMode { If, IfNot, Greater, Less, Equals, NotEquals };

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float defaultValue = 0.0f;
};

struct AnimatorCondition {
    int parameter = -1;  // index into parameters
    ConditionMode mode = ConditionMode::If;
    float threshold = 0.0f;
};

struct AnimatorTransition {
    int from = -1;  // -1: any state
    int to = -1;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1.0f;
    bool canTransitionToSelf = false;
};

struct AnimatorState {
    std::string name;
    std::string clipName;
    std::shared_ptr<const AnimationClip> clip;  // resolved by the animation system
    float speed = 1.0f;
};

struct AnimatorController {
    std::string name;
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;
    std::vector<std::shared_ptr<AnimationClip>> inlineClips;
    int defaultState = 0;
    bool ikPass = false;

    int ParameterIndex(const std::string& name) const;
    int StateIndex(const std::string& name) const;

    // Parses a graph; on failure returns null and sets `error` naming `source`
    // and the entry. Clip names are resolved later (AnimationSystem).
    static std::shared_ptr<AnimatorController> FromJson(const nlohmann::json& json, const std::string& source,
                                                        std::string& error);
};

}  // namespace engine
