// DemoLabel: sets the Text on its object to a translated term when enabled,
// in the current language or in a fixed one (the demo shows its title in two
// scripts at once), prepared for right-to-left display where needed.
#pragma once

#include <string>

#include "engine/core/Component.h"

namespace engine {
template <typename T> class TypeBuilder;
}

namespace app {

class DemoLabel : public engine::Component {
public:
    std::string term;
    std::string language;  // empty: the current language

    static void Reflect(engine::TypeBuilder<DemoLabel>& t);

protected:
    void OnEnable() override;
};

}  // namespace app
