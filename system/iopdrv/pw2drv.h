// The game's IOP sound and stream driver (module PW2): one RPC server that
// plays the sound packet's commands, holds the two sound banks, streams
// music and voice clips, and answers the status of voices and streams.
#pragma once

#include <cstdint>

#include "system/sndrpc.h"

namespace pw2 {

// The module's name in its file ("IRX PW2").
constexpr const char* kModuleName = "PW2";

// IOP areas handed to the main processor.
constexpr uint32_t kBankAreaSize = 0x20000;  // header slots at 0 and 32 KB, body window at 64 KB
constexpr uint32_t kBankSlotSize = 0x8000;
constexpr uint32_t kBankWindow = 0x10000;
constexpr uint32_t kBodyPiece = 0x10000;
constexpr uint32_t kStreamAreaSize = 0x1a0000;  // 3 music buffers, 4 x 2 voice-clip halves
constexpr uint32_t kMusicBuffer = 0x80000;
constexpr uint32_t kClipAreaOffset = 0x180000;
constexpr uint32_t kClipHalf = 0x4000;

// Sound memory.
constexpr uint32_t kRingBase = 0x5000;  // stream rings, one per stream voice
constexpr uint32_t kRingHalf = 0x1000;
constexpr uint32_t kMainBodyBase = 0x11000;

// Voices: the effects use the voices the main processor names (masked by
// its voice masks); core 1 voices 16-19 play the voice-clip channels, 20
// and 21 the music pair.
constexpr int kStreamCore = 1;
constexpr int kClipVoice0 = 16;
constexpr int kMusicVoiceL = 20;
constexpr int kMusicVoiceR = 21;
constexpr int kClipChannels = 4;

// What a test can see of the driver.
uint32_t bank_area();
uint32_t stream_area();
uint32_t staging_area();  // two ring halves of IOP memory
uint32_t bank_body_base(int bank);
uint32_t bank_body_loaded(int bank);

// Module entry (the loader calls it).
int start(int argc, char** argv);

// The streams (pw2str.cpp).
void str_reset();
void str_info(const STRINFO& si);
void str_status(int32_t* music_want, int32_t clip_want[kClipChannels]);
void str_tick();

}  // namespace pw2
