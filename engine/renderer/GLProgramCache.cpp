/*
 * Keeps one linked program per name, building the built-in ones on first request and holding a
 * reference to each. A lookup goes from getGLProgram to makeBuiltIn, which picks the sources and,
 * for the two sprite programs, translates them when the context runs GLSL ES 3.00; addGLProgram
 * then stores the result. Nothing is locked and building needs a current context, so use it from
 * the GL thread.
 */
#include "renderer/GLProgramCache.h"

#include <string>

#include "base/Log.h"
#include "renderer/GL.h"
#include "renderer/GLProgram.h"

namespace engine {

namespace {
GLProgramCache* g_cache = nullptr;

const char* const kFragTextureColor = R"(
precision mediump float;
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
uniform sampler2D u_texture;
void main() {
    gl_FragColor = v_fragmentColor * texture2D(u_texture, v_texCoord);
}
)";

// The texture alone (no vertex colour), for draws whose vertices are all
// opaque white: the same picture, with one varying to interpolate instead of two.
const char* const kVertTexture = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
uniform mat4 u_PMatrix;
varying mediump vec2 v_texCoord;
void main() {
    gl_Position = u_PMatrix * a_position;
    v_texCoord = a_texCoord;
}
)";

// An opaque white vertex colour is 1.0 in all four channels, so leaving out the multiplication
// gives the same result as kFragTextureColor.
const char* const kFragTexture = R"(
precision mediump float;
varying mediump vec2 v_texCoord;
uniform sampler2D u_texture;
void main() {
    gl_FragColor = texture2D(u_texture, v_texCoord);
}
)";

// A GLSL ES 1.00 shader of these programs in GLSL ES 3.00, for contexts that
// run it (Mesa gives an ES 3 context where ES 2 was asked for): the same
// picture; under AddressSanitizer the 1.00 texture-only program made
// LeakSanitizer's exit check fault inside Mesa 22.3, the 3.00 form does not.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    // The search resumes behind the inserted text. es3Fragment replaces "void main()" with text
    // that contains it again, and searching from the same place would never end.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}
std::string es3Vertex(const char* source) {
    // The version directive must come first and end its line; the sources open with a line break,
    // which provides that.
    return "#version 300 es" + replaced(replaced(source, "attribute ", "in "), "varying ", "out ");
}
std::string es3Fragment(const char* source) {
    // A varying is an input here but an output in the vertex stage, hence the separate
    // translations. Matching the bracket in "texture2D(" limits the change to calls.
    std::string text = replaced(replaced(source, "varying ", "in "), "texture2D(", "texture(");
    text = replaced(text, "gl_FragColor", "o_color");
    // GLSL ES 3.00 has no gl_FragColor, so an output is declared. It goes just before main, after
    // the precision statement it takes its default precision from.
    return "#version 300 es" + replaced(text, "void main()", "out vec4 o_color;\nvoid main()");
}

// The test uses the texture's own alpha, before the vertex colour, so fading a sprite does not
// change which pixels are cut. With u_alpha_value 0.5, a texel of alpha 0.5 is discarded; until
// the uniform is set it is 0, and only fully transparent texels go.
const char* const kFragAlphaTest = R"(
precision mediump float;
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
uniform sampler2D u_texture;
uniform float u_alpha_value;
void main() {
    vec4 c = texture2D(u_texture, v_texCoord);
    if (c.a <= u_alpha_value) discard;
    gl_FragColor = c * v_fragmentColor;
}
)";

// The weights add up to 1, so white stays white, while pure red becomes 0.299. The vertex colour
// is applied afterwards and can still tint the grey.
const char* const kFragGray = R"(
precision mediump float;
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
uniform sampler2D u_texture;
void main() {
    vec4 c = texture2D(u_texture, v_texCoord);
    float g = dot(c.rgb, vec3(0.299, 0.587, 0.114));
    gl_FragColor = v_fragmentColor * vec4(g, g, g, c.a);
}
)";
}  // namespace

GLProgramCache* GLProgramCache::getInstance() {
    if (!g_cache) g_cache = new GLProgramCache();
    return g_cache;
}

void GLProgramCache::destroyInstance() {
    // Done while the cache and its programs still exist. A later getInstance starts again with an
    // empty cache.
    releaseSharedProgramStates();
    delete g_cache;
    g_cache = nullptr;
}

GLProgramCache::~GLProgramCache() {
    for (auto& [key, p] : _programs) p->release();
}

GLProgram* GLProgramCache::makeBuiltIn(const std::string& key) {
    if (key == GLProgram::SHADER_POSITION_TEXTURE_COLOR)
        return GLProgram::createWithByteArrays(GLProgram::VERTEX_POSITION_TEXTURE_COLOR, kFragTextureColor);
    // The two programs most sprites draw with.
    auto sprite = [](const char* vertex, const char* fragment) {
        if (!hasGlslEs3()) return GLProgram::createWithByteArrays(vertex, fragment);
        // The temporary strings live until the call returns, so the pointers stay valid while the
        // sources compile.
        return GLProgram::createWithByteArrays(es3Vertex(vertex).c_str(), es3Fragment(fragment).c_str());
    };
    if (key == GLProgram::SHADER_POSITION_TEXTURE_COLOR_NO_MVP)
        return sprite(GLProgram::VERTEX_POSITION_TEXTURE_COLOR_NO_MVP, kFragTextureColor);
    if (key == GLProgram::SHADER_POSITION_TEXTURE_NO_MVP) return sprite(kVertTexture, kFragTexture);
    if (key == GLProgram::SHADER_POSITION_TEXTURE_COLOR_ALPHA_TEST_NO_MVP)
        return GLProgram::createWithByteArrays(GLProgram::VERTEX_POSITION_TEXTURE_COLOR_NO_MVP, kFragAlphaTest);
    if (key == GLProgram::SHADER_POSITION_TEXTURE_GRAY_NO_MVP)
        return GLProgram::createWithByteArrays(GLProgram::VERTEX_POSITION_TEXTURE_COLOR_NO_MVP, kFragGray);
    return nullptr;
}

GLProgram* GLProgramCache::getGLProgram(const std::string& key) {
    if (auto it = _programs.find(key); it != _programs.end()) return it->second;
    // Null stands for an unknown key or a failed build. Neither is stored, so the next request
    // tries again.
    GLProgram* p = makeBuiltIn(key);
    if (!p) {
        logWithTag(LogLevel::Warning, "shader", "no program named %s", key.c_str());
        return nullptr;
    }
    // The cache's reference keeps the program alive; callers get a borrowed pointer and must
    // retain it to outlast a removal or replacement.
    addGLProgram(p, key);
    return p;
}

void GLProgramCache::addGLProgram(GLProgram* program, const std::string& key) {
    if (!program) return;
    // Retaining before releasing matters when the same program is added again under its key: the
    // other order could destroy it first.
    program->retain();
    if (auto it = _programs.find(key); it != _programs.end()) it->second->release();
    _programs[key] = program;
}

void GLProgramCache::removeGLProgram(const std::string& key) {
    if (auto it = _programs.find(key); it != _programs.end()) {
        // Gives up only the cache's reference. A built-in removed this way is built anew when next
        // asked for.
        it->second->release();
        _programs.erase(it);
    }
}

}  // namespace engine
