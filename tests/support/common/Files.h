#pragma once
// Whole files and folder listings, as the tests read and write them.

#include <string>
#include <vector>

namespace testing_support {

// The file's bytes; empty when it cannot be read or is no regular file (a fifo would block).
std::string readFile(const std::string& path);
// The file's whole content (created with its folders, or replaced).
void writeFile(const std::string& path, const std::string& bytes);
// The names of the entries of a folder, sorted; none when it cannot be listed.
std::vector<std::string> folderEntries(const std::string& folder);

// What a test stands where the game expects a file or a folder of its own.
enum class Standing { File, Folder, LinkOut, Fifo, Device };
// Removes whatever is at path and puts the thing there: a file with a line of text, a folder with
// a file in it, a symbolic link to `outside`, a fifo, or a device node (the null device). False
// when it cannot be made (a device node needs the right to make one).
bool standAt(const std::string& path, Standing what, const std::string& outside = {});
// How the game's log names it: "a file", "a folder", "a symbolic link to <outside>", "a fifo",
// "a device".
std::string describe(Standing what, const std::string& outside = {});

}  // namespace testing_support
