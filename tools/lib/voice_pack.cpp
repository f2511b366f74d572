/*
 * Lays voice clips end to end on 2048-byte sectors, recording each one's first sector and length,
 * and prints that table as C++ source.
 */
#include "tools/lib/voice_pack.h"

#include <stdexcept>

#include "tools/lib/table_source.h"

namespace tools {

VoicePack write_voice_pack(const std::vector<std::vector<uint8_t>>& clips) {
  if (clips.size() > static_cast<size_t>(kPptClips)) throw std::invalid_argument("voice pack: too many clips");
  VoicePack p;
  for (size_t i = 0; i < clips.size(); ++i) {
    // Rounds up: 5000 bytes take 3 sectors. An empty clip gives 0 and throws too.
    const size_t sectors = (clips[i].size() + 2047) / 2048;
    if (sectors == 0 || sectors > static_cast<size_t>(kPptSlotSectors)) {
      throw std::invalid_argument("voice pack: clip " + std::to_string(i) + " does not fit a slot");
    }
    // Taken before the clip is appended; the padding below keeps the size a multiple of 2048, so
    // this division is exact.
    p.table[i] = {static_cast<s32>(p.bytes.size() / 2048), static_cast<s32>(sectors)};
    p.bytes.insert(p.bytes.end(), clips[i].begin(), clips[i].end());
    p.bytes.resize((p.bytes.size() + 2047) / 2048 * 2048, 0);
  }
  return p;
}

std::string ppttable_source(const VoicePack& pack) {
  std::vector<std::pair<int, int>> rows;
  for (const auto& row : pack.table) rows.emplace_back(row.top, row.nsector);
  return pair_table_source("the voice-clip pack writer together with PPTPACK.BIN:\n// the pack's clip table",
                           "system/ppt.h", "yPPTTBL PptTable[kPptClips]", rows);
}

}  // namespace tools
