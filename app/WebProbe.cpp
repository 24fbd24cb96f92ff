#include "app/WebProbe.h"

#ifdef __EMSCRIPTEN__

#include <emscripten.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "app/GameHost.h"
#include "app/ScenarioProbe.h"
#include "engine/core/Module.h"
#include "engine/core/Runtime.h"
#include "engine/render/Renderer.h"
#include "sdk/remoteconfig/RemoteConfig.h"

namespace app {
namespace {

// Every tenth frame: reads the page's watch list, answers it.
class WebProbeModule final : public engine::EngineModule {
public:
    explicit WebProbeModule(GameHost& host) : _host(host) {}
    int Order() const override { return OrderRender + 100; }

    void OnInput(engine::Runtime& runtime) override {
        _frameStart = std::chrono::steady_clock::now();
        // A render scale the page pins (the benchmark's), set before the
        // frame-rate adapter's step: at most one frame in its interval
        // differs, by one step.
        const double pinned = EM_ASM_DOUBLE({
            const v = typeof window !== "undefined" ? window.shutInRenderScale : undefined;
            return typeof v === "number" && isFinite(v) ? v : 0;
        });
        if (pinned > 0) _host.Renderer().CurrentPipeline().SetRenderScale(static_cast<float>(pinned));
        // The game's end while the configuration is still being fetched, at
        // the page's word (the test of the fetch's cancel path).
        if (!runtime.QuitRequested() &&
            sdk::remoteconfig::RemoteConfig::DefaultInstance().Info().LastFetchStatus ==
                sdk::remoteconfig::LastFetchStatus::Pending &&
            EM_ASM_INT({ return typeof window !== "undefined" && window.shutInQuitWhileFetching ? 1 : 0; }))
            runtime.RequestQuit();
    }

    void OnEndOfFrame(engine::Runtime& runtime) override {
        _workSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - _frameStart).count();
        // The first frame answers too: the page times the start up to it.
        if (++_frames % 10 != 0 && _frames != 1) return;
        // A wasm32 pointer fits the int the page hands back.
        char* watched = reinterpret_cast<char*>(EM_ASM_INT({
            const w = (typeof window !== "undefined" && window.shutInWatch) || [];
            return allocateUTF8(JSON.stringify(w));
        }));
        Json list = Json::parse(watched ? watched : "[]", nullptr, false);
        std::free(watched);
        Json values = Json::array();
        if (list.is_array()) {
            const ScenarioProbe probe(runtime, _host.Scenes(), _host.Types());
            for (const Json& entry : list) {
                if (!entry.is_array() || entry.size() != 2 || !entry[0].is_string() || !entry[1].is_string()) {
                    values.push_back({{"ok", false}, {"problem", "an entry is not [object, value]"}});
                    continue;
                }
                const ScenarioProbe::Reading r = probe.Read(entry[0].get<std::string>(), entry[1].get<std::string>());
                values.push_back(r.ok ? Json{{"ok", true}, {"value", r.value}} : Json{{"ok", false}, {"problem", r.problem}});
            }
        }
        engine::Renderer& renderer = _host.Renderer();
        const Json render = {{"scale", renderer.CurrentPipeline().RenderScale()},
                             {"output", {renderer.OutputWidth(), renderer.OutputHeight()}},
                             {"scene", {renderer.Server().SceneTargetWidth(), renderer.Server().SceneTargetHeight()}}};
        sdk::remoteconfig::RemoteConfig& config = sdk::remoteconfig::RemoteConfig::DefaultInstance();
        const sdk::remoteconfig::ConfigInfo info = config.Info();
        static const char* const kStatus[] = {"success", "failure", "pending", "none"};
        static const char* const kReason[] = {"none", "throttled", "error"};
        const Json remote = {{"status", kStatus[static_cast<int>(info.LastFetchStatus)]},
                             {"reason", kReason[static_cast<int>(info.LastFetchFailureReason)]},
                             {"config_test_string", config.GetValue("config_test_string").StringValue()}};
        const Json state = {{"frame", runtime.Time().FrameCount()},
                            {"time", runtime.Time().UnscaledTimeSinceStart()},
                            {"work", _workSeconds},
                            {"fullScreenAd", runtime.HasBackgroundReason(engine::Runtime::BackgroundReason::FullScreenAd)},
                            {"render", render},
                            {"config", remote},
                            {"values", values}};
        const std::string text = state.dump();
        EM_ASM({ window.shutInState = JSON.parse(UTF8ToString($0)); }, text.c_str());
    }

private:
    GameHost& _host;  // owns the runtime that owns this module
    int64_t _frames = 0;
    std::chrono::steady_clock::time_point _frameStart = std::chrono::steady_clock::now();
    double _workSeconds = 0;  // the game's own time in its frames (not the waits for the page)
};

}  // namespace

void InstallWebProbe(GameHost& host) { host.Runtime().AddModule<WebProbeModule>(host); }

}  // namespace app

#else

namespace app {

void InstallWebProbe(GameHost&) {}

}  // namespace app

#endif
