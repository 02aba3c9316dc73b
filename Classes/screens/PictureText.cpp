/*
 * Centres labels on pictures, turning places measured from the top left into node positions
 * measured from the bottom left.
 */
#include "screens/PictureText.h"

#include "engine/locale/Catalogue.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"

engine::Label* addPictureText(engine::Sprite* picture, const PictureText& place, const engine::Color3B& colour) {
    engine::Label* label =
        engine::Label::createWithTTF("", "FRAHV.TTF", place.size, engine::Size(place.width, place.height),
                                     engine::TextHAlignment::CENTER, engine::TextVAlignment::CENTER);
    label->setColor(colour);
    picture->addChild(label);
    // The label must have its parent by now, as placePictureText() reads the picture's size from
    // it.
    placePictureText(label, place);
    return label;
}

void placePictureText(engine::Label* label, const PictureText& place) {
    const engine::Size picture = label->getParent()->getContentSize();
    // On a picture 600 wide, x 200 becomes 400 when mirrored.
    const float x = engine::i18n::isRightToLeft() ? picture.width - place.x : place.x;
    label->setPosition(engine::Vec2(x, picture.height - place.y));
}
