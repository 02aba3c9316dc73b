// A child restyles and tints every kind of item in the park, and the next start shows each as
// stored. The categories are shared out among sessions that run side by side, each in a home of
// its own. Each visit is rehearsed in this process first, on the park as the last visit left it:
// the rehearsal picks an item of a category still waiting, a point that reaches it, a thumbnail the
// picker shows and a place on the colour bar, and checks that the game takes them; the binary then
// plays the same visit. Taps high on the map come before the first cloud drifts in; an item under
// the open picker waits until the picker is closed.
// ctest-labels: threads

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "ParkRehearsal.h"
#include "engine/ui/ScrollView.h"
#include "park/PanZoomLayer.h"

namespace {

using namespace e2e;

// The binary steps its frames as the rehearsal does (--fast), so what follows a tap comes at the
// same frame in both, and the waits need no margin for a busy machine: the picker has slid in and
// scrolled 1.6 s after the tap; the colour bar and the next item take touches at once, and a
// thumbnail or a tint is stored in the frame of the touch that makes it.
constexpr float kPickerSeconds = 1.6f;
constexpr float kSliderSeconds = 0.2f;
constexpr float kPickerCloseSeconds = 0.6f;
// A tap takes two frames: down, then up.
constexpr float kTapSeconds = 2.0f / 60;
// The loading screen builds the park 1.5 s after the tap on play and fades over to it in 0.5 s.
constexpr float kFastLoadingWait = 2.2f;
constexpr float kParkAgeAfterLoading = kFastLoadingWait - 1.5f;

// Tints differ from category to category, so that a value stored for the wrong one shows.
int plannedPercent(int category) { return 10 + (category * 23) % 80; }

// The categories of one session: part `part` of `parts`.
struct Share {
    int part, parts;
};

std::string shareName(const Share& share) {
    return "Part" + std::to_string(share.part) + "of" + std::to_string(share.parts);
}

void PrintTo(const Share& share, std::ostream* out) { *out << shareName(share); }

// Categories whose choice or tint is stored together belong to one share: groups in the order of
// their first category, dealt out to the parts in turn.
std::vector<int> categoriesOf(const Share& share) {
    std::vector<int> groupOf(catalogue::kCategoryCount + 1, 0);
    int groups = 0;
    for (int c = 1; c <= catalogue::kCategoryCount; ++c) {
        if (groupOf[c] == 0) groupOf[c] = ++groups;
        const catalogue::Category& data = catalogue::category(c);
        for (const auto* linked : {&data.variantSavedFor, &data.tintSavedFor, &data.tintSavedAgainFirst})
            for (int other : *linked)
                if (groupOf[other] == 0) groupOf[other] = groupOf[c];
    }
    std::vector<int> categories;
    for (int c = 1; c <= catalogue::kCategoryCount; ++c)
        if ((groupOf[c] - 1) % share.parts == share.part - 1) categories.push_back(c);
    return categories;
}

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

// What the visits have stored so far, and which categories of the share still wait.
struct Progress {
    Share share;
    StoredDesign design = helpAlreadyShown();
    std::set<int> waiting;

    // A category off the map keeps what an earlier visit stored for it.
    explicit Progress(const Share& of) : share(of) {
        for (int c : categoriesOf(share)) {
            if (standsOnTheMap(c)) {
                waiting.insert(c);
            } else {
                design.variant[c] = 5;
                design.hue[c] = float(plannedPercent(c));
            }
        }
    }

    bool done(int category) const { return !waiting.count(category); }
    // A thumbnail is stored for the whole shared choice, a tint for the categories the slider
    // stores it under; the category is done when it has both.
    void restyled(int category, int variant, int percent) {
        const catalogue::Category& data = catalogue::category(category);
        for (int c : data.variantSavedFor) {
            design.variant[c] = variant;
            _varied.insert(c);
        }
        std::vector<int> tinted(data.tintSavedFor.begin(), data.tintSavedFor.end());
        tinted.insert(tinted.end(), data.tintSavedAgainFirst.begin(), data.tintSavedAgainFirst.end());
        for (int c : tinted) {
            design.hue[c] = float(percent);
            _tinted.insert(c);
        }
        for (int c : categoriesOf(share))
            if (_varied.count(c) && _tinted.count(c)) waiting.erase(c);
    }

private:
    std::set<int> _varied, _tinted;
};

// The rehearsal draws no map: taps do not need it (a hit test draws the one sprite it tests),
// and a frame without it costs a fraction.
void stopDrawingTheMap(Rehearsal& rehearsal) { rehearsal.park->getPanZoomLayer()->setVisible(false); }

// One start of the binary: into the park, changes for as long as one is within reach, a quit.
class Visit {
public:
    explicit Visit(Progress& progress) : _progress(progress), _rehearsal(progress.design, 2) {
        stopDrawingTheMap(_rehearsal);
        _script.waitForTitle().tap(_rehearsal.playButton).wait(kFastLoadingWait);
    }

    // The categories changed, in order.
    std::vector<int> changeWhatCanBeReached() {
        std::vector<int> changed;
        while (std::optional<std::pair<int, Vec2>> next = nextItem()) {
            if (!change(next->first, next->second)) break;
            changed.push_back(next->first);
        }
        _script.quit();
        return changed;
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
    // checked again before they are used, since every change alters pictures, the open picker
    // covers the right edge and the clouds come; when nothing waiting is within reach with the
    // picker open, it is closed.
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
        for (int c : _progress.waiting)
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

    // Opens the category's picker with a tap on its item, in the rehearsal and in the script.
    bool openPicker(int category, const Vec2& onItem, float wait) {
        _rehearsal.harness().tap(onItem);
        EXPECT_EQ(_rehearsal.park->getSelectedCategory(), category) << "the tap at " << onItem.x << "," << onItem.y;
        if (_rehearsal.park->getSelectedCategory() != category) return false;
        _rehearsal.harness().advance(wait);
        _script.tap(onItem).wait(wait);
        _clock += kTapSeconds + wait;
        return true;
    }

    // A tap on the item opens its picker; a thumbnail re-skins it, the colour bar tints it.
    bool change(int category, const Vec2& onItem) {
        if (!openPicker(category, onItem, kPickerSeconds)) return false;
        const std::optional<int> variant = visibleVariant(category);
        EXPECT_TRUE(variant) << "no thumbnail in view for category " << category;
        if (!variant) return false;
        Harness& harness = _rehearsal.harness();
        const Vec2 thumbnail = _rehearsal.thumbnail(*variant);
        harness.tap(thumbnail);
        EXPECT_EQ(NativeInterface::GetItemNumber(category), *variant) << "category " << category;
        const int percent = plannedPercent(category);
        const Vec2 slider0 = _rehearsal.sliderPoint(0), sliderTo = _rehearsal.sliderPoint(percent);
        harness.drag(slider0, sliderTo, kSliderSeconds);
        EXPECT_EQ(NativeInterface::GetHUEPercentage(category), float(percent)) << "category " << category;
        if (NativeInterface::GetItemNumber(category) != *variant ||
            NativeInterface::GetHUEPercentage(category) != float(percent))
            return false;
        _script.tap(thumbnail).drag(slider0, sliderTo, kSliderSeconds);
        _clock += kTapSeconds + kSliderSeconds + 2 * Harness::kFrame;
        _progress.restyled(category, *variant, percent);
        return true;
    }

    Progress& _progress;
    Rehearsal _rehearsal;
    Script _script;
    float _clock = 0;                            // since the end of the loading wait
    std::optional<std::map<int, Reach>> _reach;  // by category
};

// A visit planned on its rehearsal: the script for the binary and the categories it changes.
struct PlannedVisit {
    Script script;
    std::vector<int> changed;
};

PlannedVisit planVisit(Progress& progress) {
    Visit visit(progress);
    std::vector<int> changed = visit.changeWhatCanBeReached();
    return {visit.script(), std::move(changed)};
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
    std::map<int, std::vector<Rect>> boxes;  // the share's categories in the window
    engine::Image expected, base;
};

Comparison comparisonFor(const Progress& progress) {
    Comparison comparison;
    {
        Rehearsal rehearsal(helpAlreadyShown(), 2);
        comparison.playButton = rehearsal.playButton;
        for (int c : categoriesOf(progress.share))
            if (std::vector<Rect> boxes = boxesInWindow(rehearsal.park, c); !boxes.empty()) comparison.boxes[c] = boxes;
        comparison.base = parkPicture(rehearsal);
    }
    Rehearsal rehearsal(progress.design, 2);
    comparison.expected = parkPicture(rehearsal);
    return comparison;
}

void expectStored(const StoredDesign& stored, const StoredDesign& planned, const std::string& when) {
    for (int c = 1; c <= catalogue::kCategoryCount; ++c) {
        EXPECT_EQ(stored.variant[c], planned.variant[c]) << "ItemNo" << c << " " << when;
        EXPECT_EQ(stored.hue[c], planned.hue[c]) << "ItemNoHUE" << c << " " << when;
    }
}

class EveryCategory : public ::testing::TestWithParam<Share> {};

TEST_P(EveryCategory, RestyledAndTintedOnceThenARestartShowsEachAsStored) {
    SessionHome home;
    home.useUnpackedArchive();
    Progress progress(GetParam());
    writeStore(home.storeFile(), progress.design);

    for (int visit = 1; !progress.waiting.empty(); ++visit) {
        ASSERT_LE(visit, 4) << "the visits do not reach every category";
        const PlannedVisit planned = planVisit(progress);
        ASSERT_FALSE(planned.changed.empty()) << "no category waiting is within reach";
        std::string list;
        for (int c : planned.changed) list += " " + std::to_string(c);
        SCOPED_TRACE("visit " + std::to_string(visit) + " changes" + list);
        const GameRun run = runGame(home, planned.script, "visit" + std::to_string(visit), {"--fast"});
        expectClean(run);
        expectStored(readStore(home.storeFile()), progress.design, "after visit " + std::to_string(visit));
        if (HasFailure()) return;
    }

    // The restart: the park opens with every category as stored, and the store stays as it was.
    const Comparison comparison = comparisonFor(progress);
    const std::string restarted = home.file("restarted.png");
    Script script;
    script.waitForTitle().tap(comparison.playButton).wait(kFastLoadingWait).shot(restarted).quit();
    const GameRun run = runGame(home, script, "restart", {"--fast"});
    expectClean(run);
    EXPECT_FALSE(run.logged("which the park cannot show")) << run.log;
    EXPECT_FALSE(run.logged("which is no tint")) << run.log;
    expectStored(readStore(home.storeFile()), progress.design, "after the restart");

    // Each category's part of the picture looks like the park built from the stored design, not
    // like the base park: the scenery moves in both, the items differ only from the base.
    const engine::Image shot = loadShot(restarted);
    ASSERT_FALSE(shot.empty());
    for (const auto& [category, boxes] : comparison.boxes) {
        const float fromExpected = shareDiffering(shot, comparison.expected, boxes, 40);
        const float fromBase = shareDiffering(shot, comparison.base, boxes, 40);
        EXPECT_LT(fromExpected, fromBase / 2) << "category " << category << ": differs from the stored design's park "
                                              << fromExpected << ", from the base park " << fromBase;
    }
}

INSTANTIATE_TEST_SUITE_P(Shares, EveryCategory, ::testing::Values(Share{1, 2}, Share{2, 2}),
                         [](const auto& info) { return shareName(info.param); });

}  // namespace
