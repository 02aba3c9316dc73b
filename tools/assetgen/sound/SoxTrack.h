#pragma once

#include <string>
#include <vector>

namespace assetgen {

constexpr int kSampleRate = 44100;

// sox's time in samples ("4410s"), so that the segments of every track line up exactly.
std::string samples(long count);
long secondsToSamples(double seconds);
std::string hertz(double frequency);
double midiFrequency(int midiNote);

// One sox command that renders a mono track as a sequence of segments. Each segment is its own
// effects chain starting with `synth`; sox runs the chains one after another into the output.
class SoxTrack final {
public:
    // A segment of `length` samples: `synth` of that length, then `sound`, a waveform with
    // effects that keep the length (e.g. {"pluck", "440", "gain", "-3"}).
    void add(long length, const std::vector<std::string>& sound);
    // `sound` lasting `soundLength` samples, then silence up to `length`.
    void addShort(long length, long soundLength, const std::vector<std::string>& sound);
    void addSilence(long length);

    long length() const { return length_; }
    std::vector<std::string> command(const std::string& wavFile) const;

private:
    std::vector<std::string> arguments_;
    long length_ = 0;
};

// `sox -R` (repeatable noise and dither) with the given arguments.
std::vector<std::string> sox(std::vector<std::string> arguments);
// Encodes a WAV file as a constant-bit-rate MP3 (kbit/s) with lame.
std::vector<std::string> lame(const std::string& wavFile, const std::string& mp3File, int kilobits);

}  // namespace assetgen
