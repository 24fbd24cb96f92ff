// GameHost: everything the executable, the headless runner and the end-to-end
// tests need to start the game the same way: the services, the type registry,
// the runtime with every engine module in its frame order, the build table,
// and (windowed) the platform window with the renderer drawing into it.
//
// Order of creation: services (data directory, preferences, translations)
// -> type registry -> modules (scenes, input/UI, physics, navigation,
// tweens, animation, audio, render) -> the first scene. Teardown runs in
// reverse, with the GL context still current while the renderer frees its
// objects.
#pragma once

#include <filesystem>
#include <functional>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Platform.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/services/DataDirectory.h"

namespace engine {
class Renderer;
class SceneManager;
class PreferenceStore;
class Services;
class UiSystem;
}  // namespace engine

namespace app {

struct HostSettings {
    bool headless = true;
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    // The game's own window (not tests): the window's size and the full
    // screen choice are kept in the preferences for the next run, and used
    // when sizeGiven / fullscreenGiven are false (no size kept: the default
    // size, Window::DefaultSize).
    bool keepWindow = false;
    bool sizeGiven = true;
    bool fullscreenGiven = true;
    bool hiddenWindow = false;  // windowed but not shown (screenshot runs, tests)
    std::filesystem::path dataDirectory;  // empty: the platform's
    // What can be made again (compiled shader programs). Empty: under an
    // explicit dataDirectory its "cache" folder, else the platform's.
    std::filesystem::path cacheDirectory;
    std::filesystem::path contentDirectory;
    std::string language;  // empty: keep the stored/default language
    std::vector<std::string> buildTable;  // scene files relative to the content directory
    bool analyticsLog = false;  // echo analytics events to stdout
    // Called once the preferences are loaded (under the data directory's
    // lock, through the store's checks) and before anything reads them: a
    // recording notes the state the run starts from, a replay puts the
    // recorded one in its place.
    std::function<void(engine::PreferenceStore&)> preferencesLoaded;
};

class GameHost {
public:
    GameHost();
    ~GameHost();
    GameHost(const GameHost&) = delete;
    GameHost& operator=(const GameHost&) = delete;

    // Creates services, registry and modules; opens the window unless
    // headless (falls back to headless, logged, when no window can be made).
    // Returns false (logged) only when the game cannot run at all, or when
    // another instance holds the data directory (AlreadyRunning()).
    //
    // The data directory: created if missing and locked for this instance
    // (DataDirectoryLock) before anything in it is read or written. One
    // that cannot be used (a file, not writable, cannot be created) gives
    // one error with the real reason, and the game runs with defaults in
    // memory: nothing is read from or written to disk this run.
    bool Start(const HostSettings& settings);
    // Start() refused: another instance runs on the same data directory.
    bool AlreadyRunning() const { return _alreadyRunning; }
    // No data directory this run (see Start()).
    bool MemoryOnly() const { return _memoryOnly; }
    // Loads build scene `index` synchronously.
    bool LoadScene(int index);

    engine::Runtime& Runtime() { return *_runtime; }
    engine::TypeRegistry& Types() { return _types; }
    engine::Services& Services() { return *_services; }
    engine::SceneManager& Scenes() { return *_scenes; }
    engine::UiSystem& Ui() { return *_ui; }
    engine::Renderer& Renderer() { return *_renderer; }
    engine::Platform& Platform() { return _platform; }
    bool IsHeadless() const { return _platform.IsHeadless(); }

    // Runs frames until quit or `frames` frames (-1: no limit); windowed
    // frames follow the wall clock, headless ones a fixed 1/60 s step.
    // A non-empty `screenshotPath` writes the last frame as a PNG.
    // Returns false if the screenshot could not be written.
    bool Run(int64_t frames, const std::string& screenshotPath = "");
    // The same, then `then(Run's result)`, whose value it returns. In the
    // browser a windowed run is the page's main loop (engine::RunLoop): this
    // never returns there, and the program exits with then's value once the
    // run ends; the host must live on the heap.
    int Run(int64_t frames, const std::string& screenshotPath, std::function<int(bool ok)> then);
    // F11 and Alt+Enter: desktop full screen on or off (kept with keepWindow).
    void ToggleFullscreen();

    // Preference keys of the kept window.
    static constexpr const char* WidthPreference = "WindowWidth";
    static constexpr const char* HeightPreference = "WindowHeight";
    static constexpr const char* FullscreenPreference = "Fullscreen";

    // The file name an F12 screenshot gets: screenshot-<local date>_<time>.png;
    // the writer adds "-2", "-3"... rather than replace an earlier one.
    static std::string ScreenshotName();

private:
    // Held for the host's life, released after the runtime's last writes.
    engine::DataDirectoryLock _lock;
    engine::TypeRegistry _types;
    engine::Platform _platform;
    std::unique_ptr<engine::Runtime> _runtime;
    // Modules of _runtime (it owns them): they live exactly as long as it.
    engine::Services* _services = nullptr;
    engine::SceneManager* _scenes = nullptr;
    engine::UiSystem* _ui = nullptr;
    engine::Renderer* _renderer = nullptr;
    bool _gl = false;
    bool _keepWindow = false;
    void KeepWindow();
    bool _alreadyRunning = false;
    bool _memoryOnly = false;
    // Pending preference changes are written when a level loads or unloads.
    engine::Subscription _flushOnLoad;
    engine::Subscription _flushOnUnload;
};

}  // namespace app
