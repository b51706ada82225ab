/*
 * Turns a vertex and a fragment source into a linked GL program and remembers where its uniforms
 * live. Creation runs init, which compiles both stages, fixes the attribute slots, links, and then
 * makes the program current to set its sampler. Every step calls GL, so a context must be current,
 * also when the object is destroyed.
 */
#include "renderer/GLProgram.h"

#include <string>
#include <vector>

#include "base/Log.h"
#include "renderer/GL.h"

namespace engine {

const char* const GLProgram::SHADER_POSITION_TEXTURE_COLOR = "ShaderPositionTextureColor";
const char* const GLProgram::SHADER_POSITION_TEXTURE_COLOR_NO_MVP = "ShaderPositionTextureColor_noMVP";
const char* const GLProgram::SHADER_POSITION_TEXTURE_COLOR_ALPHA_TEST_NO_MVP =
    "ShaderPositionTextureColorAlphaTest_noMVP";
const char* const GLProgram::SHADER_POSITION_TEXTURE_GRAY_NO_MVP = "ShaderPositionTextureGray_noMVP";
const char* const GLProgram::SHADER_POSITION_TEXTURE_NO_MVP = "ShaderPositionTexture_noMVP";

// The varying names and types are a contract with the fragment stages in GLProgramCache: a
// fragment shader that reads a varying not declared here fails to link.
const char* const GLProgram::VERTEX_POSITION_TEXTURE_COLOR = R"(
attribute vec4 a_position;
attribute vec4 a_color;
attribute vec2 a_texCoord;
uniform mat4 u_MVPMatrix;
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
void main() {
    gl_Position = u_MVPMatrix * a_position;
    v_fragmentColor = a_color;
    v_texCoord = a_texCoord;
}
)";

// Positions are only projected here, so the model transform must already be in the vertices.
// GLProgramCache also rewrites this text into GLSL ES 3.00 by plain substitution, so new syntax
// here must survive es3Vertex.
const char* const GLProgram::VERTEX_POSITION_TEXTURE_COLOR_NO_MVP = R"(
attribute vec4 a_position;
attribute vec4 a_color;
attribute vec2 a_texCoord;
uniform mat4 u_PMatrix;
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
void main() {
    gl_Position = u_PMatrix * a_position;
    v_fragmentColor = a_color;
    v_texCoord = a_texCoord;
}
)";

namespace {
// Returns a shader the caller must delete, or 0 after logging the compiler's message.
unsigned compile(GLenum type, const char* source) {
    GLuint shader = glCreateShader(type);
    // Desktop GL would need a precision preamble; GLSL ES has its own rules,
    // so the sources are used as given.
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &len);
        // A driver may report length 0 for no message; one zeroed byte then still gives the log
        // call a terminated empty string.
        std::vector<char> msg(static_cast<size_t>(len > 1 ? len : 1));
        glGetShaderInfoLog(shader, len, nullptr, msg.data());
        logWithTag(LogLevel::Error, "shader", "%s shader does not compile: %s",
                   type == GL_VERTEX_SHADER ? "vertex" : "fragment", msg.data());
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}
}  // namespace

GLProgram* GLProgram::createWithByteArrays(const char* vertexSource, const char* fragmentSource) {
    return createAutoreleased<GLProgram>([&](GLProgram* p) { return p->init(vertexSource, fragmentSource); });
}

GLProgram::~GLProgram() {
    if (_program) glDeleteProgram(_program);
}

bool GLProgram::init(const char* vertexSource, const char* fragmentSource) {
    if (!vertexSource || !fragmentSource) return false;
    GLuint vs = compile(GL_VERTEX_SHADER, vertexSource);
    // Skipped when the vertex stage failed, so in the failure branch below only vs can need
    // deleting.
    GLuint fs = vs ? compile(GL_FRAGMENT_SHADER, fragmentSource) : 0;
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        return false;
    }
    _program = glCreateProgram();
    glAttachShader(_program, vs);
    glAttachShader(_program, fs);
    // Bindings take effect at the next link, so they must come before glLinkProgram. Binding a
    // name the shader lacks is harmless, as with the texture-only program, which has no a_color.
    glBindAttribLocation(_program, ATTRIB_POSITION, "a_position");
    glBindAttribLocation(_program, ATTRIB_COLOR, "a_color");
    glBindAttribLocation(_program, ATTRIB_TEX_COORD, "a_texCoord");
    glLinkProgram(_program);
    // Attached shaders are only marked here; GL frees them together with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(_program, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetProgramiv(_program, GL_INFO_LOG_LENGTH, &len);
        std::vector<char> msg(static_cast<size_t>(len > 1 ? len : 1));
        glGetProgramInfoLog(_program, len, nullptr, msg.data());
        logWithTag(LogLevel::Error, "shader", "program does not link: %s", msg.data());
        glDeleteProgram(_program);
        // Zero keeps the destructor from deleting the same name twice.
        _program = 0;
        return false;
    }
    // glUniform1i writes to the current program, hence the switch first. The new program stays
    // current afterwards, so creating one changes the caller's GL state.
    use();
    GLint tex = glGetUniformLocation(_program, "u_texture");
    if (tex >= 0) glUniform1i(tex, 0);
    _projectionLocation = glGetUniformLocation(_program, "u_PMatrix");
    _mvpLocation = glGetUniformLocation(_program, "u_MVPMatrix");
    CHECK_GL_ERROR();
    return true;
}

int GLProgram::getUniformLocation(const std::string& name) const {
    // Absent names are stored as -1 too, so GL is asked at most once per name.
    if (auto it = _uniformLocations.find(name); it != _uniformLocations.end()) return it->second;
    int loc = glGetUniformLocation(_program, name.c_str());
    _uniformLocations[name] = loc;
    return loc;
}

void GLProgram::use() const { glUseProgram(_program); }

}  // namespace engine
