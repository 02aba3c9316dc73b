// Every sound and the help video decode from start to end with FFmpeg, the decoder the game's
// video player uses, and last as long as the game needs them to; every language of the game has
// its help film, and its praise spoken aloud unless espeak-ng has no voice for it.

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include "assets/AssetFiles.h"

namespace {

// Decodes whole media files with FFmpeg and checks what came out: codec, length, loudness and
// decoding errors. Decoding a file opens it, attaches one decoder to its best audio stream and one
// to its best video stream, hands each packet to the decoder it belongs to and drains both at the
// end. The results collect in plain structs that outlive the FFmpeg objects, so the tests compare
// values only. The tests for single languages take their list of codes from po/LINGUAS and learn
// from the build's voice list whether speech or silence is expected.
struct StreamDecode {
    bool found = false;
    AVCodecID codec = AV_CODEC_ID_NONE;
    int frames = 0;
    double seconds = 0;  // audio: decoded samples over the rate; video: frames over the frame rate
    int errors = 0;
    float peak = 0;  // audio: the loudest sample, 1 at full scale
};

struct Decoded {
    std::string error;  // empty when the file opened
    double containerSeconds = 0;
    StreamDecode audio, video;
};

// Owns the codec context and the frame for one stream and writes its findings straight into the
// caller's StreamDecode, which must outlive it.
class Decoder final {
public:
    Decoder(AVFormatContext* format, AVMediaType type, StreamDecode& result) : result_(result), type_(type) {
        index_ = av_find_best_stream(format, type, -1, -1, nullptr, 0);
        // A file without such a stream is not an error: the result just keeps found false.
        if (index_ < 0) return;
        const AVStream* stream = format->streams[index_];
        const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
        context_ = avcodec_alloc_context3(codec);
        if (!codec || avcodec_parameters_to_context(context_, stream->codecpar) < 0 ||
            avcodec_open2(context_, codec, nullptr) < 0) {
            ++result_.errors;
            return;
        }
        // A stream of unknown rate can give 0 or, from 0/0, NaN here. Neither passes the later
        // test for > 0, so its frames are counted but add no time.
        frameRate_ = av_q2d(stream->avg_frame_rate);
        result_.found = true;
        result_.codec = stream->codecpar->codec_id;
        frame_ = av_frame_alloc();
    }
    // Also correct after an early return from the constructor, since both calls accept a pointer
    // to null.
    ~Decoder() {
        av_frame_free(&frame_);
        avcodec_free_context(&context_);
    }
    // A copy would free the same context and frame a second time.
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;

    // -1 matches no packet's stream index, so decode() is not reached without an open context and
    // a frame.
    int index() const { return result_.found ? index_ : -1; }

    // A packet of this stream, or nullptr at the end to drain the decoder.
    void decode(const AVPacket* packet) {
        if (avcodec_send_packet(context_, packet) < 0) {
            ++result_.errors;
            return;
        }
        // One packet may yield no frame or several, so everything ready is taken before the next
        // packet is sent.
        while (avcodec_receive_frame(context_, frame_) == 0) {
            ++result_.frames;
            if (type_ == AVMEDIA_TYPE_AUDIO) {
                // An MP3 frame of 1152 samples at 44100 Hz adds about 0.026 s. Without the cast
                // the integer division would add 0.
                result_.seconds += static_cast<double>(frame_->nb_samples) / frame_->sample_rate;
                measurePeak();
            } else if (frameRate_ > 0)
                result_.seconds += 1 / frameRate_;
        }
    }

private:
    // MP3 and AAC decode to planar floats.
    void measurePeak() {
        // Samples in another format are not measured, so the peak stays 0 as if the stream were
        // silent.
        if (frame_->format != AV_SAMPLE_FMT_FLTP) return;
        for (int channel = 0; channel < frame_->ch_layout.nb_channels; ++channel) {
            // Planar audio keeps one plane per channel, and extended_data reaches them all even
            // when there are more than the frame's data array holds.
            const auto* samples = reinterpret_cast<const float*>(frame_->extended_data[channel]);
            for (int i = 0; i < frame_->nb_samples; ++i) result_.peak = std::max(result_.peak, std::abs(samples[i]));
        }
    }

    StreamDecode& result_;
    AVMediaType type_;
    int index_ = -1;
    double frameRate_ = 0;
    AVCodecContext* context_ = nullptr;
    AVFrame* frame_ = nullptr;
};

Decoded decodeFile(const std::string& path) {
    Decoded decoded;
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) {
        decoded.error = "cannot open " + path;
        return decoded;
    }
    if (avformat_find_stream_info(format, nullptr) >= 0) {
        // The duration is in microseconds: 12500000 gives 12.5 s. An unknown duration is a
        // negative number and becomes 0.
        decoded.containerSeconds = format->duration > 0 ? static_cast<double>(format->duration) / AV_TIME_BASE : 0;
        // Both decoders live only in this block, so they are destroyed before the format context
        // is closed below.
        Decoder audio(format, AVMEDIA_TYPE_AUDIO, decoded.audio);
        Decoder video(format, AVMEDIA_TYPE_VIDEO, decoded.video);
        AVPacket* packet = av_packet_alloc();
        while (av_read_frame(format, packet) >= 0) {
            if (packet->stream_index == audio.index())
                audio.decode(packet);
            else if (packet->stream_index == video.index())
                video.decode(packet);
            // Each read hands over a new reference to packet data, which must be released before
            // the packet is reused.
            av_packet_unref(packet);
        }
        av_packet_free(&packet);
        // Decoders may hold back their last frames; without draining, the counted length would
        // come out short.
        if (audio.index() >= 0) audio.decode(nullptr);
        if (video.index() >= 0) video.decode(nullptr);
    } else {
        decoded.error = "no stream information in " + path;
    }
    avformat_close_input(&format);
    return decoded;
}

struct SoundLength {
    const char* kind;
    double minSeconds, maxSeconds;
};

// Music loops run half a minute to a minute; the rain must end before the game's 2 s loop starts
// it again; effects and voices are short.
SoundLength lengthFor(const std::string& name) {
    if (name == "title_bg.mp3" || name == "game_bg_1.mp3" || name == "game_bg_2.mp3") return {"music", 30, 60};
    if (name == "rain_cloud.mp3") return {"rain", 0.5, 2.0};
    return {"effect", 0.05, 4.0};
}

TEST(Media, EverySoundDecodesAsMp3OfItsLength) {
    std::vector<std::string> sounds;
    for (const std::string& name : asset_files::readExpectedAssets().resources)
        if (asset_files::endsWith(name, ".mp3")) sounds.push_back(name);
    ASSERT_GE(sounds.size(), 38u);  // 3 loops, 23 effects and keys, 12 praise voices
    for (const std::string& name : sounds) {
        SCOPED_TRACE(name);
        const Decoded decoded = decodeFile(asset_files::resourcesDir() + "/" + name);
        ASSERT_EQ(decoded.error, "");
        ASSERT_TRUE(decoded.audio.found);
        EXPECT_EQ(decoded.audio.codec, AV_CODEC_ID_MP3);
        EXPECT_EQ(decoded.audio.errors, 0);
        // FFmpeg presents cover art embedded in an MP3 as a video stream, so this also keeps such
        // pictures out.
        EXPECT_FALSE(decoded.video.found);
        const SoundLength length = lengthFor(name);
        EXPECT_GE(decoded.audio.seconds, length.minSeconds) << length.kind;
        EXPECT_LT(decoded.audio.seconds, length.maxSeconds) << length.kind;
    }
}

TEST(Media, HelpVideoDecodesWithPictureAndNarration) {
    const Decoded decoded = decodeFile(asset_files::resourcesDir() + "/help_video.mp4");
    ASSERT_EQ(decoded.error, "");
    // This is the length the container reports; the decoded lengths are checked separately below,
    // because a file cut short can still claim its full duration.
    EXPECT_GE(decoded.containerSeconds, 10);
    EXPECT_LE(decoded.containerSeconds, 20);

    ASSERT_TRUE(decoded.video.found);
    EXPECT_THAT(decoded.video.codec, testing::AnyOf(AV_CODEC_ID_H264, AV_CODEC_ID_MPEG4));
    EXPECT_EQ(decoded.video.errors, 0);
    EXPECT_GE(decoded.video.seconds, 10);
    EXPECT_LE(decoded.video.seconds, 20);

    ASSERT_TRUE(decoded.audio.found);
    EXPECT_THAT(decoded.audio.codec, testing::AnyOf(AV_CODEC_ID_AAC, AV_CODEC_ID_MP3));
    EXPECT_EQ(decoded.audio.errors, 0);
    EXPECT_GE(decoded.audio.seconds, 10);
    EXPECT_LE(decoded.audio.seconds, 20);
}

// build/praise_voices.txt: "code voice" a line for English and every language of po/LINGUAS,
// the voice "-" where espeak-ng has none.
std::map<std::string, std::string> praiseVoices() {
    std::map<std::string, std::string> voices;
    std::ifstream lines(VERDALO_BUILD_DIR "/praise_voices.txt");
    // A missing file leaves the map empty, and every language then fails at its first assertion.
    for (std::string code, voice; lines >> code >> voice;) voices[code] = voice;
    return voices;
}

std::vector<std::string> gameLanguages() {
    std::vector<std::string> codes = {"en"};
    std::ifstream linguas(VERDALO_SOURCE_DIR "/po/LINGUAS");
    // The whole line becomes the code, so LINGUAS must hold one code a line with no trailing
    // space.
    for (std::string line; std::getline(linguas, line);)
        if (!line.empty() && line[0] != '#') codes.push_back(line);
    return codes;
}

// English files carry no suffix: "Great" is Great.mp3 for "en" and Great-de.mp3 for "de".
std::string fileIn(const std::string& code, const std::string& stem, const std::string& extension) {
    return asset_files::resourcesDir() + "/" + stem + (code == "en" ? "" : "-" + code) + extension;
}

class GameLanguage : public ::testing::TestWithParam<std::string> {};

TEST_P(GameLanguage, HasItsFilmAndSpeaksItsPraiseUnlessVoiceless) {
    const std::string code = GetParam();
    const auto voices = praiseVoices();
    ASSERT_TRUE(voices.count(code)) << "praise_voices.txt names every language";
    const bool voiced = voices.at(code) != "-";
    const Decoded film = decodeFile(fileIn(code, "help_video", ".mp4"));
    ASSERT_EQ(film.error, "");
    EXPECT_TRUE(film.video.found);
    EXPECT_GE(film.video.seconds, 10);
    // A film without an audio stream and one with a silent track both have a peak near 0, so
    // either suits a voiceless language.
    EXPECT_EQ(film.audio.peak > 0.05f, voiced) << "the narration is heard exactly when there is a voice";
    for (const char* praise : {"Awesome", "Excellent", "Fantabulous", "Great", "Incredible", "Keep it up", "Lovely",
                               "Marvellous", "Outstanding", "Superb", "Very Good", "Wonderful"}) {
        SCOPED_TRACE(praise);
        const std::string file = fileIn(code, praise, ".mp3");
        if (!voiced) {
            EXPECT_FALSE(std::ifstream(file).good()) << "a voiceless language says nothing: " << file;
            continue;
        }
        const Decoded decoded = decodeFile(file);
        ASSERT_EQ(decoded.error, "");
        EXPECT_GE(decoded.audio.seconds, 0.2);
        EXPECT_LT(decoded.audio.seconds, 4.0);
        EXPECT_GT(decoded.audio.peak, 0.3f) << "not silent";
    }
}

// The list is read before any test runs. The codes become test names, which GoogleTest requires to
// be unique and made of letters, digits and underscores, so a code with a hyphen would be
// rejected.
INSTANTIATE_TEST_SUITE_P(Linguas, GameLanguage, ::testing::ValuesIn(gameLanguages()),
                         [](const auto& info) { return info.param; });

}  // namespace
