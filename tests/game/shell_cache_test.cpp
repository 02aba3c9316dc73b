// The cache repairs itself: whatever happened to the unpacked files (or to the archive, while the
// cache is good), the next start over the real desktop host reaches the title, and the park then
// draws every category from the cache. Damage the start's check cannot see (it comes later) is
// mended when a picture fails to load. Whatever stands where the cache folder, its Resources or a
// picture belongs and is not what the game made is removed, and nothing is written outside.
// ctest-labels: threads

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>

#include "AppDelegate.h"
#include "ArchiveUnpacker.h"
#include "DesktopHost.h"
#include "Globals.h"
#include "engine/hostglue/HostGlue.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "game/park_touching.h"
#include "park/ItemCatalogue.h"
#include "park/PlayArea.h"
#include "platform/NativeInterface.h"
#include "screens/MainScreen.h"
#include "support/Harness.h"
#include "support/common/Files.h"

namespace fs = std::filesystem;
using testing_support::Harness;

namespace {

const std::string kBuildArchive = VERDALO_BUILD_DIR "/resources.zip";
const char* const kPassword = VERDALO_ARCHIVE_PASSWORD_FOR_TESTS;
// A picture only the park shows: the title screen never loads it.
const char* const kTree = "Resources/tree_1_1.png";
const char* const kBridge = "Resources/bridge_1.png";

// A fifo left standing would block a plain read: this one reads regular files only.
using testing_support::readFile;

void writeBytes(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// A line to look for in the log, with "{files}" standing for the number of files the build's
// archive holds (those of its Resources folder), which grows with every new asset.
std::string withFileCount(std::string line) {
    size_t files = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(VERDALO_BUILD_DIR "/Resources"))
        files += entry.is_regular_file() ? 1 : 0;
    const std::string placeholder = "{files}";
    const size_t at = line.find(placeholder);
    if (at != std::string::npos) line.replace(at, placeholder.size(), std::to_string(files));
    return line;
}

// Steps frames until the condition holds. The archive is checked on a real worker thread, so the
// bound is wall-clock time (generous: a sanitized build on a busy machine is slow), not frames.
template <typename Condition>
bool stepUntil(Harness& harness, Condition condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(3);
    while (std::chrono::steady_clock::now() < deadline) {
        if (condition()) return true;
        harness.step();
    }
    return condition();
}

template <typename T>
T* runningScreen() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    return scene && !scene->getChildren().empty() ? dynamic_cast<T*>(scene->getChildren().front()) : nullptr;
}

struct CacheDamage {
    const char* name;
    // Done to the cache (and the archive copy) after the first start, before the next one.
    std::function<void(const std::string& cache, const std::string& archive)> beforeStart;
    // Done once the title is up, before the park is entered: the start's check did not see it.
    std::function<void(const std::string& cache)> beforePark;
    std::string logged;  // a line of the start or of the park's loading says what was mended
};

using testing_support::Standing;

// Beside the cache folder's parent, where the links the rows stand in the cache point: the user's
// own folder, never written.
std::string outsideOf(const std::string& cache) {
    return (fs::path(cache).parent_path().parent_path() / "outside").string();
}

// Puts `what` where the cache folder ("") or a name in it belongs.
auto standing(const char* place, Standing what) {
    return [place, what](const std::string& cache, const std::string&) {
        const std::string at = std::string(place).empty() ? cache : cache + "/" + place;
        ASSERT_TRUE(testing_support::standAt(at, what, outsideOf(cache))) << at;
    };
}

void truncateToHalf(const std::string& file) { fs::resize_file(file, fs::file_size(file) / 2); }

void flipMiddleByte(const std::string& file) {
    std::string bytes = readFile(file);
    bytes[bytes.size() / 2] = static_cast<char>(bytes[bytes.size() / 2] ^ 0x5a);
    writeBytes(file, bytes);
}

void emptyEveryFile(const std::string& cache) {
    for (const auto& entry : fs::recursive_directory_iterator(cache))
        if (entry.is_regular_file() && entry.path().filename() != desktop::kUnpackedMarkerName)
            fs::resize_file(entry.path(), 0);
}

const CacheDamage kDamages[] = {
    {"truncated", [](const std::string& c, const std::string&) { truncateToHalf(c + "/" + kTree); }, nullptr,
     "unzipResources: Resources/tree_1_1.png has "},
    {"missing", [](const std::string& c, const std::string&) { fs::remove(c + "/" + kTree); }, nullptr,
     "unzipResources: Resources/tree_1_1.png is missing; unpacked it again"},
    {"altered", [](const std::string& c, const std::string&) { flipMiddleByte(c + "/" + kBridge); }, nullptr,
     "unzipResources: Resources/bridge_1.png differs from the archive"},
    {"all_files_empty", [](const std::string& c, const std::string&) { emptyEveryFile(c); }, nullptr,
     "unzipResources: Resources/title.png has 0 bytes"},
    {"archive_truncated_cache_good", [](const std::string&, const std::string& a) { truncateToHalf(a); }, nullptr,
     "whose {files} files match the last good unpack"},
    {"archive_altered_cache_good", [](const std::string&, const std::string& a) { flipMiddleByte(a); }, nullptr,
     "({files} files checked, 0 unpacked again)"},
    {"header_cut_after_the_check", nullptr, [](const std::string& c) { fs::resize_file(c + "/" + kTree, 8); },
     "/Resources/tree_1_1.png could not be loaded: it has 8 bytes"},
    {"pixels_cut_after_the_check", nullptr, [](const std::string& c) { truncateToHalf(c + "/" + kTree); },
     "/Resources/tree_1_1.png could not be loaded: it has "},
    {"cache_folder_a_file", standing("", Standing::File), nullptr, "/cache/verdalo (a file, where a folder belongs)"},
    {"cache_folder_a_link_out", standing("", Standing::LinkOut), nullptr, "/cache/verdalo (a symbolic link to "},
    {"cache_folder_a_fifo", standing("", Standing::Fifo), nullptr, "/cache/verdalo (a fifo, where a folder belongs)"},
    {"resources_a_file", standing("Resources", Standing::File), nullptr,
     "unzipResources: Resources is a file, not a folder; unpacked it again"},
    {"resources_a_link_out", standing("Resources", Standing::LinkOut), nullptr,
     "unzipResources: Resources is a symbolic link to "},
    {"resources_a_fifo", standing("Resources", Standing::Fifo), nullptr,
     "unzipResources: Resources is a fifo, not a folder; unpacked it again"},
    {"picture_a_folder", standing(kTree, Standing::Folder), nullptr,
     "unzipResources: Resources/tree_1_1.png is a folder, not a plain file; unpacked it again"},
    {"picture_a_link_out", standing(kTree, Standing::LinkOut), nullptr,
     "unzipResources: Resources/tree_1_1.png is a symbolic link to "},
    {"picture_a_fifo", standing(kTree, Standing::Fifo), nullptr,
     "unzipResources: Resources/tree_1_1.png is a fifo, not a plain file; unpacked it again"},
};

void PrintTo(const CacheDamage& damage, std::ostream* out) { *out << damage.name; }

class CacheRepair : public ::testing::TestWithParam<CacheDamage> {
protected:
    void SetUp() override {
        zipFlag = 0;
        zipFailedFlag = 0;
    }
    void TearDown() override {
        desktop::shutdownDesktopHost();
        destroyApplication();
        engine::HostGlue::setInstance(nullptr);
        zipFlag = 0;
        zipFailedFlag = 0;
    }

    Harness harness;
    std::string cache = harness.home().file("cache/verdalo");
    std::string archive = harness.home().file("resources.zip");
};

TEST_P(CacheRepair, TheNextStartDrawsEveryCategoryOfThePark) {
    const CacheDamage& damage = GetParam();
    fs::copy_file(kBuildArchive, archive);
    desktop::UnpackOutcome first = desktop::unpackArchive(archive, kPassword, cache);
    ASSERT_TRUE(first.success) << first.reason;
    testing_support::writeFile(outsideOf(cache) + "/keep.txt", "the user's own file");
    if (damage.beforeStart) damage.beforeStart(cache, archive);

    desktop::DesktopHostSettings host;
    host.unzipFinished = nativeUnzipCallBack;
    host.imageDownloaded = nativeImageDownloaded;
    host.archivePath = archive;
    desktop::installDesktopHost(host);
    AppDelegate* app = createApplication();
    ASSERT_TRUE(app->applicationDidFinishLaunching());
    ASSERT_TRUE(stepUntil(harness, [] { return runningScreen<MainScreen>() != nullptr; }))
        << "the start did not reach the title";
    if (damage.beforePark) damage.beforePark(cache);

    PlayArea* park = park_touching::enterPark(harness);
    ASSERT_NE(park, nullptr);
    harness.step();
    for (const catalogue::Category& category : catalogue::categories()) {
        SCOPED_TRACE(category.number);
        ASSERT_FALSE(park->spritesOf(category.number).empty());
        for (engine::Sprite* sprite : park->spritesOf(category.number)) {
            engine::Texture2D* texture = sprite->getTexture();
            ASSERT_NE(texture, nullptr);
            EXPECT_EQ(texture->getPath().rfind(cache + "/", 0), 0u) << texture->getPath();
            EXPECT_NE(texture->getName(), 0u) << texture->getPath() << " has no pixels";
            EXPECT_GT(texture->getOpaqueBounds().size.width, 0) << texture->getPath();
        }
    }
    const std::string logged = withFileCount(damage.logged);
    EXPECT_TRUE(harness.logs().contains(logged)) << logged;
    EXPECT_EQ(readFile(cache + "/" + kTree), readFile(VERDALO_BUILD_DIR "/" + std::string(kTree)));
    EXPECT_FALSE(fs::is_symlink(cache) || fs::is_symlink(cache + "/Resources"));
    EXPECT_EQ(testing_support::folderEntries(outsideOf(cache)), std::vector<std::string>{"keep.txt"})
        << "written outside the cache";
    harness.saveForInspection(harness.screenshot(), std::string("cache_repair_") + damage.name);
}

INSTANTIATE_TEST_SUITE_P(Damages, CacheRepair, ::testing::ValuesIn(kDamages),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
