// AnimationClip: keyframed tracks and timed events, loaded from JSON.
//
// File format (content/animations/<name>.json, or inline in an animator graph):
//   { "name": "lid_open", "length": 0.6, "loop": false,
//     "tracks": [
//       { "path": "Lid", "property": "localRotation", "keys": [[0, [0,0,0]], [0.6, [-80,0,0]]] },
//       { "path": "",    "property": "localPosition", "keys": [[0, [0,1,0]], [0.3, [0,1.1,0]]] },
//       { "path": "Fade", "component": "CanvasGroup", "field": "alpha", "keys": [[0, 0], [0.3, 1]] } ],
//     "events": [ { "time": 0.25, "method": "FootStepPlay" }, { "time": 0.5, "method": "Hit", "arg": 2 } ] }
//
//  - `path` names a descendant of the animated object ("" = the object itself).
//  - Transform properties: localPosition, localRotation (Euler degrees,
//    interpolated per component, so a key of 360 means a full turn), localScale.
//  - Component tracks set a registered field of a component on the target by
//    name; keys are numbers or colour arrays [r,g,b,a], interpolated linearly.
//  - Keys are [time, value] pairs in ascending time; values between keys are
//    interpolated linearly, before the first key the first value holds, after
//    the last the last.
//  - Events call the named method on every component of the animated object
//    that has it (through the type registry), with an optional bool/int/float/
//    string argument; an event fires once each time playback crosses its time
//    (once per loop for a looping clip).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/scene/PersistentCall.h"

namespace engine {

struct AnimationKey {
    float time = 0.0f;
    std::vector<float> value;  // 1 (float), 3 (vector) or 4 (colour) components
};

enum class AnimatedProperty { LocalPosition, LocalRotation, LocalScale, ComponentField };

struct AnimationTrack {
    std::string path;
    AnimatedProperty property = AnimatedProperty::LocalPosition;
    std::string component;  // ComponentField only
    std::string field;      // ComponentField only
    std::vector<AnimationKey> keys;

    // The interpolated value at `time`.
    std::vector<float> Sample(float time) const;
};

struct AnimationEvent {
    float time = 0.0f;
    std::string method;
    CallArgument argument;
};

struct AnimationClip {
    std::string name;
    float length = 1.0f;
    bool loop = false;
    std::vector<AnimationTrack> tracks;
    std::vector<AnimationEvent> events;

    // Parses a clip. On failure returns null and sets `error` to a message
    // naming `source` and the offending entry.
    static std::shared_ptr<AnimationClip> FromJson(const nlohmann::json& json, const std::string& source,
                                                   std::string& error);
};

}  // namespace engine
