#pragma once
// File lookup: the game names its files ("title.png"), the search paths and the bundled resource
// folder say where they are. Nothing is cached: the game unpacks its archive while running, and a
// lookup that failed before the unpacking must succeed right after it.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

// Puts back a file that came damaged from where the host keeps a good copy (the desktop host's
// unpacked resource archive). Called from the thread that loads the file.
class FileRepairer {
public:
    virtual ~FileRepairer() = default;
    // True when the file at path was written again, so that one more read may succeed.
    virtual bool repairFile(const std::string& path) = 0;
};

class FileUtils final {
public:
    static FileUtils* getInstance();  // created on first use
    static void destroyInstance();    // tests reset it

    FileUtils(const FileUtils&) = delete;
    FileUtils& operator=(const FileUtils&) = delete;

    // The search paths, in order; replaces the previous list. Paths are used as given (an entry
    // without a trailing '/' gets one when joined; an empty entry is skipped).
    void setSearchPaths(const std::vector<std::string>& paths);
    const std::vector<std::string>& getSearchPaths() const;
    // The application's bundled resource folder, searched after the search paths.
    void setBundleDirectory(const std::string& dir);
    const std::string& getBundleDirectory() const;

    // Path of the first regular file that matches: an absolute name is returned if it exists;
    // otherwise each search path + name, then bundle + name. "" when nothing matches (no log
    // line: callers log).
    std::string fullPathForFilename(const std::string& name) const;
    bool isFileExist(const std::string& name) const;
    std::vector<uint8_t> getDataFromFile(const std::string& name) const;  // empty when missing
    std::string getStringFromFile(const std::string& name) const;

    // The writable folder, ending in '/', created on demand; default the user's data folder
    // (dataFolder(): $XDG_DATA_HOME/verdalo/, XDG_DATA_HOME defaulting to ~/.local/share).
    std::string getWritablePath() const;
    void setWritablePath(const std::string& dir);

    // Writes the whole file through an AtomicFile, so a reader never sees a half-written file.
    // False (and one log line) on failure.
    static bool writeFileAtomically(const std::string& path, const void* data, size_t size);

    // A loader that cannot read a file it found asks once for it to be put back, then reads it
    // again if this says true. Without a repairer (none set, or set to null) nothing is repaired.
    void setFileRepairer(std::shared_ptr<FileRepairer> repairer);
    bool repairFile(const std::string& path) const;

private:
    FileUtils() = default;

    std::vector<std::string> candidatesFor(const std::string& name) const;

    // Lookups may come from the host's threads (unpacking, downloads) while the game changes
    // nothing; the lock keeps a lookup from reading a list that is being replaced.
    mutable std::mutex _mutex;
    std::vector<std::string> _searchPaths;
    std::string _bundleDirectory;
    std::string _writablePath;
    std::shared_ptr<FileRepairer> _repairer;
};

}  // namespace engine
