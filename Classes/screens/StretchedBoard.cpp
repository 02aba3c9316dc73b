/*
 * Draws one texture as a three by three grid of child sprites, each showing its own part of the
 * picture. Creation loads the picture, fixes the edge and makes the nine pieces; after that, a
 * change of size or mirroring only stores the new state and lays the same pieces out again from
 * it.
 */
#include "screens/StretchedBoard.h"

#include <algorithm>

#include "engine/render/Texture2D.h"
#include "engine/scene/Sprite.h"

StretchedBoard* StretchedBoard::create(const std::string& file, float edge) {
    return engine::createWith(new StretchedBoard(), &StretchedBoard::initWithPicture, file, edge);
}

bool StretchedBoard::initWithPicture(const std::string& file, float edge) {
    if (!Node::init()) return false;
    engine::Sprite* whole = engine::Sprite::create(file);
    if (!whole) return false;
    _picture = whole->getContentSize();
    // Two edges never exceed the picture: a 100 x 60 picture with an edge of 40 gets 30, which
    // leaves a middle row of height 0.
    _edge = std::min({edge, _picture.width / 2, _picture.height / 2});
    for (engine::Sprite*& piece : _pieces) {
        piece = engine::Sprite::createWithTexture(whole->getTexture());
        // Anchored at the lower left, so a piece's position is its cell's corner and scaling grows
        // it up and to the right.
        piece->setAnchorPoint(engine::Vec2(0, 0));
        addChild(piece);
    }
    setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    // Must follow the loop, since the layout uses all nine pieces.
    setBoardSize(_picture);
    return true;
}

void StretchedBoard::setBoardSize(const engine::Size& size) {
    // Keeps the middle column and row from getting a negative size.
    setContentSize(engine::Size(std::max(size.width, 2 * _edge), std::max(size.height, 2 * _edge)));
    layOutPieces();
}

void StretchedBoard::setFlippedX(bool flipped) {
    _flipped = flipped;
    layOutPieces();
}

// Column c and row r of the picture (texture rows counted from its top) against the board's
// (counted from its bottom): the pieces' texture rectangles, where they stand and how far they
// stretch.
void StretchedBoard::layOutPieces() {
    const float pictureX[] = {0, _edge, _picture.width - _edge, _picture.width};
    const float pictureY[] = {0, _edge, _picture.height - _edge, _picture.height};
    const float boardX[] = {0, _edge, _contentSize.width - _edge, _contentSize.width};
    const float boardY[] = {0, _edge, _contentSize.height - _edge, _contentSize.height};
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column) {
            engine::Sprite* piece = _pieces[size_t(row * 3 + column)];
            // Mirroring takes both steps: the left cell shows the picture's right column, and the
            // piece itself is flipped below.
            const int pictureColumn = _flipped ? 2 - column : column;
            const int pictureRow = 2 - row;  // the picture's rows run from its top
            const engine::Rect source(pictureX[pictureColumn], pictureY[pictureRow],
                                      pictureX[pictureColumn + 1] - pictureX[pictureColumn],
                                      pictureY[pictureRow + 1] - pictureY[pictureRow]);
            piece->setTextureRect(source);
            piece->setFlippedX(_flipped);
            const float width = boardX[column + 1] - boardX[column], height = boardY[row + 1] - boardY[row];
            // With a 100 wide picture, an edge of 20 and a 300 wide board, corners scale by 20 /
            // 20 = 1 and the middle by 260 / 60. An empty source keeps 1 to avoid dividing by
            // zero.
            piece->setScale(source.size.width > 0 ? width / source.size.width : 1,
                            source.size.height > 0 ? height / source.size.height : 1);
            piece->setPosition(boardX[column], boardY[row]);
        }
}
