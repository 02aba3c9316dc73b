// How every create() ends: a made object waits in the autorelease pool with its one reference and
// goes when the pool drains unless someone holds it; one whose initialisation fails is deleted at
// once, and nothing of it is left in the pool or in the count of live objects.

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "engine/base/Ref.h"

namespace {

using engine::AutoreleasePool;
using engine::Ref;

class Counted final : public Ref {
public:
    // The arguments reach the initialisation unchanged; a move-only one proves they are forwarded.
    static Counted* create(bool succeed, std::unique_ptr<int> payload) {
        return engine::createWith(new Counted(), &Counted::init, succeed, std::move(payload));
    }
    static Counted* createNamed(bool succeed) {
        return engine::createWith(new Counted(), &Counted::initNamed, succeed);
    }
    static Counted* createByCallable(bool succeed) {
        return engine::createWith(
            new Counted(), [](Counted* made, bool ok) { return made->initNamed(ok); }, succeed);
    }
    static Counted* createComplete() { return engine::createWith(new Counted()); }

    bool init(bool succeed, std::unique_ptr<int> payload) {
        _payload = std::move(payload);
        return succeed && _payload && *_payload == 7;
    }
    bool initNamed(bool succeed) { return succeed; }

private:
    std::unique_ptr<int> _payload;
};

struct Ending {
    const char* name;
    std::function<Counted*()> create;
    bool made;
};

const Ending kEndings[] = {
    {"init succeeds", [] { return Counted::create(true, std::make_unique<int>(7)); }, true},
    {"init fails", [] { return Counted::create(false, std::make_unique<int>(7)); }, false},
    {"init gets a moved argument", [] { return Counted::create(true, nullptr); }, false},
    {"named init succeeds", [] { return Counted::createNamed(true); }, true},
    {"named init fails", [] { return Counted::createNamed(false); }, false},
    {"callable succeeds", [] { return Counted::createByCallable(true); }, true},
    {"callable fails", [] { return Counted::createByCallable(false); }, false},
    {"complete once constructed", [] { return Counted::createComplete(); }, true},
};

TEST(CreateEndings, MadeObjectsWaitInThePoolFailedOnesAreGoneAtOnce) {
    AutoreleasePool& pool = AutoreleasePool::instance();
    for (const Ending& ending : kEndings) {
        SCOPED_TRACE(ending.name);
        pool.drain();
        const long before = Ref::liveObjectCount();
        Counted* object = ending.create();
        if (!ending.made) {
            EXPECT_EQ(object, nullptr);
            EXPECT_EQ(Ref::liveObjectCount(), before);
            continue;
        }
        ASSERT_NE(object, nullptr);
        EXPECT_TRUE(pool.contains(object));
        EXPECT_EQ(object->getReferenceCount(), 1u);
        EXPECT_EQ(Ref::liveObjectCount(), before + 1);
        pool.drain();
        EXPECT_EQ(Ref::liveObjectCount(), before);
    }
}

TEST(CreateEndings, AHolderKeepsAMadeObjectPastTheDrainAndLetsItGo) {
    AutoreleasePool& pool = AutoreleasePool::instance();
    pool.drain();
    const long before = Ref::liveObjectCount();
    {
        engine::RefPtr<Counted> held = Counted::createNamed(true);
        pool.drain();
        EXPECT_EQ(Ref::liveObjectCount(), before + 1);
        EXPECT_EQ(held->getReferenceCount(), 1u);
        engine::RefPtr<Counted> second = held;
        EXPECT_EQ(held->getReferenceCount(), 2u);
    }
    EXPECT_EQ(Ref::liveObjectCount(), before);
}

}  // namespace
