#pragma once

#include <string>
#include <vector>

#include <sys/types.h>

namespace assetgen {

// Runs a program found on PATH with an argument vector (argv[0] is the program) and waits for it.
// Its standard output and error go to logFile, which is printed when the program fails.
bool runProgram(const std::vector<std::string>& argv, const std::string& logFile);

// A program whose standard input is a pipe fed by the caller, such as raw frames for an encoder.
class PipedProgram final {
public:
    PipedProgram() = default;
    PipedProgram(const PipedProgram&) = delete;
    PipedProgram& operator=(const PipedProgram&) = delete;
    ~PipedProgram();

    bool start(const std::vector<std::string>& argv, const std::string& logFile);
    // Writes all bytes; false when the program has stopped reading.
    bool write(const void* data, size_t size);
    // Closes the pipe and waits; true when the program exited with status 0.
    bool finish();

private:
    std::vector<std::string> argv_;
    std::string logFile_;
    pid_t pid_ = -1;
    int pipe_ = -1;
};

}  // namespace assetgen
