#include "engine/platform/UserDefault.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <thread>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace engine {

namespace {

// The type of a stored value; a read of another type gives the caller's default.
enum Kind : int { kBool = 1, kInteger = 2, kFloat = 3 };

const char* const kSchema =
    "CREATE TABLE IF NOT EXISTS defaults("
    "key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID";
const char* const kSelect = "SELECT kind, value FROM defaults WHERE key = ?1";
const char* const kUpsert =
    "INSERT INTO defaults(key, kind, value) VALUES(?1, ?2, ?3) "
    "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value";

std::mutex instanceMutex;
std::unique_ptr<UserDefault>& instanceSlot() {
    static std::unique_ptr<UserDefault> instance;
    return instance;
}
std::string& storePathOverride() {
    static std::string path;
    return path;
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

// Renames the store and its journal files to a free "<path>.damaged-<time>" name, so the old
// bytes stay for whoever wants to look at them. Returns the new name, "" when it cannot.
std::string moveAside(const std::string& path) {
    std::string aside = path + ".damaged-" + timeStamp();
    for (int n = 2; pathExists(aside); ++n) aside = path + ".damaged-" + timeStamp() + "-" + std::to_string(n);
    if (std::rename(path.c_str(), aside.c_str()) != 0) return {};
    for (const char* suffix : {"-wal", "-shm"}) {
        std::string journal = path + suffix;
        if (pathExists(journal)) std::rename(journal.c_str(), (aside + suffix).c_str());
    }
    return aside;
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
        for (sqlite3_stmt* statement : {_select, _upsert, _begin, _commit, _rollback}) sqlite3_finalize(statement);
        sqlite3_close(_db);
    }

    // Opens and checks the store; `owner` decides how long a busy store is waited for.
    static std::unique_ptr<Database> open(const std::string& path, Access access, UserDefault* owner, Result* result) {
        std::unique_ptr<Database> database(new Database());
        *result = database->connect(path, access, owner);
        if (result->outcome != Outcome::Open) database.reset();
        return database;
    }

    bool canWrite() const { return _upsert != nullptr; }

    bool read(const char* key, int kind, long long* value, std::string* reason) {
        if (!_select) return false;  // a read-only store without the table holds nothing
        sqlite3_bind_text(_select, 1, key, -1, SQLITE_STATIC);
        int rc = sqlite3_step(_select);
        bool found = rc == SQLITE_ROW && sqlite3_column_int(_select, 0) == kind &&
                     sqlite3_column_type(_select, 1) == SQLITE_INTEGER;
        if (found) *value = sqlite3_column_int64(_select, 1);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) *reason = sqlite3_errmsg(_db);
        sqlite3_reset(_select);
        sqlite3_clear_bindings(_select);
        return found;
    }

    // All values in one transaction, committed (and with synchronous FULL, synced) before it
    // returns; on failure nothing of it is kept.
    bool write(const std::map<std::string, Value>& values, Failure* failure) {
        int rc = step(_begin);
        for (auto entry = values.begin(); rc == SQLITE_DONE && entry != values.end(); ++entry) {
            sqlite3_bind_text(_upsert, 1, entry->first.c_str(), -1, SQLITE_STATIC);
            sqlite3_bind_int(_upsert, 2, entry->second.kind);
            sqlite3_bind_int64(_upsert, 3, entry->second.bits);
            rc = step(_upsert);
            sqlite3_clear_bindings(_upsert);
        }
        if (rc == SQLITE_DONE) rc = step(_commit);
        if (rc == SQLITE_DONE) return true;
        *failure = failureOf(rc);
        if (!sqlite3_get_autocommit(_db)) step(_rollback);
        return false;
    }

private:
    Database() = default;

    // Every wait on a store that another process holds goes through here: the owner's
    // allowance of waiting time, renewed each frame.
    static int onBusy(void* owner, int) {
        auto* store = static_cast<UserDefault*>(owner);
        if (store->_waitAllowanceMicroseconds <= 0) return 0;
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

    Result connect(const std::string& path, Access access, UserDefault* owner) {
        int rc = access == Access::Writable
                     ? sqlite3_open_v2(path.c_str(), &_db,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr)
                     : sqlite3_open_v2(fileUri(path, access == Access::Reading ? "mode=ro" : "immutable=1").c_str(),
                                       &_db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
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
            for (const char* statement : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=FULL", kSchema}) {
                rc = sqlite3_exec(_db, statement, nullptr, nullptr, nullptr);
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
        for (sqlite3_stmt** statement : {&_select, &_upsert, &_begin, &_commit, &_rollback}) {
            sqlite3_finalize(*statement);
            *statement = nullptr;
        }
        int rc = SQLITE_OK;
        if (hasTable) rc = sqlite3_prepare_v2(_db, kSelect, -1, &_select, nullptr);
        if (rc == SQLITE_OK && writable) {
            const std::pair<const char*, sqlite3_stmt**> statements[] = {
                {kUpsert, &_upsert}, {"BEGIN IMMEDIATE", &_begin}, {"COMMIT", &_commit}, {"ROLLBACK", &_rollback}};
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
    sqlite3_stmt* _begin = nullptr;
    sqlite3_stmt* _commit = nullptr;
    sqlite3_stmt* _rollback = nullptr;
};

UserDefault::UserDefault(std::string path) : _path(std::move(path)) {
    Timed timed(*this);
    open();
}

void UserDefault::open() {
    Database::Result result;
    _database = Database::open(_path, Database::Access::Writable, this, &result);
    if (result.outcome == Database::Outcome::Damaged) {
        std::string aside = moveAside(_path);
        if (aside.empty()) {
            log("UserDefault: store %s is damaged (%s) and cannot be moved aside; values read as defaults",
                _path.c_str(), result.failure.reason.c_str());
            return;
        }
        log("UserDefault: store %s is damaged (%s); moved it aside to %s and opened a fresh store", _path.c_str(),
            result.failure.reason.c_str(), aside.c_str());
        _database = Database::open(_path, Database::Access::Writable, this, &result);
    }
    if (result.outcome == Database::Outcome::Open) {
        if (!_database->canWrite())
            log("UserDefault: store %s can only be read; changes are kept in memory", _path.c_str());
        return;
    }
    if (result.outcome == Database::Outcome::Damaged) {
        log("UserDefault: cannot open store %s (%s); values read as defaults and changes are kept in memory",
            _path.c_str(), result.failure.reason.c_str());
        return;
    }

    // Not writable: the saved values are still worth showing.
    const std::string whyNotWritable = result.failure.reason;
    _database = Database::open(_path, Database::Access::Reading, this, &result);
    if (result.outcome == Database::Outcome::Failed && pathExists(_path) && !holdsUnmergedChanges(_path))
        _database = Database::open(_path, Database::Access::Frozen, this, &result);
    if (_database)
        log("UserDefault: cannot open store %s for writing (%s); read its values, changes are kept in memory",
            _path.c_str(), whyNotWritable.c_str());
    else
        log("UserDefault: cannot open store %s (%s); values read as defaults and changes are kept in memory",
            _path.c_str(), whyNotWritable.c_str());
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

UserDefault::~UserDefault() {
    std::lock_guard<std::mutex> lock(_mutex);
    if (_pending.empty()) return;
    _waitAllowanceMicroseconds = long(kBusyWaitsAtExit) * kBusyWaitMicroseconds;
    if (writePending(nullptr)) return;
    std::string keys;
    for (const auto& entry : _pending) keys += " " + entry.first;
    log("UserDefault: %zu changes could not be saved in %s and are lost:%s", _pending.size(), _path.c_str(),
        keys.c_str());
}

std::string UserDefault::defaultStorePath() {
    return FileUtils::getInstance()->getWritablePath() + "UserDefault.sqlite";
}

UserDefault* UserDefault::getInstance() {
    std::lock_guard<std::mutex> lock(instanceMutex);
    auto& instance = instanceSlot();
    if (!instance) {
        const std::string& path = storePathOverride();
        instance.reset(new UserDefault(path.empty() ? defaultStorePath() : path));
    }
    return instance.get();
}

void UserDefault::destroyInstance() {
    std::lock_guard<std::mutex> lock(instanceMutex);
    instanceSlot().reset();
}

void UserDefault::setStorePath(const std::string& file) {
    std::lock_guard<std::mutex> lock(instanceMutex);
    storePathOverride() = file;
}

void UserDefault::frameTick() {
    std::lock_guard<std::mutex> lock(instanceMutex);
    if (auto& instance = instanceSlot()) instance->startFrame();
}

void UserDefault::startFrame() {
    std::lock_guard<std::mutex> lock(_mutex);
    _lastFrame = _thisFrame;
    _worstFrame.seconds = std::max(_worstFrame.seconds, _thisFrame.seconds);
    _worstFrame.busyWaits = std::max(_worstFrame.busyWaits, _thisFrame.busyWaits);
    _thisFrame = FrameCost();
    _waitAllowanceMicroseconds = long(kBusyWaitsPerFrame) * kBusyWaitMicroseconds;
    if (_problem != SaveProblem::StoreBusy) return;
    Timed timed(*this);
    writePending(nullptr);
}

// Writes every pending value in one transaction. `newKey` names a key that has just become
// pending, for the log; a failure is logged once for each new key and each change of reason.
bool UserDefault::writePending(const char* newKey) {
    Failure failure;
    const bool canWrite = (_database && _database->canWrite()) || reopenForWriting(&failure);
    if (canWrite && _database->write(_pending, &failure)) {
        if (_problem != SaveProblem::None)
            log("UserDefault: saved %zu waiting change%s in %s", _pending.size(), _pending.size() == 1 ? "" : "s",
                _path.c_str());
        _pending.clear();
        _problem = SaveProblem::None;
        return true;
    }
    const SaveProblem problem = problemOf(failure.code, failure.systemErrno);
    if (newKey || problem != _problem) {
        const std::string what = newKey ? std::string(newKey) : std::to_string(_pending.size()) + " waiting changes";
        log("UserDefault: cannot save %s in %s yet (%s); kept in memory and tried again %s", what.c_str(),
            _path.c_str(), failure.reason.c_str(), whenRetried(problem));
    }
    _problem = problem;
    return false;
}

bool UserDefault::isOpen() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _database != nullptr;
}

bool UserDefault::isReadOnly() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _database && !_database->canWrite();
}

SaveProblem UserDefault::saveProblem() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _problem;
}

size_t UserDefault::pendingWrites() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _pending.size();
}

UserDefault::FrameCost UserDefault::lastFrameCost() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _lastFrame;
}

UserDefault::FrameCost UserDefault::worstFrameCost() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _worstFrame;
}

bool UserDefault::read(const char* key, int kind, long long* value) {
    ENGINE_ASSERT(key, "UserDefault: a key is needed");
    std::lock_guard<std::mutex> lock(_mutex);
    if (!key) return false;
    if (auto pending = _pending.find(key); pending != _pending.end()) {
        if (pending->second.kind != kind) return false;
        *value = pending->second.bits;
        return true;
    }
    if (!_database) return false;
    Timed timed(*this);
    std::string reason;
    bool found = _database->read(key, kind, value, &reason);
    if (!reason.empty()) log("UserDefault: cannot read %s from %s: %s", key, _path.c_str(), reason.c_str());
    return found;
}

void UserDefault::write(const char* key, int kind, long long value) {
    ENGINE_ASSERT(key, "UserDefault: a key is needed");
    std::lock_guard<std::mutex> lock(_mutex);
    if (!key) return;
    Timed timed(*this);
    const bool known = _pending.count(key) != 0;
    _pending[key] = Value{kind, value};
    writePending(known ? nullptr : key);
}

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

void UserDefault::setBoolForKey(const char* key, bool value) { write(key, kBool, value ? 1 : 0); }

void UserDefault::setIntegerForKey(const char* key, int value) { write(key, kInteger, value); }

void UserDefault::setFloatForKey(const char* key, float value) { write(key, kFloat, floatBits(value)); }

// Each setter writes at once; this only reports whether something is still waiting. Taking the
// lock waits for a write that another thread has under way.
bool UserDefault::flush() {
    std::lock_guard<std::mutex> lock(_mutex);
    return _pending.empty();
}

}  // namespace engine
