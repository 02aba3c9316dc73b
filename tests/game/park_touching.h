#pragma once
// What the tests of touching the park share: entering a fresh park, finding window points on the
// park's drawn pictures (worked out from the sprites' own transforms and their pixels, never typed
// in), pressing thumbnails and moving the hue slider as a finger would.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "DesignFrame.h"
#include "engine/image/Image.h"
#include "engine/input/Touch.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/platform/UserDefault.h"
#include "engine/render/GLProgram.h"
#include "engine/render/GLProgramCache.h"
#include "engine/render/GLProgramState.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "park/HitDetectHelper.h"
#include "park/HueManger.h"
#include "park/ItemCatalogue.h"
#include "park/PlayArea.h"
#include "support/Harness.h"
#include "support/Pixels.h"
#include "support/Screens.h"
#include "support/common/Text.h"

namespace park_touching {

using testing_support::colourDistance;
using testing_support::endsWith;
using testing_support::Harness;
using testing_support::hueTurned;
using testing_support::imageOf;
using testing_support::onScreen;
using testing_support::showsImage;
using testing_support::windowBox;

// A new play area in place of the running scene (or the first one), as the loading screen makes.
inline PlayArea* enterPark(Harness& harness, bool helpAlreadyShown = true) {
    harness.drawOneFrameIn(Harness::kScreenTestDrawing);
    engine::UserDefault::getInstance()->setBoolForKey("ShowHInt", helpAlreadyShown);
    engine::Director* director = engine::Director::getInstance();
    if (director->getRunningScene()) {
        director->replaceScene(PlayArea::createScene());
        harness.step();
    } else {
        harness.run(PlayArea::createScene());
    }
    harness.audio().clear();
    return &testing_support::runningScreen<PlayArea>();
}

// The particle art tells the generated emitters apart: "particle_sparkle.png" (Sparkling),
// "particle_star.png" (TapParticle), "particle_leaf.png" (Leafs), "particle_puff.png"
// (CloudBlast), "particle_drop.png" (CloudRain).
inline std::vector<engine::ParticleSystem*> particlesWithArt(const engine::Node* parent, const std::string& art) {
    std::vector<engine::ParticleSystem*> found;
    for (engine::Node* child : parent->getChildren())
        if (auto* system = dynamic_cast<engine::ParticleSystem*>(child))
            if (system->getTexture() && endsWith(system->getTexture()->getPath(), "/" + art)) found.push_back(system);
    return found;
}

inline bool isTinted(const engine::Sprite* sprite) {
    const engine::GLProgramState* state = sprite->getGLProgramState();
    return state && state->getGLProgram() == engine::GLProgramCache::getInstance()->getGLProgram("hue_program");
}

// Every sprite a tap can land on: the scenery and all park sprites (lamp 1 included).
struct Target {
    engine::Sprite* sprite;
    bool byBox;  // playground part 3 takes its whole rectangle
};

inline std::vector<Target> tapTargets(const PlayArea* park) {
    std::vector<Target> targets;
    for (engine::Sprite* cloud : park->getClouds()) targets.push_back({cloud, false});
    for (engine::Sprite* car : park->getCars()) targets.push_back({car, false});
    for (engine::Sprite* boat : park->getBoats()) targets.push_back({boat, false});
    for (const catalogue::Category& category : catalogue::categories())
        for (engine::Sprite* sprite : park->spritesOf(category.number))
            targets.push_back({sprite, category.number == 3});
    return targets;
}

inline bool lands(const Target& target, const engine::Vec2& window) {
    if (target.byBox)
        return target.sprite->getBoundingBox().containsPoint(target.sprite->getParent()->convertToNodeSpace(window));
    engine::RefPtr<engine::Touch> touch(engine::Touch::create(0, window));
    return HitDetectHelper::hitTest(target.sprite, touch.get(), 0, 0);
}

// Where the park's own controls stand now and take touches before the park does: the panel, the
// slider, the toolbar and the reset button.
inline std::vector<engine::Rect> controlAreas(const PlayArea* park) {
    const engine::Node* controls[] = {park->getSidePanel(),   park->getCloseButton(),  park->getHueSlider(),
                                      park->getResetButton(), park->getSettingsItem(), park->getBackItem(),
                                      park->getSaveItem(),    park->getViewToggle()};
    std::vector<engine::Rect> areas;
    for (const engine::Node* control : controls) areas.push_back(windowBox(control));
    return areas;
}

// Lands on every expected target and on no other one (the expected ones are tried first: most
// points fail there, at one pixel test).
inline bool landsExactlyOn(const std::vector<Target>& targets, const std::vector<engine::Sprite*>& expected,
                           const engine::Vec2& window) {
    const auto isExpected = [&](const Target& t) {
        return std::find(expected.begin(), expected.end(), t.sprite) != expected.end();
    };
    for (const Target& target : targets)
        if (isExpected(target) && !lands(target, window)) return false;
    for (const Target& target : targets)
        if (!isExpected(target) && lands(target, window)) return false;
    return true;
}

struct Search {
    float margin = 4;  // the four points around that must land the same
    std::function<bool(const engine::Vec2&)> alsoFits;
    // Off: points beyond the window's edge count too (boats 2 and 4 float below the map's
    // bottom edge, out of the window at the unzoomed scale).
    bool onScreen = true;
    // Targets drawn under `area` do not count (for looking at what `area` draws).
    bool ignoreBelow = false;
};

// A window point inside `area`'s picture rectangle that lands on exactly the `expected` targets,
// and so do four points `margin` away (the park sways and drives on while a finger taps), off
// the park's controls. Points near the centre of `area` come first.
inline std::optional<engine::Vec2> findPoint(const PlayArea* park, const engine::Sprite* area,
                                             const std::vector<engine::Sprite*>& expected, const Search& search = {}) {
    std::vector<Target> targets = tapTargets(park);
    if (search.ignoreBelow)
        targets.erase(std::remove_if(targets.begin(), targets.end(),
                                     [area](const Target& t) {
                                         return t.sprite->getParent() == area->getParent() &&
                                                t.sprite->getLocalZOrder() < area->getLocalZOrder();
                                     }),
                      targets.end());
    const std::vector<engine::Rect> controls = controlAreas(park);
    const engine::Size window = engine::Director::getInstance()->getWinSize();
    const engine::Size size = area->getContentSize();
    constexpr int kSteps = 24;
    std::vector<engine::Vec2> candidates;
    for (int i = 1; i < kSteps; ++i)
        for (int j = 1; j < kSteps; ++j)
            candidates.push_back(area->convertToWorldSpace(
                engine::Vec2(size.width * float(i) / kSteps, size.height * float(j) / kSteps)));
    const engine::Vec2 centre = area->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
    std::stable_sort(candidates.begin(), candidates.end(), [&](const engine::Vec2& a, const engine::Vec2& b) {
        return a.distance(centre) < b.distance(centre);
    });
    const float m = search.margin;
    const engine::Vec2 around[] = {{0, 0}, {m, 0}, {-m, 0}, {0, m}, {0, -m}};
    const auto inWindow = [&](const engine::Vec2& p) {
        return !search.onScreen || (p.x > m && p.y > m && p.x < window.width - m && p.y < window.height - m);
    };
    const auto offControls = [&](const engine::Vec2& p) {
        return std::none_of(controls.begin(), controls.end(),
                            [&](const engine::Rect& r) { return r.containsPoint(p); });
    };
    for (const engine::Vec2& candidate : candidates) {
        const bool placed = std::all_of(std::begin(around), std::end(around), [&](const engine::Vec2& offset) {
            return inWindow(candidate + offset) && offControls(candidate + offset);
        });
        if (!placed || (search.alsoFits && !search.alsoFits(candidate))) continue;
        const bool fits = std::all_of(std::begin(around), std::end(around), [&](const engine::Vec2& offset) {
            return landsExactlyOn(targets, expected, candidate + offset);
        });
        if (fits) return candidate;
    }
    return std::nullopt;
}

// A point on the sprite's picture and on no other target.
inline std::optional<engine::Vec2> pointOnlyOn(const PlayArea* park, engine::Sprite* sprite) {
    return findPoint(park, sprite, {sprite});
}

// The categories whose thumbnails are on screen now.
inline std::vector<int> shownPickers(const PlayArea* park) {
    std::vector<int> shown;
    for (int c = 1; c <= catalogue::kCategoryCount; ++c)
        for (int v = 1; v <= park->getVariantCount(c); ++v)
            if (const engine::ui::Button* button = park->thumbButton(c, v); button && button->getScale() > 0) {
                shown.push_back(c);
                break;
            }
    return shown;
}

// Scrolls the column with slow drags of a finger until the thumbnail stands in the middle half of
// the view (the view shows about four thumbnails of a column).
inline void bringIntoView(Harness& harness, const PlayArea* park, const engine::ui::Button* button) {
    const engine::ui::ScrollView* view = park->getThumbScroll();
    for (int attempt = 0; attempt < 4; ++attempt) {
        const engine::Rect box = windowBox(view);
        const engine::Vec2 middle(box.getMidX(), box.getMidY());
        const float off = onScreen(button).y - middle.y;
        if (std::abs(off) < box.size.height / 4) return;
        const float by = std::clamp(off, -box.size.height / 3, box.size.height / 3);
        harness.drag(middle, middle - engine::Vec2(0, by), 1.0f);
        for (int frame = 0; frame < 240 && view->isAutoScrolling(); ++frame) harness.step();
    }
}

// Presses a thumbnail of the open picker as a finger would, scrolling to it first.
inline void pressThumbnail(Harness& harness, const PlayArea* park, int variant) {
    const int picker = catalogue::category(park->getSelectedCategory()).pickerCategory;
    const engine::ui::Button* button = park->thumbButton(picker, variant);
    ASSERT_NE(button, nullptr) << "picker " << picker << " variant " << variant;
    bringIntoView(harness, park, button);
    harness.tap(onScreen(button));
}

// The window point of a percent along the slider's bar.
inline engine::Vec2 sliderPoint(const engine::ui::Slider* slider, int percent) {
    const engine::Size size = slider->getContentSize();
    return slider->convertToWorldSpace(engine::Vec2(size.width * float(percent) / 100, size.height / 2));
}

inline void dragSlider(Harness& harness, const engine::ui::Slider* slider, int fromPercent, int toPercent) {
    harness.drag(sliderPoint(slider, fromPercent), sliderPoint(slider, toPercent), 0.2f);
}

// Drawn colours. A tinted sprite draws its picture's texel turned about the grey axis; on an
// opaque texel nothing of what lies below shows through.

// The straight texel of the sprite's picture under a window point (file rows top to bottom).
inline engine::Color4B texelUnder(const engine::Sprite* sprite, const engine::Image& art, const engine::Vec2& window,
                                  engine::Vec2 shift = {}) {
    const engine::Vec2 local = sprite->convertToNodeSpace(window) + shift;
    int x = std::clamp(int(local.x), 0, art.width - 1);
    if (sprite->isFlippedX()) x = art.width - 1 - x;
    const int y = std::clamp(art.height - 1 - int(local.y), 0, art.height - 1);
    const uint8_t* p = &art.rgba[size_t((y * art.width + x) * 4)];
    return engine::Color4B(p[0], p[1], p[2], p[3]);
}

// Opaque, and the picture around it of one colour, so that a sway of a degree draws the same.
inline bool onFlatOpaqueArt(const engine::Sprite* sprite, const engine::Image& art, const engine::Vec2& window) {
    const engine::Color4B centre = texelUnder(sprite, art, window);
    for (float dx : {-2.0f, 0.0f, 2.0f})
        for (float dy : {-2.0f, 0.0f, 2.0f}) {
            const engine::Color4B around = texelUnder(sprite, art, window, {dx, dy});
            if (around.a != 255 || colourDistance(around, centre) > 3) return false;
        }
    return true;
}

// A point of the sprite where nothing drawn over it lands and its picture is flat and opaque.
inline std::optional<engine::Vec2> flatPointOf(const PlayArea* park, engine::Sprite* sprite) {
    const engine::Image art = engine::loadImageFile(sprite->getTexture()->getPath());
    Search flat;
    flat.margin = 2;
    flat.ignoreBelow = true;
    flat.alsoFits = [&](const engine::Vec2& p) { return onFlatOpaqueArt(sprite, art, p); };
    return findPoint(park, sprite, {sprite}, flat);
}

// Each sprite draws its picture turned by `degrees` at its flat point.
inline void expectDrawnTurnedBy(Harness& harness, const PlayArea* park, const std::vector<engine::Sprite*>& sprites,
                                float degrees, const std::string& what) {
    std::vector<engine::Vec2> points;
    for (engine::Sprite* sprite : sprites) {
        const auto point = flatPointOf(park, sprite);
        ASSERT_TRUE(point) << what << ": no flat point on " << imageOf(sprite);
        points.push_back(*point);
    }
    const engine::Image shot = harness.screenshot();
    for (size_t i = 0; i < sprites.size(); ++i) {
        const engine::Image art = engine::loadImageFile(sprites[i]->getTexture()->getPath());
        const engine::Color4B drawn = Harness::pixelAt(shot, points[i]);
        const engine::Color4B expected = hueTurned(texelUnder(sprites[i], art, points[i]), degrees);
        EXPECT_LE(colourDistance(drawn, expected), 8)
            << what << ", " << imageOf(sprites[i]) << ": drawn (" << int(drawn.r) << ", " << int(drawn.g) << ", "
            << int(drawn.b) << ") expected (" << int(expected.r) << ", " << int(expected.g) << ", " << int(expected.b)
            << ")";
    }
    if (::testing::Test::HasFailure()) harness.saveForInspection(shot, "park_turned_" + std::to_string(int(degrees)));
}

// A park entered with the help video already seen, and its sprites by category and piece.
class ParkTest : public ::testing::Test {
protected:
    Harness harness;
    PlayArea* park = nullptr;

    void SetUp() override {
        park = enterPark(harness);
        ASSERT_NE(park, nullptr);
    }
    engine::Sprite* sprite(int category, int piece = 1) const { return park->parkSprite({category, piece}); }
};

}  // namespace park_touching
