#pragma once
// Plays a video file in the widget's rectangle: the file is opened and its pictures decoded ahead
// on a worker thread, and shown as their time comes on the player's own clock, which starts with
// the first frame after the file is open and moves by the frame time the engine hands it (so a
// fixed-step run plays a 1 s video in 1 s of frames); the sound track goes to the audio engine's
// stream. A frame never waits for the decoder: not for the file to open, and a picture that is not
// ready in time shows late, the last one staying until then. Events reach the listener during the
// player's update on the engine's thread, never inside play(), pause(), resume() or stop(), so a
// listener may call any of them. A file that is missing or cannot be decoded logs one line and
// completes (at the first frame after its opening failed).

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/Widget.h"

namespace engine {
class Sprite;
class Texture2D;
}  // namespace engine

namespace engine::ui {

class VideoDecoder;

class VideoPlayer final : public Widget {
public:
    enum class EventType { PLAYING = 0, PAUSED, STOPPED, COMPLETED };

    static VideoPlayer* create();
    bool init() override;

    // Looked up through FileUtils when playing starts.
    void setFileName(const std::string& file) { _fileName = file; }
    const std::string& getFileName() const { return _fileName; }
    // On: the picture fits the rectangle with its own proportions; off: it fills the rectangle.
    void setKeepAspectRatioEnabled(bool enabled);
    bool isKeepAspectRatioEnabled() const { return _keepAspectRatio; }
    void setContentSize(const Size& size) override;

    // From the start (or, when paused, from where it paused). PLAYING follows once the file is open.
    void play();
    // While it plays (a file still opening plays when it is open).
    void pause();
    void resume();
    // Ends the playback and its worker. STOPPED follows when it was opening, playing or paused.
    void stop();
    bool isPlaying() const { return _state == State::Playing; }
    // Replaces the previous listener; the sender is the player.
    void addEventListener(std::function<void(Ref* sender, EventType type)> listener);

    // Seconds of video played so far.
    double getCurrentTime() const { return _clock; }

    // For frames stepped back to back with a fixed dt (the test harness, `--fast`), whose clock
    // runs faster than the decoders: blocks until each playing video has decoded what the next
    // frame of `dt` seconds is due to show, so that what is shown depends on the frames alone.
    static void waitForDecoders(float dt);

    void update(float dt) override;
    void onEnter() override;
    void onExit() override;

private:
    enum class State { Idle, Opening, Playing, Paused, Stopped, Completed };

    VideoPlayer();
    ~VideoPlayer() override;
    void closePlayback();
    void startOnceOpen();
    void cannotPlay(const std::string& reason);
    void complete();
    void showDuePicture();
    void feedSound();
    void fitPicture();
    void queueEvent(EventType type);
    void deliverEvents();

    std::string _fileName;
    bool _keepAspectRatio = false;
    State _state = State::Idle;
    double _clock = 0;
    std::unique_ptr<VideoDecoder> _decoder;
    unsigned _soundStream = 0;   // the audio engine's stream; 0: none
    Sprite* _picture = nullptr;  // child
    RefPtr<Texture2D> _texture;
    std::vector<EventType> _pendingEvents;
    std::function<void(Ref*, EventType)> _listener;
};

}  // namespace engine::ui
