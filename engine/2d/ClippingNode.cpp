#include "2d/ClippingNode.h"

#include <memory>
#include <utility>
#include <vector>

#include "base/Log.h"
#include "renderer/GL.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLProgramState.h"
#include "renderer/Renderer.h"

namespace engine {

namespace {

// Stencil bit in use by the clipping node being drawn, -1 when none. Only the
// queued commands touch it, and they run in order, so nesting unwinds cleanly.
int g_stencilLayer = -1;

// The GL state a clipping node changes, captured when its pass starts.
struct SavedStencilState {
    GLboolean enabled = GL_FALSE;
    GLint writeMask = 0, func = GL_ALWAYS, ref = 0, valueMask = 0;
    GLint fail = GL_KEEP, depthFail = GL_KEEP, pass = GL_KEEP;
    GLboolean colorMask[4] = {GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE};
    int layer = -1;  // this node's bit, -1 when it could not clip
};

void saveState(SavedStencilState& s) {
    s.enabled = glIsEnabled(GL_STENCIL_TEST);
    glGetIntegerv(GL_STENCIL_WRITEMASK, &s.writeMask);
    glGetIntegerv(GL_STENCIL_FUNC, &s.func);
    glGetIntegerv(GL_STENCIL_REF, &s.ref);
    glGetIntegerv(GL_STENCIL_VALUE_MASK, &s.valueMask);
    glGetIntegerv(GL_STENCIL_FAIL, &s.fail);
    glGetIntegerv(GL_STENCIL_PASS_DEPTH_FAIL, &s.depthFail);
    glGetIntegerv(GL_STENCIL_PASS_DEPTH_PASS, &s.pass);
    glGetBooleanv(GL_COLOR_WRITEMASK, s.colorMask);
}

void restoreState(const SavedStencilState& s) {
    glColorMask(s.colorMask[0], s.colorMask[1], s.colorMask[2], s.colorMask[3]);
    glStencilFunc(static_cast<GLenum>(s.func), s.ref, static_cast<GLuint>(s.valueMask));
    glStencilOp(static_cast<GLenum>(s.fail), static_cast<GLenum>(s.depthFail), static_cast<GLenum>(s.pass));
    glStencilMask(static_cast<GLuint>(s.writeMask));
    if (s.enabled) glEnable(GL_STENCIL_TEST);
    else glDisable(GL_STENCIL_TEST);
}

// Every node below (and including) `root` that draws with a program.
void collectDrawables(Node* root, std::vector<Node*>& out) {
    if (root->getGLProgramState()) out.push_back(root);
    for (Node* c : root->getChildren()) collectDrawables(c, out);
}

}  // namespace

ClippingNode* ClippingNode::create() { return create(nullptr); }

ClippingNode* ClippingNode::create(Node* stencil) {
    return createAutoreleased<ClippingNode>([&](ClippingNode* n) { return n->init(stencil); });
}

ClippingNode::~ClippingNode() {
    if (_stencil) _stencil->release();
    if (_alphaTestState) _alphaTestState->release();
}

bool ClippingNode::init() { return init(nullptr); }

bool ClippingNode::init(Node* stencil) {
    if (!Node::init()) return false;
    setStencil(stencil);
    return true;
}

void ClippingNode::setStencil(Node* stencil) {
    if (stencil == _stencil) return;
    if (_stencil && _running) _stencil->onExit();
    setRetained(_stencil, stencil);
    // The stencil may run actions (a moving mask); it lives as long as we run.
    if (_stencil && _running) _stencil->onEnter();
}

void ClippingNode::setAlphaThreshold(float threshold) {
    _alphaThreshold = threshold;
    if (threshold >= 1.0f) return;
    if (!_alphaTestState) {
        GLProgram* p =
            GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_POSITION_TEXTURE_COLOR_ALPHA_TEST_NO_MVP);
        if (!p) return;
        setRetained(_alphaTestState, GLProgramState::create(p));
    }
    _alphaTestState->setUniformFloat("u_alpha_value", threshold);
}

void ClippingNode::onEnter() {
    Node::onEnter();
    if (_stencil) _stencil->onEnter();
}

void ClippingNode::onEnterTransitionDidFinish() {
    Node::onEnterTransitionDidFinish();
    if (_stencil) _stencil->onEnterTransitionDidFinish();
}

void ClippingNode::onExitTransitionDidStart() {
    if (_stencil) _stencil->onExitTransitionDidStart();
    Node::onExitTransitionDidStart();
}

void ClippingNode::onExit() {
    if (_stencil) _stencil->onExit();
    Node::onExit();
}

void ClippingNode::visitStencil(Renderer* renderer, const AffineTransform& world, bool dirty) {
    if (_alphaThreshold >= 1.0f || !_alphaTestState) {
        _stencil->visit(renderer, world, dirty);
        return;
    }
    // The quads keep the program state they were queued with, so swapping the
    // states only while queueing is enough.
    std::vector<Node*> drawables;
    collectDrawables(_stencil, drawables);
    std::vector<RefPtr<GLProgramState>> saved;
    saved.reserve(drawables.size());
    for (Node* n : drawables) {
        saved.emplace_back(n->getGLProgramState());
        n->setGLProgramState(_alphaTestState);
    }
    _stencil->visit(renderer, world, dirty);
    for (size_t i = 0; i < drawables.size(); ++i) drawables[i]->setGLProgramState(saved[i].get());
}

void ClippingNode::visit(Renderer* renderer, const AffineTransform& parentTransform, bool parentDirty) {
    if (!_visible) return;
    if (!_stencil || !_stencil->isVisible()) {
        // Nothing to clip against: an inverted node shows everything, a plain one nothing.
        if (_inverted) Node::visit(renderer, parentTransform, parentDirty);
        return;
    }
    bool dirty = parentDirty || _transformDirty;
    AffineTransform world = parentTransform.concat(getNodeToParentTransform());

    auto state = std::make_shared<SavedStencilState>();
    const bool inverted = _inverted;
    renderer->addCommand([state, inverted] {
        saveState(*state);
        // The stencil itself never shows, whether or not it can clip.
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        GLint bits = 0;
        glGetIntegerv(GL_STENCIL_BITS, &bits);
        if (g_stencilLayer + 1 >= bits) {
            static bool warned = false;
            if (!warned) {
                warned = true;
                logWithTag(LogLevel::Warning, "clipping",
                           bits == 0 ? "ClippingNode: the render target has no stencil buffer; drawing unclipped"
                                     : "ClippingNode: stencil bits exhausted by nesting; drawing unclipped");
            }
            return;
        }
        state->layer = ++g_stencilLayer;
        const GLuint bit = 1u << state->layer;
        glEnable(GL_STENCIL_TEST);
        // Only this node's bit is cleared and written; outer nodes keep theirs.
        glStencilMask(bit);
        glClearStencil(inverted ? 0xFF : 0);
        glClear(GL_STENCIL_BUFFER_BIT);
        glStencilFunc(GL_NEVER, inverted ? 0 : bit, bit);
        glStencilOp(GL_REPLACE, GL_KEEP, GL_KEEP);
    });

    visitStencil(renderer, world, dirty);

    renderer->addCommand([state] {
        glColorMask(state->colorMask[0], state->colorMask[1], state->colorMask[2], state->colorMask[3]);
        if (state->layer < 0) return;
        const GLuint bit = 1u << state->layer;
        const GLuint thisAndOuter = bit | (bit - 1);
        // Draw where this bit and the bits of every enclosing node are set.
        glStencilFunc(GL_EQUAL, static_cast<GLint>(thisAndOuter), thisAndOuter);
        glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
        glStencilMask(0);
    });

    sortAllChildren();
    size_t i = 0;
    for (; i < _children.size() && _children[i]->getLocalZOrder() < 0; ++i) _children[i]->visit(renderer, world, dirty);
    draw(renderer, world, dirty);
    for (; i < _children.size(); ++i) _children[i]->visit(renderer, world, dirty);

    renderer->addCommand([state] {
        restoreState(*state);
        if (state->layer >= 0) g_stencilLayer = state->layer - 1;
    });
}

void ClippingNode::addOwnTextures(std::vector<Texture2D*>& out) const {
    Node::addOwnTextures(out);
    if (_stencil) _stencil->addTexturesOfTree(out);
}

}  // namespace engine
