/*
 * Wraps the few Xlib steps needed when a window may vanish under SDL. Once the handler is
 * installed, the errors Xlib reports are counted in one atomic shared by the process. The
 * functions that take an SDL window ask SDL for its native handle on each call, and do nothing or
 * answer 0 outside X11.
 */
#include "engine/render/X11Window.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <atomic>

#include "engine/base/Log.h"

namespace engine::x11 {

namespace {

// A destroyed window brings a burst of errors (every call SDL and the GL driver still make about
// it, until the game has answered): the first few are logged, the rest only counted.
constexpr int kErrorsLogged = 3;
std::atomic<int> errorsSeen{0};

int logError(Display* display, XErrorEvent* error) {
    // Counts from 1: errors 1 to 3 are logged, the third with the closing notice, and from the
    // fourth on the handler returns silently.
    const int seen = ++errorsSeen;
    if (seen > kErrorsLogged) return 0;
    char text[160] = "";
    XGetErrorText(display, error->error_code, text, sizeof text);
    log("GLView: X error \"%s\" (request %d) about 0x%lx; the game goes on%s", text, int(error->request_code),
        error->resourceid, seen == kErrorsLogged ? "; further X errors are not logged" : "");
    return 0;
}

}  // namespace

void logErrorsAndGoOn() {
    static const bool installed = [] {
        XSetErrorHandler(logError);
        return true;
    }();
    (void)installed;
}

unsigned long windowOf(SDL_Window* window) {
    SDL_SysWMinfo info;
    // SDL reads this version to learn which layout the caller was built with, so it must be set
    // before SDL_GetWindowWMInfo.
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return 0;
    return info.info.x11.window;
}

bool tellsOfDestruction(const SDL_Event& event, unsigned long window) {
    if (event.type != SDL_SYSWMEVENT || !event.syswm.msg || event.syswm.msg->subsystem != SDL_SYSWM_X11) return false;
    const XEvent& x = event.syswm.msg->msg.x11.event;
    return window != 0 && x.type == DestroyNotify && x.xdestroywindow.window == window;
}

void letGoOfDestroyedWindow(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    XEvent unmapped{};
    unmapped.xunmap.type = UnmapNotify;
    unmapped.xunmap.display = info.info.x11.display;
    unmapped.xunmap.event = info.info.x11.window;
    unmapped.xunmap.window = info.info.x11.window;
    // Goes to the head of Xlib's local queue, without a trip to the server.
    XPutBackEvent(info.info.x11.display, &unmapped);
}

}  // namespace engine::x11
