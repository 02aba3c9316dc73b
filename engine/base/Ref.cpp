/*
 * Counts references by hand: release() deletes the object at zero, so it must live on the heap,
 * and autorelease() leaves one release to the pool's next drain.
 */
#include "engine/base/Ref.h"

#include <algorithm>
#include <atomic>

#include "engine/base/Log.h"

namespace engine {

namespace {
std::atomic<long> liveObjects{0};
}

Ref::Ref() { ++liveObjects; }
Ref::~Ref() { --liveObjects; }

long Ref::liveObjectCount() { return liveObjects.load(); }

void Ref::retain() { ++_referenceCount; }

void Ref::release() {
    ENGINE_ASSERT(_referenceCount > 0, "reference count underflow");
    if (--_referenceCount == 0) delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::instance().add(this);
    return this;
}

AutoreleasePool& AutoreleasePool::instance() {
    static AutoreleasePool pool;
    return pool;
}

void AutoreleasePool::drain() {
    // Releasing may destroy objects whose destructors autorelease more; drain until empty.
    while (!_objects.empty()) {
        // Swapping the list out first lets destructors add to _objects without disturbing the
        // loop.
        std::vector<Ref*> batch;
        batch.swap(_objects);
        for (Ref* object : batch) object->release();
    }
}

// Objects in a batch being drained are no longer found.
bool AutoreleasePool::contains(const Ref* object) const {
    return std::find(_objects.begin(), _objects.end(), object) != _objects.end();
}

}  // namespace engine
