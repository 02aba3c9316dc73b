#include "host/desktop/ArchiveUnpacker.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cinttypes>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <thread>

#include "engine/base/Log.h"
#include "engine/platform/AtomicFile.h"
#include "host/desktop/ArchiveEntries.h"
#include "host/desktop/CacheFolders.h"

namespace desktop {

const char* const kUnpackedMarkerName = ".verdalo-archive";

namespace {

namespace fs = std::filesystem;
using engine::AtomicFile;

constexpr size_t kChunkSize = 64 * 1024;
// Far more than the marker of the largest archive the entry limits allow.
constexpr off_t kMaxMarkerBytes = off_t(256) << 20;
// The marker's first line; a marker without it (an earlier version's) counts as no marker.
const char* const kMarkerHeader = "verdalo unpacked archive; a file a line: crc32 identity size name";

struct ArchiveCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
using ArchiveHandle = std::unique_ptr<zip_t, ArchiveCloser>;

// An entry of the archive with its place in the archive's directory.
struct ArchiveEntry {
    zip_uint64_t index = 0;
    ArchiveEntryFacts facts;
    uint64_t storedSize = 0;  // compressed and encrypted, as the archive holds it
    // Of the data, when the directory gives it (encrypted files under 20 bytes have none).
    std::optional<uint32_t> crc;
    // Changes whenever the entry does: the data's CRC-32 from the directory, or else the
    // CRC-32 of the bytes the archive stores.
    uint32_t identity = 0;
};

// A file of the last good unpack, as the marker records it.
struct RecordedFile {
    std::string name;
    uint64_t size = 0;
    uint32_t crc = 0;       // of the unpacked data
    uint32_t identity = 0;  // of its entry in the archive
};

std::string zipErrorText(int code) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return text;
}

ArchiveHandle openArchive(const std::string& path, const std::string& password, int flags, std::string& reason) {
    int code = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY | flags, &code);
    if (!archive) {
        reason = "cannot open " + path + ": " + zipErrorText(code);
        return nullptr;
    }
    zip_set_default_password(archive, password.c_str());
    return ArchiveHandle(archive);
}

bool isSymbolicLink(zip_t* archive, zip_uint64_t index) {
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) != 0) return false;
    return system == ZIP_OPSYS_UNIX && S_ISLNK(attributes >> 16);
}

// The CRC-32 of the bytes the archive stores for an entry, read without decrypting. Exactly the
// stored size is read: libzip reports a raw read of an entry without a CRC-32 as inconsistent
// once it is asked for more.
bool crcOfStoredBytes(zip_t* archive, const ArchiveEntry& entry, uint32_t& crc, std::string& reason) {
    const std::string name = "entry \"" + entry.facts.name + "\"";
    if (entry.storedSize > kMaxEntryBytes) {
        reason = name + " stores more bytes than a game file can have";
        return false;
    }
    zip_file_t* file = zip_fopen_index(archive, entry.index, ZIP_FL_ENCRYPTED);
    if (!file) {
        reason = name + ": " + zip_strerror(archive);
        return false;
    }
    std::vector<char> buffer(kChunkSize);
    uLong sum = crc32(0L, Z_NULL, 0);
    for (uint64_t left = entry.storedSize; left > 0;) {
        zip_int64_t got = zip_fread(file, buffer.data(), std::min<uint64_t>(left, buffer.size()));
        if (got <= 0) {
            reason = name + ": " + (got < 0 ? zip_file_strerror(file) : "shorter than the directory says");
            zip_fclose(file);
            return false;
        }
        sum = crc32(sum, reinterpret_cast<const Bytef*>(buffer.data()), static_cast<uInt>(got));
        left -= static_cast<uint64_t>(got);
    }
    zip_fclose(file);
    crc = static_cast<uint32_t>(sum);
    return true;
}

// The archive's directory, every entry checked: one that may not be unpacked refuses them all.
bool readDirectory(zip_t* archive, std::vector<ArchiveEntry>& entries, std::string& reason) {
    zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_uint64_t index = 0; count > 0 && index < static_cast<zip_uint64_t>(count); ++index) {
        zip_stat_t stat;
        if (zip_stat_index(archive, index, 0, &stat) != 0) {
            reason = zip_strerror(archive);
            return false;
        }
        const zip_uint64_t needed = ZIP_STAT_NAME | ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE;
        if ((stat.valid & needed) != needed) {
            reason = engine::stringFormat("entry %" PRIu64 " has no name or size in the directory", index);
            return false;
        }
        ArchiveEntry entry{
            index, {stat.name, stat.size, isSymbolicLink(archive, index)}, stat.comp_size, std::nullopt, 0};
        if (stat.valid & ZIP_STAT_CRC) entry.crc = stat.crc;
        entries.push_back(std::move(entry));
        if (entries.size() > kMaxEntries) break;  // the check below refuses so many
    }
    std::vector<ArchiveEntryFacts> facts;
    for (const ArchiveEntry& entry : entries) facts.push_back(entry.facts);
    reason = refusalOfEntries(facts, kUnpackedMarkerName);
    if (!reason.empty()) return false;
    for (ArchiveEntry& entry : entries) {
        if (entry.crc)
            entry.identity = *entry.crc;
        else if (!entry.facts.isFolder() && !crcOfStoredBytes(archive, entry, entry.identity, reason))
            return false;
    }
    return true;
}

std::vector<ArchiveEntry> filesOf(const std::vector<ArchiveEntry>& entries) {
    std::vector<ArchiveEntry> files;
    for (const ArchiveEntry& entry : entries)
        if (!entry.facts.isFolder()) files.push_back(entry);
    return files;
}

// --- The marker: the files of the last good unpack ----------------------------------------------

bool writeMarker(const CacheFolders& folders, const std::vector<RecordedFile>& files, std::string& reason) {
    std::string text = std::string(kMarkerHeader) + "\n";
    for (const RecordedFile& file : files)
        text += engine::stringFormat("%08" PRIx32 " %08" PRIx32 " %" PRIu64 " %s\n", file.crc, file.identity, file.size,
                                     file.name.c_str());
    AtomicFile marker(folders.descriptorOf(""), folders.path(), kUnpackedMarkerName);
    if (marker.write(text.data(), text.size()) && marker.publish()) return true;
    reason = engine::stringFormat("cannot write %s in %s: %s", kUnpackedMarkerName, folders.path().c_str(),
                                  marker.error().c_str());
    return false;
}

// Opens a regular file of an open folder for reading, never through a link and never anything
// else (a fifo would block); -1 otherwise, with errno set.
int openRegularFile(int folder, const std::string& name, struct stat& info) {
    int fd = openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        errno = EINVAL;
        return -1;
    }
    return fd;
}

// The whole marker, or nothing when the cache folder holds no regular file of that name.
std::optional<std::string> markerText(const CacheFolders& folders) {
    struct stat info;
    int fd = openRegularFile(folders.descriptorOf(""), kUnpackedMarkerName, info);
    if (fd < 0) return std::nullopt;
    std::string text;
    if (info.st_size <= kMaxMarkerBytes) {
        text.resize(size_t(info.st_size));
        size_t done = 0;
        for (ssize_t got = 0; done < text.size(); done += size_t(got)) {
            got = read(fd, &text[done], text.size() - done);
            if (got < 0 && errno == EINTR)
                got = 0;
            else if (got <= 0)
                break;
        }
        text.resize(done);
    }
    close(fd);
    return text;
}

// The files the marker records, or nothing when there is no marker or it is not one of ours.
std::optional<std::vector<RecordedFile>> recordedFiles(const CacheFolders& folders) {
    std::optional<std::string> text = markerText(folders);
    if (!text) return std::nullopt;
    std::istringstream marker(*text);
    std::string line;
    if (!std::getline(marker, line) || line != kMarkerHeader) return std::nullopt;
    std::vector<RecordedFile> files;
    std::vector<ArchiveEntryFacts> facts;
    while (std::getline(marker, line)) {
        RecordedFile file;
        unsigned long long size = 0;
        int nameStart = 0;
        if (std::sscanf(line.c_str(), "%8" SCNx32 " %8" SCNx32 " %llu %n", &file.crc, &file.identity, &size,
                        &nameStart) != 3 ||
            nameStart == 0)
            return std::nullopt;
        file.size = size;
        file.name = line.substr(static_cast<size_t>(nameStart));
        facts.push_back({file.name, file.size, false});
        files.push_back(std::move(file));
    }
    // A marker damaged in its names could point outside the folder; it is then no marker at all.
    if (!refusalOfEntries(facts, kUnpackedMarkerName).empty()) return std::nullopt;
    return files;
}

// Whether the archive holds the very files the marker records.
bool sameArchive(const std::vector<RecordedFile>& recorded, const std::vector<ArchiveEntry>& files) {
    if (recorded.size() != files.size()) return false;
    for (size_t i = 0; i < files.size(); ++i) {
        const RecordedFile& a = recorded[i];
        const ArchiveEntry& b = files[i];
        if (a.name != b.facts.name || a.size != b.facts.size || a.identity != b.identity) return false;
    }
    return true;
}

// --- Sharing the work among the cores ------------------------------------------------------------

// The cores this process may run on (a `taskset` narrows them), at least one.
size_t usableCores() {
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
    return std::max(1u, std::thread::hardware_concurrency());
}

size_t workersFor(size_t items) { return std::max<size_t>(1, std::min(usableCores(), items)); }

// Runs body on `workers` threads, the calling one among them, and waits for all.
template <typename Body>
void onWorkers(size_t workers, const Body& body) {
    std::vector<std::thread> threads;
    for (size_t worker = 1; worker < workers; ++worker) threads.emplace_back(body);
    body();
    for (std::thread& thread : threads) thread.join();
}

// The first failure of any worker stops the others at their next entry.
class SharedFailure final {
public:
    void set(std::string reason) {
        std::lock_guard<std::mutex> lock(_mutex);
        if (!_failed) _reason = std::move(reason);
        _failed = true;
    }
    bool failed() const { return _failed; }
    std::string reason() const {
        std::lock_guard<std::mutex> lock(_mutex);
        return _reason;
    }

private:
    mutable std::mutex _mutex;
    std::atomic<bool> _failed{false};
    std::string _reason;
};

// --- Checking the cache ----------------------------------------------------------------------------

// Reads an open file to its end, and closes it.
bool crcOfFile(int fd, std::vector<char>& buffer, uint32_t& crc) {
    uLong sum = crc32(0L, Z_NULL, 0);
    for (;;) {
        ssize_t got = read(fd, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            close(fd);
            crc = static_cast<uint32_t>(sum);
            return got == 0;
        }
        sum = crc32(sum, reinterpret_cast<const Bytef*>(buffer.data()), static_cast<uInt>(got));
    }
}

// What is wrong with the unpacked copy of a file, or "" when it is whole.
std::string damageOf(const CacheFolders& folders, const RecordedFile& file, std::vector<char>& buffer) {
    if (folders.isBelowWrongFolder(file.name)) return "lies in a folder that is not one";
    std::string name;
    const int folder = folders.folderOfFile(file.name, name);
    struct stat info;
    if (folder < 0 || fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return "is missing";
    if (!S_ISREG(info.st_mode)) return "is " + engine::nonRegularFileAt(folder, name) + ", not a plain file";
    if (static_cast<uint64_t>(info.st_size) != file.size)
        return engine::stringFormat("has %lld bytes, not %" PRIu64, static_cast<long long>(info.st_size), file.size);
    int fd = openRegularFile(folder, name, info);
    uint32_t crc = 0;
    if (fd < 0 || !crcOfFile(fd, buffer, crc)) return std::string("cannot be read: ") + std::strerror(errno);
    if (crc != file.crc)
        return engine::stringFormat("differs from the archive (CRC-32 %08" PRIx32 ", not %08" PRIx32 ")", crc,
                                    file.crc);
    return {};
}

std::vector<std::string> namesOf(const std::vector<RecordedFile>& files) {
    std::vector<std::string> names;
    for (const RecordedFile& file : files) names.push_back(file.name);
    return names;
}

// Every file checked, sizes and CRC-32s, on all cores; [i] is "" when files[i] is whole.
std::vector<std::string> damageOfFiles(CacheFolders& folders, const std::vector<RecordedFile>& files, int& workers) {
    folders.open(foldersHolding(namesOf(files)));
    std::vector<std::string> damage(files.size());
    std::atomic<size_t> next{0};
    workers = static_cast<int>(workersFor(files.size()));
    onWorkers(static_cast<size_t>(workers), [&] {
        std::vector<char> buffer(kChunkSize);
        for (size_t i = next++; i < files.size(); i = next++) damage[i] = damageOf(folders, files[i], buffer);
    });
    return damage;
}

// --- Unpacking -----------------------------------------------------------------------------------

// Copies one entry's data into `out`, checking it against the directory on the way; `crc` is the
// CRC-32 of what was copied.
bool copyEntry(zip_file_t* file, const ArchiveEntry& entry, AtomicFile& out, std::vector<char>& buffer, uint32_t& crc,
               std::string& reason) {
    const std::string name = "entry \"" + entry.facts.name + "\"";
    uLong sum = crc32(0L, Z_NULL, 0);
    uint64_t copied = 0;
    for (;;) {
        zip_int64_t got = zip_fread(file, buffer.data(), buffer.size());
        if (got < 0) {
            reason = name + ": " + zip_file_strerror(file);
            return false;
        }
        if (got == 0) break;
        copied += static_cast<uint64_t>(got);
        if (copied > entry.facts.size) {
            reason = name + engine::stringFormat(" holds more than its %" PRIu64 " bytes", entry.facts.size);
            return false;
        }
        sum = crc32(sum, reinterpret_cast<const Bytef*>(buffer.data()), static_cast<uInt>(got));
        if (!out.write(buffer.data(), static_cast<size_t>(got))) {
            reason = "cannot write \"" + entry.facts.name + "\": " + out.error();
            return false;
        }
    }
    crc = static_cast<uint32_t>(sum);
    if (copied != entry.facts.size) {
        reason = name + engine::stringFormat(" holds %" PRIu64 " bytes, not %" PRIu64, copied, entry.facts.size);
        return false;
    }
    if (entry.crc && crc != *entry.crc) {
        reason = name + " fails its CRC-32 check";
        return false;
    }
    return true;
}

// Writes one entry into its folder, which `folders` holds open.
bool unpackEntry(zip_t* archive, const ArchiveEntry& entry, const CacheFolders& folders, AtomicFile::Sync sync,
                 std::vector<char>& buffer, uint32_t& crc, std::string& reason) {
    const char* name = zip_get_name(archive, entry.index, 0);
    if (!name || entry.facts.name != name) {
        reason = "the archive changed while it was being unpacked";
        return false;
    }
    fs::path target = folders.pathOf(entry.facts.name);
    std::string nameInFolder;
    const int folder = folders.folderOfFile(entry.facts.name, nameInFolder);
    AtomicFile out(folder, target.parent_path().string(), nameInFolder, sync);
    if (!out.isOpen()) {
        reason = "cannot write beside \"" + entry.facts.name + "\": " + out.error();
        return false;
    }
    zip_file_t* file = zip_fopen_index(archive, entry.index, 0);
    if (!file) {
        reason = "entry \"" + entry.facts.name + "\": " + zip_strerror(archive);
        return false;
    }
    bool ok = copyEntry(file, entry, out, buffer, crc, reason);
    int closeError = zip_fclose(file);
    if (ok && closeError != 0) {
        reason = "entry \"" + entry.facts.name + "\": " + zipErrorText(closeError);
        ok = false;
    }
    if (ok && !out.publish()) {
        reason = "cannot write " + target.string() + ": " + out.error();
        ok = false;
    }
    return ok;
}

// Makes the folders the entries need (their own and their files' parents), removing what stands
// in their way or in the way of the entries' files; `removed` lists what was removed.
bool makeRoom(CacheFolders& folders, const std::vector<ArchiveEntry>& entries, std::vector<std::string>& removed,
              std::string& reason) {
    std::vector<std::string> names, files;
    for (const ArchiveEntry& entry : entries) {
        names.push_back(entry.facts.name);
        if (!entry.facts.isFolder()) files.push_back(entry.facts.name);
    }
    return folders.mend(foldersHolding(names), files, removed, reason);
}

// Unpacks the entries (folders and files) over all cores, each worker with its own handle on the
// archive, and puts them all on storage before it returns; crcs[i] is the CRC-32 of the data
// written for entries[i]. A file takes its name before its data is on storage, which is sound only
// because nothing trusts the files until then: a fresh unpack writes the marker after this
// returns, and a repair is checked again at every start.
bool unpackEntries(const std::string& archivePath, const std::string& password, CacheFolders& folders,
                   const std::vector<ArchiveEntry>& entries, std::vector<uint32_t>& crcs, int& workers,
                   std::vector<std::string>& removed, std::string& reason) {
    if (!makeRoom(folders, entries, removed, reason)) return false;
    std::vector<size_t> order;
    for (size_t i = 0; i < entries.size(); ++i)
        if (!entries[i].facts.isFolder()) order.push_back(i);
    // The big files first, so that no worker is left with one at the end while the others idle.
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return entries[a].facts.size > entries[b].facts.size; });
    crcs.assign(entries.size(), 0);
    SharedFailure failure;
    std::atomic<size_t> next{0};
    workers = static_cast<int>(workersFor(order.size()));
    onWorkers(static_cast<size_t>(workers), [&] {
        std::string why;
        ArchiveHandle archive = openArchive(archivePath, password, 0, why);
        if (!archive) return failure.set(why);
        std::vector<char> buffer(kChunkSize);
        for (size_t i = next++; i < order.size() && !failure.failed(); i = next++) {
            const size_t item = order[i];
            if (!unpackEntry(archive.get(), entries[item], folders, AtomicFile::Sync::ByCaller, buffer, crcs[item],
                             why))
                return failure.set(why);
        }
    });
    if (failure.failed()) {
        reason = failure.reason();
        return false;
    }
    // All written, now all put on storage: the first sync commits what the others then find done.
    next = 0;
    onWorkers(static_cast<size_t>(workers), [&] {
        std::string why;
        for (size_t i = next++; i < order.size() && !failure.failed(); i = next++)
            if (!engine::syncFile(folders.pathOf(entries[order[i]].facts.name), &why))
                return failure.set("cannot write \"" + entries[order[i]].facts.name + "\": " + why);
    });
    if (failure.failed()) {
        reason = failure.reason();
        return false;
    }
    return folders.syncAll(reason);
}

UnpackOutcome failure(std::string reason) {
    UnpackOutcome outcome;
    outcome.reason = std::move(reason);
    return outcome;
}

UnpackOutcome unpackAfresh(const std::string& archivePath, const std::string& password, CacheFolders& folders,
                           const std::vector<ArchiveEntry>& entries) {
    UnpackOutcome outcome;
    std::string reason;
    if (!folders.mend({""}, {kUnpackedMarkerName}, outcome.removed, reason)) return failure(reason);
    // The folder is about to change: until the new marker is written it holds no complete archive.
    const int cache = folders.descriptorOf("");
    if (unlinkat(cache, kUnpackedMarkerName, 0) != 0 && errno != ENOENT)
        return failure("cannot remove " + folders.pathOf(kUnpackedMarkerName) + ": " + std::strerror(errno));
    if (fsync(cache) != 0) return failure(folders.path() + ": sync folder: " + std::strerror(errno));
    std::vector<uint32_t> crcs;
    if (!unpackEntries(archivePath, password, folders, entries, crcs, outcome.workers, outcome.removed, reason))
        return failure(archivePath + ": " + reason);
    std::vector<RecordedFile> files;
    for (size_t i = 0; i < entries.size(); ++i)
        if (!entries[i].facts.isFolder())
            files.push_back({entries[i].facts.name, entries[i].facts.size, crcs[i], entries[i].identity});
    if (!writeMarker(folders, files, reason)) return failure(reason);
    outcome.success = true;
    outcome.work = UnpackOutcome::Work::Unpacked;
    outcome.files = static_cast<int>(files.size());
    return outcome;
}

// The archive is the one the marker records: the damaged files are unpacked again.
UnpackOutcome checkAndRepair(const std::string& archivePath, const std::string& password, CacheFolders& folders,
                             const std::vector<RecordedFile>& recorded, const std::vector<ArchiveEntry>& files) {
    UnpackOutcome outcome;
    outcome.files = static_cast<int>(recorded.size());
    std::vector<std::string> damage = damageOfFiles(folders, recorded, outcome.workers);
    // A folder that is not one is named once; the files it should hold are all unpacked again.
    outcome.repaired = folders.wrongFolders();
    std::vector<ArchiveEntry> damaged;
    std::vector<const RecordedFile*> records;
    for (size_t i = 0; i < recorded.size(); ++i) {
        if (damage[i].empty()) continue;
        damaged.push_back(files[i]);
        records.push_back(&recorded[i]);
        if (!folders.isBelowWrongFolder(recorded[i].name))
            outcome.repaired.push_back(recorded[i].name + " " + damage[i]);
    }
    outcome.success = true;
    outcome.work = UnpackOutcome::Work::Checked;
    outcome.unpackedAgain = static_cast<int>(damaged.size());
    if (damaged.empty()) return outcome;
    std::string reason;
    std::vector<uint32_t> crcs;
    int workers = 0;
    if (!unpackEntries(archivePath, password, folders, damaged, crcs, workers, outcome.removed, reason))
        return failure(archivePath + ": " + reason);
    for (size_t i = 0; i < damaged.size(); ++i)
        if (crcs[i] != records[i]->crc)
            return failure(archivePath + ": entry \"" + damaged[i].facts.name + "\" no longer holds what it held");
    outcome.work = UnpackOutcome::Work::Repaired;
    return outcome;
}

UnpackOutcome fromCache(CacheFolders& folders, const std::optional<std::vector<RecordedFile>>& recorded,
                        const std::string& why) {
    if (!recorded) return failure(why);
    UnpackOutcome outcome;
    std::vector<std::string> damage = damageOfFiles(folders, *recorded, outcome.workers);
    auto damaged = std::count_if(damage.begin(), damage.end(), [](const std::string& d) { return !d.empty(); });
    if (damaged > 0)
        return failure(why + engine::stringFormat("; and %zu of the %zu files in %s are damaged", size_t(damaged),
                                                  recorded->size(), folders.path().c_str()));
    outcome.success = true;
    outcome.work = UnpackOutcome::Work::PlayedFromCache;
    outcome.reason = why;
    outcome.files = static_cast<int>(recorded->size());
    return outcome;
}

// The entry's name for a path below the destination folder, or "" when the path is elsewhere.
std::string entryNameOf(const std::string& destination, const std::string& path) {
    fs::path relative = fs::path(path).lexically_normal().lexically_relative(fs::path(destination).lexically_normal());
    std::string name = relative.generic_string();
    if (name.empty() || name == "." || name.rfind("..", 0) == 0) return {};
    return name;
}

}  // namespace

UnpackOutcome unpackArchive(const std::string& archivePath, const std::string& password,
                            const std::string& destination) {
    CacheFolders folders(destination);
    folders.open({""});
    std::optional<std::vector<RecordedFile>> recorded = recordedFiles(folders);
    std::string reason;
    ArchiveHandle archive = openArchive(archivePath, password, ZIP_CHECKCONS, reason);
    if (!archive) return fromCache(folders, recorded, reason);
    std::vector<ArchiveEntry> entries;
    if (!readDirectory(archive.get(), entries, reason)) return failure(archivePath + ": " + reason);
    archive.reset();
    std::vector<ArchiveEntry> files = filesOf(entries);
    if (recorded && sameArchive(*recorded, files))
        return checkAndRepair(archivePath, password, folders, *recorded, files);
    return unpackAfresh(archivePath, password, folders, entries);
}

UnpackOutcome playFromCache(const std::string& destination, const std::string& why) {
    CacheFolders folders(destination);
    folders.open({""});
    return fromCache(folders, recordedFiles(folders), why);
}

UnpackAgain unpackFileAgain(const std::string& archivePath, const std::string& password, const std::string& destination,
                            const std::string& path, std::string& what) {
    std::string name = entryNameOf(destination, path);
    if (name.empty()) return UnpackAgain::NotInCache;
    CacheFolders folders(destination);
    folders.open(foldersHolding({name}));
    std::optional<std::vector<RecordedFile>> recorded = recordedFiles(folders);
    if (!recorded) {
        what = "the cache holds no complete unpack";
        return UnpackAgain::Refused;
    }
    auto record =
        std::find_if(recorded->begin(), recorded->end(), [&](const RecordedFile& f) { return f.name == name; });
    if (record == recorded->end()) {
        what = "it is not a file of the archive";
        return UnpackAgain::Refused;
    }
    std::vector<char> buffer(kChunkSize);
    std::string damage = damageOf(folders, *record, buffer);
    if (damage.empty()) {
        what = "it matches the archive";
        return UnpackAgain::Refused;
    }
    ArchiveHandle archive = openArchive(archivePath, password, ZIP_CHECKCONS, what);
    std::vector<ArchiveEntry> entries;
    if (!archive || !readDirectory(archive.get(), entries, what)) return UnpackAgain::Refused;
    auto entry = std::find_if(entries.begin(), entries.end(), [&](const ArchiveEntry& e) {
        return e.facts.name == name && e.facts.size == record->size && e.identity == record->identity;
    });
    if (entry == entries.end()) {
        what = "the archive no longer holds it as it was unpacked";
        return UnpackAgain::Refused;
    }
    std::vector<std::string> removed;
    uint32_t crc = 0;
    if (!makeRoom(folders, {*entry}, removed, what) ||
        !unpackEntry(archive.get(), *entry, folders, AtomicFile::Sync::OnPublish, buffer, crc, what))
        return UnpackAgain::Refused;
    if (crc != record->crc) {
        what = "the archive no longer holds it as it was unpacked";
        return UnpackAgain::Refused;
    }
    what = damage;
    for (const std::string& gone : removed) what += "; removed " + gone;
    return UnpackAgain::Unpacked;
}

}  // namespace desktop
