#include "events/tspmes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "events/tspall.h"
#include "events/tsptsvc.h"
#include "render/gspacket.h"
#include "system/gamework.h"
#include "tests/common/globals_guard.h"
#include "tests/frontend/frontend_fixture.h"
#include "tests/platform/gs_test_util.h"
#include "tools/lib/message_font.h"

namespace {

constexpr u16 CIRCLE = 0x20, CROSS = 0x40;
constexpr u32 kNone = 0xffffffffu;

// Texts live in the program image, inside the console's address space.
u16 text_store[256];

class Reader : public testing::Test {
 protected:
  void SetUp() override {
    GameGbl.kpd[0] = kPadDATA{};
    std::memset(&mes, 0, sizeof mes);
    ts_pmes_init(&mes);
    mes.flag &= ~0x40000;  // the puppet's first frame opens the window
    mes.stop = 0;
  }
  void show(const std::vector<u16>& words) {
    ASSERT_LE(words.size(), std::size(text_store));
    std::memcpy(text_store, words.data(), words.size() * 2);
    ts_pmes_set(&mes, text_store);
    ts_pmes_start(&mes);
  }
  // One frame with these buttons newly pressed.
  void frame(u16 trg = 0) {
    GameGbl.kpd[0].trg = trg;
    GameGbl.kpd[0].lvl = trg;
    ts_pmes_work(&mes);
    GameGbl.kpd[0].trg = 0;
    GameGbl.kpd[0].lvl = 0;
  }
  // The frames on which the item count grew, over `frames` frames.
  std::vector<int> reveal_frames(int frames) {
    std::vector<int> out;
    for (int f = 1; f <= frames; ++f) {
      const int before = mes.dcnt;
      frame();
      if (mes.dcnt != before) out.push_back(f);
    }
    return out;
  }
  TSPMOJI mes;
  testutil::GlobalsGuard globals_{GameGbl};
};

TEST_F(Reader, GlyphsAppearAtTheScriptedSpeed) {
  show({0, 1, 2, 3, 0xffff});
  // Glyph k on frame 5k - 4, the end one step later.
  EXPECT_EQ(reveal_frames(21), (std::vector<int>{1, 6, 11, 16, 21}));
  EXPECT_EQ(mes.mode, TSPMJ_WAITBOT);
  SetUp();
  show({0xfff4, 3, 0, 1, 2, 0xfff6});
  EXPECT_EQ(reveal_frames(10), (std::vector<int>{1, 4, 7, 10}));
  EXPECT_EQ(mes.mode, TSPMJ_WAITSTP);
}

TEST_F(Reader, FastForwardWaitsSixtyFramesThenTwentyThree) {
  std::vector<u16> words;
  for (int i = 0; i < 6; ++i) {
    for (int g = 0; g < 20; ++g) words.push_back(static_cast<u16>(g));
    words.push_back(0xfffa);  // a stop even in fast-forward
  }
  words.push_back(0xffff);
  show(words);
  for (int f = 1; f < 59; ++f) frame();
  const int at59 = mes.dcnt;
  frame(CIRCLE);  // the 59th frame: a press, no fast-forward
  EXPECT_LE(mes.dcnt, at59 + 1);
  EXPECT_TRUE(mes.flag & 0x1);
  frame(CIRCLE);  // the 60th: up to the next stop at once
  EXPECT_EQ(mes.dcnt, 21);
  for (int f = 61; f < 82; ++f) frame();
  frame(CIRCLE);  // 22 frames later: refused
  EXPECT_LT(mes.dcnt, 30);
  frame(CIRCLE);  // 23 frames later
  EXPECT_EQ(mes.dcnt, 42);
}

TEST_F(Reader, FastForwardInAVoicePartStopsTheVoice) {
  show({0xfff3, 3, 0, 1, 0xfffa, 2, 0xfff1, 0xffff});
  mes.skipcnt = 1;
  frame();
  EXPECT_EQ(mes.flag & 0x4600, 0x4600);
  EXPECT_EQ(mes.cntv, 3);
  mes.flag &= ~0x600;  // taken by the voice starter
  frame(CIRCLE);
  EXPECT_TRUE(mes.flag & 0x10000);
  EXPECT_FALSE(mes.flag & (0x4000 | 0x8000));
}

TEST_F(Reader, TheVoicePartsExtraWaitEndsIt) {
  show({0xfff3, 1, 0xfff0, 7, 0, 0xfff1, 1, 0xffff});
  frame();
  EXPECT_EQ(mes.hasv, 7);
  EXPECT_TRUE(mes.flag & 0x800);
  for (int f = 0; f < 5; ++f) frame();  // the 0xfff1 after one glyph
  EXPECT_TRUE(mes.flag & 0x8000);
  EXPECT_EQ(mes.time, 7);
}

TEST_F(Reader, ButtonsEndTheWaits) {
  struct Case {
    std::vector<u16> words;
    s32 mode;
    s32 flags;
  };
  const Case cases[] = {
      {{0, 0xfff7, 1, 0xffff}, TSPMJ_WAITSTP, 0x80},
      {{0, 0xffff}, TSPMJ_NOPRINT, 0x20 | 0x80},
  };
  for (const Case& c : cases) {
    SetUp();
    show(c.words);
    for (int f = 0; f < 10 && mes.mode != TSPMJ_WAITBOT; ++f) frame();
    EXPECT_EQ(mes.mode, TSPMJ_WAITBOT);
    frame();
    EXPECT_EQ(mes.mode, TSPMJ_WAITBOT);
    frame(CROSS);
    EXPECT_EQ(mes.mode, c.mode);
    EXPECT_EQ(mes.flag & (c.flags | 0x14), c.flags);
  }
}

TEST_F(Reader, APageChangeStartsTheNextPage) {
  show({0, 0xfffe, 1, 0xffff});
  for (int f = 0; f < 10 && mes.mode != TSPMJ_CHGPAGE; ++f) frame();
  EXPECT_EQ(mes.mode, TSPMJ_CHGPAGE);
  frame();
  EXPECT_EQ(mes.mode, TSPMJ_PRINT);
  EXPECT_EQ(mes.page.get(), text_store + 2);
  EXPECT_EQ(mes.page.get(), mes.next.get());
  EXPECT_EQ(mes.dcnt, 0);
  frame();
  EXPECT_EQ(mes.dcnt, 1);  // glyph 1
  EXPECT_EQ(*mes.read.get(), 0xffff);
}

TEST_F(Reader, UnusedCodesAreOneWordAndDoNotHang) {
  show({0x8123, 0xfff0, 0xfffb, 0, 0xfffa, 1, 0xffff});
  frame();
  EXPECT_EQ(mes.dcnt, 4);
  EXPECT_EQ(mes.read.get(), text_store + 4);
  for (int f = 0; f < 5; ++f) frame();
  EXPECT_EQ(mes.dcnt, 5);  // 0xfffa pauses, one word
  EXPECT_EQ(mes.read.get(), text_store + 5);
  for (int f = 0; f < 10; ++f) frame();
  EXPECT_EQ(mes.mode, TSPMJ_WAITBOT);
}

TEST_F(Reader, AStartWithoutTextReadsNothing) {
  for (const bool after_a_page : {false, true}) {
    if (after_a_page) {
      // The last scene's page, then the window set up for the next scene.
      show({0, 1, 0xffff});
      frame();
      ts_pmes_init(&mes);
      mes.flag &= ~0x40000;
      mes.stop = 0;
    }
    ts_pmes_start(&mes);
    frame();
    EXPECT_EQ(mes.mode, TSPMJ_NOPRINT) << after_a_page;
    EXPECT_EQ(mes.dcnt, 0) << after_a_page;
  }
}

TEST_F(Reader, ADisabledWindowNeitherReadsNorCounts) {
  show({0, 0xffff});
  ts_pmes_window(&mes, 1);
  frame();
  EXPECT_EQ(mes.dcnt, 0);
  EXPECT_EQ(mes.count, 0);
  EXPECT_EQ(mes.skipcnt, 59);
}

// The text as the last words of the running scene's script.
class Bounded : public Reader {
 protected:
  void SetUp() override {
    Reader::SetUp();
    saved_top_ = ppsys.scrtop;
    saved_end_ = ppsys.scrend;
  }
  void TearDown() override {
    ppsys.scrtop = saved_top_;
    ppsys.scrend = saved_end_;
  }
  // Shows `words` with the script ending after `in_script` of them.
  void show_ending(const std::vector<u16>& words, size_t in_script) {
    show(words);
    ppsys.scrtop = ee_addr(text_store) - 16;
    ppsys.scrend = ee_addr(text_store + in_script);
  }
  u32 saved_top_ = 0, saved_end_ = 0;
};

TEST_F(Bounded, APageStopsAtTheEndOfItsScriptEntry) {
  const struct {
    std::vector<u16> words;
    size_t in_script;
    s32 dcnt;  // items read, the stop included
    size_t read;
  } cases[] = {
      {{0, 1, 0xfff6}, 2, 3, 2},                  // glyphs, then the end as 0xffff
      {{0, 0xfff4, 1, 0xfff6}, 2, 2, 1},          // a code whose operand lies past it
      {{0xfff3, 2, 0xfff0, 7, 0xffff}, 3, 3, 3},  // a voice mark without its wait
  };
  for (const auto& c : cases) {
    SetUp();
    show_ending(c.words, c.in_script);
    for (int f = 0; f < 20; ++f) frame();
    EXPECT_EQ(mes.mode, TSPMJ_WAITBOT) << c.in_script;
    EXPECT_TRUE(mes.flag & 0x10);
    EXPECT_EQ(mes.dcnt, c.dcnt);
    EXPECT_EQ(mes.read.get(), text_store + c.read);
    frame(CROSS);
    EXPECT_EQ(mes.mode, TSPMJ_NOPRINT);
    TearDown();
  }
}

class Window : public testutil::FrontEnd {
 protected:
  void SetUp() override {
    FrontEnd::SetUp();
    std::memset(&mes, 0, sizeof mes);
    ts_pmes_init(&mes);
    mes.stop = 0;
    mes.font = kNone;
    saved_gms = ppwaku.gms;
    ppwaku.gms = kNone;
  }
  void TearDown() override { ppwaku.gms = saved_gms; }
  void page(const std::vector<u16>& words, int items, int mode) {
    std::memcpy(text_store, words.data(), words.size() * 2);
    ts_pmes_set(&mes, text_store);
    mes.dcnt = items;
    mes.mode = mode;
  }
  static const u64* packet() { return gspk::scratchpad(); }
  // The x of PACKED vertex n of the glyph tag at quadword `at`.
  static int vertex_x(int at, int n) {
    return static_cast<int>(packet()[2 * (at + 1 + 3 * n) + 4] & 0xffff) / 16 - 1728;
  }
  static int vertex_y(int at, int n) {
    return static_cast<int>(packet()[2 * (at + 1 + 3 * n) + 4] >> 32 & 0xffff) / 16 - 1936;
  }
  TSPMOJI mes;
  u32 saved_gms = kNone;
};

TEST_F(Window, GlyphsAdvanceByTheirWidths) {
  page({0, 68, 1, 0xffff}, 3, TSPMJ_WAITSTP);
  ts_pmes_draw(&mes);
  // DMA tag, the A+D writes (tag and 3), then the glyphs' tag.
  constexpr int kGlyphTag = 5;
  EXPECT_EQ(packet()[0] & 0xffff, 4u + 1 + 6 * 3);
  EXPECT_EQ(packet()[2 * kGlyphTag] & 0x7fff, 6u);
  const int xs[] = {vertex_x(kGlyphTag, 0), vertex_x(kGlyphTag, 2), vertex_x(kGlyphTag, 4)};
  EXPECT_EQ(xs[0], 40);
  EXPECT_EQ(xs[1], 53);
  EXPECT_EQ(xs[2], 63);
  EXPECT_EQ(vertex_x(kGlyphTag, 1), 52);  // 12 wide
  EXPECT_EQ(vertex_y(kGlyphTag, 0), 168);
  EXPECT_EQ(vertex_y(kGlyphTag, 1), 180);
}

TEST_F(Window, LinesGapsAndIconsPlaceTheNextGlyph) {
  u64* q = gspk::scratchpad() + 2;
  const u16 text[] = {0xfff8, 0, 1, 0xfffd, 0xfffc, 2, 1, 0xfff3, 4, 0xfff0, 9, 1, 0xffff};
  std::memcpy(text_store, text, sizeof text);
  ts_pmes_moji_drawM(q, text_store, 4096, 40, 168, 128, 0);
  EXPECT_EQ(q[0] & 0x7fff, 8u);  // four sprites, the end stops it
  EXPECT_EQ(vertex_x(1, 0), 135);
  EXPECT_EQ(vertex_x(1, 2), 40);
  EXPECT_EQ(vertex_y(1, 2), 182);
  EXPECT_EQ(vertex_x(1, 3), 120);  // an icon is 80 wide
  EXPECT_EQ(vertex_x(1, 4), 125);
  EXPECT_EQ(vertex_x(1, 6), 136);
}

TEST_F(Window, ALargerLabelGlyphGrowsWiderAndTaller) {
  u64* q = gspk::scratchpad() + 2;
  const u16 text[] = {1, 1, 0xffff};
  std::memcpy(text_store, text, sizeof text);
  ts_pmes_moji_drawM(q, text_store, 4096, 100, 50, 128, 10);  // z 1.5
  EXPECT_EQ(vertex_x(1, 1) - vertex_x(1, 0), 15);
  EXPECT_EQ(vertex_y(1, 1) - vertex_y(1, 0), 17);
  EXPECT_EQ(vertex_x(1, 2), 116);
}

TEST_F(Window, TheDrawnTextStopsAtTheEndOfItsScriptEntry) {
  const u32 top = ppsys.scrtop, end = ppsys.scrend;
  page({0, 1, 2, 0xffff}, 3, TSPMJ_WAITSTP);
  ppsys.scrtop = ee_addr(text_store);
  ppsys.scrend = ee_addr(text_store + 2);
  ts_pmes_draw(&mes);
  ppsys.scrtop = top;
  ppsys.scrend = end;
  EXPECT_EQ(packet()[2 * 5] & 0x7fff, 4u) << "two glyphs";
}

TEST_F(Window, ALoneStartOfAVoiceWaitIsOneWord) {
  u64* q = gspk::scratchpad() + 2;
  const u16 text[] = {0xfff0, 1, 0x8123, 2, 0xfffa, 3, 0xffff};
  std::memcpy(text_store, text, sizeof text);
  ts_pmes_moji_drawM(q, text_store, 4096, 40, 168, 128, 0);
  EXPECT_EQ(q[0] & 0x7fff, 6u) << "glyphs 1, 2 and 3";
}

// Eight labels in the console's memory, placed by their threads.
TSMESP labels[8];
TS_CALL label_threads[8];

TEST_F(Window, LabelsAreDrawnAtTheirThreadsAndSizesInOneTransfer) {
  std::memset(labels, 0, sizeof labels);
  std::memset(static_cast<void*>(label_threads), 0, sizeof label_threads);
  const u16 text[] = {1, 1, 0xffff};
  std::memcpy(text_store, text, sizeof text);
  const float at[3][3] = {{100, 50, 1.5f}, {300, 80, 1.0f}, {10, 10, 1.0f}};
  for (int i = 0; i < 3; ++i) {
    labels[i].ca = &label_threads[i];
    labels[i].ptr = text_store;  // the same text for all three
    labels[i].flag = i < 2 ? 1 : 0;
    labels[i].alpha = 64;
    for (int k = 0; k < 3; ++k) label_threads[i].pos.p[k] = at[i][k];
  }
  ts_mesp_draw(labels, &mes);
  // DMA tag, A+D tag and three writes, then each label's glyph tag.
  EXPECT_EQ(packet()[0] & 0xffff, 4u + 2 * (1 + 6 * 2)) << "the two shown labels, one transfer";
  EXPECT_EQ(vertex_x(5, 0), 100);
  EXPECT_EQ(vertex_x(5, 1), 115) << "a 10-wide glyph 15 wide at z 1.5";
  EXPECT_EQ(vertex_y(5, 1) - vertex_y(5, 0), 17) << "and 5 taller";
  EXPECT_EQ(vertex_x(5, 2), 116);
  EXPECT_EQ(vertex_x(18, 0), 300);
  EXPECT_EQ(vertex_x(18, 1), 310);
  EXPECT_EQ(vertex_y(18, 0), 80);
  EXPECT_EQ(packet()[2 * (5 + 1) + 3] >> 32, 64u) << "the label's alpha";

  for (TSMESP& l : labels) l.flag = 0;
  gspk::scratchpad()[0] = 0x1234;
  ts_mesp_draw(labels, &mes);
  EXPECT_EQ(gspk::scratchpad()[0], 0x1234u) << "nothing sent without a shown label";
}

// A page in our font over our frame, with the button mark; and the frame
// drawn without its texture.
TEST_F(Window, GoldenPageInOurFontAndThePlainFrame) {
  const std::vector<uint8_t> font = tools::message_font_gms();
  const std::vector<uint8_t> waku = tools::message_frame_gms();
  std::string why;
  const std::vector<u16> words =
      tools::message_text("Hello! Press {icon 1} to go on.{br}0123456789 (AaBbWwMm) 50% & more?{button}{end}", &why);
  ASSERT_EQ(why, "");
  clear_screen(60, 110, 70);
  mes.font = ee_addr(place(font, 0x00400000));
  ppwaku.gms = ee_addr(place(waku, 0x00400000 + 0x20000));
  page(words, static_cast<int>(words.size()), TSPMJ_WAITBOT);
  mes.count = 32;
  ts_pmes_draw(&mes);
  gstest::expect_golden(frame(0, 150, 640, 74), "events/message_page");
  ppwaku.gms = kNone;
  clear_screen(60, 110, 70);
  page(words, 0, TSPMJ_PRINT);
  ts_pmes_draw(&mes);
  gstest::expect_golden(frame(0, 150, 640, 74), "events/message_frame_plain");
}

TEST_F(Window, TheButtonMarkBounces) {
  page({0, 0xffff}, 2, TSPMJ_WAITBOT);
  for (const auto& [count, b] : {std::pair{0, 0}, {28, 7}, {32, 8}, {36, 7}, {60, 1}}) {
    mes.count = count;
    ts_pmes_draw(&mes);
    // DMA tag, A+D tag and two writes, the sprite tag, colour, uv, xyz.
    EXPECT_EQ(static_cast<int>(packet()[2 * 4 + 4] >> 16 & 0xffff) / 16 - 1936, 188 + b) << count;
  }
}

TEST_F(Window, WithoutAFrameTextureTheFrameIsBlue) {
  clear_screen(0, 0, 0);
  page({0, 0xffff}, 0, TSPMJ_PRINT);
  ts_pmes_draw(&mes);
  EXPECT_EQ(pixel(320, 190), 127u << 16);
  EXPECT_EQ(pixel(320, 150), 0u);
  EXPECT_EQ(pixel(10, 190), 0u);
  mes.stop = 1;
  clear_screen(0, 0, 0);
  ts_pmes_draw(&mes);
  EXPECT_EQ(pixel(320, 190), 0u);
}

}  // namespace
