/*
 * Builds, combines and inverts transforms, and bounds a transformed rectangle. Each matrix result
 * starts as the identity, so entries not written, such as z in the inverse, keep their identity
 * values.
 */
#include "engine/base/Math.h"

#include <algorithm>

namespace engine {

Mat4 Mat4::orthographic(float left, float right, float bottom, float top, float nearZ, float farZ) {
    Mat4 r;
    // With left 0 and right 800, x = 0 maps to -1 and x = 800 to 1. Opposite edges must differ, as
    // their distance is the divisor.
    r.m[0] = 2.f / (right - left);
    r.m[5] = 2.f / (top - bottom);
    r.m[10] = -2.f / (farZ - nearZ);
    r.m[12] = -(right + left) / (right - left);
    r.m[13] = -(top + bottom) / (top - bottom);
    r.m[14] = -(farZ + nearZ) / (farZ - nearZ);
    return r;
}

Mat4 Mat4::operator*(const Mat4& o) const {
    Mat4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float sum = 0;
            for (int k = 0; k < 4; ++k) sum += m[k * 4 + row] * o.m[c * 4 + k];
            r.m[c * 4 + row] = sum;
        }
    return r;
}

Rect Mat4::transformBounds(const Size& size) const {
    // All four corners are needed, since rotation can make any of them the extreme: a quarter turn
    // counterclockwise takes 10 by 20 to x -20..0, y 0..10.
    const Vec2 corners[4] = {transformPoint({0, 0}), transformPoint({size.width, 0}), transformPoint({0, size.height}),
                             transformPoint({size.width, size.height})};
    float minX = corners[0].x, maxX = minX, minY = corners[0].y, maxY = minY;
    for (const Vec2& c : corners) {
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y);
        maxY = std::max(maxY, c.y);
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

Mat4 Mat4::inverseAffine() const {
    // [a c tx; b d ty] in the x/y block.
    float a = m[0], b = m[1], c = m[4], d = m[5], tx = m[12], ty = m[13];
    float det = a * d - b * c;
    Mat4 r;
    // A transform that flattens the plane, such as a scale of 0, has no inverse; the caller gets
    // the identity.
    if (det == 0) return r;
    float inv = 1.f / det;
    r.m[0] = d * inv;
    r.m[1] = -b * inv;
    r.m[4] = -c * inv;
    r.m[5] = a * inv;
    r.m[12] = (c * ty - d * tx) * inv;
    r.m[13] = (b * tx - a * ty) * inv;
    return r;
}

}  // namespace engine
