/*
 * Creates the three kinds of listener. Their constructors are private, so other code gets one
 * through create(), which goes through createWith.
 */
#include "engine/input/EventListener.h"

namespace engine {

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
    return createWith(new EventListenerTouchOneByOne());
}

EventListenerTouchAllAtOnce* EventListenerTouchAllAtOnce::create() {
    return createWith(new EventListenerTouchAllAtOnce());
}

EventListenerWheel* EventListenerWheel::create() { return createWith(new EventListenerWheel()); }

}  // namespace engine
