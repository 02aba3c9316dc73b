#pragma once
// One touch event as a listener sees it: its phase, and whether a listener has stopped it.

namespace engine {

enum class TouchPhase { Began, Moved, Ended, Cancelled };

class Event final {
public:
    explicit Event(TouchPhase phase) : _phase(phase) {}
    TouchPhase getPhase() const { return _phase; }
    // A listener may stop the event from reaching listeners after it.
    void stopPropagation() { _stopped = true; }
    bool isStopped() const { return _stopped; }

private:
    TouchPhase _phase;
    bool _stopped = false;
};

}  // namespace engine
