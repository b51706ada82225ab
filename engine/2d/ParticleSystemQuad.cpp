/*
 * Creates particle systems from a property list or from a bare particle count, and turns the live
 * particles into textured quads for drawing. Emission and motion belong to the base class; this
 * code reads the particle array afresh on each draw and keeps no state of its own but the reused
 * quad buffer. A system needs a texture and a program state before anything appears.
 */
#include "2d/ParticleSystemQuad.h"

#include <cmath>

#include "2d/ParticleSystemTexture.h"
#include "base/Log.h"
#include "platform/FileUtils.h"
#include "renderer/Texture2D.h"

namespace engine {

namespace {
// Keeps the trailing slash so a file name can be appended directly: "fx/fire.plist" gives "fx/",
// and a path without a slash gives an empty string.
std::string folderOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

uint8_t toByte(float v) { return static_cast<uint8_t>(std::lround(clampf(v, 0, 1) * 255)); }
}  // namespace

ParticleSystemQuad* ParticleSystemQuad::create(const std::string& plistFile) {
    FileUtils* files = FileUtils::getInstance();
    if (!files->isFileExist(plistFile)) {
        logWithTag(LogLevel::Error, "particle", "ParticleSystemQuad: cannot find %s", plistFile.c_str());
        return nullptr;
    }
    ValueMap dict = files->getValueMapFromFile(plistFile);
    if (dict.empty()) {
        logWithTag(LogLevel::Error, "particle", "ParticleSystemQuad: %s is empty or not a property list",
                   plistFile.c_str());
        return nullptr;
    }
    return createAutoreleased<ParticleSystemQuad>(
        [&](ParticleSystemQuad* ps) { return ps->initWithDictionary(dict, folderOf(plistFile), plistFile); });
}

ParticleSystemQuad* ParticleSystemQuad::createWithTotalParticles(int count) {
    return createAutoreleased<ParticleSystemQuad>([&](ParticleSystemQuad* ps) {
        if (!ps->initWithTotalParticles(count)) return false;
        // draw() skips a system without a texture, so the shared dot makes this one visible before
        // the caller sets anything.
        ps->setTexture(builtInParticleTexture());
        return true;
    });
}

void ParticleSystemQuad::draw(Renderer* renderer, const AffineTransform& transform, bool) {
    if (_particles.empty() || !_texture || !_glProgramState) return;
    // Each particle covers the whole picture: a trimmed one needs its own texture.
    if (_texture->isTrimmed()) _texture->detachFromAtlas();
    // FREE particles remember a birth place in world space; the inverse brings them back to node
    // space, because corner() applies `transform` to every vertex afterwards.
    const AffineTransform worldToNode = transform.inverse();
    const float opacity = _displayedOpacity / 255.0f;
    // The whole picture (a packed one maps into its atlas page).
    const float u0 = _texture->texU(0), u1 = _texture->texU(static_cast<float>(_texture->getPixelsWide()));
    const float v0 = _texture->texV(0), v1 = _texture->texV(static_cast<float>(_texture->getPixelsHigh()));
    _quads.resize(_particles.size());
    for (size_t i = 0; i < _particles.size(); ++i) {
        const Particle& p = _particles[i];
        const Vec2 centre = particlePositionInNodeSpace(p, worldToNode);
        // Node opacity scales alpha first and the colours through it: red 1 with alpha 0.5 at
        // opacity 0.5 gives 0.25, so both bytes are 64.
        const float a = p.color.a * opacity;
        // Premultiplied vertex colour, to match the premultiplied texture.
        const Color4B c(toByte(p.color.r * a), toByte(p.color.g * a), toByte(p.color.b * a), toByte(a));
        const float half = p.size * 0.5f;
        const float rad = -degreesToRadians(p.rotation);  // clockwise positive
        const float cr = std::cos(rad), sr = std::sin(rad);
        // Rotates the offset about the centre in node space, then moves it to world space, so the
        // node's own scale and rotation also act on the quad.
        auto corner = [&](float x, float y, float u, float v) {
            Vec2 local(centre.x + x * cr - y * sr, centre.y + x * sr + y * cr);
            Vec2 w = transform.apply(local);
            return V3F_C4B_T2F{w.x, w.y, 0, c, u, v};
        };
        // v = 0 is the top of the picture.
        _quads[i] = {corner(-half, -half, u0, v1), corner(half, -half, u1, v1), corner(-half, half, u0, v0),
                     corner(half, half, u1, v0)};
    }
    renderer->addQuads(_quads.data(), _quads.size(), _texture, _glProgramState, _blendFunc);
}

}  // namespace engine
