// libFuzzer entry: see targets/LocalizationTarget.h.
#include "tests/fuzz/targets/LocalizationTarget.h"

// Feeds each libFuzzer input to FuzzLocalization as text; broken checks abort, so returning means
// success.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    shutin::fuzz::FuzzLocalization(shutin::fuzz::AsText(data, size));
    return 0;
}
