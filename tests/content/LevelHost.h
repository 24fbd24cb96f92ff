// The level as the game loads it, for the content tests: a headless host with
// the shipped content, a private data directory, a stand-in for the main
// scene's difficulty service, and the level (build index 1) loaded. The
// static instances the level's components set read null once the host is gone.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/GameHost.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/SceneManager.h"
#include "game/ads/AdsMain.h"
#include "game/analytics/AnalyticsManager.h"
#include "game/audio/SoundManager.h"
#include "game/flow/DifficultyLevelManager.h"
#include "game/flow/GameControll.h"
#include "game/flow/GameLogic.h"
#include "game/flow/LevelLogic.h"
#include "game/player/CustomInputs.h"
#include "game/player/Player.h"
#include "game/settings/Settings.h"
#include "game/ui/PopUpEnabler.h"
#include "tests/support/ScratchDir.h"

namespace contenttest {

constexpr float kFrame = 1.0f / 60.0f;

// The content folder the tests read ($SHUTIN_CONTENT_DIR, else the source tree's).
inline std::filesystem::path ContentDir() {
    const char* content = std::getenv("SHUTIN_CONTENT_DIR");
    return content ? content : SHUTIN_TEST_CONTENT_DIR;
}

class LevelHost {
    ScratchDir _dir;  // first: removed after the host's last write

public:
    // `prepare` runs after the host started and before the level loads (stored
    // preferences, the difficulty service's modes).
    template <typename Prepare>
    LevelHost(const std::string& what, const std::string& level, Prepare&& prepare) : _dir(what) {
        app::HostSettings s;
        s.headless = true;
        s.dataDirectory = _dir.Path();
        s.contentDirectory = ContentDir();
        s.buildTable = {"scenes/main.json", level};
        started = host.Start(s);
        engine::SceneObject* services = host.Runtime().CreateObject("MainSceneServices");
        difficulty = services->AddComponent<DifficultyLevelManager>();
        prepare(*this);
        loaded = started && host.LoadScene(1);
    }
    LevelHost(const LevelHost&) = delete;
    LevelHost& operator=(const LevelHost&) = delete;

    void Frame(int n = 1) {
        for (int i = 0; i < n; ++i) host.Runtime().Frame(kFrame);
    }
    engine::SceneObject* Object(const std::string& id) { return host.Scenes().FindById(id); }

    engine::LogCapture log;  // first: it hears the host's start too
    app::GameHost host;
    DifficultyLevelManager* difficulty = nullptr;
    bool started = false;
    bool loaded = false;

};

}  // namespace contenttest
