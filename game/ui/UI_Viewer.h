// UI_Viewer: a score label that counts from the old to the new score over
// 0.5 s of real time, written with thousands separators ("12,345").
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/tween/Tween.h"

namespace engine {
class Text;
template <typename T> class TypeBuilder;
}  // namespace engine

class UI_Viewer : public engine::Component {
public:
    const char* TypeName() const override { return "UI_Viewer"; }
    static void Reflect(engine::TypeBuilder<UI_Viewer>& t);

    void OnScoreChanged(int oldValue, int newValue);

    // `value` in decimal with a ',' between groups of three digits.
    static std::string WithThousandsSeparators(long long value);

private:
    engine::Ref<engine::Text> _scoreText;
    engine::Ref<engine::Text> _dynamiteCountText;
    engine::Ref<engine::Text> _uniqueBlockCountText;
    engine::Tween _scoreTween;
};
