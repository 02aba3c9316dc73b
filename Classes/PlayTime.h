#pragma once
// Play time: a grown-up's daily limit for each child (off, or one of kLimitChoices minutes) and
// the count of what the child played today. When the count reaches the limit, the gesture under
// way ends as it would and no new one starts; then the game saves, the music fades and the park
// rests at dusk (from the title, the park at dusk takes the title's place). Only the grown-ups'
// question leaves it: ten more minutes, or quit.
//
// What counts is the time the child plays: the game's own frames (a minimised or paused game
// counts nothing), on every screen, the title included; not while the grown-ups' panel is open,
// and not while the park rests. Frames longer than kLongestFrame (the computer asleep) count as
// that long.
//
// The day is the family's local day (the time zone the game runs in). Kept with the count are
// the day it belongs to and the latest wall time the game has seen, and a new day (a count from
// 0, and no extra minutes) starts only when the local date is later than the count's day and the
// clock is not behind the latest time seen. So a clock turned back gives no time (the count goes
// on from its figure), and a clock turned forward and back again starts no second new day: the
// next real day starts once the clock has passed the latest time seen.
//
// The store keeps, under each child's own keys (children::childKey):
//   PlayLimit         integer: the daily limit in minutes; absent or 0: no limit
//   PlayedSeconds     integer: whole seconds played on PlayDay
//   PlayDay           integer: the local day of the count, YYYYMMDD
//   PlayExtraMinutes  integer: minutes a grown-up gave on PlayDay beyond the limit
//   PlaySeenAt        integer: the latest wall time seen, minutes since 1970 (UTC)
// While the child has a limit, the count reaches the store every kSaveEverySeconds of play, at the
// rest, when the game is minimised and when it ends; the last four keys change together, in one
// save. Without a limit the count is only held while the game runs, and nothing is written.

#include <array>
#include <functional>

#include "children/Animals.h"

namespace PlayTime {

inline constexpr std::array<int, 7> kLimitChoices = {0, 10, 15, 20, 30, 45, 60};
constexpr int kExtraMinutes = 10;
constexpr float kSaveEverySeconds = 10;
constexpr float kLongestFrame = 1;
// A gesture that has not ended this long after the limit is cancelled.
constexpr float kLongestGesture = 30;

// The wall clock, seconds since 1970 (UTC); nullptr: the system's. Tests set their own.
void setWallClock(std::function<long long()> secondsSince1970);

// The limit in minutes, 0 for none; a stored value that is no choice reads as the nearest choice
// above it (a log line says so).
int limitMinutes(const children::Animal& child);
// Keeps `minutes` when it is one of kLimitChoices; false otherwise (nothing changes).
bool setLimitMinutes(const children::Animal& child, int minutes);
// Today's count and extra minutes, as the day rule above reads them now.
int playedSeconds(const children::Animal& child);
int extraMinutes(const children::Animal& child);
// The limit is on and today's count has reached it (and the extra minutes given).
bool isOver(const children::Animal& child);

// Adds played time to the child's count; it reaches the store every kSaveEverySeconds of it.
void count(const children::Animal& child, float seconds);
// kExtraMinutes more today, saved at once.
void giveExtraMinutes(const children::Animal& child);
// Every count not yet saved, saved now.
void save();
// Forgets what is held in memory, as a new start of the game does (tests).
void forget();
// Forgets what is held of a child that was removed, unsaved: its values left the store with it.
void forgetChild(const children::Animal& child);

// The count and the rest, driven by the director's frames from now on (the application, at its
// start, with the counts read afresh from the store): the current child's time counts, and once
// it is over the park rests as above.
void start();
void stop();
enum class Phase {
    Playing,
    Due,      // over: waiting for the gesture under way to end, or for a screen that can rest
    Resting,  // the park at dusk
};
Phase phase();
// The grown-ups' answer at the rest: kExtraMinutes more for the current child, and the park wakes.
void playTenMinutesMore();

}  // namespace PlayTime
