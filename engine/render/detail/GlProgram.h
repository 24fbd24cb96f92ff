// GL helpers private to the renderer: shader programs with cached uniform
// locations. Included only by the renderer's .cpp files.
#pragma once

#include "engine/render/detail/Gl.h"

#include <string>
#include <unordered_map>

namespace engine::detail {

class ProgramCache;

class GlProgram {
public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    // Compiles and links; logs the driver's message naming `name` on
    // failure. With a cache, loads the linked program from it when it can
    // and keeps what it compiled there.
    bool Build(const std::string& name, const char* vertexSource, const char* fragmentSource,
               ProgramCache* cache = nullptr);
    void Release();
    void Use() const { glUseProgram(_program); }
    GLint Uniform(const char* uniformName);
    GLuint Id() const { return _program; }

private:
    GLuint _program = 0;
    std::unordered_map<std::string, GLint> _locations;
};

}  // namespace engine::detail
