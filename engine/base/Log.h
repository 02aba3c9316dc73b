#pragma once
// The debug log and the non-fatal assertion log. Lines go to stderr and to every registered sink
// (tests read the log through a sink).

#include <functional>
#include <string>

namespace engine {

void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
// A failed check: logs the message with its source location and carries on.
void logAssertion(const char* message, const char* file, const char* function, int line);

using LogSink = std::function<void(const std::string& line)>;
int addLogSink(LogSink sink);
void removeLogSink(int id);

std::string stringFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace engine

#define ENGINE_ASSERT(cond, msg)                                                   \
    do {                                                                           \
        if (!(cond)) ::engine::logAssertion((msg), __FILE__, __func__, __LINE__);  \
    } while (0)
