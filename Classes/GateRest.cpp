/*
 * Runs the gate's rest on two clocks: a scheduler callback counts game time down, while the store
 * holds the wall-clock end for the next start. A new rest writes that end and then begins
 * counting; a resumed one works out what is left and counts without rewriting it. When the count
 * runs out, the callback is removed and the stored end cleared.
 */
#include "GateRest.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>

#include "engine/base/Log.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scheduler.h"

namespace {

constexpr const char* kRestEndsKey = "GateRestEnds";
constexpr const char* kCountDownKey = "gateRest";
// The store keeps integers of 32 bits: the end is kept in whole seconds since 2024-01-01 00:00
// UTC, which lasts into the 2090s; 0 is no rest.
constexpr double kEpoch = 1704067200;

struct Rest {
    float left = 0;  // seconds of game time
};
// Its address is also the scheduler's target, so run() and forget() must use the same object and
// key.
Rest rest;

std::function<double()>& wallClock() {
    static std::function<double()> clock;
    return clock;
}

double wallNow() {
    if (wallClock()) return wallClock()();
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

void keepEnd(int storedEnd) {
    engine::UserDefault* store = engine::UserDefault::getInstance();
    store->setIntegerForKey(kRestEndsKey, storedEnd);
    store->flush();
}

void end() {
    GateRest::forget();
    keepEnd(0);
}

void countDown(float dt) {
    rest.left -= dt;
    if (rest.left <= 0) end();
}

void run(float seconds) {
    rest.left = seconds;
    engine::Director::getInstance()->getScheduler()->schedule(countDown, &rest, 0, engine::Scheduler::REPEAT_FOREVER, 0,
                                                              false, kCountDownKey);
}

}  // namespace

namespace GateRest {

void setWallClock(std::function<double()> clock) { wallClock() = std::move(clock); }

void start() {
    // Rounded up to a whole second, so the stored end never falls before the real one.
    keepEnd(int(std::ceil(wallNow() + kSeconds - kEpoch)));
    run(kSeconds);
}

bool isResting() { return rest.left > 0; }

int secondsLeft() { return isResting() ? int(std::ceil(rest.left)) : 0; }

void resumeFromStore() {
    const int storedEnd = engine::UserDefault::getInstance()->getIntegerForKey(kRestEndsKey, 0);
    if (storedEnd == 0) return;
    // With the end 25 s ahead, 25 s are left; with the clock set back an hour, the limit holds it
    // at 60.
    const double left = std::min(double(kSeconds), double(storedEnd) + kEpoch - wallNow());
    if (left <= 0) {
        keepEnd(0);
        return;
    }
    engine::log("Parental gate: resting for %.0f s more, from before the game was closed", std::ceil(left));
    run(float(left));
}

void forget() {
    // The remaining time is cleared even when there is no director to unschedule from.
    if (engine::Director* director = engine::Director::getInstance())
        director->getScheduler()->unschedule(kCountDownKey, &rest);
    rest.left = 0;
}

}  // namespace GateRest
