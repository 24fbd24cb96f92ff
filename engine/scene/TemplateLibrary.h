// TemplateLibrary: the game's templates (prefabs), read on first use from
// <directory>/<name>.json and kept parsed.
//
// A template file holds one object in the scene object format (see
// content/scenes/README.md), with its components and children; its ids are
// its own (references inside a template resolve within each copy).
// Names are relative paths without ".." ("props/crate" -> props/crate.json).
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>

#include <nlohmann/json.hpp>

namespace engine {

class TemplateLibrary {
public:
    explicit TemplateLibrary(std::filesystem::path directory = {}) : _directory(std::move(directory)) {}

    const std::filesystem::path& Directory() const { return _directory; }
    void SetDirectory(std::filesystem::path directory);

    // The parsed template, or null with `error` set (unknown name, unreadable
    // file, invalid JSON — the message names the file and the position).
    std::shared_ptr<const nlohmann::json> Get(const std::string& name, std::string& error);
    // The file a template is read from (for messages).
    std::string FileOf(const std::string& name) const;
    // Adds or replaces a template in memory (tools and tests).
    void Add(const std::string& name, nlohmann::json object);
    void Clear() { _cache.clear(); }

private:
    std::filesystem::path _directory;
    std::unordered_map<std::string, std::shared_ptr<const nlohmann::json>> _cache;
};

}  // namespace engine
