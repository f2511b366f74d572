// Writes the voice-clip pack PPTPACK.BIN and its clip table: mono clips of
// streamed ADPCM (12600 bytes a second), end to end from sector 0, each in
// whole sectors.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "system/ppt.h"

namespace tools {

struct VoicePack {
  std::vector<uint8_t> bytes;
  yPPTTBL table[kPptClips] = {};  // as the program's PptTable; rows past the clips are {0, 0}
};

// Clip i becomes row i. Throws std::invalid_argument for more clips than
// the table holds or a clip longer than a slot (128 sectors).
VoicePack write_voice_pack(const std::vector<std::vector<uint8_t>>& clips);

// The C++ source of the program's PptTable for this pack.
std::string ppttable_source(const VoicePack& pack);

}  // namespace tools
