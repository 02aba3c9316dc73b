#pragma once
// Runs a piece of a test in a forked child process: a second copy of the game writing to the
// store, a process killed in the middle of its work, or a process without write rights (root
// writes into any folder whatever its mode, so the child drops to the "nobody" user). Or runs a
// whole program, as the game's binary in a session.

#include <grp.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace testing_support {

struct ChildOutcome {
    bool exited = false;  // the child returned from its body, or ended with _exit
    int status = -1;      // its exit status then (0 after the body returned)
    int signal = 0;       // the signal that ended it otherwise
    std::string report;   // what the body returned: "" when all its checks held
};

enum class ChildRights { Same, WithoutWriteRights };

inline bool dropToNobody() {
    if (::geteuid() != 0) return true;
    const gid_t nobodyGroup = 65534;
    const uid_t nobody = 65534;
    return ::setgroups(0, nullptr) == 0 && ::setgid(nobodyGroup) == 0 && ::setuid(nobody) == 0;
}

// Makes `folder` (inside `tempRoot`) read-only for a child without write rights; the temporary
// root itself must be open to that child's user.
inline void makeReadOnlyFolder(const std::string& tempRoot, const std::string& folder) {
    ::chmod(tempRoot.c_str(), 0755);
    ::mkdir(folder.c_str(), 0755);
    ::chmod(folder.c_str(), 0555);
}

inline ChildOutcome runInChild(const std::function<std::string()>& body, ChildRights rights = ChildRights::Same) {
    int channel[2];
    if (::pipe(channel) != 0) return {false, -1, 0, "pipe failed"};
    pid_t pid = ::fork();
    if (pid < 0) {
        ::close(channel[0]);
        ::close(channel[1]);
        return {false, -1, 0, "fork failed"};
    }
    if (pid == 0) {
        ::close(channel[0]);
        std::string report = "cannot drop write rights";
        if (rights == ChildRights::Same || dropToNobody()) report = body();
        ssize_t ignored = ::write(channel[1], report.data(), report.size());
        (void)ignored;
        ::_exit(0);  // no destructors, no atexit: the child leaves as a killed process would
    }
    ::close(channel[1]);
    ChildOutcome outcome;
    char buffer[512];
    ssize_t count;
    while ((count = ::read(channel[0], buffer, sizeof buffer)) > 0) outcome.report.append(buffer, count);
    ::close(channel[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    outcome.exited = WIFEXITED(status);
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    outcome.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    return outcome;
}

// This process's environment (as ctest set it, sanitizer options included) with `overrides` set
// and the variables named in `unset` left out.
std::vector<std::string> environmentWith(const std::map<std::string, std::string>& overrides,
                                         const std::vector<std::string>& unset = {});

// Runs argv[0] (a path) with exactly `environment`, what it prints going to `outputFile` (its
// standard error to `errorFile` when one is named), and waits for it: its exit status, 128 + the
// signal that ended it, or -1 when it did not start.
int runProgram(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
               const std::string& outputFile, const std::string& errorFile = "");
// Starts a program as runProgram does and does not wait: its process id, -1 when it did not start.
// `keptDescriptor` (>= 0) stays open in it as descriptor 3.
pid_t startProgram(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                   const std::string& outputFile, const std::string& errorFile = "", int keptDescriptor = -1);
// Waits for a started program to end, for at most `seconds` when they are given: its status as
// runProgram gives it, or -1 when it is still running then.
int waitForProgram(pid_t pid, double seconds = -1);

}  // namespace testing_support
