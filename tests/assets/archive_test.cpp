// The resource archive that the host unpacks: AES-256 under the game's password, one fixed
// timestamp, and exactly the loose files of the build's Resources folder.

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <zip.h>

#include "assets/AssetFiles.h"
#include "support/common/Files.h"

namespace {

using testing_support::readFile;
namespace fs = std::filesystem;

const char* const kPassword = VERDALO_ARCHIVE_PASSWORD_FOR_TESTS;

// Owns the read-only libzip handle for one test. The handle is null when opening failed, and
// openError() then holds libzip's code.
class Archive final {
public:
    Archive() : archive_(zip_open(asset_files::archiveFile().c_str(), ZIP_RDONLY, &openError_)) {}
    ~Archive() {
        // Discarding closes the archive without writing anything back.
        if (archive_) zip_discard(archive_);
    }
    Archive(const Archive&) = delete;
    Archive& operator=(const Archive&) = delete;

    zip_t* get() const { return archive_; }
    int openError() const { return openError_; }

private:
    // Must stay declared before archive_: members are initialised in this order, and a later "= 0"
    // would wipe the code zip_open has just stored.
    int openError_ = 0;
    zip_t* archive_;
};

// Reads a whole entry; false when libzip refuses to open it or reading fails on the way (a
// wrong AES key shows at the latest in the authentication code at the end).
bool readEntry(zip_t* archive, zip_int64_t index, const char* password, std::string& content, int& error) {
    // A null password means none is offered, which libzip reports differently from a wrong one.
    zip_file_t* file = zip_fopen_index_encrypted(archive, index, 0, password);
    if (!file) {
        error = zip_error_code_zip(zip_get_error(archive));
        return false;
    }
    content.clear();
    char buffer[65536];
    zip_int64_t count = 0;
    while ((count = zip_fread(file, buffer, sizeof buffer)) > 0) content.append(buffer, static_cast<size_t>(count));
    // The error belongs to the open entry, so it is fetched before zip_fclose frees it. A count of
    // 0 is the regular end, a negative one a failure.
    error = count < 0 ? zip_error_code_zip(zip_file_get_error(file)) : ZIP_ER_OK;
    zip_fclose(file);
    return count == 0;
}

// Paths are relative to the Resources folder with forward slashes, to match entry names once their
// prefix is cut. A folder that cannot be opened gives an empty set, so every packed name then
// shows up as not loose.
std::set<std::string> looseFiles() {
    std::set<std::string> names;
    const fs::path root = asset_files::resourcesDir();
    std::error_code error;
    for (fs::recursive_directory_iterator it(root, error), end; !error && it != end; it.increment(error))
        if (it->is_regular_file()) names.insert(fs::relative(it->path(), root).generic_string());
    return names;
}

// Walks the archive once, collecting names, timestamps and differing contents, then compares names
// in both directions so that a failure lists all the offenders.
TEST(ResourceArchive, HoldsEveryLooseResourceEncryptedWithOneTimestamp) {
    Archive archive;
    ASSERT_NE(archive.get(), nullptr) << asset_files::archiveFile() << ": libzip error " << archive.openError();
    std::set<std::string> packed;
    std::set<time_t> timestamps;
    std::vector<std::string> differing;
    for (zip_int64_t index = 0; index < zip_get_num_entries(archive.get(), 0); ++index) {
        zip_stat_t stat;
        ASSERT_EQ(zip_stat_index(archive.get(), index, 0, &stat), 0);
        const std::string name = stat.name;
        // Taken before folder entries are skipped, so their timestamps must agree too.
        timestamps.insert(stat.mtime);
        // Searching backwards from position 0 can only match at the start, which makes this a
        // prefix test.
        ASSERT_EQ(name.rfind("Resources/", 0), 0u) << name;
        if (asset_files::endsWith(name, "/")) continue;
        const std::string relative = name.substr(std::string("Resources/").size());
        packed.insert(relative);
        EXPECT_EQ(stat.encryption_method, ZIP_EM_AES_256) << name;
        std::string content;
        int error = 0;
        ASSERT_TRUE(readEntry(archive.get(), index, kPassword, content, error)) << name << ": libzip error " << error;
        if (content != readFile(fs::path(asset_files::resourcesDir()) / relative)) differing.push_back(relative);
    }
    const std::set<std::string> loose = looseFiles();
    std::vector<std::string> notPacked, notLoose;
    // set_difference needs sorted ranges, which std::set provides.
    std::set_difference(loose.begin(), loose.end(), packed.begin(), packed.end(), std::back_inserter(notPacked));
    std::set_difference(packed.begin(), packed.end(), loose.begin(), loose.end(), std::back_inserter(notLoose));
    EXPECT_THAT(notPacked, testing::IsEmpty());
    EXPECT_THAT(notLoose, testing::IsEmpty());
    EXPECT_THAT(differing, testing::IsEmpty());
    // Exactly one also rules out an archive without entries, which would have none.
    EXPECT_EQ(timestamps.size(), 1u);
}

// One way of failing to give the password. Without passwordGiven, wrongPassword is null and must
// not be called.
struct Refusal {
    const char* label;
    bool passwordGiven;
    std::string (*wrongPassword)(std::string right);
};

// GoogleTest finds this by its name and prints the label instead of the struct's raw bytes.
void PrintTo(const Refusal& refusal, std::ostream* out) { *out << refusal.label; }

std::string emptied(std::string) { return ""; }
// Differs from the right password only if that contains a lower-case letter; the cast keeps
// toupper defined for negative chars.
std::string upperCased(std::string right) {
    for (char& c : right) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return right;
}
std::string lastCharacterChanged(std::string right) {
    // The replacement always differs from what was there: "xa" becomes "xb", "xy" becomes "xa".
    // The password must not be empty.
    right.back() = right.back() == 'a' ? 'b' : 'a';
    return right;
}
std::string shortened(std::string right) { return right.substr(0, right.size() - 1); }

class ResourceArchiveRefusal : public testing::TestWithParam<Refusal> {};

// Runs once for each Refusal, trying three entries of different kinds with the same bad password.
TEST_P(ResourceArchiveRefusal, NoEntryCanBeRead) {
    Archive archive;
    ASSERT_NE(archive.get(), nullptr) << asset_files::archiveFile();
    const std::string password = GetParam().passwordGiven ? GetParam().wrongPassword(kPassword) : "";
    for (const char* name : {"Resources/FRAHV.TTF", "Resources/btn.mp3", "Resources/help_video.mp4"}) {
        const zip_int64_t index = zip_name_locate(archive.get(), name, 0);
        // Locating gives -1 for a missing name; stopping here keeps an absent entry from passing
        // as a refused one.
        ASSERT_GE(index, 0) << name;
        std::string content;
        int error = 0;
        // Passes a null pointer for "none" but a pointer to "" for "empty", keeping the two cases
        // apart.
        EXPECT_FALSE(
            readEntry(archive.get(), index, GetParam().passwordGiven ? password.c_str() : nullptr, content, error))
            << name;
        // Only the missing password has a fixed error code; a wrong one may show on opening or
        // later while reading.
        if (!GetParam().passwordGiven) {
            EXPECT_EQ(error, ZIP_ER_NOPASSWD) << name;
        }
    }
}

// The label becomes the end of the test's name, so it may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Passwords, ResourceArchiveRefusal,
                         testing::Values(Refusal{"none", false, nullptr}, Refusal{"empty", true, emptied},
                                         Refusal{"upper_case", true, upperCased},
                                         Refusal{"last_character_changed", true, lastCharacterChanged},
                                         Refusal{"shortened", true, shortened}),
                         [](const testing::TestParamInfo<Refusal>& info) { return std::string(info.param.label); });

}  // namespace
