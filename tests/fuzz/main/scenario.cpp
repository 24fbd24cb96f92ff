// libFuzzer entry: see targets/ScenarioTarget.h.
#include "tests/fuzz/targets/ScenarioTarget.h"

// Gives each libFuzzer input to FuzzScenario as text, without copying the bytes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    shutin::fuzz::FuzzScenario(shutin::fuzz::AsText(data, size));
    return 0;
}
