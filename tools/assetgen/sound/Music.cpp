/*
 * Turns short text scores into the sox and lame command lines that render them as looping MP3s;
 * nothing is run here. songCommands lets renderTracks parse a score and fill four SoxTracks, then
 * adds one command to mix them and one to encode the mix. The melody is written out in full, while
 * bass, arpeggio and drums are one-bar patterns repeated for each chord. Bars are checked during
 * parsing and total sample counts afterwards, so a miscounted score yields no commands instead of
 * tracks that drift apart.
 */
#include "sound/Music.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <sstream>

#include "sound/SoxTrack.h"

namespace assetgen {
namespace {

// Three cheerful loops of 16 to 24 bars, between 30 and 60 seconds long.
const std::vector<Song> kSongs = {
    {"title_bg.mp3", 65, 108, 4, "1 4 5 1 1 4 5 5 6 4 1 5 1 4 5 5",
     "1:2 3:2 5:2 3:2 | 4:2 6:2 8:3 6:1 | 5:2 7:2 9:2 7:2 | 8:4 5:2 3:2 |"
     "3:1 3:1 5:2 3:1 3:1 1:2 | 4:1 4:1 6:2 8:2 6:2 | 5:2 4:2 3:2 2:2 | 7:2 5:2 2:4 |"
     "6:2 8:2 10:3 8:1 | 8:2 6:2 4:2 6:2 | 5:2 3:2 1:2 3:2 | 2:2 4:2 5:4 |"
     "1:2 3:2 5:2 8:2 | 8:2 6:1 6:1 4:2 6:2 | 5:2 7:2 9:2 7:2 | 9:2 7:2 5:2 7:2 |",
     "R:2 F:2 O:2 F:2", ". T F O . T F O", "K h S h K h S h"},
    {"game_bg_1.mp3", 72, 104, 4, "1 6 4 5 1 6 4 5 4 5 3 6 2 5 1 5",
     "5:1 5:1 6:1 5:1 3:2 1:2 | 6:1 6:1 8:1 6:1 3:2 r:2 | 4:1 4:1 6:1 8:1 6:2 4:2 | 5:2 7:2 5:4 |"
     "5:1 5:1 6:1 5:1 8:2 5:2 | 6:1 6:1 8:1 10:1 8:2 6:2 | 8:1 6:1 4:1 6:1 8:2 6:2 | 9:2 7:2 5:4 |"
     "4:2 6:2 8:2 6:2 | 5:2 7:2 9:4 | 7:1 5:1 3:1 5:1 7:2 5:2 | 6:1 8:1 10:1 8:1 6:4 |"
     "6:1 4:1 2:1 4:1 6:2 4:2 | 5:1 7:1 9:1 7:1 5:2 2:2 | 1:2 3:2 5:2 8:2 | 9:2 7:2 4:2 2:2 |",
     "R:1 R:1 F:2 R:1 R:1 F:2", "R T F T O T F T", "K h S K K h S h"},
    {"game_bg_2.mp3", 67, 120, 3, "1 1 4 1 5 5 1 1 4 4 1 6 2 5 1 1 6 4 1 6 2 5 5 5",
     "5:4 3:2 | 1:4 3:2 | 4:2 6:2 8:2 | 5:6 | 5:2 7:2 9:2 | 9:4 7:2 | 8:2 5:2 3:2 | 3:2 1:4 |"
     "6:4 8:2 | 6:2 4:2 6:2 | 5:4 3:2 | 8:2 6:4 | 6:4 4:2 | 5:2 7:2 2:2 | 1:2 3:2 5:2 | 8:6 |"
     "10:4 8:2 | 8:4 6:2 | 5:2 3:2 5:2 | 6:4 8:2 | 9:4 6:2 | 7:2 5:2 7:2 | 9:4 7:2 | 9:2 7:2 5:2 |",
     "R:2 F:2 F:2", ". . T F T F", "K . h . h ."},
};

// Semitones above the tonic for degrees 1 to 7.
constexpr int kMajorScale[7] = {0, 2, 4, 5, 7, 9, 11};
// Octave shifts against the melody's tonic: with tonic 65 the bass counts from 41 and the arpeggio
// from 53.
constexpr int kBassOctaves = -2;
constexpr int kArpeggioOctaves = -1;

// Splits the degree into an octave and a place in the scale. Degree 8 has index 7, so octave 1 and
// place 0, giving tonic + 12.
int degreeToMidi(int tonic, int degree) {
    const int index = degree - 1;
    // Integer division rounds toward zero, so negative indexes are rounded down by hand to keep
    // the scale index within 0 to 6. Degree 0 has index -1, octave -1 and place 6: tonic - 12 +
    // 11, one semitone below the tonic.
    const int octave = index >= 0 ? index / 7 : -((-index + 6) / 7);
    return tonic + 12 * octave + kMajorScale[index - 7 * octave];
}

struct Step {
    char symbol;  // a chord tone or drum letter, 'n' for a melody note, '.' / 'r' for a rest
    // Holds a value for melody notes only. Since 0 is also a real degree, test the symbol, not
    // this, to tell a note from a rest.
    int degree;
    int eighths;
};

// Reads one "head:eighths" token. In a melody the head must be a whole number, elsewhere a single
// character, and in both "r" and "." are stored as '.', the one rest symbol later code tests for.
bool parseStep(const std::string& token, bool melody, Step& step) {
    const size_t colon = token.find(':');
    const std::string head = token.substr(0, colon);
    // Without a colon the step lasts one eighth. atoi returns 0 when no number follows the colon,
    // so "5:" fails the check below.
    step.eighths = colon == std::string::npos ? 1 : std::atoi(token.c_str() + colon + 1);
    if (step.eighths <= 0 || head.empty()) return false;
    step.degree = 0;
    if (head == "r" || head == ".") {
        step.symbol = '.';
        return true;
    }
    if (!melody) {
        step.symbol = head[0];
        return head.size() == 1;
    }
    step.symbol = 'n';
    char* end = nullptr;
    step.degree = static_cast<int>(std::strtol(head.c_str(), &end, 10));
    // strtol stops at the first character it cannot use, so "5x" is refused.
    return *end == '\0';
}

// Parses tokens into steps, checking that every bar ("|" or the end of a one-bar pattern)
// holds exactly eighthsPerBar.
bool parseBars(const Song& song, const char* text, bool melody, int eighthsPerBar, std::vector<Step>& steps) {
    std::string spaced;
    // Spaces around each bar line let it be read as a token of its own, even when the score has
    // "2:4|5:1".
    for (const char* c = text; *c; ++c) spaced += *c == '|' ? std::string(" | ") : std::string(1, *c);
    std::istringstream tokens(spaced);
    std::string token;
    int inBar = 0;
    int bar = 1;
    auto barComplete = [&] {
        if (inBar == eighthsPerBar) return true;
        std::cerr << "assetgen: " << song.fileName << ": bar " << bar << " of \"" << text << "\" holds " << inBar
                  << " eighths instead of " << eighthsPerBar << "\n";
        return false;
    };
    while (tokens >> token) {
        if (token == "|") {
            if (!barComplete()) return false;
            inBar = 0;
            ++bar;
            continue;
        }
        Step step{};
        if (!parseStep(token, melody, step)) {
            std::cerr << "assetgen: " << song.fileName << ": cannot read \"" << token << "\"\n";
            return false;
        }
        inBar += step.eighths;
        // Bar lines are only checked, not kept: the result is one flat run of steps.
        steps.push_back(step);
    }
    // A melody may end with "|", which has already closed its last bar and left inBar at 0. A
    // pattern has no such exception, so an empty one is reported as holding 0 eighths.
    return melody ? inBar == 0 || barComplete() : barComplete();
}

std::vector<int> parseChords(const char* text) {
    std::istringstream tokens(text);
    std::vector<int> chords;
    for (int degree; tokens >> degree;) chords.push_back(degree);
    return chords;
}

// Counts in scale degrees, not semitones, so every chord stays in the key: chord 1 gives 0, 4 and
// 7 semitones (major), chord 2 gives 2, 5 and 9 (minor). 'R' and '.' both fall to the root, which
// lets callers work out a note before testing for a rest.
int chordToneDegree(int chord, char tone) {
    switch (tone) {
    case 'T': return chord + 2;
    case 'F': return chord + 4;
    case 'O': return chord + 7;
    default: return chord;
    }
}

// The short fade-out ends exactly at the note's end, so a string still ringing is not cut off with
// a click. It is limited to the note's length, as a fade cannot be longer than the note.
std::vector<std::string> pluck(double frequency, long length, const char* gain) {
    const long release = std::min(length, secondsToSamples(0.04));
    return {"pluck", hertz(frequency), "fade", "q", "0", samples(length), samples(release), "gain", gain};
}

// The fade-out takes up the last nine tenths of the note, so it swells away at once instead of
// holding like an organ.
std::vector<std::string> softSine(double frequency, long length) {
    return {"sine", hertz(frequency), "fade", "l", "0", samples(length), samples(length * 9 / 10), "gain", "-15"};
}

// Fills exactly `slot` samples whatever the letter, as the drums must stay level with the other
// tracks. Hits have fixed lengths that do not follow the tempo; the longest, 0.18 s or 7938
// samples, fits in an eighth at 120 beats per minute (11025).
void addDrum(SoxTrack& track, char drum, long slot) {
    switch (drum) {
    case 'K': {
        const long hit = secondsToSamples(0.18);
        // "160:45" makes sox sweep the sine from 160 down to 45 Hz during the hit.
        track.addShort(slot, hit,
                       {"sine", "160:45", "fade", "q", "0", samples(hit), samples(hit * 4 / 5), "gain", "-2"});
        break;
    }
    case 'S': {
        const long hit = secondsToSamples(0.12);
        track.addShort(
            slot, hit,
            {"pinknoise", "highpass", "900", "fade", "q", "0", samples(hit), samples(hit * 9 / 10), "gain", "-13"});
        break;
    }
    case 'h': {
        const long hit = secondsToSamples(0.04);
        track.addShort(
            slot, hit,
            {"whitenoise", "highpass", "7000", "fade", "q", "0", samples(hit), samples(hit * 9 / 10), "gain", "-19"});
        break;
    }
    default: track.addSilence(slot);
    }
}

struct Tracks {
    SoxTrack melody, bass, arpeggio, drums;
};

bool renderTracks(const Song& song, Tracks& tracks) {
    const int eighthsPerBar = song.beatsPerBar * 2;
    // An eighth is half a beat, or 30 / beatsPerMinute seconds. It is rounded once and then
    // multiplied, so equal counts of eighths give equal sample counts in every track: at 104 beats
    // per minute it is 12721 samples.
    const long eighth = std::lround(kSampleRate * 30.0 / song.beatsPerMinute);
    const std::vector<int> chords = parseChords(song.chords);
    std::vector<Step> melody, bass, arpeggio, drums;
    if (!parseBars(song, song.melody, true, eighthsPerBar, melody) ||
        !parseBars(song, song.bass, false, eighthsPerBar, bass) ||
        !parseBars(song, song.arpeggio, false, eighthsPerBar, arpeggio) ||
        !parseBars(song, song.drums, false, eighthsPerBar, drums))
        return false;

    for (const Step& step : melody) {
        const long length = step.eighths * eighth;
        if (step.symbol == '.')
            tracks.melody.addSilence(length);
        else
            tracks.melody.add(length, pluck(midiFrequency(degreeToMidi(song.tonic, step.degree)), length, "-3"));
    }
    // Each chord stands for one bar, in which all three patterns play once.
    for (int chord : chords) {
        for (const Step& step : bass) {
            const long length = step.eighths * eighth;
            const int note = degreeToMidi(song.tonic + 12 * kBassOctaves, chordToneDegree(chord, step.symbol));
            if (step.symbol == '.')
                tracks.bass.addSilence(length);
            else
                tracks.bass.add(length, pluck(midiFrequency(note), length, "-1"));
        }
        for (const Step& step : arpeggio) {
            const long length = step.eighths * eighth;
            const int note = degreeToMidi(song.tonic + 12 * kArpeggioOctaves, chordToneDegree(chord, step.symbol));
            if (step.symbol == '.')
                tracks.arpeggio.addSilence(length);
            else
                tracks.arpeggio.add(length, softSine(midiFrequency(note), length));
        }
        for (const Step& step : drums) addDrum(tracks.drums, step.symbol, step.eighths * eighth);
    }
    // Every pattern fills exactly one bar, so the lengths agree only if the melody has as many
    // bars as there are chords. For 16 bars of 8 eighths at 12721 samples, each track must come to
    // 1628288.
    const long length = tracks.melody.length();
    if (tracks.bass.length() == length && tracks.arpeggio.length() == length && tracks.drums.length() == length)
        return true;
    std::cerr << "assetgen: " << song.fileName << ": the melody and the " << chords.size()
              << " chords are not of one length\n";
    return false;
}

}  // namespace

const std::vector<Song>& songs() { return kSongs; }

std::vector<std::vector<std::string>> songCommands(const Song& song, const std::string& workDir,
                                                   const std::string& mp3File) {
    Tracks tracks;
    if (!renderTracks(song, tracks)) return {};
    const std::string stem = workDir + "/" + song.fileName;
    // The names start with the song's file name, so songs sharing the work folder do not overwrite
    // each other's tracks.
    const std::string melody = stem + ".melody.wav", bass = stem + ".bass.wav";
    const std::string arpeggio = stem + ".arpeggio.wav", drums = stem + ".drums.wav", mix = stem + ".wav";
    // One pass of the loop: `trim` below uses it both as the start, skipping the first pass, and
    // as the length to keep. `norm` comes last so that the peak is measured on the kept pass
    // alone.
    const std::string loop = samples(tracks.melody.length());
    // The mix is rendered twice over and its second pass kept: the reverb tail of the last bar
    // then rings into the first, as it does when the player loops the file.
    return {tracks.melody.command(melody),
            tracks.bass.command(bass),
            tracks.arpeggio.command(arpeggio),
            tracks.drums.command(drums),
            sox({"-m",     melody, bass, arpeggio, drums, "-b", "16", mix,    "repeat", "1",  "channels", "2",
                 "reverb", "30",   "50", "70",     "100", "8",  "-3", "trim", loop,     loop, "norm",     "-1"}),
            lame(mix, mp3File, 128)};
}

}  // namespace assetgen
