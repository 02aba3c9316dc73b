/*
 * Builds an environment, starts a program with its output sent to files, and waits for it.
 * runProgram joins startProgram and waitForProgram; a caller that needs the process while it runs
 * uses those two itself. Failures to start or to wait come back as -1.
 */
#include "support/common/ChildProcess.h"

#include <fcntl.h>
#include <spawn.h>

#include <algorithm>
#include <chrono>
#include <thread>

extern char** environ;

namespace testing_support {

std::vector<std::string> environmentWith(const std::map<std::string, std::string>& overrides,
                                         const std::vector<std::string>& unset) {
    // `unset` wins: a key named in both lists is left out altogether.
    auto dropped = [&unset](const std::string& key) {
        return std::find(unset.begin(), unset.end(), key) != unset.end();
    };
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry) {
        const std::string line = *entry;
        // "PATH=/bin" gives the key "PATH"; an entry without an equals sign is its own key.
        const std::string key = line.substr(0, line.find('='));
        if (!overrides.count(key) && !dropped(key)) environment.push_back(line);
    }
    for (const auto& [key, value] : overrides)
        if (!dropped(key)) environment.push_back(key + "=" + value);
    return environment;
}

pid_t startProgram(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                   const std::string& outputFile, const std::string& errorFile, int keptDescriptor) {
    // These arrays point into the caller's strings, which outlive the spawn, and each ends with a
    // null pointer. argv must hold at least the program.
    std::vector<char*> args, env;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const std::string& e : environment) env.push_back(const_cast<char*>(e.c_str()));
    env.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The actions run in the order added, so stdout is already the file when stderr is copied from
    // it. Both then share one file position and do not overwrite each other.
    if (errorFile.empty())
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    else
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
    // The child finds the descriptor as number 3, whatever its number here.
    if (keptDescriptor >= 0) posix_spawn_file_actions_adddup2(&actions, keptDescriptor, 3);
    pid_t pid = -1;
    // posix_spawn returns an error number rather than setting errno, and takes args[0] as a path
    // without searching PATH.
    const int started = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    return started == 0 ? pid : -1;
}

namespace {
// As a shell reports it: exit code 3 gives 3, death by signal 9 gives 137.
int statusOf(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status); }
}  // namespace

int runProgram(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
               const std::string& outputFile, const std::string& errorFile) {
    const pid_t pid = startProgram(argv, environment, outputFile, errorFile);
    return pid < 0 ? -1 : waitForProgram(pid);
}

int waitForProgram(pid_t pid, double seconds) {
    // A negative time waits without limit; 0 looks once and returns.
    if (seconds < 0) {
        int status = 0;
        return ::waitpid(pid, &status, 0) == pid ? statusOf(status) : -1;
    }
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        int status = 0;
        // Returns 0 while the child still runs. Asked before the deadline is checked, so a child
        // that has just ended is still reported.
        const pid_t ended = ::waitpid(pid, &status, WNOHANG);
        if (ended == pid) return statusOf(status);
        // On a timeout the child is neither killed nor reaped, so the caller can wait again or end
        // it.
        if (ended < 0 || std::chrono::steady_clock::now() >= until) return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

}  // namespace testing_support
