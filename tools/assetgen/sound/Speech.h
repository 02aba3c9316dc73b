#pragma once

#include <string>
#include <vector>

namespace assetgen {

// espeak-ng speaking text into a WAV file (22050 Hz mono) in the game's voice: a warm, slow,
// child-directed female variant, pitched a little high, of the language's voice.
std::vector<std::string> speak(const std::string& text, const std::string& wavFile, const std::string& voice = "en-us");

// sox turning raw speech into a 44100 Hz mono clip: leading and trailing silence cut, rumble
// filtered, a little room added, normalised; `leadIn` seconds of silence before it.
std::vector<std::string> polishSpeech(const std::string& rawWav, const std::string& wavFile, double leadIn = 0.02);

}  // namespace assetgen
