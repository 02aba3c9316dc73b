#include "park/ParkPicture.h"

#include <array>

#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Sprite.h"
#include "park/EarlierParks.h"
#include "park/HueManger.h"
#include "park/ItemCatalogue.h"

namespace {

constexpr int kGroundZ = -100;
// The ground reaches this far below and above the map (map units): the picture shows the map's
// whole width and the ground's whole height.
constexpr float kGroundMarginY = 200;
const catalogue::MapPoint kGroundCentre{1600, 1000};

// Every park item at its map point, in map units, as the park builds it, in the design's variant
// and tint; one hue manager a category, since a manager draws all its states at its latest hue.
void addParkItems(engine::Node* map, const ParkDesign& design,
                  std::array<engine::RefPtr<HueManger>, catalogue::kCategoryCount>& hues) {
    for (engine::RefPtr<HueManger>& hue : hues) hue = HueManger::create();
    for (const catalogue::SpriteRef& ref : catalogue::buildOrder()) {
        const catalogue::Piece& piece = catalogue::piece(ref);
        const int variant = catalogue::variantToShow(ref.category, design.variant[ref.category - 1]);
        engine::Sprite* sprite = engine::Sprite::create(catalogue::parkImageName(ref, variant));
        sprite->setAnchorPoint(engine::Vec2(piece.anchor.x, piece.anchor.y));
        sprite->setPosition(piece.position.x, piece.position.y);
        sprite->setFlippedX(piece.mirrored);
        map->addChild(sprite, piece.z);
        if (!catalogue::restoresTintAtLoad(ref.category, variant)) continue;
        const float angle = catalogue::hueAngleDegrees(catalogue::hueToApply(design.tint[ref.category - 1]));
        sprite->setGLProgramState(hues[ref.category - 1]->getHueGLProgramState(angle));
    }
}

}  // namespace

namespace ParkPicture {

engine::Image draw(const ParkDesign& design) {
    engine::RenderTexture* target = engine::RenderTexture::create(kWidth, kHeight);
    if (!target) return {};
    engine::RefPtr<engine::Node> map(engine::Node::create());
    engine::Sprite* ground = engine::Sprite::create("bg.jpg");
    ground->setPosition(kGroundCentre.x, kGroundCentre.y);
    map->addChild(ground, kGroundZ);
    std::array<engine::RefPtr<HueManger>, catalogue::kCategoryCount> hues;
    addParkItems(map.get(), design, hues);
    const float scale = float(kWidth) / catalogue::kMapSize.x;
    map->setScale(scale);
    map->setPosition(0, kGroundMarginY * scale);

    engine::Director* director = engine::Director::getInstance();
    engine::Renderer* renderer = director->getRenderer();
    target->beginWithClear(0, 0, 0, 1);
    map->visit(renderer, engine::Mat4::identity(), 0);
    target->end();
    renderer->render();
    // The park's pictures stay cached only where the park is on show: once this frame's nodes
    // are gone, what only the cache holds goes too.
    director->performNextFrame([] { engine::Director::getInstance()->getTextureCache()->removeUnusedTextures(); });
    return target->newImage();
}

bool write(const ParkDesign& design, const std::string& path) {
    const engine::Image picture = draw(design);
    if (picture.empty()) {
        engine::log("Park picture: nothing could be drawn for %s", path.c_str());
        return false;
    }
    return engine::savePng(picture, path);
}

}  // namespace ParkPicture
