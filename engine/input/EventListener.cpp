/*
 * Creates touch and wheel listeners already handed to the autorelease pool, so a caller keeping
 * one beyond the frame must retain it.
 */
#include "engine/input/EventListener.h"

namespace engine {

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
    return autoreleased(new EventListenerTouchOneByOne());
}

EventListenerTouchAllAtOnce* EventListenerTouchAllAtOnce::create() {
    return autoreleased(new EventListenerTouchAllAtOnce());
}

EventListenerWheel* EventListenerWheel::create() { return autoreleased(new EventListenerWheel()); }

}  // namespace engine
