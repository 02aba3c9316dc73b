#pragma once
// A fresh folder under the system's temporary directory, removed with everything in it when the
// object goes.

#include <string>

namespace testing_support {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return _path; }
    // path() + "/" + name
    std::string file(const std::string& name) const;

private:
    std::string _path;
};

}  // namespace testing_support
