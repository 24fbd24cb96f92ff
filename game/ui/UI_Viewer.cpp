/*
 * Animates a score label with one tween over a float that is rounded and formatted at each step.
 * The formatter is a static function working on text, independent of the label. Starting a new
 * count ends the previous one, so a single tween writes to the label at a time.
 */
#include "game/ui/UI_Viewer.h"

#include <cmath>
#include <memory>

#include "engine/scene/TypeBuilder.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Text.h"
#include "game/GameServices.h"

void UI_Viewer::Reflect(engine::TypeBuilder<UI_Viewer>& t) {
    t.Field("_scoreText", &UI_Viewer::_scoreText);
    t.Field("_dynamiteCountText", &UI_Viewer::_dynamiteCountText);
    t.Field("_uniqueBlockCountText", &UI_Viewer::_uniqueBlockCountText);
}

// A new score takes over from a count still running.
void UI_Viewer::OnScoreChanged(int oldValue, int newValue) {
    if (!_scoreText) return;
    engine::Text* label = _scoreText.Get();  // the tween is linked to it: dies with it
    // Killed before the old value is written, so the earlier count cannot write over it.
    _scoreTween.Kill();
    // Shared by the getter and setter lambdas, which outlive this call.
    auto shown = std::make_shared<float>(float(oldValue));
    label->SetText(WithThousandsSeparators(oldValue));
    _scoreTween = GameServices::Tweens(*this)
                      .To([shown] { return *shown; },
                          [shown, label](float v) {
                              *shown = v;
                              label->SetText(WithThousandsSeparators(std::llround(v)));
                          },
                          float(newValue), 0.5f)
                      .SetUpdate(true)
                      .SetLink(*label);
}

std::string UI_Viewer::WithThousandsSeparators(long long value) {
    const bool negative = value < 0;
    // Negating as unsigned keeps the lowest long long, whose positive counterpart does not fit,
    // well defined.
    std::string digits = std::to_string(negative ? -(unsigned long long)value : (unsigned long long)value);
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes where the digits left are a multiple of three: for 12345 at i = 2, 5 - 2 =
        // 3, giving "12,345".
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return negative ? "-" + out : out;
}
