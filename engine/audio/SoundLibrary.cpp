/*
 * Caches clips by name and remembers failed lookups as null entries in the same map. A separate
 * process-wide list of registered libraries decides which one Shared() hands out. That list holds
 * plain pointers and owns nothing, so a library must be removed from it before it is destroyed.
 */
#include "engine/audio/SoundLibrary.h"

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "engine/audio/SoundFile.h"
#include "engine/core/Log.h"
#include "engine/services/ContentDirectory.h"

namespace engine {

SoundLibrary::SoundLibrary(std::string directory)
    : _directory(directory.empty() ? DefaultDirectory() : std::move(directory)) {}

std::string SoundLibrary::DefaultDirectory() {
    const ContentDirectory::Result content = ContentDirectory::Find();
    if (!content.directory.empty()) return (content.directory / "sounds").string();
    return "content/sounds";
}

SoundClipPtr SoundLibrary::Get(const std::string& name, const std::string& wantedBy) {
    // A null entry also counts as found, which stops a missing clip from searching the disk and
    // logging again.
    if (auto it = _clips.find(name); it != _clips.end()) return it->second;

    namespace fs = std::filesystem;
    const std::string wav = (fs::path(_directory) / (name + ".wav")).string();
    const std::string ogg = (fs::path(_directory) / (name + ".ogg")).string();
    std::error_code ec;
    // The error_code overloads report file system trouble as "not a file" instead of throwing.
    const std::string* path = fs::is_regular_file(wav, ec) ? &wav : fs::is_regular_file(ogg, ec) ? &ogg : nullptr;

    const std::string by = wantedBy.empty() ? "" : " (wanted by " + wantedBy + ")";
    SoundClipPtr clip;
    if (!path) {
        Log::Error("Sound clip '" + name + "' not found: no file " + wav + " or " + ogg + by);
    } else {
        std::string error;
        clip = SoundFile::Read(*path, name, &error);
        if (!clip) Log::Error("Sound clip '" + name + "' could not be loaded: " + error + by);
    }
    _clips[name] = clip;
    return clip;
}

bool SoundLibrary::IsLoaded(const std::string& name) const {
    auto it = _clips.find(name);
    // The key alone proves nothing, since a failed load leaves one too.
    return it != _clips.end() && it->second;
}

void SoundLibrary::Add(SoundClipPtr clip) {
    if (!clip) return;
    // Also overwrites the null entry of an earlier failure, so the name resolves from then on.
    _clips[clip->Name()] = std::move(clip);
}

namespace {
// Registered libraries, the latest last.
std::vector<SoundLibrary*>& SharedLibraries() {
    static std::vector<SoundLibrary*> libraries;
    return libraries;
}
}  // namespace

SoundLibrary& SoundLibrary::Shared() {
    if (!SharedLibraries().empty()) return *SharedLibraries().back();
    // Built on the first call that finds no registered library, then kept until the program exits.
    static SoundLibrary fallback;
    return fallback;
}

void SoundLibrary::AddShared(SoundLibrary& library) {
    // Removing first prevents duplicates and moves a known library to the end: with A and B
    // registered, adding A again gives B, A, and A wins.
    RemoveShared(library);
    SharedLibraries().push_back(&library);
}

void SoundLibrary::RemoveShared(SoundLibrary& library) { std::erase(SharedLibraries(), &library); }

size_t SoundLibrary::Count() const {
    size_t n = 0;
    // Failed names stay in the map but are not counted.
    for (const auto& [name, clip] : _clips) n += clip ? 1 : 0;
    return n;
}

}  // namespace engine
