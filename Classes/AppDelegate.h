#pragma once
// The application object: start-up (services, view, search paths, the first child of a store that
// has no family yet, splash), pause and resume.

#include <memory>

#include "engine/app/Application.h"

class AppDelegate final : public engine::Application {
public:
    AppDelegate() = default;
    ~AppDelegate() override = default;

    void initGLContextAttrs() override;
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
    // Unlocked, the game ends as any program does; locked, the parental gate opens over the screen
    // that is up, and only its right answer (then Quit in the grown-ups' panel) ends the game.
    bool applicationShouldClose() override;
    // Digits, Backspace and Enter work the parental gate's keypad while it is open.
    void applicationKeyPressed(engine::Key key) override;
};

// The native entry: called once when the host's native side starts. Makes the application
// object (destroying one made before) and keeps it for the process.
AppDelegate* createApplication();
void destroyApplication();
