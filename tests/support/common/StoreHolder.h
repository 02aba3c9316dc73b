#pragma once
// A second process that holds the store's write lock while asked to, as another copy of the game
// or any program with the file open would: it opens the real file with SQLite and keeps a write
// transaction open (BEGIN IMMEDIATE) until released.
//
// The process is forked when the holder is made, so make it before this process opens the store:
// an SQLite connection must not cross a fork. Header only, so that benchmarks can use it too.

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace testing_support {

class StoreHolder {
public:
    explicit StoreHolder(const std::string& storeFile) {
        int toChild[2], fromChild[2];
        if (::pipe(toChild) != 0) return;
        if (::pipe(fromChild) != 0) {
            closeBoth(toChild);
            return;
        }
        _pid = ::fork();
        if (_pid == 0) {
            ::close(toChild[1]);
            ::close(fromChild[0]);
            serve(storeFile, toChild[0], fromChild[1]);
        }
        ::close(toChild[0]);
        ::close(fromChild[1]);
        _toChild = toChild[1];
        _fromChild = fromChild[0];
        if (_pid < 0) stop();
    }
    ~StoreHolder() { stop(); }
    StoreHolder(const StoreHolder&) = delete;
    StoreHolder& operator=(const StoreHolder&) = delete;

    // True once the other process holds the write lock (it waits up to 5 s for it).
    bool hold() { return ask('h'); }
    // True once it has let go, its transaction rolled back.
    bool release() { return ask('r'); }

private:
    static void closeBoth(int ends[2]) {
        ::close(ends[0]);
        ::close(ends[1]);
    }

    [[noreturn]] static void serve(const std::string& storeFile, int commands, int answers) {
        sqlite3* db = nullptr;
        char command;
        while (::read(commands, &command, 1) == 1) {
            bool done = false;
            if (command == 'h') {
                if (!db && sqlite3_open_v2(storeFile.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK)
                    sqlite3_busy_timeout(db, 5000);
                done = db && sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
            } else if (command == 'r') {
                done = db && sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr) == SQLITE_OK;
            }
            const char answer = done ? '1' : '0';
            if (::write(answers, &answer, 1) != 1) break;
        }
        sqlite3_close(db);
        ::_exit(0);
    }

    bool ask(char command) {
        char answer = 0;
        return _pid > 0 && ::write(_toChild, &command, 1) == 1 && ::read(_fromChild, &answer, 1) == 1 && answer == '1';
    }

    void stop() {
        if (_toChild >= 0) ::close(_toChild);
        if (_fromChild >= 0) ::close(_fromChild);
        _toChild = _fromChild = -1;
        if (_pid > 0) {
            int status = 0;
            ::waitpid(_pid, &status, 0);
        }
        _pid = -1;
    }

    pid_t _pid = -1;
    int _toChild = -1, _fromChild = -1;
};

}  // namespace testing_support
