/*
 * Forwards the engine's unscaled delta time to the SDK's frame step.
 */
#include "sdk/core/SdkModule.h"

#include "engine/core/Runtime.h"
#include "sdk/core/SdkRuntime.h"

namespace sdk {

void SdkModule::OnInput(engine::Runtime& runtime) {
    SdkRuntime::Frame(runtime.Time().UnscaledDeltaTime());
}

}  // namespace sdk
