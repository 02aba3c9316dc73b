#pragma once
// The video player's FFmpeg backend: opens a file, decodes it on a worker thread a few pictures
// ahead (straight RGBA, rows top to bottom, at the video's own size) and resamples its sound track
// to interleaved signed 16-bit stereo at kSoundRate. The engine's thread takes what is due on the
// player's clock and never waits for the worker. Destroying the decoder stops and joins the worker.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine::ui {

class VideoDecoder final {
public:
    static constexpr int kSoundRate = 44100;
    static constexpr int kSoundChannels = 2;

    // nullptr when the file cannot be played; `reason` then says why in a few words.
    static std::unique_ptr<VideoDecoder> open(const std::string& path, std::string& reason);
    ~VideoDecoder();
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    int width() const;
    int height() const;
    bool hasSound() const;
    void start();

    // The newest decoded picture whose time (seconds from the start) is at most `clock`, moved
    // into `rgba`; false when none is ready. Returns at once: a picture the worker has not decoded
    // yet is taken by a later call, and the caller shows the last one until then.
    bool takeDuePicture(double clock, std::vector<uint8_t>& rgba);
    // Blocks until the worker has decoded a picture later than `clock`, filled its look-ahead, or
    // reached the end (at once when it was not started). For callers that step the clock faster
    // than real time and want the pictures a display would show; never the frame's own path.
    void waitForPictureAfter(double clock);
    // Hands a picture's buffer back for reuse.
    void recycle(std::vector<uint8_t>&& rgba);
    // Appends the sound that starts before `until` (interleaved samples).
    void takeSound(double until, std::vector<int16_t>& samples);
    // Everything is decoded and every picture taken; `clock` has reached the last picture's end.
    bool isFinished(double clock);

private:
    struct Impl;
    VideoDecoder();
    std::unique_ptr<Impl> _impl;
};

}  // namespace engine::ui
