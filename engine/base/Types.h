/*
 * Small structs that are copied freely and own no resources. Rect is built from a Vec2 and a Size;
 * AffineTransform moves points and boxes, and Mat4::fromAffine lifts it to the 4x4 form so it can
 * be multiplied with a projection. Colours convert from bytes to floats through Color4B. Where a
 * type has both, operator== compares exactly and equals() allows a tolerance, which suits computed
 * coordinates.
 */
#pragma once
// Plain value types of the engine: points, sizes, rectangles, colours and the
// 2D affine transform used by the scene graph. Coordinates are points with the
// origin at the bottom left and y going up.
#include <cmath>
#include <cstdint>
#include <string>

namespace engine {

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

    constexpr Vec2 operator+(const Vec2& o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(const Vec2& o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    // The divisor is not checked: dividing by 0 gives infinities or NaN.
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2& operator+=(const Vec2& o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vec2& operator-=(const Vec2& o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    Vec2& operator*=(float s) {
        x *= s;
        y *= s;
        return *this;
    }
    constexpr bool operator==(const Vec2& o) const { return x == o.x && y == o.y; }
    constexpr bool operator!=(const Vec2& o) const { return !(*this == o); }

    float length() const { return std::sqrt(x * x + y * y); }
    // Skips the square root, which is enough for comparing two lengths.
    float lengthSquared() const { return x * x + y * y; }
    float distance(const Vec2& o) const { return (*this - o).length(); }
    float dot(const Vec2& o) const { return x * o.x + y * o.y; }
    Vec2 getNormalized() const {
        float l = length();
        // The zero vector has no direction and comes back as (0, 0) instead of NaN; (3, 4) becomes
        // (0.6, 0.8).
        return l > 0 ? *this / l : Vec2();
    }
    // Each axis is tested on its own and the tolerance is absolute. Above 1024 neighbouring floats
    // lie more than 1e-4 apart, so there the default amounts to an exact comparison.
    bool equals(const Vec2& o, float eps = 1e-4f) const {
        return std::fabs(x - o.x) <= eps && std::fabs(y - o.y) <= eps;
    }

    // A class is incomplete inside its own body, so these cannot be constexpr members here;
    // Types.cpp defines them.
    static const Vec2 ZERO;
    static const Vec2 ANCHOR_MIDDLE;
    static const Vec2 ANCHOR_BOTTOM_LEFT;
    static const Vec2 ANCHOR_TOP_LEFT;
    static const Vec2 ANCHOR_BOTTOM_RIGHT;
    static const Vec2 ANCHOR_TOP_RIGHT;
    static const Vec2 ANCHOR_MIDDLE_LEFT;
    static const Vec2 ANCHOR_MIDDLE_RIGHT;
    static const Vec2 ANCHOR_MIDDLE_TOP;
    static const Vec2 ANCHOR_MIDDLE_BOTTOM;
};
inline constexpr Vec2 operator*(float s, const Vec2& v) { return v * s; }
using Point = Vec2;

struct Size {
    float width = 0, height = 0;
    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    explicit constexpr Size(const Vec2& v) : width(v.x), height(v.y) {}
    // Only this direction is implicit: vec + size compiles and gives a Vec2, while size + vec does
    // not compile without an explicit Size(vec).
    constexpr operator Vec2() const { return {width, height}; }
    constexpr Size operator+(const Size& o) const { return {width + o.width, height + o.height}; }
    constexpr Size operator-(const Size& o) const { return {width - o.width, height - o.height}; }
    constexpr Size operator*(float s) const { return {width * s, height * s}; }
    constexpr Size operator/(float s) const { return {width / s, height / s}; }
    constexpr bool operator==(const Size& o) const { return width == o.width && height == o.height; }
    constexpr bool operator!=(const Size& o) const { return !(*this == o); }
    bool equals(const Size& o, float eps = 1e-4f) const {
        return std::fabs(width - o.width) <= eps && std::fabs(height - o.height) <= eps;
    }
    static const Size ZERO;
};

// Nothing normalises a negative size. With a negative width getMaxX() is below getMinX(), and
// containsPoint() is false for every point.
struct Rect {
    Vec2 origin;
    Size size;
    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr Rect(const Vec2& o, const Size& s) : origin(o), size(s) {}

    float getMinX() const { return origin.x; }
    float getMidX() const { return origin.x + size.width * 0.5f; }
    float getMaxX() const { return origin.x + size.width; }
    float getMinY() const { return origin.y; }
    float getMidY() const { return origin.y + size.height * 0.5f; }
    float getMaxY() const { return origin.y + size.height; }

    // Edges count as inside, so a tap exactly on a button's border hits it.
    bool containsPoint(const Vec2& p) const {
        return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
    }
    bool intersectsRect(const Rect& r) const {
        // Looks for a gap on either axis. Touching edges count as an overlap, in line with
        // containsPoint(): (0, 0, 10, 10) and (10, 0, 5, 5) intersect.
        return !(getMaxX() < r.getMinX() || r.getMaxX() < getMinX() || getMaxY() < r.getMinY() ||
                 r.getMaxY() < getMinY());
    }
    Rect unionWithRect(const Rect& r) const;
    bool operator==(const Rect& o) const { return origin == o.origin && size == o.size; }
    bool equals(const Rect& o, float eps = 1e-4f) const {
        // Compares origin and size, not the far edges, so getMaxX() of two equal rectangles may
        // differ by about twice eps.
        return origin.equals(o.origin, eps) && size.equals(o.size, eps);
    }
    static const Rect ZERO;
};

struct Color3B {
    uint8_t r = 255, g = 255, b = 255;
    constexpr Color3B() = default;
    // Channels are bytes, so a larger number passed in parentheses wraps: 300 becomes 44. Clamp
    // computed values first.
    constexpr Color3B(uint8_t r_, uint8_t g_, uint8_t b_) : r(r_), g(g_), b(b_) {}
    constexpr bool operator==(const Color3B& o) const { return r == o.r && g == o.g && b == o.b; }
    constexpr bool operator!=(const Color3B& o) const { return !(*this == o); }
    static const Color3B WHITE, BLACK, RED, GREEN, BLUE, YELLOW, ORANGE, GRAY, MAGENTA;
};

struct Color4B {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    constexpr Color4B() = default;
    constexpr Color4B(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr Color4B(const Color3B& c, uint8_t a_) : r(c.r), g(c.g), b(c.b), a(a_) {}
    constexpr bool operator==(const Color4B& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    constexpr bool operator!=(const Color4B& o) const { return !(*this == o); }
    static const Color4B WHITE, BLACK, TRANSPARENT_BLACK;
};

struct Color4F {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color4F() = default;
    constexpr Color4F(float r_, float g_, float b_, float a_) : r(r_), g(g_), b(b_), a(a_) {}
    // Dividing by 255 and not 256 makes a full channel exactly 1; 127 becomes about 0.498.
    // Channels given directly as floats are not clamped.
    constexpr explicit Color4F(const Color4B& c) : r(c.r / 255.f), g(c.g / 255.f), b(c.b / 255.f), a(c.a / 255.f) {}
};

// A 2D affine transform: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct AffineTransform {
    // (a, b) is where the x axis (1, 0) goes and (c, d) where the y axis goes, before the shift by
    // (tx, ty). A counterclockwise turn has a = d = cos, b = sin and c = -sin.
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    Vec2 apply(const Vec2& p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // this * o: apply `o` first, then this.
    AffineTransform concat(const AffineTransform& o) const {
        // Order matters. A shift by (10, 0) concat a scale of 2 takes (1, 1) to (12, 2); the scale
        // concat the shift takes it to (22, 2).
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    AffineTransform inverse() const {
        float det = a * d - b * c;
        // A transform that flattens the plane, such as a scale of 0 on one axis, has no inverse.
        // The identity is returned, so a caller who must tell the cases apart has to check the
        // determinant itself.
        if (det == 0) return {};
        float id = 1.0f / det;
        // The last two values undo the shift in the inverted axes: for scale 2 with tx = 10, a
        // becomes 0.5 and tx becomes -5, so 12 maps back to 1.
        return {d * id, -b * id, -c * id, a * id, (c * ty - d * tx) * id, (b * tx - a * ty) * id};
    }
    Rect applyToRect(const Rect& r) const;
    static const AffineTransform IDENTITY;
};

// Column-major 4x4 matrix, as OpenGL takes it; used for projections.
struct Mat4 {
    // Starts as the identity, so builders fill in only the entries they change. The translation
    // sits in m[12] and m[13].
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    static Mat4 orthographic(float left, float right, float bottom, float top, float nearZ, float farZ);
    static Mat4 fromAffine(const AffineTransform& t);
    Mat4 operator*(const Mat4& o) const;
    Vec2 transformPoint(const Vec2& p) const;  // w assumed 1, z 0
};

// Blend factors as GL enums (GL_ONE, GL_ONE_MINUS_SRC_ALPHA, ...).
struct BlendFunc {
    // The defaults match ALPHA_PREMULTIPLIED: the source colour is taken as already multiplied by
    // its alpha, hence factor one.
    uint32_t src = 1;       // GL_ONE
    uint32_t dst = 0x0303;  // GL_ONE_MINUS_SRC_ALPHA
    bool operator==(const BlendFunc& o) const { return src == o.src && dst == o.dst; }
    bool operator!=(const BlendFunc& o) const { return !(*this == o); }
    static const BlendFunc DISABLE;                  // one, zero
    static const BlendFunc ALPHA_PREMULTIPLIED;      // one, one-minus-src-alpha
    static const BlendFunc ALPHA_NON_PREMULTIPLIED;  // src-alpha, one-minus-src-alpha
    static const BlendFunc ADDITIVE;                 // src-alpha, one
};

constexpr float kPi = 3.14159265358979323846f;
// Angles are not wrapped: 450 degrees gives 2.5 pi, so full turns survive the conversion.
inline float degreesToRadians(float d) { return d * kPi / 180.0f; }
inline float radiansToDegrees(float r) { return r * 180.0f / kPi; }
// Expects lo <= hi. A NaN fails both comparisons and is returned unchanged.
inline float clampf(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

std::string toString(const Vec2& v);
// Without its own overload a Size would convert to Vec2 and print as a point: "(30, 40)" instead
// of "30 x 40".
std::string toString(const Size& s);
std::string toString(const Rect& r);

}  // namespace engine
