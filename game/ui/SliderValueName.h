// SliderValueName: shows the name of a whole-number slider's current step on
// the Text of its own object, in the player's language (the graphics
// slider's "Low", "Medium", "High"). `_terms` holds one localization term
// per step, from the slider's minValue up; a value past either end of the
// list shows that end's name. Checked every frame in LateUpdate, so a value
// set without a notification (the settings restored at start) and a
// language change both show in the same frame. A missing slider or Text
// leaves the label alone (logged once when enabled).
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Slider;
template <typename T> class TypeBuilder;
}  // namespace engine

class SliderValueName : public engine::Component {
public:
    const char* TypeName() const override { return "SliderValueName"; }
    static void Reflect(engine::TypeBuilder<SliderValueName>& t);

protected:
    void OnEnable() override;
    void LateUpdate() override;

private:
    // The term of the step the slider shows now; empty without slider or terms.
    std::string CurrentTerm() const;

    engine::Ref<engine::Slider> _slider;
    std::vector<std::string> _terms;
    std::string _shownTerm;      // what the Text shows now,
    std::string _shownLanguage;  // in this language
};
