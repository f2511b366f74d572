// Writes standard sound banks: a header (.hd) and a body (.bd).
#pragma once

#include <cstdint>
#include <vector>

namespace tools {

// One sample with its envelope.
struct BankTone {
  std::vector<int16_t> samples;
  int rate = 44100;
  int loop_start = -1;  // sample index, -1 one-shot
  uint8_t base_note = 60;
  uint16_t adsr1 = 0x000f;  // fastest attack, no decay
  uint16_t adsr2 = 0x1fc0;  // sustain held, fastest release
  uint8_t volume = 127;
};

// A key range of a program and the tone it plays.
struct BankSplit {
  uint8_t key_low = 0, key_high = 127;
  int tone = 0;
};

// A program: its splits, searched in order (the first whose range holds the
// note plays). A program without splits is an unused slot of the table.
struct BankProgram {
  std::vector<BankSplit> splits;
};

struct Bank {
  std::vector<uint8_t> hd, bd;
};

// Program i plays tone i over every note.
Bank write_bank(const std::vector<BankTone>& tones);
Bank write_bank(const std::vector<BankTone>& tones, const std::vector<BankProgram>& programs);

// The bank pack of the game's data: an FHM of header and body, and for a
// stage bank a third entry, the stage program table (an s16 count, then
// that many s16 bank programs, -1 none).
std::vector<uint8_t> bank_pack(const Bank& bank);
std::vector<uint8_t> stage_bank_pack(const Bank& bank, const std::vector<int16_t>& program_table);

}  // namespace tools
