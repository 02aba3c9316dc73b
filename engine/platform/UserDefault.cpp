#include "engine/platform/UserDefault.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <ctime>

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
// Another process (a second copy of the game, a test's child) may hold the write lock briefly.
const int kBusyTimeoutMs = 5000;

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

bool pathExists(const std::string& path) {
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0;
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

class UserDefault::Database final {
public:
    enum class Outcome { Open, Damaged, Failed };

    ~Database() {
        sqlite3_finalize(_select);
        sqlite3_finalize(_upsert);
        sqlite3_close(_db);
    }

    // Opens and checks the store; `reason` says why when the outcome is not Open.
    static std::unique_ptr<Database> open(const std::string& path, Outcome* outcome, std::string* reason) {
        std::unique_ptr<Database> database(new Database());
        *outcome = database->connect(path, reason);
        if (*outcome != Outcome::Open) database.reset();
        return database;
    }

    bool read(const char* key, int kind, long long* value, std::string* reason) {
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

    // Autocommit: the statement is one transaction, committed (and with synchronous FULL,
    // synced) before step returns.
    bool write(const char* key, int kind, long long value, std::string* reason) {
        sqlite3_bind_text(_upsert, 1, key, -1, SQLITE_STATIC);
        sqlite3_bind_int(_upsert, 2, kind);
        sqlite3_bind_int64(_upsert, 3, value);
        int rc = sqlite3_step(_upsert);
        if (rc != SQLITE_DONE) *reason = sqlite3_errmsg(_db);
        sqlite3_reset(_upsert);
        sqlite3_clear_bindings(_upsert);
        return rc == SQLITE_DONE;
    }

private:
    Database() = default;

    Outcome fail(int rc, std::string* reason) {
        *reason = _db ? sqlite3_errmsg(_db) : sqlite3_errstr(rc);
        return isDamage(rc) ? Outcome::Damaged : Outcome::Failed;
    }

    Outcome connect(const std::string& path, std::string* reason) {
        int rc = sqlite3_open_v2(path.c_str(), &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                                 nullptr);
        if (rc != SQLITE_OK) return fail(rc, reason);
        sqlite3_extended_result_codes(_db, 1);
        sqlite3_busy_timeout(_db, kBusyTimeoutMs);
        // The checks only read: a damaged file is moved aside with the very bytes it had.
        if (Outcome checked = quickCheck(reason); checked != Outcome::Open) return checked;
        if (Outcome checked = checkExistingTable(reason); checked != Outcome::Open) return checked;
        for (const char* statement : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=FULL", kSchema}) {
            rc = sqlite3_exec(_db, statement, nullptr, nullptr, nullptr);
            if (rc != SQLITE_OK) return fail(rc, reason);
        }
        return prepareStatements(reason);
    }

    Outcome checkExistingTable(std::string* reason) {
        sqlite3_stmt* query = nullptr;
        int rc = sqlite3_prepare_v2(_db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'defaults'", -1,
                                    &query, nullptr);
        if (rc != SQLITE_OK) return fail(rc, reason);
        rc = sqlite3_step(query);
        sqlite3_finalize(query);
        if (rc == SQLITE_ROW) return prepareStatements(reason);
        return rc == SQLITE_DONE ? Outcome::Open : fail(rc, reason);
    }

    Outcome quickCheck(std::string* reason) {
        sqlite3_stmt* check = nullptr;
        int rc = sqlite3_prepare_v2(_db, "PRAGMA quick_check", -1, &check, nullptr);
        if (rc != SQLITE_OK) return fail(rc, reason);
        rc = sqlite3_step(check);
        Outcome outcome = Outcome::Open;
        if (rc == SQLITE_ROW) {
            auto verdict = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
            if (!verdict || std::strcmp(verdict, "ok") != 0) {
                *reason = std::string("integrity check: ") + (verdict ? verdict : "no answer");
                outcome = Outcome::Damaged;
            }
        } else {
            outcome = fail(rc, reason);
        }
        sqlite3_finalize(check);
        return outcome;
    }

    // A table of the same name but another shape cannot be read: the store counts as damaged.
    Outcome prepareStatements(std::string* reason) {
        sqlite3_finalize(_select);
        sqlite3_finalize(_upsert);
        _select = _upsert = nullptr;
        int rc = sqlite3_prepare_v2(_db, kSelect, -1, &_select, nullptr);
        if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(_db, kUpsert, -1, &_upsert, nullptr);
        if (rc == SQLITE_OK) return Outcome::Open;
        // SQLITE_ERROR here is a statement that does not fit the table; a busy or I/O error
        // says nothing about the file.
        if ((rc & 0xff) != SQLITE_ERROR) return fail(rc, reason);
        *reason = std::string("unreadable schema: ") + sqlite3_errmsg(_db);
        return Outcome::Damaged;
    }

    sqlite3* _db = nullptr;
    sqlite3_stmt* _select = nullptr;
    sqlite3_stmt* _upsert = nullptr;
};

UserDefault::UserDefault(std::string path) : _path(std::move(path)) {
    Database::Outcome outcome;
    std::string reason;
    _database = Database::open(_path, &outcome, &reason);
    if (outcome == Database::Outcome::Damaged) {
        std::string aside = moveAside(_path);
        if (aside.empty()) {
            log("UserDefault: store %s is damaged (%s) and cannot be moved aside; values read as defaults",
                _path.c_str(), reason.c_str());
            return;
        }
        log("UserDefault: store %s is damaged (%s); moved it aside to %s and opened a fresh store", _path.c_str(),
            reason.c_str(), aside.c_str());
        _database = Database::open(_path, &outcome, &reason);
    }
    if (outcome != Database::Outcome::Open)
        log("UserDefault: cannot open store %s (%s); values read as defaults and are not saved", _path.c_str(),
            reason.c_str());
}

UserDefault::~UserDefault() = default;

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

bool UserDefault::isOpen() const { return _database != nullptr; }

bool UserDefault::read(const char* key, int kind, long long* value) {
    ENGINE_ASSERT(key, "UserDefault: a key is needed");
    std::lock_guard<std::mutex> lock(_mutex);
    if (!key || !_database) return false;
    std::string reason;
    bool found = _database->read(key, kind, value, &reason);
    if (!reason.empty()) log("UserDefault: cannot read %s from %s: %s", key, _path.c_str(), reason.c_str());
    return found;
}

void UserDefault::write(const char* key, int kind, long long value) {
    ENGINE_ASSERT(key, "UserDefault: a key is needed");
    std::lock_guard<std::mutex> lock(_mutex);
    if (!key) return;
    std::string reason = "the store is not open";
    if (!_database || !_database->write(key, kind, value, &reason))
        log("UserDefault: cannot save %s in %s: %s", key, _path.c_str(), reason.c_str());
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

// Each setter commits and syncs its own transaction before it returns; taking the lock only waits
// for a write that another thread has under way.
void UserDefault::flush() { std::lock_guard<std::mutex> lock(_mutex); }

}  // namespace engine
