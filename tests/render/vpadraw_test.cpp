// Drawing of the map's animation set: which parts are sent, in which order
// and with which attributes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/dma/chain.h"
#include "render/gspacket.h"
#include "render/map.h"
#include "render/mapdraw.h"
#include "render/packet.h"
#include "render/vpa.h"
#include "render/vpm.h"
#include "render/vu/vpopiece.h"
#include "render/vu/vu1obj.h"
#include "system/gamework.h"
#include "system/memory.h"
#include "tests/common/console_capture.h"
#include "tests/common/game_memory.h"
#include "tests/render/map_fixture.h"
#include "tools/lib/vpa_writer.h"

namespace {

// The second word of the image's first quadword is an address; it is what a Ref's madr is compared
// with to tell which program was sent.
u32 image_addr(const u_long128* img) {
  u32 w[2];
  std::memcpy(w, img, 8);
  return w[1];
}

tools::Piece square(float half, uint32_t rgba = 0x80808080u) {
  tools::Piece p;
  tools::PieceQuad q;
  q.v = {tools::MapVertex{-half, -half, 0, 0, 0}, tools::MapVertex{half, -half, 0, 1, 0},
         tools::MapVertex{-half, half, 0, 0, 1}, tools::MapVertex{half, half, 0, 1, 1}};
  q.rgba = rgba;
  p.quads.push_back(q);
  return p;
}

// One REF step of the chain: the data's address and length, and the upper half of the tag, which
// carries the VIF codes sent along with it.
struct Ref {
  u32 madr, qwc;
  u64 hi;
};

// Draws the animation set into the path 1 packet and reads back the DMA chain. Memory, DMA and
// packet are set up anew for each test, and the set's globals are cleared afterwards because they
// outlive the fixture.
class VpaDraw : public testing::Test {
 protected:
  void SetUp() override {
    testutil::format_game_memory();
    rvInitDma();
    rvPathReset();
    VpmInfo.block_list[0] = 0;
  }
  void TearDown() override {
    infovpa = VPAINFO{};
    infovpa_size = 0;
    tsi_anm = nullptr;
    VpmInfo.block_list[0] = 0;
  }
  // The set placed, decoded and set up as at area start.
  void load(const std::vector<tools::VpaAnimation>& anims) {
    // Two patterns, so a program can choose between piece 0 and piece 1. Decoding and the size
    // come before ts_anmVPA_init, which reads both.
    const tools::Bytes set = tools::build_vpa_set({square(10), square(20)}, anims);
    DecodeVpo2(testutil::place_bytes(set, 0), &infovpa.vpoi);
    infovpa_size = static_cast<u32>(set.size());
    ts_anmVPA_init();
  }
  // Word 0 of the list is the count and the block numbers follow it; a count of 0 means nothing is
  // on screen.
  static void list(const std::vector<u32>& blocks) {
    VpmInfo.block_list[0] = static_cast<u32>(blocks.size());
    for (size_t i = 0; i < blocks.size(); ++i) VpmInfo.block_list[i + 1] = blocks[i];
  }
  static std::vector<Ref> refs() {
    // The flush links the packet into the order table; without it the walk from the table's start
    // would not meet what was just drawn. Attributes travel in other kinds of tag, so they do not
    // appear in the result.
    rvP1Flush(p1_ot + EN_P1OT_MAP);
    std::vector<Ref> out;
    dma::ChainWalker w("test", {ee_addr(p1_ot)});
    dma::ChainStep s;
    while (w.next(s))
      if (s.tag.id() == dma::TagId::Ref) out.push_back({s.madr, s.qwc, s.tag_hi});
    return out;
  }
  static u32 piece_addr(int n) { return reinterpret_cast<const u32*>(infovpa.vpoi.dmatag.get() + n)[1]; }
};

// Block 5 is not listed, so its two positions must be passed over without shifting those of blocks
// 7 and 9 behind it. The parts come in the order of the animation's records, not of the list {9,
// 7}, which gives x = 20, 1, 2, 3.
TEST_F(VpaDraw, PartsOfUnlistedBlocksAreSkippedAndLaterRecordsStayAligned) {
  tools::VpaAnimation a;
  a.program = tools::vpa_assemble("VPA_TIME 100");
  a.places = {{5, {{0, 0, 100}, {10, 0, 100}}, false},
              {7, {{20, 0, 100}}, false},
              {9, {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, true}};
  load({a});
  list({9, 7});
  ts_anmVPA_draw();
  const std::vector<Ref> r = refs();
  ASSERT_EQ(r.size(), 1u + 2 * 4) << "the program, then four parts, each a position and the pattern";
  EXPECT_EQ(r[0].madr, image_addr(ts_vu1_vpa));
  const float want_x[] = {20, 1, 2, 3};
  for (int k = 0; k < 4; ++k) {
    const Ref& pos = r[1 + 2 * k];
    SCOPED_TRACE(k);
    ASSERT_EQ(pos.qwc, 1u);
    VPAPOSQW q;
    std::memcpy(&q, ee_ptr<void>(pos.madr), 16);
    EXPECT_EQ(q.unpack, VPAPOS_UNPACK);
    // Position k is at index 1 + 2k, behind the program, and its pattern follows it. The first
    // part comes from block 7 in the plain form, the other three from block 9 in the repeated
    // form.
    EXPECT_EQ(q.x, want_x[k]);
    // The repeated form's tags flush the VIF between parts.
    EXPECT_EQ(static_cast<u32>(pos.hi >> 32), k == 0 ? 0u : gspk::VIF_FLUSHE);
    EXPECT_EQ(r[2 + 2 * k].madr, piece_addr(0));
  }
}

TEST_F(VpaDraw, OffScreenSetSendsNoPartsAndNoAttributes) {
  tools::VpaAnimation a;
  a.program = tools::vpa_assemble("TIME 100");
  a.places = {{3, {{0, 0, 100}}, false}};
  load({a});
  list({1, 2});
  ts_anmVPA_draw();
  // Measured before refs(), so that its flush takes no part in the count.
  const long off_qw = p1_packet - p1_packet_top;
  const std::vector<Ref> r = refs();
  EXPECT_EQ(r.size(), 1u) << "the program only";
  // With the block on screen: the matrix, the double buffer and the
  // per-animation attributes come on top, then the part.
  rvPathReset();
  list({3});
  ts_anmVPA_draw();
  const long on_qw = p1_packet - p1_packet_top;
  // In quadwords: 6 for the matrix, 2 for the double buffer, 6 + 4 for the animation's rotation
  // and its colour and scale, and 2 for the tags of the one part, 20 in all.
  EXPECT_EQ(on_qw - off_qw, 6 + 2 + 6 + 4 + 2);
}

TEST_F(VpaDraw, ProgramFollowsTheDrawModeAndAttributesCarryColourScaleAndDepth) {
  tools::VpaAnimation plain, faded;
  plain.program = tools::vpa_assemble("TIME 100");
  plain.places = {{1, {{0, 0, 0}}, false}};
  faded.program = tools::vpa_assemble("VCL 2.0, 0, 0; SCL 0.5 1 1; TIME 100");
  faded.places = {{1, {{0, 0, 0}}, false}};
  load({plain, faded, plain});
  // The programs must run once before drawing: VCL is what moves the second animation to the other
  // VU1 program, and SCL sets the scale read further down.
  ts_anmVPA_work();
  list({1});
  GameGbl.cam.scr_z = 512;
  ts_anmVPA_draw();
  std::vector<u32> programs;
  // Positions are one quadword long and patterns have the piece's address, so what remains are the
  // VU1 programs. Plain, faded, plain needs a switch there and one back.
  for (const Ref& x : refs())
    if (x.qwc > 1 && x.madr != piece_addr(0)) programs.push_back(x.madr);
  EXPECT_EQ(programs, (std::vector<u32>{image_addr(ts_vu1_vpa), image_addr(ts_vu1_vpa_v), image_addr(ts_vu1_vpa)}));

  // vpa_vcolscale: the rotation, then 64 bytes ending in MSCAL 2.
  rvPathReset();
  ANMINFO* f = tsi_anm.get() + 1;
  // Taken before the call, which moves p1_packet on. The rotation fills six quadwords of four
  // words, so the block checked here starts at word 24.
  u32* at = reinterpret_cast<u32*>(p1_packet) + 4 * 6;
  vpa_vcolscale(f);
  float vcol[3], sc[4];
  std::memcpy(vcol, at + 4, 12);
  std::memcpy(sc, at + 8, 16);
  // A CNT tag with three quadwords behind it, which makes the 64 bytes. The VIF codes at words 3
  // and 7 each unpack one vector: three floats to 0x3AF, then four to 0x3B0.
  EXPECT_EQ(at[0], 0x10000003u);
  EXPECT_EQ(at[3], 0x680103AFu);
  EXPECT_EQ(vcol[0], 2.0f);
  EXPECT_EQ(at[7], 0x6C0103B0u);
  EXPECT_EQ(sc[0], 0.5f);
  // The scale's fourth component carries the camera's screen distance set above.
  EXPECT_EQ(sc[3], 512.0f);
  EXPECT_EQ(at[14], gspk::VIF_FLUSHE);
  EXPECT_EQ(at[15], gspk::vif_mscal(2));
}

TEST_F(VpaDraw, InitReportsTheSetAndOnlyVersionTwoIsDrawn) {
  testutil::begin_capture();
  // Without data the init prints its notice and returns. Both inits share one capture, so the two
  // lines are checked in sequence.
  infovpa.vpoi.data_top = nullptr;
  ts_anmVPA_init();
  tools::VpaAnimation a;
  a.program = tools::vpa_assemble("TIME 100");
  a.places = {{1, {{0, 0, 0}}, false}};
  load({a, a});
  const std::string text = testutil::end_capture();
  EXPECT_NE(text.find("No VPA Data\nVPA cnt 2 ver 2\n"), std::string::npos) << text;
  infovpa.ver = 1;
  list({1});
  ts_anmVPA_draw();
  // A version other than 2 sends nothing at all, not even the program that an off-screen set still
  // gets.
  EXPECT_TRUE(refs().empty());
}

// The set has patterns 0 and 1, so PAT 1 is taken and PAT 2 and PAT -1 leave it in place. The loop
// behind them has no wait and would never give control back; the interpreter breaks off, says so
// and keeps the animation running. ROTSY is a speed added once a frame, so roty is 1 and then 2,
// however often the loop went round.
TEST_F(VpaDraw, PatternOutsideTheSetIsIgnoredAndAWaitlessLoopPausesAFrame) {
  tools::VpaAnimation a;
  a.program = tools::vpa_assemble("PAT 1; PAT 2; PAT -1; ROTSY 1; JMP -2");
  a.places = {{1, {{0, 0, 0}}, false}};
  load({a});
  ANMINFO* r = tsi_anm.get();
  testutil::begin_capture();
  ts_anmVPA_work_M(r);
  const std::string text = testutil::end_capture();
  EXPECT_EQ(r->dmatag.get(), infovpa.vpoi.dmatag.get() + 1);
  EXPECT_NE(text.find("paused to the next frame"), std::string::npos) << text;
  // The frame's other steps ran, and the program goes on next frame.
  EXPECT_EQ(r->roty, 1);
  EXPECT_EQ(r->flag & VPA_FG_RUN, VPA_FG_RUN);
  testutil::begin_capture();
  ts_anmVPA_work_M(r);
  testutil::end_capture();
  EXPECT_EQ(r->roty, 2);
}

}  // namespace
