// The sample disc's sounds, all made here: the main and stage sound banks,
// the music pack and the voice-clip pack.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/lib/voice_pack.h"

namespace tools {

// The main sound bank's pack (an FHM of header and body), as archive file
// 198 holds it in its entry 2. Programs 0-3 play a short, a middle and a
// long blip and a held tone on every note; notes of the death jingles,
// menu sounds, the hero's jump and flutter, its cries, the gems and the
// items' one-shot sounds have their own sounds.
std::vector<uint8_t> main_bank_pack();

// The stage bank of stage 1 (header, body, stage program table): its
// environment loops (wind, leaves, hum, stream, rush, birds) and a chime
// for its event scenes on stage program 23, and the wind slider's loop on
// stage program 26, note 5, with the storm's two thunder rumbles on notes 3
// and 4; the boards' rolling, their slide over three
// kinds of ground (notes 1-3) and their jump on stage program 31; the
// blasts' two noise bursts on stage program 36, notes 0 and 1; the falling
// drops' two drips (notes 2 and 3) and the pool's two splashes (notes 4
// and 5) on stage program 25.
constexpr int kDropProgram = 25;
constexpr int kDropNote0 = 2;
constexpr int kSliderWindProgram = 26;
constexpr int kSliderWindNote = 5;
constexpr int kThunderNote0 = 3;
constexpr int kBoardProgram = 31;
constexpr int kBoardRollingNote = 0;
constexpr int kBoardJumpNote = 4;
constexpr int kBlastProgram = 36;
std::vector<uint8_t> stage1_bank_pack();

// The stage bank of stage 23 (sample_boss3.h): the third boss's sounds on
// stage program 39, one tone a note 0 to 12; the engine, a shot's flight and
// the rolling charge loop until keyed off.
std::vector<uint8_t> boss3_bank_pack();

// The stage bank of stage 22 (sample_boss2.h): the second boss's sounds on
// stage programs 37 and 38, one tone a note 0 to 11 on each.
std::vector<uint8_t> boss2_bank_pack();

// The music pack: the game's 8 songs made of two short tunes (song 2's
// second pair plays the first tune an octave up).
std::vector<uint8_t> sample_music_pack();

// The voice-clip pack: clip 0 (1.2 s), clip 1 (2 s) and clip 2, the longest
// a slot holds with room to spare (111 sectors).
VoicePack sample_voice_pack();

// A syllable of a voice clip: its start and length in seconds from the
// clip's start.
struct VoiceSyllable {
  double at, length;
};
// The syllables of clip n of the voice-clip pack; none for another n.
std::vector<VoiceSyllable> sample_voice_syllables(int clip);

}  // namespace tools
