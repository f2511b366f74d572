/*
 * Checks the menu tables and the code that runs them: selectors with plates and a cursor, windows,
 * framed panels and the continue mark. A selector is set up by lmTD_Init_Selector;
 * lmTD_Draw_Selector, called once a frame, then takes it through wipe-in and waiting and reports
 * its status, and lmTD_Close_Selector starts the wipe-out. The tests read results from the shared
 * Selectors table, from recorded graphics writes, and from the sound packet, where sounds() finds
 * the cursor, decide and cancel sounds. The packet has to be emptied before the action whose
 * sounds are to be compared.
 */
#include "frontend/lmmenu.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "frontend/lmstage.h"
#include "system/se.h"
#include "system/sndrpc.h"
#include "tests/frontend/frontend_fixture.h"
#include "tests/system/snd_frames.h"

namespace {

using testutil::GsTrace;

class Menu : public testutil::FrontEnd {
 protected:
  void SetUp() override {
    FrontEnd::SetUp();
    // The capture takes in whatever starting the sound link prints.
    testutil::begin_capture();
    testutil::start_link();
    testutil::end_capture();
    ySeInitGrp();
    kpd0 = &GameGbl.kpd[0];
    lmTD_Clear_LastInfo();
    empty_packet();
  }
  static void empty_packet() {
    // The pointer, the count and the key-on words go back together, so that no earlier sound is
    // left for sounds() to find.
    SndData.Pk = SndPacket + 2;
    SndData.PkNum = 0;
    SndData.KeyonV[0] = SndData.KeyonV[1] = 0;
  }
  // The menu sounds started since the packet was emptied, as the low word
  // of their SE word (program and note).
  static std::vector<int> sounds() {
    std::vector<int> out;
    for (const auto& c : testutil::snd_only(testutil::snd_pending(), SNDCMD_KEYON))
      out.push_back(c.arg[3] << 8 | c.arg[4]);
    return out;
  }
  static SELECT_INFO& sel(int n) { return Selectors[n]; }
  // Runs the selector until it waits for input; fails if it never does.
  static testing::AssertionResult open(int n, int page, int plate) {
    lmTD_Init_Selector(n, page, plate);
    // Up to 200 frames are drawn here, and one more after the loop gives the status to report.
    for (int f = 0; f < 200 && lmTD_Draw_Selector(n) != SL_STATUS_WAIT; ++f) {
    }
    const int status = lmTD_Draw_Selector(n);
    if (status == SL_STATUS_WAIT) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "selector " << n << " still in status " << status << " after 200 fields";
  }
  // Sets the trigger word and leaves it there: later draws go on seeing the press until press(0).
  static void press(u16 trg) { GameGbl.kpd[0].trg = trg; }
};

// The top bit of the SE numbers is dropped, because sounds() rebuilds the word from program and
// note alone.
constexpr int kDecide = LM_SE_DECIDE & 0x7fff, kCancel = LM_SE_CANCEL & 0x7fff, kCursor = LM_SE_CURSOR & 0x7fff;

TEST_F(Menu, TheTablesHoldEveryMenuAndEveryPlateOnce) {
  std::set<PLATE_INFO*> all(std::begin(AllPlates), std::end(AllPlates));
  // A set drops duplicates, so 160 also shows that the list has that many different plates.
  EXPECT_EQ(all.size(), 160u);
  for (int n = 0; n < SELECT_NUM; ++n) {
    const SELECT_INFO& s = sel(n);
    ASSERT_GT(s.num_plate_all, 0) << "selector " << n;
    // The last row may be short, so the count can lie below rows times lines but not above.
    EXPECT_LE(s.num_plate_all, s.num_plate_vert * s.num_row) << "selector " << n;
    EXPECT_EQ(s.dm_func.get(), &lmTD_Draw_Mark_Std);
    for (int i = 0; i < s.num_plate_all; ++i) {
      PLATE_INFO* p = s.plates[i].get();
      EXPECT_TRUE(all.count(p)) << "selector " << n << " plate " << i;
      EXPECT_EQ(p->dp_func.get(), &lmTD_Draw_Plate_Std);
      EXPECT_NE(p->dc_func.get(), nullptr);
    }
  }
  // The theater's groups take Pup_25 to Pup_87 in order.
  EXPECT_EQ(sel(SELECT_PUP_GROUP00).plates[0].get(), sel(SELECT_PUP_TOP).plates[24].get() + 1);
  const SELECT_INFO& last = sel(SELECT_PUP_GROUP00 + 24);
  EXPECT_EQ(last.plates[0].get(), AllPlates[157]);
  // The title menu: two places side by side.
  const SELECT_INFO& t = sel(SELECT_TRI_TTLMENU);
  EXPECT_EQ(t.base.vx, 64);
  EXPECT_EQ(t.base.vy, 295);
  EXPECT_EQ(static_cast<PARA_DC_STD*>(t.plates[0]->dc_para.get())->str_no, STR_CHIMEI_00);
  EXPECT_EQ(static_cast<PARA_DC_STD*>(t.plates[1]->dc_para.get())->str_no, STR_CHIMEI_03);
  // Windows: the yes/no ones and the ones that wait for the confirm button.
  for (int w = 0; w < WINDOW_NUM; ++w) {
    // A window asks yes or no, waits for the confirm button, or does neither. Window 24 is of the
    // last kind: no selector (-1) and a send_flag of 0.
    const bool yes_no = std::set<int>{2, 4, 5, 8, 14, 20, 21, 22, 23}.count(w) != 0;
    const bool send = std::set<int>{0, 1, 3, 6, 7, 9, 10, 11, 12, 13, 19, 25}.count(w) != 0;
    EXPECT_EQ(Windows[w].sel_no, yes_no ? SELECT_WIN_YESNO : -1) << "window " << w;
    EXPECT_EQ(Windows[w].send_flag, send ? 1 : 0) << "window " << w;
  }
  EXPECT_EQ(Windows[24].grnd_no, GROUND_OPT_ADJUST);
  EXPECT_EQ(Windows[24].str_no, 22);
  EXPECT_EQ(Windows[25].str_no, 53);
}

TEST_F(Menu, ThePauseAndVisionOverPlatesCarryTheirStrings) {
  const struct {
    int selector;
    std::vector<s32> strings;
  } cases[] = {
      {SELECT_MOM_PAUSE, {13, 17, 180}},  // STR_MAP_00, STR_PAUSE_00, STR_PAUSE_02
      {SELECT_GAM_VOVER, {19, 20}},       // STR_OVER_00, STR_OVER_01
  };
  for (const auto& c : cases) {
    const SELECT_INFO& s = sel(c.selector);
    std::vector<s32> got;
    for (int i = 0; i < s.num_plate_all; ++i)
      got.push_back(static_cast<PARA_DC_STD*>(s.plates[i]->dc_para.get())->str_no);
    EXPECT_EQ(got, c.strings) << "selector " << c.selector;
  }
}

TEST_F(Menu, CursorMovesFollowRowsLinesAndHiddenPlates) {
  struct Case {
    const char* what;
    int sel, page, plate;
    std::vector<int> hidden;
    void (*move)(int);
    int want_plate, want_page;
    bool sound;
  };
  // A row runs down the screen, so up and down stay within it while left and right change it.
  // SELECT_WMP_STATUS has 10 lines and 19 plates: right from plate 8 is 8 + 10 = 18, and up from
  // 10, the top of the short second row, wraps to 18. With plates 3 and 2 hidden, up from 0 wraps
  // past both to 1.
  const Case cases[] = {
      {"up in a row of one shown plate", SELECT_OPT_PAD, 0, 0, {1}, lmTD_CsrMove_Up, 0, 0, false},
      {"down in a row of one shown plate", SELECT_OPT_PAD, 0, 0, {1}, lmTD_CsrMove_Down, 0, 0, false},
      {"up from the top wraps to the last line", SELECT_OPT_TOP, 0, 0, {}, lmTD_CsrMove_Up, 3, 0, true},
      {"up skips hidden plates", SELECT_OPT_TOP, 0, 0, {3, 2}, lmTD_CsrMove_Up, 1, 0, true},
      {"up in the short last row wraps to its last plate", SELECT_WMP_STATUS, 0, 10, {}, lmTD_CsrMove_Up, 18, 0, true},
      {"down from the last plate wraps to the row's first",
       SELECT_WMP_STATUS,
       0,
       18,
       {},
       lmTD_CsrMove_Down,
       10,
       0,
       true},
      {"right from the last visible row scrolls", SELECT_PUP_TOP, 0, 2, {}, lmTD_CsrMove_Right, 7, 1, true},
      {"right from the last row does nothing", SELECT_PUP_TOP, 4, 22, {}, lmTD_CsrMove_Right, 22, 4, false},
      {"left scrolls back", SELECT_PUP_TOP, 1, 5, {}, lmTD_CsrMove_Left, 0, 0, true},
      {"right keeps the line where it can", SELECT_WMP_STATUS, 0, 8, {}, lmTD_CsrMove_Right, 18, 1, true},
      {"right moves into the next row", SELECT_TRI_TTLMENU, 0, 0, {}, lmTD_CsrMove_Right, 1, 0, true},
      {"left from the first row does nothing", SELECT_TRI_TTLMENU, 0, 0, {}, lmTD_CsrMove_Left, 0, 0, false},
      {"right into a row with nothing shown does nothing",
       SELECT_TRI_TTLMENU,
       0,
       0,
       {1},
       lmTD_CsrMove_Right,
       0,
       0,
       false},
  };
  for (const Case& c : cases) {
    // The selector opens on the page's first plate. The cursor is then put on c.plate by hand,
    // flags included, so that the move starts with the index and the flag in agreement.
    ASSERT_TRUE(open(c.sel, c.page, c.page * sel(c.sel).num_plate_vert));
    SELECT_INFO& s = sel(c.sel);
    s.plates[s.idx_plate]->sel_flag = 0;
    s.idx_plate = static_cast<s8>(c.plate);
    s.plates[c.plate]->sel_flag = 1;
    for (int h : c.hidden) lmTD_Set_PlateDisp(c.sel, h, 0);
    // A nonzero mark: a move that really happens has to set the sway back to 0.
    s.sway_count = 9;
    empty_packet();
    c.move(c.sel);
    EXPECT_EQ(s.idx_plate, c.want_plate) << c.what;
    EXPECT_EQ(s.idx_page, c.want_page) << c.what;
    // A move that does nothing must be silent too.
    EXPECT_EQ(sounds(), c.sound ? std::vector<int>{kCursor} : std::vector<int>{}) << c.what;
    if (c.sound) {
      EXPECT_EQ(s.sway_count, 0) << c.what;
      EXPECT_EQ(s.plates[c.want_plate]->sel_flag, 1) << c.what;
      EXPECT_EQ(s.plates[c.plate]->sel_flag, 0) << c.what;
    }
  }
}

TEST_F(Menu, PageMovesTakeTheCursorAlongOnlyWhenItWouldScrollOut) {
  ASSERT_TRUE(open(SELECT_PUP_TOP, 0, 0));
  SELECT_INFO& s = sel(SELECT_PUP_TOP);
  empty_packet();
  lmTD_PageMove_Left(SELECT_PUP_TOP);  // no row before
  EXPECT_EQ(s.idx_page, 0);
  lmTD_PageMove_Right(SELECT_PUP_TOP);
  EXPECT_EQ(s.idx_page, 1);
  // Plate 0 isn't on the new page, so the cursor goes to the same line of the next row: 0 + 5 = 5.
  EXPECT_EQ(s.idx_plate, 5);
  EXPECT_EQ(s.plates[5]->sel_flag, 1);
  lmTD_PageMove_Left(SELECT_PUP_TOP);
  EXPECT_EQ(s.idx_page, 0);
  EXPECT_EQ(s.idx_plate, 0);
  // The page move that found no row before it made no sound, hence two sounds for three calls.
  EXPECT_EQ(sounds(), (std::vector<int>{kCursor, kCursor}));
}

TEST_F(Menu, ReopeningWithoutAPlaceReturnsToTheLastDecision) {
  ASSERT_TRUE(open(SELECT_OPT_TOP, 0, 0));
  lmTD_CsrMove_Down(SELECT_OPT_TOP);
  lmTD_CsrMove_Down(SELECT_OPT_TOP);
  // Closing with 1 is a decision, which stores plate 2 as the place to come back to; closing with
  // 0, as further down, is a cancel.
  lmTD_Close_Selector(SELECT_OPT_TOP, 1);
  // A page and plate of -1 ask for the stored place.
  lmTD_Init_Selector(SELECT_OPT_TOP, -1, -1);
  EXPECT_EQ(lmTD_Get_IdxPlate(SELECT_OPT_TOP), 2);
  ASSERT_TRUE(open(SELECT_OPT_TOP, -1, -1));
  lmTD_CsrMove_Down(SELECT_OPT_TOP);
  lmTD_Close_Selector(SELECT_OPT_TOP, 0);
  EXPECT_EQ(lmTD_Get_SelFlag(SELECT_OPT_TOP), 0);
  lmTD_Init_Selector(SELECT_OPT_TOP, -1, -1);
  EXPECT_EQ(lmTD_Get_IdxPlate(SELECT_OPT_TOP), 2) << "a cancel keeps the last decided place";
  lmTD_Clear_LastInfo();
  lmTD_Init_Selector(SELECT_OPT_TOP, -1, -1);
  EXPECT_EQ(lmTD_Get_IdxPlate(SELECT_OPT_TOP), 0);
}

TEST_F(Menu, ASelectorWipesInRaisesWaitsLowersAndWipesOut) {
  load_common_pictures();
  lmTD_Init_Selector(SELECT_OPT_TOP, 0, 0);
  std::vector<int> phases;
  int frames = 0;
  auto run = [&](int until) {
    // The limit keeps a selector that never reaches the wanted status from hanging the test.
    for (int f = 0; f < 300; ++f) {
      const int r = lmTD_Draw_Selector(SELECT_OPT_TOP);
      ++frames;
      // A status is noted only when it changes, so the list gives the order of the phases however
      // long they last.
      if (phases.empty() || phases.back() != r) phases.push_back(r);
      if (r == until) return;
    }
  };
  run(SL_STATUS_WAIT);
  EXPECT_EQ(lmTD_Get_SelFlag(SELECT_OPT_TOP), 1);
  // Emptied after the opening, so that the single sound found at the end can only come from
  // closing.
  empty_packet();
  lmTD_Close_Selector(SELECT_OPT_TOP, 1);
  run(SL_STATUS_OUT_END);
  EXPECT_EQ(phases, (std::vector<int>{SL_STATUS_IN, SL_STATUS_WAIT, SL_STATUS_OUT, SL_STATUS_OUT_END}));
  EXPECT_TRUE(lmTD_Check_Plate_Status(&sel(SELECT_OPT_TOP), ALL_ARE, PL_STATUS_OUT_END));
  EXPECT_EQ(sounds(), std::vector<int>{kDecide});
  // Erase ends it at once.
  ASSERT_TRUE(open(SELECT_OPT_TOP, 0, 0));
  lmTD_Erase_Selector(SELECT_OPT_TOP);
  EXPECT_EQ(lmTD_Draw_Selector(SELECT_OPT_TOP), SL_STATUS_OUT_END);
}

TEST_F(Menu, TheMenuSoundsComeInTheOrderOfTheirCauses) {
  ASSERT_TRUE(open(SELECT_OPT_TOP, 0, 0));
  empty_packet();
  lmTD_CsrMove_Down(SELECT_OPT_TOP);
  lmTD_Close_Selector(SELECT_OPT_TOP, 0);
  ASSERT_TRUE(open(SELECT_OPT_TOP, 0, 0));
  lmTD_CsrMove_Up(SELECT_OPT_TOP);
  lmTD_Close_Selector(SELECT_OPT_TOP, 1);
  // Opening the selector again adds no sound of its own, so two moves and two closings make four
  // entries.
  EXPECT_EQ(sounds(), (std::vector<int>{kCursor, kCancel, kCursor, kDecide}));
}

TEST_F(Menu, APanelTilesItsEdgesAndCentreAndIsNothingBelowTwoCells) {
  struct Case {
    int w, h;
    size_t sprites, tiled;
  };
  // The four corners are fixed. A width over 2 adds the top and bottom edges, a height over 2 the
  // two sides, and both together the centre: 5 x 4 gives 4 + 2 + 2 + 1 = 9 sprites.
  const Case cases[] = {{2, 2, 4, 0}, {3, 2, 6, 1}, {2, 3, 6, 1}, {5, 4, 9, 1}, {1, 5, 0, 0}, {5, 1, 0, 0}};
  for (const Case& c : cases) {
    Grounds[GROUND_WIN_STD].wh = {static_cast<s16>(c.w), static_cast<s16>(c.h)};
    GsTrace t;
    lmTD_Draw_Ground(GROUND_WIN_STD);
    // A sprite takes two vertices, its opposite corners.
    EXPECT_EQ(t.values_of(SCE_GS_XYZ2).size(), 2 * c.sprites) << c.w << " x " << c.h;
    // One region-repeat clamp per tiled piece, and the plain clamp after.
    size_t repeat = 0;
    for (u64 v : t.values_of(SCE_GS_CLAMP_2)) repeat += (v & 3) == 3;
    // The pieces beyond the four corners are the tiled ones. The condition keeps 0 - 4 from
    // wrapping round in an unsigned type for panels that draw nothing.
    EXPECT_EQ(repeat, c.sprites > 4 ? c.sprites - 4 : 0) << c.w << " x " << c.h;
  }
  // Grounds is shared, so the 5 x 1 size of the last case would otherwise stay for whatever draws
  // this panel next.
  Grounds[GROUND_WIN_STD].wh = {29, 8};
}

TEST_F(Menu, WindowsEndWithTheConfirmButtonOrTheChosenPlate) {
  load_common_pictures();
  // A message window: open until CROSS.
  lmTD_Init_Window(WINDOW_MEM_00, 0, 0);
  press(0);
  EXPECT_EQ(lmTD_Draw_Window(WINDOW_MEM_00), WN_STATUS_WAIT);
  press(PAD_CIRCLE);
  EXPECT_EQ(lmTD_Draw_Window(WINDOW_MEM_00), WN_STATUS_WAIT);
  press(PAD_CROSS);
  EXPECT_EQ(lmTD_Draw_Window(WINDOW_MEM_00), 0);
  press(0);
  // A closed window stays closed: further draws go on returning 0.
  EXPECT_EQ(lmTD_Draw_Window(WINDOW_MEM_00), 0);
  // A yes/no window: shown raised at once; right, then confirm.
  lmTD_Init_Window(2, 0, 0);
  const SELECT_INFO& s = sel(SELECT_WIN_YESNO);
  EXPECT_EQ(s.base.vx, 88 + 80);
  EXPECT_EQ(s.base.vy, 112 + 168);
  press(PAD_RIGHT);
  EXPECT_EQ(lmTD_Draw_Window(2), WN_STATUS_WAIT);
  press(PAD_CROSS);
  int status = WN_STATUS_WAIT;
  for (int f = 0; f < 100 && status == WN_STATUS_WAIT; ++f) {
    status = lmTD_Draw_Window(2);
    // The first draw takes the press, which is then released. The window goes on reporting that it
    // waits while its plates wipe out, and only then returns the chosen plate, 1 after the move to
    // the right.
    press(0);
  }
  EXPECT_EQ(status, 1);
  EXPECT_TRUE(lmTD_Check_Plate_Status(&sel(SELECT_WIN_YESNO), ALL_ARE, PL_STATUS_OUT_END));
}

TEST_F(Menu, TheContinueMarkBobsForSixteenOfEveryThirtyOneFrames) {
  load_common_pictures();
  std::vector<int> ys;
  // 93 frames are three cycles of 31, so wherever the counter stands, a start turns up within the
  // first 31 frames and two full cycles follow it.
  for (int f = 0; f < 93; ++f) {
    GsTrace t;
    lmTD_Draw_SendMes();
    const auto xyz = t.values_of(SCE_GS_XYZ2);
    ASSERT_EQ(xyz.size(), 2u);
    // Turns the vertex back into a screen line: the 4 units are added again, the origin of 1936 *
    // 16 is taken off, and a line is 8 units.
    ys.push_back(static_cast<int>(((xyz[0] >> 16 & 0xffff) + 4) - 1936 * 16) / 8);
  }
  // The counter is shared by every window: find its 0 (184, 184, 183).
  size_t first = 0;
  while (first + 2 < ys.size() && !(ys[first] == 184 && ys[first + 1] == 184 && ys[first + 2] == 183)) ++first;
  // The three values fit only counts 0, 1 and 2, since 184 - count / 2 first drops to 183 at count
  // 2.
  ASSERT_LT(first, 31u);
  for (size_t f = first; f < first + 62; ++f) {
    const int count = static_cast<int>((f - first) % 31);
    // The mark rises a line every two counts, up to 177 at count 15, and rests at 184 for counts
    // 16 to 30.
    EXPECT_EQ(ys[f], 184 - (count < 16 ? count / 2 : 0)) << "count " << count;
  }
}

}  // namespace
