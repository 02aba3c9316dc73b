/*
 * Logs requests to vibrate or show a message and passes them to an observer that can be replaced
 * at run time. The observer is shared by all callers behind one mutex. Each request takes a copy
 * under the lock and calls it after release, so an observer may itself call setObserver without a
 * deadlock.
 */
#include "engine/platform/Device.h"

#include <SDL.h>

#include <cstring>
#include <mutex>

#include "engine/base/Log.h"

namespace engine {

namespace {

std::mutex observerMutex;
Device::Observer& observer() {
    static Device::Observer current;
    return current;
}

Device::Observer currentObserver() {
    std::lock_guard<std::mutex> lock(observerMutex);
    return observer();
}

// The offscreen and dummy drivers have no screen to put a box on; a box there would fail or
// block a headless run.
bool hasRealDisplay() {
    // Without a started video subsystem there is no driver to ask about.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return false;
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0;
}

}  // namespace

void Device::vibrate(float seconds) {
    log("Vibrate: %.2f s (no motor on this device)", seconds);
    Observer current = currentObserver();
    if (current.vibrated) current.vibrated(seconds);
}

void Device::showMessageBox(const std::string& message, const std::string& title) {
    log("Message box: %s: %s", title.c_str(), message.c_str());
    Observer current = currentObserver();
    // The observer hears of the message before the box opens, because SDL's call returns only when
    // the user closes it.
    if (current.messageBox) current.messageBox(message, title);
    if (hasRealDisplay() &&
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), message.c_str(), nullptr) != 0)
        log("Message box: cannot show it: %s", SDL_GetError());
}

void Device::setObserver(Observer replacement) {
    std::lock_guard<std::mutex> lock(observerMutex);
    observer() = std::move(replacement);
}

}  // namespace engine
