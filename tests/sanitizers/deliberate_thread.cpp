// A test program like any other that starts a thread of its own in its one test; its file carries
// no label, so the labels it is given decide whether its run may pass.
#include <gtest/gtest.h>

#include <thread>

namespace {

TEST(DeliberateThread, StartsOneAndJoinsIt) {
    bool ran = false;
    std::thread([&ran] { ran = true; }).join();
    EXPECT_TRUE(ran);
}

}  // namespace
