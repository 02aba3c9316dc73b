// A program that starts a thread of its own passes only when it carries the label `threads`, which
// puts it in the ThreadSanitizer tree: the same program, run with and without the label, fails
// without it with a line that names the label and where the thread came from.

#include <gtest/gtest.h>

#include <string>

#include "support/common/ChildProcess.h"
#include "support/common/Files.h"
#include "support/common/TempDir.h"

namespace {

TEST(ThreadLabel, AProgramThatStartsAThreadFailsWithoutTheLabel) {
    const struct {
        const char* labels;
        bool passes;
    } cases[] = {{"unit", false}, {"unit,threads", true}};
    testing_support::TempDir folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.labels);
        const std::string output = folder.file("run.log");
        const int status = testing_support::runProgram(
            {VERDALO_DELIBERATE_THREAD}, testing_support::environmentWith({{"VERDALO_TEST_LABELS", c.labels}}), output);
        const std::string report = testing_support::readFile(output);
        EXPECT_EQ(status == 0, c.passes) << report;
        EXPECT_NE(status, -1) << "the program did not start";
        const bool named = report.find("does not carry the label \"threads\" (it has \"unit\")") != std::string::npos &&
                           report.find("during DeliberateThread.StartsOneAndJoinsIt") != std::string::npos;
        EXPECT_EQ(named, !c.passes) << report;
    }
}

}  // namespace
