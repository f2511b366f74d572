/*
 * Plays clips from the sample disc through the yPpt calls and checks what reaches the sound
 * driver. A test sets a list, makes requests against it, then steps sound frames. The requests are
 * worked off in those frames, while the record last sent is read back through RpcArg and PptData
 * shows how far the feeding has come. The order of list, requests and frames matters, since
 * requests take their clips from the list in turn.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "system/ppt.h"
#include "tests/common/console_capture.h"
#include "tests/system/snd_frames.h"

namespace {

// The sample disc's clips: 0 (8 sectors), 1 (13 sectors), 2 (111 sectors).
struct PptFixture : testing::Test {
  void SetUp() override {
    testutil::begin_capture();
    testutil::start_link();
    testutil::end_capture();
  }
  static const STRINFO& sent() { return *reinterpret_cast<const STRINFO*>(RpcArg); }

  // Runs frames; for each channel the frames whose record started it.
  std::vector<int> starts[4];
  std::vector<int> stops[4];
  int frame = 0;
  // Keeps counting in frame across calls, so that starts and stops from several runs lie on one
  // time line. The record is read right after its frame, before the next one can replace it.
  void run(int n) {
    for (int i = 0; i < n; ++i, ++frame) {
      testutil::sound_frame();
      for (int c = 0; c < 4; ++c) {
        if (sent().PPTsize[c]) starts[c].push_back(frame);
        if (sent().PPTstop[c]) stops[c].push_back(frame);
      }
    }
  }
};

TEST_F(PptFixture, TheLongestClipIsFedInFourteenPiecesOverItsLength) {
  ASSERT_EQ(PptTable[2].nsector, 111);
  EXPECT_EQ(yPptGetFrame(2), 1083);
  EXPECT_EQ(yPptGetFrame(0x00010002), 1083);
  static const u32 list[] = {1, 2};
  yPptSetList(list);
  EXPECT_EQ(yPptReq(), 0);
  int pieces = 0, started = -1, idle = -1;
  s32 offset = 0;
  for (int f = 0; f < 1200 && idle < 0; ++f) {
    testutil::sound_frame();
    if (sent().PPTsize[0]) {
      EXPECT_EQ(sent().PPTsize[0], 111 * 2048);
      started = f;
    }
    if (PptData.eeOffset[0] != offset) {
      offset = PptData.eeOffset[0];
      ++pieces;
    }
    if (started >= 0 && f > started && PptData.iopNext[0] == -1) idle = f;
  }
  EXPECT_EQ(pieces, 14);
  // The offset moves in whole pieces of 0x4000 bytes: 227,328 / 16,384 is 13.9, so 14 pieces are
  // needed and the offset ends at 229,376, past the clip's own length.
  EXPECT_EQ(offset, 14 * 0x4000);
  EXPECT_EQ(PptData.eeStat[0], 0);
  // 227,328 bytes at 12,600 a second, in fields of 59.94 a second.
  EXPECT_GE(idle - started, 1078);
  EXPECT_LE(idle - started, 1088);
}

TEST_F(PptFixture, AClipWordsHighHalfPlaysItAtSevenTenths) {
  // The first word is the number of clips. In 0x00010001 the low half picks clip 1 and the high
  // half asks for the lower volume.
  static const u32 list[] = {2, 0x00000000, 0x00010001};
  yPptSetList(list);
  yPptReq();
  yPptReq();
  run(30);
  ASSERT_EQ(starts[0].size(), 1u);
  ASSERT_EQ(starts[1].size(), 1u);
  EXPECT_EQ(PptData.pptVol[0], 1.0f);
  EXPECT_EQ(PptData.pptVol[1], 0.7f);
  EXPECT_EQ(sent().PPTvol[0], static_cast<int>(ySndFader2(1.0f) * SndData.pptMVol * 16367.0f));
  EXPECT_EQ(sent().PPTvol[1], static_cast<int>(ySndFader2(0.7f) * SndData.pptMVol * 16367.0f));
}

TEST_F(PptFixture, RequestsMadeBeforeLoadingStartEachClipOnceItIsLoaded) {
  static const u32 list[] = {2, 0, 1};
  yPptSetList(list);
  EXPECT_EQ(yPptReq(), 0);
  EXPECT_EQ(yPptReq(), 1);
  run(40);
  ASSERT_EQ(starts[0].size(), 1u);
  ASSERT_EQ(starts[1].size(), 1u);
  EXPECT_LT(starts[0][0], starts[1][0]);
  EXPECT_EQ(PptData.reqNum, 0);
  EXPECT_EQ(yPptCheckList(), 0);
  for (int c = 2; c < 4; ++c) EXPECT_TRUE(starts[c].empty());
}

TEST_F(PptFixture, StoppingAChannelFreesItsSlotAtOnce) {
  static const u32 list[] = {1, 2};
  yPptSetList(list);
  yPptReq();
  while (PptData.eeStat[0] != 3 && frame < 40) run(1);
  // Ends the test here if 40 frames were not enough to reach state 3, so the stop below acts on a
  // channel in that state.
  ASSERT_EQ(PptData.eeStat[0], 3);
  run(5);
  yPptStop(0);
  EXPECT_EQ(PptData.eeStat[0], 0);
  run(5);
  EXPECT_EQ(stops[0].size(), 1u);
  EXPECT_EQ(PptData.iopNext[0], -1);
  EXPECT_LT(PptData.eeOffset[0], 111 * 2048);
}

TEST_F(PptFixture, ClipsOutsideTheTableAreSkippedAndLaterRequestsKeepTheirClips) {
  static const u32 list[] = {3, 5, 900, 1};  // row 5 holds no clip; 900 is past the table
  yPptSetList(list);
  yPptReq();
  yPptReq();
  yPptReq();
  // Capture starts after the three requests, so the messages found in it were printed while the
  // frames worked off the queue.
  testutil::begin_capture();
  run(40);
  const std::string said = testutil::end_capture();
  EXPECT_NE(said.find("PPT: no clip 5 in the table\n"), std::string::npos);
  EXPECT_NE(said.find("PPT: no clip 900 in the table\n"), std::string::npos);
  EXPECT_TRUE(starts[0].empty());
  EXPECT_TRUE(starts[1].empty());
  ASSERT_EQ(starts[2].size(), 1u);
  EXPECT_EQ(PptData.pptSize[2], 13 * 2048);
  EXPECT_EQ(PptData.reqNum, 0);
  testutil::begin_capture();
  EXPECT_EQ(yPptGetFrame(900), 0);
  EXPECT_EQ(testutil::end_capture(), "PPT: no clip 900 in the table\n");
}

// Damaged rows: one starting before the pack, one running past its end,
// one whose sectors are past what a disc address can hold.
TEST_F(PptFixture, RowsReachingOutsideThePackAreRefused) {
  const yPPTTBL kept[3] = {PptTable[6], PptTable[7], PptTable[8]};
  const s32 pack_sectors = static_cast<s32>(PptData.Fp.size / 2048);
  PptTable[6] = {-1, 8};
  PptTable[7] = {pack_sectors - 4, 8};
  // INT32_MAX - 8 plus 8 sectors still fits an s32, but the same start in bytes does not.
  PptTable[8] = {INT32_MAX - 8, 8};
  testutil::begin_capture();
  for (u32 no : {6u, 7u, 8u}) EXPECT_EQ(yPptGetFrame(no), 0) << no;
  const std::string said = testutil::end_capture();
  // The table is global, so the rows go back before the text is checked. The checks above are
  // EXPECTs, which carry on after a failure and so cannot skip this.
  for (int i = 0; i < 3; ++i) PptTable[6 + i] = kept[i];
  EXPECT_NE(said.find("PPT: no clip 6 in the table\n"), std::string::npos);
  EXPECT_NE(said.find("PPT: no clip 7 in the table\n"), std::string::npos);
  EXPECT_NE(said.find("PPT: no clip 8 in the table\n"), std::string::npos);
  EXPECT_GT(yPptGetFrame(2), 0);
}

TEST_F(PptFixture, AResetClearsListsRequestsAndTheDriversChannels) {
  static const u32 list[] = {2, 0, 1};
  yPptSetList(list);
  yPptReq();
  run(3);
  yPptReset();
  EXPECT_EQ(yPptCheckList(), 0);
  EXPECT_EQ(PptData.reqNum, 0);
  EXPECT_EQ(BgmData.Command & STRCMD_PPT_CLEAR, STRCMD_PPT_CLEAR);
  run(30);
  // starts also holds the three frames before the reset, so clip 0 must not have begun by then
  // either.
  for (const auto& s : starts) EXPECT_TRUE(s.empty());
}

}  // namespace
