#pragma once
// Small sound files written by the tests themselves: a sine tone as WAV, the same tone as MP3
// (through lame), and a file that only pretends to be a sound.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace audio_test {

inline void putLittleEndian(std::ofstream& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((value >> (8 * i)) & 0xff));
}

// `seconds` of a 440 Hz tone, 16-bit mono at 22050 Hz.
inline void writeToneWav(const std::string& path, double seconds) {
    const uint32_t rate = 22050;
    const auto frames = static_cast<uint32_t>(seconds * rate);
    const uint32_t dataBytes = frames * 2;
    std::ofstream out(path, std::ios::binary);
    out.write("RIFF", 4);
    putLittleEndian(out, 36 + dataBytes, 4);
    out.write("WAVEfmt ", 8);
    putLittleEndian(out, 16, 4);  // format chunk size
    putLittleEndian(out, 1, 2);   // PCM
    putLittleEndian(out, 1, 2);   // mono
    putLittleEndian(out, rate, 4);
    putLittleEndian(out, rate * 2, 4);  // bytes per second
    putLittleEndian(out, 2, 2);         // bytes per frame
    putLittleEndian(out, 16, 2);        // bits per sample
    out.write("data", 4);
    putLittleEndian(out, dataBytes, 4);
    for (uint32_t i = 0; i < frames; ++i) {
        double sample = 0.5 * std::sin(2.0 * M_PI * 440.0 * i / rate);
        putLittleEndian(out, static_cast<uint16_t>(static_cast<int16_t>(sample * 32767)), 2);
    }
}

inline bool encodeMp3(const std::string& wavPath, const std::string& mp3Path) {
    std::string command = "lame --quiet '" + wavPath + "' '" + mp3Path + "'";
    return std::system(command.c_str()) == 0;
}

inline void writeGarbage(const std::string& path) {
    std::ofstream(path, std::ios::binary) << "this is no sound at all, only some words";
}

}  // namespace audio_test
