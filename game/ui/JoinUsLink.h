// JoinUsLink: its button opens the makers' channel on the messaging service.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/core/Component.h"
#include "game/ui/GameLinks.h"

namespace engine {
class Button;
template <typename T> class TypeBuilder;
}  // namespace engine

class JoinUsLink : public engine::Component {
public:
    const char* TypeName() const override { return "JoinUsLink"; }
    static void Reflect(engine::TypeBuilder<JoinUsLink>& t);

    // A second name for the GameLinks constant, so the address is edited only there. It views a
    // string literal, which lives for the whole run, so copies of the view stay valid.
    static constexpr std::string_view TelegramChannelLink = GameLinks::TelegramChannel;

    void ToTelegramChannel();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Ref<engine::Button> _telegramButton;
    uint64_t _listener = 0;
};
