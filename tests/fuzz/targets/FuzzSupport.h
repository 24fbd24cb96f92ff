// What every fuzz target shares: the input as text, a quiet log, a scratch
// folder of its own, and a check that stops the run when an invariant breaks.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <string_view>

#include "engine/core/Log.h"

namespace shutin::fuzz {

inline std::string_view AsText(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// The engine logs every refused file; at thousands of inputs a second that
// would only slow the run and drown the fuzzer's own report. SHUTIN_FUZZ_LOG=1
// keeps the log (to see why a reproduced input was refused).
inline void QuietLog() {
    static const bool done = [] {
        const char* keep = std::getenv("SHUTIN_FUZZ_LOG");
        if (!keep || std::string_view(keep) != "1") engine::Log::SetEchoToStderr(false);
        return true;
    }();
    (void)done;
}

// An empty folder for this process, emptied again on every call and removed
// when the process exits normally (a crash leaves it beside its input).
inline std::filesystem::path ScratchDirectory(std::string_view target) {
    namespace fs = std::filesystem;
    struct Removed {
        std::set<fs::path> paths;
        ~Removed() {
            std::error_code ec;
            for (const fs::path& p : paths) fs::remove_all(p, ec);
        }
    };
    static Removed made;
    const fs::path dir =
        fs::temp_directory_path() / ("shutin-fuzz-" + std::string(target) + "-" + std::to_string(::getpid()));
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::create_directories(dir, ec);
    made.paths.insert(dir);
    return dir;
}

inline void WriteFile(const std::filesystem::path& file, std::string_view bytes) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

// A broken invariant is a finding like a crash: report it and abort so the
// fuzzer saves the input.
#define SHUTIN_FUZZ_CHECK(condition)                                                          \
    do {                                                                                      \
        if (!(condition)) {                                                                   \
            std::fprintf(stderr, "%s:%d: fuzz check failed: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                                     \
        }                                                                                     \
    } while (false)

}  // namespace shutin::fuzz
