// Writes the music pack BGMPACK.BIN: each song at the sectors the game's
// song table gives it, its channels of streamed ADPCM interleaved sector by
// sector.
#pragma once

#include <cstdint>
#include <vector>

#include "system/bgm.h"

namespace tools {

// A song's channels (streamed ADPCM, 25200 bytes a second). A channel
// shorter than the song's place in the table repeats from its start; a
// longer one is cut.
struct MusicSong {
  std::vector<std::vector<uint8_t>> channels;
};

// Song i goes to row i of the table; every song's channel count must be its
// row's chnum. Throws std::invalid_argument otherwise.
std::vector<uint8_t> write_music_pack(const std::vector<MusicSong>& songs, const yBGMTBL* table, int rows);

}  // namespace tools
