// SdkModule: runs SdkRuntime::Frame at the start of every engine frame, so SDK
// callbacks (remote-configuration continuations, ad events) reach the game on
// the main thread before Update, with the frame's unscaled time.
//
// Add it once: runtime.AddModule<sdk::SdkModule>(). An app without a Runtime
// calls SdkRuntime::Frame itself instead.
#pragma once

#include "engine/core/Module.h"

namespace sdk {

class SdkModule : public engine::EngineModule {
public:
    // After the platform's input, before the UI routes pointer events.
    int Order() const override { return OrderInput + 50; }
    void OnInput(engine::Runtime& runtime) override;
};

}  // namespace sdk
