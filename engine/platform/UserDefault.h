#pragma once
// The key-value store of the player's choices, one SQLite file in the writable folder. A write to
// a free store is its own committed transaction, on storage before the setter returns, so a crash
// or a power cut never loses an acknowledged choice. A store held by another process is waited
// for a few milliseconds a frame at most: a write that cannot land stays pending in memory (one
// value per key, the last), reads answer it, and it is tried again every frame while the store is
// busy, at the next change after a lack of space or permission, and at exit. A damaged file is
// moved aside (kept, never deleted) and a fresh store opens; a store that cannot be opened for
// writing is opened read-only, so the saved values still show.

#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace engine {

// Why changes are not on storage yet.
enum class SaveProblem { None, StoreBusy, NoSpace, NoPermission, WriteError };

class UserDefault final {
public:
    // A frame waits for a store held by another process 3 ms at most (by the clock, so a wait
    // the system lets oversleep ends the waiting), in waits of 1 ms: never more than 3 waits. At
    // exit, where no frame waits, up to two seconds.
    static constexpr int kBusyWaitMicroseconds = 1000;
    static constexpr int kBusyWaitsPerFrame = 3;
    static constexpr int kBusyWaitsAtExit = 2000;

    // What store calls took between two frame ticks, measured for tests and benchmarks only.
    struct FrameCost {
        double seconds = 0;  // inside SQLite, waits included
        int busyWaits = 0;
    };

    static UserDefault* getInstance();  // opens getWritablePath() + "UserDefault.sqlite" on first use
    static void destroyInstance();      // writes what is pending and closes; the next getInstance reopens
    static void setStorePath(const std::string& file);  // tests; takes effect on the next open; "" = default
    static std::string defaultStorePath();
    // Once a frame, from the engine's frame: renews the frame's allowance for waiting on a busy
    // store and tries the writes that found it busy. Does nothing while no store is open.
    static void frameTick();

    ~UserDefault();
    UserDefault(const UserDefault&) = delete;
    UserDefault& operator=(const UserDefault&) = delete;

    // A key that is absent, or that holds a value of another type, reads as the default; a
    // pending key reads as its pending value.
    bool getBoolForKey(const char* key, bool defaultValue = false);
    int getIntegerForKey(const char* key, int defaultValue = 0);
    float getFloatForKey(const char* key, float defaultValue = 0.f);
    void setBoolForKey(const char* key, bool value);
    void setIntegerForKey(const char* key, int value);
    void setFloatForKey(const char* key, float value);
    // Every change is written as it is made; true when every change is on storage.
    bool flush();

    const std::string& storePath() const { return _path; }
    bool isOpen() const;              // false when the store could not be opened at all: reads give defaults
    bool isReadOnly() const;          // open, but only for reading
    SaveProblem saveProblem() const;  // None when every change is on storage
    size_t pendingWrites() const;
    FrameCost lastFrameCost() const;   // the frame that ended at the last frameTick
    FrameCost worstFrameCost() const;  // the largest figures of any frame since the store opened

private:
    class Database;
    struct Value {
        int kind;
        long long bits;
    };
    class Timed;
    struct Failure;

    explicit UserDefault(std::string path);
    void open();
    bool reopenForWriting(Failure* failure);
    void startFrame();
    bool writePending(const char* newKey);

    bool read(const char* key, int kind, long long* value);
    void write(const char* key, int kind, long long value);

    std::string _path;
    mutable std::mutex _mutex;
    std::unique_ptr<Database> _database;
    std::map<std::string, Value> _pending;
    SaveProblem _problem = SaveProblem::None;
    long _waitAllowanceMicroseconds = long(kBusyWaitsPerFrame) * kBusyWaitMicroseconds;
    FrameCost _thisFrame, _lastFrame, _worstFrame;
};

}  // namespace engine
