/*
 * Owns an off-screen render target and copies its colour texture into the window's framebuffer,
 * filling the rest with a drawn pattern. init() builds the texture, the depth-stencil buffer and
 * two programs that share one vertex shader; the game then draws into that framebuffer, and
 * present() reads the texture. The GL names double as the ready state: while _fbo is 0, present()
 * does nothing. The GL calls need the context that made the objects to be current, in destroy()
 * and the destructor too.
 */
#include "platform/FramePresenter.h"

#include <algorithm>
#include <iterator>

#include "base/Log.h"
#include "renderer/GL.h"
#include "renderer/GLProgram.h"

namespace engine {

namespace {

// Positions arrive already in clip space. v_uv is the position's place within u_quad, 0 to 1 on
// both axes, so no separate texture coordinates are needed.
const char* const kQuadVertex = R"(
attribute vec2 a_position;
uniform vec4 u_quad;  // the quad's corners in clip space: x0, y0, x1, y1
varying vec2 v_uv;
void main() {
    v_uv = (a_position - u_quad.xy) / (u_quad.zw - u_quad.xy);
    gl_Position = vec4(a_position, 0.0, 1.0);
}
)";

// Bars: a vertical lavender-to-ice gradient, staggered snow dots, and a soft
// shadow just outside the shown picture so it reads as a card on a cloth.
const char* const kBarsFragment = R"(
precision mediump float;
uniform vec2 u_size;
uniform float u_cell;
uniform vec4 u_shown;
void main() {
    vec2 p = gl_FragCoord.xy;
    vec3 ice = vec3(0.80, 0.91, 0.99);
    vec3 lavender = vec3(0.93, 0.86, 0.98);
    vec3 c = mix(ice, lavender, clamp(p.y / u_size.y, 0.0, 1.0));
    vec2 cell = p / u_cell;
    cell.x += 0.5 * mod(floor(cell.y), 2.0);
    float d = length(fract(cell) - 0.5) * u_cell;
    float r = u_cell * 0.1;
    c = mix(c, vec3(1.0), (1.0 - smoothstep(r - 1.0, r + 1.0, d)) * 0.6);
    vec2 outside = max(max(u_shown.xy - p, p - u_shown.zw), 0.0);
    c *= 1.0 - 0.16 * (1.0 - smoothstep(0.0, 14.0, length(outside)));
    gl_FragColor = vec4(c, 1.0);
}
)";

// Writes alpha 1 whatever the frame holds, so alpha left behind by the game's blending does not
// reach the window.
const char* const kFrameFragment = R"(
precision mediump float;
uniform sampler2D u_frame;
varying vec2 v_uv;
void main() { gl_FragColor = vec4(texture2D(u_frame, v_uv).rgb, 1.0); }
)";

// The corners are read straight from this local array, so buffer 0 must be bound to
// GL_ARRAY_BUFFER. The strip order is bottom left, bottom right, top left, top right when y0 is
// the lower edge.
void drawQuad(int quadLocation, float x0, float y0, float x1, float y1) {
    glUniform4f(quadLocation, x0, y0, x1, y1);
    const float corners[8] = {x0, y0, x1, y0, x0, y1, x1, y1};
    glVertexAttribPointer(GLProgram::ATTRIB_POSITION, 2, GL_FLOAT, GL_FALSE, 0, corners);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

}  // namespace

FramePresenter::~FramePresenter() { destroy(); }

bool FramePresenter::init(int width, int height) {
    // Releases what an earlier init() made, so calling it again with a new size does not leak GL
    // objects.
    destroy();
    if (width <= 0 || height <= 0) return false;
    GLint previous = 0;
    // Remembered so that the caller's framebuffer is bound again on success and on failure alike.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glGenTextures(1, &_texture);
    glBindTexture(GL_TEXTURE_2D, _texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // The default minifying filter expects mipmaps, which this texture lacks. ES 2 also wants
    // clamped wrapping for sizes that are not powers of two; without either setting the texture
    // would sample as black.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenRenderbuffers(1, &_depthStencil);
    glBindRenderbuffer(GL_RENDERBUFFER, _depthStencil);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8_OES, width, height);
    glGenFramebuffers(1, &_fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _texture, 0);
    // One packed buffer serves both attachment points, since core ES 2 has no combined
    // depth-stencil attachment.
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, _depthStencil);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, _depthStencil);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        logWithTag(LogLevel::Error, "glview", "window: the %dx%d frame buffer is incomplete (0x%04x)", width, height,
                   status);
        destroy();
        return false;
    }
    _barsProgram = GLProgram::createWithByteArrays(kQuadVertex, kBarsFragment);
    _frameProgram = GLProgram::createWithByteArrays(kQuadVertex, kFrameFragment);
    if (!_barsProgram || !_frameProgram) {
        logWithTag(LogLevel::Error, "glview", "window: the presenting programs cannot be made");
        destroy();
        return false;
    }
    _barsQuad = _barsProgram->getUniformLocation("u_quad");
    _barsSize = _barsProgram->getUniformLocation("u_size");
    _barsCell = _barsProgram->getUniformLocation("u_cell");
    _barsShown = _barsProgram->getUniformLocation("u_shown");
    _frameQuad = _frameProgram->getUniformLocation("u_quad");
    // glUniform1i acts on the program in use, hence use() first. Unit 0 is the one present() binds
    // the frame's texture to.
    _frameProgram->use();
    glUniform1i(_frameProgram->getUniformLocation("u_frame"), 0);
    glUseProgram(0);
    // Set last, so a failed init() leaves the size empty, as destroy() reset it.
    _frameSize = Size(static_cast<float>(width), static_cast<float>(height));
    return true;
}

// Clearing the names after deletion makes a second call do nothing, as when the destructor follows
// a failed init().
void FramePresenter::destroy() {
    if (_fbo) glDeleteFramebuffers(1, &_fbo);
    if (_texture) glDeleteTextures(1, &_texture);
    if (_depthStencil) glDeleteRenderbuffers(1, &_depthStencil);
    _barsProgram = nullptr;
    _frameProgram = nullptr;
    _fbo = _texture = _depthStencil = 0;
    _frameSize = Size();
}

void FramePresenter::present(const FrameFit& fit, int windowWidth, int windowHeight) {
    if (!_fbo || windowWidth <= 0 || windowHeight <= 0) return;
    GLint viewport[4] = {}, program = 0, arrayBuffer = 0, texture = 0, activeTexture = 0;
    glGetIntegerv(GL_VIEWPORT, viewport);
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &arrayBuffer);
    // The active unit is saved before switching to unit 0, because the texture binding belongs to
    // a unit: the query below must read the one that present() is about to change.
    glGetIntegerv(GL_ACTIVE_TEXTURE, &activeTexture);
    const bool blend = glIsEnabled(GL_BLEND), scissor = glIsEnabled(GL_SCISSOR_TEST);
    glActiveTexture(GL_TEXTURE0);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, windowWidth, windowHeight);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    // With no buffer bound, glVertexAttribPointer takes the CPU addresses of bands and corners;
    // otherwise it would treat them as offsets into the engine's buffer.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glEnableVertexAttribArray(0);
    // Both programs read a single attribute. Arrays left enabled by earlier drawing could make the
    // draw calls fetch through stale pointers.
    glDisableVertexAttribArray(1);
    glDisableVertexAttribArray(2);

    // The shown rectangle in GL window pixels (y up) and in clip space.
    const float ww = static_cast<float>(windowWidth), wh = static_cast<float>(windowHeight);
    const Rect& r = fit.getShownRect();
    const float left = r.origin.x, right = r.origin.x + r.size.width;
    // Flips y: in a 1000x1000 window a picture 500 high at y 250 from the top gets top 750 and
    // bottom 250.
    const float top = wh - r.origin.y, bottom = top - r.size.height;
    auto clipX = [ww](float x) { return x / ww * 2 - 1; };
    auto clipY = [wh](float y) { return y / wh * 2 - 1; };

    // The bars: the bands above and below the picture across the whole
    // width, and those left and right of it at its height. Edges fall on
    // whole pixels, so bars and picture meet without a gap or an overlap.
    float bands[4 * 12];
    int corners = 0;
    auto band = [&](float x0, float y0, float x1, float y1) {
        // An empty band is dropped. When the picture fills the window's height, the bands above
        // and below it have no height and add no vertices.
        if (x1 <= x0 || y1 <= y0) return;
        const float a = clipX(x0), b = clipY(y0), c = clipX(x1), d = clipY(y1);
        const float triangles[12] = {a, b, c, b, a, d, c, b, c, d, a, d};
        // A band is two triangles, six vertices of two floats, so the next free float is at
        // corners * 2. The array holds four bands, the largest number added below.
        std::copy(std::begin(triangles), std::end(triangles), bands + corners * 2);
        corners += 6;
    };
    // With nothing to show, one band covers the whole window and the frame is not drawn.
    if (fit.isEmpty()) {
        band(0, 0, ww, wh);
    } else {
        // For a picture 1620x1080 at x 150 in a 1920x1080 window, only the two side bands remain:
        // 0 to 150 and 1770 to 1920, 12 vertices in all.
        band(0, top, ww, wh);
        band(0, 0, ww, bottom);
        band(0, bottom, left, top);
        band(right, bottom, ww, top);
    }
    // No vertices means the picture covers the whole window, so the bars program is skipped.
    if (corners > 0) {
        _barsProgram->use();
        glUniform2f(_barsSize, ww, wh);
        // About forty dots across the window's height, never smaller than 16 pixels apart.
        glUniform1f(_barsCell, std::max(16.0f, wh / 40));
        // The shader compares these with gl_FragCoord, so they are window pixels with y up, lower
        // left corner first.
        glUniform4f(_barsShown, left, bottom, right, top);
        // The bars' shader ignores v_uv, but the shared vertex shader still divides by the quad's
        // extent, which must not be zero.
        glUniform4f(_barsQuad, -1, -1, 1, 1);
        glVertexAttribPointer(GLProgram::ATTRIB_POSITION, 2, GL_FLOAT, GL_FALSE, 0, bands);
        glDrawArrays(GL_TRIANGLES, 0, corners);
    }
    if (!fit.isEmpty()) {
        _frameProgram->use();
        glBindTexture(GL_TEXTURE_2D, _texture);
        drawQuad(_frameQuad, clipX(left), clipY(bottom), clipX(right), clipY(top));
    }

    // The texture goes back while unit 0 is still active; switching units first would bind it to
    // the wrong one.
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
    glActiveTexture(static_cast<GLenum>(activeTexture));
    glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(arrayBuffer));
    glUseProgram(static_cast<GLuint>(program));
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    // Both were disabled above, so only those that had been on need a call.
    if (blend) glEnable(GL_BLEND);
    if (scissor) glEnable(GL_SCISSOR_TEST);
    CHECK_GL_ERROR();
}

}  // namespace engine
