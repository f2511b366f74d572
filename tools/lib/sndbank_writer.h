// Writes standard sound banks: a header (.hd) and a body (.bd).
#pragma once

#include <cstdint>
#include <vector>

namespace tools {

// One program of one sample covering every note.
struct BankTone {
  std::vector<int16_t> samples;
  int rate = 44100;
  int loop_start = -1;  // sample index, -1 one-shot
  uint8_t base_note = 60;
  uint16_t adsr1 = 0x000f;  // fastest attack, no decay
  uint16_t adsr2 = 0x1fc0;  // sustain held, fastest release
  uint8_t volume = 127;
};

struct Bank {
  std::vector<uint8_t> hd, bd;
};

// Program i plays tone i.
Bank write_bank(const std::vector<BankTone>& tones);

}  // namespace tools
