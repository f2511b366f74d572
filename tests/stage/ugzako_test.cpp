/*
 * Checks how the enemy group sets itself up and reads its placement data. The fixture's start
 * loads a block and runs the stage start, then the area start; the parser points the tables and
 * spawn lists into the section, or refuses it and leaves zakodataflag at -1, and UgZakoJobMain
 * works from that result. The tests build small sections, damage some of them by hand, and finally
 * read the sample stage, so the offsets expected here depend on the section layout.
 */
#include "stage/ugzako.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "stage/ugfunc.h"
#include "stage/ugout.h"
#include "stage/ugzif.h"
#include "stage/zwalk00.h"
#include "tests/stage/zako_fixture.h"
#include "tools/lib/sample_stages.h"
#include "tools/lib/sample_world.h"

namespace {

using testutil::record;
using tools::Bytes;
using tools::PlacementSection;

class ZakoFrame : public testutil::ZakoStage {};

TEST_F(ZakoFrame, StageStartTakesItsBuffersFromTheMainBuffer) {
  // The block is placed before the mark is taken, so the difference holds the buffers of the stage
  // start alone: 8704 bytes plus 16384 for the areas.
  place_block(one_area({}));
  const u32 before = buffstartptr;
  console([] { UgZakoInitStage(); });
  EXPECT_EQ(buffstartptr - before, 25088u) << "256 + 256 + 8192 + 16 areas x 4 x 256";
  EXPECT_EQ(restartData.pirmode, -1);
  EXPECT_EQ(LastBalloonPic, -1);
  for (int a = 0; a < ZAKO_AREAS; ++a) {
    ASSERT_NE(zoutflgBufp[a], nullptr);
    EXPECT_EQ(zoutflgBufp[a][255], 0);
    // The restart copy needs memory of its own; if it were shared, a write to the live flags would
    // change it too.
    EXPECT_NE(restartData.zoutflgBufp[a].get(), zoutflgBufp[a]);
  }
  EXPECT_EQ(ZAKODataBuffTop, yGetDataAddr(DATA_UGRIN));
}

TEST_F(ZakoFrame, FrontEndStagesAllocateNothingAndTheJobStopsAfterTheHitTables) {
  place_block(one_area({}));
  GameGbl.vision = 0x1e00;
  const u32 before = buffstartptr;
  console([] { UgZakoInitStage(); });
  EXPECT_EQ(buffstartptr, before);
  EXPECT_EQ(UgZakoFuncOn, 0);
  EXPECT_EQ(zakodataflag, -1);
  EXPECT_EQ(zoutflgBufp[0], nullptr);

  // The area flow switches the job on again; without data it only picks
  // the hit tables.
  UgZakoFuncOn = 1;
  hero->bun1 = 3;
  // Cleared first, so that the slide table found afterwards must have been chosen by this call.
  ugkldmhit = nullptr;
  const std::string out = console([] { UgZakoJobMain(); });
  EXPECT_EQ(ugkldmhit, &ugkldmhitB);
  EXPECT_TRUE(out.empty()) << out;
}

// Modes 2 and 3 switch all three pointers together. The last case, 4 after 3, shows that the
// normal set comes back in the frame the mode is left.
TEST_F(ZakoFrame, TheHerosSlideModesSelectTheSlideTablesOnTheSameFrame) {
  start(one_area({}));
  struct {
    s16 bun1;
    bool slide;
  } cases[] = {{0, false}, {1, false}, {2, true}, {3, true}, {4, false}};
  for (const auto& c : cases) {
    hero->bun1 = c.bun1;
    UgZakoJobMain();
    EXPECT_EQ(ugkldmhit, c.slide ? &ugkldmhitB : &ugkldmhitN) << c.bun1;
    EXPECT_EQ(ugkzathit, c.slide ? &ugkzathitB : &ugkzathitN) << c.bun1;
    EXPECT_EQ(ugitgthit, c.slide ? ugdefhittbl2I2 : ugdefhittbl2I) << c.bun1;
  }
  EXPECT_EQ(ugkldmhitB.yoff, -27.0f);
  EXPECT_EQ(ugkzathitB.len, 32.0f);
}

// A table of size 0 takes no room, so its pointer equals that of the next table and is not null.
// An empty list is a lone -1 in 16 bits, which is why the lists lie one element apart.
TEST_F(ZakoFrame, SizesAllZeroGiveOneAddressForEveryTableAndTheFirstList) {
  const Bytes sec = tools::build_placement_section({});
  EXPECT_EQ(sec.size(), 80u + 65 * 2) << "header to byte 80, then 65 empty lists of 2 bytes";
  start(one_area({}));
  ASSERT_EQ(zakodataflag, 1);
  const u8* first = ZAKODataBuffp + 80;
  EXPECT_EQ(reinterpret_cast<const u8*>(tekidata.zako_walk00.get()), first);
  EXPECT_EQ(reinterpret_cast<const u8*>(tekidata.zako_flic00.get()), first);
  EXPECT_EQ(reinterpret_cast<const u8*>(tekidata.zakoshutugen.get()), first);
  EXPECT_EQ(reinterpret_cast<const u8*>(shutu[0].get()), first);
  for (int i = 1; i < TEKI_LISTS; ++i) EXPECT_EQ(shutu[i].get() - shutu[i - 1].get(), 1) << "list " << i;
  EXPECT_EQ(shutu[65].get(), nullptr);
  EXPECT_EQ(tekidata.shutuid.get(), nullptr);
}

// Offsets add up from the sizes without padding: 32 bytes, two records of 16 up to 64, two of 48
// up to 160, then 6 bytes, so the lists start at 166. zako_walk10 is empty and shares its address
// with hero_root_hani.
TEST_F(ZakoFrame, TheParserPlacesEachTableBehindTheOneBeforeInSectionOrder) {
  PlacementSection s;
  s.set(TS_ZAKO_WALK00, std::vector<u8>(32, 1));
  s.set(TS_HERO_ROOT_HANI, std::vector<HERO_ROOT_HANI>(2));
  s.set(TS_ZAKOSHUTUGEN, std::vector<ZAKO_SHUTUGEN>{record(0x809, 4, 0, 0), record(0x809, 5, 0, 0)});
  s.set(TS_ZAKO_FLIC00, std::vector<u8>(6, 2));
  s.lists[3] = {1, 0};
  s.lists[64] = {1};
  start(one_area(s));
  ASSERT_EQ(zakodataflag, 1);
  const u8* t = ZAKODataBuffp + 80;
  EXPECT_EQ(reinterpret_cast<const u8*>(tekidata.zako_walk00.get()), t);
  EXPECT_EQ(reinterpret_cast<const u8*>(tekidata.zako_walk10.get()), t + 32);
  EXPECT_EQ(reinterpret_cast<const u8*>(tekidata.hero_root_hani.get()), t + 32);
  EXPECT_EQ(reinterpret_cast<const u8*>(tekidata.zakoshutugen.get()), t + 64);
  EXPECT_EQ(tekidata.zakoshutugen[1].index, 5);
  EXPECT_EQ(reinterpret_cast<const u8*>(tekidata.zako_flic00.get()), t + 160);
  EXPECT_EQ(reinterpret_cast<const u8*>(shutu[0].get()), t + 166);
  EXPECT_EQ(shutu[3][0], 1);
  EXPECT_EQ(shutu[3][2], -1);
  EXPECT_EQ(shutu[64][0], 1);
}

// A section patched after writing: the parser refuses it whole.
TEST_F(ZakoFrame, SectionsThatDoNotFitTheirBytesAreRefused) {
  // One 48-byte record behind the 80-byte header puts the first list at byte 128, which the last
  // two patches rely on. With a single record 0 is the one valid number, so a 1 there is past the
  // end.
  PlacementSection good;
  good.set(TS_ZAKOSHUTUGEN, std::vector<ZAKO_SHUTUGEN>{record(0x809, 0, 0, 0)});
  good.lists[0] = {0};
  struct Case {
    const char* what;
    void (*patch)(Bytes& sec);
    const char* line;
  };
  // Values are 16 bits with the low byte first: 0xfe, 0xff is -2, and 0x00, 0x70 at byte 22 is
  // 28672, far more than the section holds. Zeroing from byte 128 on wipes out the -1 that ends
  // each list.
  const Case cases[] = {
      {"n below 40", [](Bytes& s) { s[0] = 39; }, "setTEKI_DATA: a header too short for the table sizes at byte 0"},
      {"a negative size", [](Bytes& s) { s[2] = 0xfe, s[3] = 0xff; },
       "setTEKI_DATA: a table size that does not fit at byte 2"},
      {"a size past the end", [](Bytes& s) { s[2 + 2 * 10] = 0x00, s[3 + 2 * 10] = 0x70; },
       "setTEKI_DATA: a table size that does not fit at byte 22"},
      {"lists without their end", [](Bytes& s) { std::fill(s.begin() + 128, s.end(), 0); },
       "setTEKI_DATA: a spawn list without its end"},
      {"a number past the records", [](Bytes& s) { s[128] = 1; },
       "setTEKI_DATA: a placement number past the records at byte 128"},
  };
  for (const Case& c : cases) {
    Bytes sec = tools::build_placement_section(good);
    c.patch(sec);
    const std::string out = start(tools::build_placement_block({{sec, {}, {}}}));
    EXPECT_EQ(zakodataflag, -1) << c.what;
    EXPECT_NE(out.find(c.line), std::string::npos) << c.what << "\n" << out;
    // A refusal must leave no pointer into the bad section, and the job has to run silently
    // without them.
    EXPECT_EQ(tekidata.zakoshutugen.get(), nullptr) << c.what;
    EXPECT_EQ(shutu[0].get(), nullptr) << c.what;
    EXPECT_EQ(console([] { UgZakoJobMain(); }), "") << c.what;
  }
}

TEST_F(ZakoFrame, AMissingBlockOrAreaIsReportedAndNeverRead) {
  const std::string none = start(Bytes{});  // the pack written empty
  EXPECT_EQ(count_line(none, "zako data not found."), 2) << "at the stage start and the area start";
  EXPECT_EQ(zakodataflag, -1);
  EXPECT_EQ(itemdataflag, -1);

  const Bytes two_areas = tools::build_placement_block({{}, {}});
  EXPECT_TRUE(has_line(start(two_areas, 2), "zako data: no entries for area 2"));
  EXPECT_EQ(zakodataflag, -1);
  // A good area after a failed one is parsed again, so the -1 does not stick.
  start(two_areas, 1);
  EXPECT_EQ(zakodataflag, 1);

  // Area 16 is the first past the 16 flag buffers. teki_shutugen becomes null, and UgOutFlagSet
  // has to accept that.
  const std::string high = start(two_areas, 16);
  EXPECT_TRUE(has_line(high, "zako data: area 16 has no flag buffers"));
  EXPECT_EQ(zakodataflag, -1);
  EXPECT_EQ(teki_shutugen, nullptr);
  EXPECT_EQ(console([] { UgOutFlagSet(3); }), "") << "nothing to mark";
}

TEST_F(ZakoFrame, SectionOffsetsOutsideTheBlockLeaveTheirSectionOut) {
  Bytes block = tools::build_placement_block({{}});
  u32 word;
  // Words 9 and 10 of the block hold the offsets of area 0's placement and item sections. One is
  // sent past the end of the block, the other to 6, which is no multiple of 4; each gets its own
  // report and counts as absent.
  std::memcpy(&word, block.data() + 4 * (1 + 8), 4);
  word = static_cast<u32>(block.size()) + 16;  // the placement section
  std::memcpy(block.data() + 4 * (1 + 8), &word, 4);
  word = 6;  // the item section: not on a word
  std::memcpy(block.data() + 4 * (1 + 9), &word, 4);
  const std::string out = start(block);
  EXPECT_TRUE(has_line(out, "zako data: area 0 has no placement section")) << out;
  EXPECT_TRUE(has_line(out, "zako data: area 0 has no item section")) << out;
  EXPECT_EQ(zakodataflag, -1);
  EXPECT_EQ(itemdataflag, -1);
  EXPECT_EQ(ITEMDataBuffp, nullptr);
}

TEST_F(ZakoFrame, AreaStartSetsTheAreasBuffersAndClearsAliveFlagsOnly) {
  const Bytes block = tools::build_placement_block({{}, {}, {}});
  start(block, 2);
  EXPECT_EQ(teki_shutugen, zoutflgBufp[2]);
  EXPECT_EQ(teki_Rshutugen, restartData.zoutflgBufp[2].get());
  EXPECT_EQ(ugitemflag, ioutflgBufp[2]);
  // Of these values 1 alone turns to 0. 0x11, 0xf1 and 0xe1 also have bit 0 set and stay, so the
  // whole byte decides, not the bit.
  const u8 bytes[] = {0, 1, 0x11, 0xe0, 0xf1, 0xe1};
  std::memcpy(teki_shutugen, bytes, sizeof bytes);
  UgSTGBufp[5] = 9;
  ugitemKeyflag = 3;
  GameGbl.vision = 0x102;
  console([] { UgZakoInitArea(); });
  const u8 want[] = {0, 0, 0x11, 0xe0, 0xf1, 0xe1};
  EXPECT_EQ(std::memcmp(teki_shutugen, want, sizeof want), 0);
  EXPECT_EQ(UgSTGBufp[5], 0u);
  EXPECT_EQ(ugitemKeyflag, 0);
  EXPECT_EQ(ugitemKeyID, -1);
}

TEST_F(ZakoFrame, AreaStartCreatesTheItemManagerAndTheRestorer) {
  start(one_area({}));
  ASSERT_EQ(objects(0x1000, 2).size(), 1u);
  ASSERT_EQ(objects(2, 2).size(), 1u);
  EXPECT_EQ(objects(0x1000, 2)[0]->bun0, 0);

  // With a full pool neither is made, and nothing is said.
  for (OBJWORK& o : ObjWorkBuff) o.stat0 = 9;
  // A non-zero stat0 marks a slot as used. The 9 also overwrites the two objects found above, so a
  // match after this call could only be a new one.
  const std::string out = console([] { UgZakoInitArea(); });
  EXPECT_TRUE(objects(0x1000, 2).empty());
  EXPECT_TRUE(objects(2, 2).empty());
  EXPECT_EQ(out, "");
}

// The number in the line is the type in decimal, 0x809 being 2057.
TEST_F(ZakoFrame, TypesWithoutAStepAreReportedByTheirDispatcher) {
  OBJWORK o{};
  o.stat0 = 3;
  o.stat1 = 0x809;
  EXPECT_EQ(console([&] { ObjUFunc(&o); }), "UG MAIN no reg program. 2057\n");
  o.stat0 = 2;
  o.stat1 = 7;
  EXPECT_EQ(console([&] { ObjUTest(&o); }), "UG MAIN no reg program. 7\n");
  o.stat1 = 0x3400;
  EXPECT_EQ(console([&] { ObjUTest(&o); }), "") << "the debug cursor does nothing";
  fontDispID = 0;
  o.stat0 = 3;
  o.stat1 = 0x809;
  EXPECT_EQ(console([&] { ObjUFunc(&o); }), "") << "the group's lines need fontDispID 2";
}

// Stage 1's placement block on the sample disc.
TEST_F(ZakoFrame, SampleStageOnePlacesThreeWalkersAndAFireOnRouteZero) {
  const auto files = tools::sample_stage_files();
  const Bytes& block = files.at(tools::stage_file_no(1, 1)).packs[DATA_UGRIN];
  std::string out = start(block, 0);
  EXPECT_FALSE(has_line(out, "zako data not found.")) << out;
  // This has to stop the test on failure, because the tables indexed below are null after a
  // refusal.
  ASSERT_EQ(zakodataflag, 1);
  for (int i = 0; i < 2; ++i) {
    const ZAKO_SHUTUGEN& r = tekidata.zakoshutugen[i];
    EXPECT_EQ(r.stat, 0x800);
    EXPECT_EQ(r.tekipic, 1);
    EXPECT_EQ(r.option, i);
    EXPECT_EQ(r.dis, -1);
    // Along the route come the start point, the trigger, the walker and then the link, so the hero
    // crosses the trigger after starting and before he reaches the walker.
    EXPECT_LT(tools::sample::kA0StartCnt, r.heroot);
    EXPECT_LT(r.heroot, r.myroot) << "tested before the hero reaches it";
    EXPECT_LT(r.myroot, tools::sample::kA0LinkCnt);
    EXPECT_EQ(shutu[0][i], i);
  }
  EXPECT_EQ(tekidata.zakoshutugen[0].heroot, tools::sample::kA0PlacedCnt);
  // The fire beside the route behind the start point, tested from it.
  const ZAKO_SHUTUGEN& fire = tekidata.zakoshutugen[2];
  EXPECT_EQ(fire.stat, 0x4000);
  EXPECT_EQ(fire.heroot, tools::sample::kA0StartCnt);
  EXPECT_EQ(fire.myrootno, -1);
  EXPECT_EQ(fire.posi[2], 120.0f);
  EXPECT_EQ(shutu[0][2], 2);
  // The charging walker, met first, standing until the hero is far past it.
  const ZAKO_SHUTUGEN& charger = tekidata.zakoshutugen[3];
  EXPECT_EQ(charger.tekipic, tools::sample::kA0ChargerSpecies);
  EXPECT_EQ(charger.option, 2);
  // Record order is not route order: the charger is record 3 but stands before record 0.
  EXPECT_LT(charger.myroot, tekidata.zakoshutugen[0].myroot);
  EXPECT_EQ(tekidata.zako_walk00[2].zgene.heroot, tools::sample::kA0ChargerTrigger);
  // The fireworks launcher far behind the route, tested from the start
  // point, with a parameter row that never stops it.
  const ZAKO_SHUTUGEN& launcher = tekidata.zakoshutugen[4];
  EXPECT_EQ(launcher.stat, 0x4001);
  EXPECT_EQ(launcher.heroot, tools::sample::kA0StartCnt);
  EXPECT_EQ(launcher.myrootno, -1);
  ASSERT_TRUE(tekidata.efct_fire10);
  EXPECT_EQ(tekidata.efct_fire10[launcher.option].wait, 180);
  EXPECT_EQ(tekidata.efct_fire10[launcher.option].zgene.nbake, 0);
  EXPECT_EQ(shutu[0][3], 3);
  EXPECT_EQ(shutu[0][4], 4);
  EXPECT_EQ(shutu[0][5], -1);
  EXPECT_EQ(tekidata.zako_walk00[0].target0, tools::sample::kA0Walker0Lo);
  EXPECT_EQ(tekidata.zako_walk00[1].tachido, tools::sample::kA0Walker1Stop);
  EXPECT_EQ(tekidata.zako_walk00[1].zgene.hoko >> 4, 1);
  EXPECT_EQ(UgDebMichiCnt, 0);

  // Area 1's yard: its walker, items and switches in list 0.
  out = start(block, 1);
  // Starting another area of the same block replaces the lists and enemy routes of the one before.
  EXPECT_EQ(zakodataflag, 1);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(shutu[0][i], i);
  EXPECT_EQ(shutu[0][9], -1);
  EXPECT_EQ(UgDebMichiCnt, 1);
  EXPECT_NE(pUGRoute[0], nullptr);
  EXPECT_EQ(pUGRoute[1], nullptr);
}

}  // namespace
