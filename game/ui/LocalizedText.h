// LocalizedText: a fixed label in the player's language. Puts the translation
// of `term` on the Text of its own object when enabled and again whenever the
// language changes, so a scene's labels need no code. An empty term leaves
// the text alone; a missing Text is logged once when enabled.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace engine {
template <typename T> class TypeBuilder;
}

class LocalizedText : public engine::Component {
public:
    std::string term;

    static void Reflect(engine::TypeBuilder<LocalizedText>& t);
    // Writes the translation now.
    void Refresh();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Subscription _languageChanged;
};
