// Applying a clip's pose to an object tree and firing its events. Shared by
// Animator and ClipPlayer.
#pragma once

#include <functional>

#include "engine/animation/AnimationClip.h"

namespace engine {

class SceneObject;
class TypeRegistry;

// Sets every track of `clip` at `time` (seconds, already wrapped for loops)
// on `root` and its descendants. Component-field tracks need `types`; tracks
// whose path, component or field is missing are skipped (reported once per
// clip and path by the caller's log).
void ApplyClipPose(const AnimationClip& clip, SceneObject& root, float time, const TypeRegistry* types);

// Calls `fire` for each event whose time lies in (from, to]; `from` and `to`
// are unwrapped playback times (they may span several loops of a looping clip,
// in which case each loop's events fire once). An event at time 0 fires when
// playback starts (from < 0).
void ForEachEventBetween(const AnimationClip& clip, double from, double to,
                         const std::function<void(const AnimationEvent&)>& fire);

}  // namespace engine
