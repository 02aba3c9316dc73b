#pragma once
// The grown-ups' three sound levels: the music, the sounds (every effect but the spoken praise)
// and the voice (the praise). Each is a whole percent from 0 (silent) to 100 (full), kept in the
// store as an integer ("MusicLevel", "SoundLevel", "VoiceLevel"; a level never set is full) and
// applied to the audio engine as soon as it is set. The title's two switches stand over the
// levels: music off is silent whatever the music's level, sound off silences the sounds and the
// voice; switched on, each plays at its level.

enum class SoundChannel { Music, Sounds, Voice };

namespace SoundLevels {

constexpr int kSilent = 0;
constexpr int kFull = 100;

// The channel's key in the store.
const char* key(SoundChannel channel);
// The level kept in the store; a stored value outside 0..100 reads as the nearest of the two,
// with a log line.
int level(SoundChannel channel);
// Keeps the level, clamped to 0..100, and applies it at once.
void setLevel(SoundChannel channel, int percent);
// Sets the audio engine's volume of the channel from its level and its switch (isMusicOn for the
// music, isSoundOn for the sounds and the voice).
void apply(SoundChannel channel);
// Sets the volume as for level `percent` (clamped to 0..100) without keeping it: while a grown-up
// drags its slider, the level is heard at once and kept when the finger lifts.
void hear(SoundChannel channel, int percent);
// Every channel, as the game starts.
void applyAll();

}  // namespace SoundLevels
