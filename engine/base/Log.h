#pragma once
// The debug log and the non-fatal assertion log. Lines go to stderr and to every registered sink
// (tests read the log through a sink).

#include <functional>
#include <string>

namespace engine {

void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
// A failed check: logs the message with its source location and carries on.
void logAssertion(const char* message, const char* file, const char* function, int line);

// Sinks are called on the thread that logs, outside any lock: a sink may log or remove sinks.
using LogSink = std::function<void(const std::string& line)>;
int addLogSink(LogSink sink);
// Once this returns the sink runs nowhere and is never called again, so what it refers to may go:
// it waits for a call in progress on another thread (not for one of its own thread, so a sink may
// remove itself).
void removeLogSink(int id);

std::string stringFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace engine

#define ENGINE_ASSERT(cond, msg)                                                  \
    do {                                                                          \
        if (!(cond)) ::engine::logAssertion((msg), __FILE__, __func__, __LINE__); \
    } while (0)
