// Every input a fuzz target ever crashed on (tests/fuzz/regressions/<target>/)
// and every seed (tests/fuzz/corpus/<target>/) goes through the same entry
// point the fuzzer calls. A crash, a sanitizer report or a broken invariant
// (the targets abort) fails the case named after the file.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "tests/fuzz/targets/LocalizationTarget.h"
#include "tests/fuzz/targets/PreferencesTarget.h"
#include "tests/fuzz/targets/SaveDecoderTarget.h"
#include "tests/fuzz/targets/ScenarioTarget.h"
#include "tests/fuzz/targets/SceneLoaderTarget.h"
#include "tests/fuzz/targets/TextLayoutTarget.h"

namespace {

namespace fs = std::filesystem;

struct Target {
    const char* name;  // the folder under regressions/ and corpus/
    void (*run)(std::string_view);
};

// Inputs keep pointers into this array, so it has static storage and must outlive every test case.
// Adding a row is enough to have that target's saved files replayed.
const Target kTargets[] = {
    {"scene_loader", shutin::fuzz::FuzzSceneLoader},
    {"preferences", shutin::fuzz::FuzzPreferences},
    {"save_decoder", shutin::fuzz::FuzzSaveDecoder},
    {"localization", shutin::fuzz::FuzzLocalization},
    {"scenario", shutin::fuzz::FuzzScenario},
    {"text_layout", shutin::fuzz::FuzzTextLayout},
};

struct Input {
    const Target* target;
    std::string kind;  // "regressions" or "corpus"
    fs::path file;
};

// gtest finds this by argument-dependent lookup and shows the file's path when a case fails,
// instead of a dump of the struct's bytes.
void PrintTo(const Input& in, std::ostream* os) { *os << in.file.string(); }

std::vector<Input> AllInputs() {
    std::vector<Input> out;
    const fs::path root = fs::path(SHUTIN_TEST_SOURCE_DIR) / "tests/fuzz";
    for (const Target& t : kTargets) {
        for (const char* kind : {"regressions", "corpus"}) {
            const fs::path dir = root / kind / t.name;
            // A target with no saved files of this kind may lack the folder. directory_iterator
            // would throw on it, so it is skipped.
            if (!fs::is_directory(dir)) continue;
            std::vector<fs::path> files;
            for (const auto& entry : fs::directory_iterator(dir))
                if (entry.is_regular_file() && entry.path().filename() != "README.md") files.push_back(entry.path());
            // Directory order is unspecified; sorting keeps the order of the cases the same on
            // every machine.
            std::sort(files.begin(), files.end());
            for (const fs::path& f : files) out.push_back({&t, kind, f});
        }
    }
    return out;
}

// gtest accepts only letters, digits and underscores here, and names must be unique. In
// scene_loader's corpus, a-b.json becomes scene_loader_corpus_a_b_json, so a neighbour called
// a_b.json would clash with it.
std::string CaseName(const ::testing::TestParamInfo<Input>& info) {
    std::string name = std::string(info.param.target->name) + "_" + info.param.kind + "_" +
                       info.param.file.filename().string();
    std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
    return name;
}

class FuzzInput : public ::testing::TestWithParam<Input> {};

TEST_P(FuzzInput, RunsCleanThroughItsTarget) {
    const Input& in = GetParam();
    std::ifstream file(in.file, std::ios::binary);
    ASSERT_TRUE(file) << in.file;
    // The extra parentheses stop this line from being parsed as a function declaration. The target
    // gets a view of this string, which lives until the call returns.
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    in.target->run(bytes);
}

INSTANTIATE_TEST_SUITE_P(Saved, FuzzInput, ::testing::ValuesIn(AllInputs()), CaseName);

}  // namespace
