/*
 * Lists the regular files below a folder and writes them into a new zip archive, directory entries
 * first, then files, both in sorted order. packArchive opens the archive and passes its handle to
 * the helpers, which only queue entries. libzip reads, compresses and encrypts the data when
 * zip_close runs, so the source files must stay in place until then. Once the archive is open, a
 * failing step goes through fail, which discards the handle.
 */
#include "archive/Archive.h"

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <system_error>
#include <vector>

#include <zip.h>

namespace assetgen {
namespace {

namespace fs = std::filesystem;

// 1 January 2024, 00:00, in the MS-DOS fields that zip entries carry.
constexpr zip_uint16_t kEntryDate = ((2024 - 1980) << 9) | (1 << 5) | 1;
constexpr zip_uint16_t kEntryTime = 0;

// The match is exact and case-sensitive, so "a.PNG" counts as not yet compressed.
bool isCompressedAlready(const fs::path& file) {
    const std::string extension = file.extension().string();
    return extension == ".png" || extension == ".jpg" || extension == ".mp3" || extension == ".mp4";
}

// Returns paths relative to root. When error is set the list may be incomplete, so check it first.
std::vector<fs::path> filesBelow(const fs::path& root, std::error_code& error) {
    std::vector<fs::path> files;
    for (fs::recursive_directory_iterator it(root, error), end; !error && it != end; it.increment(error))
        if (it->is_regular_file()) files.push_back(fs::relative(it->path(), root));
    // Directory iteration has no specified order; sorting makes the entry order depend on the
    // names alone.
    std::sort(files.begin(), files.end());
    return files;
}

// Reads the error text before zip_discard frees the handle, so the archive must not be used after
// this call.
bool fail(zip_t* archive, const std::string& zipFile, const std::string& what) {
    std::cerr << "assetgen: " << zipFile << ": " << what << ": " << zip_error_strerror(zip_get_error(archive)) << "\n";
    zip_discard(archive);
    return false;
}

bool addDirectory(zip_t* archive, const std::string& name) {
    const zip_int64_t index = zip_dir_add(archive, name.c_str(), ZIP_FL_ENC_UTF_8);
    return index >= 0 && zip_file_set_dostime(archive, index, kEntryTime, kEntryDate, 0) == 0;
}

bool addFile(zip_t* archive, const fs::path& file, const std::string& name, const std::string& password) {
    zip_source_t* source = zip_source_file(archive, file.c_str(), 0, -1);
    if (!source) return false;
    const zip_int64_t index = zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        // libzip takes over the source only when zip_file_add succeeds; until then it is ours to
        // free.
        zip_source_free(source);
        return false;
    }
    const bool stored = isCompressedAlready(file);
    return zip_set_file_compression(archive, index, stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE, stored ? 0 : 9) == 0 &&
           zip_file_set_encryption(archive, index, ZIP_EM_AES_256, password.c_str()) == 0 &&
           zip_file_set_dostime(archive, index, kEntryTime, kEntryDate, 0) == 0;
}

}  // namespace

bool packArchive(const std::string& resourcesDir, const std::string& zipFile, const std::string& password) {
    std::error_code error;
    const std::vector<fs::path> files = filesBelow(resourcesDir, error);
    if (error) {
        std::cerr << "assetgen: cannot list " << resourcesDir << ": " << error.message() << "\n";
        return false;
    }
    int openError = 0;
    zip_t* archive = zip_open(zipFile.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &openError);
    if (!archive) {
        zip_error_t reason;
        zip_error_init_with_code(&reason, openError);
        std::cerr << "assetgen: cannot create " << zipFile << ": " << zip_error_strerror(&reason) << "\n";
        zip_error_fini(&reason);
        return false;
    }
    std::vector<std::string> directories = {"Resources/"};
    for (const fs::path& file : files) {
        // "a/b/c.png" adds "Resources/a/b/" and "Resources/a/"; the parent of "a" is empty, which
        // ends the loop.
        for (fs::path parent = file.parent_path(); !parent.empty(); parent = parent.parent_path())
            directories.push_back("Resources/" + parent.generic_string() + "/");
    }
    // Files in one folder add the same parents again, and unique drops only neighbours, so the
    // sort must come first. It also puts a parent before its children.
    std::sort(directories.begin(), directories.end());
    directories.erase(std::unique(directories.begin(), directories.end()), directories.end());
    for (const std::string& directory : directories)
        if (!addDirectory(archive, directory)) return fail(archive, zipFile, "cannot add " + directory);
    for (const fs::path& file : files) {
        const std::string name = "Resources/" + file.generic_string();
        if (!addFile(archive, fs::path(resourcesDir) / file, name, password))
            return fail(archive, zipFile, "cannot add " + name);
    }
    // A failed zip_close leaves the archive open, so fail can still read the error and discard it.
    if (zip_close(archive) != 0) return fail(archive, zipFile, "cannot write");
    return true;
}

}  // namespace assetgen
