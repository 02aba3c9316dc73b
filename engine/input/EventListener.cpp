#include "engine/input/EventListener.h"

namespace engine {

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
    auto* listener = new EventListenerTouchOneByOne();
    listener->autorelease();
    return listener;
}

EventListenerTouchAllAtOnce* EventListenerTouchAllAtOnce::create() {
    auto* listener = new EventListenerTouchAllAtOnce();
    listener->autorelease();
    return listener;
}

EventListenerWheel* EventListenerWheel::create() {
    auto* listener = new EventListenerWheel();
    listener->autorelease();
    return listener;
}

}  // namespace engine
