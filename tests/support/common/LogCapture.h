#pragma once
// Collects every log line written while it lives.

#include <mutex>
#include <string>
#include <vector>

namespace testing_support {

class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> lines() const;
    bool contains(const std::string& text) const;  // some line contains the text
    int count(const std::string& text) const;      // lines that contain the text
    void clear();

private:
    int _sink;
    mutable std::mutex _mutex;
    std::vector<std::string> _lines;
};

}  // namespace testing_support
