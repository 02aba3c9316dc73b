#include "engine/platform/UserDefault.h"

#include <dirent.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <thread>

#include "engine/base/Log.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/WaitingChanges.h"

namespace engine {

namespace {

// The write-ahead log is checkpointed into the store every few writes and cut back to a few pages
// after a checkpoint, so it never takes more than about 64 KiB of the disk; a store of a few pages
// needs no more, and readers in another copy of the game still never wait for a writer.
constexpr int kCheckpointPages = 8;
constexpr int kJournalBytes = 64 << 10;

const char* const kPendingMark = ".pending-";
const char* const kLostNoteSuffix = ".lost";
constexpr size_t kMostNoteBytes = 4096;

const char* const kSchema =
    "CREATE TABLE IF NOT EXISTS defaults("
    "key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID";
const char* const kSelect = "SELECT kind, value FROM defaults WHERE key = ?1";
const char* const kUpsert =
    "INSERT INTO defaults(key, kind, value) VALUES(?1, ?2, ?3) "
    "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value";
const char* const kDelete = "DELETE FROM defaults WHERE key = ?1";

std::timed_mutex instanceMutex;
// Set for good when the process is about to end at once: no wait for a busy store lasts then.
std::atomic<bool> waitsCut{false};
std::unique_ptr<UserDefault>& instanceSlot() {
    static std::unique_ptr<UserDefault> instance;
    return instance;
}
std::string& storePathOverride() {
    static std::string path;
    return path;
}
std::string& secondNoteFolder() {
    static std::string folder;
    return folder;
}

bool isDamage(int resultCode) {
    int primary = resultCode & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// What stopped a write, from SQLite's result code and, for an I/O error, the system's own reason.
SaveProblem problemOf(int resultCode, int systemErrno) {
    const int primary = resultCode & 0xff;
    if (primary == SQLITE_IOERR || primary == SQLITE_CANTOPEN) {
        if (systemErrno == ENOSPC || systemErrno == EDQUOT) return SaveProblem::NoSpace;
        if (systemErrno == EACCES || systemErrno == EPERM || systemErrno == EROFS) return SaveProblem::NoPermission;
        if (systemErrno == ENAMETOOLONG) return SaveProblem::PathTooLong;
    }
    switch (primary) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return SaveProblem::StoreBusy;
    case SQLITE_FULL: return SaveProblem::NoSpace;
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_CANTOPEN:
    case SQLITE_AUTH: return SaveProblem::NoPermission;
    default: return SaveProblem::WriteError;
    }
}

const char* whenRetried(SaveProblem problem) {
    return problem == SaveProblem::StoreBusy ? "every frame" : "at the next change and at exit";
}

bool pathExists(const std::string& path) {
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0;
}

bool holdsUnmergedChanges(const std::string& path) {
    struct stat info;
    return ::stat((path + "-wal").c_str(), &info) == 0 && info.st_size > 0;
}

// A file name as an SQLite URI: the characters a URI gives a meaning are escaped.
std::string fileUri(const std::string& path, const char* query) {
    std::string uri = "file:";
    for (char c : path) {
        if (c == '%' || c == '?' || c == '#')
            uri += stringFormat("%%%02X", static_cast<unsigned char>(c));
        else
            uri += c;
    }
    return uri + "?" + query;
}

// A float is kept as its bit pattern, so every value (-0, NaN, the smallest fractions) comes
// back exactly; SQLite's REAL would turn NaN into NULL.
long long floatBits(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return static_cast<long long>(bits);
}

float floatFromBits(long long stored) {
    auto bits = static_cast<uint32_t>(stored);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

std::string timeStamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// Renames the file (and the store's journal files with it) to a free "<path>.damaged-<time>"
// name, so the old bytes stay for whoever wants to look at them. Returns the new name, "" when it
// cannot.
std::string moveAside(const std::string& path, bool withJournals) {
    std::string aside = path + ".damaged-" + timeStamp();
    for (int n = 2; pathExists(aside); ++n) aside = path + ".damaged-" + timeStamp() + "-" + std::to_string(n);
    if (std::rename(path.c_str(), aside.c_str()) != 0) return {};
    for (const char* suffix : {"-wal", "-shm"}) {
        std::string journal = path + suffix;
        if (withJournals && pathExists(journal)) std::rename(journal.c_str(), (aside + suffix).c_str());
    }
    return aside;
}

std::string folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// A regular file of at most `most` bytes, read without following a link or waiting on a fifo.
bool readSmallFile(const std::string& path, size_t most, std::string* bytes, std::string* why) {
    why->clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *why = std::strerror(errno);
        return false;
    }
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        *why = "not a regular file";
    else if (size_t(info.st_size) > most)
        *why = "longer than any such file";
    else
        bytes->assign(size_t(info.st_size), '\0');
    size_t done = 0;
    while (why->empty() && done < bytes->size()) {
        const ssize_t got = ::read(fd, &(*bytes)[done], bytes->size() - done);
        if (got <= 0) *why = "cannot be read";
        done += size_t(std::max<ssize_t>(got, 0));
    }
    ::close(fd);
    return why->empty();
}

// The files of waiting changes beside the store, the newest first.
std::vector<std::string> waitingChangesFiles(const std::string& storePath) {
    const std::string prefix = nameOf(storePath) + kPendingMark;
    std::vector<std::pair<long long, std::string>> found;
    DIR* folder = ::opendir(folderOf(storePath).c_str());
    if (!folder) return {};
    while (const dirent* entry = ::readdir(folder)) {
        const std::string name = entry->d_name;
        if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
        if (name.find_first_not_of("0123456789", prefix.size()) != std::string::npos) continue;
        const std::string path = folderOf(storePath) + "/" + name;
        struct stat info;
        const long long changed =
            ::lstat(path.c_str(), &info) == 0 ? info.st_mtim.tv_sec * 1000000000LL + info.st_mtim.tv_nsec : 0;
        found.emplace_back(changed, path);
    }
    ::closedir(folder);
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<std::string> paths;
    for (const auto& entry : found) paths.push_back(entry.second);
    return paths;
}

std::string keyList(const std::vector<std::string>& keys) {
    std::string list;
    for (const std::string& key : keys) list += (list.empty() ? "" : ", ") + key;
    return list;
}

// SQLite's unix VFS takes paths of up to 512 bytes. A store deeper than that is named through its
// folder, opened once: "/proc/self/fd/<folder>/<name>", which the kernel resolves. A VFS of its
// own passes that name on as it is, since the unix VFS would follow the link back to the long path.
const char* const kThroughFolderVfs = "verdalo-through-folder";

int nameAsGiven(sqlite3_vfs*, const char* name, int size, char* out) {
    if (int(std::strlen(name)) >= size) return SQLITE_CANTOPEN;
    std::strcpy(out, name);
    return SQLITE_OK;
}

bool throughFolderVfsRegistered() {
    static const bool registered = [] {
        sqlite3_vfs* unixVfs = sqlite3_vfs_find("unix");
        if (!unixVfs) return false;
        static sqlite3_vfs vfs = *unixVfs;
        vfs.zName = kThroughFolderVfs;
        vfs.xFullPathname = nameAsGiven;
        vfs.pNext = nullptr;
        return sqlite3_vfs_register(&vfs, 0) == SQLITE_OK;
    }();
    return registered;
}

bool tooLongForSqlite(const std::string& path) {
    const sqlite3_vfs* unixVfs = sqlite3_vfs_find("unix");
    return unixVfs && path.size() + 16 > size_t(unixVfs->mxPathname);
}

}  // namespace

// Why an SQLite call failed: its result code, the system's errno behind an I/O error, the message.
struct UserDefault::Failure {
    int code = SQLITE_OK;
    int systemErrno = 0;
    std::string reason;
};

// Adds the time of one store call to the frame's cost. Only measured, never used to decide.
class UserDefault::Timed final {
public:
    explicit Timed(UserDefault& store) : _store(store), _start(std::chrono::steady_clock::now()) {}
    ~Timed() {
        _store._thisFrame.seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - _start).count();
    }
    Timed(const Timed&) = delete;
    Timed& operator=(const Timed&) = delete;

private:
    UserDefault& _store;
    std::chrono::steady_clock::time_point _start;
};

class UserDefault::Database final {
public:
    enum class Outcome { Open, Damaged, Failed };
    // Writable: read and write, creating the file. Reading: the file as it is, journal included.
    // Frozen: only the main file, without locks, for a folder where not even a lock can be taken;
    // right only while no journal holds changes.
    enum class Access { Writable, Reading, Frozen };
    struct Result {
        Outcome outcome = Outcome::Open;
        Failure failure;
    };

    ~Database() {
        for (sqlite3_stmt* statement : {_select, _upsert, _delete, _begin, _commit, _rollback})
            sqlite3_finalize(statement);
        sqlite3_close(_db);
        if (_folder >= 0) ::close(_folder);
    }

    // Opens and checks the store; `owner` decides how long a busy store is waited for.
    static std::unique_ptr<Database> open(const std::string& path, Access access, UserDefault* owner, Result* result) {
        std::unique_ptr<Database> database(new Database());
        *result = database->connect(path, access, owner);
        if (result->outcome != Outcome::Open) database.reset();
        return database;
    }

    bool canWrite() const { return _upsert != nullptr; }

    // The key's value of whatever kind; false when absent (or unreadable, with the reason).
    bool read(const char* key, Value* value, std::string* reason) {
        bool found = false;
        const int rc = select(key, &found, value);
        if (rc != SQLITE_OK) *reason = sqlite3_errmsg(_db);
        return found;
    }

    // All values in one transaction, committed (and with synchronous FULL, synced) before it
    // returns; on failure nothing of it is kept. A change that names what the store held before
    // it is left out when the store holds something else now; `keptAsStored` names those keys.
    bool write(const std::map<std::string, Waiting>& values, std::vector<std::string>* keptAsStored, Failure* failure) {
        keptAsStored->clear();
        int rc = step(_begin);
        for (auto entry = values.begin(); rc == SQLITE_DONE && entry != values.end(); ++entry) {
            const Value& before = entry->second.before;
            if (before.kind != kUnknown) {
                bool found = false;
                Value now{};
                rc = select(entry->first.c_str(), &found, &now);
                if (rc != SQLITE_OK) break;
                rc = SQLITE_DONE;
                const bool unchanged =
                    before.kind == kNoValue ? !found : found && now.kind == before.kind && now.bits == before.bits;
                if (!unchanged) {
                    keptAsStored->push_back(entry->first);
                    continue;
                }
            }
            rc =
                entry->second.value.kind == kNoValue ? remove(entry->first) : upsert(entry->first, entry->second.value);
        }
        if (rc == SQLITE_DONE) rc = step(_commit);
        if (rc == SQLITE_DONE) return true;
        *failure = failureOf(rc);
        if (!sqlite3_get_autocommit(_db)) step(_rollback);
        keptAsStored->clear();
        return false;
    }

    // Copies the write-ahead log into the store and cuts it to nothing, giving its space back.
    bool truncateJournal() {
        return sqlite3_wal_checkpoint_v2(_db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr) == SQLITE_OK;
    }

private:
    Database() = default;

    // Every wait on a store that another process holds goes through here: the owner's
    // allowance of waiting time, renewed each frame.
    static int onBusy(void* owner, int) {
        auto* store = static_cast<UserDefault*>(owner);
        if (waitsCut.load() || store->_waitAllowanceMicroseconds <= 0) return 0;
        const auto start = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::microseconds(kBusyWaitMicroseconds));
        const auto slept = std::chrono::steady_clock::now() - start;
        store->_waitAllowanceMicroseconds -= long(std::chrono::duration_cast<std::chrono::microseconds>(slept).count());
        ++store->_thisFrame.busyWaits;
        return 1;
    }

    int step(sqlite3_stmt* statement) {
        int rc = sqlite3_step(statement);
        sqlite3_reset(statement);
        return rc;
    }

    int upsert(const std::string& key, const Value& value) {
        sqlite3_bind_text(_upsert, 1, key.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_int(_upsert, 2, value.kind);
        sqlite3_bind_int64(_upsert, 3, value.bits);
        const int rc = step(_upsert);
        sqlite3_clear_bindings(_upsert);
        return rc;
    }

    int remove(const std::string& key) {
        sqlite3_bind_text(_delete, 1, key.c_str(), -1, SQLITE_STATIC);
        const int rc = step(_delete);
        sqlite3_clear_bindings(_delete);
        return rc;
    }

    // SQLITE_OK with `found` and the value, or the error.
    int select(const char* key, bool* found, Value* value) {
        *found = false;
        if (!_select) return SQLITE_OK;  // a read-only store without the table holds nothing
        sqlite3_bind_text(_select, 1, key, -1, SQLITE_STATIC);
        int rc = sqlite3_step(_select);
        if (rc == SQLITE_ROW && sqlite3_column_type(_select, 1) == SQLITE_INTEGER) {
            *found = true;
            *value = Value{sqlite3_column_int(_select, 0), sqlite3_column_int64(_select, 1)};
        }
        sqlite3_reset(_select);
        sqlite3_clear_bindings(_select);
        return rc == SQLITE_ROW || rc == SQLITE_DONE ? SQLITE_OK : rc;
    }

    Failure failureOf(int rc) const {
        Failure failure;
        failure.code = rc;
        failure.reason = _db ? sqlite3_errmsg(_db) : sqlite3_errstr(rc);
        const int primary = rc & 0xff;
        if (_db && (primary == SQLITE_IOERR || primary == SQLITE_CANTOPEN)) {
            failure.systemErrno = sqlite3_system_errno(_db);
            if (failure.systemErrno) failure.reason += std::string(": ") + std::strerror(failure.systemErrno);
        }
        return failure;
    }

    Result fail(int rc) const {
        Result result;
        result.failure = failureOf(rc);
        result.outcome = isDamage(rc) ? Outcome::Damaged : Outcome::Failed;
        return result;
    }

    // The name SQLite opens the store by: its path, or for a path too long for SQLite the path
    // through its folder, opened here and kept open with the connection.
    Result nameForSqlite(const std::string& path, std::string* name, const char** vfs) {
        *name = path;
        *vfs = nullptr;
        if (!tooLongForSqlite(path)) return Result();
        _folder = ::open(folderOf(path).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        const std::string throughFolder = "/proc/self/fd/" + std::to_string(_folder) + "/" + nameOf(path);
        struct stat info;
        if (_folder < 0 || !throughFolderVfsRegistered() ||
            ::stat(("/proc/self/fd/" + std::to_string(_folder)).c_str(), &info) != 0) {
            Result result;
            result.outcome = Outcome::Failed;
            result.failure.code = SQLITE_CANTOPEN;
            result.failure.systemErrno = ENAMETOOLONG;
            result.failure.reason = stringFormat("its path of %zu characters is too long for the store (%s)",
                                                 path.size(), std::strerror(errno));
            return result;
        }
        *name = throughFolder;
        *vfs = kThroughFolderVfs;
        return Result();
    }

    Result connect(const std::string& path, Access access, UserDefault* owner) {
        std::string name;
        const char* vfs = nullptr;
        if (Result named = nameForSqlite(path, &name, &vfs); named.outcome != Outcome::Open) return named;
        int rc = access == Access::Writable
                     ? sqlite3_open_v2(name.c_str(), &_db,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, vfs)
                     : sqlite3_open_v2(fileUri(name, access == Access::Reading ? "mode=ro" : "immutable=1").c_str(),
                                       &_db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, vfs);
        if (rc != SQLITE_OK) return fail(rc);
        sqlite3_extended_result_codes(_db, 1);
        sqlite3_busy_handler(_db, onBusy, owner);
        // The checks only read: a damaged file is moved aside with the very bytes it had.
        if (Result checked = quickCheck(); checked.outcome != Outcome::Open) return checked;
        bool hasTable = false;
        if (Result checked = findTable(&hasTable); checked.outcome != Outcome::Open) return checked;
        // A file the process may not write opens read-only even when asked for writing.
        const bool writable = access == Access::Writable && sqlite3_db_readonly(_db, "main") == 0;
        if (hasTable) {
            if (Result shaped = prepareStatements(true, writable); shaped.outcome != Outcome::Open) return shaped;
        }
        if (writable) {
            const std::string statements[] = {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=FULL",
                                              stringFormat("PRAGMA journal_size_limit=%d", kJournalBytes),
                                              stringFormat("PRAGMA wal_autocheckpoint=%d", kCheckpointPages), kSchema};
            for (const std::string& statement : statements) {
                rc = sqlite3_exec(_db, statement.c_str(), nullptr, nullptr, nullptr);
                if (rc != SQLITE_OK) return fail(rc);
            }
            hasTable = true;
        }
        return prepareStatements(hasTable, writable);
    }

    Result findTable(bool* hasTable) {
        sqlite3_stmt* query = nullptr;
        int rc = sqlite3_prepare_v2(_db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'defaults'", -1,
                                    &query, nullptr);
        if (rc != SQLITE_OK) return fail(rc);
        rc = sqlite3_step(query);
        sqlite3_finalize(query);
        *hasTable = rc == SQLITE_ROW;
        return rc == SQLITE_ROW || rc == SQLITE_DONE ? Result() : fail(rc);
    }

    Result quickCheck() {
        sqlite3_stmt* check = nullptr;
        int rc = sqlite3_prepare_v2(_db, "PRAGMA quick_check", -1, &check, nullptr);
        if (rc != SQLITE_OK) return fail(rc);
        rc = sqlite3_step(check);
        Result result;
        if (rc == SQLITE_ROW) {
            auto verdict = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
            if (!verdict || std::strcmp(verdict, "ok") != 0) {
                result.outcome = Outcome::Damaged;
                result.failure.code = SQLITE_CORRUPT;
                result.failure.reason = std::string("integrity check: ") + (verdict ? verdict : "no answer");
            }
        } else {
            result = fail(rc);
        }
        sqlite3_finalize(check);
        return result;
    }

    // A table of the same name but another shape cannot be read: the store counts as damaged.
    Result prepareStatements(bool hasTable, bool writable) {
        for (sqlite3_stmt** statement : {&_select, &_upsert, &_delete, &_begin, &_commit, &_rollback}) {
            sqlite3_finalize(*statement);
            *statement = nullptr;
        }
        int rc = SQLITE_OK;
        if (hasTable) rc = sqlite3_prepare_v2(_db, kSelect, -1, &_select, nullptr);
        if (rc == SQLITE_OK && writable) {
            const std::pair<const char*, sqlite3_stmt**> statements[] = {{kUpsert, &_upsert},
                                                                         {kDelete, &_delete},
                                                                         {"BEGIN IMMEDIATE", &_begin},
                                                                         {"COMMIT", &_commit},
                                                                         {"ROLLBACK", &_rollback}};
            for (const auto& [sql, statement] : statements)
                if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(_db, sql, -1, statement, nullptr);
        }
        if (rc == SQLITE_OK) return Result();
        // SQLITE_ERROR here is a statement that does not fit the table; a busy or I/O error
        // says nothing about the file.
        if ((rc & 0xff) != SQLITE_ERROR) return fail(rc);
        Result result = fail(rc);
        result.outcome = Outcome::Damaged;
        result.failure.reason = "unreadable schema: " + result.failure.reason;
        return result;
    }

    sqlite3* _db = nullptr;
    sqlite3_stmt* _select = nullptr;
    sqlite3_stmt* _upsert = nullptr;
    sqlite3_stmt* _delete = nullptr;
    sqlite3_stmt* _begin = nullptr;
    sqlite3_stmt* _commit = nullptr;
    sqlite3_stmt* _rollback = nullptr;
    int _folder = -1;  // the store's folder, when the store is named through it
};

UserDefault::UserDefault(std::string path) : _path(std::move(path)) {
    Timed timed(*this);
    open();
    takeLostChangesNote();
    takeWaitingChangesFiles();
}

void UserDefault::open() {
    Database::Result result;
    _database = Database::open(_path, Database::Access::Writable, this, &result);
    if (result.outcome == Database::Outcome::Damaged) {
        std::string aside = moveAside(_path, true);
        if (aside.empty()) {
            log("UserDefault: store %s is damaged (%s) and cannot be moved aside; values read as defaults",
                _path.c_str(), result.failure.reason.c_str());
            _problem = SaveProblem::WriteError;
            return;
        }
        log("UserDefault: store %s is damaged (%s); moved it aside to %s and opened a fresh store", _path.c_str(),
            result.failure.reason.c_str(), aside.c_str());
        _database = Database::open(_path, Database::Access::Writable, this, &result);
    }
    if (result.outcome == Database::Outcome::Open) {
        if (!_database->canWrite()) {
            log("UserDefault: store %s can only be read; changes are kept in memory", _path.c_str());
            _problem = SaveProblem::NoPermission;
        }
        return;
    }
    if (result.outcome == Database::Outcome::Damaged) {
        log("UserDefault: cannot open store %s (%s); values read as defaults and changes are kept in memory",
            _path.c_str(), result.failure.reason.c_str());
        _problem = SaveProblem::WriteError;
        return;
    }

    // Not writable: the saved values are still worth showing.
    const Failure whyNotWritable = result.failure;
    _problem = problemOf(whyNotWritable.code, whyNotWritable.systemErrno);
    _database = Database::open(_path, Database::Access::Reading, this, &result);
    if (result.outcome == Database::Outcome::Failed && pathExists(_path) && !holdsUnmergedChanges(_path))
        _database = Database::open(_path, Database::Access::Frozen, this, &result);
    if (_database)
        log("UserDefault: cannot open store %s for writing (%s); read its values, changes are kept in memory",
            _path.c_str(), whyNotWritable.reason.c_str());
    else
        log("UserDefault: cannot open store %s (%s); values read as defaults and changes are kept in memory",
            _path.c_str(), whyNotWritable.reason.c_str());
}

// A store that could not be written may have become writable (space freed, rights given back).
bool UserDefault::reopenForWriting(Failure* failure) {
    Database::Result result;
    std::unique_ptr<Database> writable = Database::open(_path, Database::Access::Writable, this, &result);
    if (!writable) {
        *failure = result.failure;
        return false;
    }
    if (!writable->canWrite()) {
        failure->code = SQLITE_READONLY;
        failure->reason = "the store file is read-only";
        return false;
    }
    _database = std::move(writable);
    return true;
}

// The changes that the last games kept beside the store wait first, each key with the newest
// file's change; they are saved before anything else, and their files go once they are saved.
void UserDefault::takeWaitingChangesFiles() {
    for (const std::string& file : waitingChangesFiles(_path)) {
        std::string bytes, why;
        std::vector<WaitingChange> changes;
        if (!readSmallFile(file, kMostWaitingChangesBytes, &bytes, &why) ||
            !parseWaitingChanges(bytes, &changes, &why)) {
            const std::string aside = moveAside(file, false);
            if (aside.empty())
                log("UserDefault: the waiting changes in %s are damaged (%s) and cannot be moved aside; left as they "
                    "are",
                    file.c_str(), why.c_str());
            else
                log("UserDefault: the waiting changes in %s are damaged (%s); moved them aside to %s", file.c_str(),
                    why.c_str(), aside.c_str());
            continue;
        }
        for (const WaitingChange& change : changes)
            _pending.try_emplace(
                change.key, Waiting{Value{change.kind, change.value}, Value{change.kindBefore, change.valueBefore}});
        _takenFiles.push_back(file);
        log("UserDefault: %zu change%s of an earlier game waited in %s; saving them first", changes.size(),
            changes.size() == 1 ? "" : "s", file.c_str());
    }
    if (!_pending.empty()) writePending({});
}

// The note the last game left when it lost changes: told once (the grown-ups' panel shows it for
// this game), then removed.
void UserDefault::takeLostChangesNote() {
    for (const std::string& folder : {folderOf(_path), secondNoteFolder()}) {
        if (folder.empty()) continue;
        const std::string note = folder + "/" + nameOf(_path) + kLostNoteSuffix;
        if (!pathExists(note)) continue;
        std::string text, why;
        if (!readSmallFile(note, kMostNoteBytes, &text, &why)) text = "(" + why + ")";
        std::replace_if(
            text.begin(), text.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
        log("UserDefault: the last game could not keep all its changes: %s", text.c_str());
        if (::unlink(note.c_str()) != 0) log("UserDefault: cannot remove %s: %s", note.c_str(), std::strerror(errno));
        _lostAtLastClose = true;
    }
}

void UserDefault::removeTakenFiles(const std::string& except) {
    for (const std::string& file : _takenFiles) {
        if (file == except) continue;
        if (::unlink(file.c_str()) == 0)
            log("UserDefault: the changes kept in %s are saved; removed it", file.c_str());
        else if (errno != ENOENT)
            log("UserDefault: cannot remove %s: %s", file.c_str(), std::strerror(errno));
    }
    _takenFiles.clear();
}

// At close: what the store could not take goes into a file of this process's own beside it, in
// one atomic write. When not even that can be written, the changes are lost: the log names them,
// and a note tells the next start.
void UserDefault::keepPendingForTheNextStart() {
    std::vector<WaitingChange> changes;
    std::string keys;
    for (const auto& [key, waiting] : _pending) {
        changes.push_back({key, waiting.value.kind, waiting.value.bits, waiting.before.kind, waiting.before.bits});
        keys += " " + key;
    }
    const std::string file = _path + kPendingMark + std::to_string(::getpid());
    const std::string text = formatWaitingChanges(changes);
    AtomicFile kept(file);
    if (kept.isOpen() && kept.write(text.data(), text.size()) && kept.publish()) {
        log("UserDefault: %zu change%s could not be saved in %s yet; kept in %s for the next start:%s", _pending.size(),
            _pending.size() == 1 ? "" : "s", _path.c_str(), file.c_str(), keys.c_str());
        removeTakenFiles(file);
        return;
    }
    const std::string lost =
        stringFormat("%zu change%s could not be saved in %s and %s lost:%s", _pending.size(),
                     _pending.size() == 1 ? "" : "s", _path.c_str(), _pending.size() == 1 ? "is" : "are", keys.c_str());
    log("UserDefault: %s (nor kept in %s: %s)", lost.c_str(), file.c_str(), kept.error().c_str());
    for (const std::string& folder : {folderOf(_path), secondNoteFolder()}) {
        if (folder.empty() || !pathExists(folder)) continue;
        const std::string note = folder + "/" + nameOf(_path) + kLostNoteSuffix;
        AtomicFile written(note);
        const std::string line = timeStamp() + " " + lost + "\n";
        if (written.isOpen() && written.write(line.data(), line.size()) && written.publish()) {
            log("UserDefault: left a note of it for the next start in %s", note.c_str());
            return;
        }
    }
}

UserDefault::~UserDefault() {
    std::lock_guard<std::timed_mutex> lock(_mutex);
    saveOrKeepPending();
}

// At close: the store is waited for a little longer than a frame would, and what it still cannot
// take is kept for the next start.
void UserDefault::saveOrKeepPending() {
    if (_pending.empty()) return;
    _waitAllowanceMicroseconds = long(kBusyWaitsAtExit) * kBusyWaitMicroseconds;
    if (writePending({})) return;
    keepPendingForTheNextStart();
}

bool UserDefault::closeAtOnce(std::chrono::milliseconds lockWait) {
    waitsCut = true;
    std::unique_lock<std::timed_mutex> instanceLock(instanceMutex, lockWait);
    if (!instanceLock) return false;
    UserDefault* store = instanceSlot().get();
    if (!store) return true;
    std::unique_lock<std::timed_mutex> lock(store->_mutex, lockWait);
    if (!lock) return false;
    store->saveOrKeepPending();
    return true;
}

std::string UserDefault::defaultStorePath() {
    return FileUtils::getInstance()->getWritablePath() + "UserDefault.sqlite";
}

UserDefault* UserDefault::getInstance() {
    std::lock_guard<std::timed_mutex> lock(instanceMutex);
    auto& instance = instanceSlot();
    if (!instance) {
        const std::string& path = storePathOverride();
        instance.reset(new UserDefault(path.empty() ? defaultStorePath() : path));
    }
    return instance.get();
}

void UserDefault::destroyInstance() {
    std::lock_guard<std::timed_mutex> lock(instanceMutex);
    instanceSlot().reset();
}

void UserDefault::setStorePath(const std::string& file) {
    std::lock_guard<std::timed_mutex> lock(instanceMutex);
    storePathOverride() = file;
}

void UserDefault::setSecondNoteFolder(const std::string& folder) {
    std::lock_guard<std::timed_mutex> lock(instanceMutex);
    secondNoteFolder() = folder;
}

void UserDefault::frameTick() {
    std::lock_guard<std::timed_mutex> lock(instanceMutex);
    if (auto& instance = instanceSlot()) instance->startFrame();
}

void UserDefault::startFrame() {
    std::lock_guard<std::timed_mutex> lock(_mutex);
    _lastFrame = _thisFrame;
    _worstFrame.seconds = std::max(_worstFrame.seconds, _thisFrame.seconds);
    _worstFrame.busyWaits = std::max(_worstFrame.busyWaits, _thisFrame.busyWaits);
    _thisFrame = FrameCost();
    _waitAllowanceMicroseconds = long(kBusyWaitsPerFrame) * kBusyWaitMicroseconds;
    if (_problem != SaveProblem::StoreBusy) return;
    Timed timed(*this);
    writePending({});
}

// Writes every pending value in one transaction. `newKeys` name the keys that have just become
// pending, for the log; a failure is logged once for each change and each change of reason.
bool UserDefault::writePending(const std::vector<std::string>& newKeys) {
    Failure failure;
    std::vector<std::string> keptAsStored;
    const bool canWrite = (_database && _database->canWrite()) || reopenForWriting(&failure);
    bool written = canWrite && _database->write(_pending, &keptAsStored, &failure);
    // A full disk: the write-ahead log gives its space back, and the write is tried once more.
    if (!written && canWrite && problemOf(failure.code, failure.systemErrno) == SaveProblem::NoSpace &&
        _database->truncateJournal())
        written = _database->write(_pending, &keptAsStored, &failure);
    if (written) {
        if (!keptAsStored.empty())
            log("UserDefault: another program saved %s in %s while the change waited; kept what it saved",
                keyList(keptAsStored).c_str(), _path.c_str());
        if (_problem != SaveProblem::None || !_takenFiles.empty())
            log("UserDefault: saved %zu waiting change%s in %s", _pending.size(), _pending.size() == 1 ? "" : "s",
                _path.c_str());
        _pending.clear();
        _problem = SaveProblem::None;
        removeTakenFiles("");
        return true;
    }
    noteWhatWasBefore(newKeys);
    const SaveProblem problem = problemOf(failure.code, failure.systemErrno);
    if (!newKeys.empty() || problem != _problem) {
        const std::string what =
            newKeys.empty() ? std::to_string(_pending.size()) + " waiting changes" : keyList(newKeys);
        log("UserDefault: cannot save %s in %s yet (%s); kept in memory and tried again %s", what.c_str(),
            _path.c_str(), failure.reason.c_str(), whenRetried(problem));
    }
    _problem = problem;
    return false;
}

// A change that has to wait remembers what the store holds for its key now, so that it does not
// later overwrite what another program saves meanwhile.
void UserDefault::noteWhatWasBefore(const std::vector<std::string>& newKeys) {
    if (!_database) return;
    for (const std::string& key : newKeys) {
        Waiting& waiting = _pending.at(key);
        if (waiting.before.kind != kUnknown) continue;
        std::string reason;
        Value stored{};
        if (_database->read(key.c_str(), &stored, &reason))
            waiting.before = stored;
        else if (reason.empty())
            waiting.before = Value{kNoValue, 0};
    }
}

bool UserDefault::isOpen() const {
    std::lock_guard<std::timed_mutex> lock(_mutex);
    return _database != nullptr;
}

bool UserDefault::isReadOnly() const {
    std::lock_guard<std::timed_mutex> lock(_mutex);
    return _database && !_database->canWrite();
}

SaveProblem UserDefault::saveProblem() const {
    std::lock_guard<std::timed_mutex> lock(_mutex);
    return _problem;
}

bool UserDefault::changesLostAtLastClose() const {
    std::lock_guard<std::timed_mutex> lock(_mutex);
    return _lostAtLastClose;
}

size_t UserDefault::pendingWrites() const {
    std::lock_guard<std::timed_mutex> lock(_mutex);
    return _pending.size();
}

UserDefault::FrameCost UserDefault::lastFrameCost() const {
    std::lock_guard<std::timed_mutex> lock(_mutex);
    return _lastFrame;
}

UserDefault::FrameCost UserDefault::worstFrameCost() const {
    std::lock_guard<std::timed_mutex> lock(_mutex);
    return _worstFrame;
}

bool UserDefault::read(const char* key, int kind, long long* value) {
    ENGINE_ASSERT(key, "UserDefault: a key is needed");
    std::lock_guard<std::timed_mutex> lock(_mutex);
    if (!key) return false;
    if (auto pending = _pending.find(key); pending != _pending.end()) {
        if (pending->second.value.kind != kind) return false;
        *value = pending->second.value.bits;
        return true;
    }
    if (!_database) return false;
    Timed timed(*this);
    std::string reason;
    Value stored{};
    const bool found = _database->read(key, &stored, &reason) && stored.kind == kind;
    if (!reason.empty()) log("UserDefault: cannot read %s from %s: %s", key, _path.c_str(), reason.c_str());
    if (found) *value = stored.bits;
    return found;
}

void UserDefault::save(const Changes& changes) {
    std::lock_guard<std::timed_mutex> lock(_mutex);
    if (changes._values.empty()) return;
    Timed timed(*this);
    std::vector<std::string> newKeys;
    for (const auto& [key, value] : changes._values) {
        auto [entry, added] = _pending.try_emplace(key, Waiting{value, Value{kUnknown, 0}});
        if (added)
            newKeys.push_back(key);
        else
            entry->second.value = value;
    }
    writePending(newKeys);
}

UserDefault::Changes& UserDefault::Changes::set(const char* key, int kind, long long bits) {
    ENGINE_ASSERT(key, "UserDefault: a key is needed");
    if (key) _values.emplace_back(key, Value{kind, bits});
    return *this;
}

UserDefault::Changes& UserDefault::Changes::setBool(const char* key, bool value) {
    return set(key, kBool, value ? 1 : 0);
}

UserDefault::Changes& UserDefault::Changes::setInteger(const char* key, int value) { return set(key, kInteger, value); }

UserDefault::Changes& UserDefault::Changes::setFloat(const char* key, float value) {
    return set(key, kFloat, floatBits(value));
}

UserDefault::Changes& UserDefault::Changes::remove(const char* key) { return set(key, kNoValue, 0); }

bool UserDefault::getBoolForKey(const char* key, bool defaultValue) {
    long long value;
    return read(key, kBool, &value) ? value != 0 : defaultValue;
}

int UserDefault::getIntegerForKey(const char* key, int defaultValue) {
    long long value;
    return read(key, kInteger, &value) ? static_cast<int>(value) : defaultValue;
}

float UserDefault::getFloatForKey(const char* key, float defaultValue) {
    long long value;
    return read(key, kFloat, &value) ? floatFromBits(value) : defaultValue;
}

void UserDefault::setBoolForKey(const char* key, bool value) { save(Changes().setBool(key, value)); }

void UserDefault::setIntegerForKey(const char* key, int value) { save(Changes().setInteger(key, value)); }

void UserDefault::setFloatForKey(const char* key, float value) { save(Changes().setFloat(key, value)); }

// Each setter writes at once; this only reports whether something is still waiting. Taking the
// lock waits for a write that another thread has under way.
bool UserDefault::flush() {
    std::lock_guard<std::timed_mutex> lock(_mutex);
    return _pending.empty();
}

}  // namespace engine
