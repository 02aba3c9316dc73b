#pragma once
// What the desktop host's tests share: real zip archives made with libzip, environment variables
// set for one test, the host installed with recording callbacks, and folder listings.

#include <stdlib.h>
#include <sys/stat.h>
#include <zip.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/desktop/DesktopHost.h"
#include "support/common/Files.h"
#include "support/common/ScopedEnvironment.h"

namespace desktop_testing {

using testing_support::readFile;
using testing_support::writeFile;

namespace fs = std::filesystem;

struct ArchiveEntry {
    enum Kind { File, Folder, SymbolicLink };
    std::string name;
    std::string contents;  // a symbolic link's target
    Kind kind = File;
};

// Writes a zip archive; every file is encrypted with AES-256 under the password, if one is given.
inline void writeArchive(const std::string& path, const std::vector<ArchiveEntry>& entries,
                         const std::string& password) {
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(archive, nullptr) << "zip_open " << error;
    for (const auto& entry : entries) {
        if (entry.kind == ArchiveEntry::Folder) {
            ASSERT_GE(zip_dir_add(archive, entry.name.c_str(), ZIP_FL_ENC_UTF_8), 0);
            continue;
        }
        zip_source_t* source = zip_source_buffer(archive, entry.contents.data(), entry.contents.size(), 0);
        zip_int64_t index = zip_file_add(archive, entry.name.c_str(), source, ZIP_FL_ENC_UTF_8);
        ASSERT_GE(index, 0) << entry.name << ": " << zip_strerror(archive);
        if (entry.kind == ArchiveEntry::SymbolicLink) {
            ASSERT_EQ(zip_file_set_external_attributes(archive, index, 0, ZIP_OPSYS_UNIX, (S_IFLNK | 0777u) << 16), 0);
        } else if (!password.empty()) {
            ASSERT_EQ(zip_file_set_encryption(archive, index, ZIP_EM_AES_256, password.c_str()), 0);
        }
    }
    ASSERT_EQ(zip_close(archive), 0) << zip_strerror(archive);
}

// Every file and link below folder, as paths relative to it, sorted.
inline std::vector<std::string> filesBelow(const std::string& folder) {
    std::vector<std::string> files;
    std::error_code error;
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (!it->is_directory(error) || it->is_symlink(error))
            files.push_back(fs::relative(it->path(), folder).string());
    }
    std::sort(files.begin(), files.end());
    return files;
}

using testing_support::ScopedEnvironment;

// Records what the host reports through the game's two callbacks; the unpacking callback
// arrives on the worker's thread.
class CallbackRecorder final {
public:
    desktop::DesktopHostSettings settings(const std::string& archivePath = {}, const std::string& writableFolder = {}) {
        desktop::DesktopHostSettings result;
        result.unzipFinished = [this](bool success) { record(_unzip, success); };
        result.imageDownloaded = [this](bool success) { record(_images, success); };
        result.archivePath = archivePath;
        result.writableFolder = writableFolder;
        return result;
    }
    std::vector<bool> unzipReports() const { return copy(_unzip); }
    std::vector<bool> imageReports() const { return copy(_images); }
    // Waits until the host has reported `count` unpackings; false if it has not within minutes
    // (a sanitized build on a busy machine is slow).
    bool waitForUnzipReports(size_t count) {
        std::unique_lock<std::mutex> lock(_mutex);
        return _reported.wait_for(lock, std::chrono::minutes(3), [&] { return _unzip.size() >= count; });
    }

private:
    void record(std::vector<bool>& reports, bool success) {
        std::lock_guard<std::mutex> lock(_mutex);
        reports.push_back(success);
        _reported.notify_all();
    }
    std::vector<bool> copy(const std::vector<bool>& reports) const {
        std::lock_guard<std::mutex> lock(_mutex);
        return reports;
    }

    mutable std::mutex _mutex;
    std::condition_variable _reported;
    std::vector<bool> _unzip;
    std::vector<bool> _images;
};

}  // namespace desktop_testing
