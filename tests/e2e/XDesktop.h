#pragma once
// A desktop for the window tests: a virtual X server (Xvfb) with a window manager (openbox) on it,
// and the X tools that open, find, focus and close windows there (xdotool, xmessage, wmctrl).
// Where one of them is missing or does not start, the desktop says why and the test skips.

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

#include "support/common/TempDir.h"

namespace e2e {

class XDesktop {
public:
    XDesktop();
    ~XDesktop();
    XDesktop(const XDesktop&) = delete;
    XDesktop& operator=(const XDesktop&) = delete;

    // "" when the desktop runs; else why it does not.
    const std::string& whyNot() const { return _whyNot; }
    // Its DISPLAY, ":N".
    const std::string& display() const { return _display; }

    // Runs an X tool (xdotool, wmctrl) on this desktop and returns what it printed, without the
    // last line's end; "" when it failed.
    std::string tool(const std::vector<std::string>& argv) const;
    // Opens a program's window on this desktop (xmessage); it is ended with the desktop.
    void open(const std::vector<std::string>& argv);
    // The window the keyboard's focus is in, as xdotool names windows; "" for none.
    std::string focusedWindow() const;
    // The windows whose name is exactly `name`.
    std::vector<std::string> windowsNamed(const std::string& name) const;

    // Looks again every 20 ms until `holds` does, at most `seconds`: true when it did.
    static bool waitUntil(const std::function<bool()>& holds, float seconds);

private:
    pid_t start(const std::vector<std::string>& argv, int keptDescriptor = -1);

    testing_support::TempDir _dir;
    std::string _display, _whyNot;
    std::vector<pid_t> _programs;  // the server last
};

}  // namespace e2e
