// Stage 1 of the sample disc played frame by frame: the first walker of
// area 0 spawns when the hero reaches it; the hero picks up area 0's gems,
// and area 1's item is taken as the area starts.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "stage/ugdata.h"
#include "stage/ugitem.h"
#include "stage/ugitemsub.h"
#include "stage/ugswitch.h"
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
  EXPECT_EQ(count(frame(), line), 1) << "the charging walker's start, spawned with the hero at the start point";
  EXPECT_EQ(teki_shutugen[0], 1);
  EXPECT_EQ(count(frame(), line), 1) << "its start";
  _objwork* walker = nullptr;
  for (_objwork& o : ObjWorkBuff)
    if (o.stat0 == 3 && o.stat1 == 0x800 &&
        static_cast<ZAKO_COMMON*>(o.Work.get())->tekipic == tools::sample::kA0WalkerSpecies)
      walker = &o;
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

TEST(SampleStageItems, AreaOnesYardPlacesItsItemsAndSwitchesAlongTheRun) {
  namespace s = tools::sample;
  load(0x101);
  ASSERT_EQ(zakodataflag, 1);
  fontDispID = 2;
  const int prior = ugitemSwitchID;
  frame();  // the area's first frame places nothing yet
  // Each object spawns once the hero is within its lead.
  const struct {
    int cnt;
    s16 stat1;
    int kind;
  } placed[] = {
      {s::kA1KeyCnt, 0x4100, 17},    {s::kA1BoxCnt, 0x4100, 35},     {s::kA1BubbleCnt, 0x4100, 34},
      {s::kA1TouchCnt, 0x4100, 10},  {s::kA1OneShotCnt, 0x4101, 24}, {s::kA1TimedCnt0, 0x4101, 25},
      {s::kA1ToggleCnt, 0x4101, 26}, {s::kA1NearCnt, 0x4102, 0},
  };
  for (const auto& p : placed) {
    frame_at(p.cnt - s::kA1PlaceLead + 5);
    frame();
    bool found = false;
    for (_objwork& o : ObjWorkBuff) {
      if (o.stat0 != 3 || o.stat1 != p.stat1 || static_cast<int>(o.posi[0] + 0.5f) != p.cnt) continue;
      found = true;
      if (p.stat1 == 0x4100) {
        EXPECT_EQ(o.reg0 & 0xff, p.kind) << p.cnt;
      }
      if (p.stat1 == 0x4101) {
        EXPECT_EQ(UgSwitchParts(&o)[0].type, 0x100 | p.kind) << p.cnt;
      }
    }
    EXPECT_TRUE(found) << "the object at " << p.cnt;
  }
  EXPECT_EQ(count(frame(), "switch id 12"), 1) << "the proximity switch, 255 units off";
  EXPECT_EQ(count(frame_at(s::kA1NearCnt), "switch id 12"), 1);
  EXPECT_EQ(count(frame(), "switch id 12"), 1) << "every frame";
  EXPECT_EQ(UgGetSwitchID(), 0x1000 | s::kA1NearId);

  // The key is taken where it floats.
  EXPECT_EQ(UggetKeyFlag(s::kA1KeyNo), 0);
  frame_at(s::kA1KeyCnt - 400);  // the yard's far objects retire
  frame_at(s::kA1KeyCnt - s::kA1PlaceLead + 5);
  frame();
  frame_at(s::kA1KeyCnt);
  EXPECT_EQ(UggetKeyFlag(s::kA1KeyNo), 1);
  fontDispID = 0;
  ugitemSwitchID = prior;
}

}  // namespace
