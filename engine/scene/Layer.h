#pragma once

#include "engine/render/Types.h"
#include "engine/scene/Node.h"

namespace engine {

// A full-window container. Its position is its bottom-left corner.
class Layer : public Node {
public:
    static Layer* create();
    bool init() override;

protected:
    Layer() = default;
};

// A layer filled with one colour.
class LayerColor : public Layer {
public:
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);
    virtual bool initWithColor(const Color4B& color);
    virtual bool initWithColor(const Color4B& color, float width, float height);
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

protected:
    LayerColor() = default;
};

}  // namespace engine
