/*
 * Checks the graphics library's set-up structures and transfers, and the VU0 vector routines. The
 * Graph tests fill a structure with an sceGsSetDef call and compare its fields as raw 64-bit
 * register values, or send it and compare what GsTrace saw reach the GS. Filling comes first,
 * since the swap and the image calls only send what the structure holds. The Vu0Library tests need
 * no console: they build matrices and compare the converted integers. Screen positions are in
 * sixteenths of a pixel.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/console.h"
#include "platform/dma/libdma.h"
#include "platform/ee/io.h"
#include "platform/graph/libgraph.h"
#include "platform/vu/libvu0.h"
#include "tests/platform/gs_trace.h"

namespace {

using testutil::GsTrace;

// Reads a register's bit-fields as one 64-bit number. The copy avoids an aliasing violation and
// takes exactly 8 bytes, so T must be at least that large.
template <class T>
uint64_t raw(const T& r) {
  uint64_t v;
  std::memcpy(&v, &r, 8);
  return v;
}

alignas(16) sceGsDBuffDc g_db;
// Holds the largest picture loaded here, 540000 bytes, and is aligned because DMA sends it in
// quadwords.
alignas(16) uint8_t g_pixels[0x90000];

class Graph : public testing::Test {
 protected:
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(Graph, DoubleBufferFor640x224InterlacedGetsTheStandardValues) {
  sceGsResetGraph(0, SCE_GS_INTERLACE, SCE_GS_NTSC, SCE_GS_FRAME);
  sceGsSetDefDBuffDc(&g_db, SCE_GS_PSMCT32, 640, 224, 3, SCE_GS_PSMZ16S, 1);
  // Buffers at pages 0 and 70, depth at 140; half 0 shows page 0 and draws
  // page 70, half 1 the other way round.
  EXPECT_EQ(raw(g_db.draw01.frame1), 0x000a0046u);
  EXPECT_EQ(raw(g_db.draw11.frame1), 0x000a0000u);
  EXPECT_EQ(raw(g_db.draw02.frame2), 0x000a0046u);
  EXPECT_EQ(raw(g_db.draw12.frame2), 0x000a0000u);
  EXPECT_EQ(raw(g_db.draw01.zbuf1), 0x3a00008cu);
  EXPECT_EQ(g_db.disp[0].dispfb.FBP, 0u);
  EXPECT_EQ(g_db.disp[1].dispfb.FBP, 70u);
  EXPECT_EQ(g_db.disp[0].dispfb.FBW, 10u);
  // The picture is centred on 2048: (2048 - 320) * 16 = 0x6c00 and (2048 - 112) * 16 = 0x7900.
  EXPECT_EQ(raw(g_db.draw01.xyoffset1), 0x6c00u | 0x7900ull << 32);
  EXPECT_EQ(raw(g_db.draw01.scissor1), 639u << 16 | 223ull << 48);
  EXPECT_EQ(g_db.draw01.test1.ZTE, 1u);
  EXPECT_EQ(g_db.draw01.test1.ZTST, 3u);
  EXPECT_EQ(g_db.draw02.test2addr, SCE_GS_TEST_2);
  // Eight registers for each of the two contexts and six for the clear.
  EXPECT_EQ(g_db.giftag0.NLOOP, 22u);  // both contexts and the clear
  EXPECT_EQ(g_db.giftag0.EOP, 1u);
  // The clear: a 640 x 224 sprite at (1728, 1936) with the depth test forced on.
  EXPECT_EQ(g_db.clear0.prim.PRIM, 6u);
  EXPECT_EQ(raw(g_db.clear0.xyz2a), 0x6c00u | 0x7900u << 16);
  // The far corner is 640 and 224 pixels on: 2368 * 16 = 0x9400 and 2160 * 16 = 0x8700.
  EXPECT_EQ(raw(g_db.clear0.xyz2b), 0x9400u | 0x8700u << 16);
  EXPECT_EQ(g_db.clear0.testa.ZTST, 1u);
  // The second TEST value puts the normal depth test back after the sprite, so later drawing is
  // not left with the forced one.
  EXPECT_EQ(g_db.clear0.testb.ZTST, 3u);
  // 2560 video clocks across, 448 frame lines, interlaced frame mode.
  const sceGsDisplay& d = g_db.disp[0].display;
  // MAGH holds the magnification less one: 640 pixels times 4 are 2560 clocks. DW and DH are also
  // stored less one.
  EXPECT_EQ(d.MAGH, 3u);
  EXPECT_EQ(d.DW, 2559u);
  EXPECT_EQ(d.DH, 447u);
  EXPECT_EQ(g_db.disp[0].smode2.INT, 1u);
  EXPECT_EQ(g_db.disp[0].smode2.FFMD, 1u);
}

TEST_F(Graph, SwapSendsTheEnvironmentOfTheHalf) {
  sceGsSetDefDBuffDc(&g_db, SCE_GS_PSMCT32, 640, 224, 3, SCE_GS_PSMZ16S, 1);
  GsTrace t;
  // The trace starts after the set-up call and records only the swap. Half 1 must send draw11,
  // draw12 and clear1 in that order, at writes 0, 8 and 16.
  sceGsSwapDBuffDc(&g_db, 1);
  ASSERT_EQ(t.writes.size(), 22u);
  EXPECT_EQ(t.writes[0].reg, SCE_GS_FRAME_1);
  EXPECT_EQ(t.writes[0].value, raw(g_db.draw11.frame1));
  EXPECT_EQ(t.writes[8].reg, SCE_GS_FRAME_2);
  EXPECT_EQ(t.writes[16].reg, SCE_GS_TEST_1);  // the clear starts
  EXPECT_EQ(t.writes[21].value, raw(g_db.clear1.testb));
}

TEST_F(Graph, HalfOffsetMovesTheOddFieldHalfALineDown) {
  sceGsSetDefDBuffDc(&g_db, SCE_GS_PSMCT32, 640, 224, 3, SCE_GS_PSMZ16S, 1);
  sceGsSetHalfOffset(&g_db.draw01, 2048, 2048, 0);
  EXPECT_EQ(raw(g_db.draw01.xyoffset1), 0x6c00u | 0x7900ull << 32);
  sceGsSetHalfOffset2(&g_db.draw02, 2048, 2048, 1);
  // The odd field adds 8 sixteenths, half a line, to Y only: 0x7900 becomes 0x7908.
  EXPECT_EQ(raw(g_db.draw02.xyoffset2), 0x6c00u | 0x7908ull << 32);
  sceGsSetHalfOffset(&g_db.draw01, 2050, 2040, 1);
  // Another centre moves both offsets: (2050 - 320) * 16 = 0x6c20, and (2040 - 112) * 16 + 8 =
  // 0x7888.
  EXPECT_EQ(raw(g_db.draw01.xyoffset1), 0x6c20u | 0x7888ull << 32);
}

TEST_F(Graph, LoadImageSetsUpTheTransferAndSendsThePixels) {
  struct Case {
    const char* name;
    short psm, w, h;
    size_t bytes;
  };
  // The last image needs more quadwords than one IMAGE tag carries.
  const Case cases[] = {{"32-bit", SCE_GS_PSMCT32, 8, 2, 64},
                        {"4-bit", SCE_GS_PSMT4, 32, 4, 64},
                        {"24-bit 600 x 300", SCE_GS_PSMCT24, 600, 300, 540000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Neighbouring bytes differ by 7, so data that arrives a few bytes out of place fails the
    // comparison.
    for (size_t i = 0; i < c.bytes; ++i) g_pixels[i] = static_cast<uint8_t>(i * 7);
    alignas(16) sceGsLoadImage li;
    sceGsSetDefLoadImage(&li, 0x1680, 10, c.psm, 3, 5, c.w, c.h);
    GsTrace t;
    sceGsExecLoadImage(&li, reinterpret_cast<u_long128*>(g_pixels));
    ASSERT_EQ(t.writes.size(), 4u);
    // A load names only the destination, which lies in the upper half of BITBLTBUF: block, width
    // and format. TRXPOS has its destination corner in the upper half too.
    EXPECT_EQ(t.writes[0], (testutil::GsWrite{SCE_GS_BITBLTBUF,
                                              0x1680ull << 32 | 10ull << 48 | static_cast<uint64_t>(c.psm) << 56}));
    EXPECT_EQ(t.writes[1], (testutil::GsWrite{SCE_GS_TRXPOS, 3ull << 32 | 5ull << 48}));
    EXPECT_EQ(t.writes[2],
              (testutil::GsWrite{SCE_GS_TRXREG, static_cast<uint64_t>(c.w) | static_cast<uint64_t>(c.h) << 32}));
    EXPECT_EQ(t.writes[3], (testutil::GsWrite{SCE_GS_TRXDIR, 0}));
    // Data goes out in whole quadwords, so the received size is the byte count rounded up to 16.
    ASSERT_EQ(t.image.size(), (c.bytes + 15) / 16 * 16);
    EXPECT_EQ(std::memcmp(t.image.data(), g_pixels, c.bytes), 0);
  }
}

TEST_F(Graph, StoreImageStartsALocalToHostTransferAndReadsItBack) {
  // The fill value marks the bytes that the store leaves alone.
  std::memset(g_pixels, 0xaa, 256);
  alignas(16) sceGsStoreImage si;
  sceGsSetDefStoreImage(&si, 2240, 10, SCE_GS_PSMCT32, 0, 7, 40, 1);
  GsTrace t;
  sceGsExecStoreImage(&si, reinterpret_cast<u_long128*>(g_pixels));
  EXPECT_EQ(t.values_of(SCE_GS_TRXDIR), (std::vector<uint64_t>{1}));
  // A store names the source, in the lower half of the register. Block 2240 is page 70 at 32
  // blocks a page.
  EXPECT_EQ(t.values_of(SCE_GS_BITBLTBUF), (std::vector<uint64_t>{2240 | 10u << 16}));
  // 40 pixels of 4 bytes make 160 bytes, so index 159 is the last one overwritten.
  EXPECT_EQ(g_pixels[159], 0);     // 160 bytes came back from the GS
  EXPECT_EQ(g_pixels[160], 0xaa);  // nothing more
}

TEST_F(Graph, SyncPathStopsWhenPath3CanNeverDrain) {
  EXPECT_EQ(sceGsSyncPath(0, 0), 0);
  alignas(16) static sceGsDBuffDc db;
  sceGsSetDefDBuffDc(&db, SCE_GS_PSMCT32, 640, 224, 3, SCE_GS_PSMZ16S, 1);
  *GIF_MODE = 1;
  alignas(16) static u_long128 tag[2];
  // A tag with no loops and EOP set is a complete packet of one quadword. It draws nothing but is
  // enough to keep the masked channel busy.
  gif_set_tag(reinterpret_cast<sceGifTag*>(tag), 0, 1, 0, 0, SCE_GIF_PACKED, 1, SCE_GIF_PACKED_AD);
  sceDmaSendN(sceDmaGetChan(2), tag, 1);
  // Mode 1 only reports that a path is busy. Mode 0 waits, and with the mask on that wait could
  // not end, so it stops the process.
  EXPECT_EQ(sceGsSyncPath(1, 0), 1);
  EXPECT_DEATH(sceGsSyncPath(0, 0), "sceGsSyncPath: DMA GIF can never end \\(path 3 is masked\\)");
}

TEST(Vu0Library, RotTransPersDividesByWAndConverts) {
  FMATRIX m;
  sceVu0UnitMatrix(m);
  // Vectors are rows, so the fourth row is what the vector's w of 1 adds: 100 to x, and 2 as the
  // new w.
  m[3][0] = 100.0f;  // x += 100 w
  m[3][3] = 2.0f;    // w = 2
  FVECTOR v = {10.0f, 20.5f, 30.0f, 1.0f};
  IVECTOR out;
  sceVu0RotTransPers(out, m, v, 1);
  EXPECT_EQ(out[0], 55 * 16);  // (10 + 100) / 2 in 12.4
  EXPECT_EQ(out[1], 164);      // 10.25 in 12.4
  EXPECT_EQ(out[2], 15);       // z as an integer
  // With the last argument 1, z and w are plain integers; with 0 they get four fraction bits like
  // x and y, so w = 2 becomes 32.
  EXPECT_EQ(out[3], 2);
  sceVu0RotTransPers(out, m, v, 0);
  EXPECT_EQ(out[2], 15 * 16);  // z in 12.4 too
  EXPECT_EQ(out[3], 32);
  FVECTOR f;
  // ITOF4 undoes the scaling: 880 / 16 = 55.
  sceVu0ITOF4Vector(f, out);
  EXPECT_FLOAT_EQ(f[0], 55.0f);
  EXPECT_FLOAT_EQ(f[2], 15.0f);
}

TEST(Vu0Library, RotationsApplyInTheOrderTheyAreAdded) {
  // Unit, rotated a quarter turn about Z, then moved by (10, 0, 0): (1, 0, 0) goes to (10, 1, 0).
  FMATRIX m;
  sceVu0UnitMatrix(m);
  // The same matrix is passed as source and result, so these routines must allow for both being
  // one.
  sceVu0RotMatrixZ(m, m, 1.5707964f);
  const FVECTOR tv = {10.0f, 0, 0, 0};
  sceVu0TransMatrix(m, m, tv);
  FMATRIX s;
  sceVu0UnitMatrix(s);
  s[0][0] = 2.0f;  // then the screen doubles x
  sceVu0MulMatrix(m, s, m);
  FVECTOR v = {1.0f, 0, 0, 1.0f};
  IVECTOR out;
  sceVu0RotTransPers(out, m, v, 1);
  // Had the doubling been applied before the move, x would be 10. Applied last it gives 2 * 10 =
  // 20, in sixteenths of a pixel.
  EXPECT_EQ(out[0], 20 * 16);
  EXPECT_EQ(out[1], 16);
  // X and Y rotations turn the other axes the same way.
  sceVu0UnitMatrix(m);
  sceVu0RotMatrixX(m, m, 1.5707964f);
  sceVu0RotMatrixY(m, m, 1.5707964f);
  FVECTOR y = {0, 1.0f, 0, 1.0f};
  sceVu0RotTransPers(out, m, y, 1);  // (0, 1, 0) -> X -> (0, 0, 1) -> Y -> (1, 0, 0)
  EXPECT_EQ(out[0], 16);
  EXPECT_EQ(out[2], 0);
}

TEST(Vu0Library, ClipScreen3RejectsPointsOutsideTheDrawingSpace) {
  const FVECTOR in = {1728.0f, 1936.0f, 100.0f, 1.0f};
  // The limits 0 and 4096 are themselves inside. One point beyond them is enough to reject all
  // three, whichever argument it is, as the last two checks show.
  const FVECTOR edge = {4096.0f, 0.0f, 0, 0};
  const FVECTOR left = {-0.5f, 2000.0f, 0, 0};
  const FVECTOR below = {2000.0f, 4097.0f, 0, 0};
  EXPECT_EQ(sceVu0ClipScreen3(in, in, edge), 0);
  EXPECT_EQ(sceVu0ClipScreen3(in, left, in), 1);
  EXPECT_EQ(sceVu0ClipScreen3(below, in, in), 1);
}

}  // namespace
