// The water surface driver: its start, the per-frame order and pacing, the
// uploads it appends, and the host loaders' file names.
#include "effects/water/wqwave.h"

#include <gtest/gtest.h>

#include <string>

#include "render/packet.h"
#include "system/gamework.h"
#include "tests/effects/water/movie_fixture.h"

namespace {

using testutil::begin_capture;
using testutil::end_capture;

// Runs the driver as the game does, one start and then whole frames, and judges it by the
// quadwords appended at p1_packet and by the state in wqWaveGlobal.
class WaterDriver : public testutil::MovieWorld {
 protected:
  // As a member this is built before SetUp and destroyed after TearDown, so it spans the whole
  // test, including the changes made to p1_packet.
  testutil::GlobalsGuard packets_{draw_id, p1_packet, p1_packet_top, p1_packet_cnt, p1_ot};

  void SetUp() override {
    MovieWorld::SetUp();
    rvPathReset();
  }
  // Starts the driver on the request.
  static void start(wqDataPtr& data) {
    begin_capture();
    wqInitWave(&data);
    end_capture();
  }
  // One frame's three steps, the game paused or not; the quadwords appended.
  static long frame(bool paused) {
    // The movie decodes run before the driver takes over the new pause state, so they act on the
    // previous frame's pause, while counting already follows this one.
    GameGbl.pause_flag = paused;
    const u_long128* before = p1_packet;
    for (int s = 0; s < WQ_MOVIE_SLOTS; ++s) wqExecMovieDecode(s);
    wqExecWaveBase();
    wqExecWaveEff();
    return p1_packet - before;
  }
};

TEST_F(WaterDriver, WithoutDataEveryPartIsOffAndTheCountStillCounts) {
  wqDataPtr data{};
  start(data);
  const wqWaveStruct& g = wqWaveGlobal;
  EXPECT_EQ(g.wave_flag + g.movie_flag + g.splash_flag, 0);
  EXPECT_EQ(g.pause, 1);
  GameGbl.fr = 77;
  GameGbl.inter = 1;
  GameGbl.cam.posi[0] = 5;
  GameGbl.cam.ang[1] = 0.5f;
  EXPECT_EQ(frame(false), 0);
  EXPECT_EQ(frame(true), 0);
  EXPECT_EQ(frame(false), 0);
  // Three frames ran and the middle one was paused, which leaves two.
  EXPECT_EQ(g.count, 2u);
  EXPECT_EQ(g.fr, 77u);
  EXPECT_EQ(g.odev, 1u);
  EXPECT_EQ(g.cam_posi[0], 5.0f);
  EXPECT_EQ(g.cam_rot[1], 0.5f);
}

TEST_F(WaterDriver, StartOpensTheRequestedSlotsAtTheDefaultBase) {
  wqDataPtr data{};
  data.movie_data_buf[6] = place(wqip(4, 64, 64));
  data.tex0[2] = 0x1234;
  GameGbl.vision = 0x0102;
  start(data);
  const wqWaveStruct& g = wqWaveGlobal;
  EXPECT_EQ(g.movie_flag, 1);
  EXPECT_EQ(g.vision, 0x0102u);
  // Checks the empty slots too: one requested movie must open slot 6 and no other.
  for (int s = 0; s < WQ_MOVIE_SLOTS; ++s) EXPECT_EQ(static_cast<bool>(g.wembstruct[s]), s == 6) << s;
  EXPECT_EQ(g.wembstruct[6]->vram_addr, WQ_MOVIE_TBP);
  EXPECT_EQ(wqStartRequest.tex0[2], 0x1234u);
}

TEST_F(WaterDriver, TheFirstFrameUploadsWithoutDecodingAndPausedFramesToo) {
  wqDataPtr data{};
  data.movie_data_buf[6] = place(wqip(4, 64, 64));
  start(data);
  wqIDEC_MOVIE& m = wqWaveGlobal.wembstruct[6]->movie;
  // A 64 x 64 picture has 16 macroblocks: four quadwords of set-up and six for each give 100.
  const long upload = 4 + 6 * 16;
  EXPECT_EQ(frame(false), upload) << "the first frame still sees the start's pause";
  EXPECT_EQ(m.frame_cnt, 0u);
  // count is 1 now: slot 6 waits for an even count.
  EXPECT_EQ(frame(false), upload);
  EXPECT_EQ(m.frame_cnt, 0u);
  EXPECT_EQ(frame(false), upload);
  EXPECT_EQ(m.frame_cnt, 1u);
  EXPECT_LE(error_from(m, 1), 6);
  // Paused: the upload goes on, decoding and counting stop.
  const u32 count = wqWaveGlobal.count;
  // The count is 3 by now, so slot 6 would not decode here even though the pause reaches the
  // decodes one frame late.
  EXPECT_EQ(frame(true), upload);
  EXPECT_EQ(frame(true), upload);
  EXPECT_EQ(m.frame_cnt, 1u);
  EXPECT_EQ(wqWaveGlobal.count, count);
  // The upload is of the newest picture.
  const u32* ref = reinterpret_cast<const u32*>(p1_packet - 1);
  // The last quadword appended is the DMA tag of the last macroblock, number 15 of 0 to 15, at
  // 1024 bytes each. Word 1 of a tag is its address.
  EXPECT_EQ(ref[1], (m.cscBuff[m.currentBufNo].raw() + 15 * 1024) & 0x0fffffff);
}

TEST_F(WaterDriver, AnUploadThePacketHasNoRoomForIsLeftOut) {
  wqDataPtr data{};
  data.movie_data_buf[0] = place(wqip(2, 64, 64));
  start(data);
  // Leave less room than one upload takes.
  p1_packet = p1_packet_top + P1_PACKET_QWC - 50;
  const u_long128* before = p1_packet;
  begin_capture();
  wqExecMovieDecode(0);
  const std::string out = end_capture();
  // The room left is 50 quadwords and an upload takes 100. The pointer must not move at all, as
  // half an upload would leave a broken chain.
  EXPECT_EQ(p1_packet, before);
  EXPECT_NE(out.find("(wqExecMovieDecode) WARNING: OT overflow\n"), std::string::npos) << out;
}

TEST_F(WaterDriver, BuffersComeOnSixtyFourByteBoundaries) {
  for (const u32 size : {1u, 100u, 1024u}) {
    wqGetBuf64(3);  // unaligned the next block
    // Holds for sizes that are not multiples of 64 as well, since each request follows a 3-byte
    // one.
    EXPECT_EQ(ee_addr(wqGetBuf64(size)) % 64, 0u);
  }
}

TEST_F(WaterDriver, HostLoadersNameTheAreasFiles) {
  wqDataPtr data{};
  begin_capture();
  wqLoadVisionData(&data, 0x0103);
  const std::string out = end_capture();
  // The vision number is written as four hex digits, 0x0103 as 0103. rfind from position 0 tests
  // that the output begins with these lines.
  EXPECT_EQ(out.rfind("MOVIE FILE host0:./debugdata/wqdata/data/movie0103\n"
                      "MOVIE FILE host0:./debugdata/wqdata/data/movie0103A.ipu\n"
                      "can't open [host0:./debugdata/wqdata/data/movie0103A.ipu]\n",
                      0),
            0u)
      << out;
  EXPECT_NE(out.find("WAVE  FILE host0:./debugdata/wqdata/data/wave0103.wdt\n"), std::string::npos);
  EXPECT_NE(out.find("SPRAY  FILE host0:./debugdata/wqdata/data/spray0103.sdt\n"), std::string::npos);
  // A file that cannot be opened leaves its pointer null, which the driver takes as a part not
  // requested.
  EXPECT_FALSE(data.wave_data_buf);
  for (const auto& m : data.movie_data_buf) EXPECT_FALSE(m);
}

}  // namespace
