// libFuzzer entry: see targets/SaveDecoderTarget.h.
#include "tests/fuzz/targets/SaveDecoderTarget.h"

// Passes the fuzzer's raw bytes, embedded zeros included, to FuzzSaveDecoder and returns 0
// afterwards.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    shutin::fuzz::FuzzSaveDecoder(shutin::fuzz::AsText(data, size));
    return 0;
}
