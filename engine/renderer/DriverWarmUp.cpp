#include "renderer/DriverWarmUp.h"

#include "renderer/GL.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLProgramState.h"
#include "renderer/Renderer.h"

namespace engine {

namespace {

[[maybe_unused]] void drawWarmUpStates(Renderer* renderer) {
    Texture2D* white = renderer->getWhiteTexture();
    // Every corner at the origin: the driver validates the draw's states
    // and makes their code, and no pixel is touched.
    const V3F_C4B_T2F_Quad noArea{};

    GLProgramState* textureOnly =
        GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_POSITION_TEXTURE_NO_MVP);
    GLProgramState* tinted =
        GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_POSITION_TEXTURE_COLOR_NO_MVP);
    // Opaque pictures draw without blending, everything else premultiplied.
    for (GLProgramState* state : {textureOnly, tinted}) {
        if (!state) continue;
        renderer->drawNow(&noArea, 1, white, state, BlendFunc::DISABLE);
        renderer->drawNow(&noArea, 1, white, state, BlendFunc::ALPHA_PREMULTIPLIED);
    }

    // A clipping node: a stencil clear limited to its bit (which the driver
    // draws rather than clears), the stencil shape through the alpha test
    // with colour writes off, then the content where the stencil matches.
    GLProgram* alphaTest =
        GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_POSITION_TEXTURE_COLOR_ALPHA_TEST_NO_MVP);
    if (alphaTest && tinted) {
        RefPtr<GLProgramState> shape(GLProgramState::create(alphaTest));
        shape->setUniformFloat("u_alpha_value", 0.5f);
        glEnable(GL_STENCIL_TEST);
        glStencilMask(1);
        glClearStencil(0);
        glClear(GL_STENCIL_BUFFER_BIT);
        glStencilFunc(GL_NEVER, 1, 1);
        glStencilOp(GL_REPLACE, GL_KEEP, GL_KEEP);
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        renderer->drawNow(&noArea, 1, white, shape.get(), BlendFunc::ALPHA_PREMULTIPLIED);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glStencilFunc(GL_EQUAL, 1, 1);
        glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
        glStencilMask(0);
        renderer->drawNow(&noArea, 1, white, tinted, BlendFunc::ALPHA_PREMULTIPLIED);
        // Back to what GL starts with, as the clipping nodes expect.
        glStencilFunc(GL_ALWAYS, 0, 0xFF);
        glStencilMask(0xFF);
        glDisable(GL_STENCIL_TEST);
    }
}

}  // namespace

void warmUpDriver(Renderer* renderer) {
    if (!renderer || !renderer->getWhiteTexture()) return;
#if !defined(__SANITIZE_ADDRESS__)
    // Under AddressSanitizer, LeakSanitizer's check at exit faults reading
    // the thread state Mesa's software driver leaves after these draws
    // ("Tracer caught signal 11"; which programs set it off moves with the
    // memory layout). The warm-up only saves time, so those builds go without.
    drawWarmUpStates(renderer);
#endif
    renderer->beginFrame();  // its draws are not counted as the game's
}

}  // namespace engine
