// A runtime with an audio system on the silent backend, run at 60 frames a second.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "AudioTestClips.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/core/Runtime.h"

namespace engine::test {

class AudioRig : public ::testing::Test {
protected:
    static constexpr float Step = 1.0f / 60.0f;

    AudioRig() {
        auto backend = std::make_unique<SilentAudioBackend>();
        silent = backend.get();
        audio = runtime.AddModule<AudioSystem>(std::move(backend));
    }

    // A source on a new object, not playing on awake.
    AudioSource* MakeSource(const std::string& name, SoundClipPtr clip = nullptr, SceneObject* parent = nullptr) {
        SceneObject* object = runtime.CreateObject(name, parent);
        AudioSource* source = object->AddComponent<AudioSource>();
        source->SetPlayOnAwake(false);
        source->SetClip(std::move(clip));
        return source;
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) runtime.Frame(Step);
    }

    // Runs frames until the source stops playing; returns how many ran (max+1 if never).
    int FramesUntilStopped(const AudioSource& source, int max = 10000) {
        for (int i = 1; i <= max; ++i) {
            runtime.Frame(Step);
            if (!source.IsPlaying()) return i;
        }
        return max + 1;
    }

    Runtime runtime;
    SilentAudioBackend* silent = nullptr;
    AudioSystem* audio = nullptr;
};

}  // namespace engine::test
