// A child restyles and tints every kind of item in the park, and the next start shows all 33 as
// they were stored. Each visit is rehearsed in this process first, on the park as the last visit
// left it: the rehearsal picks an item of a category not yet restyled, a point that reaches it, a
// thumbnail the picker shows and a place on the colour bar, and checks that the game takes them;
// the binary then plays the same visit. Taps high on the map come before the first cloud drifts
// in; an item under the open picker waits until the picker is closed.

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "PanZoomLayer.h"
#include "ParkRehearsal.h"
#include "engine/ui/ScrollView.h"

namespace {

using namespace e2e;

// The binary steps its frames as the rehearsal does (--fast), so what follows a tap comes at the
// same frame in both, and the waits need no margin for a busy machine: the picker has slid in
// and scrolled 1.6 s after the tap; the colour bar and the next item take touches at once.
constexpr float kPickerSeconds = 1.6f;
constexpr float kAfterThumbnail = 0.1f;
constexpr float kSliderSeconds = 0.5f;
constexpr float kAfterSlider = 0.1f;
constexpr float kPickerCloseSeconds = 0.6f;
// A tap takes two frames: down, then up.
constexpr float kTapSeconds = 2.0f / 60;
constexpr float kRestyleSeconds =
    2 * kTapSeconds + kPickerSeconds + kAfterThumbnail + kSliderSeconds + kTapSeconds + kAfterSlider;
// The title waits for the archive's check on the host's thread; with frames stepped back to back
// that takes many more of them than in real time, the more the busier the machine is.
constexpr float kFastTitleWait = 20;
// The binary's park was built at most this long before the end of the loading wait: the loading
// screen builds it 1.5 s after the tap on play and fades over to it in 0.5 s.
constexpr float kParkAgeAfterLoading = 2.5f;

// Tints differ from category to category, so that a value stored for the wrong one shows.
int plannedPercent(int category) { return 10 + (category * 23) % 80; }

// The sprites of a category a tap reaches: those the tap order lists.
std::vector<engine::Sprite*> tappableSprites(PlayArea* park, int category) {
    std::vector<engine::Sprite*> sprites;
    for (const catalogue::PieceRange& tap : catalogue::tapOrder())
        if (tap.category == category)
            for (int piece = tap.firstPiece; piece <= tap.lastPiece; ++piece)
                sprites.push_back(park->parkSprite({category, piece}));
    return sprites;
}

// Whether any piece of the category stands on the map. Flower bed 7's only sprite stands far
// outside it: no child ever sees or taps it.
bool standsOnTheMap(int category) {
    for (const catalogue::Piece& piece : catalogue::category(category).pieces)
        if (piece.position.x >= 0 && piece.position.x <= catalogue::kMapSize.x && piece.position.y >= 0 &&
            piece.position.y <= catalogue::kMapSize.y)
            return true;
    return false;
}

// What the visits have stored so far, and which categories still wait for a variant or a tint.
struct Progress {
    StoredDesign design = helpAlreadyShown();
    std::set<int> variantStored, tintStored;

    // A category off the map keeps what an earlier visit stored for it.
    Progress() {
        for (int c = 1; c <= catalogue::kCategoryCount; ++c)
            if (!standsOnTheMap(c)) {
                design.variant[c] = 5;
                design.hue[c] = float(plannedPercent(c));
                variantStored.insert(c);
                tintStored.insert(c);
            }
    }

    bool done(int category) const { return variantStored.count(category) && tintStored.count(category); }
    bool allDone() const {
        for (int c = 1; c <= catalogue::kCategoryCount; ++c)
            if (!done(c)) return false;
        return true;
    }
    // A thumbnail is stored for the whole shared choice, a tint for the categories the slider
    // stores it under.
    void restyled(int category, int variant, int percent) {
        const catalogue::Category& data = catalogue::category(category);
        for (int c : data.variantSavedFor) {
            design.variant[c] = variant;
            variantStored.insert(c);
        }
        std::vector<int> tinted(data.tintSavedFor.begin(), data.tintSavedFor.end());
        tinted.insert(tinted.end(), data.tintSavedAgainFirst.begin(), data.tintSavedAgainFirst.end());
        for (int c : tinted) {
            design.hue[c] = float(percent);
            tintStored.insert(c);
        }
    }
};

// The rehearsal draws no map: taps do not need it (a hit test draws the one sprite it tests),
// and a frame without it costs a fraction.
void stopDrawingTheMap(Rehearsal& rehearsal) { rehearsal.park->getPanZoomLayer()->setVisible(false); }

// One start of the binary: into the park, restylings for as long as one is within reach, a quit.
class Visit {
public:
    explicit Visit(Progress& progress) : _progress(progress), _rehearsal(progress.design, 2) {
        stopDrawingTheMap(_rehearsal);
        _script.wait(kFastTitleWait).tap(_rehearsal.playButton).wait(kLoadingWait);
    }

    // The categories restyled, in order.
    std::vector<int> restyleWhatCanBeReached() {
        std::vector<int> restyled;
        while (std::optional<std::pair<int, Vec2>> next = nextItem()) {
            if (!restyle(next->first, next->second)) break;
            restyled.push_back(next->first);
        }
        _script.wait(1).quit();
        return restyled;
    }

    const Script& script() const { return _script; }

private:
    // Where a tap reaches one of a category's items; in the clouds' band only until they come.
    struct Reach {
        engine::Sprite* sprite = nullptr;
        Vec2 point;
        bool inCloudBand = false;
    };

    float parkAge() const { return kParkAgeAfterLoading + _clock; }
    float cloudsClearLeftOf() const { return _rehearsal.cloudsClearLeftOf(parkAge()); }

    std::optional<Reach> findReach(int category) {
        for (engine::Sprite* sprite : tappableSprites(_rehearsal.park, category))
            if (std::optional<Vec2> p = _rehearsal.pointOn(sprite, false)) return Reach{sprite, *p, false};
        for (engine::Sprite* sprite : tappableSprites(_rehearsal.park, category))
            if (std::optional<Vec2> p = _rehearsal.pointOn(sprite, cloudsClearLeftOf())) return Reach{sprite, *p, true};
        return std::nullopt;
    }

    // The categories waiting, the most urgent first: items in the clouds' band, those on the
    // right before those on the left, since the clouds come from the right.
    std::vector<int> waitingByUrgency() const {
        std::vector<int> order;
        for (const auto& [category, reach] : *_reach)
            if (!_progress.done(category)) order.push_back(category);
        std::stable_sort(order.begin(), order.end(), [this](int a, int b) {
            const Reach &ra = _reach->at(a), &rb = _reach->at(b);
            if (ra.inCloudBand != rb.inCloudBand) return ra.inCloudBand;
            return ra.inCloudBand && ra.point.x > rb.point.x;
        });
        return order;
    }

    // A category still waiting, and a point on one of its items. Points are found once and
    // checked again before they are used, since every restyling changes pictures, the open
    // picker covers the right edge and the clouds come; when nothing waiting is within reach with
    // the picker open, it is closed.
    std::optional<std::pair<int, Vec2>> nextItem() {
        if (!_reach) findEveryReach();
        for (int category : waitingByUrgency()) {
            Reach& reach = _reach->at(category);
            if (_rehearsal.reaches(reach.sprite, reach.point, cloudsClearLeftOf())) return {{category, reach.point}};
            if (std::optional<Reach> again = findReach(category)) {
                reach = *again;
                return {{category, reach.point}};
            }
            _reach->erase(category);
        }
        if (_rehearsal.park->getSelectedCategory() == 0) return std::nullopt;
        closePicker();
        findEveryReach();
        return nextItem();
    }

    void findEveryReach() {
        _reach.emplace();
        for (int c = 1; c <= catalogue::kCategoryCount; ++c)
            if (!_progress.done(c))
                if (std::optional<Reach> reach = findReach(c)) (*_reach)[c] = *reach;
    }

    void closePicker() {
        const Vec2 close = onScreen(_rehearsal.park->getCloseButton());
        _rehearsal.harness().tap(close);
        _rehearsal.harness().advance(kPickerCloseSeconds);
        EXPECT_EQ(_rehearsal.park->getSelectedCategory(), 0) << "the close button closes the picker";
        _script.tap(close).wait(kPickerCloseSeconds);
        _clock += kTapSeconds + kPickerCloseSeconds;
    }

    // A thumbnail other than the one shown, well inside the picker's visible part.
    std::optional<int> visibleVariant(int category) {
        PlayArea* park = _rehearsal.park;
        const int picker = catalogue::category(category).pickerCategory;
        const Rect view = windowBox(park->getThumbScroll());
        const float margin = park->getThumbCellSize().height * 0.4f;
        std::vector<int> visible;
        for (int v = 2; v <= park->getVariantCount(picker); ++v) {
            const Vec2 at = _rehearsal.thumbnail(v);
            if (v != _progress.design.variant[category] && at.y > view.getMinY() + margin &&
                at.y < view.getMaxY() - margin)
                visible.push_back(v);
        }
        if (visible.empty()) return std::nullopt;
        return visible[size_t(category) % visible.size()];
    }

    bool restyle(int category, const Vec2& onItem) {
        Harness& harness = _rehearsal.harness();
        PlayArea* park = _rehearsal.park;
        harness.tap(onItem);
        EXPECT_EQ(park->getSelectedCategory(), category) << "the tap at " << onItem.x << "," << onItem.y;
        if (park->getSelectedCategory() != category) return false;
        harness.advance(kPickerSeconds);
        const std::optional<int> variant = visibleVariant(category);
        EXPECT_TRUE(variant) << "no thumbnail in view for category " << category;
        if (!variant) return false;
        const Vec2 thumbnail = _rehearsal.thumbnail(*variant);
        harness.tap(thumbnail);
        EXPECT_EQ(NativeInterface::GetItemNumber(category), *variant) << "category " << category;
        harness.advance(kAfterThumbnail);
        const int percent = plannedPercent(category);
        const Vec2 slider0 = _rehearsal.sliderPoint(0), sliderTo = _rehearsal.sliderPoint(percent);
        harness.drag(slider0, sliderTo, kSliderSeconds);
        EXPECT_EQ(NativeInterface::GetHUEPercentage(category), float(percent)) << "category " << category;
        harness.advance(kAfterSlider);
        if (NativeInterface::GetItemNumber(category) != *variant ||
            NativeInterface::GetHUEPercentage(category) != float(percent))
            return false;

        _script.tap(onItem).wait(kPickerSeconds).tap(thumbnail).wait(kAfterThumbnail);
        _script.drag(slider0, sliderTo, kSliderSeconds).wait(kAfterSlider);
        _clock += kRestyleSeconds;
        _progress.restyled(category, *variant, percent);
        return true;
    }

    Progress& _progress;
    Rehearsal _rehearsal;
    Script _script;
    float _clock = 0;  // since the end of the loading wait
    std::optional<std::map<int, Reach>> _reach;  // by category
};

// A visit planned on its rehearsal: the script for the binary and the categories it restyles.
struct PlannedVisit {
    Script script;
    std::vector<int> restyled;
};

PlannedVisit planVisit(Progress& progress) {
    Visit visit(progress);
    std::vector<int> restyled = visit.restyleWhatCanBeReached();
    return {visit.script(), std::move(restyled)};
}

// The park as it opens with `design`, at the moment the binary's restart takes its picture.
engine::Image parkPicture(Rehearsal& rehearsal) {
    rehearsal.harness().advance(kParkAgeAfterLoading - kRehearsalParkAge);
    return rehearsal.harness().screenshot();
}

// The window boxes of a category's sprites, cut to the window; none when no sprite is in it.
std::vector<Rect> boxesInWindow(PlayArea* park, int category) {
    std::vector<Rect> boxes;
    for (engine::Sprite* sprite : park->spritesOf(category)) {
        const Rect b = windowBox(sprite);
        const float left = std::max(0.0f, b.getMinX()), bottom = std::max(0.0f, b.getMinY());
        const float right = std::min(kWindow.width, b.getMaxX()), top = std::min(kWindow.height, b.getMaxY());
        if (right > left && top > bottom) boxes.push_back(Rect(left, bottom, right - left, top - bottom));
    }
    return boxes;
}

// The share of the pixels in `boxes` that differ by more than `tolerance` between two pictures.
float shareDiffering(const engine::Image& a, const engine::Image& b, const std::vector<Rect>& boxes, int tolerance) {
    float differing = 0, area = 0;
    for (const Rect& box : boxes) {
        differing += e2e::shareDiffering(a, b, box, tolerance) * box.size.width * box.size.height;
        area += box.size.width * box.size.height;
    }
    return differing / area;
}

// The restart's picture is compared with the park built in this process from the stored design
// and from the base design.
struct Comparison {
    Vec2 playButton;
    std::map<int, std::vector<Rect>> boxes;  // categories in the window
    engine::Image expected, base;
};

Comparison comparisonFor(const StoredDesign& design) {
    Comparison comparison;
    {
        Rehearsal rehearsal(helpAlreadyShown(), 2);
        comparison.playButton = rehearsal.playButton;
        for (int c = 1; c <= catalogue::kCategoryCount; ++c)
            if (std::vector<Rect> boxes = boxesInWindow(rehearsal.park, c); !boxes.empty()) comparison.boxes[c] = boxes;
        comparison.base = parkPicture(rehearsal);
    }
    Rehearsal rehearsal(design, 2);
    comparison.expected = parkPicture(rehearsal);
    return comparison;
}

TEST(EveryCategory, RestyledAndTintedOnceThenARestartShowsAllAsStored) {
    SessionHome home;
    home.useUnpackedArchive();
    Progress progress;
    writeStore(home.storeFile(), progress.design);

    for (int visit = 1; !progress.allDone(); ++visit) {
        ASSERT_LE(visit, 4) << "the visits do not reach every category";
        const PlannedVisit planned = planVisit(progress);
        ASSERT_FALSE(planned.restyled.empty()) << "no category waiting is within reach";
        std::string list;
        for (int c : planned.restyled) list += " " + std::to_string(c);
        std::printf("visit %d restyles%s\n", visit, list.c_str());
        const GameRun run = runGame(home, planned.script, "visit" + std::to_string(visit), {"--fast"});
        expectClean(run);
        const StoredDesign stored = readStore(home.storeFile());
        for (int c = 1; c <= catalogue::kCategoryCount; ++c) {
            ASSERT_EQ(stored.variant[c], progress.design.variant[c]) << "ItemNo" << c << " after visit " << visit;
            ASSERT_EQ(stored.hue[c], progress.design.hue[c]) << "ItemNoHUE" << c << " after visit " << visit;
        }
    }

    // The restart: the park opens with every category as stored, and the store stays as it was.
    const Comparison comparison = comparisonFor(progress.design);
    const std::string restarted = home.file("restarted.png");
    Script script;
    script.wait(kFastTitleWait).tap(comparison.playButton).wait(kLoadingWait).shot(restarted).quit();
    const GameRun run = runGame(home, script, "restart", {"--fast"});
    expectClean(run);
    EXPECT_FALSE(run.logged("which the park cannot show")) << run.log;
    EXPECT_FALSE(run.logged("which is no tint")) << run.log;
    const StoredDesign stored = readStore(home.storeFile());
    for (int c = 1; c <= catalogue::kCategoryCount; ++c) {
        EXPECT_EQ(stored.variant[c], progress.design.variant[c]) << "ItemNo" << c;
        EXPECT_EQ(stored.hue[c], progress.design.hue[c]) << "ItemNoHUE" << c;
    }

    // Each category's part of the picture looks like the park built from the stored design, not
    // like the base park: the scenery moves in both, the items differ only from the base.
    const engine::Image shot = loadShot(restarted);
    ASSERT_FALSE(shot.empty());
    for (const auto& [category, boxes] : comparison.boxes) {
        const float fromExpected = shareDiffering(shot, comparison.expected, boxes, 40);
        const float fromBase = shareDiffering(shot, comparison.base, boxes, 40);
        std::printf("category %d: differs from the stored design's park %.3f, from the base park %.3f\n", category,
                    fromExpected, fromBase);
        EXPECT_LT(fromExpected, fromBase / 2) << "category " << category;
    }
}

}  // namespace
