/*
 * Registers a log sink for the object's lifetime and stores each line under a mutex, which the
 * readers take too, so lines may arrive from other threads.
 */
#include "support/common/LogCapture.h"

#include "engine/base/Log.h"

namespace testing_support {

LogCapture::LogCapture() {
    _sink = engine::addLogSink([this](const std::string& line) {
        std::lock_guard<std::mutex> lock(_mutex);
        _lines.push_back(line);
    });
}

LogCapture::~LogCapture() { engine::removeLogSink(_sink); }

std::vector<std::string> LogCapture::lines() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _lines;
}

// Takes no lock itself: count does, and a std::mutex cannot be locked twice by one thread.
bool LogCapture::contains(const std::string& text) const { return count(text) > 0; }

int LogCapture::count(const std::string& text) const {
    std::lock_guard<std::mutex> lock(_mutex);
    int n = 0;
    for (const auto& line : _lines)
        if (line.find(text) != std::string::npos) ++n;
    return n;
}

void LogCapture::clear() {
    std::lock_guard<std::mutex> lock(_mutex);
    _lines.clear();
}

}  // namespace testing_support
