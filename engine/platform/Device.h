#pragma once
// The device's motor and message box. The desktop has no motor; its message box is SDL's, shown
// only when a real display is up.

#include <functional>
#include <string>

namespace engine {

class Device final {
public:
    static void vibrate(float seconds);  // desktop: no motor; logs and notifies the observer
    // Platform message box; may be called from any thread. Desktop: SDL's simple message box when a
    // real video driver is up, otherwise only logged. Tests install an observer that records calls.
    static void showMessageBox(const std::string& message, const std::string& title);
    struct Observer {
        std::function<void(float)> vibrated;
        std::function<void(const std::string&, const std::string&)> messageBox;  // (message, title)
    };
    static void setObserver(Observer observer);  // empty Observer removes it
};

}  // namespace engine
