/*
 * Builds the help film in two passes. The spoken lines are first mixed into one WAV file, which
 * must be complete before ffmpeg starts because ffmpeg takes it as its second input. The
 * storyboard is then drawn frame by frame onto one reused surface, and the raw pixels are piped to
 * ffmpeg's standard input. A failure in either pass makes the result false.
 */
#include "video/HelpVideo.h"

#include <cmath>
#include <vector>

#include "jobs/Process.h"
#include "sound/SoxTrack.h"
#include "sound/Speech.h"
#include "video/Storyboard.h"

namespace assetgen {
namespace {

// x264's output depends on its thread count; a fixed count gives the same film on every machine.
constexpr int kEncoderThreads = 2;

// Speaks every line at its time into one track exactly as long as the film.
bool recordNarration(const std::string& workDir, const std::string& wavFile) {
    std::vector<std::string> mix = {"-m"};
    const auto& lines = Storyboard::narration();
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string stem = workDir + "/narration." + std::to_string(i);
        if (!runProgram(speak(lines[i].text, stem + ".raw.wav"), stem + ".0.log") ||
            !runProgram(polishSpeech(stem + ".raw.wav", stem + ".wav", lines[i].start), stem + ".1.log"))
            return false;
        mix.push_back(stem + ".wav");
    }
    const std::string length = samples(secondsToSamples(Storyboard::kSeconds));
    // Padding with a whole film's length of silence and then trimming to that length gives exactly
    // 16 seconds, however short or long the mix was.
    mix.insert(mix.end(), {wavFile, "pad", "0", length, "trim", "0", length, "norm", "-1"});
    return runProgram(sox(mix), workDir + "/narration.log");
}

// Raw video has no header, so size, rate and pixel format here must match what encodeFrames
// writes. On a little-endian machine bgra is the byte order of CAIRO_FORMAT_ARGB32.
std::vector<std::string> encoderCommand(const std::string& narration, const std::string& mp4File) {
    const std::string size = std::to_string(Storyboard::kWidth) + "x" + std::to_string(Storyboard::kHeight);
    // clang-format off
    return {"ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error", "-y",
            "-f", "rawvideo", "-pix_fmt", "bgra", "-s", size, "-r", std::to_string(Storyboard::kFramesPerSecond),
            "-i", "-", "-i", narration, "-map", "0:v", "-map", "1:a",
            "-c:v", "libx264", "-preset", "veryfast", "-crf", "27", "-pix_fmt", "yuv420p",
            "-threads", std::to_string(kEncoderThreads), "-c:a", "aac", "-b:a", "64k", "-ac", "1",
            "-t", std::to_string(Storyboard::kSeconds), "-map_metadata", "-1", "-fflags", "+bitexact",
            "-flags:a", "+bitexact", "-movflags", "+faststart", mp4File};
    // clang-format on
}

bool encodeFrames(Storyboard& storyboard, PipedProgram& encoder) {
    Surface frame(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, Storyboard::kWidth, Storyboard::kHeight));
    const int stride = cairo_image_surface_get_stride(frame.get());
    const int rowBytes = Storyboard::kWidth * 4;
    // 16 s at 25 frames a second is 400 frames, the last drawn for 15.96 s.
    const int frames = static_cast<int>(std::lround(Storyboard::kSeconds * Storyboard::kFramesPerSecond));
    for (int index = 0; index < frames; ++index) {
        cairo_t* cr = cairo_create(frame.get());
        storyboard.draw(cr, static_cast<double>(index) / Storyboard::kFramesPerSecond);
        cairo_destroy(cr);
        // Cairo may hold back drawing, so it must be flushed before the pixels are read directly.
        cairo_surface_flush(frame.get());
        const unsigned char* pixels = cairo_image_surface_get_data(frame.get());
        // Rows go out singly because the stride may exceed the 2560 bytes of picture that ffmpeg
        // expects.
        for (int y = 0; y < Storyboard::kHeight; ++y)
            if (!encoder.write(pixels + y * stride, rowBytes)) return false;
    }
    return true;
}

}  // namespace

bool makeHelpVideo(const std::string& resourcesDir, const std::string& workDir) {
    const std::string narration = workDir + "/narration.wav";
    if (!recordNarration(workDir, narration)) return false;
    Storyboard storyboard(resourcesDir);
    PipedProgram encoder;
    if (!encoder.start(encoderCommand(narration, resourcesDir + "/help_video.mp4"), workDir + "/help_video.log"))
        return false;
    const bool fed = encodeFrames(storyboard, encoder);
    // finish() stands first so that it also runs after a failed write; with the operands swapped
    // it would be skipped.
    return encoder.finish() && fed;
}

}  // namespace assetgen
