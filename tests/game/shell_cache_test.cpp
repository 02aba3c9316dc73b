// The cache repairs itself: whatever happened to the unpacked files (or to the archive, while the
// cache is good), the next start over the real desktop host reaches the title, and the park then
// draws every category from the cache. Damage the start's check cannot see (it comes later) is
// mended when a picture fails to load.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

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

namespace fs = std::filesystem;
using testing_support::Harness;

namespace {

const std::string kBuildArchive = VERDALO_BUILD_DIR "/resources.zip";
const char* const kPassword = VERDALO_ARCHIVE_PASSWORD_FOR_TESTS;
// A picture only the park shows: the title screen never loads it.
const char* const kTree = "Resources/tree_1_1.png";
const char* const kBridge = "Resources/bridge_1.png";

std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeBytes(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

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
    const char* logged;  // a line of the start or of the park's loading says what was mended
};

void truncateToHalf(const std::string& file) { fs::resize_file(file, fs::file_size(file) / 2); }

void flipMiddleByte(const std::string& file) {
    std::string bytes = readBytes(file);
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
     "files match the last good unpack"},
    {"archive_altered_cache_good", [](const std::string&, const std::string& a) { flipMiddleByte(a); }, nullptr,
     "files checked, 0 unpacked again)"},
    {"header_cut_after_the_check", nullptr, [](const std::string& c) { fs::resize_file(c + "/" + kTree, 8); },
     "/Resources/tree_1_1.png could not be loaded: it has 8 bytes"},
    {"pixels_cut_after_the_check", nullptr, [](const std::string& c) { truncateToHalf(c + "/" + kTree); },
     "/Resources/tree_1_1.png could not be loaded: it has "},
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
    EXPECT_TRUE(harness.logs().contains(damage.logged)) << damage.logged;
    EXPECT_EQ(readBytes(cache + "/" + kTree), readBytes(VERDALO_BUILD_DIR "/" + std::string(kTree)));
    harness.saveForInspection(harness.screenshot(), std::string("cache_repair_") + damage.name);
}

INSTANTIATE_TEST_SUITE_P(Damages, CacheRepair, ::testing::ValuesIn(kDamages),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
