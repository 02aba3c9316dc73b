#pragma once
// What the window needs to know of an X server that SDL does not tell: Xlib's errors, and the
// destruction of the window by another program. Apart from GLView, since the X headers' macros
// (None, Bool, Status) clash with ordinary names.

struct SDL_Window;
union SDL_Event;

namespace engine::x11 {

// Installs, once for the process and before the video starts, an Xlib error handler that logs the
// error and lets the game go on; Xlib's own ends the process at the first error, as when SDL asks
// about a window that another program has destroyed.
void logErrorsAndGoOn();
// The X window of an SDL window; 0 when it is not on an X server.
unsigned long windowOf(SDL_Window* window);
// Whether a window-manager event SDL passed on says that X window `window` was destroyed.
bool tellsOfDestruction(const SDL_Event& event, unsigned long window);
// Before SDL lets go of a window whose X window another program destroyed: SDL first hides a
// window and waits for the X server's word that it is hidden, which never comes for a window that
// is gone; that word is put in the event queue for it beforehand.
void letGoOfDestroyedWindow(SDL_Window* window);

}  // namespace engine::x11
