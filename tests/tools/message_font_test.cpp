/*
 * Tests the message window's font and the text encoder that goes with it. The font is checked as
 * texels, as the list of places its GMS chain loads to, and by sending that chain to the emulated
 * GS along two routes. The encoder is tested directly and through the assembler's text directive,
 * with the same word codes expected from both. Bad texts have to give an error message and no
 * words.
 */
#include "tools/lib/message_font.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "events/tspmes.h"
#include "platform/console.h"
#include "platform/dma/libdma.h"
#include "platform/gs/gs.h"
#include "platform/kernel/kernel.h"
#include "render/packet.h"
#include "tools/lib/ptasm.h"

namespace {

using tools::message_font_texel;

TEST(MessageFont, EveryGlyphInksItsCellWithinItsWidth) {
  for (int g = 0; g < TS_MES_GLYPHS; ++g) {
    // Glyphs fill the sheet row by row below TS_MES_GLYPH_V, so the remainder gives the column and
    // the quotient the row.
    const int u = (g % TS_MES_CELLS_ROW) * TS_MES_CELL_W, v = TS_MES_GLYPH_V + (g / TS_MES_CELLS_ROW) * TS_MES_CELL_H;
    const int w = ts_pmes_glyph_width(g);
    int inside = 0, outside = 0;
    for (int y = 0; y < TS_MES_CELL_H; ++y) {
      for (int x = 0; x < TS_MES_CELL_W; ++x) {
        // Texel values are added up, not counted. A faint texel adds less than a full one of 15,
        // so 15 * 6 asks for more ink than six full texels.
        const int t = message_font_texel(u + x, v + y);
        (x < w ? inside : outside) += t;
      }
    }
    EXPECT_GT(inside, 15 * 6) << "glyph " << g << " '" << tools::kMessageGlyphs[g] << "'";
    EXPECT_EQ(outside, 0) << "glyph " << g;
  }
  // The mark and the icons have ink; cells past the last glyph none.
  int mark = 0, icon = 0, spare = 0;
  for (int y = 0; y < TS_MES_MARK_W; ++y)
    for (int x = 0; x < TS_MES_MARK_W; ++x) mark += message_font_texel(TS_MES_MARK_U + x, TS_MES_MARK_V + y);
  for (int y = 0; y < TS_MES_CELL_H; ++y)
    for (int x = 0; x < TS_MES_ICON_W; ++x) icon += message_font_texel(TS_MES_ICON_W + x, y);
  // Takes the fourth glyph row from its fifth cell to the sheet's right edge, the cells left over
  // behind the last glyph.
  for (int y = TS_MES_GLYPH_V + 3 * TS_MES_CELL_H; y < TS_MES_GLYPH_V + 4 * TS_MES_CELL_H; ++y)
    for (int x = 4 * TS_MES_CELL_W; x < TS_MES_FONT_W; ++x) spare += message_font_texel(x, y);
  EXPECT_GT(mark, 15 * 100);
  EXPECT_GT(icon, 15 * 20);
  EXPECT_EQ(spare, 0);
}

// The GS blocks a GMS chain loads: each picture's BITBLTBUF block and the
// end of its rectangle, in 256-byte blocks (no GMS picture of ours wraps).
struct Load {
  int dbp, psm, w, h;
};
// Steps from DMA tag to DMA tag and notes a picture at each block of register writes. The END tag
// or the end of the bytes stops it.
std::vector<Load> loads(const std::vector<uint8_t>& gms) {
  std::vector<Load> out;
  size_t at = 0;
  while (at + 16 <= gms.size()) {
    u64 tag[2];
    std::memcpy(tag, &gms[at], 16);
    const int qwc = static_cast<int>(tag[0] & 0xffff);
    const int id = static_cast<int>(tag[0] >> 28 & 7);
    if (id == 7) break;
    u64 gif;
    std::memcpy(&gif, &gms[at + 16], 8);
    // Transfers that carry pixels have another format in their GIF tag and are stepped over
    // without an entry.
    if ((gif >> 58 & 3) == 0) {  // the A+D writes before a picture
      u64 bb, rr;
      std::memcpy(&bb, &gms[at + 32], 8);
      std::memcpy(&rr, &gms[at + 64], 8);
      out.push_back({static_cast<int>(bb >> 32 & 0x3fff), static_cast<int>(bb >> 56 & 0x3f),
                     static_cast<int>(rr & 0xfff), static_cast<int>(rr >> 32 & 0xfff)});
    }
    // The tag's count leaves out the tag itself, hence the extra 16 bytes.
    at += 16 + static_cast<size_t>(qwc) * 16;
  }
  return out;
}

TEST(MessageFont, FontAndFrameLoadWhereTheWindowsTex0ValuesPointInItsArea) {
  const std::vector<Load> font = loads(tools::message_font_gms());
  // The glyph sheet comes first and two palettes of 16 colours follow.
  ASSERT_EQ(font.size(), 3u);
  EXPECT_EQ(font[0].dbp, 9312);
  EXPECT_EQ(font[0].psm, 0x14);
  // 4-bit: a 128 x 128 page of 32 blocks; 512 x 384 fills 4 x 3 pages.
  EXPECT_EQ(font[0].dbp + (font[0].w / 128) * (font[0].h / 128) * 32, 9696);
  // The sheet covers 4 * 3 * 32 = 384 blocks from 9312 and so ends before 9696. Both palettes lie
  // behind that.
  EXPECT_EQ(font[1].dbp, 9697);
  EXPECT_EQ(font[2].dbp, 9700);
  EXPECT_EQ(font[1].w * font[1].h, 16);
  const std::vector<Load> frame = loads(tools::message_frame_gms());
  ASSERT_EQ(frame.size(), 2u);
  EXPECT_EQ(frame[0].dbp, 8960);
  EXPECT_EQ(frame[0].psm, 0x13);
  EXPECT_EQ(frame[0].w, 616);
  EXPECT_EQ(frame[0].h, 128);
  // 8-bit: 128 x 64 pages; 640 wide and 128 rows are 5 x 2 pages.
  EXPECT_EQ(frame[0].dbp + 5 * 2 * 32, 9280);
  EXPECT_EQ(frame[1].dbp, 9280);
  // The 256 colours take blocks 9280 to 9283, so frame and font can be loaded at the same time.
  EXPECT_EQ(frame[1].w * frame[1].h, 256);  // 4 blocks, before the font
}

TEST(MessageFont, AGmsLoadsTheSameOnVif1AsOnTheGifChannel) {
  platform::reset_console();
  rvInitDma();
  auto& mem = platform::console().gs->memory();
  const std::vector<uint8_t> gms = tools::message_font_gms();
  // DMA reads whole quadwords from quadword addresses, hence the alignment.
  alignas(16) static uint8_t chain[128 * 1024];
  ASSERT_LE(gms.size(), sizeof chain);
  std::memcpy(chain, gms.data(), gms.size());
  // Covers the frame's area and the font's up to and including block 9700, the last palette. The
  // end is exclusive.
  constexpr size_t kFrom = 8960 * 256, kTo = 9701 * 256;
  std::memset(mem.bytes() + kFrom, 0, kTo - kFrom);
  rvLoadGms(chain);
  const std::vector<uint8_t> by_gif(mem.bytes() + kFrom, mem.bytes() + kTo);
  // Cleared again, or the first load's bytes would still be there and the comparison would pass
  // even if VIF1 sent nothing.
  std::memset(mem.bytes() + kFrom, 0, kTo - kFrom);
  FlushCache(0);
  rvDmaSendVif1(chain);
  // The transfer has to be finished before the memory is read.
  sceDmaSync(DmaChVIF1, 0, 0);
  const std::vector<uint8_t> by_vif(mem.bytes() + kFrom, mem.bytes() + kTo);
  EXPECT_TRUE(by_gif == by_vif);
  // Two empty results would be equal too, so the load must also have left something behind.
  int set = 0;
  for (uint8_t b : by_gif) set += b != 0;
  EXPECT_GT(set, 1000);
}

TEST(MessageText, CharactersAndNamedCodesBecomeWords) {
  // Capitals count from 0, small letters from 26 and digits from 52, so H is 7, i is 34 and 9 is
  // 61. Codes from 0xfff0 up are commands, and an argument follows as a word of its own. A space
  // becomes the gap command with kMessageSpace, and a second number after voice becomes a command
  // of its own, 0xfff0.
  const struct {
    const char* text;
    std::vector<uint16_t> words;
  } cases[] = {
      {"Hi.", {7, 34, 68}},
      {"a b", {26, 0xfff8, tools::kMessageSpace, 27}},
      {"{speed 3}0{br}9{wait 30}{stop}", {0xfff4, 3, 52, 0xfffd, 61, 0xfff5, 30, 0xfff6}},
      {"{voice 4}{voice 2 12}{voiceend}{normal}", {0xfff3, 4, 0xfff3, 2, 0xfff0, 12, 0xfff1, 0xfff2}},
      {"{gap 0}{icon 1}{pause}{button}{page}{end}", {0xfff8, 0, 0xfffc, 1, 0xfffa, 0xfff7, 0xfffe, 0xffff}},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_EQ(tools::message_text(c.text, &error), c.words) << c.text;
    EXPECT_EQ(error, "") << c.text;
  }
  // In order: an argument missing, one too many, an unknown name, an unclosed brace, a tab, a
  // number out of range and a character without a glyph.
  for (const char* bad : {"{speed}", "{wait 1 2}", "{shout}", "{br", "tab\there", "{icon 40000}", "~"}) {
    std::string error;
    EXPECT_TRUE(tools::message_text(bad, &error).empty()) << bad;
    EXPECT_NE(error, "") << bad;
  }
}

TEST(MessageText, TheAssemblersTextDirectiveWritesTheWords) {
  const tools::PtAsmResult r = tools::pt_assemble(
      "        CMD_MES_DATA &t\n"
      "t:      .text \"Go {br}on\"   # a comment\n");
  ASSERT_TRUE(r.ok()) << r.errors[0];
  // The label gives the byte offset of the text in the assembled code.
  const uint32_t at = r.labels.at("t");
  // The blank before {br} is kept as a gap, while the comment after the closing quote leaves no
  // words.
  const uint16_t want[] = {6, 40, 0xfff8, tools::kMessageSpace, 0xfffd, 40, 39};
  ASSERT_GE(r.code.size(), at + sizeof want);
  EXPECT_EQ(std::memcmp(&r.code[at], want, sizeof want), 0);
  for (const char* bad : {"t: .text \"{oops}\"\n", "t: .text Go\n", "t: .text \"Go\" x\n"}) {
    // Each source is one line: a bad text, a text without quotes, and something left over after
    // the quotes. The message has to name the line.
    const tools::PtAsmResult e = tools::pt_assemble(bad);
    ASSERT_FALSE(e.ok()) << bad;
    EXPECT_NE(e.errors[0].find("line 1"), std::string::npos) << e.errors[0];
  }
}

}  // namespace
