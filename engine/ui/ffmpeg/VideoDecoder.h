#pragma once
// The video player's FFmpeg backend: opens a file, decodes it on a worker thread a few pictures
// ahead (straight RGBA, rows top to bottom, at the video's own size) and resamples its sound track
// to interleaved signed 16-bit stereo at kSoundRate. The engine's thread takes what is due on the
// player's clock. Destroying the decoder stops and joins the worker.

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

    // The newest picture whose time (seconds from the start) is at most `clock`, moved into
    // `rgba`; false when none is due. While the worker has decoded nothing beyond `clock` yet it
    // waits for it, so what is shown depends on the clock alone and not on the decoding speed.
    bool takeDuePicture(double clock, std::vector<uint8_t>& rgba);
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
