/*
 * Zeroes one buffer as long as the furthest sector a used table row reaches, then copies song
 * after song into its row's place. Gaps between songs and the sectors of empty channels therefore
 * stay zero.
 */
#include "tools/lib/music_pack.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace tools {

std::vector<uint8_t> write_music_pack(const std::vector<MusicSong>& songs, const yBGMTBL* table, int rows) {
  constexpr size_t kSector = 2048;
  if (static_cast<int>(songs.size()) > rows) throw std::invalid_argument("music pack: more songs than table rows");
  size_t end = 0;
  for (size_t i = 0; i < songs.size(); ++i) {
    const yBGMTBL& t = table[i];
    if (static_cast<int>(songs[i].channels.size()) != t.chnum || t.chsize <= 0 || t.start < 0) {
      throw std::invalid_argument("music pack: song " + std::to_string(i) + " does not match its table row");
    }
    end = std::max(end, static_cast<size_t>(t.start + t.chsize * t.chnum));
  }
  std::vector<uint8_t> pack(end * kSector, 0);
  for (size_t i = 0; i < songs.size(); ++i) {
    const yBGMTBL& t = table[i];
    for (int c = 0; c < t.chnum; ++c) {
      const auto& ch = songs[i].channels[static_cast<size_t>(c)];
      if (ch.empty()) continue;
      for (int s = 0; s < t.chsize; ++s) {
        // With start 10 and two channels, sector 3 of channel 1 is pack sector 10 + 3 * 2 + 1 =
        // 17.
        uint8_t* out = &pack[(static_cast<size_t>(t.start) + static_cast<size_t>(s) * t.chnum + c) * kSector];
        // The source position runs on across sectors, so a 3000-byte channel wraps at byte 952 of
        // its second sector.
        for (size_t b = 0; b < kSector; ++b) out[b] = ch[(static_cast<size_t>(s) * kSector + b) % ch.size()];
      }
    }
  }
  return pack;
}

}  // namespace tools
