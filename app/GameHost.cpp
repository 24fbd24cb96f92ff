#include "app/GameHost.h"

#include <atomic>
#include <csignal>
#include <ctime>

#include "app/EngineTypes.h"
#include "game/GameTypes.h"
#include "game/analytics/AnalyticsManager.h"
#include "sdk/ads/AdOverlay.h"
#include "sdk/analytics/AnalyticsService.h"
#include "sdk/core/SdkModule.h"
#include "sdk/core/SdkRuntime.h"
#include "engine/animation/AnimationSystem.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/OpenAlAudioBackend.h"
#include "engine/core/FrameDriver.h"
#include "engine/core/Log.h"
#include "engine/navigation/NavigationWorld.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/DesktopControls.h"
#include "engine/platform/PadNavigator.h"
#include "engine/platform/PlatformModule.h"
#include "engine/render/Renderer.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/DataDirectory.h"
#include "engine/services/Services.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/UiSystem.h"

namespace app {

namespace {

// SIGTERM and SIGINT end the run as a closed window does: after the frame,
// with the usual shutdown (preferences and the analytics record written).
std::atomic<bool> gTerminateRequested{false};

extern "C" void OnTerminateSignal(int) { gTerminateRequested = true; }

}  // namespace

GameHost::GameHost() = default;

GameHost::~GameHost() {
    KeepWindow();
    _flushOnLoad.Reset();
    _flushOnUnload.Reset();
    if (_runtime) {
        if (_gl && _renderer) _renderer->ShutdownGl();
        _runtime.reset();
    }
    // After the runtime: the components that go with it still log (the
    // analytics manager's quit event).
    sdk::analytics::AnalyticsService::Stop();
    _platform.Stop();
    // Last: every write of this instance is done.
    _lock.Release();
}

bool GameHost::Start(const HostSettings& s) {
    _runtime = std::make_unique<engine::Runtime>();
    engine::Runtime& rt = *_runtime;
    // Before the window opens: the window system's library leaves handlers
    // that are already there alone.
    gTerminateRequested = false;
    std::signal(SIGTERM, OnTerminateSignal);
    std::signal(SIGINT, OnTerminateSignal);

    // The data directory is ours before anything in it is touched: a second
    // instance stops here, before it could remove the first one's files.
    const std::filesystem::path data =
        s.dataDirectory.empty() ? engine::DataDirectory::FromEnvironment() : s.dataDirectory;
    std::string unusable = engine::DataDirectory::Prepare(data);
    if (unusable.empty()) {
        long holder = 0;
        switch (_lock.Acquire(data, holder, unusable)) {
            case engine::DataDirectoryLock::Outcome::Locked:
                break;
            case engine::DataDirectoryLock::Outcome::HeldByAnother:
                engine::Log::Error("Shut In is already running with the data directory '" + data.string() + "'" +
                                   (holder > 0 ? " (process " + std::to_string(holder) + ")" : std::string()) +
                                   "; close it first, or start this one with another --data-dir");
                _alreadyRunning = true;
                return false;
            case engine::DataDirectoryLock::Outcome::Failed:
                break;  // `unusable` says why
        }
    }
    if (!unusable.empty()) {
        _memoryOnly = true;
        engine::Log::Error("Cannot use the data directory: " + unusable +
                           "; running with default settings in memory, nothing will be kept");
    } else {
        // The log file opens first, so that what the services find wrong while
        // they load the player's files (a corrupt preference file) is in it too.
        engine::Log::SetFile((data / "shut-in.log").string());
    }
    _services = rt.AddModule<engine::Services>(data, s.contentDirectory, _memoryOnly);
    _services->Application().SetVersion(SHUTIN_VERSION);
    if (s.preferencesLoaded) s.preferencesLoaded(_services->Prefs());
    if (!s.language.empty() && !_services->Localization().SetLanguage(s.language))
        engine::Log::Error("Unknown language '" + s.language + "'; keeping '" +
                           _services->Localization().CurrentLanguage() + "'");

    RegisterEngineTypes(_types);
    RegisterGameTypes(_types);

    // The analytics record is encoded; its key derivation takes 64 MiB for a
    // moment. Taken here, before the window and GL hold theirs, it stays out
    // of the process's peak.
    if (!s.headless) _services->Saves().PrepareKey(AnalyticsManager::SaveId);

    engine::WindowSettings window;
    window.width = s.width;
    window.height = s.height;
    window.fullscreen = s.fullscreen;
    _keepWindow = s.keepWindow && !s.headless;
    if (_keepWindow) {
        engine::PreferenceStore& prefs = _services->Prefs();
        if (!s.sizeGiven) {
            window.width = window.height = 0;  // the default size
            if (prefs.HasKey(WidthPreference) || prefs.HasKey(HeightPreference)) {
                const int w = prefs.GetInt(WidthPreference, 0), h = prefs.GetInt(HeightPreference, 0);
                if (w >= 320 && h >= 200 && w <= 16384 && h <= 16384) {
                    window.width = w;
                    window.height = h;
                } else {
                    engine::Log::Error("prefs.json: " + std::string(WidthPreference) + " x " + HeightPreference + " " +
                                       std::to_string(w) + " x " + std::to_string(h) +
                                       " is no window size (320x200 to 16384x16384); using the default size");
                }
            }
        }
        if (!s.fullscreenGiven) window.fullscreen = prefs.GetInt(FullscreenPreference, 0) != 0;
    }
    window.hidden = s.hiddenWindow;
    const bool windowed = !s.headless && _platform.Start(engine::Platform::Mode::Windowed, window);
    if (!windowed) _platform.Start(engine::Platform::Mode::Headless, window);

    _scenes = rt.AddModule<engine::SceneManager>(rt, _types, s.contentDirectory);
    _scenes->SetBuildTable(s.buildTable);
    _flushOnLoad = _scenes->SceneLoaded().Subscribe([this](int) { _services->Prefs().Flush(); });
    _flushOnUnload = _scenes->SceneUnloaded().Subscribe([this](int) { _services->Prefs().Flush(); });
    rt.AddModule<engine::PlatformModule>(rt, _platform);
    _ui = rt.AddModule<engine::UiSystem>(rt);
    rt.AddModule<engine::PhysicsWorld>();
    engine::NavigationWorld::Of(rt);
    rt.AddModule<engine::TweenManager>();
    rt.AddModule<engine::AnimationSystem>(&_types, s.contentDirectory.string());
    std::unique_ptr<engine::AudioBackend> audio;
    if (windowed) audio = engine::OpenAlAudioBackend::OpenDeviceOrSilent();
    rt.AddModule<engine::AudioSystem>(std::move(audio), (s.contentDirectory / "sounds").string());
    _renderer = rt.AddModule<engine::Renderer>(rt);
    _renderer->SetTextureDirectory((s.contentDirectory / "textures").string());
    if (windowed) {
        // A data directory given on the command line holds the cache too, so
        // such a run (a test's, a second profile's) writes nowhere else.
        const std::filesystem::path cache = !s.cacheDirectory.empty() ? s.cacheDirectory
                                            : s.dataDirectory.empty() ? engine::DataDirectory::CacheFromEnvironment()
                                                                      : s.dataDirectory / "cache";
        // No home to keep a cache in: none (never a folder under the working directory).
        if (!cache.empty()) _renderer->Server().SetProgramCacheFolder((cache / "programs").string());
        _gl = _renderer->InitializeGl();
    }

    // The SDK stand-ins: main-thread continuations each frame, the analytics
    // record in the data directory, the ad overlay drawn by our own UI.
    sdk::SdkRuntime::Install(&_services->Application(), &_services->Prefs());
    rt.AddModule<sdk::SdkModule>();
    sdk::analytics::EventRecorder::Settings analytics;
    analytics.directory = _services->Application().DataDirectory();
    analytics.echoToStdout = s.analyticsLog;
    sdk::analytics::AnalyticsService::Start(analytics);
    // The overlay scales as the game's canvases do: a 1280 x 720 reference,
    // halfway between width and height (the scenes' canvases; a content test
    // compares the two).
    sdk::ads::AdOverlay::Create(rt, {{1280.0f, 720.0f}, 0.5f});
    engine::PadNavigator::Create(rt);  // a game controller in the menus and panels
    engine::DesktopControls::LoadBindings(_services->Prefs());  // the player's keys and pad buttons
    return true;
}

std::string GameHost::ScreenshotName() {
    const std::time_t now = std::time(nullptr);
    std::tm tm {};
    localtime_r(&now, &tm);
    char name[64];
    std::strftime(name, sizeof name, "screenshot-%Y-%m-%d_%H-%M-%S.png", &tm);
    return name;
}

bool GameHost::LoadScene(int index) { return _scenes->LoadScene(index); }

// The windowed size is kept only while windowed: full screen keeps the size
// the window had before.
void GameHost::KeepWindow() {
    engine::Window* window = _platform.GetWindow();
    if (!_keepWindow || !window || !_services) return;
    engine::PreferenceStore& prefs = _services->Prefs();
    if (!window->IsFullscreen() && window->Width() > 0 && window->Height() > 0) {
        prefs.SetInt(WidthPreference, window->Width());
        prefs.SetInt(HeightPreference, window->Height());
    }
    prefs.SetInt(FullscreenPreference, window->IsFullscreen() ? 1 : 0);
}

void GameHost::ToggleFullscreen() {
    engine::Window* window = _platform.GetWindow();
    if (!window) return;
    KeepWindow();  // the size to come back to
    window->SetFullscreen(!window->IsFullscreen());
    KeepWindow();
    engine::Log::Info(window->IsFullscreen() ? "Full screen" : "Windowed");
}

bool GameHost::Run(int64_t frames, const std::string& screenshotPath) {
    return Run(frames, screenshotPath, [](bool ok) { return ok ? 1 : 0; }) == 1;
}

int GameHost::Run(int64_t frames, const std::string& screenshotPath, std::function<int(bool ok)> then) {
    engine::Runtime& rt = *_runtime;
    if (IsHeadless()) {
        engine::FixedStepDriver driver(rt);
        const int64_t limit = frames < 0 ? INT64_MAX : frames;
        int64_t n = 0;
        while (n < limit && !rt.QuitRequested()) {
            if (gTerminateRequested) rt.RequestQuit();
            n += driver.Run(1);
        }
        if (!screenshotPath.empty()) engine::Log::Error("No window: cannot write the screenshot '" + screenshotPath + "'");
        return then(screenshotPath.empty());
    }
    // What the frames share lives on the heap: in the browser the loop
    // outlives this call's stack.
    struct Windowed {
        engine::WallClockDriver driver;
        int64_t n = 0;
        bool shotRefused = false;
    };
    auto loop = std::make_shared<Windowed>(Windowed{engine::WallClockDriver(rt)});
    loop->driver.SetEventWait([this](double seconds) { return _platform.WaitForEvent(seconds); });
    auto frame = [this, loop, frames, screenshotPath, &rt = rt]() {
        if (rt.QuitRequested() || (frames >= 0 && loop->n >= frames)) return false;
        if (frames >= 0 && loop->n == frames - 1 && !screenshotPath.empty()) _renderer->RequestScreenshot(screenshotPath);
        if (gTerminateRequested) {
            engine::Log::Info("Terminated by a signal: quitting");
            rt.RequestQuit();
            return false;
        }
        if (!loop->driver.Tick()) return true;
        ++loop->n;
        const engine::Input& input = _platform.GetInput();
        const bool alt = input.IsKeyDown(engine::Key::LeftAlt) || input.IsKeyDown(engine::Key::RightAlt);
        if (input.WasKeyPressed(engine::Key::F11) || (alt && input.WasKeyPressed(engine::Key::Enter)))
            ToggleFullscreen();
        // F12: a screenshot of the next frame into the data directory,
        // a new file each time (never through a link, never over another).
        if (input.WasKeyPressed(engine::Key::F12)) {
            const std::filesystem::path folder = _services->Application().DataDirectory();
            if (folder.empty()) {
                if (!loop->shotRefused) engine::Log::Error("Screenshot: no data directory to keep it in");
                loop->shotRefused = true;
            } else {
                _renderer->RequestScreenshot((folder / ScreenshotName()).string(), true);
            }
        }
        return true;
    };
    return engine::RunLoop(frame, [then = std::move(then)] { return then(true); });
}

}  // namespace app
