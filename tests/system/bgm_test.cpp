#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "system/bgm.h"
#include "system/cdqueue.h"
#include "tests/common/console_capture.h"
#include "tests/system/snd_frames.h"

namespace {

struct BgmFixture : testing::Test {
  void SetUp() override {
    testutil::begin_capture();
    testutil::start_link();
    testutil::end_capture();
  }
  static const STRINFO& sent() { return *reinterpret_cast<const STRINFO*>(RpcArg); }
};

TEST_F(BgmFixture, LoopPointsGiveTheLoopSectorAndItsOffset) {
  const struct {
    int song;
    int sector;  // from the song's first
    int fine;
  } cases[] = {{BGM040, 246, 0}, {BGM058, 1184, 1792}, {BGM001, 1216, 0}, {BGM000, 0, 0}, {BGM009, 0, 0}};
  for (const auto& c : cases) {
    testutil::begin_capture();
    yBgmPlay(c.song, 0);
    testutil::end_capture();
    BgmData.cdRemain = 0;
    EXPECT_EQ(yBgmGetLoopLSN() - BgmData.cdTop, c.sector) << c.song;
    EXPECT_EQ(BgmData.iopFine[BgmData.iopID], c.fine) << c.song;
    EXPECT_EQ(BgmData.iopFineTop[BgmData.iopID], 0) << c.song;
  }
  EXPECT_EQ(yBgmGetMaxCh(BGM000), 2);
  EXPECT_EQ(yBgmGetMaxCh(BGM040), 1);
}

// The reads of a song while the driver always wants the buffer that is due,
// each as (first sector from the song's start, sectors, buffer, offset in
// the buffer), with the seam values sent when the buffer was flagged.
struct Fill {
  int sector, sectors, buffer, offset;
  int finetop = 0, fine = 0;
  bool operator==(const Fill&) const = default;
};

std::vector<Fill> fills_of(int song, int n) {
  std::vector<Fill> fills;
  testutil::begin_capture();
  yBgmPlay(song, 0);
  for (int frame = 0; frame < 40 * n && static_cast<int>(fills.size()) <= n; ++frame) {
    BgmData.iopNext = BgmData.iopID;
    yCdMain();
    const STRINFO& si = *reinterpret_cast<const STRINFO*>(RpcArg);
    for (int b = 0; b < 2; ++b) {
      if (!si.BGMok[b]) continue;
      for (auto it = fills.rbegin(); it != fills.rend(); ++it) {
        if (it->buffer != b) continue;
        it->finetop = si.BGMfinetop[b];
        it->fine = si.BGMfine[b];
        break;
      }
    }
    if (CdData.dataStat == 1 && CdData.dataFlag == CDREAD_BGM) {
      const u32 at = CdData.dataBuff - static_cast<u32>(BgmData.iopAddr[0]);
      const Fill f{CdData.dataLSN - BgmData.cdTop, CdData.dataSectors, static_cast<int>(at / 0x80000),
                   static_cast<int>(at % 0x80000)};
      if (fills.empty() || !(fills.back() == f)) fills.push_back(f);
    }
  }
  testutil::end_capture();
  return fills;
}

TEST_F(BgmFixture, BuffersAreFilledFromTheDiscAsTheDriverAsks) {
  const struct {
    const char* name;
    int song;
    std::vector<Fill> tail;  // the reads from index `from` on
    size_t from;
  } cases[] = {
      // 4608 sectors: 18 fills, the last ending at the song's end; the next
      // starts again at the first sector with no seam.
      {"song 2 loops to its start", BGM000, {{4352, 256, 1, 0}, {0, 256, 0, 0}, {256, 256, 1, 0}}, 17},
      // 1874 sectors: the eighth fill holds the last 82 and then 174 from
      // the loop sector 246; the driver plays 41 sectors a channel, then the
      // loop sector from its start.
      {"song 0 loops at 10 s",
       BGM040,
       {{1536, 256, 0, 0}, {1792, 82, 1, 0}, {246, 174, 1, 0x80000 - 174 * 2048, 83968, 0}, {420, 256, 0, 0}},
       6},
      // The loop point of song 1 lies 1792 bytes into sector 1184.
      {"song 1 loops at 48.19 s",
       BGM058,
       {{2048, 84, 0, 0}, {1184, 172, 0, 0x80000 - 172 * 2048, 86016, 1792}, {1356, 256, 1, 0}},
       8},
  };
  for (const auto& c : cases) {
    const auto fills = fills_of(c.song, static_cast<int>(c.from + c.tail.size()));
    ASSERT_GE(fills.size(), c.from + c.tail.size()) << c.name;
    for (size_t i = 0; i < c.from; ++i) {
      EXPECT_EQ(fills[i], (Fill{static_cast<int>(256 * i), 256, static_cast<int>(i % 2), 0})) << c.name << " " << i;
    }
    for (size_t i = 0; i < c.tail.size(); ++i) {
      const Fill& f = fills[c.from + i];
      const Fill& e = c.tail[i];
      EXPECT_TRUE(f == e) << c.name << " read " << c.from + i << ": " << f.sector << " " << f.sectors << " " << f.buffer
                          << " " << f.offset << " " << f.finetop << " " << f.fine;
    }
  }
}

TEST_F(BgmFixture, AFadeToTheNextSongWaitsOneFrameAndAPauseFreezesIt) {
  yBgmPlay(BGM040, 0);
  yBgmFadeNext(3, BGM058, 1, 20, 0.5f);
  std::string seen;
  for (int f = 0; f < 7; ++f) {
    if (f == 1) yBgmPause();
    yBgmMain();
    seen += std::to_string(BgmData.fadeFlag) + ":" + std::to_string(BgmData.fadeCnt) + " ";
    BgmData.Command = 0;
  }
  // Counting to 3 (the paused frame holds), one frame in state 3, then the
  // next song fading in.
  EXPECT_EQ(seen, "1:1 1:1 1:2 3:3 2:0 2:1 2:2 ");
  EXPECT_EQ(BgmData.bgmNo, BGM058);
  EXPECT_EQ(BgmData.bgmCh, 1);
  EXPECT_EQ(BgmData.fadeMax, 20);
  EXPECT_EQ(BgmData.bgmVol, 0.5f);
  EXPECT_EQ(BgmData.nextNo, -1);
}

TEST_F(BgmFixture, TheStatusFollowsPlayFadesAndReset) {
  std::string seen;
  auto stat = [&] { seen += std::to_string(yBgmGetStat()); };
  stat();
  yBgmPlay(BGM040, 0);
  stat();
  yBgmFadeIn(BGM040, 0, 30);
  stat();
  yBgmFadeOut(30);
  stat();
  yBgmReset();
  stat();
  EXPECT_EQ(seen, "01230");
  EXPECT_EQ(yBgmGetPlayNo(), -1);
  EXPECT_EQ(BgmData.Command & STRCMD_BGM_STOP, STRCMD_BGM_STOP);
  EXPECT_EQ(yCdCueNum(), 0);  // the music reads are dropped
}

TEST_F(BgmFixture, AFadeOutEndsTheMusic) {
  yBgmPlay(BGM040, 0);
  yBgmFadeOut(2);
  yBgmMain();
  EXPECT_EQ(yBgmGetStat(), 3);
  yBgmMain();
  EXPECT_EQ(yBgmGetStat(), 0);
  EXPECT_EQ(CdData.BGMplay, 0);
}

TEST_F(BgmFixture, ANextSongWithNoMusicPlayingStartsAtOnce) {
  yBgmReset();
  BgmData.Command = 0;
  yBgmFadeNext(60, BGM009, 0, 30, 0.8f);
  EXPECT_EQ(yBgmGetStat(), 2);
  EXPECT_EQ(BgmData.bgmNo, BGM009);
  EXPECT_EQ(BgmData.bgmVol, 0.8f);
  EXPECT_EQ(BgmData.Command & STRCMD_BGM_PLAY, STRCMD_BGM_PLAY);
}

TEST_F(BgmFixture, SongsOutsideTheTableAreRefused) {
  testutil::begin_capture();
  yBgmPlay(8, 0);
  yBgmFadeNext(60, -1, 0, 0, 1.0f);
  EXPECT_EQ(testutil::end_capture(), "yBgmPlay: no song 8\nyBgmFadeNext: no song -1\n");
  EXPECT_EQ(CdData.BGMplay, 0);
  EXPECT_EQ(yCdCueNum(), 0);
}

TEST_F(BgmFixture, AStandbySongTakesOverOnTheRelay) {
  yBgmPlay(BGM040, 0);
  s32 r[5];
  yCdCuePop(r);
  yBgmStandby(BGM001);
  yCdCuePopTest(r);
  EXPECT_EQ(r[0], static_cast<s32>(BgmData.Fp.lsn) + BgmTable[BGM001].start);
  EXPECT_EQ(r[1], 0);
  EXPECT_EQ(static_cast<u32>(r[2]), static_cast<u32>(BgmData.iopAddr[2]));
  EXPECT_EQ(r[3], CDREAD_BGM2);
  BgmData.Command = 0;
  yBgmRelay(1);
  EXPECT_EQ(yCdCueNum(), 1);
  yCdCuePopTest(r);
  EXPECT_EQ(r[0], static_cast<s32>(BgmData.Fp.lsn) + BgmTable[BGM001].start);
  EXPECT_EQ(r[1], 256);
  EXPECT_EQ(static_cast<u32>(r[2]), static_cast<u32>(BgmData.iopAddr[0]));
  EXPECT_EQ(r[3], CDREAD_BGM);
  EXPECT_EQ(r[4], CdData.eeCnt + 32);
  EXPECT_EQ(BgmData.Command, STRCMD_BGM_RELAY | STRCMD_BGM_SETCH);
  EXPECT_EQ(yBgmGetPlayNo(), BGM001);
  EXPECT_EQ(yBgmGetPlayCh(), 1);
}

}  // namespace
