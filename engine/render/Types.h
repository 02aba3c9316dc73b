#pragma once
// Vertex layout and blend modes shared by the renderer and the nodes that queue quads.

#include <cstdint>

#include "engine/base/Color.h"

namespace engine {

struct V3F_C4B_T2F {
    float x, y, z;
    Color4B color;
    float u, v;
};

// Four corners: top left, bottom left, top right, bottom right.
struct Quad {
    V3F_C4B_T2F tl, bl, tr, br;
};

struct BlendFunc {
    uint32_t src, dst;  // GL blend factors
    bool operator==(const BlendFunc& o) const { return src == o.src && dst == o.dst; }
    bool operator!=(const BlendFunc& o) const { return !(*this == o); }
    static const BlendFunc ALPHA_PREMULTIPLIED;      // ONE, ONE_MINUS_SRC_ALPHA
    static const BlendFunc ALPHA_NON_PREMULTIPLIED;  // SRC_ALPHA, ONE_MINUS_SRC_ALPHA
    static const BlendFunc ADDITIVE;                 // SRC_ALPHA, ONE
    static const BlendFunc DISABLE;                  // ONE, ZERO
};

}  // namespace engine
