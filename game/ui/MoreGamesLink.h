// MoreGamesLink: its button opens the store page of another application of
// ours, _appID (reverse-domain form), through the store's deep link. An
// identifier that is not of that form is refused and logged.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Component.h"

namespace engine {
class Button;
template <typename T> class TypeBuilder;
}  // namespace engine

class MoreGamesLink : public engine::Component {
public:
    const char* TypeName() const override { return "MoreGamesLink"; }
    static void Reflect(engine::TypeBuilder<MoreGamesLink>& t);

    void OnClickToMarket();

    // Dot-separated labels of letters, digits, '_' and '-', at least one dot.
    static bool IsApplicationIdentifier(const std::string& id);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    std::string _appID;
    std::string _eventName;
    engine::Button* _toMarket = nullptr;  // on this object
    uint64_t _listener = 0;
};
