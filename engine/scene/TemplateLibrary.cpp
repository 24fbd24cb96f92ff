/*
 * Reads templates by name on first request and shares one immutable parse of each. Get tries the
 * cache, then checks the name, reads the file and parses it; a failure is not cached, so the next
 * call tries again.
 */
#include "engine/scene/TemplateLibrary.h"

#include <fstream>
#include <sstream>

#include "engine/scene/SceneLoader.h"

namespace engine {

void TemplateLibrary::SetDirectory(std::filesystem::path directory) {
    _directory = std::move(directory);
    // Parses from the old directory would otherwise still answer for the same names.
    _cache.clear();
}

std::string TemplateLibrary::FileOf(const std::string& name) const { return (_directory / (name + ".json")).string(); }

std::shared_ptr<const nlohmann::json> TemplateLibrary::Get(const std::string& name, std::string& error) {
    if (auto it = _cache.find(name); it != _cache.end()) return it->second;
    if (name.empty() || name.find("..") != std::string::npos || name[0] == '/' || name.find('\\') != std::string::npos) {
        error = "invalid template name '" + name + "'";
        return nullptr;
    }
    const std::string file = FileOf(name);
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "unknown template '" + name + "' (no file " + file + ")";
        return nullptr;
    }
    std::stringstream text;
    text << in.rdbuf();
    nlohmann::json doc;
    if (!ParseSceneJson(text.str(), file, doc, error)) return nullptr;
    auto parsed = std::make_shared<const nlohmann::json>(std::move(doc));
    _cache[name] = parsed;
    return parsed;
}

void TemplateLibrary::Add(const std::string& name, nlohmann::json object) {
    // Holders of an earlier pointer keep the old JSON; only later Get calls see this one.
    _cache[name] = std::make_shared<const nlohmann::json>(std::move(object));
}

}  // namespace engine
