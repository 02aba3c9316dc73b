#pragma once
// Timers and per-frame updates, keyed by target. Everything is driven by update(dt) from the
// director's frame; nothing reads a clock.

#include <string>

#include "engine/scene/Node.h"

namespace engine {

class Scheduler final {
public:
    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Runs `callback` every `interval` seconds (0: every frame) after `delay`, `repeat` + 1 times
    // (REPEAT_FOREVER: until unscheduled). Scheduling the same (target, key) again replaces the
    // interval and keeps the timer.
    static constexpr unsigned REPEAT_FOREVER = 0xfffffffeu;
    void schedule(SchedulerCallback callback, const void* target, float interval, unsigned repeat, float delay,
                  bool paused, const std::string& key);
    void scheduleOnce(SchedulerCallback callback, const void* target, float delay, bool paused,
                      const std::string& key) {
        schedule(std::move(callback), target, 0, 0, delay, paused, key);
    }
    void unschedule(const std::string& key, const void* target);
    bool isScheduled(const std::string& key, const void* target) const;

    // node->update(dt) every frame, lower priority first, ties in the order scheduled.
    void scheduleUpdate(Node* node, int priority, bool paused);
    void unscheduleUpdate(const void* target);

    void unscheduleAllForTarget(const void* target);
    void unscheduleAll();
    void pauseTarget(const void* target);
    void resumeTarget(const void* target);
    bool isTargetPaused(const void* target) const;

    // Per-frame updates first, then timers. Callbacks may schedule and unschedule anything,
    // including themselves, during the call.
    void update(float dt);

private:
    struct Impl;
    Impl* _impl;
};

}  // namespace engine
