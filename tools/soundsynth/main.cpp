// soundsynth: writes the game's sound effects from recipes.
//
//   soundsynth [--out DIR] [--list] [NAME...]
//
// Without names it writes every recipe. Files are mono 16-bit WAV at 22050 Hz
// named <NAME>.wav in DIR (default: content/sounds). The output is the same on
// every run and machine.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "Recipes.h"
#include "engine/audio/SoundFile.h"

using namespace soundsynth;

namespace {

int Usage() {
    std::fprintf(stderr, "usage: soundsynth [--out DIR] [--list] [NAME...]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string out = "content/sounds";
    bool list = false;
    std::vector<std::string> names;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--out") && i + 1 < argc) {
            out = argv[++i];
        } else if (!std::strcmp(argv[i], "--list")) {
            list = true;
        } else if (argv[i][0] == '-') {
            return Usage();
        } else {
            names.push_back(argv[i]);
        }
    }
    if (list) {
        for (const Recipe& r : Recipes()) std::printf("%-14s %s\n", r.name, r.description);
        return 0;
    }

    std::error_code ec;
    std::filesystem::create_directories(out, ec);
    int failures = 0, written = 0;
    for (const std::string& name : names) {
        bool known = false;
        for (const Recipe& r : Recipes()) known |= name == r.name;
        if (!known) {
            std::fprintf(stderr, "soundsynth: no recipe called '%s' (see --list)\n", name.c_str());
            ++failures;
        }
    }
    for (const Recipe& r : Recipes()) {
        if (!names.empty() && std::find(names.begin(), names.end(), r.name) == names.end()) continue;
        Rng rng(SeedOf(r.name));
        Buffer b = r.make(rng);
        Normalize(b, 0.85f);
        if (!r.loops) Declick(b);
        const std::string path = (std::filesystem::path(out) / (std::string(r.name) + ".wav")).string();
        std::string error;
        if (!engine::SoundFile::WriteWav(path, b, 1, Rate, &error)) {
            std::fprintf(stderr, "soundsynth: %s\n", error.c_str());
            ++failures;
            continue;
        }
        std::printf("%-14s %5.2f s  %s\n", r.name, double(b.size()) / Rate, path.c_str());
        ++written;
    }
    std::printf("%d written, %d failed\n", written, failures);
    return failures ? 1 : 0;
}
