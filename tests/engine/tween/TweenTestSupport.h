// A manager driven by hand and a few values to tween.
#pragma once

#include <string>
#include <vector>

#include "engine/tween/TweenManager.h"

namespace engine::testing {

struct TweenFixture {
    TweenManager tweens;
    float value = 0.0f;
    std::vector<std::string> calls;  // what callbacks ran, in order

    // A tween of `value` to `end`.
    Tween ToValue(float end, float duration) {
        return tweens.To([this] { return value; }, [this](float v) { value = v; }, end, duration);
    }
    // A tween of `v` to `end` that records its completion as `name`.
    Tween ToRecorded(float& v, float end, float duration, std::string name) {
        return tweens.To([&v] { return v; }, [&v](float x) { v = x; }, end, duration)
            .OnComplete([this, name] { calls.push_back(name); });
    }
    std::function<void()> Record(std::string name) {
        return [this, name] { calls.push_back(name); };
    }
    // `frames` frames of `dt` seconds of scaled and unscaled time.
    void Frames(int frames, float dt) {
        for (int i = 0; i < frames; ++i) tweens.Update(dt, dt);
    }
};

}  // namespace engine::testing
