// Choosing a variant through a real press on a thumbnail of the open picker: the linked saves, the
// re-skinned sprites with their pop or sparkles, the fountain's water, the 0.6 s lock, the guards,
// and the sound step with its praise voice on every third counted change after the first, in the
// game's language (and none in a language without a voice).
// ctest-labels: threads

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <random>

#include "GameConstants.h"
#include "engine/base/Random.h"
#include "engine/locale/Catalogue.h"
#include "engine/scene/Layer.h"
#include "park_touching.h"
#include "platform/NativeInterface.h"

using namespace park_touching;

namespace {

// The order matters: a draw from 1 to 12, less one, is the index here, so the tests below expect
// the game to number its voices in this same order. A draw of 4 means "Great.mp3".
const char* const kVoices[] = {"Awesome.mp3",     "Excellent.mp3",  "Fantabulous.mp3", "Great.mp3",
                               "Incredible.mp3",  "Keep it up.mp3", "Lovely.mp3",      "Marvellous.mp3",
                               "Outstanding.mp3", "Superb.mp3",     "Very Good.mp3",   "Wonderful.mp3"};

// Slot 0 stays zero, so a category number indexes the array directly. Comparing whole arrays shows
// that a press changed the categories it should and left the others alone.
std::array<int, catalogue::kCategoryCount + 1> storedVariants() {
    std::array<int, catalogue::kCategoryCount + 1> stored{};
    for (int c = 1; c <= catalogue::kCategoryCount; ++c) stored[c] = NativeInterface::GetItemNumber(c);
    return stored;
}

class Variants : public ParkTest {
protected:
    // Opens the picker by a direct call, so a test can reach a category without finding a free
    // point on its sprite.
    void openPicker(int category) {
        park->openPicker(category);
        harness.advance(1.6f);  // the panel is in and the column has scrolled to its bottom
    }
    // A press, then the lock's 0.6 s.
    std::vector<std::string> pressAndWait(int variant) {
        // Clearing first limits the result to this press. The list is read before the wait, so a
        // sound that began later in the 0.6 s would not be in it, though it would still be in the
        // harness's record.
        harness.audio().clear();
        pressThumbnail(harness, park, variant);
        std::vector<std::string> effects = harness.audio().effectFiles();
        harness.advance(0.6f);
        return effects;
    }
};

// One press and all it should change: the categories that get the variant saved, the picture each
// piece then shows, and whether those sprites shrink in a pop or keep their scale and just
// sparkle.
struct LinkedCase {
    int selected;
    int variant;
    std::vector<int> savedFor;
    std::vector<std::pair<catalogue::SpriteRef, std::string>> images;
    bool pops;
};

// The cases run one after another in the same park, so each starts from what the earlier ones
// saved. The linked pairs are pressed from both sides: choosing 5 in category 9 saves it for 9 and
// 17, then choosing 6 in 17 overwrites both.
TEST_F(Variants, AChoiceIsStoredForItsWholeGroupAndReskinsEverySpriteItReaches) {
    // Pieces of one category can need different art: benches 1 to 4 show the front picture and 5
    // to 11 the back one, while each fence piece has its own number at the end of the file name.
    std::vector<std::pair<catalogue::SpriteRef, std::string>> benches, lamps, fence;
    for (int p = 1; p <= 4; ++p) benches.push_back({{22, p}, "chair_front_2_1.png"});
    for (int p = 5; p <= 11; ++p) benches.push_back({{22, p}, "chair_back_2_1.png"});
    for (int p = 1; p <= 13; ++p) lamps.push_back({{6, p}, "lamp_8_1_on.png"});
    for (int p = 1; p <= 4; ++p) fence.push_back({{24, p}, "fence_9_" + std::to_string(p) + ".png"});
    const LinkedCase cases[] = {
        {9, 5, {9, 17}, {{{9, 1}, "flower_3_5.png"}, {{17, 1}, "flower_11_5.png"}}, false},
        {17, 6, {9, 17}, {{{17, 1}, "flower_11_6.png"}, {{9, 1}, "flower_3_6.png"}}, false},
        {26, 7, {25, 26}, {{{25, 1}, "walk_way_7_1.png"}, {{26, 1}, "walk_way_7_2.png"}}, false},
        {25, 2, {25, 26}, {{{25, 1}, "walk_way_2_1.png"}, {{26, 1}, "walk_way_2_2.png"}}, false},
        {30, 3, {28, 29, 30}, {{{28, 1}, "tree_3_1.png"}, {{29, 1}, "tree_3_1.png"}, {{30, 1}, "tree_3_1.png"}}, true},
        {24, 9, {24}, fence, false},
        {22, 2, {22}, benches, true},
        {6, 8, {6}, lamps, true},
        {14, 4, {14}, {{{14, 1}, "flower_8_4.png"}, {{14, 2}, "flower_8_4.png"}}, false},
        {3, 10, {3}, {{{3, 1}, "playground_10_3.png"}}, true},
    };
    const float k = park->getItemScale();
    for (const LinkedCase& c : cases) {
        const std::string what = "category " + std::to_string(c.selected) + " variant " + std::to_string(c.variant);
        openPicker(c.selected);
        // Taken just before the press and changed for the linked categories alone, so a save into
        // any other category makes the comparison fail.
        std::array<int, catalogue::kCategoryCount + 1> expected = storedVariants();
        for (int saved : c.savedFor) expected[size_t(saved)] = c.variant;

        pressThumbnail(harness, park, c.variant);
        EXPECT_EQ(storedVariants(), expected) << what;
        for (const auto& [ref, image] : c.images) {
            const engine::Sprite* reskinned = sprite(ref.category, ref.piece);
            EXPECT_TRUE(showsImage(reskinned, image)) << what << ": " << imageOf(reskinned);
            // Exactly one sparkle system is expected even where the case before sparkled on the
            // same sprite, as with 9 and 17. That relies on the waits between the presses being
            // long enough for the old one to be gone.
            const auto sparkles = particlesWithArt(reskinned, "particle_sparkle.png");
            ASSERT_EQ(sparkles.size(), 1u) << what;
            EXPECT_EQ(sparkles[0]->getPosition(),
                      engine::Vec2(reskinned->getContentSize().width / 2, reskinned->getContentSize().height / 2))
                << what;
            EXPECT_EQ(sparkles[0]->getLocalZOrder(), 99) << what;
        }
        // Two frames are enough for a pop to be visibly under way. The comparison works both ways:
        // sprites that pop must be smaller than the park's scale, and the others must not be.
        harness.step(2);
        for (const auto& [ref, image] : c.images)
            EXPECT_EQ(sprite(ref.category, ref.piece)->getScale() < k, c.pops) << what;
        harness.advance(0.6f);  // the pop bounces back to the park's scale
        for (const auto& [ref, image] : c.images)
            EXPECT_FLOAT_EQ(sprite(ref.category, ref.piece)->getScale(), k) << what;
    }
}

// Here the water pops in place of the fountain's own sprite. Its resting scale is the map's x
// scale on both axes, not the item scale that the fountain and other sprites return to.
TEST_F(Variants, TheFountainsWaterBouncesToItsOwnScaleAndMovesToTheNewSpout) {
    openPicker(18);
    engine::ParticleSystem* water = park->getFountainWater();
    pressThumbnail(harness, park, 7);
    EXPECT_TRUE(showsImage(sprite(18), "fountain_7.png"));
    // Spouts are indexed from zero, so variant 7 uses entry 6.
    EXPECT_EQ(water->getPosition(), park->mapToLayer(catalogue::scenery::kFountainSpouts[6]));
    EXPECT_TRUE(particlesWithArt(water, "particle_sparkle.png").empty());
    harness.step(2);
    EXPECT_LT(water->getScale(), park->getMapScale().x);
    EXPECT_FLOAT_EQ(sprite(18)->getScale(), park->getItemScale());  // the fountain only sparkles
    harness.advance(0.6f);
    EXPECT_FLOAT_EQ(water->getScaleX(), park->getMapScale().x);
    EXPECT_FLOAT_EQ(water->getScaleY(), park->getMapScale().x);
}

// The press at 0.3 s must neither save nor prolong the lock: the lock still ends 0.6 s after the
// first press, where a restarted one would last until 0.9 s.
TEST_F(Variants, TwoPressesWithinTheLockSaveOnce) {
    openPicker(20);
    pressThumbnail(harness, park, 2);
    EXPECT_TRUE(park->isThumbTouchLocked());
    harness.advance(0.3f);
    harness.audio().clear();
    pressThumbnail(harness, park, 3);
    EXPECT_EQ(NativeInterface::GetItemNumber(20), 2);
    EXPECT_TRUE(showsImage(sprite(20), "chair_2.png"));
    EXPECT_TRUE(harness.audio().effectFiles().empty());
    harness.advance(0.3f);  // 0.6 s after the first press
    EXPECT_FALSE(park->isThumbTouchLocked());
    pressThumbnail(harness, park, 3);
    EXPECT_EQ(NativeInterface::GetItemNumber(20), 3);
    EXPECT_TRUE(showsImage(sprite(20), "chair_3.png"));
}

// A dropped press must leave no trace at all: nothing saved, the old picture, no lock, no sound
// and no step of the praise counter.
TEST_F(Variants, GuardsDropPressesSilently) {
    struct Guard {
        const char* name;
        bool helpAlreadyShown;
        std::function<void(PlayArea*)> arrange;
    };
    // An empty layer under the popup's tag is enough to stand for an open popup. The second guard
    // needs no arranging, because entering the park without the help marked as shown leaves the
    // video up.
    const Guard guards[] = {
        {"popup open", true, [](PlayArea* p) { p->addChild(engine::Layer::create(), 1111, kParkPopupTag); }},
        {"help video showing", false, [](PlayArea*) {}},
    };
    for (const Guard& guard : guards) {
        // A new park for each guard keeps the popup layer of the first from blocking the press in
        // the second.
        park = enterPark(harness, guard.helpAlreadyShown);
        openPicker(19);
        guard.arrange(park);
        const auto before = storedVariants();
        harness.audio().clear();
        pressThumbnail(harness, park, 5);
        EXPECT_EQ(storedVariants(), before) << guard.name;
        EXPECT_TRUE(showsImage(sprite(19), "swing_1.png")) << guard.name;
        EXPECT_FALSE(park->isThumbTouchLocked()) << guard.name;
        EXPECT_TRUE(harness.audio().effectFiles().empty()) << guard.name;
        EXPECT_EQ(park->getPraiseCounter(), 0) << guard.name;
    }
}

// Of ten counted changes the 4th, 7th and 10th bring a voice, which comes before the sparkle sound
// in the list.
TEST_F(Variants, ThePraiseVoiceComesWithTheFourthSeventhAndTenthCountedChange) {
    // Changes without the sound step are silent and do not count.
    for (int category : {21, 24, 25, 26, 27, 28, 29, 30}) {
        openPicker(category);
        for (int variant : {2, 3})
            EXPECT_TRUE(pressAndWait(variant).empty()) << "category " << category << " variant " << variant;
    }
    // Sixteen changes have been made by now, two in each of eight categories, so a counter that
    // took in silent ones would already be far past the first praise.
    EXPECT_EQ(park->getPraiseCounter(), 0);

    openPicker(19);
    const uint32_t seed = 2024;
    // Seeded after the picker is open, so nothing drawn earlier matters. The test's own generator
    // draws at changes 4, 7 and 10 alone; an extra draw by the game from its seeded generator
    // would put the later voices out of step.
    engine::seedRandom(seed);
    std::mt19937 expectedDraws(seed);
    for (int change = 1; change <= 10; ++change) {
        std::vector<std::string> expected;
        if (change == 4 || change == 7 || change == 10)
            expected.push_back(kVoices[std::uniform_int_distribution<int>(1, 12)(expectedDraws) - 1]);
        expected.push_back("particle.mp3");
        // Pressing the variant already shown counts too.
        EXPECT_EQ(pressAndWait(change % 2 == 0 ? 4 : 5), expected) << "change " << change;
        // The praise is a voice, on the voice's level; the sparkles' sound an effect.
        const std::vector<engine::AudioCall> voices = harness.audio().callsOf(engine::AudioCallKind::voice);
        // The expected list holds the sparkle sound plus at most one voice, so its size less one
        // is the number of voices: 1 at change 4, 0 at change 5.
        ASSERT_EQ(voices.size(), expected.size() - 1) << "change " << change;
        if (!voices.empty()) {
            EXPECT_EQ(voices[0].file, expected[0]) << "change " << change;
        }
        EXPECT_EQ(park->getPraiseCounter(), change);
    }

    // A new play area starts counting again.
    park = enterPark(harness);
    openPicker(32);
    EXPECT_EQ(pressAndWait(2), std::vector<std::string>{"particle.mp3"});
    // The counter is the real proof here. Had counting gone on, this would be change 11, which
    // brings no voice either, so the sounds alone could not tell the difference.
    EXPECT_EQ(park->getPraiseCounter(), 1);
}

// French says its own words ("Awesome-fr.mp3" says "Génial !"); the pseudo-language, which
// espeak-ng has no voice for, says nothing rather than English, and the draws go on as before.
TEST_F(Variants, ThePraiseSpeaksTheGamesLanguageAndNothingWithoutAVoice) {
    // An empty suffix marks the language without a voice: its praise changes then expect the
    // sparkle sound alone.
    for (const auto& [language, suffix] : {std::pair{"fr", "-fr"}, {"qps", ""}}) {
        SCOPED_TRACE(language);
        // Set before the park is entered, so the new play area is built with the language already
        // in force.
        engine::i18n::setLanguage(language);
        park = enterPark(harness);
        openPicker(19);
        const uint32_t seed = 7;
        engine::seedRandom(seed);
        std::mt19937 expectedDraws(seed);
        for (int change = 1; change <= 7; ++change) {
            std::vector<std::string> expected;
            if (change == 4 || change == 7) {
                std::string voice = kVoices[std::uniform_int_distribution<int>(1, 12)(expectedDraws) - 1];
                // The suffix goes in front of the four characters of ".mp3": "Great.mp3" has nine
                // characters, so "-fr" is inserted at position 5 and gives "Great-fr.mp3".
                if (*suffix) expected.push_back(voice.insert(voice.size() - 4, suffix));
            }
            expected.push_back("particle.mp3");
            EXPECT_EQ(pressAndWait(change % 2 == 0 ? 4 : 5), expected) << "change " << change;
        }
    }
}

}  // namespace
