// libFuzzer entry: see targets/SceneLoaderTarget.h.
#include "tests/fuzz/targets/SceneLoaderTarget.h"

// Sends each libFuzzer input to FuzzSceneLoader as scene text; a failed check aborts before the
// return.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    shutin::fuzz::FuzzSceneLoader(shutin::fuzz::AsText(data, size));
    return 0;
}
