#include "DesignFrame.h"

#include <algorithm>

#include "engine/scene/Director.h"
#include "engine/scene/Node.h"

float Xfactor() {
    engine::Size size = engine::Director::getInstance()->getWinSize();
    return size.width / (size.height > size.width ? kDesignSize.height : kDesignSize.width);
}

float Yfactor() {
    engine::Size size = engine::Director::getInstance()->getWinSize();
    return size.height / (size.width > size.height ? kDesignSize.height : kDesignSize.width);
}

float meanFactor() { return (Xfactor() + Yfactor()) / 2; }

engine::Vec2 designPoint(float x, float y) { return engine::Vec2(x * Xfactor(), y * Yfactor()); }

void fitDesignCanvas(engine::Node* canvas) {
    const engine::Size window = engine::Director::getInstance()->getWinSize();
    const float scale = std::min(window.width / kDesignSize.width, window.height / kDesignSize.height);
    canvas->setAnchorPoint(engine::Vec2(0, 0));
    canvas->setScale(scale);
    canvas->setPosition((window.width - kDesignSize.width * scale) / 2,
                        (window.height - kDesignSize.height * scale) / 2);
}
