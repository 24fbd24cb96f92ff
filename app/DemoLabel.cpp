/*
 * Looks the term up once per enable, so a term or language changed while the object is enabled
 * shows only after the next OnEnable.
 */
#include "app/DemoLabel.h"

#include "engine/core/Runtime.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/services/Services.h"
#include "engine/ui/Text.h"

namespace app {

void DemoLabel::Reflect(engine::TypeBuilder<DemoLabel>& t) {
    t.Field("term", &DemoLabel::term);
    t.Field("language", &DemoLabel::language);
}

void DemoLabel::OnEnable() {
    auto* text = GetComponent<engine::Text>();
    // Without a term the Text keeps what it had.
    if (!text || term.empty()) return;
    const engine::Localization& loc = engine::Services::Of(GetRuntime()).Localization();
    text->text = language.empty() ? loc.TranslateForDisplay(term) : loc.TranslateForDisplayIn(language, term);
}

}  // namespace app
