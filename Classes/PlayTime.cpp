/*
 * Counts how long the current child has played today and brings the park to rest once the daily
 * limit is reached. A scheduled tick adds each frame to a count held in memory per child; counts
 * are read from the store on first use and written back in batches. Access to a count goes through
 * one function that applies the day rule first, so callers see today's figures. The watch moves
 * from Playing to Due to Resting, and a raised limit, extra minutes or a new day brings it back to
 * Playing.
 */
#include "PlayTime.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <map>
#include <string>
#include <utility>

#include "ChildLock.h"
#include "SceneFlow.h"
#include "children/Family.h"
#include "engine/base/Log.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scheduler.h"
#include "park/PlayArea.h"
#include "screens/MainScreen.h"

namespace {

constexpr const char* kLimitKey = children::kPlayLimitKey;
constexpr const char* kPlayedKey = children::kPlayedKey;
constexpr const char* kDayKey = children::kPlayDayKey;
constexpr const char* kExtraKey = children::kPlayExtraKey;
constexpr const char* kSeenKey = children::kPlaySeenKey;
constexpr const char* kTickKey = "playTime";

engine::UserDefault& store() { return *engine::UserDefault::getInstance(); }

std::string keyOf(const children::Animal& child, const char* key) { return children::childKey(child, key); }

// Holds the replacement clock; while it is empty, the system time is used.
std::function<long long()>& wallClock() {
    static std::function<long long()> clock;
    return clock;
}

long long secondsNow() { return wallClock() ? wallClock()() : static_cast<long long>(std::time(nullptr)); }

// The family's local date of a wall time, as YYYYMMDD.
int localDayOf(long long seconds) {
    const std::time_t time = static_cast<std::time_t>(seconds);
    std::tm local{};
    // A failed conversion gives 0, which is later than no stored day, so it cannot start a new
    // day.
    if (!localtime_r(&time, &local)) return 0;
    // The fields count years from 1900 and months from 0: 5 March 2024 gives 20240305. Later dates
    // are larger numbers, which is what lets the day rule compare them with a plain >.
    return (local.tm_year + 1900) * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday;
}

// A child's count as the day rule reads it, with the seconds played since the last save.
struct Count {
    int limit = 0;  // minutes a day, 0 for none
    int day = 0;
    int extraMinutes = 0;
    // Kept with fractions, since single frames are far shorter than the whole seconds the store
    // holds.
    double seconds = 0;
    int seenMinute = 0;
    double unsaved = 0;
    bool changed = false;  // the day or the wall time moved on since the last save
};

// Keyed by the child's name. A map keeps references to its entries valid while others are added,
// but forgetting a child or all counts ends them.
std::map<std::string, Count>& counts() {
    static std::map<std::string, Count> held;
    return held;
}

// The limit in minutes; a stored value that is no choice reads as the nearest choice above it.
int readLimit(const children::Animal& child) {
    const std::string key = keyOf(child, kLimitKey);
    const int stored = store().getIntegerForKey(key.c_str(), 0);
    if (stored <= 0) return 0;
    const auto& choices = PlayTime::kLimitChoices;
    // Needs kLimitChoices in ascending order. A stored 12 reads as 15, while 90 lies above every
    // choice and reads as the largest, 60.
    auto above = std::lower_bound(choices.begin(), choices.end(), stored);
    const int limit = above == choices.end() ? choices.back() : *above;
    if (limit != stored) engine::log("%s holds %d, which is no limit: %d minutes a day", key.c_str(), stored, limit);
    return limit;
}

// Negative played seconds or extra minutes in the store read as 0, so they cannot lengthen the
// day's time.
Count readCount(const children::Animal& child) {
    Count count;
    count.limit = readLimit(child);
    count.day = store().getIntegerForKey(keyOf(child, kDayKey).c_str(), 0);
    count.extraMinutes = std::max(0, store().getIntegerForKey(keyOf(child, kExtraKey).c_str(), 0));
    count.seconds = std::max(0, store().getIntegerForKey(keyOf(child, kPlayedKey).c_str(), 0));
    count.seenMinute = store().getIntegerForKey(keyOf(child, kSeenKey).c_str(), 0);
    return count;
}

// The child's count now: a later local date with the clock not behind the latest time seen
// starts a new day.
Count& countOf(const children::Animal& child) {
    auto [entry, added] = counts().try_emplace(child.name);
    Count& count = entry->second;
    if (added) count = readCount(child);
    const long long now = secondsNow();
    const int minute = static_cast<int>(now / 60);
    const int today = localDayOf(now);
    // Both conditions matter. If the clock jumps a day ahead, a new day starts and its minute is
    // remembered; once set back, the minute is behind and nothing resets. When the real date
    // arrives, it equals the count's day and again nothing resets.
    if (minute >= count.seenMinute && today > count.day) {
        // Day 0 means the child had no count yet, so there is no earlier day to log.
        if (count.day != 0)
            engine::log("Play time: a new day for the %s (%d, after %d with %.0f s played)", child.name, today,
                        count.day, count.seconds);
        count.day = today;
        count.seconds = 0;
        // Seconds not yet saved belonged to the old day and go with it; the changed flag still
        // gets the fresh day written at the next save.
        count.unsaved = 0;
        count.extraMinutes = 0;
        count.changed = true;
    }
    if (minute > count.seenMinute) {
        count.seenMinute = minute;
        count.changed = true;
    }
    return count;
}

// Only a child with a limit has the count kept: without one nothing of it is written.
void saveCount(const children::Animal& child, Count& count) {
    // Leaves the unsaved seconds and the changed flag standing, so time played before a limit is
    // set still counts towards it and is written once there is one.
    if (count.limit == 0) return;
    engine::UserDefault::Changes changes;
    // The fraction is cut off in the store only: 59.9 s is saved as 59 while memory goes on from
    // 59.9.
    changes.setInteger(keyOf(child, kPlayedKey).c_str(), static_cast<int>(count.seconds));
    changes.setInteger(keyOf(child, kDayKey).c_str(), count.day);
    changes.setInteger(keyOf(child, kExtraKey).c_str(), count.extraMinutes);
    changes.setInteger(keyOf(child, kSeenKey).c_str(), count.seenMinute);
    store().save(changes);
    count.unsaved = 0;
    count.changed = false;
}

const children::Animal* animalNamed(const std::string& name) { return children::findAnimal(name); }

}  // namespace

namespace PlayTime {

void setWallClock(std::function<long long()> secondsSince1970) { wallClock() = std::move(secondsSince1970); }

int limitMinutes(const children::Animal& child) { return countOf(child).limit; }

bool setLimitMinutes(const children::Animal& child, int minutes) {
    if (std::find(kLimitChoices.begin(), kLimitChoices.end(), minutes) == kLimitChoices.end()) return false;
    store().setIntegerForKey(keyOf(child, kLimitKey).c_str(), minutes);
    store().flush();
    // The held count was read earlier and would keep the old limit, so it is updated too; the next
    // tick then judges by the new one.
    countOf(child).limit = minutes;
    engine::log("Play time: the %s's limit is %d minutes a day", child.name, minutes);
    return true;
}

int playedSeconds(const children::Animal& child) { return static_cast<int>(countOf(child).seconds); }

int extraMinutes(const children::Animal& child) { return countOf(child).extraMinutes; }

bool isOver(const children::Animal& child) {
    const Count& count = countOf(child);
    // A limit of 10 with 10 extra minutes is over at 20 * 60 = 1200 s. A limit of 0 is never over.
    return count.limit > 0 && count.seconds >= double(count.limit + count.extraMinutes) * 60;
}

void count(const children::Animal& child, float seconds) {
    Count& count = countOf(child);
    // A negative frame time adds nothing, so the count never runs backwards.
    const double played = std::max(0.0, double(seconds));
    count.seconds += played;
    count.unsaved += played;
    if (count.unsaved >= kSaveEverySeconds) saveCount(child, count);
}

void giveExtraMinutes(const children::Animal& child) {
    Count& count = countOf(child);
    // The minutes raise the limit and leave the played time alone. With a limit of 10 and 620 s
    // played, the new end is 1200 s, so 580 s remain.
    count.extraMinutes += kExtraMinutes;
    saveCount(child, count);
    engine::log("Play time: %d more minutes for the %s today", kExtraMinutes, child.name);
}

void save() {
    // Without an open store the counts stay in memory, still marked as unsaved.
    if (!engine::UserDefault::getInstance()->isOpen()) return;
    for (auto& [name, count] : counts())
        if (count.unsaved > 0 || count.changed)
            if (const children::Animal* child = animalNamed(name)) saveCount(*child, count);
}

void forget() { counts().clear(); }

void forgetChild(const children::Animal& child) { counts().erase(child.name); }

}  // namespace PlayTime

// The watch over the current child's time, once a frame.
namespace {

// The state of the watch between frames. The wait adds up only on frames when the screen could
// rest, and starts from 0 when the time first runs out.
struct Watch {
    PlayTime::Phase phase = PlayTime::Phase::Playing;
    float waitedForGesture = 0;
};
// Its address also identifies the scheduled tick, so scheduling and unscheduling must both pass
// this same object.
Watch watch;

engine::EventDispatcher& dispatcher() { return *engine::Director::getInstance()->getEventDispatcher(); }

PlayArea* parkUp() { return dynamic_cast<PlayArea*>(ChildLock::screenUp()); }

bool grownUpsPanelOpen(const engine::Layer* screen) { return screen && ChildLock::showsGrownUpsPanel(screen); }

// A screen that can give way to the rest now: the park or the title, with nothing of the
// grown-ups' over it, no scene change under way and no help video playing.
bool readyToRest(engine::Layer* screen) {
    // A screen other than the park or the title is never ready, so the rest stays due until one of
    // those two is up.
    engine::Scene* running = engine::Director::getInstance()->getRunningScene();
    if (!screen || (running && running->isTransition()) || ChildLock::showsGrownUpsPopup(screen)) return false;
    if (auto* park = dynamic_cast<PlayArea*>(screen)) return !park->getVideoPlayer();
    return dynamic_cast<MainScreen*>(screen) != nullptr;
}

void rest(engine::Layer* screen) {
    // After the longest wait a gesture may still be under way, so it is cancelled before the save
    // and before the screen changes.
    dispatcher().cancelTouchesInProgress();
    PlayTime::save();
    engine::UserDefault::getInstance()->flush();
    engine::log("Play time: the %s's time is over for today; the park rests", children::currentChild().name);
    if (auto* park = dynamic_cast<PlayArea*>(screen))
        park->restAtDusk();
    else
        SceneFlow::goTo(SceneChange::Rest);
    watch.phase = PlayTime::Phase::Resting;
}

// The order is: leave early while the park rests, count the frame, check the limit, then wait for
// a moment to rest. Returning early is what keeps resting time out of the count.
void tick(float dt) {
    engine::Layer* screen = ChildLock::screenUp();
    if (watch.phase == PlayTime::Phase::Resting) {
        const PlayArea* park = parkUp();
        if (park && park->isAtDusk()) return;
        // Falls through in the same frame, so a child whose time is still over is sent to rest
        // again, while a child with time left goes back to Playing.
        watch.phase = PlayTime::Phase::Due;  // the resting park went
    }
    const children::Animal& child = children::currentChild();
    // The cap applies to the count alone: a frame of 5 s adds 1 s of play.
    if (!grownUpsPanelOpen(screen)) PlayTime::count(child, std::min(dt, PlayTime::kLongestFrame));
    if (!PlayTime::isOver(child)) {
        watch.phase = PlayTime::Phase::Playing;
        // Lifts the block that a pending rest may have set, for instance when the limit was raised
        // during the wait.
        dispatcher().setTakesNewTouches(true);
        return;
    }
    if (watch.phase == PlayTime::Phase::Playing) {
        engine::log("Play time: the %s's %d minutes are over; resting once the gesture under way ends", child.name,
                    PlayTime::limitMinutes(child) + PlayTime::extraMinutes(child));
        watch.phase = PlayTime::Phase::Due;
        watch.waitedForGesture = 0;
    }
    const bool ready = readyToRest(screen);
    // New touches are refused only while the screen is ready and a gesture is finishing. On a
    // screen that is not ready they stay allowed, so a popup or a scene change can run its course.
    dispatcher().setTakesNewTouches(!ready);
    if (!ready) return;
    watch.waitedForGesture += dt;
    if (dispatcher().touchesInProgress() > 0 && watch.waitedForGesture < PlayTime::kLongestGesture) return;
    // Must come before the rest: the tick returns early while resting, so a block left on would
    // last as long as the park is at dusk.
    dispatcher().setTakesNewTouches(true);
    rest(screen);
}

}  // namespace

namespace PlayTime {

// Drops held counts without saving them, so each is read afresh on first use. An interval of 0
// runs the tick every frame, and the shutdown task writes what the last batch missed.
void start() {
    forget();
    watch = Watch();
    auto* director = engine::Director::getInstance();
    director->getScheduler()->schedule(tick, &watch, 0, engine::Scheduler::REPEAT_FOREVER, 0, false, kTickKey);
    director->addShutdownTask(save);
}

void stop() {
    save();
    if (auto* director = engine::Director::getInstance()) director->getScheduler()->unschedule(kTickKey, &watch);
    watch = Watch();
}

Phase phase() { return watch.phase; }

// The minutes are added first; without them the next tick would find the time still over and send
// the woken park back to rest.
void playTenMinutesMore() {
    giveExtraMinutes(children::currentChild());
    watch.phase = Phase::Playing;
    if (PlayArea* park = parkUp()) park->wakeFromDusk();
}

}  // namespace PlayTime
