#include "host/desktop/ArchiveUnpacker.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>
#include <zlib.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "engine/base/Log.h"
#include "host/desktop/TemporaryFile.h"

namespace desktop {

const char* const kUnpackedMarkerName = ".verdalo-archive";

namespace {

namespace fs = std::filesystem;

constexpr size_t kChunkSize = 64 * 1024;

struct ArchiveCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
using ArchiveHandle = std::unique_ptr<zip_t, ArchiveCloser>;

// The crc32 and the size of the whole archive file name its contents well enough to tell
// whether a folder was unpacked from these very bytes.
bool archiveChecksum(const std::string& path, std::string& checksum, std::string& reason) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        reason = engine::stringFormat("cannot read %s: %s", path.c_str(), std::strerror(errno));
        return false;
    }
    uLong crc = crc32(0L, Z_NULL, 0);
    long long size = 0;
    std::unique_ptr<Bytef[]> buffer(new Bytef[kChunkSize]);
    for (;;) {
        ssize_t got = read(fd, buffer.get(), kChunkSize);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            reason = engine::stringFormat("cannot read %s: %s", path.c_str(), std::strerror(errno));
            close(fd);
            return false;
        }
        if (got == 0) break;
        crc = crc32(crc, buffer.get(), static_cast<uInt>(got));
        size += got;
    }
    close(fd);
    checksum = engine::stringFormat("crc32 %08lx size %lld", crc, size);
    return true;
}

std::string markerContents(const std::string& destination) {
    std::ifstream marker(destination + "/" + kUnpackedMarkerName);
    std::string line;
    std::getline(marker, line);
    return line;
}

bool writeMarker(const std::string& destination, const std::string& checksum, std::string& reason) {
    TemporaryFile marker(destination, kUnpackedMarkerName);
    std::string line = checksum + "\n";
    if (marker.write(line.data(), line.size()) && marker.publish()) return true;
    reason = engine::stringFormat("cannot write %s in %s: %s", kUnpackedMarkerName,
                                  destination.c_str(), marker.error().c_str());
    return false;
}

std::string zipErrorText(int code) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return text;
}

bool hasParentComponent(const std::string& name) {
    std::istringstream components(name);
    std::string component;
    while (std::getline(components, component, '/'))
        if (component == "..") return true;
    return false;
}

bool isSymbolicLink(zip_t* archive, zip_uint64_t index) {
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) != 0)
        return false;
    return system == ZIP_OPSYS_UNIX && S_ISLNK(attributes >> 16);
}

// Why an entry may not be unpacked, or "" when it may.
std::string refusalOf(zip_t* archive, zip_uint64_t index, const std::string& name) {
    if (name.empty()) return "an entry has no name";
    if (name[0] == '/') return "entry \"" + name + "\" has an absolute path";
    if (hasParentComponent(name)) return "entry \"" + name + "\" climbs out of the folder";
    if (isSymbolicLink(archive, index)) return "entry \"" + name + "\" is a symbolic link";
    return {};
}

class Unpacker final {
public:
    Unpacker(zip_t* archive, std::string destination)
        : _archive(archive), _destination(std::move(destination)) {}

    bool checkEntries(std::string& reason) const {
        for (zip_uint64_t index = 0; index < entryCount(); ++index) {
            const char* name = zip_get_name(_archive, index, 0);
            if (!name) {
                reason = zip_strerror(_archive);
                return false;
            }
            reason = refusalOf(_archive, index, name);
            if (!reason.empty()) return false;
        }
        return true;
    }

    bool unpackEntries(std::string& reason) const {
        for (zip_uint64_t index = 0; index < entryCount(); ++index) {
            std::string name = zip_get_name(_archive, index, 0);
            bool ok = name.back() == '/' ? makeFolder(_destination + "/" + name, reason)
                                         : unpackFile(index, name, reason);
            if (!ok) return false;
        }
        return true;
    }

private:
    zip_uint64_t entryCount() const {
        zip_int64_t count = zip_get_num_entries(_archive, 0);
        return count < 0 ? 0 : static_cast<zip_uint64_t>(count);
    }

    static bool makeFolder(const std::string& folder, std::string& reason) {
        std::error_code error;
        fs::create_directories(folder, error);
        if (!error) return true;
        reason = "cannot create " + folder + ": " + error.message();
        return false;
    }

    bool unpackFile(zip_uint64_t index, const std::string& name, std::string& reason) const {
        fs::path target = fs::path(_destination) / name;
        if (!makeFolder(target.parent_path().string(), reason)) return false;
        zip_file_t* entry = zip_fopen_index(_archive, index, 0);
        if (!entry) {
            reason = "entry \"" + name + "\": " + zip_strerror(_archive);
            return false;
        }
        TemporaryFile out(target.parent_path().string(), target.filename().string());
        bool ok = copyEntry(entry, out, name, reason);
        int closeError = zip_fclose(entry);
        if (ok && closeError != 0) {
            reason = "entry \"" + name + "\": " + zipErrorText(closeError);
            ok = false;
        }
        if (ok && !out.publish()) {
            reason = "cannot write " + target.string() + ": " + out.error();
            ok = false;
        }
        return ok;
    }

    static bool copyEntry(zip_file_t* entry, TemporaryFile& out, const std::string& name,
                          std::string& reason) {
        if (!out.isOpen()) {
            reason = "cannot write beside \"" + name + "\": " + out.error();
            return false;
        }
        std::unique_ptr<char[]> buffer(new char[kChunkSize]);
        for (;;) {
            zip_int64_t got = zip_fread(entry, buffer.get(), kChunkSize);
            if (got < 0) {
                reason = "entry \"" + name + "\": " + zip_file_strerror(entry);
                return false;
            }
            if (got == 0) return true;
            if (!out.write(buffer.get(), static_cast<size_t>(got))) {
                reason = "cannot write \"" + name + "\": " + out.error();
                return false;
            }
        }
    }

    zip_t* _archive;
    std::string _destination;
};

ArchiveHandle openArchive(const std::string& path, const std::string& password,
                          std::string& reason) {
    int code = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!archive) {
        reason = "cannot open " + path + ": " + zipErrorText(code);
        return nullptr;
    }
    zip_set_default_password(archive, password.c_str());
    return ArchiveHandle(archive);
}

UnpackOutcome failure(std::string reason) {
    return {false, false, std::move(reason)};
}

}  // namespace

UnpackOutcome unpackArchive(const std::string& archivePath, const std::string& password,
                            const std::string& destination) {
    std::string reason;
    std::string checksum;
    if (!archiveChecksum(archivePath, checksum, reason)) return failure(reason);
    if (markerContents(destination) == checksum) return {true, true, {}};

    ArchiveHandle archive = openArchive(archivePath, password, reason);
    if (!archive) return failure(reason);
    Unpacker unpacker(archive.get(), destination);
    if (!unpacker.checkEntries(reason)) return failure(archivePath + ": " + reason);

    std::error_code error;
    fs::create_directories(destination, error);
    if (error) return failure("cannot create " + destination + ": " + error.message());
    // The folder is about to change: until the new marker is written it holds no complete archive.
    fs::remove(fs::path(destination) / kUnpackedMarkerName, error);
    if (!unpacker.unpackEntries(reason)) return failure(archivePath + ": " + reason);
    if (!writeMarker(destination, checksum, reason)) return failure(reason);
    return {true, false, {}};
}

}  // namespace desktop
