#pragma once
// The key-value store of the player's choices, one SQLite file in the writable folder. Every
// write is its own committed transaction, on storage before the setter returns, so a crash or a
// power cut never loses an acknowledged choice. A damaged file is moved aside (kept, never
// deleted) and a fresh store opens; a store that cannot open at all reads as defaults.

#include <memory>
#include <mutex>
#include <string>

namespace engine {

class UserDefault final {
public:
    static UserDefault* getInstance();   // opens getWritablePath() + "UserDefault.sqlite" on first use
    static void destroyInstance();       // closes it; the next getInstance reopens (a "restart" in tests)
    static void setStorePath(const std::string& file);  // tests; takes effect on the next open; "" = default
    static std::string defaultStorePath();

    ~UserDefault();
    UserDefault(const UserDefault&) = delete;
    UserDefault& operator=(const UserDefault&) = delete;

    // A key that is absent, or that holds a value of another type, reads as the default.
    bool getBoolForKey(const char* key, bool defaultValue = false);
    int getIntegerForKey(const char* key, int defaultValue = 0);
    float getFloatForKey(const char* key, float defaultValue = 0.f);
    void setBoolForKey(const char* key, bool value);
    void setIntegerForKey(const char* key, int value);
    void setFloatForKey(const char* key, float value);
    void flush();   // every write is on storage before flush returns

    const std::string& storePath() const { return _path; }
    bool isOpen() const;   // false when the store could not be opened: reads give defaults

private:
    class Database;
    explicit UserDefault(std::string path);

    bool read(const char* key, int kind, long long* value);
    void write(const char* key, int kind, long long value);

    std::string _path;
    std::mutex _mutex;
    std::unique_ptr<Database> _database;
};

}  // namespace engine
