#include "engine/scene/Scheduler.h"

#include <algorithm>
#include <memory>
#include <unordered_set>
#include <vector>

namespace engine {

namespace {

// A frame's dt is a float: 36 frames of 1/60 s must reach a 0.6 s delay, and 50 frames of 1/50 s
// (which sum to a hair under 1 s) a 1 s interval. Time is summed in double and a deadline counts
// as reached within 10 µs, far below any frame.
constexpr double TOLERANCE = 1e-5;

}  // namespace

// Entries live in vectors walked by index. Callbacks may add or remove anything while a walk is
// on: an entry added then is marked fresh and first runs in the next update, a removed one is
// only marked, and the vectors are compacted after the walk. Timers sit behind unique_ptr so the
// callback that is running never moves.
struct Scheduler::Impl {
    struct Updater {
        Node* node;
        int priority;
        unsigned long long order;
        bool removed = false;
        bool fresh = false;
    };
    struct Timer {
        SchedulerCallback callback;
        const void* target;
        std::string key;
        double interval;
        double delay;
        unsigned long long runsLeft;  // 0 with `forever`
        bool forever;
        bool waitingForDelay;
        double elapsed = 0;
        bool removed = false;
        bool fresh = false;
    };

    std::vector<Updater> updaters;  // by priority, then order of scheduling
    bool updatersNeedSort = false;
    std::vector<std::unique_ptr<Timer>> timers;  // in order of scheduling
    std::unordered_set<const void*> paused;
    unsigned long long nextOrder = 0;
    bool updating = false;
    bool compacting = false;

    bool isPaused(const void* target) const { return paused.count(target) != 0; }

    Timer* findTimer(const std::string& key, const void* target) const {
        for (const auto& timer : timers)
            if (!timer->removed && timer->target == target && timer->key == key) return timer.get();
        return nullptr;
    }

    Updater* findUpdater(const void* target) {
        for (Updater& updater : updaters)
            if (!updater.removed && updater.node == target) return &updater;
        return nullptr;
    }

    void compact() {
        updaters.erase(std::remove_if(updaters.begin(), updaters.end(), [](const Updater& u) { return u.removed; }),
                       updaters.end());
        for (Updater& updater : updaters) updater.fresh = false;
        // A callback may hold the last reference of a node, whose destructor comes back here:
        // destroy removed timers only once the list is consistent again.
        std::vector<std::unique_ptr<Timer>> released;
        for (auto& timer : timers)
            if (timer->removed) released.push_back(std::move(timer));
        timers.erase(std::remove(timers.begin(), timers.end(), nullptr), timers.end());
        for (auto& timer : timers) timer->fresh = false;
        compacting = true;
        released.clear();
        compacting = false;
    }

    void compactUnlessUpdating() {
        if (!updating && !compacting) compact();
    }

    void sortUpdaters() {
        if (!updatersNeedSort) return;
        std::stable_sort(updaters.begin(), updaters.end(), [](const Updater& a, const Updater& b) {
            return a.priority != b.priority ? a.priority < b.priority : a.order < b.order;
        });
        updatersNeedSort = false;
    }

    void runUpdaters(float dt) {
        for (size_t i = 0; i < updaters.size(); ++i) {
            const Updater& updater = updaters[i];
            if (updater.removed || updater.fresh || isPaused(updater.node)) continue;
            // The node may remove itself (or lose its last owner) inside its own update.
            RefPtr<Node> keepAlive(updater.node);
            keepAlive->update(dt);
        }
    }

    void fire(Timer& timer, float argument) {
        timer.callback(argument);
        if (!timer.forever && --timer.runsLeft == 0) timer.removed = true;
    }

    // Fires the timer as many times as the elapsed time covers (an every-frame timer once).
    void runTimer(Timer& timer, float dt) {
        const double step = std::max(0.0f, dt);
        if (timer.waitingForDelay) {
            timer.elapsed += step;
            if (timer.elapsed < timer.delay - TOLERANCE) return;
            const float waited = static_cast<float>(timer.elapsed);
            timer.elapsed = timer.interval > 0 ? timer.elapsed - timer.delay : 0;
            timer.waitingForDelay = false;
            fire(timer, waited);
        } else if (timer.interval <= 0) {
            fire(timer, dt);
            return;
        } else {
            timer.elapsed += step;
        }
        while (!timer.removed && timer.interval > 0 && timer.elapsed >= timer.interval - TOLERANCE) {
            timer.elapsed -= timer.interval;
            fire(timer, static_cast<float>(timer.interval));
        }
    }

    void runTimers(float dt) {
        for (size_t i = 0; i < timers.size(); ++i) {
            Timer* timer = timers[i].get();
            if (timer->removed || timer->fresh || isPaused(timer->target)) continue;
            runTimer(*timer, dt);
        }
    }
};

Scheduler::Scheduler() : _impl(new Impl()) {}

Scheduler::~Scheduler() { delete _impl; }

void Scheduler::schedule(SchedulerCallback callback, const void* target, float interval, unsigned repeat, float delay,
                         bool paused, const std::string& key) {
    if (!callback) return;
    if (paused) _impl->paused.insert(target);
    if (Impl::Timer* existing = _impl->findTimer(key, target)) {
        existing->interval = std::max(0.0f, interval);
        return;
    }
    auto timer = std::make_unique<Impl::Timer>();
    timer->callback = std::move(callback);
    timer->target = target;
    timer->key = key;
    timer->interval = std::max(0.0f, interval);
    timer->delay = std::max(0.0f, delay);
    timer->forever = repeat == REPEAT_FOREVER;
    timer->runsLeft = timer->forever ? 0 : static_cast<unsigned long long>(repeat) + 1;
    // A timer without delay waits for its first interval; a delay of 0 with interval 0 fires in
    // the next update.
    timer->waitingForDelay = delay > 0;
    timer->fresh = _impl->updating;
    _impl->timers.push_back(std::move(timer));
}

void Scheduler::unschedule(const std::string& key, const void* target) {
    if (Impl::Timer* timer = _impl->findTimer(key, target)) {
        timer->removed = true;
        _impl->compactUnlessUpdating();
    }
}

bool Scheduler::isScheduled(const std::string& key, const void* target) const {
    return _impl->findTimer(key, target) != nullptr;
}

void Scheduler::scheduleUpdate(Node* node, int priority, bool paused) {
    if (!node) return;
    if (paused) _impl->paused.insert(node);
    if (Impl::Updater* existing = _impl->findUpdater(node)) {
        if (existing->priority == priority) return;
        existing->removed = true;
    }
    Impl::Updater updater{node, priority, _impl->nextOrder++};
    updater.fresh = _impl->updating;
    _impl->updaters.push_back(updater);
    _impl->updatersNeedSort = true;
    _impl->compactUnlessUpdating();
}

void Scheduler::unscheduleUpdate(const void* target) {
    if (Impl::Updater* updater = _impl->findUpdater(target)) {
        updater->removed = true;
        _impl->compactUnlessUpdating();
    }
}

// Every node calls this when it is destroyed, most with nothing scheduled.
void Scheduler::unscheduleAllForTarget(const void* target) {
    bool found = false;
    for (auto& timer : _impl->timers) {
        if (timer->target == target && !timer->removed) timer->removed = found = true;
    }
    for (Impl::Updater& updater : _impl->updaters) {
        if (updater.node == target && !updater.removed) updater.removed = found = true;
    }
    _impl->paused.erase(target);
    if (found) _impl->compactUnlessUpdating();
}

void Scheduler::unscheduleAll() {
    for (auto& timer : _impl->timers) timer->removed = true;
    for (Impl::Updater& updater : _impl->updaters) updater.removed = true;
    _impl->paused.clear();
    _impl->compactUnlessUpdating();
}

void Scheduler::pauseTarget(const void* target) { _impl->paused.insert(target); }

void Scheduler::resumeTarget(const void* target) { _impl->paused.erase(target); }

bool Scheduler::isTargetPaused(const void* target) const { return _impl->isPaused(target); }

void Scheduler::update(float dt) {
    if (_impl->updating) return;
    _impl->updating = true;
    _impl->sortUpdaters();
    _impl->runUpdaters(dt);
    _impl->runTimers(dt);
    _impl->updating = false;
    _impl->compact();
}

}  // namespace engine
