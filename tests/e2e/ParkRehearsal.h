#pragma once
// The park as a session through the binary will show it, rehearsed in the test's own process: the
// rehearsal builds the same park (same window, same saved design), finds window points on the
// park's own pictures, presses them as a finger would and checks that the game reacts as
// planned; the binary then plays the same taps at the same moments.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "DesignFrame.h"
#include "GameSession.h"
#include "Globals.h"
#include "engine/base/Log.h"
#include "engine/input/Touch.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Director.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "park/HitDetectHelper.h"
#include "park/PlayArea.h"
#include "platform/NativeInterface.h"
#include "screens/MainScreen.h"
#include "support/Harness.h"
#include "support/Screens.h"

namespace e2e {

using engine::Rect;
using engine::Vec2;
using testing_support::Harness;
using testing_support::onScreen;
using testing_support::windowBox;

// The park is built and shown: the loading screen lasts 1.5 s and fades in 0.5 s.
constexpr float kLoadingWait = 4;
// The picker's slide (0.5 s) and its scroll to the bottom (1.5 s).
constexpr float kPickerWait = 2.2f;
constexpr float kThumbWait = 1.2f;
// Before the first cloud drifts into the window (15 s after the park was built).
constexpr float kCloudFreeSeconds = 14;

inline constexpr int kTrees[] = {28, 29, 30};
// How long the rehearsal's park has run when its constructor returns.
constexpr float kRehearsalParkAge = 0.5f;

inline Rect grown(const Rect& box, float by) {
    return Rect(box.origin.x - by, box.origin.y - by, box.size.width + 2 * by, box.size.height + 2 * by);
}

inline float distanceToSegment(const Vec2& p, const Vec2& a, const Vec2& b) {
    const Vec2 ab = b - a;
    const float t = std::clamp(((p - a).x * ab.x + (p - a).y * ab.y) / (ab.x * ab.x + ab.y * ab.y), 0.0f, 1.0f);
    return p.distance(a + ab * t);
}

// The park as the binary will show it, rehearsed in this process.
class Rehearsal {
public:
    Rehearsal(const e2e::StoredDesign& design, int ageGroup) : _harness(e2e::kWindow) {
        _harness.drawOneFrameIn(Harness::kScreenTestDrawing);
        AgeGroup = ageGroup;
        title = MainScreen::createScene();
        _harness.run(title);
        _harness.advance(2.5f);
        auto& titleLayer = testing_support::screenOf<MainScreen>(title);
        playButton = titleLayer.playButton()->getPosition();
        ageButton = titleLayer.ageButton()->getPosition();
        engine::UserDefault* store = engine::UserDefault::getInstance();
        for (int c = 1; c <= catalogue::kCategoryCount; ++c) {
            store->setIntegerForKey(engine::stringFormat("ItemNo%d", c).c_str(), design.variant[c]);
            store->setFloatForKey(engine::stringFormat("ItemNoHUE%d", c).c_str(), design.hue[c]);
        }
        store->setBoolForKey("ShowHInt", design.helpShown);
        engine::Director::getInstance()->replaceScene(PlayArea::createScene());
        _harness.step();
        park = &testing_support::runningScreen<PlayArea>();
        _cloudBandFloor = park->getLayerMap()->convertToNodeSpace(designPoint(0, 520));
        _harness.advance(kRehearsalParkAge);
    }
    ~Rehearsal() { AgeGroup = 2; }

    Harness& harness() { return _harness; }

    // A window point on `sprite`'s picture where a tap reaches it: no scenery and no park sprite
    // the tap tests before it, no control; away from the car routes, for every angle a swaying tree
    // takes, and below the clouds' band unless the tap comes before the clouds do.
    std::optional<Vec2> pointOn(engine::Sprite* sprite, bool beforeClouds) {
        return pointOn(sprite, beforeClouds ? kNoCloudYet : kCloudsEverywhere);
    }
    // The same, with points in the clouds' band left of window x `cloudsClearLeftOf`.
    std::optional<Vec2> pointOn(engine::Sprite* sprite, float cloudsClearLeftOf) {
        const engine::Size size = sprite->getContentSize();
        const Vec2 centre = sprite->convertToWorldSpace(Vec2(size.width / 2, size.height / 2));
        std::vector<Vec2> candidates;
        constexpr int kSteps = 20;
        for (int i = 1; i < kSteps; ++i)
            for (int j = 1; j < kSteps; ++j)
                candidates.push_back(
                    sprite->convertToWorldSpace(Vec2(size.width * float(i) / kSteps, size.height * float(j) / kSteps)));
        std::stable_sort(candidates.begin(), candidates.end(),
                         [&](const Vec2& a, const Vec2& b) { return a.distance(centre) < b.distance(centre); });
        for (const Vec2& p : candidates)
            if (reaches(sprite, p, cloudsClearLeftOf)) return p;
        return std::nullopt;
    }

    bool reaches(engine::Sprite* sprite, const Vec2& p, float cloudsClearLeftOf) {
        return isSafe(p, cloudsClearLeftOf) && landsOnlyOn(sprite, p);
    }

    // The clouds drift through the band at design heights 600 to 730, their pictures around it;
    // the band moves with the map.
    bool inCloudBand(const Vec2& p) const { return p.y > park->getLayerMap()->convertToWorldSpace(_cloudBandFloor).y; }

    // Left of this window x no cloud can be when the park is `parkAge` seconds old: cloud i waits
    // 15 s * i at the right, beyond the window, then drifts 1200 design points to the left in 25 s
    // or more; the first takes the widest cloud picture.
    float cloudsClearLeftOf(float parkAge) const {
        const float restLeft = designPoint(1100, 0).x - widestCloud() / 2;
        const engine::Layer* map = park->getLayerMap();
        const float speed =
            (map->convertToWorldSpace(Vec2(1200 * Xfactor(), 0)) - map->convertToWorldSpace(Vec2(0, 0))).x / 25;
        float clear = kNoCloudYet;
        for (int i = 1; i <= PlayArea::kCloudCount; ++i) {
            if (parkAge <= 15.0f * float(i)) continue;
            clear = std::min(clear, restLeft - speed * (parkAge - 15.0f * float(i)));
        }
        // A finger's tap spreads a few points.
        return clear - 16;
    }

    // The window point of a percent along the hue slider's bar.
    Vec2 sliderPoint(int percent) const {
        const engine::ui::Slider* slider = park->getHueSlider();
        const engine::Size size = slider->getContentSize();
        return slider->convertToWorldSpace(Vec2(size.width * float(percent) / 100, size.height / 2));
    }

    Vec2 thumbnail(int variant) const {
        const int picker = catalogue::category(park->getSelectedCategory()).pickerCategory;
        return onScreen(park->thumbButton(picker, variant));
    }

    engine::Scene* title = nullptr;
    PlayArea* park = nullptr;
    Vec2 playButton, ageButton;

private:
    static constexpr float kNoCloudYet = 1e9f, kCloudsEverywhere = -1e9f;

    // The widest cloud picture in window points.
    float widestCloud() const {
        float widest = 0;
        for (const char* name : {"cloud_1_1.png", "cloud_1_2.png", "cloud_2_1.png", "cloud_2_2.png"})
            widest = std::max(widest, float(resourceImage(name).width));
        const engine::Sprite* cloud = park->getClouds()[0];
        return widest * windowBox(cloud).size.width / cloud->getContentSize().width;
    }

    bool isSafe(const Vec2& p, float cloudsClearLeftOf) const {
        const engine::Size window = e2e::kWindow;
        constexpr float kEdge = 8;
        if (p.x < kEdge || p.y < kEdge || p.x > window.width - kEdge || p.y > window.height - kEdge) return false;
        if (inCloudBand(p) && p.x > cloudsClearLeftOf) return false;
        const engine::Node* controls[] = {park->getSidePanel(),   park->getCloseButton(),  park->getHueSlider(),
                                          park->getResetButton(), park->getSettingsItem(), park->getBackItem(),
                                          park->getSaveItem(),    park->getViewToggle()};
        for (const engine::Node* control : controls)
            if (grown(windowBox(control), kEdge).containsPoint(p)) return false;
        for (const auto* route : {&park->getCarPathA(), &park->getCarPathB()}) {
            const engine::Sprite* car = park->getCars()[0];
            const engine::Size carSize = windowBox(car).size;
            const float reach = std::hypot(carSize.width, carSize.height) / 2 + kEdge;
            for (size_t i = 0; i + 1 < route->size(); ++i) {
                const Vec2 a = park->getLayerMap()->convertToWorldSpace((*route)[i]);
                const Vec2 b = park->getLayerMap()->convertToWorldSpace((*route)[i + 1]);
                if (distanceToSegment(p, a, b) < reach) return false;
            }
        }
        return true;
    }

    static bool hits(engine::Sprite* sprite, const Vec2& p) {
        engine::RefPtr<engine::Touch> touch(engine::Touch::create(0, p));
        return HitDetectHelper::hitTest(sprite, touch.get(), 0, 0);
    }

    // What a tap tests before `target`: the clouds, the cars, the boats, then the park sprites
    // ahead of it in the tap table; the first that passes takes the tap.
    std::vector<engine::Sprite*> testedBefore(engine::Sprite* target) const {
        std::vector<engine::Sprite*> before;
        for (engine::Sprite* s : park->getClouds()) before.push_back(s);
        for (engine::Sprite* s : park->getCars()) before.push_back(s);
        for (engine::Sprite* s : park->getBoats()) before.push_back(s);
        for (const catalogue::PieceRange& tap : catalogue::tapOrder())
            for (int piece = tap.firstPiece; piece <= tap.lastPiece; ++piece) {
                engine::Sprite* sprite = park->parkSprite({tap.category, piece});
                if (sprite == target) return before;
                before.push_back(sprite);
            }
        return before;
    }

    bool landsOnlyOn(engine::Sprite* target, const Vec2& point) {
        const std::vector<engine::Sprite*> others = testedBefore(target);
        const Vec2 around[] = {{0, 0}, {5, 0}, {-5, 0}, {0, 5}, {0, -5}};
        // Trees sway between upright and ten degrees.
        std::vector<engine::Sprite*> trees;
        for (int tree : kTrees) trees.push_back(park->parkSprite({tree, 1}));
        std::vector<float> upright;
        for (engine::Sprite* tree : trees) upright.push_back(tree->getRotation());
        auto reachedAtEveryAngle = [&] {
            for (float angle : {0.0f, -5.0f, -10.0f}) {
                for (engine::Sprite* tree : trees) tree->setRotation(angle);
                for (const Vec2& offset : around) {
                    const Vec2 p = point + offset;
                    if (!hits(target, p)) return false;
                    for (engine::Sprite* other : others)
                        if (other->getBoundingBox().containsPoint(other->getParent()->convertToNodeSpace(p)) &&
                            hits(other, p))
                            return false;
                }
            }
            return true;
        };
        const bool only = reachedAtEveryAngle();
        for (size_t i = 0; i < trees.size(); ++i) trees[i]->setRotation(upright[i]);
        return only;
    }

    Harness _harness;
    Vec2 _cloudBandFloor;  // in the map layer
};

inline void expectClean(const e2e::GameRun& run) {
    EXPECT_EQ(run.exitStatus, 0) << run.log;
    EXPECT_TRUE(run.faultLines().empty()) << run.faultLines().front();
}

// The share of a tree's window box that shows its picture's main colour turned by `degrees`.
inline int treeColourCount(const engine::Image& shot, const Rect& box, int variant, float degrees) {
    const engine::Image art = e2e::resourceImage(catalogue::parkImageName(29, 1, variant));
    EXPECT_FALSE(art.empty());
    return e2e::pixelsNear(shot, box, e2e::hueTurned(e2e::dominantColour(art), degrees), 12);
}

inline e2e::StoredDesign helpAlreadyShown() {
    e2e::StoredDesign design;
    design.helpShown = true;
    return design;
}

}  // namespace e2e
