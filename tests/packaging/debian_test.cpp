// What the Debian package and scripts/bootstrap must agree on: the package builds from exactly the
// packages `make build` installs, that set pulls in nothing the tests or benchmarks need, and
// every file that names the version names the same one.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "host/desktop/Process.h"

namespace {

const std::string kSource = VERDALO_SOURCE_DIR;

std::string readText(const std::string& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::set<std::string> words(const std::string& text) {
    std::set<std::string> result;
    std::istringstream in(text);
    for (std::string word; in >> word;) result.insert(word);
    return result;
}

std::set<std::string> bootstrapSet(const std::string& set) {
    std::string output;
    EXPECT_TRUE(desktop::runProgramForOutput({kSource + "/scripts/bootstrap", "--list", set}, output)) << set;
    return words(output);
}

// A field of the control file's source stanza, continuation lines joined.
std::string controlField(const std::string& name) {
    std::istringstream control(readText(kSource + "/debian/control"));
    std::string line, value;
    bool inField = false;
    while (std::getline(control, line) && !line.empty()) {
        if (inField && (line[0] == ' ' || line[0] == '\t')) {
            value += line;
            continue;
        }
        inField = line.rfind(name + ":", 0) == 0;
        if (inField) value = line.substr(name.size() + 1);
    }
    return value;
}

// Package names of a relation field, without versions.
std::set<std::string> relationNames(const std::string& field) {
    std::set<std::string> names;
    std::istringstream in(field);
    for (std::string relation; std::getline(in, relation, ',');) {
        std::istringstream parts(relation);
        std::string name;
        if (parts >> name) names.insert(name);
    }
    return names;
}

// build-essential is what every Debian package build may take for granted (debhelper's
// dpkg-buildpackage checks for it); the control file must not name it.
TEST(DebianPackage, BuildsFromExactlyTheBootstrapsBuildSet) {
    std::set<std::string> expected = bootstrapSet("build");
    ASSERT_EQ(expected.erase("build-essential"), 1u);
    expected.insert("debhelper-compat");
    EXPECT_EQ(relationNames(controlField("Build-Depends")), expected);
}

// Asks apt what installing a set would bring onto a machine that has nothing yet (an empty
// package status), as scripts/bootstrap installs it: without the recommended packages.
std::set<std::string> packagesPulledBy(const std::set<std::string>& set, std::string& failure) {
    std::vector<std::string> argv = {
        "apt-get", "-s", "-o", "Dir::State::status=/dev/null", "install", "--no-install-recommends"};
    argv.insert(argv.end(), set.begin(), set.end());
    std::string output;
    std::set<std::string> pulled;
    if (!desktop::runProgramForOutput(argv, output)) {
        failure = "apt-get cannot resolve the set (no package lists? run apt-get update)";
        return pulled;
    }
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream parts(line);
        std::string action, name;
        if (parts >> action >> name && action == "Inst") pulled.insert(name);
    }
    return pulled;
}

TEST(DebianPackage, BuildSetPullsInNoTestOrBenchmarkPackage) {
    // Each of these only the tests or the benchmarks use; none may come with a plain build, also
    // not through another package's dependencies.
    const char* const testOnly[] = {"love",         "openjdk-",           "default-jdk",  "default-jre", "libgtest-dev",
                                    "libgmock-dev", "googletest",         "libbenchmark", "clang",       "libclang-rt",
                                    "appstream",    "desktop-file-utils", "debhelper",    "lintian"};
    auto isTestOnly = [&](const std::string& name) {
        return std::any_of(std::begin(testOnly), std::end(testOnly),
                           [&](const char* start) { return name.rfind(start, 0) == 0; });
    };
    struct Case {
        const char* set;
        bool pullsTestPackages;
    } cases[] = {{"build", false}, {"test", true}, {"bench", true}, {"deb", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.set);
        std::string failure;
        const std::set<std::string> pulled = packagesPulledBy(bootstrapSet(c.set), failure);
        if (!failure.empty()) GTEST_SKIP() << failure;
        ASSERT_GT(pulled.size(), 100u) << "an empty machine needs the compiler and the libraries too";
        std::vector<std::string> found;
        std::copy_if(pulled.begin(), pulled.end(), std::back_inserter(found), isTestOnly);
        EXPECT_EQ(!found.empty(), c.pullsTestPackages) << (found.empty() ? std::string() : found.front());
    }
    const std::set<std::string> bench = bootstrapSet("bench"), test = bootstrapSet("test");
    EXPECT_TRUE(bench.count("love") && !test.count("love")) << "LOVE comes with the benchmarks alone";
}

// The text between the first `start` and the next `end` after it; "" when either is missing.
std::string between(const std::string& text, const std::string& start, const std::string& end) {
    const size_t from = text.find(start);
    if (from == std::string::npos) return {};
    const size_t to = text.find(end, from + start.size());
    return to == std::string::npos ? std::string() : text.substr(from + start.size(), to - from - start.size());
}

TEST(DebianPackage, EveryFileNamesTheSameVersion) {
    const std::string version = between(readText(kSource + "/CMakeLists.txt"), "project(Verdalo VERSION ", " ");
    ASSERT_FALSE(version.empty());
    const std::string changelog = readText(kSource + "/debian/changelog");
    EXPECT_EQ(changelog.rfind("verdalo (" + version + ") ", 0), 0u) << "the newest entry of debian/changelog";
    EXPECT_EQ(between(readText(kSource + "/packaging/org.verdalo.Verdalo.metainfo.xml"), "<release version=\"", "\""),
              version)
        << "the newest release of the metainfo";
    const std::string header = between(readText(kSource + "/packaging/verdalo.6"), ".TH VERDALO 6 ", "\n");
    EXPECT_EQ(between(header, "\"Verdalo ", "\""), version) << "the manual page's header";
}

}  // namespace
