/*
 * Keeps uniform values by name for one program and sends them to GL when a draw needs them. The
 * setters go through slot(), which finds or makes the entry, fixes its location and texture unit,
 * and raises the version; GL sees nothing until apply(). The renderer skips apply() while state,
 * version and projection match its last draw. States come either from create(), a new one per
 * call, or from a map holding one per program, which lives until releaseSharedProgramStates().
 */
#include "renderer/GLProgramState.h"

#include <cstring>
#include <unordered_map>

#include "renderer/GL.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramCache.h"
#include "renderer/Texture2D.h"

namespace engine {

namespace {
// One shared default state per cached program; released with the cache.
std::unordered_map<GLProgram*, GLProgramState*>& sharedStates() {
    static std::unordered_map<GLProgram*, GLProgramState*> states;
    return states;
}
}  // namespace

GLProgramState* GLProgramState::create(GLProgram* program) {
    if (!program) return nullptr;
    return createAutoreleased<GLProgramState>([&](GLProgramState* s) {
        setRetained(s->_program, program);
        return true;
    });
}

// The caller gets a borrowed pointer. The state retains its program, so a key's address cannot
// pass to another program while the entry exists.
GLProgramState* GLProgramState::getOrCreateWithGLProgram(GLProgram* program) {
    if (!program) return nullptr;
    auto& states = sharedStates();
    if (auto it = states.find(program); it != states.end()) return it->second;
    auto* s = new GLProgramState();
    setRetained(s->_program, program);
    states[program] = s;  // the map keeps this reference
    return s;
}

GLProgramState* GLProgramState::getOrCreateWithGLProgramName(const std::string& name) {
    return getOrCreateWithGLProgram(GLProgramCache::getInstance()->getGLProgram(name));
}

void GLProgramCache::releaseSharedProgramStates() {
    for (auto& [program, state] : sharedStates()) state->release();
    sharedStates().clear();
}

GLProgramState::~GLProgramState() {
    // Only entries of kind TEXTURE hold a texture here, as slot() releases it when a name changes
    // kind.
    for (auto& [name, u] : _uniforms)
        if (u.texture) u.texture->release();
    if (_program) _program->release();
}

GLProgramState::Uniform& GLProgramState::slot(const std::string& name, Uniform::Kind kind) {
    // Raised even if the new value equals the old one; the next queued draw with this state then
    // applies it again.
    ++_version;
    auto [it, inserted] = _uniforms.try_emplace(name);
    // A name the program lacks keeps its negative location, and apply() passes over it.
    if (inserted) it->second.location = _program->getUniformLocation(name);
    if (inserted || it->second.kind != kind) {
        if (!inserted && it->second.texture) {
            it->second.texture->release();
            it->second.texture = nullptr;
        }
        it->second.kind = kind;
        // The first two texture names get units 1 and 2. A name that turns from texture to float
        // and back keeps its unit, since that is no longer 0.
        if (kind == Uniform::Kind::TEXTURE && (inserted || it->second.unit == 0)) it->second.unit = _nextTextureUnit++;
    }
    return it->second;
}

void GLProgramState::setUniformFloat(const std::string& name, float v) { slot(name, Uniform::Kind::FLOAT).f[0] = v; }
void GLProgramState::setUniformInt(const std::string& name, int v) { slot(name, Uniform::Kind::INT).i = v; }
void GLProgramState::setUniformVec2(const std::string& name, const Vec2& v) {
    auto& u = slot(name, Uniform::Kind::VEC2);
    u.f[0] = v.x;
    u.f[1] = v.y;
}
void GLProgramState::setUniformVec4(const std::string& name, const Color4F& v) {
    auto& u = slot(name, Uniform::Kind::VEC4);
    u.f[0] = v.r;
    u.f[1] = v.g;
    u.f[2] = v.b;
    u.f[3] = v.a;
}
void GLProgramState::setUniformMat4(const std::string& name, const Mat4& m) {
    std::memcpy(slot(name, Uniform::Kind::MAT4).f, m.m, sizeof m.m);
}
void GLProgramState::setUniformTexture(const std::string& name, Texture2D* texture) {
    auto& u = slot(name, Uniform::Kind::TEXTURE);
    // A sampler reads the whole texture: a packed picture needs its own.
    if (texture) texture->detachFromAtlas();
    setRetained(u.texture, texture);
}

void GLProgramState::apply(const Mat4& projection, const Mat4& modelView) const {
    // Must come first: glUniform calls write to the program in use.
    _program->use();
    if (int p = _program->getProjectionLocation(); p >= 0) glUniformMatrix4fv(p, 1, GL_FALSE, projection.m);
    if (int mvp = _program->getMVPLocation(); mvp >= 0) {
        // Queued quads come with an identity modelView, so this equals the projection; drawNow()
        // passes its own matrix.
        Mat4 m = projection * modelView;
        glUniformMatrix4fv(mvp, 1, GL_FALSE, m.m);
    }
    for (auto& [name, u] : _uniforms) {
        const int loc = u.location;
        if (loc < 0) continue;
        switch (u.kind) {
        case Uniform::Kind::FLOAT: glUniform1f(loc, u.f[0]); break;
        case Uniform::Kind::INT: glUniform1i(loc, u.i); break;
        case Uniform::Kind::VEC2: glUniform2f(loc, u.f[0], u.f[1]); break;
        case Uniform::Kind::VEC4: glUniform4f(loc, u.f[0], u.f[1], u.f[2], u.f[3]); break;
        case Uniform::Kind::MAT4: glUniformMatrix4fv(loc, 1, GL_FALSE, u.f); break;
        case Uniform::Kind::TEXTURE:
            glActiveTexture(GL_TEXTURE0 + u.unit);
            glBindTexture(GL_TEXTURE_2D, u.texture ? u.texture->getName() : 0);
            // Back to unit 0, where the renderer binds the draw's own texture.
            glActiveTexture(GL_TEXTURE0);
            glUniform1i(loc, u.unit);
            break;
        }
    }
    CHECK_GL_ERROR();
}

}  // namespace engine
