#pragma once
// The cache's folders, each opened from the one above it without following a symbolic link, so
// that whatever is read or written through them stays inside the cache, whatever stands in it.
// Mending the cache removes what stands where one of its folders or files belongs and is not
// what the game makes there (a file where a folder belongs, a folder where a file belongs, a
// symbolic link, a device, a fifo, a socket): a link goes, never what it points to, and nothing
// that is not a regular file is ever opened (a fifo would block the reader).

#include <map>
#include <set>
#include <string>
#include <vector>

namespace desktop {

// The folders (names relative to the cache, without a trailing '/'; "" for the cache itself)
// that hold these entries, a folder entry's own name ending in '/' among them, parents first.
std::set<std::string> foldersHolding(const std::vector<std::string>& names);

class CacheFolders final {
public:
    // `cache` is the cache folder; the folder above it is the user's, and a link there is followed.
    explicit CacheFolders(std::string cache);
    ~CacheFolders();
    CacheFolders(const CacheFolders&) = delete;
    CacheFolders& operator=(const CacheFolders&) = delete;

    // Opens the folders as they stand (a folder opened before stays open). One that stands but is
    // not a folder is listed in wrongFolders(); the folders below it stay closed.
    void open(const std::set<std::string>& folders);
    // Makes every folder, and removes what stands in the way of them and of the regular files
    // `files` (names relative to the cache); `removed` gets "<path> (<what it was>, where a folder
    // belongs)" for each. False, with the reason, when something cannot be made or removed.
    bool mend(const std::set<std::string>& folders, const std::vector<std::string>& files,
              std::vector<std::string>& removed, std::string& reason);

    // The open folder (-1 when it is not open).
    int descriptorOf(const std::string& folder) const;
    // The open folder that holds a file, and the file's name in it; -1 when the folder is not
    // open (missing, or not a folder).
    int folderOfFile(const std::string& file, std::string& nameInFolder) const;
    // "<folder> is <what>, not a folder" for each folder that open() found standing as something
    // else; every file below such a folder is to be unpacked again.
    const std::vector<std::string>& wrongFolders() const { return _wrong; }
    bool isBelowWrongFolder(const std::string& file) const;
    // Puts the folders' entries (the renames into them) on storage.
    bool syncAll(std::string& reason) const;

    const std::string& path() const { return _cache; }
    std::string pathOf(const std::string& name) const { return name.empty() ? _cache : _cache + "/" + name; }

private:
    enum class Standing { Open, Missing, Wrong };
    Standing openOne(const std::string& folder, bool mend, std::vector<std::string>* removed, std::string& reason);
    bool openAbove(bool make, std::string& reason);
    int parentDescriptor(const std::string& folder) const;

    const std::string _cache;
    int _above = -1;  // the folder above the cache
    std::map<std::string, int> _open;
    std::set<std::string> _wrongNames;
    std::vector<std::string> _wrong;
};

}  // namespace desktop
