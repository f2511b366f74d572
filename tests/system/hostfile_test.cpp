/*
 * Checks the host file calls and the texture table against real files in temporary folders and
 * pictures built in memory. UgSendTex places a picture and fills a table entry; the tests read the
 * outcome back from texinfo, texdeb, texinfocnt and the register value of UgGetTex0. These tables
 * are globals that outlive a test, so TexTable clears them and sets the allocation point to block
 * 8000, which makes the expected block numbers absolute. The last tests call the picture check,
 * block count, palette order and clearing step directly, without a fixture.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <bit>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/ee/memory.h"
#include "platform/hostfs/hostfs.h"
#include "system/gamework.h"
#include "system/hostfile.h"
#include "system/picture.h"
#include "tests/common/console_capture.h"
#include "tests/system/picture_memory.h"
#include "tools/lib/debugfont.h"
#include "tools/lib/picture.h"

namespace {

namespace fs = std::filesystem;

// For a literal argument the string is a temporary that ends with the calling expression, so the
// pointer is good for that one call only.
char* cstr(const std::string& s) { return const_cast<char*>(s.c_str()); }

using testutil::in_memory;

sceGsTex0 tex0_of(int i) { return std::bit_cast<sceGsTex0>(UgGetTex0(i)); }

tools::GimPicture gim(int psm, int bw, int w, int h) {
  tools::GimPicture p;
  p.psm = psm;
  p.bw = bw;
  p.w = w;
  p.h = h;
  // The size comes from the bits per pixel, so 4-bit formats get half a byte each: 128 x 64 gives
  // 4096 bytes.
  p.pixels.assign(static_cast<size_t>(w) * h * UgPsmBits(psm) / 8, 0x11);
  // Bit 4 is set in the indexed formats used here. They need a palette of two-byte colours: 8 x 2
  // = 16 entries for 4-bit pixels, 16 x 16 = 256 for 8-bit ones.
  if (psm & 0x10) {
    p.cw = psm == SCE_GS_PSMT4 ? 8 : 16;
    p.ch = psm == SCE_GS_PSMT4 ? 2 : 16;
    p.clut.assign(static_cast<size_t>(p.cw) * p.ch * 2, 0x22);
  }
  return p;
}

class HostFile : public testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/pw_hostfile_XXXXXX";
    // mkdtemp writes the final name into its argument, hence the local array instead of a literal.
    root_ = mkdtemp(tmpl);
    std::ofstream(root_ / "empty");
    std::ofstream(root_ / "seven") << "1234567";
    platform::console().hostfs->set_root(root_.string());
  }
  void TearDown() override { fs::remove_all(root_); }
  fs::path root_;
};

TEST_F(HostFile, CheckReadAndWriteReportFailuresWithTheirLines) {
  struct Case {
    const char* name;
    int check, read;
    const char* check_line;
    const char* read_line;
  };
  // An empty file opens but still counts as a failure. The two calls word that case differently:
  // only the check puts exclamation marks in front.
  const Case cases[] = {
      {"host0:seven", 7, 7, "", ""},
      {"host0:nope", -1, -1, "cannot open file. [host0:nope]\n", "cannot open file. [host0:nope]\n"},
      {"host0:empty", -1, -1, "!!!size 0 or minus. [host0:empty]\n", "size 0 or minus. [host0:empty]\n"},
  };
  u8* buf = ee_ptr<u8>(0x00100000);
  for (const auto& c : cases) {
    std::memset(buf, 0xee, 32);
    testutil::begin_capture();
    EXPECT_EQ(UgCheck_file(cstr(c.name)), c.check) << c.name;
    EXPECT_EQ(testutil::end_capture(), c.check_line) << c.name;
    testutil::begin_capture();
    EXPECT_EQ(UgRead_file(cstr(c.name), buf), c.read) << c.name;
    EXPECT_EQ(testutil::end_capture(), c.read_line) << c.name;
  }
  // The filler shows how far the read goes: seven bytes come from the file and the eighth must
  // still be 0xee, so no terminator or padding is written.
  std::memset(buf, 0xee, 32);
  UgRead_file(cstr("host0:seven"), buf);
  EXPECT_EQ(std::memcmp(buf, "1234567\xee", 8), 0) << "only the file's bytes land";

  std::memcpy(buf, "abcdef", 6);
  EXPECT_EQ(UgWrite_file(cstr("host0:out.bin"), buf, 6), 6);
  EXPECT_EQ(fs::file_size(root_ / "out.bin"), 6u);
  // Two lines are expected: the host file system reports the refused path, then UgWrite_file
  // treats it like any other failed open.
  testutil::begin_capture();
  EXPECT_EQ(UgWrite_file(cstr("host0:../out.bin"), buf, 6), -1);
  EXPECT_EQ(
      testutil::end_capture(),
      "host0: \"host0:../out.bin\" lies outside the host folder: refused\ncannot open file. [host0:../out.bin]\n");
}

class TexTable : public testing::Test {
 protected:
  void SetUp() override {
    std::memset(texinfo, 0, sizeof texinfo);
    std::memset(texdeb, 0, sizeof texdeb);
    // The entry after the last used one carries the allocation point in its pbp, so with n
    // pictures sent the tests read texinfo[n].pbp to see where the next would go.
    UgTexAllocInit(8000);
  }
};

TEST_F(TexTable, FontTakesTheFirstEntryWithItsPaletteBehindIt) {
  EXPECT_EQ(UgSendTex(nullptr, in_memory(tools::debug_font_gim())), 0);
  const TEXINFO& t = texinfo[0];
  EXPECT_EQ(t.flag, 1);
  EXPECT_EQ(t.pbp, 8000);
  EXPECT_EQ(t.cbp, 8016);  // 128 x 64 4-bit pixels fill 16 blocks
  const sceGsTex0 x = tex0_of(0);
  EXPECT_EQ(x.TBP0, 8000u);
  // TBW counts units of 64 pixels, 128 / 64 = 2, while TW and TH are exponents: 2^7 = 128 and 2^6
  // = 64.
  EXPECT_EQ(x.TBW, 2u);
  EXPECT_EQ(x.PSM, u64{SCE_GS_PSMT4});
  EXPECT_EQ(x.TW, 7u);
  EXPECT_EQ(x.TH, 6u);
  EXPECT_EQ(x.TCC, 0u);
  EXPECT_EQ(x.TFX, 1u);
  EXPECT_EQ(x.CBP, 8016u);
  EXPECT_EQ(x.CPSM, u64{SCE_GS_PSMCT16});
  EXPECT_EQ(x.CLD, 1u);
  // The 16-colour palette takes one block behind the image, 8016 + 1.
  EXPECT_EQ(texinfo[1].pbp, 8017);
  EXPECT_STREQ(texdeb[0].name, "no name");
  EXPECT_EQ(texdeb[0].pw, 128);
  EXPECT_EQ(texdeb[0].ph, 64);
  EXPECT_EQ(texinfocnt, 1);
}

TEST_F(TexTable, SecondInitialisationReusesEntryOneAtItsOwnPage) {
  const auto pic = tools::write_gim(gim(SCE_GS_PSMCT32, 1, 64, 32));  // one page: 32 blocks
  for (int i = 0; i < 3; ++i) ASSERT_EQ(UgSendTex(nullptr, in_memory(pic)), i);
  EXPECT_EQ(texinfo[1].pbp, 8032);
  EXPECT_EQ(texinfo[3].pbp, 8096);
  // Allocation restarts at entry 1 from the block that entry already holds, so entry 0 and its
  // picture stay valid while entries from 1 on are replaced.
  UgTexAllocInit2();
  EXPECT_EQ(UgSendTex(nullptr, in_memory(pic)), 1);
  EXPECT_EQ(texinfo[1].pbp, 8032);
  EXPECT_EQ(texinfo[2].pbp, 8064);
  EXPECT_EQ(texinfo[0].flag, 1);
}

TEST_F(TexTable, FixedPicturesLeaveTheAllocationPoint) {
  auto fixed = gim(SCE_GS_PSMT8, 2, 32, 32);
  fixed.page = 12000;
  fixed.x = 16;
  fixed.y = 64;
  fixed.cpage = 13000;
  fixed.cx = 8;
  fixed.cy = 24;
  const auto pic = tools::write_gim(fixed);
  ASSERT_EQ(UgSendTex(nullptr, in_memory(pic)), 0);
  ASSERT_EQ(UgSendTex(nullptr, in_memory(pic)), 1);
  // Two fixed pictures used up two entries but no blocks, so the allocation point is handed on
  // unchanged.
  EXPECT_EQ(texinfo[2].pbp, 8000);
  const TEXINFO& t = texinfo[1];
  EXPECT_EQ(t.pbp, 12000);
  EXPECT_EQ(t.px, 16);
  EXPECT_EQ(t.py, 64);
  // The palette's place (8, 24) lies in block 11 of its page.
  EXPECT_EQ(t.cbp, 13011);
  EXPECT_EQ(tex0_of(1).CBP, 13011u);
  // Sizes cover the place: 16 + 32 -> 64, 64 + 32 -> 128.
  EXPECT_EQ(tex0_of(1).TW, 6u);
  EXPECT_EQ(tex0_of(1).TH, 7u);
  // 16 x 8 pixels of 16 bits are 256 bytes, one block: the picture lands at 8000 and the point
  // moves on to 8001.
  EXPECT_EQ(UgSendTex(nullptr, in_memory(tools::write_gim(gim(SCE_GS_PSMCT16, 1, 16, 8)))), 2);
  EXPECT_EQ(texinfo[2].pbp, 8000);
  EXPECT_EQ(texinfo[3].pbp, 8001);
}

TEST_F(TexTable, TimPicturesPutThePaletteFirst) {
  struct Case {
    int mode, units, h;
    bool clut;
    int width, psm, bw, tw, blocks;
  };
  // Widths in the file count 16-bit units: 64 units hold 256 pixels of 4 bits, 32 units hold 64 of
  // 8 bits. The block figure is the highest block touched plus one, gaps included: 64 x 16 in 8
  // bits covers blocks 0 1 4 5, giving 6, and 20 pixels of 24 bits cover 0 1 4, giving 5.
  const Case cases[] = {
      {0, 64, 32, true, 256, SCE_GS_PSMT4, 4, 8, 44},  // two pages side by side, 12 blocks into the second
      {1, 32, 16, true, 64, SCE_GS_PSMT8, 1, 6, 6},
      {2, 16, 16, false, 16, SCE_GS_PSMCT16, 1, 4, 2},
      {3, 30, 2, false, 20, SCE_GS_PSMCT24, 1, 5, 5},  // 30 units of 24-bit pixels are 20 pixels
  };
  for (const auto& c : cases) {
    // Each case starts from an empty table, so its picture is always entry 0 and entry 1 shows the
    // space it took.
    std::memset(texinfo, 0, sizeof texinfo);
    UgTexAllocInit(100);
    tools::TimPicture p;
    p.mode = c.mode;
    p.units_w = c.units;
    p.h = c.h;
    // Sixteen colours still occupy the full 16 x 16 palette place, so the image starts at block
    // 102 in both indexed modes.
    if (c.clut) p.clut.assign(c.mode == 0 ? 16 : 256, 0x7fff);
    ASSERT_EQ(UgSendTex(nullptr, in_memory(tools::write_tim(p))), 0) << c.mode;
    const int image = c.clut ? 102 : 100;  // a 16 x 16 16-bit palette fills two blocks
    // Without a palette cbp still holds the start block, the same one as the image.
    EXPECT_EQ(texinfo[0].cbp, 100) << c.mode;
    EXPECT_EQ(texinfo[0].pbp, image) << c.mode;
    EXPECT_EQ(texdeb[0].pw, c.width) << c.mode;
    EXPECT_EQ(texdeb[0].ph, c.h) << c.mode;
    const sceGsTex0 x = tex0_of(0);
    EXPECT_EQ(x.TBP0, u64(image)) << c.mode;
    EXPECT_EQ(x.PSM, u64(c.psm)) << c.mode;
    EXPECT_EQ(x.TBW, u64(c.bw)) << c.mode;
    EXPECT_EQ(x.TW, u64(c.tw)) << c.mode;
    EXPECT_EQ(x.CPSM, u64{SCE_GS_PSMCT16}) << c.mode;
    EXPECT_EQ(texinfo[1].pbp, image + c.blocks) << c.mode;
  }
}

TEST_F(TexTable, OtherDataUseNoEntry) {
  u32* junk = in_memory({1, 2, 3, 4, 5, 6, 7, 8});
  auto bad_gim = tools::write_gim(gim(SCE_GS_PSMCT32, 1, 2000, 1));  // wider than a texture can be
  const struct {
    u32* data;
    const char* line;
  } cases[] = {
      {junk, "no support file. [no name]\n"},
      {nullptr, "no support file. [no name]\n"},
      {in_memory(bad_gim, 0x00300000), "no support file. [no name]\n"},
  };
  for (const auto& c : cases) {
    testutil::begin_capture();
    EXPECT_EQ(UgSendTex(nullptr, c.data), -1);
    EXPECT_EQ(testutil::end_capture(), c.line);
    // A refused picture must leave the entry free and the allocation point where it was, so that
    // the next good picture can take both.
    EXPECT_EQ(texinfo[0].flag, 0);
    EXPECT_EQ(texinfo[0].pbp, 8000);
  }
  EXPECT_EQ(texinfocnt, 0);
}

TEST_F(TexTable, HostPicturesAreReadAndNamed) {
  char tmpl[] = "/tmp/pw_tex_XXXXXX";
  const fs::path root = mkdtemp(tmpl);
  const auto font = tools::debug_font_gim();
  std::ofstream(root / "font.gim", std::ios::binary)
      .write(reinterpret_cast<const char*>(font.data()), static_cast<std::streamsize>(font.size()));
  // A picture cut short is refused: its header wants more than the file has.
  std::ofstream(root / "short.gim", std::ios::binary).write(reinterpret_cast<const char*>(font.data()), 100);
  platform::console().hostfs->set_root(root.string());
  u32* buf = ee_ptr<u32>(0x00200000);
  EXPECT_EQ(UgSendTex(cstr("host0:font.gim"), buf), 0);
  EXPECT_STREQ(texdeb[0].name, "host0:font.gim");
  testutil::begin_capture();
  // All loads share buf, so bytes beyond the 100 just read may be left over from the whole font.
  // The refusal therefore has to rest on the number of bytes in the file. A file that cannot be
  // opened gives only the open message and no second one about its format.
  EXPECT_EQ(UgSendTex(cstr("host0:short.gim"), buf), -1);
  EXPECT_EQ(UgSendTex(cstr("host0:none.gim"), buf), -1);
  EXPECT_EQ(testutil::end_capture(), "no support file. [host0:short.gim]\ncannot open file. [host0:none.gim]\n");
  fs::remove_all(root);
}

TEST_F(TexTable, FullTableRefusesTheNextPicture) {
  u32* pic = in_memory(tools::write_gim(gim(SCE_GS_PSMCT16, 1, 16, 8)));  // one block each
  for (int i = 0; i < TEXINFO_MAX; ++i) ASSERT_EQ(UgSendTex(nullptr, pic), i);
  testutil::begin_capture();
  EXPECT_EQ(UgSendTex(nullptr, pic), -1);
  EXPECT_EQ(testutil::end_capture(), "texture table full. [no name]\n");
  EXPECT_EQ(texinfocnt, TEXINFO_MAX);
  // With one block a picture, entry i lies at 8000 + i.
  EXPECT_EQ(texinfo[255].pbp, 8255);
  // Indexes just outside the table at either end give 0 instead of a read past the array.
  EXPECT_EQ(UgGetTex0(TEXINFO_MAX), 0u);
  EXPECT_EQ(UgGetTex0(-1), 0u);
}

// A picture from the disc is loaded only when it lies whole in its bytes.
TEST(TexPicture, APictureMustFitItsBytes) {
  tools::GimPicture g;
  g.psm = 0x14;  // 4-bit indexed
  g.w = g.h = 16;
  g.pixels.assign(16 * 16 / 2, 0x21);
  g.cpsm = 0;
  g.cw = 8;
  g.ch = 2;
  g.clut.assign(16 * 4, 0x80);
  const std::vector<uint8_t> gim = tools::write_gim(g);
  tools::TimPicture t;
  t.mode = 1;
  t.units_w = 8;
  t.h = 4;
  t.pixels.assign(8 * 2 * 4, 5);
  t.clut.assign(256, 0x7c00);
  const std::vector<uint8_t> tim = tools::write_tim(t);
  // Gives access to a 16-bit header field at a byte offset.
  auto at = [](std::vector<uint8_t>& b, size_t i) -> u16& { return *reinterpret_cast<u16*>(&b[i]); };
  const struct {
    const char* what;
    const std::vector<uint8_t>& from;
    long cut;  // bytes taken off the end
    // A plain function pointer takes only lambdas without captures, so the accessor is handed in
    // as an argument.
    void (*damage)(std::vector<uint8_t>&, decltype(at)&);
    bool fits;
  } cases[] = {
      {"a GIM picture", gim, 0, nullptr, true},
      {"a GIM picture cut in its palette", gim, 1, nullptr, false},
      {"a GIM picture cut in its header", gim, static_cast<long>(gim.size()) - 20, nullptr, false},
      {"a GIM picture of 65535 rows", gim, 0, [](std::vector<uint8_t>& b, decltype(at)& w) { w(b, 30) = 0xffff; },
       false},
      {"a GIM palette of 65535 x 65535", gim, 0,
       [](std::vector<uint8_t>& b, decltype(at)& w) {
         // The image's headers take 32 bytes and its pixels 128, so the palette's header starts at
         // byte 160, with width and height at 172 and 174.
         w(b, 32 + 128 + 12) = 0xffff;
         w(b, 32 + 128 + 14) = 0xffff;
       },
       false},
      {"a TIM picture", tim, 0, nullptr, true},
      {"a TIM picture cut in its image", tim, 1, nullptr, false},
      {"a TIM palette block past the end", tim, 0, [](std::vector<uint8_t>& b, decltype(at)& w) { w(b, 8) = 0xfff0; },
       false},
      {"a TIM palette of 65535 x 65535 colours", tim, 0,
       [](std::vector<uint8_t>& b, decltype(at)& w) {
         // Changing the colour counts alone leaves the picture acceptable, whereas a palette block
         // length past the end does not: the fit follows the block length.
         w(b, 16) = 0xffff;
         w(b, 18) = 0xffff;
       },
       true},
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> b = c.from;
    if (c.damage) c.damage(b, at);
    b.resize(static_cast<size_t>(static_cast<long>(b.size()) - c.cut));
    // Storage is rounded up to whole words, 239 bytes taking 60 words, but the check gets the
    // exact byte count; otherwise a cut of one byte would go unnoticed.
    std::vector<u32> words((b.size() + 3) / 4);
    std::memcpy(words.data(), b.data(), b.size());
    EXPECT_EQ(UgCheckPicture(words.data(), static_cast<u32>(b.size())), c.fits) << c.what;
  }
}

TEST(TexBlocks, ImagesCoverTheBlocksOfTheirLayout) {
  struct Case {
    int psm, bw, x, y, w, h, blocks;
  };
  // The result runs from the buffer's start to the highest block touched. An 8 x 8 image at (8,
  // 24) fills only block 11 yet counts 12, a partly covered block counts whole, and 640 x 224 in
  // 32 bits is 10 x 7 pages of 32 blocks, 2240. Zero width gives 0.
  const Case cases[] = {
      {SCE_GS_PSMT4, 2, 0, 0, 128, 64, 16},       {SCE_GS_PSMCT16, 1, 0, 0, 8, 2, 1},
      {SCE_GS_PSMCT16, 1, 0, 0, 16, 16, 2},       {SCE_GS_PSMCT32, 1, 0, 0, 64, 8, 22},  // blocks 0 1 4 5 16 17 20 21
      {SCE_GS_PSMCT32, 10, 0, 0, 640, 224, 2240}, {SCE_GS_PSMT8, 4, 0, 0, 256, 256, 256},
      {SCE_GS_PSMCT32, 1, 8, 24, 8, 8, 12},       {SCE_GS_PSMT4, 4, 0, 0, 256, 32, 44},
      {SCE_GS_PSMCT16, 1, 0, 0, 0, 8, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(UgTexBlocks(c.psm, c.bw, c.x, c.y, c.w, c.h), c.blocks) << c.psm << " " << c.w << "x" << c.h;
  }
}

TEST(TexClut, TimColoursTakeTheGsPaletteOrder) {
  u16 src[256], dst[256];
  // Each value names its source index and none is 0, so a moved colour and a cleared slot can be
  // told apart.
  for (int i = 0; i < 256; ++i) src[i] = static_cast<u16>(1000 + i);
  UgTimClutArrange(src, 256, dst);
  // In every group of 32 colours the second and third runs of eight change places: 8 goes to 16,
  // 16 to 8, and 40 = 32 + 8 to 48.
  const int moved[][2] = {{0, 0}, {7, 7}, {8, 16}, {15, 23}, {16, 8}, {23, 15}, {24, 24}, {40, 48}, {255, 255}};
  for (const auto& m : moved) EXPECT_EQ(dst[m[1]], 1000 + m[0]) << m[0];
  // A 16-colour palette: its second run lands in the second row of the 16-wide upload.
  UgTimClutArrange(src, 16, dst);
  EXPECT_EQ(dst[16], 1008);
  // The first call left 1016 here and 1255 at the end, so the zeros prove that unused slots are
  // cleared.
  EXPECT_EQ(dst[8], 0);
  EXPECT_EQ(dst[255], 0);
}

TEST(TexClear, ClearDrawsOverTheTextureAreaAndRestoresTheFrame) {
  std::memset(&GameGbl.db, 0, sizeof GameGbl.db);  // earlier tests leave a real double buffer here
  GameGbl.fr = 1;
  // These recognisable values have to come back in the registers that restore the frame at the end
  // of the packet.
  GameGbl.db.draw11.frame1.FBP = 70;
  GameGbl.db.draw11.scissor1.SCAX1 = 639;
  GameGbl.db.draw11.xyoffset1.OFX = 1728 << 4;
  UgClrTex();
  const u64* q = ee_ptr<u64>(ee::kScratchBase);
  EXPECT_EQ(q[0], 0x7000000Full) << "END tag of 15 quadwords";
  // The 15 quadwords are one GIF tag and 14 register writes.
  EXPECT_EQ(q[2] & 0x7fff, 14u);
  // Five registers aim drawing at the texture area, the next four draw one sprite, and the last
  // five repeat the first five to restore the frame.
  const u64 regs[] = {SCE_GS_FRAME_1, SCE_GS_ZBUF_1,     SCE_GS_XYOFFSET_1, SCE_GS_SCISSOR_1, SCE_GS_TEST_1,
                      SCE_GS_PRIM,    SCE_GS_RGBAQ,      SCE_GS_XYZ2,       SCE_GS_XYZ2,      SCE_GS_FRAME_1,
                      SCE_GS_ZBUF_1,  SCE_GS_XYOFFSET_1, SCE_GS_SCISSOR_1,  SCE_GS_TEST_1};
  // Register writes start at the third quadword, each with its data in the low half and the
  // register's number in the high half.
  for (int i = 0; i < 14; ++i) EXPECT_EQ(q[4 + 2 * i + 1], regs[i]) << i;
  // Frame addresses count pages of 32 blocks, so page 250 is block 8000.
  EXPECT_EQ(q[4], 250u | 10u << 16) << "page 250, 640 wide, 32-bit";
  // The sprite's second corner is (640, 256), in coordinates with four fraction bits.
  EXPECT_EQ(q[4 + 2 * 8], u64{640 << 4} | u64{256 << 4} << 16);
  EXPECT_EQ(q[4 + 2 * 9], 70u);
  EXPECT_EQ(q[4 + 2 * 11], u64{1728 << 4});
  EXPECT_EQ(q[4 + 2 * 12], 639u << 16);
}

}  // namespace
