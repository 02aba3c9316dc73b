#pragma once
// Unpacks the game's password-protected resource archive into the cache folder, and keeps the
// cache whole: every start checks the unpacked files against the archive's directory and unpacks
// again what is missing, cut short or altered.

#include <string>
#include <vector>

namespace desktop {

struct UnpackOutcome {
    enum class Work {
        None,             // failed before anything was done
        Unpacked,         // every entry was unpacked afresh
        Checked,          // the cache held this archive's files, all whole
        Repaired,         // the cache held this archive, and the damaged files were unpacked again
        PlayedFromCache,  // the archive could not be read; the cache matches its last good unpack
    };
    bool success = false;
    Work work = Work::None;
    // For Repaired: "<entry> <what was wrong>", one a file, and one a folder that was not one.
    std::vector<std::string> repaired;
    // What stood where a folder or file of the cache belongs and was not what the game makes
    // there, and was removed: "<path> (<what it was>, where a folder belongs)".
    std::vector<std::string> removed;
    int unpackedAgain = 0;  // for Repaired: files unpacked again
    // What went wrong, naming the file or entry (never the password); for PlayedFromCache, why
    // the archive was not used.
    std::string reason;
    int files = 0;    // files unpacked or checked
    int workers = 0;  // threads that shared the work
};

// Every entry is checked before anything is written (see ArchiveEntries.h): one bad entry refuses
// the whole archive. The cache's folders are opened without following links (CacheFolders.h);
// whatever stands where a folder or file of the cache belongs and is not one is removed first. A fresh unpack removes
// the marker first, unpacks the files in parallel (one archive handle a worker), each under a temporary name renamed
// into place, then puts every file and folder on storage, and writes the marker last: it records the archive's
// directory (name, size and CRC-32 of every file), which the next start checks the cache against. A start killed in the
// middle finds no marker and unpacks afresh. On failure no half-written file stays under its
// final name.
UnpackOutcome unpackArchive(const std::string& archivePath, const std::string& password,
                            const std::string& destination);

// The start when there is no archive to read (why: the reason, for the log): success with
// PlayedFromCache when the cache matches the marker of its last good unpack.
UnpackOutcome playFromCache(const std::string& destination, const std::string& why);

// For a loader that could not read `path`: when it is a file of the cache that differs from its
// entry in the archive, unpacks it again. `what` says what was wrong with it (Unpacked) or why it
// was not unpacked (Refused: not in the archive, the same as the archive, a failure).
enum class UnpackAgain { Unpacked, NotInCache, Refused };
UnpackAgain unpackFileAgain(const std::string& archivePath, const std::string& password, const std::string& destination,
                            const std::string& path, std::string& what);

// The name of the marker file inside the destination folder.
extern const char* const kUnpackedMarkerName;

}  // namespace desktop
