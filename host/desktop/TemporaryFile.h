#pragma once
// A file written under a hidden temporary name in its final folder and published under its final
// name only once it is complete, so no reader ever sees half of it. Dropped unpublished, it is
// removed.

#include <cstddef>
#include <string>

namespace desktop {

class TemporaryFile final {
public:
    // Creates ".<finalName>.partial-XXXXXX" in folder; check isOpen() / error().
    TemporaryFile(const std::string& folder, const std::string& finalName);
    ~TemporaryFile();
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    bool isOpen() const { return _fd >= 0; }
    bool write(const void* data, size_t size);
    // Closes the file and renames it to folder/finalName, replacing what was there.
    bool publish();
    // Like publish under another name, but never replaces an existing file: false with
    // targetExisted() then, and the file stays unpublished so the caller may try another name.
    bool publishWithoutReplacing(const std::string& finalName);

    // What went wrong last, in words (strerror text).
    const std::string& error() const { return _error; }
    bool targetExisted() const { return _targetExisted; }

private:
    bool finishWriting();
    void fail(const char* what);

    std::string _folder;
    std::string _finalName;
    std::string _path;
    int _fd = -1;
    bool _closed = false;
    bool _published = false;
    bool _targetExisted = false;
    std::string _error;
};

}  // namespace desktop
