// Stage 1 of the sample disc played frame by frame: the placement record of
// area 0 spawns when the hero reaches it.
#include <gtest/gtest.h>

#include <string>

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

TEST(SampleStagePlacement, TheFirstRecordSpawnsWhereTheHeroReachesIt) {
  testutil::boot_game(0x100);
  testutil::begin_capture();
  testutil::load_stage();
  testutil::end_capture();
  ASSERT_EQ(zakodataflag, 1);
  fontDispID = 2;
  const std::string line = "UG MAIN no reg program. 2057";
  EXPECT_EQ(count(frame(), line), 0) << "the hero stands at the start point";

  // Where the hero's run reaches the record's window.
  _objwork* hero = GameGbl.pirwen;
  SetMichinori(&hero->rtw, (tools::sample::kA0PlacedCnt - 24) * FX12_ONE);
  MichiPosi(&hero->rtw, hero->posi);
  EXPECT_EQ(count(frame(), line), 0) << "spawned after the frame's object steps";
  EXPECT_EQ(teki_shutugen[0], 1);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(count(frame(), line), 1) << "frame " << i;
  fontDispID = 0;
}

}  // namespace
