// The debug GS packet builder: the words of its packets, the primitive and
// register setters, and GIM uploads into GS memory.
#include "devtools/sound/ypacket.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/gs/gs.h"
#include "tests/common/frame_picture.h"
#include "tools/lib/picture.h"

namespace {

// The doubled address lies well clear of kGimAt, 1 MB further on, where the pictures to upload are
// placed.
constexpr u32 kPacketAt = 0x01000000;  // console addresses of the test's buffers
constexpr u32 kGimAt = 0x01100000;

// Each test starts from a reset packet at kPacketAt, with pk pointing at data_. Quadword 0 is for
// the DMA tag, 1 is the GIF tag and 2 to 6 are the default block, so what a test adds begins at
// quadword 7. data_.size leaves the DMA tag out, which makes it 6 here.
class PacketBuilder : public testutil::FramePicture {
 protected:
  void SetUp() override {
    FramePicture::SetUp();
    yPkInit(&data_);
    yPkReset(ee_ptr<void>(kPacketAt));
  }
  void TearDown() override { pk = nullptr; }
  static const u64* words() { return ee_ptr<u64>(kPacketAt); }
  // Quadword i of the buffer: its two doublewords.
  static std::pair<u64, u64> qw(int i) { return {words()[2 * i], words()[2 * i + 1]}; }
  // The PRIM field of the GIF tag in quadword i.
  static u64 tag_prim(int i) { return words()[2 * i] >> 47 & 0x7ff; }

  yPACKET_DATA data_{};
};

// The default texture and blending block that every reset writes.
const std::pair<u64, u64> kDefaultBlock[] = {
    {0, 0x14}, {0x5, 0x08}, {0x8000008000, 0x3b}, {0x8000000044, 0x42}, {0x50000, 0x47}};

TEST_F(PacketBuilder, AResetAloneSendsTheDefaultBlockInOneEndTag) {
  EXPECT_EQ(pk, &data_);
  EXPECT_EQ(data_.dmaGif.get(), sceDmaGetChan(SCE_DMA_GIF));
  EXPECT_EQ(data_.size, 6);
  EXPECT_EQ(data_.prim_def, 0x100u);
  EXPECT_EQ(data_.tex0[0], 0x2000000400000000u);
  yPkSend();
  // 0x70000006 is a DMA tag with id END and a count of 6 quadwords: the GIF tag and its five
  // registers.
  EXPECT_EQ(qw(0), (std::pair<u64, u64>{0x70000006, 0}));
  EXPECT_EQ(qw(1), (std::pair<u64, u64>{0x1000000000008005, 0xe})) << "5 A+D loops, end of packet";
  for (int i = 0; i < 5; ++i) EXPECT_EQ(qw(2 + i), kDefaultBlock[i]) << i;
}

TEST_F(PacketBuilder, OneTileIsClosedAndSentAndDrawn) {
  ySetTile();
  ySetRGB(255, 0, 0);
  // A sprite leaves out its second corner: 10, 20 to 30, 40 fills pixels 10 to 29 across and 20 to
  // 39 down. Screen x 10 becomes (1728 + 10) * 16 = 27808 = 0x6ca0 in the GS's 12.4 coordinates.
  ySetXYZs(10, 20, 0);
  ySetRGB(255, 0, 0);
  ySetXYZs(30, 40, 0);
  yAddPrim();
  // Six quadwords from the reset, a GIF tag for the tile and four register writes make 11; the DMA
  // tag brings the buffer to the 12 compared below.
  EXPECT_EQ(data_.size, 11);
  EXPECT_EQ(yPkGetSize(), 11);
  yPkSend();
  const std::pair<u64, u64> want[] = {
      {0x7000000b, 0},
      {0x1000000000000005, 0xe},  // the default block keeps no end of packet
      kDefaultBlock[0],
      kDefaultBlock[1],
      kDefaultBlock[2],
      kDefaultBlock[3],
      kDefaultBlock[4],
      {0x1000000000008004 | u64{1} << 46 | u64{0x106} << 47, 0xe},  // 4 loops, PRIM sprite + FST
      {0x00000001800000ff, 0x01},
      {0x7a406ca0, 0x05},  // (1738, 1956) x 16
      {0x00000001800000ff, 0x01},
      {0x7b806de0, 0x05},  // (1758, 1976) x 16
  };
  for (int i = 0; i < 12; ++i) EXPECT_EQ(qw(i), want[i]) << "quadword " << i;
  EXPECT_EQ(pixel(10, 20) & 0xffffff, 0x0000ffu);
  EXPECT_EQ(pixel(29, 39) & 0xffffff, 0x0000ffu);
  EXPECT_NE(pixel(30, 40) & 0xffffff, 0x0000ffu);
  EXPECT_NE(pixel(9, 20) & 0xffffff, 0x0000ffu);
}

TEST_F(PacketBuilder, EveryOpenerSetsItsPrimitive) {
  // The type is in the low three bits of the primitive, with 8 added for Gouraud shading and 0x10
  // for texture: ySetPolyGT3 gives 3 + 8 + 0x10 = 0x1b.
  const struct {
    void (*open)();
    u64 prim;
  } cases[] = {
      {ySetPoint, 0},       {ySetLineF2, 1},      {ySetLineG2, 9},     {ySetLineF2S, 2},     {ySetLineG2S, 10},
      {ySetPolyF3, 3},      {ySetPolyG3, 0xb},    {ySetPolyF3S, 4},    {ySetPolyG3S, 0xc},   {ySetPolyF3F, 5},
      {ySetPolyG3F, 0xd},   {ySetPolyFT3, 0x13},  {ySetPolyGT3, 0x1b}, {ySetPolyFT3S, 0x14}, {ySetPolyGT3S, 0x1c},
      {ySetPolyFT3F, 0x15}, {ySetPolyGT3F, 0x1d}, {ySetTile, 6},       {ySetSprite, 0x16},
  };
  for (const auto& c : cases) {
    yPkReset(ee_ptr<void>(kPacketAt));
    c.open();
    EXPECT_EQ(data_.prim, c.prim);
    EXPECT_EQ(data_.eopchk, 1);
    yAddPrim();
    // The tag also gets the common bits of prim_def, so the 0x100 left by the reset shows here
    // although data_.prim lacks it.
    EXPECT_EQ(tag_prim(7), c.prim | 0x100) << c.prim;
    EXPECT_EQ(words()[14] & 0x7fff, 0u) << "no loops";
  }
  // The common bits and the attributes.
  yPkReset(ee_ptr<void>(kPacketAt));
  // Set before the opener, these still reach the tag: clearing FST drops 0x100, while context 1
  // adds 0x200 and FIX adds 0x400. Fog, blending and antialiasing then add 0x20, 0x40 and 0x80 to
  // the open primitive's 0xb.
  ySetFST(0);
  ySetCTXT(1);
  ySetFIX(1);
  ySetPolyG3();
  ySetFog();
  ySetAlpha();
  ySetAnti();
  yAddPrim();
  EXPECT_EQ(tag_prim(7), 0xbu | 0x20 | 0x40 | 0x80 | 0x200 | 0x400);
  EXPECT_EQ(data_.ctxt, 1u);
  ySetPrimDefault();
  EXPECT_EQ(data_.prim_def, 0x100u);
}

TEST_F(PacketBuilder, RegisterWritersWriteTheirValueAndRegister) {
  static constexpr u8 rgb[3] = {1, 2, 3}, rgba[4] = {4, 5, 6, 7};
  static constexpr int xyz[3] = {0x123, 0x456, 0x789};
  // ySetRGB fills in alpha 0x80 itself, ySetXYZ packs x, y and z at bits 0, 16 and 32, and ySetUVs
  // goes to the texel's centre: u 3 becomes 3 * 16 + 8 = 56.
  const struct {
    const char* name;
    void (*write)();
    u64 value, reg;
  } cases[] = {
      {"RGB", [] { ySetRGB(0x10, 0x20, 0x30); }, 0x0000000180302010, 0x01},
      {"RGBA", [] { ySetRGBA(0x10, 0x20, 0x30, 0x40); }, 0x0000000140302010, 0x01},
      {"RGBv", [] { ySetRGBv(rgb); }, 0x0000000180030201, 0x01},
      {"RGBAv", [] { ySetRGBAv(rgba); }, 0x0000000107060504, 0x01},
      {"XYZ", [] { ySetXYZ(0x6c00, 0x7900, 0xfffffe); }, 0x00fffffe79006c00, 0x05},
      {"XYZv", [] { ySetXYZv(xyz); }, 0x0000078904560123, 0x05},
      {"XYZs", [] { ySetXYZs(0, 0, 0); }, u64{1728 * 16} | u64{1936 * 16} << 16, 0x05},
      {"UV", [] { ySetUV(0x100, 0x80); }, 0x00800100, 0x03},
      {"UVs", [] { ySetUVs(3, 5); }, u64{3 * 16 + 8} | u64{5 * 16 + 8} << 16, 0x03},
      {"UVp", [] { ySetUVp(0x1234); }, 0x1234, 0x03},
      {"Tex0", [] { ySetTex0(0xabcd); }, 0xabcd, 0x06},
      {"AlphaMode 0", [] { ySetAlphaMode(0); }, 0x8000000044, 0x42},
      {"AlphaMode 1", [] { ySetAlphaMode(1); }, 0x8000000048, 0x42},
      {"AlphaMode 2", [] { ySetAlphaMode(2); }, 0x8000000042, 0x42},
  };
  // No primitive is opened here, so no new GIF tag comes first: the value and its register id land
  // directly in quadword 7, and size goes from 6 to 7.
  for (const auto& c : cases) {
    yPkReset(ee_ptr<void>(kPacketAt));
    c.write();
    EXPECT_EQ(data_.size, 7) << c.name;
    EXPECT_EQ(qw(7), (std::pair<u64, u64>{c.value, c.reg})) << c.name;
  }
  yPkReset(ee_ptr<void>(kPacketAt));
  ySetAlphaMode(3);
  EXPECT_EQ(data_.size, 6) << "a mode outside 0-2 writes nothing";
  EXPECT_EQ(data_.prim, 0u);
  ySetAlphaMode(1);
  EXPECT_EQ(data_.prim, 0x40u) << "blending on";
}

TEST_F(PacketBuilder, TextureWordsFollowTheContext) {
  data_.tex0tmp = 0x1111;
  ySetCTXT(1);
  // ySetTpCl ORs its fields into the context's own tex0 word, which holds bits 34 and 61 here.
  data_.tex0[1] = 0x2000000400000000;
  ySetTex0(0);
  EXPECT_EQ(qw(7), (std::pair<u64, u64>{0x1111, 0x07})) << "0 stands for the last image";
  ySetTpCl(0x300, 0x13, 7, 6, 0x3c0, 0);
  const u64 want =
      0x300 | u64{2} << 14 | u64{0x13} << 20 | u64{7} << 26 | u64{6} << 30 | u64{0x3c0} << 37 | 0x2000000400000000;
  EXPECT_EQ(qw(8), (std::pair<u64, u64>{want, 0x07}));
  EXPECT_EQ(data_.tpcl, want);
  ySetTEXnDefault();
  EXPECT_EQ(qw(10).second, 0x15u) << "TEX1_2";
  EXPECT_EQ(qw(13).second, 0x43u) << "ALPHA_2";
}

// yGet2n gives the smallest k with 2^k at least n: 128 gives 7 and 129 gives 8. Both 0 and 1 give
// 0.
TEST(PacketBuilderMath, PowersOfTwo) {
  const struct {
    int n, k;
  } cases[] = {{0, 0}, {1, 0}, {2, 1}, {3, 2}, {16, 4}, {100, 7}, {128, 7}, {129, 8}, {1024, 10}};
  for (const auto& c : cases) EXPECT_EQ(yGet2n(c.n), c.k) << c.n;
}

// A 16 x 16 picture of 8-bit indices (index x + 16y) with a 256-colour
// table (colour i is 0x80000000 | i * 0x010203), written to console memory.
class GimUpload : public PacketBuilder {
 protected:
  static tools::GimPicture picture() {
    tools::GimPicture p;
    p.psm = SCE_GS_PSMT8;
    p.w = p.h = 16;
    p.page = 0x1200;
    for (int i = 0; i < 256; ++i) p.pixels.push_back(static_cast<uint8_t>(i));
    p.cpsm = SCE_GS_PSMCT32;
    p.cw = p.ch = 16;
    p.cpage = 0x1300;
    for (int i = 0; i < 256; ++i) {
      // Colour 1 is 0x80010203 and is stored low byte first, as 03 02 01 80. Colour 255 carries
      // into the alpha byte and becomes 0x810100fd.
      const u32 c = 0x80000000u | static_cast<u32>(i) * 0x010203u;
      for (int b = 0; b < 4; ++b) p.clut.push_back(static_cast<uint8_t>(c >> (8 * b)));
    }
    return p;
  }
  static size_t place(const std::vector<uint8_t>& gim) {
    std::memcpy(ee_ptr<void>(kGimAt), gim.data(), gim.size());
    return gim.size();
  }
  static u32 gs_read(gs::Psm psm, u32 bp, int x, int y) {
    return platform::console().gs->memory().read(psm, bp, 1, x, y);
  }
  static bool pixels_at(u32 bp) {
    for (int i = 0; i < 256; ++i)
      if (gs_read(gs::Psm::T8, bp, i % 16, i / 16) != static_cast<u32>(i)) return false;
    return true;
  }
  static bool colours_at(u32 cbp) {
    for (int i = 0; i < 256; ++i)
      if (gs_read(gs::Psm::CT32, cbp, i % 16, i / 16) != (0x80000000u | static_cast<u32>(i) * 0x010203u)) return false;
    return true;
  }
};

TEST_F(GimUpload, PixelsAndColoursGoToTheNextFreeBlocksOrTheirOwn) {
  const size_t size = place(tools::write_gim(picture()));
  // With own 0 the upload takes blocks from data_.bp on: 256 index bytes fill one 256-byte block,
  // 10000, and 256 colours of 4 bytes fill four, 10001 to 10004, so 10005 is next. With own 1 the
  // picture's own addresses are used and bp stays at 10000.
  const struct {
    int own;
    u32 tbp, cbp;
    int next_bp;
  } cases[] = {{0, 10000, 10001, 10005}, {1, 0x1200, 0x1300, 10000}};
  for (const auto& c : cases) {
    yPkReset(ee_ptr<void>(kPacketAt));
    yPkSetBp(10000);
    ASSERT_EQ(yAddGim(ee_ptr<void>(kGimAt), c.own, size), 1);
    // The reset's 6, then 6 for each upload and 2 for the texture flush. Six quadwords are 96
    // bytes, so the 256 index bytes and 1024 colour bytes are not in this count.
    EXPECT_EQ(data_.size, 6 + 6 + 6 + 2) << c.own;
    yPkSend();
    EXPECT_TRUE(pixels_at(c.tbp)) << c.own;
    EXPECT_TRUE(colours_at(c.cbp)) << c.own;
    EXPECT_EQ(data_.bp, c.next_bp);
    EXPECT_EQ(yGetTex0Tmp(),
              c.tbp | u64{0x13} << 20 | u64{4} << 26 | u64{4} << 30 | u64{1} << 34 | u64{c.cbp} << 37 | u64{1} << 61)
        << c.own;
  }
}

TEST_F(GimUpload, APictureWithoutAColourTableUploadsItsPixelsAlone) {
  tools::GimPicture p = picture();
  p.cw = p.ch = 0;
  p.clut.clear();
  const size_t size = place(tools::write_gim(p));
  yPkSetBp(10000);
  ASSERT_EQ(yAddGim(ee_ptr<void>(kGimAt), 0, size), 1);
  EXPECT_EQ(data_.size, 6 + 6 + 2) << "the texture cache is still flushed";
  yPkSend();
  EXPECT_TRUE(pixels_at(10000));
  EXPECT_EQ(data_.bp, 10001);
  EXPECT_EQ(gs_read(gs::Psm::CT32, 10001, 0, 0), 0u);
}

TEST_F(GimUpload, AMalformedPictureUploadsNothing) {
  const std::vector<uint8_t> good = tools::write_gim(picture());
  tools::GimPicture t4 = picture();
  t4.psm = SCE_GS_PSMCT32;
  tools::GimPicture c8 = picture();
  c8.cpsm = SCE_GS_PSMT8;
  tools::GimPicture odd = picture();
  odd.w = 6;
  odd.h = 2;
  // size is the byte count told to yAddGim, with 0 for the whole file. The cuts follow the layout:
  // 32 bytes of headers, 256 indices, then the colour table's header and colours. The last three
  // rows have their full length but contents that are refused: 6 x 2 pixels are 12 bytes, short of
  // a 16-byte quadword.
  const struct {
    const char* name;
    std::vector<uint8_t> gim;
    size_t size;
  } cases[] = {
      {"shorter than its headers", good, 24},
      {"pixels cut short", good, 32 + 255},
      {"colour-table header cut short", good, 32 + 256 + 8},
      {"colours cut short", good, good.size() - 16},
      {"pixels not of indices", tools::write_gim(t4), 0},
      {"colours not of 32 or 16 bits", tools::write_gim(c8), 0},
      {"pixels of no whole quadword", tools::write_gim(odd), 0},
  };
  for (const auto& c : cases) {
    yPkReset(ee_ptr<void>(kPacketAt));
    yPkSetBp(10000);
    // A refusal has to come before anything is written, so the write pointer must not have moved
    // either.
    const u32 p_before = data_.p.raw();
    const size_t whole = place(c.gim);
    EXPECT_EQ(yAddGim(ee_ptr<void>(kGimAt), 0, c.size ? c.size : whole), 0) << c.name;
    EXPECT_EQ(data_.size, 6) << c.name;
    EXPECT_EQ(data_.p.raw(), p_before) << c.name;
    EXPECT_EQ(data_.bp, 10000) << c.name;
    yPkSend();
    // Index 0 would read 0 even after an upload, so pixel 1 is read: an upload would leave index 1
    // and colour 0x80010203 there.
    EXPECT_EQ(gs_read(gs::Psm::T8, 10000, 1, 0), 0u) << c.name;
    EXPECT_EQ(gs_read(gs::Psm::CT32, 10001, 1, 0), 0u) << c.name;
  }
}

}  // namespace
