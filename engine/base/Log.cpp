#include "engine/base/Log.h"

#include <algorithm>
#include <condition_variable>
#include <cstdarg>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace engine {

namespace {

// A sink is called outside the lock, so that it may log or remove sinks itself. `running` counts
// the calls in progress, so that removing a sink can wait for them: once removeLogSink returns,
// the sink is neither running nor called again, and whatever it refers to may go.
struct Sink {
    LogSink write;
    int running = 0;
    bool removed = false;
};

std::mutex sinkMutex;
std::condition_variable sinkFinished;
std::map<int, std::shared_ptr<Sink>>& sinks() {
    static std::map<int, std::shared_ptr<Sink>> all;
    return all;
}
int nextSinkId = 1;
// The sinks this thread is inside: a sink that removes itself waits for no call of its own.
thread_local std::vector<const Sink*> sinksOfThisThread;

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

bool enter(Sink& sink) {
    std::lock_guard<std::mutex> lock(sinkMutex);
    if (sink.removed) return false;
    ++sink.running;
    return true;
}

void leave(Sink& sink) {
    {
        std::lock_guard<std::mutex> lock(sinkMutex);
        --sink.running;
    }
    sinkFinished.notify_all();
}

// One call of a sink in progress, from enter() to the end of the call.
class SinkCall final {
public:
    explicit SinkCall(Sink& sink) : _sink(sink) { sinksOfThisThread.push_back(&sink); }
    ~SinkCall() {
        sinksOfThisThread.pop_back();
        leave(_sink);
    }
    SinkCall(const SinkCall&) = delete;
    SinkCall& operator=(const SinkCall&) = delete;

private:
    Sink& _sink;
};

void emit(const std::string& line) {
    std::fprintf(stderr, "%s\n", line.c_str());
    std::vector<std::shared_ptr<Sink>> current;
    {
        std::lock_guard<std::mutex> lock(sinkMutex);
        for (auto& entry : sinks()) current.push_back(entry.second);
    }
    for (auto& sink : current) {
        if (!enter(*sink)) continue;
        SinkCall call(*sink);
        sink->write(line);
    }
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
    auto entry = std::make_shared<Sink>();
    entry->write = std::move(sink);
    std::lock_guard<std::mutex> lock(sinkMutex);
    int id = nextSinkId++;
    sinks()[id] = std::move(entry);
    return id;
}

void removeLogSink(int id) {
    LogSink gone;
    {
        std::unique_lock<std::mutex> lock(sinkMutex);
        auto found = sinks().find(id);
        if (found == sinks().end()) return;
        std::shared_ptr<Sink> sink = std::move(found->second);
        sinks().erase(found);
        sink->removed = true;
        const int own = int(std::count(sinksOfThisThread.begin(), sinksOfThisThread.end(), sink.get()));
        sinkFinished.wait(lock, [&] { return sink->running == own; });
        // A sink removing itself is still running: its function goes with the last call's end.
        if (own == 0) gone = std::move(sink->write);
    }
}

}  // namespace engine
