#pragma once
// The video player's decoder: opens a file, decodes it on a worker thread a few pictures ahead
// (straight RGBA, rows top to bottom, at the video's own size) and resamples its sound track to
// interleaved signed 16-bit stereo at kSoundRate. The engine's thread takes what is due on the
// player's clock and never waits for the worker. Destroying the decoder stops and joins the worker.
//
// The decoding itself (FFmpeg and the codecs it brings, some 90 libraries) lives in a module of
// its own that is loaded the first time a video is opened: a player who has seen the help video
// never has those libraries in memory. The host names the module's file.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine::ui {

class VideoDecoder {
public:
    static constexpr int kSoundRate = 44100;
    static constexpr int kSoundChannels = 2;

    // The decoding module, a shared object with the entry point below. Set before the first open.
    static void setModuleFile(const std::string& file);
    // nullptr when the file cannot be played (or the module cannot be loaded); `reason` then says
    // why in a few words.
    static std::unique_ptr<VideoDecoder> open(const std::string& path, std::string& reason);

    virtual ~VideoDecoder() = default;
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    virtual int width() const = 0;
    virtual int height() const = 0;
    virtual bool hasSound() const = 0;
    virtual void start() = 0;

    // The newest decoded picture whose time (seconds from the start) is at most `clock`, moved
    // into `rgba`; false when none is ready. Returns at once: a picture the worker has not decoded
    // yet is taken by a later call, and the caller shows the last one until then.
    virtual bool takeDuePicture(double clock, std::vector<uint8_t>& rgba) = 0;
    // Blocks until the worker has decoded a picture later than `clock`, filled its look-ahead, or
    // reached the end (at once when it was not started). For callers that step the clock faster
    // than real time and want the pictures a display would show; never the frame's own path.
    virtual void waitForPictureAfter(double clock) = 0;
    // Hands a picture's buffer back for reuse.
    virtual void recycle(std::vector<uint8_t>&& rgba) = 0;
    // Appends the sound that starts before `until` (interleaved samples).
    virtual void takeSound(double until, std::vector<int16_t>& samples) = 0;
    // Everything is decoded and every picture taken; `clock` has reached the last picture's end.
    virtual bool isFinished(double clock) = 0;

protected:
    VideoDecoder() = default;
};

}  // namespace engine::ui

// The module's one entry point: a decoder of the file, or nullptr with `reason` filled in.
extern "C" engine::ui::VideoDecoder* verdalo_open_video_decoder(const char* path, std::string* reason);
