#pragma once
// The headless harness: the engine on an offscreen SDL window with a real GL ES context, a
// temporary home (writable folder, cache, pictures), the recording audio backend and a fixed
// seed for the shared random generator. A test steps frames with a fixed dt and touches screen
// points (window points, origin bottom left). Each frame first lets playing videos decode what it
// shows, since fixed-dt frames run faster than a display's.

#include <memory>
#include <string>

#include "engine/audio/recording/RecordingAudioEngine.h"
#include "engine/base/Color.h"
#include "engine/base/Math.h"
#include "engine/image/Image.h"
#include "support/common/LogCapture.h"
#include "support/common/TempDir.h"

namespace engine {
class Scene;
class Texture2D;
class TouchInput;
}  // namespace engine

namespace testing_support {

class Harness {
public:
    static constexpr float kFrame = 1.0f / 60;

    explicit Harness(engine::Size window = engine::Size(1024, 768), uint32_t seed = 12345);
    ~Harness();
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    void run(engine::Scene* scene);
    void step(int frames = 1);
    // Steps whole frames until at least `seconds` of game time have passed.
    void advance(float seconds);
    // For tests of what the game does rather than what it draws: of the frames stepped, only one
    // in `oneIn` is drawn (every frame still updates the scene, its timers and actions), and a
    // screenshot always draws its own frame. Software GL spends nearly all of a park frame drawing.
    void drawOneFrameIn(int oneIn) { _drawOneIn = oneIn > 1 ? oneIn : 1; }
    // What the tests of the game's screens draw: they check the scene, the store and the sounds,
    // and look at pixels through screenshots; drawing every eighth frame still draws each state
    // that lasts longer than an eighth of a second.
    static constexpr int kScreenTestDrawing = 8;

    void touchDown(const engine::Vec2& point, int id = 0);
    void touchMove(const engine::Vec2& point, int id = 0);
    void touchUp(const engine::Vec2& point, int id = 0);
    // Down, one frame, up, one frame.
    void tap(const engine::Vec2& point);
    // Down, moves over `seconds`, up.
    void drag(const engine::Vec2& from, const engine::Vec2& to, float seconds);
    engine::TouchInput& input() { return *_input; }

    // Draws one frame and returns it (rows top to bottom).
    engine::Image screenshot();
    // A pixel of the last screenshot, in window points with the origin at the bottom left.
    static engine::Color4B pixelAt(const engine::Image& image, const engine::Vec2& point);
    // Saves the picture next to the build's test output, for a person to look at.
    std::string saveForInspection(const engine::Image& image, const std::string& name) const;

    engine::RecordingAudioEngine& audio() { return *_audio; }
    LogCapture& logs() { return _logs; }
    const TempDir& home() const { return _home; }
    std::string writablePath() const;
    engine::Size windowSize() const { return _window; }

    // Closes and reopens the store, as a restart of the game would.
    void reopenStore();

private:
    void stepFrame(bool draw);

    TempDir _home;
    LogCapture _logs;
    engine::Size _window;
    engine::RecordingAudioEngine* _audio = nullptr;
    std::unique_ptr<engine::TouchInput> _input;
    int _drawOneIn = 1;
    int _framesUndrawn = 0;
};

// The window asks for a new size and the game hears of it as the desktop host passes it on; then
// one frame.
void resizeWindow(Harness& harness, const engine::Size& size);
// A picture that is being decoded whole on its thread (see Texture2D::showAtScale) held whole:
// waits for the decoding, then draws the frames its upload takes, in which no time passes.
void holdWhole(engine::Texture2D* texture);

}  // namespace testing_support
