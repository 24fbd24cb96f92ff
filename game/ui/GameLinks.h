// GameLinks: every web or store address the game opens, in one place. They
// are opened only through engine::Application::OpenURL.
#pragma once

#include <string_view>

struct GameLinks {
    // The maker's privacy-policy page, shown by the ads consent request.
    static constexpr std::string_view PrivacyPolicy = "https://shut-in-game.example/privacy";
    // The makers' channel on the messaging service.
    static constexpr std::string_view TelegramChannel = "https://t.me/shut_in_game";
    // The store's deep link to an application page; the application
    // identifier (reverse-domain form) is appended as the value of `id`.
    static constexpr std::string_view StoreDetails = "market://details?id=";
};
