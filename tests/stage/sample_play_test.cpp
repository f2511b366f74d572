// Stage 1 of the sample disc played frame by frame: the first walker of
// area 0 spawns when the hero reaches it; the hero picks up area 0's gems,
// and area 1's item is taken as the area starts.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "stage/ugdata.h"
#include "stage/ugitem.h"
#include "stage/ugzako.h"
#include "system/debugtext.h"
#include "tests/system/game_fixture.h"
#include "tools/lib/sample_world.h"
#include "world/route.h"

namespace {

int count(const std::string& text, const std::string& line) {
  int n = 0;
  for (const std::string& l : testutil::lines_of(text)) n += l == line;
  return n;
}

std::string frame() {
  testutil::begin_capture();
  testutil::play_frame();
  return testutil::end_capture();
}

// The game booted on area vision and its stage loaded, quietly.
void load(int vision) {
  testutil::boot_game(vision);
  testutil::begin_capture();
  testutil::load_stage();
  testutil::end_capture();
}

TEST(SampleStagePlacement, TheFirstWalkerSpawnsWhereTheHeroReachesItAndPaces) {
  load(0x100);
  ASSERT_EQ(zakodataflag, 1);
  fontDispID = 2;
  const std::string line = "zakow->fkag 0";
  EXPECT_EQ(count(frame(), line), 0) << "the hero stands at the start point";

  // Where the hero's run reaches the first record's window.
  _objwork* hero = GameGbl.pirwen;
  SetMichinori(&hero->rtw, (tools::sample::kA0PlacedCnt - 24) * FX12_ONE);
  MichiPosi(&hero->rtw, hero->posi);
  EXPECT_EQ(count(frame(), line), 0) << "spawned after the frame's object steps";
  EXPECT_EQ(teki_shutugen[0], 1);
  EXPECT_EQ(count(frame(), line), 1) << "its start";
  _objwork* walker = nullptr;
  for (_objwork& o : ObjWorkBuff)
    if (o.stat0 == 3 && o.stat1 == 0x800) walker = &o;
  ASSERT_NE(walker, nullptr);
  EXPECT_EQ(walker->bun0, 6) << "waiting for the hero";

  // At its trigger it walks, and turns at its limits.
  SetMichinori(&hero->rtw, tools::sample::kA0Walker0Trigger * FX12_ONE);
  MichiPosi(&hero->rtw, hero->posi);
  frame();
  EXPECT_EQ(walker->bun0, 1);
  int lo = 1 << 30, hi = -(1 << 30), turns = 0;
  for (int f = 0; f < 400; ++f) {
    const int before = walker->bun0;
    frame();
    const int at = static_cast<ZAKO_COMMON*>(walker->Work.get())->michinori >> 12;
    lo = std::min(lo, at);
    hi = std::max(hi, at);
    turns += before != 3 && walker->bun0 == 3;
  }
  EXPECT_GE(turns, 2);
  EXPECT_GE(lo, tools::sample::kA0Walker0Lo - 3);
  EXPECT_LE(hi, tools::sample::kA0Walker0Hi + 3);
  fontDispID = 0;
}

// The hero put at route distance cnt of route 0 for a frame.
std::string frame_at(int cnt) {
  _objwork* hero = GameGbl.pirwen;
  SetMichinori(&hero->rtw, cnt * FX12_ONE);
  MichiPosi(&hero->rtw, hero->posi);
  return frame();
}

TEST(SampleStageItems, TheHeroCollectsAreaZerosGemsFiveThenTen) {
  namespace s = tools::sample;
  load(0x100);
  ASSERT_EQ(itemdataflag, 1);
  UgDebDPcnt = 0;
  frame();
  ASSERT_EQ(ugitemflagX[0], (1 << (s::kA0Gems + 4)) - 1) << "every item placed";
  for (int i = 0; i < s::kA0Gems; ++i) {
    frame_at(s::kA0GemFirstCnt + i * s::kA0GemStep);
    EXPECT_EQ(UgDPcnt(), i + 1) << "gem " << i;
    EXPECT_EQ(uggetItemFlag(i, ugitemflag), 1);
  }
  frame_at(s::kA0GemFirstCnt + (s::kA0Gems - 1) * s::kA0GemStep);
  EXPECT_EQ(UgDPcnt(), s::kA0Gems) << "each is taken once";
  frame_at(s::kA0BigGemCnt);
  EXPECT_EQ(UgDPcnt(), 10);
  GameGbl.pirLife[0] = 1;
  frame_at(s::kA0HeartCnt);
  EXPECT_EQ(GameGbl.pirLife[0], 2);
  const int stock = GameGbl.pirZanki[0];
  frame_at(s::kA0ExtraLifeCnt);
  EXPECT_EQ(GameGbl.pirZanki[0], stock + 1);
  UgDebDPcnt = 0;
}

TEST(SampleStageItems, AreaOnesItemIsTakenAsTheAreaStarts) {
  load(0x101);
  ASSERT_EQ(itemdataflag, 1);
  frame();
  frame();
  EXPECT_EQ(uggetItemFlag(0, ugitemflag), 1);
  EXPECT_EQ(UgHTcnt(), 1);
}

}  // namespace
