// Sessions through the real binary in the park. Every session is first rehearsed in this process
// on a park built the same way (same window, same saved design): the rehearsal finds the window
// points on the park's own pictures, presses them as a finger would and checks that the game
// reacts as planned; the binary then plays the same taps at the same moments, and the test reads
// the store file, the log and the screenshots it left.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "DesignFrame.h"
#include "GameSession.h"
#include "Globals.h"
#include "HitDetectHelper.h"
#include "MainScreen.h"
#include "NativeInterface.h"
#include "PlayArea.h"
#include "SavePopup.h"
#include "engine/base/Log.h"
#include "engine/input/Touch.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Director.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "support/Harness.h"

namespace {

namespace fs = std::filesystem;
using e2e::Script;
using engine::Rect;
using engine::Vec2;
using testing_support::Harness;

// The title has settled and the park is built: the title shows 1.8 s after start (the archive is
// unpacked already), the loading screen lasts 1.5 s and fades in 0.5 s.
constexpr float kTitleWait = 4;
constexpr float kLoadingWait = 4;
// The picker's slide (0.5 s) and its scroll to the bottom (1.5 s).
constexpr float kPickerWait = 2.2f;
constexpr float kThumbWait = 1.2f;
// Before the first cloud drifts into the window (15 s after the park was built).
constexpr float kCloudFreeSeconds = 14;

const int kTrees[] = {28, 29, 30};

Vec2 onScreen(const engine::Node* node) { return node->getParent()->convertToWorldSpace(node->getPosition()); }

Rect windowBox(const engine::Node* node) {
    const Rect box = node->getBoundingBox();
    const Vec2 a = node->getParent()->convertToWorldSpace(box.origin);
    const Vec2 b = node->getParent()->convertToWorldSpace(box.origin + Vec2(box.size.width, box.size.height));
    return Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
}

Rect grown(const Rect& box, float by) {
    return Rect(box.origin.x - by, box.origin.y - by, box.size.width + 2 * by, box.size.height + 2 * by);
}

float distanceToSegment(const Vec2& p, const Vec2& a, const Vec2& b) {
    const Vec2 ab = b - a;
    const float t = std::clamp(((p - a).x * ab.x + (p - a).y * ab.y) / (ab.x * ab.x + ab.y * ab.y), 0.0f, 1.0f);
    return p.distance(a + ab * t);
}

// The park as the binary will show it, rehearsed in this process.
class Rehearsal {
public:
    Rehearsal(const e2e::StoredDesign& design, int ageGroup) : _harness(e2e::kWindow) {
        AgeGroup = ageGroup;
        title = MainScreen::createScene();
        _harness.run(title);
        _harness.advance(2.5f);
        auto* titleLayer = dynamic_cast<MainScreen*>(title->getChildren().front());
        playButton = titleLayer->playButton()->getPosition();
        ageButton = titleLayer->ageButton()->getPosition();
        engine::UserDefault* store = engine::UserDefault::getInstance();
        for (int c = 1; c <= catalogue::kCategoryCount; ++c) {
            store->setIntegerForKey(engine::stringFormat("ItemNo%d", c).c_str(), design.variant[c]);
            store->setFloatForKey(engine::stringFormat("ItemNoHUE%d", c).c_str(), design.hue[c]);
        }
        store->setBoolForKey("ShowHInt", design.helpShown);
        engine::Director::getInstance()->replaceScene(PlayArea::createScene());
        _harness.step();
        park = dynamic_cast<PlayArea*>(engine::Director::getInstance()->getRunningScene()->getChildren().front());
        _harness.advance(0.5f);
    }
    ~Rehearsal() { AgeGroup = 2; }

    Harness& harness() { return _harness; }

    // A window point on `sprite`'s picture where a tap reaches it and nothing else: no other park
    // sprite, no scenery, no control; away from the car routes, for every angle a swaying tree
    // takes, and below the clouds' band unless the tap comes before the clouds do.
    std::optional<Vec2> pointOn(engine::Sprite* sprite, bool beforeClouds) {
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
            if (isSafe(p, beforeClouds) && landsOnlyOn(sprite, p)) return p;
        return std::nullopt;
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
    bool isSafe(const Vec2& p, bool beforeClouds) const {
        const engine::Size window = e2e::kWindow;
        constexpr float kEdge = 8;
        if (p.x < kEdge || p.y < kEdge || p.x > window.width - kEdge || p.y > window.height - kEdge) return false;
        // The clouds drift through the band at design heights 600 to 730, their pictures around it.
        if (!beforeClouds && p.y > designPoint(0, 520).y) return false;
        const engine::Node* controls[] = {park->getSidePanel(),   park->getCloseButton(),  park->getHueSlider(),
                                          park->getResetButton(), park->getSettingsItem(), park->getBackItem(),
                                          park->getSaveItem(),    park->getViewToggle()};
        for (const engine::Node* control : controls)
            if (grown(windowBox(control), kEdge).containsPoint(p)) return false;
        // Also where the slider and the open panel will stand.
        if (p.x < designPoint(90, 0).x || p.x > designPoint(860, 0).x) return false;
        for (const auto* route : {&park->getCarPathA(), &park->getCarPathB()}) {
            const engine::Sprite* car = park->getCars()[0];
            const float reach = windowBox(car).size.width + windowBox(car).size.height;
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

    bool landsOnlyOn(engine::Sprite* target, const Vec2& point) {
        std::vector<engine::Sprite*> others;
        for (engine::Sprite* s : park->getClouds()) others.push_back(s);
        for (engine::Sprite* s : park->getCars()) others.push_back(s);
        for (engine::Sprite* s : park->getBoats()) others.push_back(s);
        for (const catalogue::Category& category : catalogue::categories())
            for (engine::Sprite* s : park->spritesOf(category.number))
                if (s != target) others.push_back(s);
        const Vec2 around[] = {{0, 0}, {5, 0}, {-5, 0}, {0, 5}, {0, -5}};
        // Trees sway between upright and ten degrees.
        std::vector<engine::Sprite*> trees;
        for (int tree : kTrees) trees.push_back(park->parkSprite({tree, 1}));
        std::vector<float> upright;
        for (engine::Sprite* tree : trees) upright.push_back(tree->getRotation());
        bool only = true;
        for (float angle : {0.0f, -5.0f, -10.0f}) {
            for (engine::Sprite* tree : trees) tree->setRotation(angle);
            for (const Vec2& offset : around) {
                const Vec2 p = point + offset;
                if (!hits(target, p)) only = false;
                for (engine::Sprite* other : others)
                    if (only && other->getBoundingBox().containsPoint(other->getParent()->convertToNodeSpace(p)) &&
                        hits(other, p))
                        only = false;
            }
        }
        for (size_t i = 0; i < trees.size(); ++i) trees[i]->setRotation(upright[i]);
        return only;
    }

    Harness _harness;
};

void expectClean(const e2e::GameRun& run) {
    EXPECT_EQ(run.exitStatus, 0) << run.log;
    EXPECT_TRUE(run.faultLines().empty()) << run.faultLines().front();
}

// The share of a tree's window box that shows its picture's main colour turned by `degrees`.
int treeColourCount(const engine::Image& shot, const Rect& box, int variant, float degrees) {
    const engine::Image art = e2e::resourceImage(catalogue::parkImageName(29, 1, variant));
    EXPECT_FALSE(art.empty());
    return e2e::pixelsNear(shot, box, e2e::hueTurned(e2e::dominantColour(art), degrees), 12);
}

e2e::StoredDesign helpAlreadyShown() {
    e2e::StoredDesign design;
    design.helpShown = true;
    return design;
}

TEST(TypicalEvent, TreeTwoThumbnailFourSliderFiftyQuitAndTheTreesComeBackSo) {
    const e2e::StoredDesign before = helpAlreadyShown();
    Rehearsal rehearsal(before, 2);
    PlayArea* park = rehearsal.park;
    Harness& harness = rehearsal.harness();
    engine::Sprite* tree2 = park->parkSprite({29, 1});
    const std::optional<Vec2> onTree2 = rehearsal.pointOn(tree2, true);
    ASSERT_TRUE(onTree2) << "no point on tree 2 that reaches only it";
    Rect treeBoxes[3];
    for (int i = 0; i < 3; ++i) treeBoxes[i] = grown(windowBox(park->parkSprite({kTrees[i], 1})), 12);

    // The rehearsal: tree 2 opens the tree picker, thumbnail 4 re-skins the trees, the slider tints.
    harness.tap(*onTree2);
    ASSERT_EQ(park->getSelectedCategory(), 29);
    harness.advance(kPickerWait);
    const Vec2 thumbnail4 = rehearsal.thumbnail(4);
    harness.tap(thumbnail4);
    ASSERT_EQ(NativeInterface::GetItemNumber(29), 4);
    harness.advance(kThumbWait);
    const Vec2 slider0 = rehearsal.sliderPoint(0), slider50 = rehearsal.sliderPoint(50);
    harness.drag(slider0, slider50, 0.5f);
    ASSERT_EQ(NativeInterface::GetHUEPercentage(29), 50.0f);

    e2e::SessionHome home;
    home.useUnpackedArchive();
    e2e::writeStore(home.storeFile(), before);
    const std::string tinted = home.file("tinted.png"), restarted = home.file("restarted.png");
    Script first;
    first.wait(kTitleWait).tap(rehearsal.playButton).wait(kLoadingWait);
    first.tap(*onTree2).wait(kPickerWait).tap(thumbnail4).wait(kThumbWait).drag(slider0, slider50, 0.5f);
    first.wait(1).shot(tinted).quit();
    ASSERT_LT(first.seconds() - kTitleWait - kLoadingWait, kCloudFreeSeconds);
    const e2e::GameRun run = e2e::runGame(home, first, "typical_event");
    expectClean(run);

    const e2e::StoredDesign stored = e2e::readStore(home.storeFile());
    for (int c = 1; c <= catalogue::kCategoryCount; ++c) {
        const bool tree = c >= 28 && c <= 30;
        EXPECT_EQ(stored.variant[c], tree ? 4 : 0) << "ItemNo" << c;
        EXPECT_EQ(stored.hue[c], tree ? 50.0f : 0.0f) << "ItemNoHUE" << c;
    }

    Script second;
    second.wait(kTitleWait).tap(rehearsal.playButton).wait(kLoadingWait).shot(restarted).quit();
    const e2e::GameRun again = e2e::runGame(home, second, "typical_event_again");
    expectClean(again);
    EXPECT_FALSE(again.logged("videoEventCallback"));

    // Each tree's box shows variant 4's main colour turned half the wheel, not its own colour
    // and not the first variant's.
    for (const std::string& file : {tinted, restarted}) {
        const engine::Image shot = e2e::loadShot(file);
        ASSERT_FALSE(shot.empty()) << file;
        for (int i = 0; i < 3; ++i) {
            const int turned = treeColourCount(shot, treeBoxes[i], 4, 180);
            EXPECT_GT(turned, 150) << file << ", tree " << kTrees[i];
            EXPECT_GT(turned, 4 * treeColourCount(shot, treeBoxes[i], 4, 0)) << file << ", tree " << kTrees[i];
            EXPECT_GT(turned, 4 * treeColourCount(shot, treeBoxes[i], 1, 0)) << file << ", tree " << kTrees[i];
        }
    }
}

// Every category in another variant and tint than the base art, as a visit long ago left it.
e2e::StoredDesign restyledPark() {
    e2e::StoredDesign design = helpAlreadyShown();
    for (int c = 1; c <= catalogue::kCategoryCount; ++c) {
        design.variant[c] = 3;
        design.hue[c] = 30;
    }
    return design;
}

TEST(Toolbar, SavePictureCelebrateClosePreviewOnAndOffResetToBaseArtBackToTheTitle) {
    const e2e::StoredDesign before = restyledPark();
    // Saving and the preview are the older children's: the title's age button switches to 5+.
    Rehearsal rehearsal(before, 5);
    PlayArea* park = rehearsal.park;
    Harness& harness = rehearsal.harness();
    const Vec2 toggle = park->toolbarSlot(1), back = park->toolbarSlot(2), preview = park->toolbarSlot(3),
               save = park->toolbarSlot(4), reset = designPoint(45.5f, 640);
    Rect treeBoxes[3];
    for (int i = 0; i < 3; ++i) treeBoxes[i] = grown(windowBox(park->parkSprite({kTrees[i], 1})), 12);

    // The rehearsal: the toolbar unfolds, the save opens the celebration, its close button closes it.
    harness.tap(toggle);
    harness.advance(1.5f);
    ASSERT_TRUE(park->isToolbarOpen());
    harness.tap(save);
    auto* popup = dynamic_cast<SavePopup*>(park->getChildByTag(PlayArea::kPopupTag));
    ASSERT_NE(popup, nullptr);
    harness.advance(1);
    const Vec2 closePopup = onScreen(popup->closeItem());
    harness.tap(closePopup);
    harness.advance(0.5f);
    ASSERT_EQ(park->getChildByTag(PlayArea::kPopupTag), nullptr);
    harness.tap(preview);
    ASSERT_TRUE(park->isPreviewMode());
    harness.advance(0.5f);
    harness.tap(preview);
    ASSERT_FALSE(park->isPreviewMode());

    e2e::SessionHome home;
    home.useUnpackedArchive();
    e2e::writeStore(home.storeFile(), before);
    const std::string celebration = home.file("celebration.png"), previewOn = home.file("preview_on.png"),
                      previewOff = home.file("preview_off.png"), afterReset = home.file("after_reset.png"),
                      title = home.file("title.png");
    Script script;
    script.wait(kTitleWait).tap(rehearsal.ageButton).wait(0.8f).tap(rehearsal.playButton).wait(kLoadingWait);
    script.tap(toggle).wait(1.5f).tap(save).wait(1).shot(celebration).tap(closePopup).wait(0.5f);
    script.tap(preview).wait(0.5f).shot(previewOn).tap(preview).wait(0.5f).shot(previewOff);
    // The reset reloads the park through the loading screen, folded again.
    script.tap(toggle).wait(1.2f).tap(toggle).wait(1.5f).tap(reset).wait(kLoadingWait).shot(afterReset);
    script.tap(toggle).wait(1.5f).tap(back).wait(1.5f).shot(title).quit();
    const e2e::GameRun run = e2e::runGame(home, script, "toolbar");
    expectClean(run);

    // The picture: my_image.jpg in the writable folder, one new file in the pictures folder.
    EXPECT_TRUE(run.logged("filepath : " + home.writableFolder() + "my_image.jpg")) << run.log;
    const engine::Image picture = engine::loadImageFile(home.writableFolder() + "my_image.jpg");
    EXPECT_EQ(picture.width, int(e2e::kWindow.width));
    EXPECT_EQ(picture.height, int(e2e::kWindow.height));
    const std::vector<std::string> album = home.albumFiles();
    ASSERT_EQ(album.size(), 1u);
    EXPECT_EQ(fs::path(album[0]).extension(), ".jpg");
    EXPECT_EQ(fs::file_size(album[0]), fs::file_size(home.writableFolder() + "my_image.jpg"));

    // The reset: variant 1 and no tint for all 33 categories.
    const e2e::StoredDesign stored = e2e::readStore(home.storeFile());
    for (int c = 1; c <= catalogue::kCategoryCount; ++c) {
        EXPECT_EQ(stored.variant[c], 1) << "ItemNo" << c;
        EXPECT_EQ(stored.hue[c], 0.0f) << "ItemNoHUE" << c;
    }

    auto mainColourNear = [](const engine::Image& shot, const Vec2& at, const std::string& picture) {
        return e2e::pixelsNear(shot, Rect(at.x - 25, at.y - 25, 50, 50),
                               e2e::dominantColour(e2e::resourceImage(picture)), 10);
    };
    const engine::Image celebrationShot = e2e::loadShot(celebration), onShot = e2e::loadShot(previewOn),
                        offShot = e2e::loadShot(previewOff), resetShot = e2e::loadShot(afterReset),
                        titleShot = e2e::loadShot(title);
    EXPECT_GT(mainColourNear(celebrationShot, closePopup, "btn_close.png"), 300);
    EXPECT_GT(e2e::pixelsNear(celebrationShot, Rect(312, 284, 400, 200),
                              e2e::dominantColour(e2e::resourceImage("photo_save_to_bg.png")), 10),
              2000);
    // Preview on: only the view toggle is left of the toolbar; off: the toggle is back.
    EXPECT_LT(mainColourNear(onShot, toggle, "btn_setting.png"), 30);
    EXPECT_GT(mainColourNear(onShot, preview, "btn_view.png"), 300);
    EXPECT_GT(mainColourNear(offShot, toggle, "btn_setting.png"), 300);
    // After the reset the trees show their first variant untinted, not the stored third tinted.
    for (int i = 0; i < 3; ++i) {
        const int base = treeColourCount(resetShot, treeBoxes[i], 1, 0);
        EXPECT_GT(base, 150) << "tree " << kTrees[i];
        EXPECT_GT(base, 4 * treeColourCount(resetShot, treeBoxes[i], 3, catalogue::hueAngleDegrees(30)))
            << "tree " << kTrees[i];
    }
    EXPECT_GT(mainColourNear(titleShot, rehearsal.playButton, "btn_play.png"), 300);
}

}  // namespace
