#include "app/Game.h"

#include <cstdio>
#include <optional>
#include <random>
#include <tuple>

#include "app/GameHost.h"
#include "app/WebProbe.h"
#include "app/HeadlessRunner.h"
#include "app/InputRecorder.h"
#include "app/autoplay/AutoplayBot.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/services/ContentDirectory.h"
#include "engine/services/DataDirectory.h"
#include "engine/services/PreferenceStore.h"
#include "game/settings/Settings.h"

namespace app {
namespace {

// A recording starts from its own preferences: they replace the loaded ones
// before anything reads them. A store that cannot write them keeps them for
// the run (the replay stays exact) and says so.
void ApplyRecordedPreferences(const Json& entries, engine::PreferenceStore& store, const std::string& file) {
    store.DeleteAll();
    for (const auto& [key, entry] : entries.items()) {
        const std::string type = entry.begin().key();
        const Json& value = entry.begin().value();
        if (type == "int") {
            store.SetInt(key, value.get<int32_t>());
        } else if (type == "float") {
            store.SetFloat(key, value.get<float>());
        } else {
            store.SetString(key, value.get<std::string>());
        }
    }
    if (!store.Flush())
        engine::Log::Error(file + ": cannot write the recorded preferences into " + store.FilePath().string() +
                           "; they hold for this run only");
}

}  // namespace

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
    // A recording replays from its seed, screen and preferences; --seed still wins.
    std::optional<uint32_t> seed = options.seed;
    int width = options.width, height = options.height;
    if (scenario) {
        const Scenario& sc = scenario->GetScenario();
        if (!seed) seed = sc.seed;
        if (sc.screen) std::tie(width, height) = *sc.screen;
        if (!sc.preferences.is_null()) {
            if (options.dataDir.empty()) {
                std::fprintf(stderr,
                             "shut-in: %s: a recording replaces the preferences of the data directory it runs in: "
                             "give it one of its own with --data-dir\n",
                             options.scenario.c_str());
                return 2;
            }
        }
    }
    // A recording needs to know the seed: without --seed it draws one and says which.
    if (!seed && !options.record.empty()) seed = std::random_device{}();
    if (seed) engine::Random::Seed(*seed);

    HostSettings settings;
    // The preferences as the data directory's lock and the store's checks let them in: a replay's replace
    // them, a recording notes them.
    Json startPreferences = Json::object();
    settings.preferencesLoaded = [&](engine::PreferenceStore& store) {
        if (scenario && !scenario->GetScenario().preferences.is_null())
            ApplyRecordedPreferences(scenario->GetScenario().preferences, store, options.scenario);
        if (!options.record.empty()) startPreferences = InputRecorder::Preferences(store);
    };
    settings.headless = options.headless;
    settings.width = width;
    settings.height = height;
    settings.fullscreen = options.fullscreen;
    settings.keepWindow = true;
    settings.sizeGiven = options.resolutionGiven || (scenario && scenario->GetScenario().screen);
    settings.fullscreenGiven = options.fullscreen || options.windowed;
    settings.dataDirectory = options.dataDir;
    const engine::ContentDirectory::Result content = engine::ContentDirectory::Find();
    if (content.directory.empty()) {
        std::fprintf(stderr, "shut-in: %s\n", content.error.c_str());
        return 1;
    }
    settings.contentDirectory = content.directory;
    settings.language = options.language;
    settings.analyticsLog = options.analyticsLog;
    // Build index 0 is the main scene (menu and services, loaded for the
    // whole run), 1 the level, loaded for every game.
    settings.buildTable = {"scenes/main.json", "scenes/level.json"};

    // A player's window offers the first start's brightness screen; a scripted or headless run does not.
    Settings::OfferBrightnessScreen = !options.headless && options.scenario.empty() && options.autoplay.empty() &&
                                      options.screenshot.empty();
    // A replay meets the first start the recorded play met.
    if (scenario && scenario->GetScenario().brightnessScreen)
        Settings::OfferBrightnessScreen = *scenario->GetScenario().brightnessScreen;
    // On the heap: in the browser the game's loop outlives this call's stack (GameHost::Run).
    struct Session {
        InputRecorder recorder;
        GameHost host;
        // Whatever way the run ends, the recording ends before the host whose input it observes.
        ~Session() { recorder.Finish(host.Runtime().QuitRequested() ? "quit" : "stopped"); }
    };
    auto session = std::make_unique<Session>();
    InputRecorder& recorder = session->recorder;
    GameHost& host = session->host;
    if (!host.Start(settings)) return host.AlreadyRunning() ? kExitAlreadyRunning : 1;
    engine::Log::Info("Shut In " SHUTIN_VERSION);
    if (!options.record.empty()) {
        RecordingHead head;
        head.description = std::string("Recorded by shut-in ") + SHUTIN_VERSION + (host.IsHeadless() ? " headless" : " in a window") +
                           (options.scenario.empty() ? "" : " following " + options.scenario) +
                           ". Replay: shut-in --headless --scenario FILE --data-dir EMPTY_DIR [--trace run.jsonl]";
        head.seed = *seed;
        head.screen = {host.Platform().GetScreen().Width(), host.Platform().GetScreen().Height()};
        head.preferences = startPreferences;
        head.brightnessScreen = Settings::OfferBrightnessScreen;
        if (!options.language.empty()) head.preferences["Language"] = {{"string", options.language}};
        if (scenario && !scenario->GetScenario().traceObjects.empty()) {
            head.traceObjects = scenario->GetScenario().traceObjects;
            head.traceEvery = scenario->GetScenario().traceEvery;
        } else {
            head.traceObjects = {"player", "enemy", "level_logic"};
        }
        std::string error;
        if (!recorder.Open(options.record, head, error)) {
            std::fprintf(stderr, "shut-in: %s\n", error.c_str());
            return 2;
        }
        recorder.Attach(host.Platform().GetInput(), [&host] { return host.Runtime().Time().UnscaledDeltaTime(); });
        engine::Log::Info("Recording the input into " + options.record + " (seed " + std::to_string(*seed) + ")");
    }
    if (scenario) {
        // Loads the first scene itself, after joining the input. Its end owns the session and the runner.
        HeadlessRunner* runner = scenario.release();
        return runner->Run(host, 0, [ended = session.release(), runner](int code) {
            const std::unique_ptr<Session> session(ended);
            std::unique_ptr<HeadlessRunner> scenario(runner);
            session->recorder.Finish(session->host.Runtime().QuitRequested() ? "quit" : "scenario");
            scenario.reset();  // its trace ends here, before the game's teardown logs its quit
            return code;
        });
    }
    if (!options.autoplay.empty()) return RunAutoplay(host, options.autoplay, options.difficulty);
    if (!host.LoadScene(0)) return 1;
    InstallWebProbe(host);  // the browser page's view of the game (nothing on the desktop)

    int64_t frames = options.frames;
    if (host.IsHeadless() && frames < 0) frames = 600;  // headless without a limit: ten seconds
    // The run's end owns the session from here (in the browser it comes from the page's last frame).
    return host.Run(frames, options.screenshot, [ended = session.release()](bool ok) {
        const std::unique_ptr<Session> session(ended);
        session->recorder.Finish(session->host.Runtime().QuitRequested() ? "quit" : "frames");
        std::printf("ran %lld frames, %.2f s of game time\n",
                    static_cast<long long>(session->host.Runtime().Time().FrameCount()),
                    session->host.Runtime().Time().TimeSinceStart());
        return ok ? 0 : 1;
    });
}

}  // namespace app
