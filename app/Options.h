// Command-line options of `shut-in`.
//
// Parsing never exits the process: it returns the options or an error message
// naming the offending argument, and main() turns that into exit code 2.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct Options {
    bool help = false;
    bool version = false;     // print the version and quit
    bool headless = false;
    bool fullscreen = false;
    bool windowed = false;          // --windowed
    bool resolutionGiven = false;   // --resolution was given
    int width = 1280;
    int height = 720;
    std::optional<uint32_t> seed;
    std::string dataDir;      // empty: the platform's data directory
    std::string language;     // empty: the stored or default language
    std::string screenshot;   // write a PNG after `frames` frames, then quit
    int64_t frames = -1;      // -1: run until quit
    std::string scenario;     // headless scenario file
    std::string trace;        // trace output (JSON lines)
    std::string record;       // write the player's input as a scenario file
    std::string autoplay;     // "car" or "secret"
    std::string difficulty;   // difficulty name for autoplay
    bool analyticsLog = false; // print every analytics event and user property to stdout
};

struct ParseResult {
    Options options;
    std::string error;  // empty on success
};

ParseResult ParseOptions(const std::vector<std::string>& args);
std::string UsageText();

}  // namespace app
