#pragma once
// Unpacks the game's password-protected resource archive into a folder.

#include <string>

namespace desktop {

struct UnpackOutcome {
    bool success = false;
    bool skipped = false;  // the folder already held this archive's contents
    std::string reason;    // what went wrong, naming the file or entry; never the password
};

// Every entry is checked before anything is written: an absolute name, a ".." component or a
// symbolic link refuses the whole archive. Each file is written under a temporary name and renamed
// into place; a marker holding the archive's checksum, written last, lets the next start skip the
// work. On failure no half-written file stays under its final name, and no marker is written.
UnpackOutcome unpackArchive(const std::string& archivePath, const std::string& password,
                            const std::string& destination);

// The name of the marker file inside the destination folder.
extern const char* const kUnpackedMarkerName;

}  // namespace desktop
