// The gimmick area set-up's water lines: the water data of stages 1 and 5
// from the gimmick pack's words.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "effects/water/wqwave.h"
#include "platform/ee/memory.h"
#include "stage/gimstage.h"
#include "system/stagedata.h"
#include "tests/common/console_capture.h"
#include "tests/common/globals_guard.h"
#include "tools/lib/fhm.h"
#include "tools/lib/movie_encoder.h"

namespace {

using Bytes = std::vector<uint8_t>;

class GimWater : public testing::Test {
 protected:
  testutil::GlobalsGuard globals_{rvGimPackAdr, rvGimPackSize, wqMovieAdr, wqWaveAdr, wqSprayAdr};

  // A gimmick pack of `entries` entries: entry i is 16 bytes of i + 1,
  // those in `movies` a small "wqip" stream, those in `empty` empty.
  void place_pack(int entries, std::vector<int> movies, std::vector<int> empty = {}) {
    tools::FhmWriter w;
    const Bytes movie = tools::movie::write_wqip(
        {tools::movie::encode_picture(tools::movie::Picture{16, 16, Bytes(1024, 0x80)}, {})}, 16, 16, {});
    for (int i = 0; i < entries; ++i) {
      if (std::find(empty.begin(), empty.end(), i) != empty.end()) {
        w.add_empty();
      } else if (std::find(movies.begin(), movies.end(), i) != movies.end()) {
        w.add(movie);
      } else {
        w.add(Bytes(16, static_cast<uint8_t>(i + 1)));
      }
    }
    const Bytes pack = w.build();
    u8* at = ee_ptr<u8>(0x00300000);
    std::memcpy(at, pack.data(), pack.size());
    rvGimPackAdr = reinterpret_cast<u32*>(at);
    rvGimPackSize = static_cast<u32>(pack.size());
  }
  // The entry a pointer leads to: its first byte less one for the data
  // entries, 100 + i for a movie in entry i.
  static int entry_of(const EEPtr<void>& p) {
    if (!p) return -1;
    for (u32 i = 0; i < rvGimPackAdr.get()[0]; ++i) {
      if (GetFHMAddress(rvGimPackAdr.get(), static_cast<int>(i)) == p.get()) return static_cast<int>(i);
    }
    return -2;
  }
  static std::string run(int vision) {
    testutil::begin_capture();
    GimAreaInit(vision);
    return testutil::end_capture();
  }
};

TEST_F(GimWater, StageOneAreasTakeTheirWaveSprayAndMovieWords) {
  place_pack(11, {0, 1});
  struct Case {
    int vision, wave, spray, movie;  // entries (word - 1), -1 none
  } cases[] = {{0x0100, 4, 2, 0},  {0x0101, 5, -1, 1},   {0x0102, 6, 3, 0},   {0x0103, 7, -1, 1},
               {0x0104, 8, -1, 0}, {0x0105, -1, -1, -1}, {0x0200, -1, -1, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.vision);
    EXPECT_EQ(run(c.vision), "");
    EXPECT_EQ(entry_of(wqWaveAdr), c.wave);
    EXPECT_EQ(entry_of(wqSprayAdr), c.spray);
    for (int s = 0; s < WQ_MOVIE_SLOTS; ++s) EXPECT_EQ(entry_of(wqMovieAdr[s]), s == 6 ? c.movie : -1) << s;
  }
}

TEST_F(GimWater, StageFiveAreasTakeThreeMovies) {
  place_pack(5, {0, 1, 2});
  for (const int area : {0, 1, 2, 3, 4, 5, 6}) {
    SCOPED_TRACE(area);
    run(0x0500 | area);
    const bool movies = area != 2 && area != 6;
    for (int s = 0; s < WQ_MOVIE_SLOTS; ++s) EXPECT_EQ(entry_of(wqMovieAdr[s]), movies && s < 3 ? s : -1) << s;
    EXPECT_FALSE(wqWaveAdr);
  }
}

TEST_F(GimWater, EmptyEntriesGiveNoneAndWordsPastThePackAreSkippedWithALine) {
  place_pack(4, {0}, {2});
  const std::string out = run(0x0100);
  EXPECT_EQ(out, "GimAreaInit: gimmick pack word 5 lies past the pack\n");
  EXPECT_FALSE(wqWaveAdr);
  EXPECT_FALSE(wqSprayAdr) << "word 3 is empty";
  EXPECT_EQ(entry_of(wqMovieAdr[6]), 0);
  rvGimPackAdr = nullptr;
  EXPECT_NE(run(0x0501).find("word 1 lies past the pack"), std::string::npos);
}

TEST_F(GimWater, AMovieRunningPastItsEntryIsLeftOut) {
  place_pack(11, {0, 1});
  // Entry 1 claims more bit-stream bytes than it holds.
  u32* movie = GetFHMAddress(rvGimPackAdr.get(), 1);
  movie[1] += 64;
  EXPECT_EQ(run(0x0101), "GimAreaInit: the movie of gimmick pack word 2 runs past its entry\n");
  EXPECT_FALSE(wqMovieAdr[6]);
  EXPECT_EQ(entry_of(wqWaveAdr), 5);
}

}  // namespace
