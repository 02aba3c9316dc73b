#pragma once
// A store file as SQLite itself reads it, beside the game's own connection: its rows exactly as
// they are kept, and the verdict of its full integrity check. Header only.

#include <sqlite3.h>

#include <map>
#include <string>
#include <utility>

namespace testing_support {

// Every row of the store's table: key → (kind, value).
using StoreRows = std::map<std::string, std::pair<int, long long>>;

inline StoreRows storeRows(const std::string& storeFile) {
    StoreRows rows;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(storeFile.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* select = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT key, kind, value FROM defaults", -1, &select, nullptr) == SQLITE_OK)
            while (sqlite3_step(select) == SQLITE_ROW)
                rows[reinterpret_cast<const char*>(sqlite3_column_text(select, 0))] = {sqlite3_column_int(select, 1),
                                                                                       sqlite3_column_int64(select, 2)};
        sqlite3_finalize(select);
    }
    sqlite3_close(db);
    return rows;
}

// "ok" for a sound file, else what PRAGMA integrity_check found (or why it could not look).
inline std::string integrityOf(const std::string& storeFile) {
    sqlite3* db = nullptr;
    std::string verdict = "cannot open";
    if (sqlite3_open_v2(storeFile.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* check = nullptr;
        verdict = "cannot check";
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr) == SQLITE_OK &&
            sqlite3_step(check) == SQLITE_ROW)
            verdict = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
        sqlite3_finalize(check);
    }
    sqlite3_close(db);
    return verdict;
}

}  // namespace testing_support
