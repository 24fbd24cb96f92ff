// Audio cost per frame: 200 voices advanced (moving, looping emitters, as in
// a busy level), on the silent backend and on OpenAL's loopback device (which
// also mixes the frame); and a burst of 50 one-shots started and ended.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/OpenAlAudioBackend.h"
#include "engine/core/Runtime.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

std::shared_ptr<engine::SoundClip> Tone(double seconds) {
    // Two seconds give 44100 samples; a step of 0.125 radians per sample at 22050 samples a second
    // is a tone of about 439 Hz.
    std::vector<float> s(size_t(seconds * 22050));
    for (size_t i = 0; i < s.size(); ++i) s[i] = 0.3f * std::sin(0.125f * float(i));
    return std::make_shared<engine::SoundClip>("tone", 1, 22050, std::move(s));
}

// 200 looping, positional sources that move every frame, and a listener.
struct Level {
    explicit Level(std::unique_ptr<engine::AudioBackend> backend) {
        audio = runtime.AddModule<engine::AudioSystem>(std::move(backend));
        runtime.CreateObject("camera")->AddComponent<engine::AudioListener>();
        auto clip = Tone(2.0);
        for (int i = 0; i < 200; ++i) {
            engine::SceneObject* o = runtime.CreateObject("emitter");
            auto* s = o->AddComponent<engine::AudioSource>();
            s->SetPlayOnAwake(false);
            s->SetSpatialBlend(1.0f);
            // The 2 s clip lasts 120 frames of 1/60 s; without looping the voices would run out
            // and later iterations would measure an emptier mix.
            s->SetLoop(true);
            s->SetClip(clip);
            s->Play();
            sources.push_back(s);
        }
    }
    // Moves the sources and advances the audio module directly, without a runtime frame, so the
    // timing leaves out the rest of the engine. The x positions repeat after 20 sources, so ten
    // share each spot; z climbs in steps of 0.1 to 9.9 and returns to 0 every 100 frames.
    void Frame(int frame) {
        for (size_t i = 0; i < sources.size(); ++i)
            sources[i]->Transform().SetPosition({float(i % 20), 0.0f, float(frame % 100) * 0.1f});
        audio->Advance(kFrame);
    }
    engine::Runtime runtime;
    engine::AudioSystem* audio = nullptr;
    std::vector<engine::AudioSource*> sources;
};

void BM_Advance200VoicesSilent(benchmark::State& state) {
    Level level(nullptr);
    int frame = 0;
    for (auto _ : state) level.Frame(++frame);
    // Counts voices rather than frames, so the reported rate is voices advanced per second.
    state.SetItemsProcessed(state.iterations() * 200);
}
BENCHMARK(BM_Advance200VoicesSilent)->Unit(benchmark::kMicrosecond);

void BM_Advance200VoicesOpenAlLoopback(benchmark::State& state) {
    auto backend = engine::OpenAlAudioBackend::OpenLoopback(44100);
    // Checked before the level is built, because the backend is moved into it. SkipWithError only
    // marks the run as failed, so the function has to return by itself.
    if (!backend) {
        state.SkipWithError("no OpenAL loopback rendering");
        return;
    }
    Level level(std::move(backend));
    int frame = 0;
    for (auto _ : state) level.Frame(++frame);
    state.SetItemsProcessed(state.iterations() * 200);
}
BENCHMARK(BM_Advance200VoicesOpenAlLoopback)->Unit(benchmark::kMicrosecond);

void BM_Burst50OneShots(benchmark::State& state) {
    engine::Runtime runtime;
    auto* audio = runtime.AddModule<engine::AudioSystem>();
    auto* source = runtime.CreateObject("emitter")->AddComponent<engine::AudioSource>();
    // Half a frame, about 8.3 ms, is shorter than the 16.7 ms advance below, so no shots carry
    // over and each iteration starts with the same load.
    auto clip = std::make_shared<engine::SoundClip>("shot", kFrame * 0.5);
    for (auto _ : state) {
        for (int i = 0; i < 50; ++i) source->PlayOneShot(clip);
        audio->Advance(kFrame);  // all of them end in this frame
    }
    state.SetItemsProcessed(state.iterations() * 50);
}
BENCHMARK(BM_Burst50OneShots)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
