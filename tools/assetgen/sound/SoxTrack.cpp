/*
 * Builds sox and lame argument lists and converts musical units into the text sox expects. A
 * SoxTrack collects segments and their total length, which callers compare between tracks before
 * asking for the command.
 */
#include "sound/SoxTrack.h"

#include <cmath>
#include <cstdio>

namespace assetgen {

std::string samples(long count) { return std::to_string(count) + "s"; }

long secondsToSamples(double seconds) { return std::lround(seconds * kSampleRate); }

std::string hertz(double frequency) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", frequency);
    return text;
}

// Note 69 is 440 Hz and twelve notes double the frequency, so note 57 gives 220 Hz.
double midiFrequency(int midiNote) { return 440.0 * std::pow(2.0, (midiNote - 69) / 12.0); }

void SoxTrack::add(long length, const std::vector<std::string>& sound) {
    // ":" separates effects chains, so the first segment goes without one.
    if (!arguments_.empty()) arguments_.push_back(":");
    arguments_.push_back("synth");
    arguments_.push_back(samples(length));
    arguments_.insert(arguments_.end(), sound.begin(), sound.end());
    length_ += length;
}

// A 1764-sample hit in a 12250-sample slot gets 10486 samples of padding.
void SoxTrack::addShort(long length, long soundLength, const std::vector<std::string>& sound) {
    if (soundLength >= length) {
        add(length, sound);
        return;
    }
    std::vector<std::string> padded = sound;
    padded.insert(padded.end(), {"pad", "0", samples(length - soundLength)});
    add(soundLength, padded);
    // add() has counted only the sound; the padding must be counted too.
    length_ += length - soundLength;
}

// A muted tone keeps silence a `synth` segment of exact length.
void SoxTrack::addSilence(long length) { add(length, {"sine", "1", "vol", "0"}); }

std::vector<std::string> SoxTrack::command(const std::string& wavFile) const {
    std::vector<std::string> command = sox({"-r", std::to_string(kSampleRate), "-c", "1", "-n", "-b", "16", wavFile});
    command.insert(command.end(), arguments_.begin(), arguments_.end());
    return command;
}

std::vector<std::string> sox(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), {"sox", "-R", "-V1"});
    return arguments;
}

std::vector<std::string> lame(const std::string& wavFile, const std::string& mp3File, int kilobits) {
    return {"lame", "--quiet", "--noreplaygain", "-b", std::to_string(kilobits), wavFile, mp3File};
}

}  // namespace assetgen
