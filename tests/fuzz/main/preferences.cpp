// libFuzzer entry: see targets/PreferencesTarget.h.
#include "tests/fuzz/targets/PreferencesTarget.h"

// Runs each libFuzzer input through FuzzPreferences; the text is a view, valid only during this
// call.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    shutin::fuzz::FuzzPreferences(shutin::fuzz::AsText(data, size));
    return 0;
}
