// The sanitized runs keep their leak check: a program that loses memory on purpose, run in the
// tests' own environment (the options every sanitized process of the tests gets), fails with
// LeakSanitizer's report naming the lost block.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "support/common/ChildProcess.h"
#include "support/common/Files.h"
#include "support/common/TempDir.h"

namespace {

using testing_support::readFile;

TEST(LeakCheck, AProgramThatLosesMemoryFailsWithLeakSanitizersReport) {
#ifndef VERDALO_SANITIZED
    GTEST_SKIP() << "this build has no sanitizers (VERDALO_SANITIZE is off)";
#endif
    testing_support::TempDir folder;
    const std::string output = folder.file("leak.log");
    const int status =
        testing_support::runProgram({VERDALO_DELIBERATE_LEAK}, testing_support::environmentWith({}), output);
    const std::string report = readFile(output);
    EXPECT_NE(status, 0) << report;
    EXPECT_NE(status, -1) << "the program did not start";
    EXPECT_NE(report.find("intercept_tls_get_addr=0"), std::string::npos) << report;
    EXPECT_NE(report.find("ERROR: LeakSanitizer: detected memory leaks"), std::string::npos) << report;
    EXPECT_NE(report.find("Direct leak of 4242 byte(s) in 1 object(s)"), std::string::npos) << report;
    EXPECT_EQ(report.find("Tracer caught signal"), std::string::npos) << report;
}

}  // namespace
