// soundsynth: writes the game's sound effects from recipes.
//
//   soundsynth [--out DIR] [--list] [--check DIR] [NAME...]
//
// Without names it writes every recipe. Files are mono 16-bit WAV at 22050 Hz
// named <NAME>.wav in DIR (default: content/sounds). The output is the same on
// every run and machine.
//
// --check DIR writes nothing: it synthesises the recipes and compares them
// with the files in DIR, failing (exit 1) on any file that is missing or that
// differs by more than a few steps of 16-bit rounding, so a recipe changed
// without regenerating the content is caught.
#include <algorithm>
#include <cstdio>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "Recipes.h"
#include "engine/audio/SoundFile.h"

using namespace soundsynth;

namespace {

int Usage() {
    std::fprintf(stderr, "usage: soundsynth [--out DIR] [--list] [--check DIR] [NAME...]\n");
    return 2;
}

// Builds a recipe's final samples, exactly as they are written.
Buffer Render(const Recipe& r) {
    Rng rng(SeedOf(r.name));
    Buffer b = r.make(rng);
    Normalize(b, 0.85f);
    if (!r.loops) Declick(b);
    return b;
}

// Why the file differs from the recipe, or "" when it matches.
std::string Compare(const Recipe& r, const std::string& dir) {
    const std::string path = (std::filesystem::path(dir) / (std::string(r.name) + ".wav")).string();
    std::string error;
    auto clip = engine::SoundFile::Read(path, r.name, &error);
    if (!clip) return error;
    const Buffer b = Render(r);
    if (clip->Channels() != 1 || clip->SampleRate() != Rate) return path + ": not mono at 22050 Hz";
    const std::vector<float> samples = clip->Samples();
    if (samples.size() != b.size()) return path + ": length differs";
    constexpr float Tolerance = 3.0f / 32768.0f;
    for (size_t i = 0; i < b.size(); ++i) {
        const float expected = std::clamp(b[i], -1.0f, 1.0f);
        if (std::abs(samples[i] - expected) > Tolerance)
            return path + ": samples differ from sample " + std::to_string(i) + " on";
    }
    return "";
}

}  // namespace

int main(int argc, char** argv) {
    std::string out = "content/sounds";
    bool list = false;
    std::string check;
    std::vector<std::string> names;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--out") && i + 1 < argc) {
            out = argv[++i];
        } else if (!std::strcmp(argv[i], "--list")) {
            list = true;
        } else if (!std::strcmp(argv[i], "--check") && i + 1 < argc) {
            check = argv[++i];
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

    int failures = 0, written = 0;
    for (const std::string& name : names) {
        bool known = false;
        for (const Recipe& r : Recipes()) known |= name == r.name;
        if (!known) {
            std::fprintf(stderr, "soundsynth: no recipe called '%s' (see --list)\n", name.c_str());
            ++failures;
        }
    }
    auto wanted = [&](const Recipe& r) {
        return names.empty() || std::find(names.begin(), names.end(), r.name) != names.end();
    };

    if (!check.empty()) {
        int matching = 0;
        for (const Recipe& r : Recipes()) {
            if (!wanted(r)) continue;
            const std::string why = Compare(r, check);
            if (why.empty()) {
                ++matching;
            } else {
                std::fprintf(stderr, "soundsynth: %s (regenerate with: soundsynth --out %s %s)\n", why.c_str(),
                             check.c_str(), r.name);
                ++failures;
            }
        }
        std::printf("%d up to date, %d differ\n", matching, failures);
        return failures ? 1 : 0;
    }

    std::error_code ec;
    std::filesystem::create_directories(out, ec);
    for (const Recipe& r : Recipes()) {
        if (!wanted(r)) continue;
        const Buffer b = Render(r);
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
