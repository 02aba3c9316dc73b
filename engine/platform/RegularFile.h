#pragma once
// Opening a file to read it, only when it is a regular file: a fifo would block the reader until
// something writes into it, and a device node may do anything when it is opened. A symbolic link
// to a regular file is read through (reading leaves everything as it was).

#include <cstdio>
#include <string>

namespace engine {

// The file open for reading ("rb"), or null with the reason: the system's words, or "not a
// regular file".
FILE* openRegularFile(const std::string& path, std::string* reason = nullptr);

}  // namespace engine
