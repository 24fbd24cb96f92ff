#include "app/Game.h"

#include <cstdio>

#include "app/GameHost.h"
#include "app/HeadlessRunner.h"
#include "app/autoplay/AutoplayBot.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"

namespace app {

int RunGame(const Options& options) {
    // A scenario is read before anything starts: a bad file ends the run with exit code 2.
    std::unique_ptr<HeadlessRunner> scenario;
    if (!options.scenario.empty()) {
        std::string error;
        scenario = HeadlessRunner::FromFiles(options.scenario, options.trace, error);
        if (!scenario) {
            std::fprintf(stderr, "shut-in: %s\n", error.c_str());
            return 2;
        }
    }
    if (options.seed) engine::Random::Seed(*options.seed);
    HostSettings settings;
    settings.headless = options.headless;
    settings.width = options.width;
    settings.height = options.height;
    settings.fullscreen = options.fullscreen;
    settings.dataDirectory = options.dataDir;
    settings.contentDirectory = SHUTIN_CONTENT_DIR;
    settings.language = options.language;
    settings.analyticsLog = options.analyticsLog;
    // Build index 0 is the main scene (menu and services, loaded for the
    // whole run), 1 the level, loaded for every game.
    settings.buildTable = {"scenes/main.json", "scenes/level.json"};

    GameHost host;
    if (!host.Start(settings)) return 1;
    engine::Log::Info("Shut In " SHUTIN_VERSION);
    if (scenario) {
        const int code = scenario->Run(host);  // loads the first scene itself, after joining the input
        scenario.reset();  // its trace ends here, before the game's teardown logs its quit
        return code;
    }
    if (!options.autoplay.empty()) return RunAutoplay(host, options.autoplay, options.difficulty);
    if (!host.LoadScene(0)) return 1;

    int64_t frames = options.frames;
    if (host.IsHeadless() && frames < 0) frames = 600;  // headless without a limit: ten seconds
    const bool ok = host.Run(frames, options.screenshot);
    std::printf("ran %lld frames, %.2f s of game time\n", static_cast<long long>(host.Runtime().Time().FrameCount()),
                host.Runtime().Time().TimeSinceStart());
    return ok ? 0 : 1;
}

}  // namespace app
