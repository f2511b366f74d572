// Test helpers for the game's sound: frames of the main loop's sound work,
// the sound packet read back, and onsets in a captured mix.
#pragma once

#include <cstdlib>
#include <vector>

#include "platform/vblank.h"
#include "system/main.h"
#include "system/sndrpc.h"
#include "system/sound.h"
#include "tests/system/iop_link.h"

namespace testutil {

// One frame as the main loop runs it: status at the top, the game's work,
// then the sound step, the disc step and the vertical blank.
template <class Work>
void sound_frame(Work work) {
  yLoopTop();
  work();
  yLoopBottom();
  platform::vertical_blank();
}
inline void sound_frame() {
  sound_frame([] {});
}

// A command of the sound packet: its opcode and operand bytes.
struct SndCmd {
  int op;
  std::vector<u8> arg;
  int voice() const { return arg.empty() ? -1 : arg[0]; }
  int s16at(size_t i) const { return static_cast<int16_t>(arg[i] | arg[i + 1] << 8); }
  int u16at(size_t i) const { return arg[i] | arg[i + 1] << 8; }
};

inline int snd_cmd_size(int op) {
  static const int kSize[] = {5, 1, 0, 3, 5, 0, 4, 8, 2};
  return op >= 0 && op <= 8 ? kSize[op] : -1;
}

// The n commands of a packet from its first command on.
inline std::vector<SndCmd> snd_decode(const u8* p, int n) {
  std::vector<SndCmd> out;
  for (int i = 0; i < n; ++i) {
    const int size = snd_cmd_size(*p);
    if (size < 0) break;
    out.push_back({*p, std::vector<u8>(p + 1, p + 1 + size)});
    p += 1 + size;
  }
  return out;
}
// The packet being built this frame.
inline std::vector<SndCmd> snd_pending() { return snd_decode(SndPacket + 2, SndData.PkNum); }
// The packet last sent, while nothing has been appended since.
inline std::vector<SndCmd> snd_sent() { return snd_decode(SndPacket + 2, SndPacket[0] | SndPacket[1] << 8); }

inline std::vector<SndCmd> snd_only(const std::vector<SndCmd>& cmds, int op) {
  std::vector<SndCmd> out;
  for (const auto& c : cmds) {
    if (c.op == op) out.push_back(c);
  }
  return out;
}

// Sample indices (frames of a stereo capture) where one side rises above
// the threshold after at least quiet frames below it.
inline std::vector<size_t> onsets(const std::vector<int16_t>& s, int side, int threshold, size_t quiet) {
  std::vector<size_t> out;
  size_t still = quiet;
  for (size_t i = 0; 2 * i + 1 < s.size(); ++i) {
    if (std::abs(s[2 * i + side]) > threshold) {
      if (still >= quiet) out.push_back(i);
      still = 0;
    } else {
      ++still;
    }
  }
  return out;
}

}  // namespace testutil
