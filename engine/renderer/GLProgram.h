#pragma once
// A linked GLSL ES 1.00 program. Vertex attributes have fixed locations so
// every program reads the same vertex layout:
//   a_position (vec4), a_color (vec4, normalised bytes), a_texCoord (vec2).
// Built-in uniforms set for every draw: u_PMatrix (projection),
// u_MVPMatrix (projection times model-view), u_texture (sampler, unit 0).
#include <string>
#include <unordered_map>

#include "base/Ref.h"

namespace engine {

class GLProgram : public Ref {
public:
    enum Attribute { ATTRIB_POSITION = 0, ATTRIB_COLOR = 1, ATTRIB_TEX_COORD = 2 };

    // Names of the built-in programs in the program cache.
    static const char* const SHADER_POSITION_TEXTURE_COLOR;                    // with MVP multiply
    static const char* const SHADER_POSITION_TEXTURE_COLOR_NO_MVP;             // vertices already in world space
    static const char* const SHADER_POSITION_TEXTURE_COLOR_ALPHA_TEST_NO_MVP;  // discards alpha <= u_alpha_value
    static const char* const SHADER_POSITION_TEXTURE_GRAY_NO_MVP;              // greyscale of the texture
    // The texture alone, no vertex colour: the renderer draws the default
    // program's draws whose vertices are all opaque white with it.
    static const char* const SHADER_POSITION_TEXTURE_NO_MVP;

    // The built-in vertex stage sources.
    static const char* const VERTEX_POSITION_TEXTURE_COLOR;
    static const char* const VERTEX_POSITION_TEXTURE_COLOR_NO_MVP;

    // Compiles and links; failure logs the compiler's message and gives null.
    static GLProgram* createWithByteArrays(const char* vertexSource, const char* fragmentSource);
    ~GLProgram() override;

    unsigned getProgram() const { return _program; }
    // -1 when the program has no such uniform.
    int getUniformLocation(const std::string& name) const;
    // The built-in matrices' locations, looked up at link time.
    int getProjectionLocation() const { return _projectionLocation; }
    int getMVPLocation() const { return _mvpLocation; }
    void use() const;

private:
    ENGINE_CREATE_ACCESS;
    GLProgram() = default;
    bool init(const char* vertexSource, const char* fragmentSource);
    unsigned _program = 0;
    int _projectionLocation = -1, _mvpLocation = -1;
    mutable std::unordered_map<std::string, int> _uniformLocations;
};

}  // namespace engine
