#pragma once
// The game places its pictures on a 1024 x 768 design canvas mapped onto the window (the engine
// has no design resolution): design point (X, Y) is drawn at (X * Xfactor, Y * Yfactor).

#include "engine/base/Math.h"

inline constexpr engine::Size kDesignSize(1024, 768);

// Window width / (design height if the window is taller than wide, else design width).
float Xfactor();
// Window height / (design height if the window is wider than tall, else design width).
float Yfactor();
float meanFactor();
// The window point of a design point.
engine::Vec2 designPoint(float x, float y);

namespace engine {
class Node;
}
// The whole design canvas at the window's middle, as large as the window lets it be without
// cutting any of it off: the children of `canvas` are placed in design points and sized in design
// units, and stay inside the window at every shape.
void fitDesignCanvas(engine::Node* canvas);
