// libFuzzer entry: see targets/TextLayoutTarget.h.
#include "tests/fuzz/targets/TextLayoutTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A broken invariant aborts inside the target, so returning means the input passed.
    shutin::fuzz::FuzzTextLayout(shutin::fuzz::AsText(data, size));
    return 0;
}
