/*
 * Makes the help film of one language by running external programs. The narration is recorded
 * first into a WAV file as long as the film, because the encoder reads it as its second input.
 * Then the storyboard draws each frame into a cairo surface, whose pixels are piped to ffmpeg. Any
 * step that fails ends the work with false.
 */
#include "video/HelpVideo.h"

#include <cmath>
#include <filesystem>
#include <iostream>
#include <vector>

#include "jobs/Process.h"
#include "sound/SoxTrack.h"
#include "sound/Speech.h"
#include "video/Storyboard.h"

namespace assetgen {
namespace {

// An existing folder is fine. The error code form reports failure as a value instead of throwing.
bool makeDirectory(const std::string& directory) {
    std::error_code error;
    std::filesystem::create_directories(directory, error);
    if (error) std::cerr << "assetgen: cannot make " << directory << ": " << error.message() << "\n";
    return !error;
}

// x264's output depends on its thread count; a fixed count gives the same film on every machine.
constexpr int kEncoderThreads = 2;

// Speaks every line at its time into one track exactly as long as the film; a language without
// a voice gets a silent track.
bool recordNarration(const std::string& workDir, const std::string& wavFile, const Language& language) {
    const std::string length = samples(secondsToSamples(Storyboard::kSeconds));
    if (language.voice.empty())
        return runProgram(sox({"-n", "-r", std::to_string(kSampleRate), "-c", "1", wavFile, "trim", "0", length}),
                          workDir + "/narration.log");
    std::vector<std::string> mix = {"-m"};
    // Each line becomes a clip of its own whose lead-in silence is its start time, so mixing all
    // clips from zero puts every line in its place.
    const auto& lines = Storyboard::narration();
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string stem = workDir + "/narration." + std::to_string(i);
        if (!runProgram(speak(language.text(lines[i].text), stem + ".raw.wav", language.voice), stem + ".0.log") ||
            !runProgram(polishSpeech(stem + ".raw.wav", stem + ".wav", lines[i].start), stem + ".1.log"))
            return false;
        mix.push_back(stem + ".wav");
    }
    // Padding by a full film length and then cutting to it gives the exact length, whether the mix
    // was shorter or longer.
    mix.insert(mix.end(), {wavFile, "pad", "0", length, "trim", "0", length, "norm", "-1"});
    return runProgram(sox(mix), workDir + "/narration.log");
}

// Raw frames carry no header, so size, rate and pixel format are spelled out and must match what
// `encodeFrames` writes; "bgra" is cairo's ARGB32 as a little-endian machine stores it. Dropping
// metadata and asking for bit-exact output keeps the file repeatable.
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
    // Rounded, so that a product just below a whole number does not lose a frame.
    const int frames = static_cast<int>(std::lround(Storyboard::kSeconds * Storyboard::kFramesPerSecond));
    for (int index = 0; index < frames; ++index) {
        // A new context for each frame starts from cairo's default state, so no transform or error
        // carries over.
        cairo_t* cr = cairo_create(frame.get());
        storyboard.draw(cr, static_cast<double>(index) / Storyboard::kFramesPerSecond);
        cairo_destroy(cr);
        // Drawing must be flushed before the pixels are read directly.
        cairo_surface_flush(frame.get());
        const unsigned char* pixels = cairo_image_surface_get_data(frame.get());
        // Written row by row, because a row in memory may be longer than its visible pixels and
        // the padding must not reach the encoder.
        for (int y = 0; y < Storyboard::kHeight; ++y)
            if (!encoder.write(pixels + y * stride, rowBytes)) return false;
    }
    return true;
}

}  // namespace

bool makeHelpVideo(const std::string& resourcesDir, const std::string& workDir, const Language& language) {
    const std::string film = language.fileName("help_video.mp4");
    // A folder named after the film keeps the narration files of different languages apart.
    const std::string filmWork = workDir + "/" + film + ".work";
    if (!makeDirectory(filmWork)) return false;
    const std::string narration = filmWork + "/narration.wav";
    if (!recordNarration(filmWork, narration, language)) return false;
    Storyboard storyboard(resourcesDir, language);
    PipedProgram encoder;
    if (!encoder.start(encoderCommand(narration, resourcesDir + "/" + film), filmWork + "/help_video.log"))
        return false;
    const bool fed = encodeFrames(storyboard, encoder);
    // `finish` stands first so that the encoder is closed even when feeding it failed.
    return encoder.finish() && fed;
}

}  // namespace assetgen
