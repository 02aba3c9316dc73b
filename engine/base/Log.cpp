#include "engine/base/Log.h"

#include <cstdarg>
#include <cstdio>
#include <map>
#include <mutex>
#include <vector>

namespace engine {

namespace {
std::mutex sinkMutex;
std::map<int, LogSink>& sinks() {
    static std::map<int, LogSink> all;
    return all;
}
int nextSinkId = 1;

std::string vformat(const char* format, va_list args) {
    va_list copy;
    va_copy(copy, args);
    int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (length <= 0) return {};
    std::string text(static_cast<size_t>(length), '\0');
    std::vsnprintf(text.data(), text.size() + 1, format, args);
    return text;
}

void emit(const std::string& line) {
    std::fprintf(stderr, "%s\n", line.c_str());
    std::vector<LogSink> copy;
    {
        std::lock_guard<std::mutex> lock(sinkMutex);
        for (auto& entry : sinks()) copy.push_back(entry.second);
    }
    for (auto& sink : copy) sink(line);
}
}  // namespace

void log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string line = vformat(format, args);
    va_end(args);
    emit(line);
}

void logAssertion(const char* message, const char* file, const char* function, int line) {
    emit(stringFormat("Assert failed: %s (%s, %s, line %d)", message, file, function, line));
}

std::string stringFormat(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = vformat(format, args);
    va_end(args);
    return text;
}

int addLogSink(LogSink sink) {
    std::lock_guard<std::mutex> lock(sinkMutex);
    int id = nextSinkId++;
    sinks()[id] = std::move(sink);
    return id;
}

void removeLogSink(int id) {
    std::lock_guard<std::mutex> lock(sinkMutex);
    sinks().erase(id);
}

}  // namespace engine
