#pragma once

#include <string>
#include <vector>

namespace assetgen {

// A music loop written as a small score in a major key. Degrees count the scale from the tonic:
// 1 to 7, 8 to 14 the octave above, 0 and below the octave beneath. Lengths are in eighths.
struct Song {
    const char* fileName;
    int tonic;  // MIDI note of the melody's tonic
    int beatsPerMinute;
    int beatsPerBar;
    const char* chords;  // the degree of each bar's chord, one per bar
    // "degree:eighths" tokens ("r" rests), bars separated by "|"; the last bar leads back into
    // the first, so the loop has no seam.
    const char* melody;
    // One bar, repeated on every chord: chord tones R (root), T (third), F (fifth), O (octave)
    // or "." (rest), each with an optional ":eighths".
    const char* bass;
    const char* arpeggio;
    // One bar of eighths: K kick, S snare, h hat, "." nothing.
    const char* drums;
};

const std::vector<Song>& songs();

// The commands that render one song into mp3File, run in order; empty (with one line on stderr)
// when the score does not add up.
std::vector<std::vector<std::string>> songCommands(const Song& song, const std::string& workDir,
                                                   const std::string& mp3File);

}  // namespace assetgen
