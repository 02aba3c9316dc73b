/*
 * Keeps the newest Application reachable through getInstance; a destroyed one clears the pointer
 * only if still registered.
 */
#include "engine/app/Application.h"

namespace engine {

namespace {
Application* sharedApplication = nullptr;
}

Application::Application() { sharedApplication = this; }

Application::~Application() {
    if (sharedApplication == this) sharedApplication = nullptr;
}

Application* Application::getInstance() { return sharedApplication; }

}  // namespace engine
