/*
 * Turns a pair of shader sources into a linked GL program and remembers where its uniforms are.
 * Build drops the previous program, tries the disk cache, and only on a miss compiles, links and
 * stores the result. The program id and the location map are cleared together, because a location
 * holds for one linked program only. Building, releasing a program and looking up a new uniform
 * need the GL context to be current.
 */
#include "engine/render/detail/GlProgram.h"

#include <vector>

#include "engine/core/Log.h"
#include "engine/render/detail/ProgramCache.h"

namespace engine::detail {
namespace {

GLuint Compile(const std::string& name, GLenum type, const std::string& text) {
    GLuint shader = glCreateShader(type);
    const char* sources[] = {text.c_str()};
    glShaderSource(shader, 1, sources, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        // At least one zero byte, so that the message is a terminated string even when the driver
        // reports an empty log.
        std::vector<char> message(static_cast<size_t>(length > 0 ? length : 1), '\0');
        glGetShaderInfoLog(shader, length, nullptr, message.data());
        Log::Error("Renderer: shader '" + name + "' (" + (type == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                   ") does not compile: " + message.data());
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

GlProgram::~GlProgram() { Release(); }

void GlProgram::Release() {
    if (_program != 0) glDeleteProgram(_program);
    _program = 0;
    _locations.clear();
}

bool GlProgram::Build(const std::string& name, const char* vertexSource, const char* fragmentSource,
                      ProgramCache* cache) {
    Release();
    const std::string vertex = GlslForContext(vertexSource), fragment = GlslForContext(fragmentSource);
    if (cache && cache->Enabled()) {
        _program = glCreateProgram();
        if (cache->Load(_program, vertex, fragment)) return true;
        // The program object that failed to load is dropped, so linking below starts from a new
        // one.
        Release();
    }
    GLuint vs = Compile(name, GL_VERTEX_SHADER, vertex);
    GLuint fs = Compile(name, GL_FRAGMENT_SHADER, fragment);
    // Checked after both stages have compiled, so one build logs the errors of both.
    if (vs == 0 || fs == 0) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return false;
    }
    _program = glCreateProgram();
    glAttachShader(_program, vs);
    glAttachShader(_program, fs);
#if !SHUTIN_GLES
    // Set before linking, since the hint takes effect at the next link; Store reads the binary
    // afterwards.
    if (cache && cache->Enabled()) glProgramParameteri(_program, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
#endif
    glLinkProgram(_program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(_program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char text[1024] = {};
        glGetProgramInfoLog(_program, sizeof text, nullptr, text);
        Log::Error("Renderer: shader '" + name + "' does not link: " + text);
        Release();
        return false;
    }
    if (cache) cache->Store(_program, vertex, fragment);
    return true;
}

GLint GlProgram::Uniform(const char* uniformName) {
    auto it = _locations.find(uniformName);
    if (it != _locations.end()) return it->second;
    GLint location = glGetUniformLocation(_program, uniformName);
    // A name the program does not use gives -1, which is kept too; GL ignores uniform uploads to
    // -1.
    _locations.emplace(uniformName, location);
    return location;
}

}  // namespace engine::detail
