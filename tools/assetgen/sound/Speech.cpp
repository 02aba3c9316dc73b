/*
 * Builds the command lines that speak a text and clean up the recording.
 */
#include "sound/Speech.h"

#include "sound/SoxTrack.h"

namespace assetgen {

std::vector<std::string> speak(const std::string& text, const std::string& wavFile, const std::string& voice) {
    return {"espeak-ng", "-v", voice + "+f3", "-s", "120", "-p", "66", "-a", "160", "-w", wavFile, text};
}

// `silence` trims only the front, so the clip is reversed, trimmed again and turned back. The
// lead-in is added after the trimming, which would otherwise remove it.
std::vector<std::string> polishSpeech(const std::string& rawWav, const std::string& wavFile, double leadIn) {
    // clang-format off
    return sox({rawWav, "-r", std::to_string(kSampleRate), "-b", "16", wavFile, "silence", "1", "0.01", "0.5%",
                "reverse", "silence", "1", "0.01", "0.5%", "reverse", "highpass", "90", "pad", std::to_string(leadIn),
                "0.3", "reverb", "22", "50", "40", "100", "0", "-8", "norm", "-1"});
    // clang-format on
}

}  // namespace assetgen
