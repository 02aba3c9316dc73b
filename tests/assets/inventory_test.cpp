// Every file the game asks for is generated into the build tree and packed in the archive,
// except the splash pictures, which ship beside the game instead.

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <zip.h>

#include "assets/AssetFiles.h"
#include "children/Animals.h"
#include "park/ItemCatalogue.h"

namespace {

using asset_files::archiveEntry;
using testing::IsEmpty;

// Names of the archive's entries, read without the password (names are not encrypted).
std::set<std::string> archiveNames() {
    std::set<std::string> names;
    int error = 0;
    zip_t* archive = zip_open(asset_files::archiveFile().c_str(), ZIP_RDONLY, &error);
    if (!archive) return names;
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) names.insert(zip_get_name(archive, i, 0));
    zip_discard(archive);
    return names;
}

bool isFile(const std::string& path) { return std::filesystem::is_regular_file(path); }

// The park image of every piece and the thumbnail of every variant of every category.
std::set<std::string> catalogueNames() {
    std::set<std::string> names;
    for (const catalogue::Category& category : catalogue::categories()) {
        for (int variant = 1; variant <= category.variantCount; ++variant) {
            for (size_t piece = 1; piece <= category.pieces.size(); ++piece)
                names.insert(catalogue::parkImageName(category.number, static_cast<int>(piece), variant));
            names.insert(catalogue::thumbnailName(category.number, variant));
        }
    }
    return names;
}

// Every one of `names` is in Resources/ and in the archive; the test names those that are not.
template <typename Names>
void expectGeneratedAndPacked(const Names& names) {
    const std::set<std::string> packed = archiveNames();
    ASSERT_THAT(packed, testing::Not(IsEmpty())) << asset_files::archiveFile();
    std::vector<std::string> notGenerated, notPacked;
    for (const std::string& name : names) {
        if (!isFile(asset_files::resourcesDir() + "/" + name)) notGenerated.push_back(name);
        if (!packed.count(archiveEntry(name))) notPacked.push_back(name);
    }
    EXPECT_THAT(notGenerated, IsEmpty());
    EXPECT_THAT(notPacked, IsEmpty());
}

TEST(Inventory, ListedResourcesAreGeneratedAndPacked) {
    const asset_files::ExpectedAssets expected = asset_files::readExpectedAssets();
    ASSERT_THAT(expected.resources, testing::Not(IsEmpty()));
    expectGeneratedAndPacked(expected.resources);
}

TEST(Inventory, SplashPicturesShipBesideTheArchiveNotInIt) {
    const asset_files::ExpectedAssets expected = asset_files::readExpectedAssets();
    ASSERT_THAT(expected.bundle, testing::ElementsAre("SplashAndroid-01.png", "SplashAndroid-02.png"));
    const std::set<std::string> packed = archiveNames();
    for (const std::string& name : expected.bundle) {
        EXPECT_TRUE(isFile(asset_files::bundleDir() + "/" + name)) << name;
        EXPECT_FALSE(isFile(asset_files::resourcesDir() + "/" + name)) << name;
        EXPECT_EQ(packed.count(archiveEntry(name)), 0u) << name;
    }
}

TEST(Inventory, EveryCatalogueImageIsGeneratedAndPacked) {
    const std::set<std::string> names = catalogueNames();
    // 33 categories of 9 or 10 variants: far more names than the one-variant minimum.
    ASSERT_GT(names.size(), 300u);
    expectGeneratedAndPacked(names);
}

TEST(Inventory, EveryAnimalsBadgesAreGeneratedAndPacked) {
    std::vector<std::string> names;
    for (const children::Animal& animal : children::animals()) {
        names.push_back(animal.picture);
        names.push_back(animal.smallPicture);
    }
    expectGeneratedAndPacked(names);
}

}  // namespace
