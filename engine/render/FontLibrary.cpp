/*
 * Finds font files on disk and arranges their faces in fallback chains, one for Arabic and one for
 * the other scripts. Stack resolves a name to an optional leading face, and BuildStack puts the
 * installed system faces behind it. Faces are cached by path and stacks by name, failures
 * included, so a missing file is looked for and logged once.
 */
#include "engine/render/FontLibrary.h"

#include <filesystem>

#include "engine/core/Log.h"
#include "engine/render/Font.h"

namespace engine {
namespace {

// The tag packs four letters, first one highest: 'A', 'r', 'a', 'b' give 0x41726162.
constexpr uint32_t kArabicScript = (uint32_t('A') << 24) | (uint32_t('r') << 16) | (uint32_t('a') << 8) | 'b';

const char* const kNotoDirectory = "/usr/share/fonts/truetype/noto/";
const char* const kDejavuDirectory = "/usr/share/fonts/truetype/dejavu/";

}  // namespace

const std::vector<Font*>& FontStack::ChainFor(uint32_t script) const {
    return script == kArabicScript && !arabic.empty() ? arabic : general;
}

FontLibrary::FontLibrary() = default;
FontLibrary::~FontLibrary() = default;

// The map owns each Font through a pointer, so the returned reference and the pointers in the
// stacks survive later insertions.
Font& FontLibrary::Face(const std::string& path) {
    auto it = _faces.find(path);
    if (it != _faces.end()) return *it->second;
    auto font = std::make_unique<Font>();
    font->Load(path);
    return *(_faces[path] = std::move(font));
}

// Faces that did not load must stay out of the chains: Font::HasGlyph answers true for everything
// without a face, so one would claim characters that later faces can draw.
Font* FontLibrary::Existing(const std::string& path) {
    if (auto it = _faces.find(path); it != _faces.end()) return it->second->IsLoaded() ? it->second.get() : nullptr;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        Log::Info("Fonts: '" + path + "' is not installed; its scripts fall back to the next face");
        _faces[path] = std::make_unique<Font>();  // remembered as missing
        return nullptr;
    }
    Font& f = Face(path);
    return f.IsLoaded() ? &f : nullptr;
}

FontStack FontLibrary::BuildStack(bool bold, Font* first) {
    const std::string weight = bold ? "Bold" : "Regular";
    Font* sans = Existing(std::string(kNotoDirectory) + "NotoSans-" + weight + ".ttf");
    Font* arabicSans = Existing(std::string(kNotoDirectory) + "NotoSansArabic-" + weight + ".ttf");
    Font* naskh = Existing(std::string(kNotoDirectory) + "NotoNaskhArabic-" + weight + ".ttf");
    Font* dejavu = Existing(std::string(kDejavuDirectory) + (bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf"));
    FontStack stack;
    auto add = [](std::vector<Font*>& chain, Font* f) {
        if (f) chain.push_back(f);
    };
    // Order is priority. If the named face is also one of the system faces, it appears twice, and
    // the repeat adds no glyphs.
    add(stack.general, first);
    add(stack.general, sans);
    add(stack.general, arabicSans);
    add(stack.general, naskh);
    add(stack.general, dejavu);
    add(stack.arabic, arabicSans);
    add(stack.arabic, naskh);
    add(stack.arabic, first);
    add(stack.arabic, sans);
    add(stack.arabic, dejavu);
    if (stack.general.empty()) {
        // No face at all: one without a file keeps text measurable.
        Font& none = Face("");
        stack.general.push_back(&none);
        stack.arabic.push_back(&none);
    }
    return stack;
}

const FontStack& FontLibrary::Stack(const std::string& name) {
    if (auto it = _stacks.find(name); it != _stacks.end()) return it->second;
    const bool bold = name.find("Bold") != std::string::npos;
    Font* first = nullptr;
    if (!name.empty()) {
        namespace fs = std::filesystem;
        // The first candidate that loads wins; a file that exists but fails to load does not end
        // the search. "DejaVuSans" misses as a path and in the Noto folder, then matches
        // DejaVuSans.ttf in the other one.
        for (const fs::path& candidate :
             {fs::path(name), fs::path(kNotoDirectory) / (name + ".ttf"), fs::path(kNotoDirectory) / name,
              fs::path(kDejavuDirectory) / (name + ".ttf"), fs::path(kDejavuDirectory) / name}) {
            std::error_code ec;
            if (!fs::is_regular_file(candidate, ec)) continue;
            Font& f = Face(candidate.string());
            if (f.IsLoaded()) {
                first = &f;
                break;
            }
        }
        if (!first) Log::Error("Fonts: no font '" + name + "'; using the UI font");
    }
    return _stacks[name] = BuildStack(bold, first);
}

}  // namespace engine
