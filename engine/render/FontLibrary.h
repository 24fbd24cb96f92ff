// FontLibrary: the faces the UI draws with, loaded once each, and the chains
// of faces (FontStack) tried for each script.
//
// The UI's stack, chosen for legibility at small sizes:
//   Latin, Cyrillic and the rest: Noto Sans, then Noto Sans Arabic, Noto
//                                 Naskh Arabic, DejaVu Sans;
//   Arabic:                       Noto Sans Arabic, Noto Naskh Arabic, then
//                                 Noto Sans, DejaVu Sans.
// A character takes the first face of its script's chain that has a glyph
// for it (digits, spaces and marks stay in the face of the letters around
// them when it has them). A character no face has is left out and logged
// once; it never draws as a box. A face whose file is missing is skipped
// (logged once); with none at all the stack holds one face without a file,
// which measures plausibly and draws nothing (see Font).
//
// Named faces (Text::font): "" is the UI stack; a name with "Bold" in it the
// bold one (the same families in bold); any other name is looked up as a
// path, then as a file in the system's Noto and DejaVu folders (".ttf" may
// be left out), and put first in front of the UI stack. An unknown name is
// logged once and gives the UI stack.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class Font;

// The faces of one text style, per script. Pointers are owned by the
// FontLibrary that made the stack, which outlives it.
struct FontStack {
    std::vector<Font*> general;  // every script but Arabic
    std::vector<Font*> arabic;
    // The chain for an ISO 15924 script tag ('Arab' ...).
    const std::vector<Font*>& ChainFor(uint32_t script) const;
    // The face whose line metrics the text uses (the general chain's first).
    Font& Primary() const { return *general.front(); }
};

class FontLibrary {
public:
    FontLibrary();
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // The stack for a text's font name (see the top of this file).
    const FontStack& Stack(const std::string& name);
    // A face by file path, loaded on first use (a failed load stays a face
    // without a file, logged once by Font).
    Font& Face(const std::string& path);

private:
    FontStack BuildStack(bool bold, Font* first);
    Font* Existing(const std::string& path);  // null (logged once) when the file is missing

    std::unordered_map<std::string, std::unique_ptr<Font>> _faces;  // by path
    std::unordered_map<std::string, FontStack> _stacks;             // by name
};

}  // namespace engine
