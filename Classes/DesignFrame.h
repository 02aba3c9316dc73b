#pragma once
// The game places its pictures on a 1024 x 768 design canvas mapped onto the window (the engine
// has no design resolution): design point (X, Y) is drawn at (X * Xfactor, Y * Yfactor).

#include "engine/base/Math.h"

// Window width / (768 if the window is taller than wide, else 1024).
float Xfactor();
// Window height / (768 if the window is wider than tall, else 1024).
float Yfactor();
float meanFactor();
// The window point of a design point.
engine::Vec2 designPoint(float x, float y);
