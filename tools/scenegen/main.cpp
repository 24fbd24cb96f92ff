// scenegen: writes the game's scenes and localization tables from the
// generator modules.
//
//   scenegen [--out CONTENT_DIR] [--check CONTENT_DIR]
//
// Writes scenes/main.json, scenes/level.json, the benchmark variants
// scenes/bench/level_x2.json and level_x4.json (the level's world objects
// copied two and four times), the enemy's animator graph and clips
// (animators/enemy.json, animations/enemy_*.json) and
// localization/{en,ru,ar}.json (every term the modules declared). The output is the same on every run and machine.
// Then it loads the level it wrote as the game does and ships its baked
// navmesh (navmesh/level.navmesh, keyed by the geometry and settings it was
// baked from), so the level's first load bakes nothing.
//
// --check writes nothing and fails (exit 1) when a file in CONTENT_DIR differs
// from what the generators make, or when the shipped navmesh was baked from
// other geometry or settings than the level has, so a generator changed
// without regenerating the content is caught by the tests.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "EnemyAnimations.h"
#include "Generators.h"
#include "ShippedNavMesh.h"

using namespace scenegen;

namespace {

struct Output {
    std::string path;  // relative to the content directory
    std::string text;
};

std::string Table(const Terms& terms, const char* code, const char* name, bool rtl) {
    Json doc;
    doc["language"] = code;
    doc["name"] = name;
    doc["rtl"] = rtl;
    Json list = Json::object();
    for (const auto& [term, t] : terms.All()) {
        const std::string& text = std::strcmp(code, "en") == 0 ? t.en : std::strcmp(code, "ru") == 0 ? t.ru : t.ar;
        list[term] = text;
    }
    doc["terms"] = list;
    return doc.dump(2) + "\n";
}

bool Generate(std::vector<Output>& out) {
    Context game;
    AddSharedTerms(game.terms);
    out.push_back({"scenes/main.json", BuildMainScene(game).Text()});
    out.push_back({"scenes/level.json", BuildLevelScene(game).Text()});
    for (int copies : {2, 4}) {
        Context variant;
        variant.worldCopies = copies;
        AddSharedTerms(variant.terms);
        out.push_back({"scenes/bench/level_x" + std::to_string(copies) + ".json", BuildLevelScene(variant).Text()});
    }
    if (!game.terms.Conflicts().empty()) {
        std::fprintf(stderr, "scenegen: %s", game.terms.Conflicts().c_str());
        return false;
    }
    for (auto& [path, text] : BuildEnemyAnimations()) out.push_back({path, text});
    out.push_back({"localization/en.json", Table(game.terms, "en", "English", false)});
    out.push_back({"localization/ru.json", Table(game.terms, "ru", "Русский", false)});
    out.push_back({"localization/ar.json", Table(game.terms, "ar", "العربية", true)});
    return true;
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return in ? s.str() : std::string();
}

}  // namespace

int main(int argc, char** argv) {
    std::string outDir = "content";
    std::string checkDir;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc) outDir = argv[++i];
        else if (std::strcmp(argv[i], "--check") == 0 && i + 1 < argc) checkDir = argv[++i];
        else {
            std::fprintf(stderr, "usage: scenegen [--out CONTENT_DIR] [--check CONTENT_DIR]\n");
            return 2;
        }
    }
    std::vector<Output> files;
    if (!Generate(files)) return 1;
    int failures = 0;
    for (const Output& f : files) {
        if (!checkDir.empty()) {
            const auto path = std::filesystem::path(checkDir) / f.path;
            if (ReadFile(path) != f.text) {
                std::fprintf(stderr, "scenegen: %s differs from what the generators make (run scenegen --out %s)\n",
                             path.string().c_str(), checkDir.c_str());
                ++failures;
            }
            continue;
        }
        const auto path = std::filesystem::path(outDir) / f.path;
        std::filesystem::create_directories(path.parent_path());
        const auto temp = path.string() + ".tmp";
        {
            std::ofstream o(temp, std::ios::binary);
            o << f.text;
            if (!o) {
                std::fprintf(stderr, "scenegen: cannot write %s\n", temp.c_str());
                return 1;
            }
        }
        std::filesystem::rename(temp, path);
    }
    if (!checkDir.empty()) {
        if (failures == 0 && !CheckShippedNavMesh(checkDir)) ++failures;
    } else {
        if (!WriteShippedNavMesh(outDir)) return 1;
        std::printf("scenegen: wrote %zu files and %s under %s\n", files.size(), kLevelNavMesh, outDir.c_str());
    }
    return failures == 0 ? 0 : 1;
}
