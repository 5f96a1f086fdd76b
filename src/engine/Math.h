/*
 * Does vector arithmetic, packs and unpacks colours, and builds, chains and inverts transforms.
 * Transforms act on column vectors, so in `parent * child` the child applies first and the parent
 * second. Angles are degrees at every call and become radians only inside. Trs builds a transform
 * from its parts, and ScaleX, ScaleY and RotationDegrees read such parts back from the matrix.
 */
#pragma once
// Small value types shared by the engine and the game: points, colours and the 2D affine
// transform the scene uses to place rectangles on the canvas.

#include <cmath>
#include <cstdint>

namespace engine {

struct Vec2 {
    float x = 0;
    float y = 0;

    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    // Component by component: {2, 3} * {4, 5} is {8, 15}. Dot gives the single sum.
    constexpr Vec2 operator*(Vec2 o) const { return {x * o.x, y * o.y}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vec2& operator+=(Vec2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    constexpr Vec2& operator-=(Vec2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    // Exact, with no tolerance, so results of different calculations may differ in the last bit.
    constexpr bool operator==(const Vec2&) const = default;

    constexpr float Dot(Vec2 o) const { return x * o.x + y * o.y; }
    // Spares the square root when lengths are only compared; compare it with a squared limit.
    constexpr float SqrMagnitude() const { return x * x + y * y; }
    float Magnitude() const { return std::sqrt(SqrMagnitude()); }
};

struct Vec3 {
    float x = 0;
    float y = 0;
    float z = 0;

    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
    constexpr Vec2 XY() const { return {x, y}; }
    constexpr bool operator==(const Vec3&) const = default;
};

// A colour with float components in [0, 1].
struct Color {
    float r = 1;
    float g = 1;
    float b = 1;
    float a = 1;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}

    // Does not clamp: a byte outside 0 to 255 gives a component outside [0, 1].
    static constexpr Color FromBytes(int r, int g, int b, int a = 255) {
        return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
    }
    // 0xFF8000 gives r = 1, g = 128 / 255 and b = 0; bits above the lowest 24 are ignored.
    static constexpr Color FromHex(uint32_t rgb, int a = 255) {
        return FromBytes((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF, a);
    }
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    // Transparent white, so a blend between it and White changes the alpha alone.
    static constexpr Color Clear() { return {1, 1, 1, 0}; }

    constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
    constexpr bool operator==(const Color&) const = default;

    // The colour as 0xRRGGBB, rounding each component to 8 bits.
    constexpr uint32_t Rgb24() const { return (ToByte(r) << 16) | (ToByte(g) << 8) | ToByte(b); }
    static constexpr uint32_t ToByte(float v) {
        // The limits come first because a negative float must not be cast to unsigned. The added
        // half rounds: 0.5 becomes 127.5, then 128.
        return v <= 0 ? 0u : v >= 1 ? 255u : static_cast<uint32_t>(v * 255.0f + 0.5f);
    }
};

// Row-major 2x3 affine transform: (x, y) -> (a*x + b*y + tx, c*x + d*y + ty).
struct Affine2 {
    float a = 1, b = 0, tx = 0;
    float c = 0, d = 1, ty = 0;

    // Scales, then turns, then moves: with t = {10, 0}, 90 degrees and s = {2, 1}, the point (1,
    // 0) goes to (2, 0), (0, 2) and last (10, 2).
    static Affine2 Trs(Vec2 t, float degrees, Vec2 s) {
        // Without a turn the terms off the diagonal are exactly 0, which RotationDegrees tests
        // for.
        if (degrees == 0) {
            return {s.x, 0, t.x, 0, s.y, t.y};
        }
        float rad = degrees * 0.017453292f;
        float cs = std::cos(rad);
        float sn = std::sin(rad);
        return {cs * s.x, -sn * s.y, t.x, sn * s.x, cs * s.y, t.y};
    }
    constexpr Affine2 operator*(const Affine2& o) const {
        return {a * o.a + b * o.c, a * o.b + b * o.d, a * o.tx + b * o.ty + tx,
                c * o.a + d * o.c, c * o.b + d * o.d, c * o.tx + d * o.ty + ty};
    }
    constexpr Vec2 Apply(Vec2 p) const { return {a * p.x + b * p.y + tx, c * p.x + d * p.y + ty}; }
    // Returns false for a degenerate transform (a zero scale), leaving `out` untouched.
    bool Inverse(Affine2& out) const {
        float det = a * d - b * c;
        if (std::fabs(det) < 1e-12f) {
            return false;
        }
        float id = 1.0f / det;
        // The last term of each row undoes the move: a scale of 2 with tx = 10 inverts to 0.5 * x
        // - 5. The whole result is built before the assignment, so `out` may be this transform
        // itself.
        out = {d * id, -b * id, (b * ty - d * tx) * id, -c * id, a * id, (c * tx - a * ty) * id};
        return true;
    }
    // The length of the matrix's first column, so never negative: a mirrored axis loses its sign
    // here.
    float ScaleX() const { return std::sqrt(a * a + c * c); }
    float ScaleY() const { return std::sqrt(b * b + d * d); }
    float RotationDegrees() const { return c == 0 && a > 0 ? 0.0f : std::atan2(c, a) * 57.29578f; }
};

}  // namespace engine
