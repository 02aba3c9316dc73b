/*
 * Brings up an X server without a screen and a window manager on it, then runs small X programs
 * against that display and reads their answers. The constructor works in a fixed order: look for
 * the tools, start the server, learn its display number through a pipe, start the window manager
 * and wait until it answers. The first step that fails leaves its reason in _whyNot, which callers
 * must find empty before they use the desktop. Programs get the display through their DISPLAY
 * variable and write their logs into _dir, where the failure reasons are read from.
 */
#include "XDesktop.h"

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <sstream>
#include <thread>

#include "support/common/ChildProcess.h"
#include "support/common/Files.h"

namespace e2e {

namespace {

constexpr float kServerStartSeconds = 20;

// A program's path from PATH; "" when there is none.
std::string pathOf(const std::string& program) {
    const char* path = std::getenv("PATH");
    // With PATH unset, the two usual system folders are searched; the first folder that holds an
    // executable match wins.
    std::istringstream folders(path ? path : "/usr/bin:/bin");
    for (std::string folder; std::getline(folders, folder, ':');) {
        const std::string candidate = folder + "/" + program;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return "";
}

// Reads the display number Xvfb writes once it takes connections; "" when it ends first.
std::string readDisplayNumber(int descriptor) {
    // Read byte by byte up to the line's end: waiting for end of file could hang, as a running
    // server may keep the pipe open.
    std::string number;
    char c;
    while (::read(descriptor, &c, 1) == 1 && c != '\n') number += c;
    return number;
}

}  // namespace

XDesktop::XDesktop() {
    // The tools are looked up before anything is started, so a missing one leaves no program
    // running.
    for (const char* program : {"Xvfb", "openbox", "xdotool", "wmctrl", "xmessage"})
        if (pathOf(program).empty()) {
            _whyNot = std::string("no ") + program + " here (scripts/bootstrap test installs it)";
            return;
        }
    int channel[2];
    if (::pipe(channel) != 0) {
        _whyNot = "no pipe for Xvfb's display number";
        return;
    }
    // -displayfd: the server picks a free display and tells it once it is ready.
    const pid_t server =
        start({pathOf("Xvfb"), "-displayfd", "3", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"}, channel[1]);
    ::close(channel[1]);
    // The parent's copy of the write end is closed by now; while it was open, a server that died
    // early would never give this read its end of file.
    const std::string number = server > 0 ? readDisplayNumber(channel[0]) : "";
    ::close(channel[0]);
    if (number.empty()) {
        _whyNot = "Xvfb did not start: " + testing_support::readFile(_dir.file("Xvfb.log"));
        return;
    }
    // Set before openbox starts, since start() copies it into the environment: a server that wrote
    // 7 is reached as ":7".
    _display = ":" + number;
    start({pathOf("openbox")});
    if (!waitUntil([this] { return tool({"wmctrl", "-m"}).find("Openbox") != std::string::npos; }, kServerStartSeconds))
        _whyNot = "openbox did not start on " + _display + ": " + testing_support::readFile(_dir.file("openbox.log"));
}

XDesktop::~XDesktop() {
    // The window manager and the windows before the server they are shown on.
    for (auto program = _programs.rbegin(); program != _programs.rend(); ++program) {
        ::kill(*program, SIGTERM);
        testing_support::waitForProgram(*program);
    }
}

pid_t XDesktop::start(const std::vector<std::string>& argv, int keptDescriptor) {
    // "/usr/bin/openbox" logs to openbox.log; a name without a slash stays whole, since npos + 1
    // is 0.
    const std::string name = argv.front().substr(argv.front().find_last_of('/') + 1);
    std::vector<std::string> environment = testing_support::environmentWith({{"DISPLAY", _display}});
    const pid_t pid = testing_support::startProgram(argv, environment, _dir.file(name + ".log"), "", keptDescriptor);
    // Started first, the server is ended last.
    if (pid > 0) _programs.insert(_programs.begin(), pid);
    return pid;
}

std::string XDesktop::tool(const std::vector<std::string>& argv) const {
    std::vector<std::string> command = argv;
    command.front() = pathOf(command.front());
    // Each call writes to this same file, so two calls must not overlap.
    const std::string output = _dir.file("tool.out");
    const std::vector<std::string> environment = testing_support::environmentWith({{"DISPLAY", _display}});
    if (testing_support::runProgram(command, environment, output, _dir.file("tool.err")) != 0) return "";
    std::string text = testing_support::readFile(output);
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text;
}

void XDesktop::open(const std::vector<std::string>& argv) {
    std::vector<std::string> command = argv;
    command.front() = pathOf(command.front());
    start(command);
}

std::string XDesktop::focusedWindow() const { return tool({"xdotool", "getwindowfocus"}); }

std::vector<std::string> XDesktop::windowsNamed(const std::string& name) const {
    std::vector<std::string> windows;
    // xdotool matches names as regular expressions; the anchors keep "Note" from also finding
    // "Notes".
    std::istringstream lines(tool({"xdotool", "search", "--name", "^" + name + "$"}));
    for (std::string line; std::getline(lines, line);)
        if (!line.empty()) windows.push_back(line);
    return windows;
}

bool XDesktop::waitUntil(const std::function<bool()>& holds, float seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<float>(seconds);
    // The condition is tested before the deadline, so it is looked at once even when `seconds` is
    // 0.
    while (!holds()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

}  // namespace e2e
