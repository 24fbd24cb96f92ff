// Scene loading cost: a generated 5,000-object scene (rooms of props, each
// prop with a few typed fields and a reference to its room), loaded in one
// call, spread over frames, and a 100-object subtree copied.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Runtime.h"
#include "engine/scene/LayerMask.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/TypeRegistry.h"

namespace {

using namespace engine;

// The order matters: Register repeats these values as 0, 1 and 2 beside the names used in the
// JSON.
enum class Kind { Crate, Lamp, Chair };

// Mixes enum, int, float, string, vector, mask and object reference fields, so that loading one
// prop goes through each of these conversions.
class Prop : public Component {
public:
    Kind _kind = Kind::Crate;
    int _weight = 0;
    float _scale = 1.0f;
    std::string _term;
    Vec3 _offset{0.0f};
    LayerMask _mask;
    SceneObject* _room = nullptr;
    // These strings are the keys GenerateScene writes under "fields", so renaming a field means
    // changing both places.
    static void Reflect(TypeBuilder<Prop>& t) {
        t.Field("_kind", &Prop::_kind)
            .Field("_weight", &Prop::_weight)
            .Field("_scale", &Prop::_scale)
            .Field("_term", &Prop::_term)
            .Field("_offset", &Prop::_offset)
            .Field("_mask", &Prop::_mask)
            .Field("_room", &Prop::_room);
    }
};

void Register(TypeRegistry& types) {
    types.Enum<Kind>({{"Crate", 0}, {"Lamp", 1}, {"Chair", 2}});
    types.Register<Prop>("Prop");
}

// 100 rooms of 49 props: 5,000 objects.
std::string GenerateScene(int rooms, int propsPerRoom) {
    // Picked by p % 3, and each string has to match a name registered for Kind.
    static const char* const kinds[] = {"Crate", "Lamp", "Chair"};
    std::string s = "{\"objects\": [";
    for (int r = 0; r < rooms; ++r) {
        // The comma goes before every entry except the first, which keeps the array valid JSON for
        // any count, including zero.
        if (r) s += ",";
        const std::string room = "room" + std::to_string(r);
        // The id differs per room while the name is the same for all, so props refer to their room
        // by id.
        s += "{\"id\": \"" + room + "\", \"name\": \"Room\", \"transform\": {\"position\": [" + std::to_string(r * 10) +
             ", 0, 0]}, \"children\": [";
        for (int p = 0; p < propsPerRoom; ++p) {
            if (p) s += ",";
            // Values derive from p, so props differ in a repeatable way: p = 4 gives kind Lamp,
            // weight 4, term "prop_4" and a y rotation of 28.
            s += "{\"name\": \"Prop" + std::to_string(p) + "\", \"layer\": 3, \"transform\": {\"position\": [" +
                 std::to_string(p) + ", 0, 1], \"rotation\": [0, " + std::to_string(p * 7) +
                 ", 0]}, \"components\": [{\"type\": \"Prop\", \"fields\": {\"_kind\": \"" + kinds[p % 3] +
                 "\", \"_weight\": " + std::to_string(p) + ", \"_scale\": 1.5, \"_term\": \"prop_" +
                 std::to_string(p) + "\", \"_offset\": [0, 0.5, 0], \"_mask\": [0, 3, 8], \"_room\": {\"ref\": \"" +
                 room + "\"}}}]}";
        }
        s += "]}";
    }
    return s + "]}";
}

const std::string& Scene5000() {
    // Built on the first call and kept for the rest of the process, so the benchmarks share one
    // text. 100 rooms plus 100 * 49 props make the 5,000 objects.
    static const std::string text = GenerateScene(100, 49);
    return text;
}

void BM_LoadScene5000(benchmark::State& state) {
    TypeRegistry types;
    Register(types);
    // Fetched ahead of the loop so that generating the text is not timed as loading.
    const std::string& text = Scene5000();
    for (auto _ : state) {
        // A new runtime per iteration makes each load start from an empty scene instead of adding
        // to the last one.
        Runtime runtime;
        SceneLoader loader(runtime, types, nullptr);
        SceneLoadResult r = loader.Load(text, "generated.json", 0);
        // SkipWithError does not leave the loop body: the rest of this iteration still runs, and
        // the loop stops at its next check.
        if (!r.ok) state.SkipWithError(r.error.c_str());
        benchmark::DoNotOptimize(r.roots.data());
        state.PauseTiming();  // tearing the runtime down is not part of the load
        r = {};
        state.ResumeTiming();
    }
    state.counters["objects"] = 5000;
    state.counters["objects/s"] = benchmark::Counter(5000.0 * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["bytes"] = double(text.size());
}
BENCHMARK(BM_LoadScene5000)->Unit(benchmark::kMillisecond);

// Parsing the JSON text alone.
void BM_ParseScene5000(benchmark::State& state) {
    for (auto _ : state) {
        // Declared inside the loop, so each pass parses into an empty document, and freeing that
        // document is part of the measured time.
        nlohmann::json doc;
        std::string error;
        benchmark::DoNotOptimize(ParseSceneJson(Scene5000(), "generated.json", doc, error));
    }
}
BENCHMARK(BM_ParseScene5000)->Unit(benchmark::kMillisecond);

// The parse and plan step (what an async load does in its first call).
void BM_PlanScene5000(benchmark::State& state) {
    TypeRegistry types;
    Register(types);
    Runtime runtime;
    for (auto _ : state) {
        // Each pass plans with a new loader but shares one runtime, as only Begin is called and
        // neither Create nor Finish follows.
        SceneLoader loader(runtime, types, nullptr);
        benchmark::DoNotOptimize(loader.Begin(Scene5000(), "generated.json", 0));
    }
}
BENCHMARK(BM_PlanScene5000)->Unit(benchmark::kMillisecond);

// An async load at 500 objects a frame: frames until done, and the cost per frame.
void BM_AsyncLoadScene5000(benchmark::State& state) {
    TypeRegistry types;
    Register(types);
    int frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The runtime and its scene manager are built with the timer paused, which keeps their
        // setup out of the load time.
        auto runtime = std::make_unique<Runtime>();
        SceneManager* scenes = runtime->AddModule<SceneManager>(*runtime, types, "");
        state.ResumeTiming();
        SceneLoader loader(*runtime, types, &scenes->Templates());
        // The loader is driven in a fixed order: Begin once, Create until AllCreated reports true,
        // then Finish once.
        loader.Begin(Scene5000(), "generated.json", 1);
        // Reset per load, so the counter describes one load. A frame here is one Create call, as
        // Runtime::Frame is not run; 5,000 objects at 500 a call take ten.
        frames = 0;
        while (!loader.AllCreated()) {
            loader.Create(500);
            ++frames;
        }
        loader.Finish();
        state.PauseTiming();
        runtime.reset();
        state.ResumeTiming();
    }
    state.counters["frames"] = frames;
}
BENCHMARK(BM_AsyncLoadScene5000)->Unit(benchmark::kMillisecond);

// Copying a room of 49 props plus its root, 50 objects with references inside.
void BM_InstantiateRoom(benchmark::State& state) {
    TypeRegistry types;
    Register(types);
    Runtime runtime;
    SceneManager* scenes = runtime.AddModule<SceneManager>(runtime, types, "");
    // One room with 49 props gives a single root, which the loop below copies as r.roots[0].
    SceneLoadResult r = scenes->LoadSceneFromJson(GenerateScene(1, 49), "room.json");
    for (auto _ : state) {
        SceneObject* copy = scenes->Instantiate(*r.roots[0]);
        benchmark::DoNotOptimize(copy);
        state.PauseTiming();
        // Removing the copy at once keeps the scene the same size for each iteration, and the
        // paused timer leaves only the copying in the figure.
        runtime.DestroyImmediate(copy);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_InstantiateRoom)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
