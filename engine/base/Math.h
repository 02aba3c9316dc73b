/*
 * Small value types for placing things in the plane. A Rect joins a Vec2 corner and a Size, and
 * Mat4 carries points and rectangles from one coordinate space to another, using just its x, y and
 * translation entries for that. Everything is held in floats and compared exactly, so two results
 * reached by different arithmetic may count as different.
 */
#pragma once
// Points, sizes, rectangles and the 4 × 4 transform used by the node tree. Points are in window
// points with the origin at the bottom left.

#include <cmath>

namespace engine {

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

    constexpr Vec2 operator+(const Vec2& o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(const Vec2& o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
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
    constexpr bool operator==(const Vec2& o) const { return x == o.x && y == o.y; }
    constexpr bool operator!=(const Vec2& o) const { return !(*this == o); }

    float length() const { return std::sqrt(x * x + y * y); }
    float distance(const Vec2& o) const { return (*this - o).length(); }
    // A zero vector stays zero, which avoids dividing by zero; (3, 4) has length 5 and gives (0.6,
    // 0.8).
    Vec2 normalized() const {
        float l = length();
        return l > 0 ? Vec2{x / l, y / l} : Vec2{};
    }
};

struct Size {
    float width = 0, height = 0;
    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    constexpr bool operator==(const Size& o) const { return width == o.width && height == o.height; }
    constexpr bool operator!=(const Size& o) const { return !(*this == o); }
    constexpr Size operator*(float s) const { return {width * s, height * s}; }
};

struct Rect {
    Vec2 origin;
    Size size;
    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr Rect(const Vec2& o, const Size& s) : origin(o), size(s) {}

    float getMinX() const { return origin.x; }
    float getMaxX() const { return origin.x + size.width; }
    float getMinY() const { return origin.y; }
    float getMaxY() const { return origin.y + size.height; }
    float getMidX() const { return origin.x + size.width * 0.5f; }
    float getMidY() const { return origin.y + size.height * 0.5f; }
    // Edges count as inside.
    bool containsPoint(const Vec2& p) const {
        return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
    }
    bool intersectsRect(const Rect& r) const {
        // Two rectangles are apart only when one ends before the other starts on some axis.
        // Touching counts as meeting: 0..10 and 10..20 pass, as 10 < 10 is false.
        return !(getMaxX() < r.getMinX() || r.getMaxX() < getMinX() || getMaxY() < r.getMinY() ||
                 r.getMaxY() < getMinY());
    }
    bool equals(const Rect& r) const { return origin == r.origin && size == r.size; }
};

// Column-major 4 × 4 matrix (m[column * 4 + row]), as GL expects.
struct Mat4 {
    float m[16];

    Mat4() { setIdentity(); }
    void setIdentity() {
        // The multiples of 5 (0, 5, 10 and 15) are the diagonal.
        for (int i = 0; i < 16; ++i) m[i] = (i % 5 == 0) ? 1.f : 0.f;
    }
    static Mat4 identity() { return Mat4(); }
    // A matrix off by rounding, as can happen after multiplying by an inverse, does not count as
    // the identity.
    bool isIdentity() const {
        for (int i = 0; i < 16; ++i)
            if (m[i] != ((i % 5 == 0) ? 1.f : 0.f)) return false;
        return true;
    }
    static Mat4 orthographic(float left, float right, float bottom, float top, float nearZ, float farZ);

    // The right operand acts first: (a * b) moves a point as b would, then as a would, so the
    // outer transform goes on the left.
    Mat4 operator*(const Mat4& o) const;
    Vec2 transformPoint(const Vec2& p) const {
        // Treats p as (x, y, 0, 1), so the translation in m[12] and m[13] is added in full; the
        // resulting z and w are not computed.
        return {m[0] * p.x + m[4] * p.y + m[12], m[1] * p.x + m[5] * p.y + m[13]};
    }
    // The smallest upright rectangle holding the rectangle (0, 0, size) once transformed.
    Rect transformBounds(const Size& size) const;
    // Inverse of an affine 2D transform (the node tree only produces those).
    Mat4 inverseAffine() const;
};

inline float degreesToRadians(float degrees) { return degrees * 0.017453292519943295f; }
inline float radiansToDegrees(float radians) { return radians * 57.29577951308232f; }

}  // namespace engine
