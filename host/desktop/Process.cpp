/*
 * Starts helper programs and collects their exit status and, if wanted, their output. Both ways of
 * starting go through spawn, and runProgramForOutput adds a pipe in place of the program's
 * standard output. A started pid has to be passed to waitForProgram once, or the ended child stays
 * a zombie.
 */
#include "host/desktop/Process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

extern char** environ;

namespace desktop {

namespace {

// The pointers lead into argv's own strings, so argv must outlive their use and stay unchanged.
// The closing null marks the end of the list for posix_spawnp.
std::vector<char*> argumentPointers(const std::vector<std::string>& argv) {
    std::vector<char*> pointers;
    for (const auto& argument : argv) pointers.push_back(const_cast<char*>(argument.c_str()));
    pointers.push_back(nullptr);
    return pointers;
}

pid_t spawn(const std::vector<std::string>& argv, const posix_spawn_file_actions_t* actions) {
    if (argv.empty()) return -1;
    auto pointers = argumentPointers(argv);
    // The game blocks its stop signals in every thread; a program it starts gets them back.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
    pid_t pid = -1;
    // posix_spawnp answers its error instead of setting errno; callers read errno.
    const int error = posix_spawnp(&pid, argv[0].c_str(), actions, &attributes, pointers.data(), environ);
    posix_spawnattr_destroy(&attributes);
    if (error) {
        errno = error;
        return -1;
    }
    return pid;
}

}  // namespace

pid_t spawnProgram(const std::vector<std::string>& argv) { return spawn(argv, nullptr); }

int waitForProgram(pid_t pid) {
    int status = 0;
    // A signal handled during the wait interrupts it with EINTR while the child still runs, so the
    // wait starts over.
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    // An exit with 3 gives 3; a program killed by a signal has no exit status and gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool runProgramForOutput(const std::vector<std::string>& argv, std::string& output) {
    int pipeFds[2];
    // Close-on-exec keeps both pipe ends out of started programs; the copy dup2 makes on standard
    // output does not carry the flag and survives the exec.
    if (pipe2(pipeFds, O_CLOEXEC) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    pid_t pid = spawn(argv, &actions);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's write end must go before reading: while it is open, read never reports the end
    // of the output.
    close(pipeFds[1]);
    if (pid < 0) {
        close(pipeFds[0]);
        return false;
    }
    output.clear();
    char buffer[4096];
    for (;;) {
        ssize_t got = read(pipeFds[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        output.append(buffer, static_cast<size_t>(got));
    }
    close(pipeFds[0]);
    // Waiting comes after the pipe is drained, since a program blocked on a full pipe would never
    // end.
    return waitForProgram(pid) == 0;
}

}  // namespace desktop
