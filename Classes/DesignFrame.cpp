#include "DesignFrame.h"

#include "engine/scene/Director.h"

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
