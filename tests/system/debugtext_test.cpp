/*
 * Checks debug text on its way from format string to GS packet. UgPrint expands a format into the
 * cells of a screen buffer, UgFontSpritePacket turns filled cells into sprites, UgFontEnvPacket
 * sets the drawing state, and UgPFontFlush ends a frame by clearing the screens. The tests read
 * the cells and packet words directly, and later ones cover loading the font from the resident
 * data and looking up sample names. Screens, layouts and the font id are globals, so the fixture
 * sets up layout 0 and empties the screens before a test.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <string>
#include <vector>

#include "platform/ee/memory.h"
#include "platform/graph/gstypes.h"
#include "system/debugtext.h"
#include "system/hostfile.h"
#include "system/pad.h"
#include "system/stagedata.h"
#include "tests/common/console_capture.h"
#include "tests/system/picture_memory.h"
#include "tools/lib/debugfont.h"

namespace {

// UgPrint takes its format as char*, to which a string literal does not convert.
char* fmt(const char* s) { return const_cast<char*>(s); }

class DebugText : public testing::Test {
 protected:
  void SetUp() override {
    UgDefaultSysInit(640, 224, 16, 8);  // 40 x 28, as at boot
    for (u8* s : scr_p) UgFontScreenClr(s);
    fontDispID = 0;
  }
  // The text of row r of screen 0 from column c up to the first empty cell.
  static std::string row(int r, int c = 0) {
    std::string out;
    // The loop is bounded by the buffer and not by the row, so text that fills a row to its end is
    // returned together with what follows on the next one.
    for (int i = r * 40 + c; i < DEBUG_SCREEN_BYTES && scr_p[0][i]; ++i) out += static_cast<char>(scr_p[0][i]);
    return out;
  }
  template <class... A>
  static std::string printed(const char* f, A... args) {
    // Without the clear, the tail of a longer earlier result would be read as part of a shorter
    // one.
    UgFontScreenClr(scr_p[0]);
    UgPrint(0, 0, 0, scr_p[0], fmt(f), args...);
    return row(0);
  }
};

// For hex, a width gives the exact number of digits: "%04x" of 0x12345 keeps the low four, and
// "%09x" pads eight digits to nine. Without a width there are eight digits, in capitals for both
// letters. "%d" takes a width but does not pad.
TEST_F(DebugText, FormatsByItsOwnRules) {
  const struct {
    std::string got;
    const char* want;
  } cases[] = {
      {printed("%04x", 0x12345), "2345"},
      {printed("%x", 10), "0000000A"},
      {printed("%X", 0xabcdef12u), "ABCDEF12"},
      {printed("%02x|%01X", 0x1ff, 0x2c), "FF|C"},
      {printed("%09x", 0x12345678), "012345678"},
      {printed("%d", -42), "-42"},
      {printed("%d", 0), "0"},
      {printed("%05d", 7), "7"},
      {printed("[%s]", "ab"), "[ab]"},
      {printed("%S", "up"), "up"},
      {printed("%f", 1.5), "1.500000"},
      {printed("%q%d", 5), "5"},  // other letters write nothing and take no argument
      {printed("100%%"), "100"},  // '%' lies outside the letters: skipped
      {printed("%5d", 3), "d"},   // a width without its 0 is no width
      {printed("end%"), "end"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST_F(DebugText, NewlineReturnsToTheStartColumnAndTabsStopAtFours) {
  UgPrint(0, 5, 2, scr_p[0], fmt("ab\ncd"));
  EXPECT_EQ(row(2, 5), "ab");
  EXPECT_EQ(row(3, 5), "cd");
  // Column 0 of row 3 stays empty, since the newline went back to column 5.
  EXPECT_EQ(scr_p[0][3 * 40], 0);

  UgPrint(0, 0, 6, scr_p[0], fmt("abc\tX"));
  EXPECT_EQ(row(6), "abc");
  EXPECT_EQ(row(6, 4), "X");
  UgPrint(0, 0, 7, scr_p[0], fmt("abcd\tY"));  // already on a stop
  EXPECT_EQ(row(7), "abcdY");
  // The stop follows the text already on the row, wherever p is.
  UgPrint(0, 20, 8, scr_p[0], fmt("Q"));
  // The row's text ends after the Q in column 20, so the tab goes from 21 to the next multiple of
  // four, 24, although the "a" stands in column 0.
  UgPrint(0, 0, 8, scr_p[0], fmt("a\tZ"));
  EXPECT_EQ(row(8, 24), "Z");
  // No stop left on the row (38 + 2 would be 40): on to the next row.
  UgPrint(0, 0, 9, scr_p[0], fmt("01234567890123456789012345678901234567\tW"));
  EXPECT_EQ(row(10), "W");
}

TEST_F(DebugText, TabOnTheLastRowAndNewlineBelowTheGridEndTheCall) {
  testutil::begin_capture();
  // Row 27 is the last of 28. The tab fails here even though column 4 of the same row would be
  // free.
  UgPrint(0, 0, 27, scr_p[0], fmt("a\tb"));
  EXPECT_EQ(testutil::end_capture(), "\t error.");
  EXPECT_EQ(row(27), "a");
  testutil::begin_capture();
  // The first newline may still step to row 28, just below the grid; the second one ends the call,
  // so "e" is not written.
  UgPrint(0, 0, 27, scr_p[0], fmt("c\nd\ne"));
  EXPECT_EQ(testutil::end_capture(), "\n error.");
  EXPECT_EQ(row(27), "c");
  EXPECT_EQ(scr_p[0][28 * 40], 'd') << "the row below the grid still lies in the buffer";
}

TEST_F(DebugText, TextPastTheBuffersIsDropped) {
  // Row 55 of a 40-column screen starts 40 bytes before the buffer's end.
  UgPrint(0, 0, 55, scr_p[0], fmt("%s"), std::string(100, 'x').c_str());
  // Of the 100 characters 40 fit, up to the last byte of the buffer; the other 60 must not reach
  // screen 1, which the loop below checks.
  EXPECT_EQ(scr_p[0][DEBUG_SCREEN_BYTES - 1], 'x');
  for (int i = 0; i < DEBUG_SCREEN_BYTES; ++i) ASSERT_EQ(scr_p[1][i], 0) << i;
  // One call expands to at most DEBUG_PRINT_BYTES - 1 characters.
  UgFontScreenClr(scr_p[0]);
  UgPrint(0, 0, 0, scr_p[0], fmt("%s%s"), std::string(900, 'y').c_str(), std::string(900, 'z').c_str());
  int n = 0;
  while (n < DEBUG_SCREEN_BYTES && scr_p[0][n]) ++n;
  // The two strings come to 1800 characters, and the cut is made on the expanded text, not on one
  // argument.
  EXPECT_EQ(n, DEBUG_PRINT_BYTES - 1);
  // Layouts and screens that are not there take nothing.
  UgPrint(9, 0, 0, scr_p[0], fmt("no"));
  UgPrint(0, -1, 0, scr_p[1], fmt("no"));
  // A cell width of 0 gives no usable column count, so the layout must count as absent.
  UgPrintSysInit(3, 640, 224, 0, 8);
  UgPrint(3, 0, 0, scr_p[3], fmt("no"));
  EXPECT_EQ(scr_p[1][0], 0);
  EXPECT_EQ(scr_p[3][0], 0);
}

TEST_F(DebugText, CellsBecomeSpritesOfTheLayoutsCellSize) {
  // 640 / 12 = 53 and 224 / 6 = 37, both rounded down, so a strip of 4 pixels and 2 lines stays
  // without cells.
  UgPrintSysInit(1, 640, 224, 12, 6);  // 53 x 37
  UgPrint(1, 2, 3, scr_p[1], fmt("A"));
  UgPrint(1, 52, 36, scr_p[1], fmt("~"));
  // Two words of DMA tag and two of GIF tag come first, then four words a sprite: "A" fills pkt[4]
  // to pkt[7] and "~" pkt[8] to pkt[11].
  u64 pkt[8 + 4 * 2];
  int cell = 0;
  // cell is both input and output: the scan starts there and leaves it where the next packet has
  // to go on. Here it ends past the last cell, so the call at the end of the test finds nothing.
  ASSERT_EQ(UgFontSpritePacket(1, scr_p[1], &cell, pkt), 2);
  EXPECT_EQ(cell, 53 * 37);
  EXPECT_EQ(pkt[0], 0x70000005ull) << "END tag: the GIF tag and two quadwords a sprite";
  const sceGifTag tag = std::bit_cast<sceGifTag>(std::array<u64, 2>{pkt[2], pkt[3]});
  EXPECT_EQ(tag.NLOOP, 2u);
  EXPECT_EQ(tag.EOP, 1u);
  EXPECT_EQ(tag.PRE, 1u);
  EXPECT_EQ(tag.PRIM, 0x156u) << "textured, blended sprites with UV";
  EXPECT_EQ(tag.FLG, 1u) << "REGLIST";
  EXPECT_EQ(tag.NREG, 4u);
  EXPECT_EQ(pkt[3], 0x5353u) << "UV XYZ2 UV XYZ2";
  // Both kinds of coordinate have 4 fraction bits, with the second value from bit 16 up.
  auto uv = [](int u, int v) { return u64(u << 4) | u64(v << 4) << 16; };
  auto xy = [](int x, int y) { return u64(x << 4) | u64(y << 4) << 16; };
  // 'A' (0x41): texture column 1, row 2; cell (2, 3).
  EXPECT_EQ(pkt[4], uv(8, 16));
  // Cell (2, 3) starts at 2 * 12 = 24 and 3 * 6 = 18. The 8 x 8 glyph is stretched to the 12 x 6
  // cell.
  EXPECT_EQ(pkt[5], xy(1728 + 24, 1936 + 18));
  EXPECT_EQ(pkt[6], uv(16, 24));
  EXPECT_EQ(pkt[7], xy(1728 + 36, 1936 + 24));
  // '~' (0x7e): column 14, row 5; the last cell.
  EXPECT_EQ(pkt[8], uv(112, 40));
  EXPECT_EQ(pkt[11], xy(1728 + 53 * 12, 1936 + 37 * 6));
  EXPECT_EQ(UgFontSpritePacket(1, scr_p[1], &cell, pkt), 0);
}

TEST_F(DebugText, FullScreensSplitIntoPacketsOfAtMost511) {
  std::memset(scr_p[0], 'x', 40 * 15);  // 600 cells
  // 2048 words of 8 bytes are 1024 quadwords, just enough for a full packet.
  std::vector<u64> pkt(2048);
  int cell = 0;
  EXPECT_EQ(UgFontSpritePacket(0, scr_p[0], &cell, pkt.data()), 511);
  EXPECT_EQ(pkt[0] & 0xffff, 1u + 2 * 511) << "the scratchpad's 1024 quadwords with the DMA tag";
  // The second packet carries the remaining 600 - 511 = 89 cells, starting from the cell the first
  // one left.
  EXPECT_EQ(UgFontSpritePacket(0, scr_p[0], &cell, pkt.data()), 89);
  EXPECT_EQ(UgFontSpritePacket(0, scr_p[0], &cell, pkt.data()), 0);
}

TEST_F(DebugText, FontEnvironmentNamesTheFontsPages) {
  fontTexID = testutil::load_debug_font();
  ASSERT_EQ(fontTexID, 0);
  u64 pkt[20];
  // Ten quadwords: the DMA tag, the GIF tag and eight register writes.
  ASSERT_EQ(UgFontEnvPacket(pkt), 10);
  EXPECT_EQ(pkt[0], 0x70000009ull);
  EXPECT_EQ(pkt[2] & 0x7fff, 8u);
  EXPECT_EQ(pkt[3], 0xeu) << "A+D";
  const u64 regs[] = {SCE_GS_TEST_1,  SCE_GS_TEXFLUSH, SCE_GS_TEX0_1,  SCE_GS_TEX1_1,
                      SCE_GS_CLAMP_1, SCE_GS_TEXA,     SCE_GS_ALPHA_1, SCE_GS_PRIM};
  // In A+D data the value comes first and the register number second, so write i has its value in
  // pkt[4 + 2 * i] and its register in the word after it.
  for (int i = 0; i < 8; ++i) EXPECT_EQ(pkt[5 + 2 * i], regs[i]) << i;
  // Bit 16 enables the depth test and the 1 in the field from bit 17 selects "always": 0x10000 +
  // 0x20000.
  EXPECT_EQ(pkt[4], 0x30000u) << "depth test always: the text lies over the picture";
  EXPECT_EQ(pkt[18], 0x156u) << "textured, blended sprites with UV: REGLIST sprites do not set PRIM";
  EXPECT_EQ(pkt[8], UgGetTex0(0) | u64{1} << 34) << "the table's TEX0 with the texture's alpha";
  // 0x20 selects linear magnification and 0x40 linear minification.
  EXPECT_EQ(pkt[10], 0x60u) << "bilinear both ways";
  EXPECT_EQ(pkt[12], 0u) << "repeat both ways, whatever clamp a drawer before left";
  EXPECT_EQ(pkt[14], 0x80ull << 32) << "TA1 0x80 for the palette's alpha bit";
  EXPECT_EQ(pkt[16], 0x44u) << "(Cs - Cd) x As + Cd";
}

TEST_F(DebugText, FlushCyclesTheShownScreenAndClearsThemAll) {
  fontDispID = 1;
  for (int i = 0; i < 8; ++i) {
    UgPrint(2, 0, 0, scr_p[2], fmt("frame"));
    UgPFontFlush(PAD_SELECT);
    // SELECT steps through nine values: from 1 up to 8 after seven flushes, then round to 0 on the
    // eighth.
    EXPECT_EQ(fontDispID, (2 + i) % 9) << i;
    EXPECT_EQ(scr_p[2][0], 0) << "gone after the flush";
  }
  EXPECT_EQ(fontDispID, 0);
  // Without the button the flush keeps the shown screen.
  UgPFontFlush(0);
  EXPECT_EQ(fontDispID, 0);
}

TEST_F(DebugText, FontComesFromEntryOneOfTheResidentData) {
  // A container of two entries: an empty one and the font.
  u32* top = ee_ptr<u32>(0x00400000);
  top[0] = 2;
  // Word 0 is the number of entries and the words after it are byte offsets from the top: entry 0
  // at 16, which is top[4], and entry 1 at 32.
  top[1] = 16;
  top[2] = 32 | 3;  // the low two bits are not part of the offset
  top[4] = 0xffffffffu;
  const auto font = tools::debug_font_gim();
  testutil::in_memory(font, 0x00400000 + 32);
  // These globals outlive the test, so they are put back at the end.
  u32* const saved = SysDataTop;
  const u32 saved_size = SysDataSize;
  SysDataTop = top;
  SysDataSize = static_cast<u32>(32 + font.size());
  UgTexAllocInit(8000);
  // A start value that no load leaves on success, so the 0 below must come from this load.
  fontTexID = -1;
  UgPrintDataLoad();
  EXPECT_EQ(fontTexID, 0);
  EXPECT_EQ(yGetSysDataAddr(0), nullptr);
  // Index 2 is past the count of two entries and gives null.
  EXPECT_EQ(yGetSysDataAddr(2), nullptr);
  // The entry is still found, but its data now ends 16 bytes past the stated size. The load must
  // give up and set the id to -1, not keep the 0 from before.
  SysDataSize -= 16;  // the font cut short
  testutil::begin_capture();
  UgPrintDataLoad();
  EXPECT_EQ(testutil::end_capture(),
            "UgPrintDataLoad: the debug font does not fit its entry\nno support file. [no name]\n");
  EXPECT_EQ(fontTexID, -1);
  SysDataSize += 16;
  top[0] = 1;  // now entry 1 is missing
  testutil::begin_capture();
  UgPrintDataLoad();
  EXPECT_EQ(testutil::end_capture(), "no support file. [no name]\n");
  EXPECT_EQ(fontTexID, -1);
  // Restored after the last load, since the loads above read the container through these two.
  SysDataTop = saved;
  SysDataSize = saved_size;
}

// A sound word maps to an index into ugvagnameT, with index 0, "NODATA", for a word that has no
// sample. The last case differs from the first in its lowest byte alone, 02 for 01, and is not
// found.
TEST(SoundNames, WordsNameTheirSamples) {
  const struct {
    u64 se;
    int index;
    const char* name;
  } cases[] = {
      {0x4b04b00da08501, 1, "VAG_ELCHG"},
      {0xc80c802a1000d, 27, "VAG_MNREF"},
      {0x4b04b00ca10005, 56, "VAG_PWTSUKAMI"},
      {0x12c12c22a0a300, 44, "VAG_05SABOTEN"},
      {0, 0, "NODATA"},
      {0x4b04b00da08502, 0, "NODATA"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ugvagnameN(c.se), c.index) << std::hex << c.se;
    EXPECT_STREQ(ugvagname(c.se), c.name) << std::hex << c.se;
  }
  EXPECT_STREQ(ugvagnameT[26], "VAG_MSREF");
  EXPECT_STREQ(ugvagnameT[42], "VAG_GII411");
}

}  // namespace
