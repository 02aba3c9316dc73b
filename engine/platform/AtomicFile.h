#pragma once
// The one way the game writes a file that must never be seen half-written: the bytes go to a
// hidden temporary file beside the final name, reach storage, and only then take the final name;
// the folder entry is synced last, so after a crash the old file or the new one is there, whole.
// A temporary file dropped unpublished is removed; one left by a killed process is swept away at
// the next start (removeStaleTemporaryFiles).
// The folder is opened once, when the file is made; everything after works relative to that
// folder, so that a link put in place of the folder later leads nowhere. Only a regular file is
// ever replaced: a symbolic link, a folder, a device, a fifo or a socket at the final name is left
// as it is and publishing fails, naming it.

#include <cstddef>
#include <string>

namespace engine {

class AtomicFile final {
public:
    // OnPublish: the data reaches storage before the name appears, and the folder entry after it.
    // ByCaller: publishing only renames; the caller makes each published file and its folder
    // durable (syncFile, syncFolder) before anything relies on them. Only for a caller whose own
    // record says whether its files are complete, as the unpacker's marker does: hundreds of files
    // then reach storage in one journal commit instead of one commit each.
    enum class Sync { OnPublish, ByCaller };

    // Creates ".<finalName>.partial-<pid>-XXXXXX" in folder; check isOpen() / error().
    AtomicFile(const std::string& folder, const std::string& finalName, Sync sync = Sync::OnPublish);
    // The same for a file path: its folder ("." for a bare name) and its name.
    explicit AtomicFile(const std::string& path);
    // The same in a folder the caller has opened (a descriptor it keeps; the file holds a copy),
    // for a caller that reached the folder without following links; `folder` names it in errors.
    AtomicFile(int folderDescriptor, const std::string& folder, const std::string& finalName,
               Sync sync = Sync::OnPublish);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    bool isOpen() const { return _fd >= 0; }
    bool write(const void* data, size_t size);
    // Puts the data on storage and renames the file to folder/finalName, replacing the regular
    // file that was there; anything else there fails it (error() names what stands there).
    bool publish();
    // Like publish under another name, but never replaces an existing file: false with
    // targetExisted() then, and the file stays unpublished so the caller may try another name.
    bool publishWithoutReplacing(const std::string& finalName);

    // What went wrong last, as "<step>: <strerror text>".
    const std::string& error() const { return _error; }
    bool targetExisted() const { return _targetExisted; }

private:
    void create();
    bool finishWriting();
    bool mayReplace(const std::string& finalName);
    bool published(const std::string& finalName);
    void fail(const char* step);

    std::string _folder;
    std::string _finalName;
    std::string _temporaryName;  // in the folder
    Sync _sync;
    int _folderFd = -1;
    int _fd = -1;
    bool _closed = false;
    bool _published = false;
    bool _targetExisted = false;
    std::string _error;
};

// Puts a file's data on storage. False with the reason otherwise, also when path is a symbolic
// link or anything but a regular file (it is not opened then: a fifo would block).
bool syncFile(const std::string& path, std::string* reason);
// Makes the renames into folder durable. False with the reason otherwise.
bool syncFolder(const std::string& folder, std::string* reason);

// What stands at path when it is something the atomic write does not replace: "a symbolic link
// to <target>", "a folder", "a device", "a fifo" or "a socket"; "" when nothing or a regular file
// is there. The link itself is looked at, never what it points to.
std::string nonRegularFileAt(const std::string& path);
// The same for a name in an open folder.
std::string nonRegularFileAt(int folderDescriptor, const std::string& name);

// Removes the temporary files that this game's writers left in folder (and below it, when
// recursive) and that an earlier process made: its own ".<name>.partial-..." files and the
// "<name>.tmp-<pid>-<n>" files of earlier versions. A file naming a process that still runs
// (another copy of the game) is kept; one without a process id is removed when it is older than
// this process. A folder that is a symbolic link is not entered. Returns how many were removed.
int removeStaleTemporaryFiles(const std::string& folder, bool recursive);

}  // namespace engine
