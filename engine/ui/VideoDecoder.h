#pragma once
// The video player's decoder: opens a file and decodes it on a worker thread of its own a few
// pictures ahead (straight RGBA, rows top to bottom, at the video's own size), resampling its sound
// track to interleaved signed 16-bit stereo at kSoundRate. The worker does the opening too (loading
// the decoding module, reading the file's header and streams), so the engine's thread neither waits
// for the file nor for the module: it asks whether the file is open yet, then takes what is due on
// the player's clock. Destroying the decoder stops the worker, an opening in progress included, and
// joins it.
//
// The decoding itself (FFmpeg and the codecs it brings, some 90 libraries) lives in a module of
// its own that is loaded the first time a video is opened: a player who has seen the help video
// never has those libraries in memory. The host names the module's file.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace engine::ui {

// An open file, as the decoding module gives it. Its worker side (run, stop) is the decoder's; the
// rest is the engine thread's and returns at once unless it says otherwise.
class VideoStream {
public:
    static constexpr int kSoundRate = 44100;
    static constexpr int kSoundChannels = 2;

    virtual ~VideoStream() = default;
    VideoStream(const VideoStream&) = delete;
    VideoStream& operator=(const VideoStream&) = delete;

    virtual int width() const = 0;
    virtual int height() const = 0;
    virtual bool hasSound() const = 0;

    // Decodes on the calling thread, keeping a few pictures ahead, until the file ends or stop().
    virtual void run() = 0;
    // From any thread: run() returns soon.
    virtual void stop() = 0;

    // The newest decoded picture whose time (seconds from the start) is at most `clock`, moved
    // into `rgba`; false when none is ready. A picture the worker has not decoded yet is taken by
    // a later call, and the caller shows the last one until then.
    virtual bool takeDuePicture(double clock, std::vector<uint8_t>& rgba) = 0;
    // Blocks until the worker has decoded a picture later than `clock`, filled its look-ahead, or
    // reached the end. For callers that step the clock faster than real time and want the
    // pictures a display would show; never the frame's own path.
    virtual void waitForPictureAfter(double clock) = 0;
    // Hands a picture's buffer back for reuse.
    virtual void recycle(std::vector<uint8_t>&& rgba) = 0;
    // Appends the sound that starts before `until` (interleaved samples).
    virtual void takeSound(double until, std::vector<int16_t>& samples) = 0;
    // Everything is decoded and every picture taken; `clock` has reached the last picture's end.
    virtual bool isFinished(double clock) = 0;

protected:
    VideoStream() = default;
};

class VideoDecoder final {
public:
    enum class State { Opening, Open, Failed };

    // The decoding module, a shared object with the entry point below. Set before the first open.
    static void setModuleFile(const std::string& file);

    // Starts opening `path` on the worker, which then decodes it; returns at once.
    explicit VideoDecoder(const std::string& path);
    ~VideoDecoder();
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    State state() const;
    // Blocks until the file is open or could not be opened. For callers that step frames back to
    // back (see VideoStream::waitForPictureAfter); never the frame's own path.
    State waitUntilOpened();
    // Once it failed: why, in a few words (the file cannot be played, or the module not loaded).
    std::string failure() const;
    // Once open, the file's stream; nullptr before and after a failure.
    VideoStream* stream() const;

private:
    void open(const std::string& path);

    mutable std::mutex _mutex;
    std::condition_variable _opened;
    State _state = State::Opening;  // guarded by the mutex, as the two below
    std::unique_ptr<VideoStream> _stream;
    std::string _failure;
    std::atomic<bool> _stopping{false};  // also read by the module while it opens the file
    std::thread _worker;                 // last: it starts once everything above is made
};

}  // namespace engine::ui

// The module's one entry point: the stream of the file, or nullptr with `reason` filled in. An
// opening cut short once `stopping` is set fails.
extern "C" engine::ui::VideoStream* verdalo_open_video_stream(const char* path, const std::atomic<bool>* stopping,
                                                              std::string* reason);
