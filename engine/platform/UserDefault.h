#pragma once
// The key-value store of the player's choices, one SQLite file in the writable folder. A write to
// a free store is its own committed transaction, on storage before the setter returns, so a crash
// or a power cut never loses an acknowledged choice; several keys that change together (save with
// Changes) are one transaction, so the file holds all of them or none. A store held by another
// process is waited for a few milliseconds a frame at most: a write that cannot land stays
// pending in memory (one value per key, the last), reads answer it, and it is tried again every
// frame while the store is busy, at the next change after a lack of space or permission, and at
// exit; whatever is pending is always written in one transaction, so changes that belong
// together land together. The write-ahead log is checkpointed every few writes and kept small, and
// cut back to nothing when a write finds the disk full, so a nearly full disk still takes every
// change.
//
// What is still pending when the store closes goes into a file of waiting changes beside it
// ("<store>.pending-<process id>", WaitingChanges.h), through the atomic write; the next start
// saves those changes first and removes the file (a damaged one is moved aside as a damaged store
// is). Only when even that file cannot be written are changes lost: the log names them, and a
// note of it (beside the store, or in the second folder when the store's cannot take it) tells
// the next start. Two copies of the game on one home each write a file of their own, and a
// change that had to wait is saved only while the store still holds what it held when the change
// was kept back: a key that another copy saved in the meantime keeps that copy's value.
//
// A damaged file is moved aside (kept, never deleted) and a fresh store opens; a store that
// cannot be opened for writing is opened read-only, so the saved values still show, and says so
// from the start (saveProblem). A store whose path is longer than SQLite takes is opened through
// its folder.

#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace engine {

// Why changes are not on storage yet.
enum class SaveProblem { None, StoreBusy, NoSpace, NoPermission, WriteError, PathTooLong };

class UserDefault final {
    struct Value {
        int kind;  // a ValueKind
        long long bits;
    };

public:
    // Keys that change as one: UserDefault::save puts all of them on storage in one transaction,
    // or keeps all of them waiting. A change sets a key or removes it.
    class Changes {
    public:
        Changes& setBool(const char* key, bool value);
        Changes& setInteger(const char* key, int value);
        Changes& setFloat(const char* key, float value);
        // The key goes from the store; until then it reads as absent.
        Changes& remove(const char* key);

    private:
        friend class UserDefault;
        Changes& set(const char* key, int kind, long long bits);
        std::vector<std::pair<std::string, Value>> _values;
    };

    // A frame waits for a store held by another process 3 ms at most (by the clock, so a wait
    // the system lets oversleep ends the waiting), in waits of 1 ms: never more than 3 waits. At
    // close, where no frame waits, up to a fifth of a second, so that a game asked to stop ends
    // within a second with what the store could not take kept beside it.
    static constexpr int kBusyWaitMicroseconds = 1000;
    static constexpr int kBusyWaitsPerFrame = 3;
    static constexpr int kBusyWaitsAtExit = 200;

    // What store calls took between two frame ticks, measured for tests and benchmarks only.
    struct FrameCost {
        double seconds = 0;  // inside SQLite, waits included
        int busyWaits = 0;
    };

    static UserDefault* getInstance();  // opens getWritablePath() + "UserDefault.sqlite" on first use
    static void destroyInstance();      // writes what is pending and closes; the next getInstance reopens
    // For a process that must end at once, from any thread, while the store may be in use: from
    // now on no wait for a busy store lasts, and what is pending is written once more or else
    // kept in the file of waiting changes, as at close. False when the store could not be had
    // within `lockWait` (another thread in the middle of a write), so nothing could be kept.
    static bool closeAtOnce(std::chrono::milliseconds lockWait);
    static void setStorePath(const std::string& file);  // tests; takes effect on the next open; "" = default
    // Where the note of lost changes goes when the store's own folder cannot take it ("" = none).
    static void setSecondNoteFolder(const std::string& folder);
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
    // Each a change of one key.
    void setBoolForKey(const char* key, bool value);
    void setIntegerForKey(const char* key, int value);
    void setFloatForKey(const char* key, float value);
    void save(const Changes& changes);
    // Every change is written as it is made; true when every change is on storage.
    bool flush();

    const std::string& storePath() const { return _path; }
    bool isOpen() const;              // false when the store could not be opened at all: reads give defaults
    bool isReadOnly() const;          // open, but only for reading
    SaveProblem saveProblem() const;  // None when every change is on storage and the store takes changes
    // True when the last game closed with changes it could keep nowhere.
    bool changesLostAtLastClose() const;
    size_t pendingWrites() const;
    FrameCost lastFrameCost() const;   // the frame that ended at the last frameTick
    FrameCost worstFrameCost() const;  // the largest figures of any frame since the store opened

private:
    class Database;
    // A change that waits, with what the store held for the key when it had to wait (kind
    // kUnknown: not known, saved whatever the store holds).
    struct Waiting {
        Value value;
        Value before;
    };
    class Timed;
    struct Failure;

    explicit UserDefault(std::string path);
    void open();
    bool reopenForWriting(Failure* failure);
    void startFrame();
    bool writePending(const std::vector<std::string>& newKeys);
    void noteWhatWasBefore(const std::vector<std::string>& newKeys);
    void takeWaitingChangesFiles();
    void takeLostChangesNote();
    void saveOrKeepPending();
    void keepPendingForTheNextStart();
    void removeTakenFiles(const std::string& except);

    bool read(const char* key, int kind, long long* value);

    std::string _path;
    mutable std::timed_mutex _mutex;
    std::unique_ptr<Database> _database;
    std::map<std::string, Waiting> _pending;
    std::vector<std::string> _takenFiles;  // files of waiting changes whose changes are pending
    SaveProblem _problem = SaveProblem::None;
    bool _lostAtLastClose = false;
    long _waitAllowanceMicroseconds = long(kBusyWaitsPerFrame) * kBusyWaitMicroseconds;
    FrameCost _thisFrame, _lastFrame, _worstFrame;
};

}  // namespace engine
