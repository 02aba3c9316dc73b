#pragma once
// A board picture that takes any size without stretching its rounded corners: drawn in nine
// pieces, its corners (`edge` pixels square) as drawn, its edges stretched along and its middle
// both ways. Sized in the picture's own pixels; its anchor is its middle.

#include <array>
#include <string>

#include "engine/scene/Node.h"

namespace engine {
class Sprite;
}

class StretchedBoard final : public engine::Node {
public:
    // nullptr when the picture cannot be loaded.
    static StretchedBoard* create(const std::string& file, float edge);
    // At least two edges each way; a smaller size is taken as that.
    void setBoardSize(const engine::Size& size);
    // Mirrors the drawing left for right (for a language written from right to left).
    void setFlippedX(bool flipped);
    bool isFlippedX() const { return _flipped; }

private:
    StretchedBoard() = default;
    bool initWithPicture(const std::string& file, float edge);
    void layOutPieces();

    std::array<engine::Sprite*, 9> _pieces{};  // children, row by row from the bottom left
    engine::Size _picture;
    float _edge = 0;
    bool _flipped = false;
};
