#pragma once
// Uniform values for one use of a program, kept between draws: a custom
// shader's parameters are set once by name and applied at every draw.
#include <map>
#include <string>
#include <vector>

#include "base/Ref.h"
#include "base/Types.h"

namespace engine {

class GLProgram;
class Texture2D;

class GLProgramState : public Ref {
public:
    static GLProgramState* create(GLProgram* program);
    // The shared state of a cached program (for nodes with default uniforms).
    static GLProgramState* getOrCreateWithGLProgramName(const std::string& name);
    static GLProgramState* getOrCreateWithGLProgram(GLProgram* program);
    ~GLProgramState() override;

    GLProgram* getGLProgram() const { return _program; }

    void setUniformFloat(const std::string& name, float v);
    void setUniformInt(const std::string& name, int v);
    void setUniformVec2(const std::string& name, const Vec2& v);
    void setUniformVec4(const std::string& name, const Color4F& v);
    void setUniformMat4(const std::string& name, const Mat4& m);
    // Binds a texture to the next free unit (1, 2, ...; unit 0 is the draw's own texture).
    void setUniformTexture(const std::string& name, Texture2D* texture);

    // Uses the program and sets the built-in and stored uniforms.
    void apply(const Mat4& projection, const Mat4& modelView) const;

    size_t getUniformCount() const { return _uniforms.size(); }
    // Adds the textures bound to its uniforms to `out`.
    void addTextures(std::vector<Texture2D*>& out) const {
        for (const auto& [name, u] : _uniforms)
            if (u.texture) out.push_back(u.texture);
    }
    // Changes with every uniform set, so a renderer can tell a state it
    // applied last is unchanged.
    unsigned getVersion() const { return _version; }

private:
    ENGINE_CREATE_ACCESS;
    GLProgramState() = default;
    struct Uniform {
        enum class Kind { FLOAT, INT, VEC2, VEC4, MAT4, TEXTURE } kind;
        float f[16] = {};
        int i = 0;
        Texture2D* texture = nullptr;  // retained
        int unit = 0;
        int location = -1;  // in the program, looked up once
    };
    Uniform& slot(const std::string& name, Uniform::Kind kind);

    GLProgram* _program = nullptr;  // retained
    std::map<std::string, Uniform> _uniforms;
    int _nextTextureUnit = 1;
    unsigned _version = 0;
};

}  // namespace engine
