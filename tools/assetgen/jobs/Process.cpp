/*
 * Starts child programs with their output sent to a log file and turns their exit into true or
 * false, printing the log when one fails. runProgram starts and waits in one call; PipedProgram
 * splits this into start, write and finish, so that the caller can feed the child's input in
 * between. Both rest on spawn and waitFor, whose failure reports share one mutex so that reports
 * from several threads do not mix.
 */
#include "jobs/Process.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <mutex>
#include <sstream>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace assetgen {
namespace {

std::mutex& reportMutex() {
    static std::mutex mutex;
    return mutex;
}

// The pointers lead into argv's own strings, so argv must stay unchanged while they are in use.
// The closing null marks the end of the list for the spawn call.
std::vector<char*> argumentPointers(const std::vector<std::string>& argv) {
    std::vector<char*> pointers;
    for (const std::string& argument : argv) pointers.push_back(const_cast<char*>(argument.c_str()));
    pointers.push_back(nullptr);
    return pointers;
}

void reportFailure(const std::vector<std::string>& argv, const std::string& reason, const std::string& logFile) {
    // The log is read before the lock is taken, so other threads wait only for the printing.
    std::ifstream log(logFile);
    std::stringstream text;
    text << log.rdbuf();
    std::lock_guard<std::mutex> lock(reportMutex());
    std::cerr << "assetgen: " << argv.front() << " " << reason << " (log " << logFile << ")\n" << text.str();
}

// Starts the program with stdout and stderr sent to logFile and, when stdinFd >= 0, that
// descriptor as its standard input. Returns the child's pid or -1.
pid_t spawn(const std::vector<std::string>& argv, const std::string& logFile, int stdinFd) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Without a pipe the child reads from /dev/null and sees end of input at once, instead of
    // waiting on the tool's own standard input.
    if (stdinFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, stdinFd, STDIN_FILENO);
    else
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The actions run in the order added: stdout must already be the log when stderr is copied
    // from it. Sharing one open file also keeps the two streams from overwriting each other.
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    std::vector<char*> pointers = argumentPointers(argv);
    pid_t pid = -1;
    // posix_spawnp returns the error number itself, so the message uses that and not errno.
    const int error = posix_spawnp(&pid, pointers.front(), &actions, nullptr, pointers.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        std::lock_guard<std::mutex> lock(reportMutex());
        std::cerr << "assetgen: cannot start " << argv.front() << ": " << std::strerror(error) << "\n";
        return -1;
    }
    return pid;
}

bool waitFor(pid_t pid, const std::vector<std::string>& argv, const std::string& logFile) {
    int status = 0;
    // A signal can interrupt the wait while the child still runs; EINTR therefore means wait
    // again.
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            reportFailure(argv, std::string("could not be waited for: ") + std::strerror(errno), logFile);
            return false;
        }
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
    const std::string reason = WIFEXITED(status) ? "exited with status " + std::to_string(WEXITSTATUS(status))
                                                 : "was stopped by signal " + std::to_string(WTERMSIG(status));
    reportFailure(argv, reason, logFile);
    return false;
}

}  // namespace

bool runProgram(const std::vector<std::string>& argv, const std::string& logFile) {
    const pid_t pid = spawn(argv, logFile, -1);
    return pid >= 0 && waitFor(pid, argv, logFile);
}

// Closes and waits for a program the caller left unfinished, so that no zombie process stays
// behind; the result is dropped.
PipedProgram::~PipedProgram() {
    if (pid_ >= 0) finish();
}

// Must not be called while a program is still running, since its pid and pipe would be
// overwritten.
bool PipedProgram::start(const std::vector<std::string>& argv, const std::string& logFile) {
    int ends[2];
    // Close-on-exec keeps the write end out of every other program started meanwhile, so the
    // reader sees the end of its input when this side closes.
    if (pipe2(ends, O_CLOEXEC) != 0) {
        std::cerr << "assetgen: cannot make a pipe for " << argv.front() << ": " << std::strerror(errno) << "\n";
        return false;
    }
    pid_ = spawn(argv, logFile, ends[0]);
    // The child has its own copy of the read end. Keeping this one open would hide from write that
    // the child has stopped reading.
    close(ends[0]);
    if (pid_ < 0) {
        close(ends[1]);
        return false;
    }
    argv_ = argv;
    logFile_ = logFile;
    pipe_ = ends[1];
    return true;
}

bool PipedProgram::write(const void* data, size_t size) {
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        // A pipe may take only part of the data: if 65536 of 100000 bytes go through, the next
        // round sends the other 34464.
        const ssize_t written = ::write(pipe_, bytes, size);
        // A reader that has gone shows up here as an error only because main ignores SIGPIPE.
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

bool PipedProgram::finish() {
    if (pid_ < 0) return false;
    // Closing comes before waiting: a child that reads to the end of its input would otherwise
    // never exit.
    close(pipe_);
    pipe_ = -1;
    const pid_t pid = pid_;
    // Cleared before the wait, so a second finish or the destructor does not wait for the same pid
    // again.
    pid_ = -1;
    return waitFor(pid, argv_, logFile_);
}

}  // namespace assetgen
