// Sessions through the real binary in the park, each rehearsed first in this process; the test
// reads the store file, the log and the screenshots the binary left.
// ctest-labels: threads

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "GameConstants.h"
#include "ParkRehearsal.h"
#include "engine/app/TouchInput.h"
#include "host/desktop/DesktopHost.h"
#include "park/PanZoomLayer.h"
#include "screens/SavePopup.h"

namespace {

namespace fs = std::filesystem;
using namespace e2e;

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
    first.waitForTitle().tap(rehearsal.playButton).wait(kLoadingWait);
    const float parkBuilt = first.seconds();
    first.tap(*onTree2).wait(kPickerWait).tap(thumbnail4).wait(kThumbWait).drag(slider0, slider50, 0.5f);
    first.wait(1).shot(tinted).quit();
    ASSERT_LT(first.seconds() - parkBuilt, kCloudFreeSeconds);
    const e2e::GameRun run = e2e::runGame(home, first, "typical_event");
    expectClean(run);

    const e2e::StoredDesign stored = e2e::readStore(home.storeFile());
    for (int c = 1; c <= catalogue::kCategoryCount; ++c) {
        const bool tree = c >= 28 && c <= 30;
        EXPECT_EQ(stored.variant[c], tree ? 4 : 0) << "ItemNo" << c;
        EXPECT_EQ(stored.hue[c], tree ? 50.0f : 0.0f) << "ItemNoHUE" << c;
    }

    Script second;
    second.waitForTitle().tap(rehearsal.playButton).wait(kLoadingWait).shot(restarted).quit();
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
    // The celebration opens once the desktop gallery has the picture, as in the binary.
    desktop::installDesktopHost({nullptr, nativeImageDownloaded, "", ""});
    harness.tap(save);
    harness.step(2);
    auto* popup = dynamic_cast<SavePopup*>(park->getChildByTag(kParkPopupTag));
    ASSERT_NE(popup, nullptr);
    harness.advance(1);
    const Vec2 closePopup = onScreen(popup->closeItem());
    harness.tap(closePopup);
    harness.advance(0.5f);
    ASSERT_EQ(park->getChildByTag(kParkPopupTag), nullptr);
    desktop::shutdownDesktopHost();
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
    script.waitForTitle().tap(rehearsal.ageButton).wait(0.8f).tap(rehearsal.playButton).wait(kLoadingWait);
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

// Two wheel clicks over tree 2 zoom the park about the cursor and do nothing else: no picker, no
// bounce, nothing stored. A tap at the same point afterwards opens the tree picker, which shows
// that the picker's panel would have been seen.
TEST(Wheel, TurnedOverATreeChangesNothingButTheZoom) {
    const e2e::StoredDesign before = helpAlreadyShown();
    Rehearsal rehearsal(before, 2);
    PlayArea* park = rehearsal.park;
    Harness& harness = rehearsal.harness();
    engine::Sprite* tree2 = park->parkSprite({29, 1});
    const std::optional<Vec2> onTree2 = rehearsal.pointOn(tree2, true);
    ASSERT_TRUE(onTree2) << "no point on tree 2 that reaches only it";

    // The rehearsal: the zoom keeps the tree under the cursor, so the tap after it reaches it.
    for (int click = 0; click < 2; ++click) {
        harness.input().wheel(*onTree2, 1);
        harness.advance(0.2f);
    }
    ASSERT_NEAR(park->getPanZoomLayer()->getScale(), 1.21f, 1e-4f);
    ASSERT_EQ(park->getSelectedCategory(), 0);
    ASSERT_TRUE(rehearsal.reaches(tree2, *onTree2, 1e9f));
    harness.tap(*onTree2);
    ASSERT_EQ(park->getSelectedCategory(), 29);
    harness.advance(kPickerWait);
    const Rect openPanel = windowBox(park->getSidePanel());

    e2e::SessionHome home;
    home.useUnpackedArchive();
    e2e::writeStore(home.storeFile(), before);
    const std::string unzoomed = home.file("unzoomed.png"), zoomed = home.file("zoomed.png"),
                      picker = home.file("picker.png");
    Script script;
    script.waitForTitle().tap(rehearsal.playButton).wait(kLoadingWait).shot(unzoomed);
    const float parkBuilt = script.seconds();
    script.wheel(*onTree2, 1).wait(0.2f).wheel(*onTree2, 1).wait(1).shot(zoomed);
    script.tap(*onTree2).wait(kPickerWait).shot(picker).quit();
    ASSERT_LT(script.seconds() - parkBuilt, kCloudFreeSeconds);
    const e2e::GameRun run = e2e::runGame(home, script, "wheel");
    expectClean(run);

    const e2e::StoredDesign stored = e2e::readStore(home.storeFile());
    for (int c = 1; c <= catalogue::kCategoryCount; ++c) {
        EXPECT_EQ(stored.variant[c], before.variant[c]) << "ItemNo" << c;
        EXPECT_EQ(stored.hue[c], before.hue[c]) << "ItemNoHUE" << c;
    }
    EXPECT_EQ(stored.helpShown, before.helpShown);

    const engine::Image unzoomedShot = e2e::loadShot(unzoomed), zoomedShot = e2e::loadShot(zoomed),
                        pickerShot = e2e::loadShot(picker);
    ASSERT_FALSE(unzoomedShot.empty() || zoomedShot.empty() || pickerShot.empty());
    EXPECT_GT(e2e::shareDiffering(unzoomedShot, zoomedShot, Rect(200, 150, 400, 300), 40), 0.3f) << "zoomed";
    const engine::Color4B panelColour = e2e::dominantColour(e2e::resourceImage("side_pannel.png"));
    const int panelPixels = int(openPanel.size.width * openPanel.size.height);
    // The panel's own colour fills a tenth of its box around the thumbnails.
    EXPECT_LT(e2e::pixelsNear(zoomedShot, openPanel, panelColour, 10), panelPixels / 100) << "a picker after the wheel";
    EXPECT_GT(e2e::pixelsNear(pickerShot, openPanel, panelColour, 10), panelPixels / 20) << "the picker after the tap";
}

}  // namespace
