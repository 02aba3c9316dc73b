// The video decoder on FFmpeg, built as the module the engine loads when a video is first opened.

#include "engine/ui/VideoDecoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>

namespace engine::video {

using engine::ui::VideoStream;

namespace {

// Pictures decoded ahead of the clock: enough for the sound packets interleaved with them to
// arrive before their time, few enough to stay a few megabytes at window size.
constexpr size_t kPicturesAhead = 6;
// Clock values are sums of float frame times: a picture due "now" may look a hair late.
constexpr double kClockSlack = 1e-6;
constexpr int kSoundRate = VideoStream::kSoundRate;
constexpr int kSoundChannels = VideoStream::kSoundChannels;

std::string errorText(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

// Opens a decoder for one stream; the caller frees the returned context. On failure the result is
// nullptr and `reason` is set, since avcodec_free_context also clears the pointer that is
// returned.
AVCodecContext* openCodec(const AVStream* stream, std::string& reason) {
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!codec) {
        reason = "no decoder for its " + std::string(av_get_media_type_string(stream->codecpar->codec_type));
        return nullptr;
    }
    AVCodecContext* context = avcodec_alloc_context3(codec);
    int result = context ? avcodec_parameters_to_context(context, stream->codecpar) : AVERROR(ENOMEM);
    if (result >= 0) {
        context->thread_count = 2;
        // Tells the decoder the unit of the packets' timestamps; like the thread count, it has to
        // be set before avcodec_open2.
        context->pkt_timebase = stream->time_base;
        result = avcodec_open2(context, codec, nullptr);
    }
    if (result < 0) {
        reason = errorText(result);
        avcodec_free_context(&context);
    }
    return context;
}

// One decoded picture: its start in seconds from the file's origin, and width * height * 4 bytes
// without padding between rows.
struct Picture {
    double time;
    std::vector<uint8_t> rgba;
};

// One resampled chunk: `time` is when its first sample sounds, and the samples alternate left and
// right.
struct Sound {
    double time;
    std::vector<int16_t> samples;
};

// All the state of one open file. One thread runs run() and alone touches the FFmpeg contexts
// after opening; other threads meet it only through the fields under the mutex. The destructor
// joins nothing, so run() must have returned before this is destroyed.
struct Decoding {
    AVFormatContext* format = nullptr;
    AVCodecContext* video = nullptr;
    AVCodecContext* audio = nullptr;
    SwsContext* scaler = nullptr;
    SwrContext* resampler = nullptr;
    int videoStream = -1, audioStream = -1;
    int width = 0, height = 0;
    double origin = 0;          // the file's start time, seconds
    double pictureSeconds = 0;  // how long one picture shows
    // Where the next picture or sound should start if its frame carries no timestamp. Used only by
    // the thread in run(), hence not guarded.
    double nextPictureTime = 0, nextSoundTime = 0;

    std::mutex mutex;
    std::condition_variable changed;
    // Guarded by the mutex:
    std::deque<Picture> pictures;
    // Buffers of pictures already shown or skipped, which addPicture refills instead of
    // allocating.
    std::vector<std::vector<uint8_t>> spare;
    std::deque<Sound> sounds;
    // The latest end of any picture queued so far; sound does not extend it.
    double endTime = 0;
    // `decoded` is set when run() ends for whatever reason, a stop or a read error included.
    bool decoded = false, stopping = false;

    // The free functions accept null members, so a file whose opening failed halfway is cleaned up
    // here too.
    ~Decoding() {
        sws_freeContext(scaler);
        swr_free(&resampler);
        avcodec_free_context(&video);
        avcodec_free_context(&audio);
        avformat_close_input(&format);
    }

    // Converts a stream timestamp to seconds from the file's start. With a time base of 1/90000
    // and an origin of 1.4, timestamp 180000 is 2.0 - 1.4 = 0.6. Times before the origin become 0,
    // and a missing timestamp yields `fallback`.
    double secondsOf(int64_t timestamp, int stream, double fallback) const {
        if (timestamp == AV_NOPTS_VALUE) return fallback;
        return std::max(0.0, double(timestamp) * av_q2d(format->streams[stream]->time_base) - origin);
    }

    // Opens the sound decoder and its resampler together: on failure both are freed and `audio` is
    // null again, which is what run() and hasSound() test.
    bool openSound(std::string& reason) {
        audio = openCodec(format->streams[audioStream], reason);
        if (!audio) return false;
        AVChannelLayout in{}, out{};
        // Some files give only a channel count. The resampler needs a real layout, so the usual
        // one for that count is used.
        if (audio->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
            av_channel_layout_default(&in, audio->ch_layout.nb_channels);
        else
            av_channel_layout_copy(&in, &audio->ch_layout);
        av_channel_layout_default(&out, kSoundChannels);
        int result = swr_alloc_set_opts2(&resampler, &out, AV_SAMPLE_FMT_S16, kSoundRate, &in, audio->sample_fmt,
                                         audio->sample_rate, 0, nullptr);
        if (result >= 0) result = swr_init(resampler);
        av_channel_layout_uninit(&in);
        av_channel_layout_uninit(&out);
        if (result < 0) {
            reason = errorText(result);
            swr_free(&resampler);
            avcodec_free_context(&audio);
            return false;
        }
        return true;
    }

    void stop() {
        {
            // The flag changes under the lock so that a thread between testing its wait condition
            // and going to sleep cannot miss the wake-up. This ends waits on `changed`; a read
            // blocked inside FFmpeg is ended by the separate flag given to open().
            std::lock_guard<std::mutex> lock(mutex);
            stopping = true;
        }
        changed.notify_all();
    }

    bool isStopping() {
        std::lock_guard<std::mutex> lock(mutex);
        return stopping;
    }

    // Room for another picture, or false when asked to stop.
    bool waitForRoom() {
        std::unique_lock<std::mutex> lock(mutex);
        // Only the pictures limit the look-ahead. The test comes before each packet, not each
        // picture, so the queue can grow past kPicturesAhead when one packet, or the final drain,
        // yields several.
        changed.wait(lock, [this] { return stopping || pictures.size() < kPicturesAhead; });
        return !stopping;
    }

    // The worker's whole job, to be run once: it returns at the end of the file, at a read error
    // or after a stop.
    void run() {
        AVPacket* packet = av_packet_alloc();
        AVFrame* frame = av_frame_alloc();
        while (waitForRoom() && av_read_frame(format, packet) >= 0) {
            if (packet->stream_index == videoStream) {
                decode(video, packet, frame);
            } else if (audio && packet->stream_index == audioStream) {
                decode(audio, packet, frame);
            }
            av_packet_unref(packet);
        }
        if (!isStopping()) {
            // A null packet puts the decoder in draining mode, after which it takes no more input.
            decode(video, nullptr, frame);  // the pictures the decoder still holds
            if (audio) decode(audio, nullptr, frame);
        }
        av_frame_free(&frame);
        av_packet_free(&packet);
        std::lock_guard<std::mutex> lock(mutex);
        // Set after a stop as well, so that waitForPictureAfter cannot be left sleeping.
        decoded = true;
        changed.notify_all();
    }

    // A damaged packet is skipped; the frames around it still play.
    void decode(AVCodecContext* codec, const AVPacket* packet, AVFrame* frame) {
        if (avcodec_send_packet(codec, packet) < 0) return;
        // Takes every frame that is ready, so the decoder has room for the next packet. One packet
        // may yield no frame or several.
        while (avcodec_receive_frame(codec, frame) == 0) {
            if (codec == video) {
                addPicture(frame);
            } else {
                addSound(frame);
            }
            av_frame_unref(frame);
        }
    }

    void addPicture(const AVFrame* frame) {
        // Reuses the scaler while the frame's size and format stay the same and replaces it when
        // they change midway. The output keeps the size fixed at opening, so all buffers are
        // equally large.
        scaler = sws_getCachedContext(scaler, frame->width, frame->height, AVPixelFormat(frame->format), width, height,
                                      AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
        if (!scaler) return;
        std::vector<uint8_t> rgba;
        {
            // The lock covers only the exchange of buffers; scaling runs without it, so the
            // engine's thread is not held up meanwhile.
            std::lock_guard<std::mutex> lock(mutex);
            if (!spare.empty()) {
                rgba = std::move(spare.back());
                spare.pop_back();
            }
        }
        // A recycled buffer already has this size, so nothing is allocated or cleared.
        rgba.resize(size_t(width) * size_t(height) * 4);
        uint8_t* planes[4] = {rgba.data(), nullptr, nullptr, nullptr};
        int strides[4] = {width * 4, 0, 0, 0};
        sws_scale(scaler, frame->data, frame->linesize, 0, frame->height, planes, strides);

        double time = secondsOf(frame->best_effort_timestamp, videoStream, nextPictureTime);
        nextPictureTime = time + pictureSeconds;
        std::lock_guard<std::mutex> lock(mutex);
        pictures.push_back({time, std::move(rgba)});
        // The maximum keeps the end from moving back if a picture carries an earlier timestamp
        // than the one before.
        endTime = std::max(endTime, nextPictureTime);
        changed.notify_all();
    }

    void addSound(const AVFrame* frame) {
        // An upper bound per channel, counting what the resampler still holds. swr_convert returns
        // the true number, and the chunk is cut to it.
        int capacity = swr_get_out_samples(resampler, frame->nb_samples);
        if (capacity <= 0) return;
        std::vector<int16_t> samples(size_t(capacity) * kSoundChannels);
        uint8_t* out[1] = {reinterpret_cast<uint8_t*>(samples.data())};
        int frames =
            swr_convert(resampler, out, capacity, const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
        if (frames <= 0) return;
        samples.resize(size_t(frames) * kSoundChannels);
        double time = secondsOf(frame->best_effort_timestamp, audioStream, nextSoundTime);
        // The count is per channel: 441 frames last 0.01 s, whatever the number of samples in the
        // vector.
        nextSoundTime = time + double(frames) / kSoundRate;
        std::lock_guard<std::mutex> lock(mutex);
        // Nobody is notified, because no wait condition looks at the sounds.
        sounds.push_back({time, std::move(samples)});
    }
};

// Set on the format context while it opens and reads: a blocking read gives up once the decoder
// is stopping.
int interrupted(void* stopping) { return static_cast<const std::atomic<bool>*>(stopping)->load() ? 1 : 0; }

// Passes the engine's calls on to Decoding. Size and hasSound() are read without the lock because
// open() settles them before run() can start.
class FfmpegVideoStream final : public VideoStream {
public:
    // `stopping` is kept by pointer and polled during blocking reads, so it must outlive the
    // stream.
    static std::unique_ptr<FfmpegVideoStream> open(const std::string& path, const std::atomic<bool>* stopping,
                                                   std::string& reason);

    int width() const override { return _d.width; }
    int height() const override { return _d.height; }
    bool hasSound() const override { return _d.audio != nullptr; }
    void run() override { _d.run(); }
    void stop() override { _d.stop(); }
    bool takeDuePicture(double clock, std::vector<uint8_t>& rgba) override;
    void waitForPictureAfter(double clock) override;
    void recycle(std::vector<uint8_t>&& rgba) override;
    void takeSound(double until, std::vector<int16_t>& samples) override;
    bool isFinished(double clock) override;

private:
    Decoding _d;
};

std::unique_ptr<FfmpegVideoStream> FfmpegVideoStream::open(const std::string& path, const std::atomic<bool>* stopping,
                                                           std::string& reason) {
    // FFmpeg's log level holds for the whole process, so setting it once serves every stream, even
    // when two are opened at the same time.
    static std::once_flag quiet;
    std::call_once(quiet, [] { av_log_set_level(AV_LOG_FATAL); });  // our own log line says what went wrong
    auto decoder = std::make_unique<FfmpegVideoStream>();
    Decoding& d = decoder->_d;
    d.format = avformat_alloc_context();
    if (!d.format) {
        reason = errorText(AVERROR(ENOMEM));
        return nullptr;
    }
    // Set before the input is opened, so that opening and probing can be interrupted too.
    d.format->interrupt_callback.callback = interrupted;
    d.format->interrupt_callback.opaque = const_cast<std::atomic<bool>*>(stopping);
    // On failure this frees the context and nulls d.format, so the destructor does not free it
    // twice.
    int result = avformat_open_input(&d.format, path.c_str(), nullptr, nullptr);
    if (result >= 0) result = avformat_find_stream_info(d.format, nullptr);
    if (result < 0) {
        reason = errorText(result);
        return nullptr;
    }
    d.videoStream = av_find_best_stream(d.format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (d.videoStream < 0) {
        reason = "no video stream";
        return nullptr;
    }
    AVStream* stream = d.format->streams[d.videoStream];
    d.video = openCodec(stream, reason);
    if (!d.video) return nullptr;
    d.width = d.video->width;
    d.height = d.video->height;
    if (d.width <= 0 || d.height <= 0) {
        reason = "no picture size";
        return nullptr;
    }
    // The container's start time counts in microseconds: 1400000 gives 1.4.
    d.origin = d.format->start_time == AV_NOPTS_VALUE ? 0 : double(d.format->start_time) / AV_TIME_BASE;
    AVRational rate = av_guess_frame_rate(d.format, stream, nullptr);
    // The inverse of the frame rate: 30000/1001 gives about 0.0334 s. Without a usable rate, 0.04
    // s is assumed.
    d.pictureSeconds = rate.num > 0 && rate.den > 0 ? av_q2d(av_inv_q(rate)) : 1.0 / 25;

    // Prefers a sound track that belongs with the chosen video stream.
    d.audioStream = av_find_best_stream(d.format, AVMEDIA_TYPE_AUDIO, -1, d.videoStream, nullptr, 0);
    std::string soundReason;
    if (d.audioStream >= 0 && !d.openSound(soundReason)) d.audioStream = -1;  // plays without sound
    return decoder;
}

bool FfmpegVideoStream::takeDuePicture(double clock, std::vector<uint8_t>& rgba) {
    Decoding& d = _d;
    std::lock_guard<std::mutex> lock(d.mutex);
    bool found = false;
    while (!d.pictures.empty() && d.pictures.front().time <= clock + kClockSlack) {
        // A later picture is due as well, so the one taken a moment ago is skipped and its buffer
        // reused. With pictures at 0.00, 0.04 and 0.08 and a clock of 0.05, 0.00 goes to `spare`,
        // 0.04 is returned and 0.08 stays queued.
        if (found) d.spare.push_back(std::move(rgba));
        rgba = std::move(d.pictures.front().rgba);
        d.pictures.pop_front();
        found = true;
    }
    // Room has been made: wakes the worker in waitForRoom().
    if (found) d.changed.notify_all();
    return found;
}

void FfmpegVideoStream::waitForPictureAfter(double clock) {
    Decoding& d = _d;
    std::unique_lock<std::mutex> lock(d.mutex);
    d.changed.wait(lock, [&d, clock] {
        // A full queue must end the wait, because the worker is then itself waiting for room and
        // would add nothing more.
        return d.decoded || d.stopping || d.pictures.size() >= kPicturesAhead ||
               (!d.pictures.empty() && d.pictures.back().time > clock + kClockSlack);
    });
}

void FfmpegVideoStream::recycle(std::vector<uint8_t>&& rgba) {
    std::lock_guard<std::mutex> lock(_d.mutex);
    // The contents do not matter, as addPicture resizes the buffer and overwrites it.
    _d.spare.push_back(std::move(rgba));
}

void FfmpegVideoStream::takeSound(double until, std::vector<int16_t>& samples) {
    std::lock_guard<std::mutex> lock(_d.mutex);
    // Chunks are handed over whole, so the last may run past `until`: one starting at 0.98 and
    // lasting 0.03 is taken for 1.0 and ends at 1.01.
    while (!_d.sounds.empty() && _d.sounds.front().time < until) {
        const std::vector<int16_t>& chunk = _d.sounds.front().samples;
        samples.insert(samples.end(), chunk.begin(), chunk.end());
        _d.sounds.pop_front();
    }
}

bool FfmpegVideoStream::isFinished(double clock) {
    std::lock_guard<std::mutex> lock(_d.mutex);
    // Sound not yet taken does not count. If no picture was ever decoded, endTime is still 0 and
    // the video is finished as soon as decoding ends.
    return _d.decoded && _d.pictures.empty() && clock + kClockSlack >= _d.endTime;
}

}  // namespace

}  // namespace engine::video

// The module's entry point, with C linkage so that it can be looked up by its plain name. `path`
// and `reason` must not be null.
extern "C" __attribute__((visibility("default"))) engine::ui::VideoStream* verdalo_open_video_stream(
    const char* path, const std::atomic<bool>* stopping, std::string* reason) {
    // Ownership passes to the caller as a raw pointer, or nullptr with `reason` filled in.
    return engine::video::FfmpegVideoStream::open(path, stopping, *reason).release();
}
