/*
 * Checks the path 1 packets of the map pass, from clipping and sorting the blocks to linking their
 * tags behind the registers, fog and attributes. Small maps are built from block centres and
 * decoded into VpmInfo; the list functions fill its block_list, and the draw functions append to
 * the one global packet run. Results are read as raw words of the run, as the shape of the DMA
 * chain, or from VU1 memory and the GS registers after sending. The last two need rvP1Flush first,
 * since a run is not part of the OT until it is linked.
 */
#include "render/mapdraw.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/graph/gstypes.h"
#include "platform/graph/libgraph.h"
#include "platform/vu/vu.h"
#include "render/gspacket.h"
#include "render/packet.h"
#include "render/vu/vpmblock.h"
#include "render/vu/vu1m_iv.h"
#include "system/debugtext.h"
#include "system/gamework.h"
#include "system/memory.h"
#include "tests/common/console_capture.h"
#include "tests/common/game_memory.h"
#include "tests/platform/gs_trace.h"
#include "tests/render/chain_shape.h"
#include "tests/render/map_fixture.h"
#include "tools/lib/vpm_writer.h"

namespace {

using Shape = std::vector<std::string>;
using testutil::chain_shape;

// The count in the REF to the program is one quadword less than its whole image.
constexpr int kImageQwc = static_cast<int>(vu::micro_image_bytes(TS_VU1M_IV_SIZE) / 16) - 1;

// Blocks with the given centres (x, z at height 0), each with a one-quad
// opaque pass unless empty; none has a translucent pass.
std::vector<uint8_t> blocks_at(const std::vector<std::array<float, 2>>& c, bool empty = false) {
  std::vector<tools::MapBlock> b(c.size());
  for (size_t i = 0; i < c.size(); ++i) {
    // Set outright, so that a block without quads still has a position to be clipped and sorted
    // by.
    b[i].centre = std::array<float, 3>{c[i][0], 0, c[i][1]};
    if (!empty)
      b[i].opaque.quads.push_back(testutil::floor_quad(c[i][0] - 10, c[i][1] - 10, c[i][0] + 10, c[i][1] + 10, 0));
  }
  return tools::build_vpm(b);
}

class MapDraw : public testing::Test {
 protected:
  void SetUp() override {
    testutil::format_game_memory();
    sceGsResetPath();
    rvInitDma();
    rvPathReset();
    tsmapoff = 0;
    ts_mt_addr = TS_NONE;
    ts_scrst_init(&tsmapst);
    // Looking along +z from the origin: view space is world space.
    const FVECTOR eye = {0, 0, 0, 1}, dir = {0, 0, 1, 0};
    // With this view a block's z is its depth, so a negative z lies behind the eye and a large x
    // off to the side.
    testutil::set_view(eye, dir, 512);
    y_vp_init(&cvpm, 0, 512, 0, 65536, 1024, 1024, 1024);
  }
  // Takes a quadword index from the start of the run and gives its four words, so [3] is the last
  // word of that quadword.
  static u32* word_at(int qw) { return reinterpret_cast<u32*>(p1_packet_top + qw); }
  static int written() { return static_cast<int>(p1_packet - p1_packet_top); }
  // Links the run into slot 0 and sends the OT.
  static Shape flush_shape() {
    // In the result each tag is its name and quadword count, such as "CNT 5". The first NEXT
    // belongs to the OT, so the run's own tags start at index 1.
    rvP1Flush(p1_ot + EN_P1OT_MAP);
    return chain_shape(ee_addr(p1_ot));
  }
  static float vf(int qaddr, int i) { return platform::console().vu1->vf_at(qaddr)[i]; }
  static u32 vi(int qaddr, int i) { return static_cast<u32>(platform::console().vu1->vi_at(qaddr)[i]); }
};

TEST_F(MapDraw, AttributeBlockLoadsTheMapProgramsDataMemory) {
  tsInitAtrMain();
  // 592 bytes are 37 quadwords: the DMA tag and the 36 it counts.
  EXPECT_EQ(written() * 16, 592);
  EXPECT_EQ(word_at(0)[0], 0x10000024u) << "CNT of 36";
  EXPECT_EQ(word_at(1)[3], 0x6C040384u) << "UNPACK of 4 to 900";
  rvP1Flush(p1_ot);
  rvPathFlush();
  const float lcol[4][4] = {{1, 1, 1, 0}, {1, 1, 1, 0}, {1, 1, 1, 0}, {1, 1, 1, 1}};
  for (int r = 0; r < 4; ++r)
    for (int i = 0; i < 4; ++i) EXPECT_EQ(vf(VU1M_LCOL + r, i), lcol[r][i]);
  EXPECT_FLOAT_EQ(vf(VU1M_NLIGHT + 1, 0), 0.577f);
  EXPECT_FLOAT_EQ(vf(VU1M_NLIGHT + 2, 2), -0.577f);
  // These agree with what tsSetFogDist works out for 500 and 2000: 500 * 255 / (500 - 2000) is
  // -85, and 85 * 2000 is 170000.
  EXPECT_EQ(vf(VU1M_FOGA, 3), -85.0f);
  EXPECT_EQ(vf(VU1M_FOGB, 3), 170000.0f);
  EXPECT_EQ(vf(VU1M_VCOL, 0), 128.0f);
  EXPECT_EQ(vf(VU1M_VCOL, 3), 1.0f);
  EXPECT_EQ(vi(VU1M_ADTAG, 0), 1u);
  EXPECT_EQ(vi(VU1M_ADTAG, 1), 0x10000000u);
  EXPECT_EQ(vi(VU1M_ADTAG, 2), 14u);
  EXPECT_EQ(vi(VU1M_TEX0R, 0), 0x21312300u);
  EXPECT_EQ(vi(VU1M_TEX0R, 1), 0x2007C00Au);
  EXPECT_EQ(vi(VU1M_TEX0R, 2), 6u);
  EXPECT_EQ(vi(VU1M_SCROLL, 2), 64u);
  EXPECT_EQ(vi(VU1M_SCROLL, 3), 128u);
}

TEST_F(MapDraw, RegisterFogAndAttributePacketsHaveTheirSizesAndValues) {
  tsSetMapREG();
  EXPECT_EQ(written() * 16, 96);
  EXPECT_EQ(word_at(1)[2], gspk::VIF_FLUSH);
  EXPECT_EQ(word_at(1)[3], 0x50000004u);
  // The packets follow each other in one run, so each size is measured from where the one before
  // it ended.
  const int reg_end = written();
  tsSetFogDist(2000, 20000);
  EXPECT_EQ((written() - reg_end) * 16, 80);
  // Each fog value has an UNPACK of its own, to 0x394 and then 0x395, with the value in the last
  // word of the quadword after it.
  EXPECT_EQ(word_at(reg_end + 1)[3], 0x6C010394u);
  EXPECT_EQ(word_at(reg_end + 3)[3], 0x6C010395u);
  float a, b;
  std::memcpy(&a, &word_at(reg_end + 2)[3], 4);
  std::memcpy(&b, &word_at(reg_end + 4)[3], 4);
  // For near 2000 and far 20000, b is -a * 20000, so a + b / z is 255 at the near distance and 0
  // at the far one.
  EXPECT_FLOAT_EQ(a, 2000.0f * 255 / -18000);
  EXPECT_NEAR(a, -28.333f, 0.001f);
  EXPECT_NEAR(b, 566666.7f, 0.1f);
  const int fog_end = written();
  // Equal distances would divide by 0; both values become 0 instead.
  tsSetFogDist(500, 500);
  EXPECT_EQ(word_at(fog_end + 2)[3], 0u);
  EXPECT_EQ(word_at(fog_end + 4)[3], 0u);
  s32 col[3] = {0x11, 0x22, 0x33};
  const int col_at = written();
  tsSetFogCol(col);
  EXPECT_EQ((written() - col_at) * 16, 64);
  TSSCRST st{0.25f, 0.5f, 0, 0};
  const int atr_at = written();
  tsInitAtrVu1mIv(TS_MAP_GIFTAG_LO, TS_MAP_GIFTAG_HI, -1, &st);
  EXPECT_EQ((written() - atr_at) * 16, 208);
  // This packet only loads data. Starting the program is left to what follows it in the chain.
  EXPECT_EQ(word_at(written() - 1)[3], 0u) << "no MSCAL";
  EXPECT_EQ(word_at(written() - 2)[1], 0x01000404u);
  EXPECT_EQ(word_at(written() - 2)[3], 0x020001C0u) << "OFFSET 448";

  // Has to exist before the run is sent, as it records the register writes while they happen.
  testutil::GsTrace gs;
  rvP1Flush(p1_ot);
  rvPathFlush();
  EXPECT_EQ(gs.values_of(SCE_GS_TEST_1), std::vector<uint64_t>{0x5000D});
  EXPECT_EQ(gs.values_of(SCE_GS_ALPHA_1), std::vector<uint64_t>{0x44});
  EXPECT_EQ(gs.values_of(SCE_GS_TEX1_1), std::vector<uint64_t>{0x20});
  // The first colour component ends up in the lowest byte.
  EXPECT_EQ(gs.values_of(SCE_GS_FOGCOL), std::vector<uint64_t>{0x332211});
  // Both fog packets went to the same address, so the values of the later one, for 500 and 500,
  // remain.
  EXPECT_EQ(vf(VU1M_FOGA, 3), 0.0f);
  EXPECT_EQ(vf(VU1M_SCROLL, 0), 0.25f);
  EXPECT_EQ(vf(VU1M_SCROLL, 1), 0.5f);
  EXPECT_EQ(vf(VU1M_CLIPNUM, 0), 2048.0f);
  EXPECT_EQ(vi(VU1M_FIXEDNUM, 1), 0x8000u);
  EXPECT_EQ(vi(VU1M_GIFTAG, 0), 0x00008001u);
  EXPECT_EQ(vi(VU1M_GIFTAG, 1), 0xA0000000u);
  EXPECT_EQ(vi(VU1M_GIFTAG, 2), 0x42424210u);
}

TEST_F(MapDraw, VisibleBlocksAreListedInBlockOrderAndLinkedTagZeroFirst) {
  // Block 1 lies behind the eye beyond the margin, block 3 far to the side.
  DecodeVpm2(testutil::place_bytes(blocks_at({{0, 1000}, {0, -3000}, {100, 5000}, {20000, 1000}})), &VpmInfo);
  tsSetBlockList(&VpmInfo, &cvpm, GameGbl.wvm);
  EXPECT_EQ(tsmaxlcnt, 2);
  // Entry 0 is the count; the block numbers follow.
  ASSERT_EQ(VpmInfo.block_list[0], 2u);
  EXPECT_EQ(VpmInfo.block_list[1], 0u);
  EXPECT_EQ(VpmInfo.block_list[2], 2u);
  ts_set_vpmblock(&VpmInfo);
  const Shape shape = flush_shape();
  ASSERT_GE(shape.size(), 5u);
  // Opaque passes of blocks 0 and 2, then their (empty) translucent tags.
  EXPECT_EQ(shape[1], shape[2]);
  EXPECT_NE(shape[1], "REF 0");
  EXPECT_EQ(shape[3], "REF 0");
  EXPECT_EQ(shape[4], "REF 0");
  // A block has two tags of four words each, so block n starts at word 8 * n: block 2 at 16, and
  // tag 1 of block 0 at 4. Word 1 of a tag is the address of its data.
  const u32* heads = reinterpret_cast<const u32*>(VpmInfo.block_head_ptr.get());
  EXPECT_EQ(word_at(0)[1], heads[1]);
  EXPECT_EQ(word_at(1)[1], heads[16 + 1]) << "block 2's tag 0";
  EXPECT_EQ(word_at(2)[1], heads[4 + 1]) << "block 0's tag 1";
}

TEST_F(MapDraw, MapDrawShowsItsCountsAndCapsTheListAtTheHalfsRoom) {
  std::vector<std::array<float, 2>> c(3000, std::array<float, 2>{0, 1000});
  // Every block has the same visible centre, so clipping removes none and only the limits of the
  // list and the packet area take effect.
  DecodeVpm2(testutil::place_bytes(blocks_at(c, true)), &VpmInfo);
  UgDefaultSysInit(640, 224, 12, 6);
  UgFontScreenClr(scr_p[4]);
  testutil::begin_capture();
  tsDrawMap();
  rvP1Flush(p1_ot + EN_P1OT_MAP);
  const std::string out = testutil::end_capture();
  EXPECT_EQ(VpmInfo.block_list[0], 2048u);
  // Counts the visible blocks before the cap, which is why the text line shows both numbers.
  EXPECT_EQ(tsmaxlcnt, 3000);
  const std::string line(reinterpret_cast<const char*>(scr_p[4]) + PDbuf[4].cols + 32);
  EXPECT_EQ(line.substr(0, 23), "block 2048(3000) / 3000");
  // 2048 blocks would link 4096 tags, a whole half: as many whole blocks as
  // fit are linked, and the run still ends in the OT.
  EXPECT_EQ(out, "path1 packet area full: packets dropped\n");
  const Shape shape = chain_shape(ee_addr(p1_ot));
  EXPECT_EQ(shape.back(), "END 0");
  int tag0 = 0, tag1 = 0;
  for (const auto& s : shape) {
    // A block without quads still has 4 quadwords behind tag 0 and none behind tag 1, so the two
    // can be told apart by their counts.
    tag0 += s == "REF 4";
    tag1 += s == "REF 0";
  }
  // The packets ahead of the blocks use part of the same half, so not all 2048 pairs fit.
  EXPECT_GT(tag0, 1900);
  EXPECT_EQ(tag0, tag1) << "both tags of every linked block";
  EXPECT_LE(written(), P1_PACKET_QWC);
}

TEST_F(MapDraw, MapOffLinksNoBlockButBuildsListAndAttributes) {
  DecodeVpm2(testutil::place_bytes(blocks_at({{0, 1000}, {0, 2000}})), &VpmInfo);
  tsmapoff = 1;
  tsDrawMap();
  const Shape shape = flush_shape();
  EXPECT_EQ(VpmInfo.block_list[0], 2u);
  // Each CNT is the packet's size without its tag: the 80 bytes of fog distances are CNT 4, the 64
  // of fog colour CNT 3 and the 208 of attributes CNT 12. The one REF is the program; a linked
  // block would add two more.
  EXPECT_EQ(shape, (Shape{"NEXT 0", "CNT 4", "CNT 3", "CNT 5", "CNT 5", "REF " + std::to_string(kImageQwc), "CNT 12",
                          "NEXT 0", "NEXT 0", "NEXT 0", "NEXT 0", "END 0"}));

  // The movie-texture map is linked whatever tsmapoff says.
  rvPathReset();
  ts_mt_addr = ee_addr(testutil::place_bytes(blocks_at({{0, 1000}}), 1));
  DecodeVpm2(ee_ptr<u32>(ts_mt_addr), &ts_mtexi);
  tsDrawMTex();
  const Shape mtex = flush_shape();
  EXPECT_EQ(mtex[1], "CNT 1") << "the FLUSH ahead of it";
  EXPECT_EQ(mtex.size(), 1 + 1 + 2 + 2 + 2 + 2 + 5u) << "its block's two tags";
}

TEST_F(MapDraw, SortedListsOrderByDistanceThenBlock) {
  DecodeVpm2(testutil::place_bytes(blocks_at({{0, 3000}, {0, 1000}, {0, 2000}, {0, 1000}, {0, -5000}})), &VpmInfo);
  float p[3] = {0, 0, 0};
  // The result is how many listed blocks lie within 1500 of p: blocks 1 and 3, both at 1000. Block
  // 4 is behind the eye and is not listed, which leaves four entries, and the tie goes to the
  // lower block number.
  EXPECT_EQ(tsSetBlockListSL(&VpmInfo, &cvpm, GameGbl.wvm, p, 1500), 2);
  EXPECT_EQ(tsmaxlcnt, 4);
  const std::vector<u32> want = {4, 1, 3, 2, 0};
  EXPECT_EQ(std::vector<u32>(VpmInfo.block_list, VpmInfo.block_list + 5), want);

  float far_point[3] = {0, 0, 4000};
  // Block 0 at 3000 is 1000 from the far point, and blocks 1 and 3 are 1000 from p. Block 2 is
  // 2000 from both and comes last; the three equal distances sort by number.
  EXPECT_EQ(tsSetBlockListSL2(&VpmInfo, &cvpm, GameGbl.wvm, p, far_point, 1200), 3) << "within 1200 of either";
  // Blocks near p keep their distance to p; the others take theirs to p2.
  const std::vector<u32> want2 = {4, 0, 1, 3, 2};
  EXPECT_EQ(std::vector<u32>(VpmInfo.block_list, VpmInfo.block_list + 5), want2);

  const struct {
    float d1;
    u32 k1;
    float d2;
    u32 k2;
    int order;
  } pairs[] = {{1, 5, 2, 1, -1}, {2, 1, 1, 5, 1}, {3, 2, 3, 7, -1}, {3, 7, 3, 2, 1}};
  for (const auto& c : pairs) {
    // Has to match the entries the comparison reads: the distance as a float first, then the block
    // number.
    const struct {
      float d;
      u32 k;
    } a{c.d1, c.k1}, b{c.d2, c.k2};
    EXPECT_EQ(ts_sort_len(&a, &b), c.order);
  }
}

TEST_F(MapDraw, SortedListWithoutScratchFallsBackToBlockOrder) {
  std::vector<std::array<float, 2>> c(1100, std::array<float, 2>{0, 1000});
  // Block 0 is the farthest, so sorting would put it last; finding it first shows that the list
  // kept block order.
  c[0] = {0, 3000};
  DecodeVpm2(testutil::place_bytes(blocks_at(c, true)), &VpmInfo);
  float p[3] = {0, 0, 0};
  testutil::begin_capture();
  EXPECT_EQ(tsSetBlockListSL(&VpmInfo, &cvpm, GameGbl.wvm, p, 10), 1100) << "the whole list counts as near";
  testutil::end_capture();
  EXPECT_EQ(VpmInfo.block_list[1], 0u);
  EXPECT_EQ(VpmInfo.block_list[1100], 1099u);
}

TEST_F(MapDraw, DeveloperViewLinksTagZeroOfTheFirstBlocksUnclipped) {
  DecodeVpm2(testutil::place_bytes(blocks_at({{0, 1000}, {0, -9000}, {90000, 1000}})), &VpmInfo);
  rvInitAtrMain();
  EXPECT_EQ(word_at(32)[1], 0xA007C00Au) << "palette load mode 5";
  // Drops the attributes checked above, so the shape holds only what rvSetClipRoadPacket adds.
  rvPathReset();
  // Blocks 1 and 2 lie behind the eye and far to the side, yet all three are linked, each with a
  // single REF.
  rvSetClipRoadPacket();
  const Shape shape = flush_shape();
  const int dev_qwc = static_cast<int>(vu::micro_image_bytes(P_VU1M_IV_SIZE) / 16) - 1;
  EXPECT_EQ(shape, (Shape{"NEXT 0", "CNT 5", "REF " + std::to_string(dev_qwc), "CNT 8", "REF 14", "REF 14", "REF 14",
                          "NEXT 0", "NEXT 0", "NEXT 0", "NEXT 0", "END 0"}));
  // The last quadword of the CNT 8 packet: one tag and 5 quadwords, the REF, then a tag and 8 more
  // put it at index 15.
  EXPECT_EQ(word_at(1 + 5 + 1 + 8)[3], 0x14000006u) << "MSCAL 6";
}

}  // namespace
