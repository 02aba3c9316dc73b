/*
 * Builds the command lists that make the game's short effect sounds. Each entry of the effect
 * table names an MP3 and a function that draws it as timed segments on a main track and, for some,
 * on a layer. `recipe` then renders the tracks to WAV files, adds speech where there is some,
 * mixes, pads, reverberates, normalises and encodes. Nothing runs here: the commands are handed
 * back, and their order matters because later ones read the files of earlier ones. Times pass
 * through one conversion to samples, so segments on both tracks stay aligned.
 */
#include <algorithm>
#include <functional>
#include <iterator>

#include "sound/Sounds.h"
#include "sound/SoxTrack.h"
#include "sound/Speech.h"

namespace assetgen {
namespace {

// Every length goes through this conversion, so a segment and the fades inside it are counted in
// the same samples.
long at(double seconds) { return secondsToSamples(seconds); }

// The same length as text for a sox argument; a fade that ends at `duration(x)` ends exactly with
// a segment of `at(x)` samples.
std::string duration(double seconds) { return samples(at(seconds)); }

// A waveform with a quick attack that fades to nothing over its length.
std::vector<std::string> tone(const char* wave, const std::string& frequency, double length, const char* gain,
                              double attack = 0.004) {
    // The fade-out takes nine tenths of the length, so it begins after the first tenth and
    // `attack` has to be shorter than that. For 0.05 s the sound rises for at most 5 ms and falls
    // for 45 ms. A frequency such as "1500:600" is a sweep from the first pitch to the second.
    return {wave, frequency, "fade", "q", duration(attack), duration(length), duration(length * 0.9), "gain", gain};
}

// No fade-in, since a plucked string starts at once; the second half fades out so that the segment
// ends in silence instead of a crackle.
std::vector<std::string> pluck(int midiNote, double length, const char* gain) {
    // clang-format off
    return {"pluck", hertz(midiFrequency(midiNote)), "fade", "q", "0", duration(length), duration(length * 0.5),
            "gain", gain};
    // clang-format on
}

// Two sawtooths a third or so apart through a low-pass: a horn.
std::vector<std::string> horn(double low, double high, double length, int cutoff, const char* gain) {
    // clang-format off
    return {"sawtooth", hertz(low), "synth", "sawtooth", "mix", hertz(high), "lowpass", std::to_string(cutoff),
            "fade", "q", duration(0.02), duration(length), duration(std::min(0.08, length / 3)), "gain", gain};
    // clang-format on
}

// Rising notes ending an octave above the last step: plucked, or as bell-like sines (`chime`),
// which also reach the highest notes.
void arpeggio(SoxTrack& track, int firstNote, const std::vector<int>& steps, double step, double last,
              bool chime = false) {
    // Chimes get a lower gain than plucks and a 2 ms attack. `length` must equal the length given
    // to `track.add`, as the fade ends there.
    auto sound = [chime](int midi, double length) {
        return chime ? tone("sine", hertz(midiFrequency(midi)), length, "-6", 0.002) : pluck(midi, length, "-3");
    };
    // Each note fills its whole step, so the notes follow one another without gaps or overlap.
    for (int interval : steps) track.add(at(step), sound(firstNote + interval, step));
    // `steps` must not be empty, because the closing note is built on its last entry. For first
    // note 84 and steps {0, 7} the notes are 84, 91 and then 91 + 12 = 103.
    track.add(at(last), sound(firstNote + steps.back() + 12, last));
}

// A falling chirp of 50 ms and 40 ms of silence. The second track stays empty, so `recipe` renders
// no layer for it.
void click(SoxTrack& track, SoxTrack&) {
    track.add(at(0.05), tone("sine", "1500:600", 0.05, "-3", 0.002));
    track.addSilence(at(0.04));
}

// A rising sweep with three notes over it. The layer waits 0.14 s, so its first note enters while
// the 0.2 s sweep is still sounding.
void playButton(SoxTrack& track, SoxTrack& chime) {
    track.add(at(0.2), tone("sine", "300:900", 0.2, "-4", 0.01));
    chime.addSilence(at(0.14));
    arpeggio(chime, 84, {0, 7}, 0.07, 0.35);
}

// Two upward octave sweeps back to back, the second a fifth higher and a little longer.
void gameTap(SoxTrack& track, SoxTrack&) {
    track.add(at(0.07), tone("sine", "520:1040", 0.07, "-4", 0.003));
    track.add(at(0.11), tone("sine", "780:1560", 0.11, "-4", 0.003));
}

// Chimes instead of plucks because the last note is 88 + 12 + 12 = 112, very high for a plucked
// string.
void sparkle(SoxTrack& track, SoxTrack&) { arpeggio(track, 88, {0, 4, 7, 12}, 0.05, 0.35, true); }

// A wobbling upward sweep with a soft noise swish over the same 0.3 s. The swish fades in for half
// of that time and out for the other half.
void popupIn(SoxTrack& track, SoxTrack& swish) {
    track.add(at(0.3), {"sine", "280:1150", "tremolo", "18", "40", "fade", "h", duration(0.04), duration(0.3),
                        duration(0.12), "gain", "-5"});
    swish.add(at(0.3), {"pinknoise", "highpass", "1500", "fade", "h", duration(0.15), duration(0.3), duration(0.15),
                        "gain", "-18"});
}

// The mirror of `popupIn`: the sweep falls over the same range, and the swish peaks earlier and
// dies away longer.
void popupOut(SoxTrack& track, SoxTrack& swish) {
    track.add(at(0.3), {"sine", "1150:280", "tremolo", "18", "40", "fade", "h", duration(0.02), duration(0.3),
                        duration(0.15), "gain", "-5"});
    swish.add(at(0.3), {"pinknoise", "highpass", "1500", "fade", "h", duration(0.1), duration(0.3), duration(0.2),
                        "gain", "-18"});
}

// Four steps of 0.11 s put the last note at 0.44 s; the whole jingle lasts 1.04 s. The start of
// the title's speech is set against these times.
void titleJingle(SoxTrack& track, SoxTrack&) { arpeggio(track, 72, {0, 4, 7, 12}, 0.11, 0.6); }

void busHorn(SoxTrack& track, SoxTrack&) {
    track.add(at(0.22), horn(233.1, 293.7, 0.22, 1200, "-6"));
    track.addSilence(at(0.08));
    track.add(at(0.34), horn(233.1, 293.7, 0.34, 1200, "-6"));
}

void carHorn(SoxTrack& track, SoxTrack&) {
    track.add(at(0.12), horn(415.3, 523.3, 0.12, 2400, "-7"));
    track.addSilence(at(0.07));
    track.add(at(0.2), horn(415.3, 523.3, 0.2, 2400, "-7"));
}

void boatHorn(SoxTrack& track, SoxTrack&) {
    track.add(at(1.3), {"sawtooth", "98", "synth", "sawtooth", "mix", "146.8", "lowpass", "650", "tremolo", "5", "12",
                        "fade", "q", duration(0.12), duration(1.3), duration(0.35), "gain", "-4"});
}

// A burst of low-passed noise that is nearly all fade-out, with a short falling sine beneath it to
// give it weight.
void cloudPuff(SoxTrack& track, SoxTrack& body) {
    track.add(at(0.42), {"pinknoise", "lowpass", "1400", "fade", "q", duration(0.02), duration(0.42), duration(0.36),
                         "gain", "-4"});
    body.add(at(0.3), tone("sine", "240:90", 0.3, "-10", 0.01));
}

// Shorter than the two seconds after which the game starts it again.
void rain(SoxTrack& noise, SoxTrack& drops) {
    const double length = 1.6;
    noise.add(at(length), {"pinknoise", "highpass", "700", "lowpass", "7000", "tremolo", "11", "30", "fade", "q",
                           duration(0.12), duration(length), duration(0.25), "gain", "-6"});
    // The silence before each drop and that drop's starting pitch. The loop below walks both
    // arrays with one index, so they need the same number of entries.
    const double gaps[] = {0.05, 0.11, 0.07, 0.16, 0.04, 0.12, 0.09, 0.14, 0.06, 0.1, 0.13, 0.08};
    const int pitches[] = {2600, 3100, 2200, 3500, 2800, 2400, 3300, 2000, 2900, 3600, 2300, 3000};
    for (size_t i = 0; i < std::size(gaps); ++i) {
        drops.addSilence(at(gaps[i]));
        // Each drop chirps up by half its pitch: 2600 becomes "2600:3900".
        const std::string sweep = std::to_string(pitches[i]) + ":" + std::to_string(pitches[i] * 3 / 2);
        drops.add(at(0.015), tone("sine", sweep, 0.015, "-8", 0.001));
    }
    // Fills the layer up to the noise's length. The gaps add up to 1.15 s and the twelve drops to
    // 0.18 s, which leaves 0.27 s. Longer gaps must still fit into `length`, or this count turns
    // negative.
    drops.addSilence(at(length) - drops.length());
}

// Three short octave calls and a longer one lead into a held three-note chord. The chord stacks
// its notes by mixing further `synth` effects into the first.
void fanfare(SoxTrack& brass, SoxTrack& shimmer) {
    for (int midi : {67, 72, 76})
        brass.add(at(0.13), horn(midiFrequency(midi), midiFrequency(midi + 12), 0.13, 3000, "-8"));
    brass.add(at(0.2), horn(midiFrequency(79), midiFrequency(84), 0.2, 3000, "-8"));
    // clang-format off
    brass.add(at(1.1), {"sawtooth", hertz(midiFrequency(72)), "synth", "sawtooth", "mix", hertz(midiFrequency(76)),
                        "synth", "sawtooth", "mix", hertz(midiFrequency(79)), "lowpass", "2800", "tremolo", "6", "15",
                        "fade", "q", duration(0.02), duration(1.1), duration(0.6), "gain", "-12"});
    // clang-format on
    shimmer.addSilence(at(0.59));
    // The silence before it is 3 x 0.13 + 0.2 = 0.59 s, so the chimes begin together with the held
    // chord. Changing the calls' lengths means changing that silence too.
    arpeggio(shimmer, 84, {0, 4, 7, 12}, 0.06, 0.5, true);
}

// The keypad of the parents' gate: ten rising notes of a major scale.
const int kKeypadNotes[10] = {72, 74, 76, 77, 79, 81, 83, 84, 86, 88};

// `key` runs from 1 to 10 and is not checked. Key 1 gives note 72 with a quiet sine an octave
// above, at 84.
void keypadKey(SoxTrack& track, SoxTrack& overtone, int key) {
    const int midi = kKeypadNotes[key - 1];
    track.add(at(0.22), pluck(midi, 0.22, "-3"));
    overtone.add(at(0.22), tone("sine", hertz(midiFrequency(midi + 12)), 0.22, "-14", 0.002));
}

// The resting park's answer to a tap: two low, soft sine notes that swell and fade, a hum more
// than a chime.
void duskTap(SoxTrack& track, SoxTrack& layer) {
    track.add(at(0.7), {"sine", hertz(midiFrequency(60)), "fade", "h", duration(0.12), duration(0.7), duration(0.5),
                        "gain", "-6"});
    // The second note, a fifth above the first, enters 0.18 s later and so ends at 0.78 s, just
    // after the first has gone at 0.7 s.
    layer.addSilence(at(0.18));
    layer.add(at(0.6), {"sine", hertz(midiFrequency(67)), "fade", "h", duration(0.12), duration(0.6), duration(0.45),
                        "gain", "-10"});
}

// The table in `effects` fills these fields by position, so their order matters; entries that stop
// early take the defaults.
struct Effect {
    std::string fileName;
    // Draws the sound; the layer, when drawn, is mixed over the track.
    std::function<void(SoxTrack& track, SoxTrack& layer)> draw;
    const char* peak = "-1";       // dBFS after normalising
    double tail = 0.15;            // seconds of silence for the reverb to ring out
    const char* speech = nullptr;  // spoken after the jingle
};

// Builds the table afresh on each call: the fixed sounds first, then one entry for each keypad
// key.
std::vector<Effect> effects() {
    std::vector<Effect> list = {
        {"btn.mp3", click, "-3"},
        {"btn_play.mp3", playButton},
        {"btn_game.mp3", gameTap},
        {"particle.mp3", sparkle},
        {"popup_in.mp3", popupIn},
        {"popup_out.mp3", popupOut},
        {"verdalo_title.mp3", titleJingle, "-1", 0.15, "[[v3:d'A:loU]]!"},
        {"bus_horn.mp3", busHorn},
        {"car_horn.mp3", carHorn},
        {"boat_horn.mp3", boatHorn},
        {"normal_clouds.mp3", cloudPuff, "-6"},
        {"rain_cloud.mp3", rain, "-4", 0},
        {"word complite win sound.mp3", fanfare},
        {"dusk_tap.mp3", duskTap, "-14", 0.3},
    };
    for (int key = 1; key <= 10; ++key) {
        // The key is captured by value, because the function is called after the loop has ended.
        auto draw = [key](SoxTrack& track, SoxTrack& layer) { keypadKey(track, layer, key); };
        list.push_back({"g6_tap_" + std::to_string(key) + ".mp3", draw, "-3", 0.1});
    }
    return list;
}

// Draws one effect and turns it into commands. The work files keep the whole file name as their
// stem, such as "btn.mp3.a.wav", so effects do not overwrite each other's.
SoundRecipe recipe(const Effect& effect, const std::string& workDir, const std::string& resourcesDir) {
    SoxTrack track, layer;
    effect.draw(track, layer);
    const std::string stem = workDir + "/" + effect.fileName;
    const std::string clip = stem + ".wav";
    SoundRecipe result{effect.fileName, {track.command(stem + ".a.wav")}};
    std::vector<std::string> mix = {"-m", stem + ".a.wav"};
    // An undrawn layer gets no command and no place in the mix.
    if (layer.length() > 0) {
        result.commands.push_back(layer.command(stem + ".b.wav"));
        mix.push_back(stem + ".b.wav");
    }
    if (effect.speech) {
        result.commands.push_back(speak(effect.speech, stem + ".speech.wav"));
        // Half a second of lead-in starts the words just after the title jingle's last note has
        // begun at 0.44 s, while it still rings.
        result.commands.push_back(polishSpeech(stem + ".speech.wav", stem + ".voice.wav", 0.5));
        mix.push_back(stem + ".voice.wav");
    }
    // sox wants at least two inputs with `-m`, so the flag goes when the main track stands alone,
    // as for the click.
    if (mix.size() == 2) mix.erase(mix.begin());  // one input: nothing to mix
    // The output name must come after the inputs and before the effects. The padding comes before
    // the reverb, to give its echo room, and `norm` comes last, so that the peak holds for the
    // finished sound.
    mix.insert(mix.end(), {clip, "pad", "0", duration(effect.tail), "reverb", "25", "50", "40", "100", "0", "-8",
                           "norm", effect.peak});
    result.commands.push_back(sox(mix));
    result.commands.push_back(lame(clip, resourcesDir + "/" + effect.fileName, 64));
    return result;
}

}  // namespace

std::vector<SoundRecipe> effectRecipes(const std::string& workDir, const std::string& resourcesDir) {
    std::vector<SoundRecipe> recipes;
    for (const Effect& effect : effects()) recipes.push_back(recipe(effect, workDir, resourcesDir));
    return recipes;
}

}  // namespace assetgen
