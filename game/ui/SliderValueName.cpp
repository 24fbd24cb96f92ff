/*
 * Shows a slider's position as a translated word. LateUpdate polls CurrentTerm and the language
 * each frame and writes the text only when one of them differs from what was last shown.
 */
#include "game/ui/SliderValueName.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/services/Services.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/GameServices.h"

void SliderValueName::Reflect(engine::TypeBuilder<SliderValueName>& t) {
    t.Field("_slider", &SliderValueName::_slider);
    t.Field("_terms", &SliderValueName::_terms);
}

void SliderValueName::OnEnable() {
    if (!GetComponent<engine::Text>()) engine::Log::Error("SliderValueName: '" + Owner().Path() + "' has no Text");
    if (!_slider.Get()) engine::Log::Error("SliderValueName: '" + Owner().Path() + "' has no _slider");
    // Forgetting the last term makes the LateUpdate call below write the text even if nothing has
    // changed.
    _shownTerm.clear();
    LateUpdate();
}

std::string SliderValueName::CurrentTerm() const {
    const engine::Slider* slider = _slider.Get();
    // The empty check must come first: size() - 1 on an empty list would wrap to a huge index.
    if (!slider || _terms.empty()) return {};
    // Counts whole steps from the lower end, whichever field holds it: with ends 1 and 4, value
    // 2.8 gives round(1.8) = 2, the third term. Steps past the list use the last term.
    const float step = std::round(slider->Value() - std::min(slider->minValue, slider->maxValue));
    const auto index = static_cast<size_t>(std::clamp(step, 0.0f, float(_terms.size() - 1)));
    return _terms[index];
}

void SliderValueName::LateUpdate() {
    auto* text = GetComponent<engine::Text>();
    const std::string term = CurrentTerm();
    if (!text || term.empty()) return;
    const std::string language = engine::Services::Of(GetRuntime()).Localization().CurrentLanguage();
    if (term == _shownTerm && language == _shownLanguage) return;
    text->SetText(GameServices::Translate(*this, term));
    _shownTerm = term;
    _shownLanguage = language;
}
