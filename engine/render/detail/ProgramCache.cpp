#include "engine/render/detail/ProgramCache.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

#include "engine/core/Log.h"

namespace engine::detail {
namespace {

// Magic, MaxFileBytes and GlString serve the desktop's program binaries
// only (WebGL keeps none).
[[maybe_unused]] constexpr char Magic[4] = {'S', 'I', 'P', 'B'};  // then the binary format (4 bytes), then the blob
// A linked program's blob is tens to hundreds of KiB; anything far larger is
// not one of ours.
[[maybe_unused]] constexpr uintmax_t MaxFileBytes = 16u << 20;

uint64_t Fnv1a(uint64_t h, const std::string& text) {
    for (unsigned char c : text) h = (h ^ c) * 1099511628211ull;
    return (h ^ 0xffu) * 1099511628211ull;  // a separator, so "ab"+"c" differs from "a"+"bc"
}

[[maybe_unused]] std::string GlString(GLenum name) {
    const GLubyte* s = glGetString(name);
    return s ? reinterpret_cast<const char*>(s) : "";
}

}  // namespace

void ProgramCache::Open(const std::filesystem::path& folder) {
    _folder.clear();
#if !SHUTIN_GLES
    if (folder.empty()) return;
    if (epoxy_gl_version() < 41 && !epoxy_has_gl_extension("GL_ARB_get_program_binary")) return;
    GLint formats = 0;
    glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
    if (formats <= 0) return;
    _folder = folder;
    _driver = GlString(GL_VENDOR) + '\n' + GlString(GL_RENDERER) + '\n' + GlString(GL_VERSION);
#else
    (void)folder;  // WebGL keeps no program binaries
#endif
}

std::filesystem::path ProgramCache::FileFor(const std::string& vertex, const std::string& fragment) const {
    const uint64_t h = Fnv1a(Fnv1a(Fnv1a(14695981039346656037ull, _driver), vertex), fragment);
    char name[32];
    std::snprintf(name, sizeof name, "%016llx.bin", static_cast<unsigned long long>(h));
    return _folder / name;
}

bool ProgramCache::Load(GLuint program, const std::string& vertex, const std::string& fragment) const {
#if !SHUTIN_GLES
    if (!Enabled()) return false;
    const std::filesystem::path file = FileFor(vertex, fragment);
    // Only a plain file of a plausible size: a link, a folder or a huge file
    // in its place is not read (and is replaced by the next store).
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::symlink_status(file, ec);
    if (ec || !std::filesystem::exists(status)) return false;
    const uintmax_t size = std::filesystem::is_regular_file(status) ? std::filesystem::file_size(file, ec) : 0;
    std::vector<char> data;
    if (!ec && size > 8 && size <= MaxFileBytes) {
        std::ifstream in(file, std::ios::binary);
        data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    GLint linked = GL_FALSE;
    if (data.size() > 8 && std::memcmp(data.data(), Magic, 4) == 0) {
        GLenum format = 0;
        std::memcpy(&format, data.data() + 4, 4);
        glProgramBinary(program, format, data.data() + 8, static_cast<GLsizei>(data.size() - 8));
        glGetProgramiv(program, GL_LINK_STATUS, &linked);
    }
    if (linked != GL_TRUE) {
        Log::Info("Renderer: program cache file '" + file.string() +
                  "' is not one this driver takes (damaged, or from another driver build); compiling again");
        return false;
    }
    return true;
#else
    (void)program, (void)vertex, (void)fragment;
    return false;
#endif
}

void ProgramCache::Store(GLuint program, const std::string& vertex, const std::string& fragment) {
#if !SHUTIN_GLES
    if (!Enabled()) return;
    GLint length = 0;
    glGetProgramiv(program, GL_PROGRAM_BINARY_LENGTH, &length);
    if (length <= 0) return;
    std::vector<char> data(static_cast<size_t>(length) + 8);
    GLenum format = 0;
    glGetProgramBinary(program, length, nullptr, &format, data.data() + 8);
    std::memcpy(data.data(), Magic, 4);
    std::memcpy(data.data() + 4, &format, 4);
    const std::filesystem::path file = FileFor(vertex, fragment);
    // Written aside and renamed, so a run that stops midway leaves no half file.
    // Named by process, so two games storing the same program at once never
    // write into one part file.
    const std::filesystem::path part = file.string() + "." + std::to_string(::getpid()) + ".part";
    std::error_code ec;
    std::filesystem::create_directories(_folder, ec);
    // A link or folder in the file's place is taken away first (rename would
    // not replace a folder, and a link is never written through).
    if (std::filesystem::is_symlink(std::filesystem::symlink_status(file, ec)) || std::filesystem::is_directory(file, ec))
        std::filesystem::remove_all(file, ec);
    ec.clear();
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out.write(data.data(), static_cast<std::streamsize>(data.size()));
        if (!out) ec = std::make_error_code(std::errc::io_error);
    }
    if (!ec) std::filesystem::rename(part, file, ec);
    if (ec) {
        std::filesystem::remove(part, ec);
        Log::Info("Renderer: cannot keep compiled programs in '" + _folder.string() + "'; compiling them each run");
        _folder.clear();
    }
#else
    (void)program, (void)vertex, (void)fragment;
#endif
}

}  // namespace engine::detail
