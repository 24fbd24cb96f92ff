// Level benchmarks: the real game (main scene, then the level through
// GameLogic.StartNewGame behind the loading screen) run by the app host.
//
//   bench_level frames [LEVEL] [--frames N] [--breakdown]
//       headless, fixed 1/60 s step: main-thread CPU time per frame of
//       everything but rendering, while the enemy patrols and while it chases
//       (a noise at the player's feet brings it into sight); median and p99.
//   bench_level load [LEVEL] [--runs N]
//       the level's load split: creating its objects (parse and instantiate,
//       spread over frames by the async loader), the navmesh bake, the first
//       frame, and the whole time to the loading screen hidden.
//   bench_level render [LEVEL] [--frames N] [--lights N] [--no-hud] [--world-camera-only]
//       a window (run it under xvfb-run): frames per second of the house at
//       1280x720, render scale 1 and 0.5, normal and dark mode, with the CPU
//       time of all threads per frame (the software rasteriser's included);
//       the options switch parts off to see what they cost.
//   bench_level limit [LEVEL] [--frames N] [--save DIR]
//       a window (run it under xvfb-run): the house's frame at 1280x720
//       captured once (its draw list: meshes, transforms, materials, lights,
//       fog, cameras) and drawn over and over, interleaved in blocks, by the
//       game's renderer and by a minimal GL 3.3 program (bench/minimal) with
//       and without a depth prepass, each frame ended by glFinish; the ratio
//       of the game's median frame to the faster minimal variant's, in
//       normal and dark mode. --save writes each drawing as a PNG.
//   bench_level session [LEVEL] [--window] [--cache-dir DIR]
//       peak resident memory of menu -> level -> exit -> level. The game's
//       cache (compiled programs) is in the run's own data folder, so empty,
//       unless --cache-dir names one that earlier runs filled.
//   bench_level soak [LEVEL] [--minutes M] [--bot]
//       the enemy catching an idle player over and over, games lost and
//       restarted, with object, component, routine, tween, subscription,
//       emitter and memory counts sampled every game minute. With --bot the
//       autoplay bot plays game after game (Normal, car route) in one
//       process, from the main scene each time, sampled after every game.
//
// LEVEL is a scene file relative to the content folder (default
// scenes/level.json; scenes/bench/level_x2.json and level_x4.json are the
// growth variants). Results are printed as Markdown table rows; scripts/bench
// runs every mode and prints the table.
#include <epoxy/gl.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "app/GameHost.h"
#include "bench/minimal/MinimalGlRenderer.h"
#include "app/autoplay/AutoplayBot.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Module.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/services/ContentDirectory.h"
#include "engine/navigation/NavMeshBuilder.h"
#include "engine/navigation/NavMeshSceneSource.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/navigation/NavigationWorld.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/scene/FieldCodec.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/tween/TweenManager.h"
#include "game/analytics/AnalyticsManager.h"
#include "game/audio/SoundManager.h"
#include "game/enemy/Enemy.h"
#include "game/flow/DifficultyLevelManager.h"
#include "game/flow/GameLogic.h"
#include "game/flow/LevelLogic.h"
#include "game/world/Item.h"
#include "game/world/ItemHandler.h"
#include "sdk/ads/MediationManager.h"
#include "game/player/Player.h"
#include "game/settings/DynamicResolutionOld.h"
#include "game/ui/PausePanel.h"
#include "game/world/EnemyCaller.h"

namespace {

namespace fs = std::filesystem;
constexpr float kStep = 1.0f / 60.0f;

// --- clocks and statistics ----------------------------------------------------

double ThreadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

double WallMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

double PeakRssMb() {
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    return ru.ru_maxrss / 1024.0;
}

double CurrentRssMb() {
    std::ifstream in("/proc/self/statm");
    long pages = 0, resident = 0;
    in >> pages >> resident;
    return resident * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Resident MB of the mappings whose path contains one of `parts`
// (/proc/self/smaps): how much of the resident set is a library's pages.
double MappedRssMb(const std::vector<std::string>& parts) {
    std::ifstream in("/proc/self/smaps");
    std::string line;
    bool counting = false;
    double kb = 0;
    while (std::getline(in, line)) {
        if (!line.empty() && std::isxdigit(static_cast<unsigned char>(line[0])) && line.find('-') != std::string::npos &&
            line.find(':') > line.find(' ')) {
            counting = std::any_of(parts.begin(), parts.end(), [&](const std::string& p) { return line.find(p) != std::string::npos; });
        } else if (counting && line.rfind("Rss:", 0) == 0) {
            kb += std::atof(line.c_str() + 4);
        }
    }
    return kb / 1024.0;
}

// CPU time of every thread of the process (the software rasteriser's too).
double ProcessCpuMs() {
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    return (ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) * 1e3 + (ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e3;
}

// The machine's one-minute load average: wall-clock figures of a shared
// machine mean little without it.
std::string LoadAverage() {
    std::ifstream in("/proc/loadavg");
    std::string one;
    in >> one;
    return one;
}

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5));
    return v[i];
}

std::string Fixed(double v, int digits = 3) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", digits, v);
    return buf;
}

void Row(const std::string& what, const std::string& value, const std::string& target = "",
         std::optional<bool> met = std::nullopt) {
    std::printf("| %s | %s | %s | %s |\n", what.c_str(), value.c_str(), target.c_str(),
                met ? (*met ? "yes" : "**no**") : "");
    std::fflush(stdout);
}

// --- where the frame's time goes ------------------------------------------------

// Probes are engine modules placed just before and just after a module's
// order; the time between a pair is that module's share of the frame.
enum class Hook { Fixed, AfterRoutines, Late };
enum Phase { Physics, Navigation, Tweens, Animation, Audio, Ui, Render, PhaseCount };
const char* const kPhaseNames[PhaseCount] = {"physics", "navigation", "tweens", "animation", "audio", "ui", "render"};

struct PhaseClock {
    double started[PhaseCount] = {};
    double spent[PhaseCount] = {};  // this frame, ms
    bool cpu = false;               // thread CPU time (else wall time)
    double Now() const { return cpu ? ThreadCpuMs() : WallMs(); }
    void Reset() { std::fill(std::begin(spent), std::end(spent), 0.0); }
};
PhaseClock gPhases;

template <int kOrder, Hook kHook, Phase kPhase, bool kBegin>
class Probe final : public engine::EngineModule {
public:
    int Order() const override { return kOrder; }
    void OnFixedStep(engine::Runtime&, float) override {
        if constexpr (kHook == Hook::Fixed) Mark();
    }
    void OnAfterRoutines(engine::Runtime&) override {
        if constexpr (kHook == Hook::AfterRoutines) Mark();
    }
    void OnLateFrame(engine::Runtime&) override {
        if constexpr (kHook == Hook::Late) Mark();
    }

private:
    static void Mark() {
        if constexpr (kBegin) gPhases.started[kPhase] = gPhases.Now();
        else gPhases.spent[kPhase] += gPhases.Now() - gPhases.started[kPhase];
    }
};

template <int kOrder, Hook kHook, Phase kPhase> void AddProbePair(engine::Runtime& rt) {
    rt.AddModule<Probe<kOrder - 1, kHook, kPhase, true>>();
    rt.AddModule<Probe<kOrder + 1, kHook, kPhase, false>>();
}

void AddProbes(engine::Runtime& rt, bool breakdown) {
    using M = engine::EngineModule;
    AddProbePair<M::OrderRender, Hook::Late, Render>(rt);
    if (!breakdown) return;
    AddProbePair<M::OrderPhysics, Hook::Fixed, Physics>(rt);
    AddProbePair<M::OrderNavigation, Hook::Fixed, Navigation>(rt);
    AddProbePair<M::OrderTween, Hook::AfterRoutines, Tweens>(rt);
    AddProbePair<M::OrderAnimation, Hook::Late, Animation>(rt);
    AddProbePair<M::OrderAudio, Hook::Late, Audio>(rt);
    AddProbePair<M::OrderUi, Hook::Late, Ui>(rt);
}

// The scene manager (order -100) creates and wakes a loading scene's objects
// in its OnInput; this probe right after it marks where that work ends.
double gSceneStepEnd = -1;
class SceneStepProbe final : public engine::EngineModule {
public:
    int Order() const override { return -99; }
    void OnInput(engine::Runtime&) override { gSceneStepEnd = WallMs(); }
};

// --- the game, as the app starts it ------------------------------------------------

struct Options {
    std::string mode;
    std::string level = "scenes/level.json";
    int frames = 0;
    int runs = 5;
    double minutes = 120.0;
    bool breakdown = false;
    bool window = false;
    int lights = -1;  // render: lights per object (-1: the quality level's)
    bool bot = false;              // soak: the autoplay bot plays the games
    bool noHud = false;            // render: canvases off
    bool worldCameraOnly = false;  // render: only the lowest-depth camera
    std::string save;              // limit: folder for the drawings' PNGs
    std::string cache;             // the game's cache folder (empty: inside the run's own data folder)
};

// The run's own data folder, removed when it goes: declared before the host,
// so it goes after the host's last writes at shutdown.
struct TempFolder {
    TempFolder() {
        char pattern[] = "/tmp/shutin-bench-XXXXXX";
        path = mkdtemp(pattern) ? fs::path(pattern) : fs::path("/tmp/shutin-bench");
    }
    ~TempFolder() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    fs::path path;
};

class Game {
public:
    explicit Game(const Options& o, bool headless) {
        app::HostSettings s;
        s.headless = headless;
        s.dataDirectory = _data.path;
        if (!o.cache.empty()) s.cacheDirectory = o.cache;
        s.contentDirectory = engine::ContentDirectory::Find().directory;
        s.buildTable = {"scenes/main.json", o.level};
        _started = _host.Start(s);
        if (_started) Rt().AddModule<SceneStepProbe>();
    }

    bool Started() const { return _started; }
    app::GameHost& Host() { return _host; }
    engine::Runtime& Rt() { return _host.Runtime(); }
    engine::SceneManager& Scenes() { return _host.Scenes(); }

    void Frame(float dt = kStep) { Rt().Frame(dt); }
    // Runs frames until `done` (true) or `limit` frames ran (false).
    bool RunUntil(const std::function<bool()>& done, int limit) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            Frame();
        }
        return done();
    }

    // The main scene, up to a booted menu.
    bool OpenMenu() {
        if (!_host.LoadScene(0)) return false;
        return RunUntil([] { return GameLogic::Instance && GameLogic::Instance->IsBooted(); }, 1200);
    }

    bool LevelLoaded() { return Scenes().IsLoaded(GameLogic::LevelSceneIndex); }
    bool LoadingScreenShown() {
        engine::SceneObject* screen = Scenes().FindById("menu_loading");
        return screen && screen->ActiveSelf();
    }

    struct LoadSplit {
        double parseMs = 0;       // the StartNewGame call: the scene file read and parsed
        double createMs = 0;      // the scene manager's steps: objects created and awoken
        double bakeMs = -1;       // the navmesh bake (from its log line); -1: none
        double firstFrameMs = 0;  // the rest of the frame the level woke in, without the bake
        double otherMs = 0;       // the rest of the other frames until the loading screen is hidden
        double totalMs = 0;       // StartNewGame to the loading screen hidden
        int frames = 0;
        bool ok = false;
    };

    // A new game from the menu, timed frame by frame.
    LoadSplit StartLevel() {
        LoadSplit r;
        engine::LogCapture log;
        const double t0 = WallMs();
        GameLogic::Instance->StartNewGame();
        bool loaded = false;
        r.parseMs = WallMs() - t0;
        for (int i = 0; i < 2000; ++i) {
            gSceneStepEnd = -1;
            const double f0 = WallMs();
            Frame();
            const double f1 = WallMs();
            ++r.frames;
            const double scene = gSceneStepEnd >= f0 ? gSceneStepEnd - f0 : 0.0;
            if (!loaded) r.createMs += scene;
            else r.otherMs += scene;
            if (!loaded && LevelLoaded()) {
                loaded = true;
                r.firstFrameMs = f1 - f0 - scene;
            } else {
                r.otherMs += f1 - f0 - scene;
            }
            if (loaded && !LoadingScreenShown()) {
                r.totalMs = f1 - t0;
                r.ok = true;
                break;
            }
        }
        static const std::regex baked(R"(NavMeshSurface: (?:baked|loaded) .* in ([0-9.]+) ms)");
        for (const auto& line : log.Lines()) {
            std::smatch m;
            if (std::regex_search(line.text, m, baked)) r.bakeMs = std::max(r.bakeMs, 0.0) + std::stod(m[1]);
        }
        if (r.bakeMs > 0) r.firstFrameMs = std::max(0.0, r.firstFrameMs - r.bakeMs);
        if (r.ok) ResumeIfPaused();
        return r;
    }

    // A panel that pauses the game (time scale 0) right at the start is put
    // away, as a player would, so that the benchmark measures a running game.
    // Said once on stderr: it means the level ended or paused by itself.
    void ResumeIfPaused() {
        if (Rt().Time().TimeScale() > 0.0f) return;
        for (PausePanel* panel : Rt().FindObjectsOfType<PausePanel>()) {
            if (!_toldPaused)
                std::fprintf(stderr, "bench_level: '%s' was shown (time scale 0) as the level started; closed it\n",
                             panel->Owner().Name().c_str());
            panel->Owner().SetActive(false);
        }
        _toldPaused = true;
    }

    bool ExitLevel() {
        GameLogic::Instance->ExitToMainMenu();
        return RunUntil([this] { return !LevelLoaded(); }, 600);
    }

    // Lives enough that the enemy can catch the player all through a benchmark.
    void SetLives(int lives) {
        LevelLogic* logic = LevelLogic::Instance.Get();
        if (!logic) return;
        const engine::TypeInfo* type = _host.Types().TypeOf(*logic);
        const engine::FieldInfo* field = type ? type->FindField("_lifeCount") : nullptr;
        if (!field) return;
        engine::FieldReadContext context(_host.Types(), [](const std::string&) { return nullptr; });
        field->read(*logic, engine::Json(lives), context);
    }

    Enemy* FindEnemy() { return Rt().FindObjectOfType<Enemy>(); }

    // A noise at the player's feet every second while the enemy does not
    // chase: it walks over, sees him and chases.
    void Lure(int frame) {
        Enemy* enemy = FindEnemy();
        if (!enemy || !Player::Instance || enemy->IsChasingPlayer() || frame % 60 != 0) return;
        EnemyCaller::CallEnemy(Player::Instance->Transform().Position());
    }

    // The player starts in the living room, which the enemy cannot enter
    // until the tutorial's padlock on its door is open: open it, so the
    // enemy can come when it is called.
    void OpenStartRoom() {
        // Handlers are used as the player would: the brick breaks the mouse
        // trap, which frees the lock pick; the pick opens the padlock.
        const bool open = UseOn("house_mouse_trap") && UseOn("house_lock_tutorial_padlock");
        if (!open) std::fprintf(stderr, "bench_level: the living room stayed locked; the chase run may see no chase\n");
    }

    // Uses the handler on object `id` with the item it needs; a few frames
    // follow, for what it frees to appear.
    bool UseOn(const char* id) {
        engine::SceneObject* o = Scenes().FindById(id);
        ItemHandler* handler = o ? o->GetComponent<ItemHandler>() : nullptr;
        if (!handler) return false;
        Item* key = nullptr;
        for (Item* item : Rt().FindObjectsOfType<Item>())
            if (item->KeyID() == handler->NeededItem()) key = item;
        const bool used = key && handler->TryUse(key);
        for (int i = 0; i < 5; ++i) Frame();
        return used;
    }

    // What the enemy is doing this frame.
    std::string State() {
        Enemy* enemy = FindEnemy();
        if (!enemy) return "no enemy";
        if (enemy->CatchPlayerState() != 0) return "catch";
        if (enemy->IsChasingPlayer()) return "chase";
        return "patrol";
    }

private:
    TempFolder _data;
    app::GameHost _host;
    bool _started = false;
    bool _toldPaused = false;
};

bool Prepare(Game& game, bool quiet = true) {
    // SHUTIN_BENCH_LOG=1 keeps the game's log on stderr.
    if (quiet && !getenv("SHUTIN_BENCH_LOG")) engine::Log::SetEchoToStderr(false);
    if (!game.Started()) {
        std::fprintf(stderr, "bench_level: the game did not start\n");
        return false;
    }
    if (!game.OpenMenu()) {
        std::fprintf(stderr, "bench_level: the main scene did not boot (no GameLogic?)\n");
        return false;
    }
    // The ad consent question covers the screen until it is answered; a
    // returning player has answered it, so the figures are taken without it.
    if (sdk::ads::MediationManager* ads = sdk::ads::MediationManager::Instance(); ads && ads->IsConsentRequested()) {
        ads->AnswerConsent(false);
        game.Frame();
    }
    return true;
}

// --- frames --------------------------------------------------------------------

int RunFrames(const Options& o) {
    engine::Random::Seed(12);
    Game game(o, true);
    if (!Prepare(game)) return 1;
    AddProbes(game.Rt(), o.breakdown);
    gPhases.cpu = true;
    const Game::LoadSplit load = game.StartLevel();
    if (!load.ok) {
        std::fprintf(stderr, "bench_level: the level did not load\n");
        return 1;
    }
    game.SetLives(1000000);
    for (int i = 0; i < 120; ++i) game.Frame();  // settle: bake, first steps

    struct Samples {
        std::vector<double> nonRender, render;
        std::vector<double> phase[PhaseCount];
    };
    std::map<std::string, Samples> byState;
    const int frames = o.frames > 0 ? o.frames : 3600;
    auto sample = [&](const std::string& run, int count, bool lure) {
        for (int i = 0; i < count; ++i) {
            if (lure) game.Lure(i);
            gPhases.Reset();
            const double c0 = ThreadCpuMs();
            game.Frame();
            const double cpu = ThreadCpuMs() - c0;
            Samples& s = byState[run + ": " + game.State()];
            s.nonRender.push_back(cpu - gPhases.spent[Render]);
            s.render.push_back(gPhases.spent[Render]);
            for (int p = 0; p < PhaseCount; ++p) s.phase[p].push_back(gPhases.spent[p]);
        }
    };
    sample("patrol run", frames, false);
    game.OpenStartRoom();
    sample("chase run", frames, true);

    const std::string level = fs::path(o.level).stem().string();
    for (const auto& [state, s] : byState) {
        const double median = Percentile(s.nonRender, 0.5);
        // The target is the house's; its enlarged variants show growth.
        const bool main = level == "level" && (state == "patrol run: patrol" || state == "chase run: chase");
        Row(level + " frame CPU, " + state + " (" + std::to_string(s.nonRender.size()) + " frames), median / p99",
            Fixed(median) + " / " + Fixed(Percentile(s.nonRender, 0.99)) + " ms", main ? "< 0.5 ms" : "",
            main ? std::optional<bool>(median < 0.5) : std::nullopt);
        Row(level + " render collection (headless), " + state + ", median", Fixed(Percentile(s.render, 0.5)) + " ms");
        if (o.breakdown) {
            std::string parts;
            double modules = 0;
            for (int p = 0; p < Render; ++p) {
                const double m = Percentile(s.phase[p], 0.5);
                modules += m;
                parts += std::string(kPhaseNames[p]) + " " + Fixed(m) + ", ";
            }
            parts += "components and routines " + Fixed(std::max(0.0, median - modules));
            Row(level + " frame CPU split, " + state + ", medians (ms)", parts);
            // Physics per frame as a mean (a frame has zero, one or two fixed
            // steps, so its median says little), in microseconds: the
            // physics growth in scripts/bench is taken from this row.
            double sum = 0;
            for (double v : s.phase[Physics]) sum += v;
            const double mean = s.phase[Physics].empty() ? 0.0 : sum / double(s.phase[Physics].size());
            Row(level + " physics per frame, " + state + ", mean (share of the 60 fps frame budget)",
                Fixed(mean * 1000.0, 2) + " us (" + Fixed(100.0 * mean / (1000.0 / 60.0), 3) + "%)");
        }
    }
    engine::PhysicsWorld& physics = engine::PhysicsWorld::Of(game.Rt());
    Row(level + " size", std::to_string(game.Rt().ObjectCount()) + " objects, " +
                             std::to_string(game.Rt().ComponentCount()) + " components, " +
                             std::to_string(physics.ColliderCount()) + " colliders");
    return 0;
}

// --- load ------------------------------------------------------------------------

// The level's navmesh baked from its own geometry on one thread and on the
// bake's own choice of threads, alternately, five times each: the Row of the
// two medians with the speed-up, and whether the meshes are the same. A grid
// small enough to bake in one piece (the house) has no threads to compare.
// Empty (after a message) when the level does not load or bake.
std::string BakeOnThreads(Game& game, const std::string& level) {
    if (!game.StartLevel().ok) {
        std::fprintf(stderr, "bench_level: the level did not load\n");
        return "";
    }
    engine::Runtime& rt = game.Rt();
    const engine::NavMeshSurface* surface = rt.FindObjectOfType<engine::NavMeshSurface>();
    engine::NavMeshGeometry geometry;
    if (surface) {
        engine::NavMeshSceneSource::Collect(rt, surface->walkableLayers, surface->obstacleLayers, geometry,
                                            surface->Owner().Scene());
        engine::NavMeshSceneSource::CollectGates(rt, geometry, surface->Owner().Scene());
    }
    const engine::NavMeshBuildSettings settings = engine::NavigationWorld::Of(rt).BuildSettings();
    std::vector<double> one, many;
    std::shared_ptr<engine::NavMesh> meshOne, meshMany;
    for (int round = 0; round < 5 && !geometry.Empty(); ++round) {
        double start = WallMs();
        meshOne = engine::NavMeshBuilder::BakeUncached(geometry, settings, {.threads = 1});
        one.push_back(WallMs() - start);
        start = WallMs();
        meshMany = engine::NavMeshBuilder::BakeUncached(geometry, settings);
        many.push_back(WallMs() - start);
    }
    if (!game.ExitLevel() || !meshOne || !meshMany) {
        std::fprintf(stderr, "bench_level: the level's navmesh did not bake\n");
        return "";
    }
    const double a = Percentile(one, 0.5), b = Percentile(many, 0.5);
    const bool same = meshOne->Data() == meshMany->Data();
    Row(level + " navmesh bake of the level's geometry: 1 thread / " +
            std::to_string(std::clamp(int(std::thread::hardware_concurrency()), 1, 8)) +
            " threads (median of 5 each, alternately; a grid up to 400 cells a side is one piece)",
        Fixed(a, 1) + " / " + Fixed(b, 1) + " ms: x" + Fixed(a / b, 2) + (same ? ", the same mesh" : ", **other meshes**"),
        "", same ? std::nullopt : std::optional<bool>(false));
    return "ok";
}

int RunLoad(const Options& o) {
    Game game(o, true);
    if (!Prepare(game)) return 1;
    std::vector<double> parse, create, bake, first, other, total, frames;
    for (int run = 0; run < o.runs; ++run) {
        const Game::LoadSplit r = game.StartLevel();
        if (!r.ok) {
            std::fprintf(stderr, "bench_level: the level did not load\n");
            return 1;
        }
        parse.push_back(r.parseMs);
        create.push_back(r.createMs);
        bake.push_back(std::max(0.0, r.bakeMs));
        first.push_back(r.firstFrameMs);
        other.push_back(r.otherMs);
        frames.push_back(r.frames);
        total.push_back(r.totalMs);
        for (int i = 0; i < 30; ++i) game.Frame();
        if (!game.ExitLevel()) {
            std::fprintf(stderr, "bench_level: the level did not unload\n");
            return 1;
        }
    }
    const std::string level = fs::path(o.level).stem().string();
    const std::string bakeThreads = BakeOnThreads(game, level);
    if (bakeThreads.empty()) return 1;
    // The first load of a process bakes the navmesh; later loads of the same
    // house take the navigation world's cached bake.
    auto firstAndLater = [](const std::vector<double>& v) {
        const std::vector<double> later(v.begin() + 1, v.end());
        return Fixed(v[0], 1) + " / " + (later.empty() ? std::string("-") : Fixed(Percentile(later, 0.5), 1)) + " ms";
    };
    const std::string runs = " (first load / median of the " + std::to_string(o.runs - 1) + " after it)";
    Row(level + " load: read and parse the scene file (the StartNewGame call)" + runs, firstAndLater(parse));
    Row(level + " load: create and wake the objects" + runs, firstAndLater(create));
    Row(level + " load: navmesh bake or shipped mesh read" + runs, firstAndLater(bake));
    Row(level + " load: first frame without the bake" + runs, firstAndLater(first));
    Row(level + " load: the other frames until the loading screen is hidden" + runs,
        firstAndLater(other) + " in " + Fixed(Percentile(frames, 0.5) - 1, 0) + " frames");
    // The target is the house's; the growth variants show how a load scales.
    const bool house = level == "level";
    Row(level + " load: StartNewGame to loading screen hidden" + runs, firstAndLater(total), house ? "< 500 ms" : "",
        house ? std::optional<bool>(total[0] < 500 && Percentile(total, 0.5) < 500) : std::nullopt);
    // The first load against the later ones: the house ships its navmesh, so
    // its first load bakes nothing (the variants and test scenes still bake).
    if (total.size() > 1) {
        const double ratio = total[0] / Percentile(std::vector<double>(total.begin() + 1, total.end()), 0.5);
        Row(level + " load: first load over the median of the later ones", Fixed(ratio, 2),
            house ? "<= 1.5" : "", house ? std::optional<bool>(ratio <= 1.5) : std::nullopt);
    }
    return 0;
}

// --- render ------------------------------------------------------------------------

int RunRender(const Options& o) {
    engine::Random::Seed(12);
    Game game(o, false);
    if (!Prepare(game)) return 1;
    if (game.Host().IsHeadless() || !game.Host().Renderer().HasGl()) {
        std::fprintf(stderr, "bench_level: no window or no GL (run under xvfb-run)\n");
        return 1;
    }
    if (!game.StartLevel().ok) {
        std::fprintf(stderr, "bench_level: the level did not load\n");
        return 1;
    }
    game.SetLives(1000000);
    // The render scale is set by hand here, not by the frame-rate adapter.
    for (DynamicResolutionOld* d : game.Rt().FindObjectsOfType<DynamicResolutionOld>(true)) d->SetEnabled(false);
    const int frames = o.frames > 0 ? o.frames : 300;
    engine::Renderer& renderer = game.Host().Renderer();
    const std::string level = fs::path(o.level).stem().string();
    for (const bool dark : {false, true}) {
        if (DifficultyLevelManager::Instance) DifficultyLevelManager::Instance->SetDarkMode(dark);
        // The level applies dark mode when it starts: restart it in that mode.
        game.ExitLevel();
        if (!game.StartLevel().ok) return 1;
        for (DynamicResolutionOld* d : game.Rt().FindObjectsOfType<DynamicResolutionOld>(true)) d->SetEnabled(false);
        // Diagnosis: what the HUD and the cameras after the world camera cost.
        if (o.noHud)
            for (engine::Canvas* c : game.Rt().FindObjectsOfType<engine::Canvas>()) c->Owner().SetActive(false);
        if (o.worldCameraOnly)
            for (engine::Camera* c : game.Rt().FindObjectsOfType<engine::Camera>())
                if (c->depth > 0) c->Owner().SetActive(false);
        for (const float scale : {1.0f, 0.5f}) {
            renderer.CurrentPipeline().SetRenderScale(scale);
            if (o.lights >= 0) renderer.CurrentPipeline().SetMaxLightsPerObject(o.lights);
            for (int i = 0; i < 30; ++i) game.Frame();
            glFinish();
            std::vector<double> ms;
            const double cpu0 = ProcessCpuMs();
            const std::string load = LoadAverage();
            double last = WallMs();
            for (int i = 0; i < frames; ++i) {
                game.Frame(kStep);
                glFinish();
                const double now = WallMs();
                ms.push_back(now - last);
                last = now;
            }
            const double cpuPerFrame = (ProcessCpuMs() - cpu0) / frames;
            const double median = Percentile(ms, 0.5);
            const double fps = 1000.0 / median;
            const engine::RenderStats& stats = renderer.Server().LastStats();
            const bool target = scale == 1.0f;
            Row(level + " render " + std::to_string(renderer.OutputWidth()) + "x" +
                    std::to_string(renderer.OutputHeight()) + ", scale " + Fixed(scale, 1) + (dark ? ", dark" : ", normal") +
                    ": fps (median frame " + Fixed(median, 2) + " ms, p99 " + Fixed(Percentile(ms, 0.99), 2) + " ms; " +
                    std::to_string(stats.drawCalls) + " draws, " + std::to_string(stats.instancesCulled) + " culled, " +
                    std::to_string(renderer.CurrentPipeline().MaxLightsPerObject()) + " lights per object; " +
                    Fixed(cpuPerFrame, 1) + " ms CPU per frame, all threads; load average " + load + ")",
                Fixed(fps, 1), target ? ">= 60" : "", target ? std::optional<bool>(fps >= 60.0) : std::nullopt);
        }
    }
    return 0;
}

// --- the renderer against the limit -------------------------------------------------

// A frame as the Renderer builds it, with its own copy of the materials
// (the Renderer's are rebuilt every frame).
struct CapturedFrame {
    engine::RenderFrame frame;
    std::vector<engine::Material> materials;
};

CapturedFrame Capture(engine::Renderer& renderer) {
    CapturedFrame c;
    renderer.BuildFrame(c.frame);
    c.materials.reserve(c.frame.instances.size());
    for (engine::MeshInstance& inst : c.frame.instances) {
        c.materials.push_back(inst.material ? *inst.material : engine::Material{});
        inst.material = &c.materials.back();
    }
    return c;
}

// Frames drawn by `draw`, each ended by glFinish, in `rounds` blocks of
// `perBlock` frames that take turns with the other drawers' blocks, so a
// busy spell of the shared machine falls on all of them. Per frame: wall
// time, the main thread's CPU time and the CPU time of every thread (the
// rasteriser's included); per block: its median wall time.
struct Drawer {
    std::string name;
    std::function<void()> draw;
    std::vector<double> ms = {}, cpu = {}, allCpu = {}, blocks = {};
};

void Interleave(std::vector<Drawer>& drawers, int rounds, int perBlock) {
    for (int r = 0; r < rounds; ++r) {
        for (Drawer& d : drawers) {
            d.draw();  // the block's first frame settles caches and is not counted
            glFinish();
            std::vector<double> block;
            for (int i = 0; i < perBlock; ++i) {
                const double t0 = WallMs(), c0 = ThreadCpuMs(), a0 = ProcessCpuMs();
                d.draw();
                glFinish();
                block.push_back(WallMs() - t0);
                d.cpu.push_back(ThreadCpuMs() - c0);
                d.allCpu.push_back(ProcessCpuMs() - a0);
            }
            d.ms.insert(d.ms.end(), block.begin(), block.end());
            d.blocks.push_back(Percentile(block, 0.5));
        }
    }
}

// The median over rounds of drawer a's block against the faster of the
// blocks of `others` in the same round: blocks side by side in time.
double PairedRatio(const std::vector<Drawer>& drawers, size_t a, const std::vector<size_t>& others) {
    std::vector<double> ratios;
    for (size_t r = 0; r < drawers[a].blocks.size(); ++r) {
        double best = 1e30;
        for (size_t o : others) best = std::min(best, drawers[o].blocks[r]);
        ratios.push_back(drawers[a].blocks[r] / best);
    }
    return Percentile(ratios, 0.5);
}

int RunLimit(const Options& o) {
    engine::Random::Seed(12);
    Game game(o, false);
    if (!Prepare(game)) return 1;
    if (game.Host().IsHeadless() || !game.Host().Renderer().HasGl()) {
        std::fprintf(stderr, "bench_level: no window or no GL (run under xvfb-run)\n");
        return 1;
    }
    engine::Renderer& renderer = game.Host().Renderer();
    const int width = renderer.OutputWidth(), height = renderer.OutputHeight();
    const std::string level = fs::path(o.level).stem().string();
    const int frames = o.frames > 0 ? o.frames : 240;
    const int perBlock = 5, rounds = std::max(1, frames / perBlock);
    for (const bool dark : {false, true}) {
        if (DifficultyLevelManager::Instance) DifficultyLevelManager::Instance->SetDarkMode(dark);
        // The level applies dark mode when it starts.
        if (!game.StartLevel().ok) return 1;
        for (DynamicResolutionOld* d : game.Rt().FindObjectsOfType<DynamicResolutionOld>(true)) d->SetEnabled(false);
        renderer.CurrentPipeline().SetRenderScale(1.0f);
        for (int i = 0; i < 30; ++i) game.Frame();
        const CapturedFrame captured = Capture(renderer);
        engine::RenderPipelineSettings pipeline = renderer.CurrentPipeline();
        bench::MinimalGlRenderer minimal;
        if (!minimal.Initialize()) return 1;
        minimal.Prepare(captured.frame, width, height);
        engine::RenderServer& server = renderer.Server();
        const engine::OverlayList noOverlay;
        std::vector<Drawer> drawers;
        drawers.push_back({"game", [&] { server.Render(captured.frame, noOverlay, width, height, pipeline); }});
        drawers.push_back({"minimal, prepass", [&] {
                               glBindFramebuffer(GL_FRAMEBUFFER, 0);
                               minimal.Draw(true);
                           }});
        drawers.push_back({"minimal", [&] {
                               glBindFramebuffer(GL_FRAMEBUFFER, 0);
                               minimal.Draw(false);
                           }});
        // Each of the renderer's shortcuts switched off alone: its effect.
        std::vector<std::pair<std::string, engine::RenderPipelineSettings>> levers;
        for (const auto& [name, prepass] : {std::pair{"every opaque draw in the depth prepass", engine::DepthPrepass::All},
                                            std::pair{"only occluders in the depth prepass", engine::DepthPrepass::Occluders},
                                            std::pair{"no depth prepass", engine::DepthPrepass::None}}) {
            engine::RenderPipelineSettings p = pipeline;
            if (p.Prepass() == prepass) continue;
            p.SetPrepass(prepass);
            levers.emplace_back(name, p);
        }
        if (pipeline.LightsByContribution()) {
            engine::RenderPipelineSettings p = pipeline;
            p.SetLightsByContribution(false);
            levers.emplace_back("lights by bounding sphere (not by box and contribution)", p);
        }
        {
            // Merging static instances (off by default): the other way round.
            engine::RenderPipelineSettings p = pipeline;
            p.SetMergeStatic(!pipeline.MergesStatic());
            levers.emplace_back(p.MergesStatic() ? "static instances merged" : "static instances not merged", p);
        }
        levers.emplace_back("every shortcut off", pipeline.WithoutShortcuts());
        for (const auto& lever : levers)
            drawers.push_back({"game, " + lever.first, [&server, &captured, &noOverlay, width, height, &lever] {
                                   server.Render(captured.frame, noOverlay, width, height, lever.second);
                               }});
        if (!o.save.empty()) {
            fs::create_directories(o.save);
            for (Drawer& d : drawers) {
                d.draw();
                glFinish();
                std::string file = d.name;
                std::replace(file.begin(), file.end(), ' ', '_');
                file.erase(std::remove(file.begin(), file.end(), ','), file.end());
                // The game's ReadPixels reads the output it drew into; the
                // minimal program drew into the same window back buffer.
                server.ReadPixels().WritePng((fs::path(o.save) / (level + (dark ? "_dark_" : "_normal_") + file + ".png")).string());
            }
        }
        Interleave(drawers, rounds, perBlock);
        drawers[0].draw();  // the figures below are the game's default drawing's
        const engine::RenderStats stats = server.LastStats();
        const std::string mode = dark ? "dark" : "normal";
        const double ratio = PairedRatio(drawers, 0, {1, 2});
        // The front end alone (collect, cull, sort, light), on the main thread.
        engine::DrawList front;
        std::vector<double> frontMs;
        for (int i = 0; i < 200; ++i) {
            const double t0 = ThreadCpuMs();
            front.Build(captured.frame, pipeline, static_cast<float>(width) / static_cast<float>(height));
            frontMs.push_back(ThreadCpuMs() - t0);
        }
        for (const Drawer& d : drawers)
            Row(level + " frame " + std::to_string(width) + "x" + std::to_string(height) + ", " + mode + ", " + d.name +
                    ": median / p90 (CPU median: main thread, all threads)",
                Fixed(Percentile(d.ms, 0.5), 2) + " / " + Fixed(Percentile(d.ms, 0.9), 2) + " ms (" +
                    Fixed(Percentile(d.cpu, 0.5), 2) + ", " + Fixed(Percentile(d.allCpu, 0.5), 1) + " ms)");
        Row(level + " frame, " + mode + ": game over the faster minimal GL program (" +
                std::to_string(stats.drawCalls) + " game draws of " + std::to_string(stats.instancesDrawn) +
                " instances, " + std::to_string(minimal.DrawCount()) +
                " minimal draws, " + std::to_string(minimal.Triangles()) + " triangles, " +
                std::to_string(captured.frame.cameras.size()) + " cameras, " +
                std::to_string(captured.frame.lights.size()) + " lights; " + std::to_string(drawers[0].ms.size()) +
                " frames each in blocks of " + std::to_string(perBlock) + "; load average " + LoadAverage() + ")",
            Fixed(ratio, 2), "<= 1.15", ratio <= 1.15);
        // The same on the CPU time of every thread per frame, the work the
        // rasteriser does whatever else runs on the machine.
        const double cpuRatio = Percentile(drawers[0].allCpu, 0.5) /
                                std::min(Percentile(drawers[1].allCpu, 0.5), Percentile(drawers[2].allCpu, 0.5));
        Row(level + " frame, " + mode + ": game over the faster minimal GL program in CPU time of all threads",
            Fixed(cpuRatio, 2));
        Row(level + " frame, " + mode + ": the game's front end (DrawList::Build: collect, cull, sort, light), main thread CPU median",
            Fixed(Percentile(frontMs, 0.5) * 1000.0, 0) + " us");
        for (size_t i = 3; i < drawers.size(); ++i)
            Row(level + " frame, " + mode + ": " + drawers[i].name + ", over the faster minimal GL program (lever)",
                Fixed(PairedRatio(drawers, i, {1, 2}), 2));
        minimal.Release();
        if (!game.ExitLevel()) return 1;
    }
    return 0;
}

// --- session memory ---------------------------------------------------------------

int RunSession(const Options& o) {
    Game game(o, !o.window);
    const double startedPeak = PeakRssMb();
    if (!Prepare(game)) return 1;
    const double menuPeak = PeakRssMb();
    const double menu = CurrentRssMb();
    if (!game.StartLevel().ok) return 1;
    for (int i = 0; i < 600; ++i) game.Frame();
    const double level1 = CurrentRssMb();
    // Software GL's own libraries in that figure: LLVM (llvmpipe compiles
    // every shader with it), the driver, and the X shared-memory image the
    // frames are shown through. Its heap (programs, compiled shaders,
    // buffers) is in the rest: windowed minus headless (scripts/bench).
    const double llvm = MappedRssMb({"libLLVM"}), driver = MappedRssMb({"/dri/", "libgallium", "libGLX_mesa", "libglapi"});
    const double image = MappedRssMb({"/SYSV"});
    if (!game.ExitLevel()) return 1;
    for (int i = 0; i < 60; ++i) game.Frame();
    const double back = CurrentRssMb();
    if (!game.StartLevel().ok) return 1;
    for (int i = 0; i < 600; ++i) game.Frame();
    const double level2 = CurrentRssMb();
    const double peak = PeakRssMb();
    const std::string level = fs::path(o.level).stem().string();
    const std::string how = game.Host().IsHeadless() ? "headless" : "window, software GL";
    Row(level + " session memory (" + how + "): resident at menu / level / menu / level again",
        Fixed(menu, 1) + " / " + Fixed(level1, 1) + " / " + Fixed(back, 1) + " / " + Fixed(level2, 1) + " MB");
    // The target is a windowed session's: the player's process, software GL
    // included. Headless runs only have the old ceiling.
    const bool windowed = !game.Host().IsHeadless();
    const double target = windowed ? 128.0 : 200.0;
    Row(level + " session peak resident memory (" + how + ")", Fixed(peak, 1) + " MB",
        (windowed ? "<= " : "< ") + Fixed(target, 0) + " MB", windowed ? peak <= target : peak < target);
    if (windowed)
        Row(level + " session resident at the level (window): of it LLVM's / the GL driver's / the X image's pages",
            Fixed(llvm, 1) + " / " + Fixed(driver, 1) + " / " + Fixed(image, 1) + " MB of " + Fixed(level1, 1) + " MB");
    Row(level + " session peak after the host started / after the menu booted (" + how + ")",
        Fixed(startedPeak, 1) + " / " + Fixed(menuPeak, 1) + " MB");
    return 0;
}

// --- soak ---------------------------------------------------------------------------

struct Counts {
    size_t objects = 0, components = 0, routines = 0;
    int tweens = 0, emitters = 0, voices = 0, agents = 0, bodies = 0;
    size_t subscriptions = 0;
    double rssMb = 0;
};

Counts Sample(Game& game) {
    Counts c;
    engine::Runtime& rt = game.Rt();
    c.objects = rt.ObjectCount();
    c.components = rt.ComponentCount();
    c.routines = rt.RoutineCount();
    if (auto* t = rt.GetModule<engine::TweenManager>()) c.tweens = t->ActiveCount();
    if (auto* a = rt.GetModule<engine::AudioSystem>()) {
        c.voices = static_cast<int>(a->VoiceCount());
        c.emitters = static_cast<int>(a->TemporaryEmitterCount());
    }
    if (SoundManager::Instance && SoundManager::Instance->Pool()) c.emitters += SoundManager::Instance->Pool()->Count();
    c.agents = engine::NavigationWorld::Of(rt).AgentCount();
    c.bodies = engine::PhysicsWorld::Of(rt).BodyCount();
    c.subscriptions = EnemyCaller::CallEnemyEvent.SubscriberCount() + Player::CrouchedEvent.SubscriberCount() +
                      Player::StandUpEvent.SubscriberCount() + Player::EnteredHidePlaceEvent.SubscriberCount() +
                      Player::ExitedHidePlaceEvent.SubscriberCount() +
                      Player::AbilityToInteractChangedEvent.SubscriberCount() +
                      AnalyticsManager::SecondTickedEvent.SubscriberCount() +
                      AnalyticsManager::MinuteTickedEvent.SubscriberCount();
    c.rssMb = CurrentRssMb();
    return c;
}

// Growth: the largest value of the second half of the samples against the
// largest of the first half, for every count, allowing the larger of the
// count's own slack and `relativeSlack` of the first half's value (games the
// bot plays end in different states, so their counts differ a little).
void ReportGrowth(const std::string& what, const std::vector<std::pair<double, Counts>>& samples,
                  double relativeSlack = 0.0) {
    // Growth: the largest value of the second half against the largest of the first.
    auto maxOf = [&](size_t from, size_t to, auto field) {
        double m = 0;
        for (size_t i = from; i < to; ++i) m = std::max(m, static_cast<double>(field(samples[i].second)));
        return m;
    };
    const size_t half = samples.size() / 2;
    struct Bound {
        const char* name;
        std::function<double(const Counts&)> field;
        double slack;
    };
    const Bound bounds[] = {
        {"objects", [](const Counts& c) { return double(c.objects); }, 0},
        {"components", [](const Counts& c) { return double(c.components); }, 0},
        {"routines", [](const Counts& c) { return double(c.routines); }, 2},
        {"tweens", [](const Counts& c) { return double(c.tweens); }, 4},
        {"emitters", [](const Counts& c) { return double(c.emitters); }, 2},
        {"subscriptions", [](const Counts& c) { return double(c.subscriptions); }, 0},
        {"resident MB", [](const Counts& c) { return c.rssMb; }, 8},
    };
    for (const Bound& b : bounds) {
        const double first = maxOf(0, half, b.field), second = maxOf(half, samples.size(), b.field);
        const double slack = std::max(b.slack, std::ceil(first * relativeSlack));
        Row(what + " " + b.name + ": max of first half / second half", Fixed(first, 1) + " / " + Fixed(second, 1),
            "no growth beyond +" + Fixed(slack, 0), second <= first + slack);
    }
}

int RunSoak(const Options& o) {
    engine::Random::Seed(7);
    Game game(o, true);
    if (!Prepare(game)) return 1;
    const int64_t totalFrames = static_cast<int64_t>(o.minutes * 60.0 * 60.0);
    if (!game.StartLevel().ok) return 1;
    game.OpenStartRoom();
    std::vector<std::pair<double, Counts>> samples;
    int games = 1, catches = 0;
    std::string lastState;
    std::map<std::string, int64_t> stateFrames;
    const double wall0 = WallMs();
    for (int64_t f = 0; f < totalFrames; ++f) {
        const int lives = LevelLogic::Instance ? LevelLogic::Instance->LifeCount() : 0;
        game.Lure(static_cast<int>(f));
        game.Frame();
        const std::string state = game.State();
        ++stateFrames[state];
        if (state == "catch" && lastState != "catch") ++catches;
        lastState = state;
        // Out of lives: the game-over panel; back to the menu and a new game.
        if (LevelLogic::Instance && LevelLogic::Instance->LifeCount() < 2 && lives < 2 &&
            state != "catch" && f % 600 == 599) {
            if (!game.ExitLevel()) return 1;
            if (!game.StartLevel().ok) return 1;
            game.OpenStartRoom();
            ++games;
        }
        if (f % 3600 == 0) samples.push_back({f / 3600.0, Sample(game)});
    }
    samples.push_back({totalFrames / 3600.0, Sample(game)});
    const double wall = (WallMs() - wall0) / 1000.0;
    std::string states;
    for (const auto& [state, n] : stateFrames) states += state + " " + Fixed(n / 3600.0, 1) + " min, ";

    std::printf("\nminute | objects | components | routines | tweens | emitters | voices | subscriptions | agents | "
                "bodies | RSS MB\n");
    for (size_t i = 0; i < samples.size(); i += std::max<size_t>(1, samples.size() / 12)) {
        const Counts& c = samples[i].second;
        std::printf("%6.0f | %7zu | %10zu | %8zu | %6d | %8d | %6d | %13zu | %6d | %6d | %6.1f\n", samples[i].first,
                    c.objects, c.components, c.routines, c.tweens, c.emitters, c.voices, c.subscriptions, c.agents,
                    c.bodies, c.rssMb);
    }
    const std::string level = fs::path(o.level).stem().string();
    Row(level + " soak", Fixed(o.minutes, 0) + " game minutes in " + Fixed(wall, 0) + " s, " + std::to_string(games) +
                             " games, " + std::to_string(catches) + " catches; " + states);
    ReportGrowth(level + " soak", samples);
    return 0;
}

// Game after game of the autoplay bot in one process; the counts are taken
// when each game has ended (the bot's last frame), a like moment every time.
int RunBotSoak(const Options& o) {
    engine::Random::Seed(7);
    Game game(o, true);
    if (!game.Started()) return 1;
    engine::Log::SetEchoToStderr(false);
    std::vector<std::pair<double, Counts>> samples;
    double played = 0;
    int games = 0, won = 0;
    std::map<std::string, int> outcomes;
    const double wall0 = WallMs();
    while (played < o.minutes * 60.0) {
        app::AutoplaySettings settings;
        settings.difficulty = "Normal";
        app::AutoplayBot bot(game.Host(), settings);
        bot.Run();
        played += bot.Seconds();
        ++games;
        won += bot.Won();
        ++outcomes[bot.Outcome()];
        samples.push_back({played / 60.0, Sample(game)});
    }
    const double wall = (WallMs() - wall0) / 1000.0;
    std::printf("\ngame minute | objects | components | routines | tweens | emitters | voices | subscriptions | "
                "agents | bodies | RSS MB\n");
    for (size_t i = 0; i < samples.size(); i += std::max<size_t>(1, samples.size() / 12)) {
        const Counts& c = samples[i].second;
        std::printf("%11.1f | %7zu | %10zu | %8zu | %6d | %8d | %6d | %13zu | %6d | %6d | %6.1f\n", samples[i].first,
                    c.objects, c.components, c.routines, c.tweens, c.emitters, c.voices, c.subscriptions, c.agents,
                    c.bodies, c.rssMb);
    }
    std::string how;
    for (const auto& [outcome, n] : outcomes) how += std::to_string(n) + "x " + outcome + "; ";
    const std::string level = fs::path(o.level).stem().string();
    Row(level + " bot soak", Fixed(played / 60.0, 0) + " game minutes in " + Fixed(wall, 0) + " s, " +
                                 std::to_string(games) + " games, " + std::to_string(won) + " won; " + how);
    ReportGrowth(level + " bot soak", samples, 0.01);
    return 0;
}

int Usage() {
    std::fprintf(stderr,
                 "usage: bench_level frames|load|render|limit|session|soak [LEVEL] [--frames N] [--runs N] [--save DIR] "
                 "[--minutes M] [--bot] [--breakdown] [--window] [--cache-dir DIR] [--lights N] [--no-hud] [--world-camera-only]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (argc < 2) return Usage();
    o.mode = argv[1];
    for (int i = 2; i < argc; ++i) {
        const std::string a = argv[i];
        auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        if (a == "--frames") {
            const char* v = next();
            if (!v) return Usage();
            o.frames = std::atoi(v);
        } else if (a == "--runs") {
            const char* v = next();
            if (!v) return Usage();
            o.runs = std::max(1, std::atoi(v));
        } else if (a == "--minutes") {
            const char* v = next();
            if (!v) return Usage();
            o.minutes = std::atof(v);
        } else if (a == "--breakdown") {
            o.breakdown = true;
        } else if (a == "--lights") {
            const char* v = next();
            if (!v) return Usage();
            o.lights = std::atoi(v);
        } else if (a == "--bot") {
            o.bot = true;
        } else if (a == "--no-hud") {
            o.noHud = true;
        } else if (a == "--world-camera-only") {
            o.worldCameraOnly = true;
        } else if (a == "--save") {
            const char* v = next();
            if (!v) return Usage();
            o.save = v;
        } else if (a == "--window") {
            o.window = true;
        } else if (a == "--cache-dir") {
            const char* v = next();
            if (!v) return Usage();
            o.cache = v;
        } else if (!a.empty() && a[0] != '-') {
            o.level = a;
        } else {
            return Usage();
        }
    }
    if (o.mode == "frames") return RunFrames(o);
    if (o.mode == "load") return RunLoad(o);
    if (o.mode == "render") return RunRender(o);
    if (o.mode == "limit") return RunLimit(o);
    if (o.mode == "session") return RunSession(o);
    if (o.mode == "soak") return o.bot ? RunBotSoak(o) : RunSoak(o);
    return Usage();
}
