#pragma once
// Words the game writes over its own pictures where the drawing leaves room for them (the panels'
// headings, the buttons' captions), in the family's language: a label in the picture's own pixels,
// boxed so that a long translation wraps or shrinks instead of running over the drawing, and
// mirrored for a language written from right to left.

#include "engine/base/Color.h"

namespace engine {
class Label;
class Sprite;
}  // namespace engine

struct PictureText {
    float x, y;           // the box's centre, pixels of the picture from its top left (as it is drawn)
    float width, height;  // the box
    float size;           // the font size, pixels of the picture
};

// A label on `picture` at `place`, in the game's font; its text is set by the caller.
engine::Label* addPictureText(engine::Sprite* picture, const PictureText& place, const engine::Color3B& colour);
// Puts it at its place again (after a change of language, which may mirror it).
void placePictureText(engine::Label* label, const PictureText& place);
