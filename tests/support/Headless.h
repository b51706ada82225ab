#pragma once
// Boots the engine headless for a test: an off-screen view of a given size,
// a temporary writable directory, the source tree's content pack as asset
// root, and a virtual clock stepped in 1/60 s frames. Touches are given in
// design points and converted to the screen pixels a window would deliver.
#include <memory>
#include <string>

#include "base/Types.h"
#include "support/TempDir.h"

namespace engine {
class GLViewHeadless;
class Image;
class Node;
class Scene;
}  // namespace engine

namespace frosttest {

class Headless {
public:
    static constexpr float kFrame = 1.0f / 60.0f;

    // Frame size in pixels; the design resolution is set to the same size
    // unless the test sets its own.
    explicit Headless(int width = 640, int height = 960);
    ~Headless();

    engine::GLViewHeadless* view() const { return _view; }
    const TempDir& dir() const { return _dir; }

    // Runs frames of 1/60 s until `seconds` of virtual time have passed.
    void advance(float seconds);
    void frame(float dt = kFrame);
    int framesFor(float seconds) const;

    // Touches at design points (id 0 unless told).
    void press(const engine::Vec2& p, int id = 0);
    void move(const engine::Vec2& p, int id = 0);
    void release(const engine::Vec2& p, int id = 0);
    void cancel(const engine::Vec2& p, int id = 0);
    // press, one frame, release, one frame.
    void tap(const engine::Vec2& p);
    void key(int code);  // press and release

    // Reads the last drawn frame back (rows top-down).
    bool capture(engine::Image& out) const;
    // RGBA of the pixel at a design point in the last frame.
    engine::Color4B pixelAt(const engine::Vec2& designPoint) const;

private:
    TempDir _dir;
    engine::GLViewHeadless* _view = nullptr;
};

// Asserts that two colours differ by at most `tol` per channel.
bool colorNear(const engine::Color4B& a, const engine::Color4B& b, int tol);
std::string describe(const engine::Color4B& c);

}  // namespace frosttest
