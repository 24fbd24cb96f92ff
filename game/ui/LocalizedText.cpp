/*
 * Holds a language-change subscription from enable to disable and sends both the enable and the
 * event through Refresh, which looks up the Text anew on each call.
 */
#include "game/ui/LocalizedText.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/services/Services.h"
#include "engine/ui/Text.h"
#include "game/GameServices.h"

void LocalizedText::Reflect(engine::TypeBuilder<LocalizedText>& t) {
    t.Field("term", &LocalizedText::term);
    t.Method("Refresh", &LocalizedText::Refresh);
}

void LocalizedText::OnEnable() {
    // Without a Text there is nothing to write to, so no subscription is made either.
    if (!GetComponent<engine::Text>()) {
        engine::Log::Error("LocalizedText: '" + Owner().Name() + "' has no Text");
        return;
    }
    _languageChanged =
        engine::Services::Of(GetRuntime()).Localization().LanguageChangedEvent.Subscribe([this] { Refresh(); });
    Refresh();
}

void LocalizedText::OnDisable() { _languageChanged = {}; }

void LocalizedText::Refresh() {
    auto* text = GetComponent<engine::Text>();
    // Refresh can also be called through reflection, so it checks for the Text itself.
    if (!text || term.empty()) return;
    text->SetText(GameServices::Translate(*this, term));
}
