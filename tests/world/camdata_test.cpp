/*
 * Tests how an area's camera block is checked, installed and searched. A block is built with the
 * writer, placed in emulated memory, passed to CamDataCheck and then to CamDataInit, which points
 * camMng, camNor and camFix into it. CamGetMNG then picks a selector from the hero's route, stored
 * distance and height, and leaves its index in ViCon.tblcnt. These pointers are globals that refer
 * to the placed bytes, so a block must stay in place while it is installed, and CamDataNone has to
 * clear them afterwards.
 */
#include "world/camdata.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "system/memory.h"
#include "tests/common/console_capture.h"
#include "tests/common/place.h"
#include "tools/lib/route_writer.h"
#include "tools/lib/sample_stages.h"
#include "tools/lib/sample_world.h"
#include "tools/lib/stagedata_writer.h"
#include "world/camera.h"
#include "world/objpir0.h"
#include "world/route.h"

namespace {

using tools::Bytes;

constexpr u32 kRoutesAt = MAIN_BUFF_START;
// Lies 0x10000 bytes above the routes, so a route table has to stay below that size or placing the
// camera block would overwrite it.
constexpr u32 kCameraAt = MAIN_BUFF_START + 0x10000;

using testutil::place;

// The writer's block with n skipped words after its second word.
Bytes with_skipped_words(Bytes b, u32 n) {
  // The new words go in at byte 8, behind the two header words, and the second header word then
  // tells the reader how many to skip. With n = 3 the first selector moves from byte 8 to byte 20.
  b.insert(b.begin() + 8, 4 * n, 0);
  std::memcpy(b.data() + 4, &n, 4);
  return b;
}

// Height comes last here although the record stores it right after the distance. The end flags are
// left at 0, because camera_block sets them on the closing selectors.
rvCamMNG sel(int rtcnt, u8 type = CAMMNG_NORMAL, s16 idx = 0, int height = 0) {
  return rvCamMNG{rtcnt, height, 0, 0, type, idx};
}

const rvCamNOR kNormal{400, 11, 0, 0, 0, -40, 582, 0};

// Provides three routes of 10000 units and a zeroed hero, but no camera data: a test installs its
// own block first. The hero and its work are static, so SetUp has to reset them, and it links Work
// after the reset because the reset clears that pointer.
class CamData : public testing::Test {
 protected:
  void SetUp() override {
    // Three straight routes along x.
    std::vector<std::vector<ROUTE>> routes;
    for (int r = 0; r < 3; ++r)
      routes.push_back(tools::route_from_points({{0, 0, 100.0 * r}, {10000, 0, 100.0 * r}}, false));
    ASSERT_EQ(InitMichi(place<u32>(tools::build_route_table(routes), kRoutesAt)), 3);
    hero = {};
    hero_work = {};
    hero.Work = &hero_work;
  }
  void TearDown() override { CamDataNone(); }

  // Checks the block where it lies before installing it, and returns that address so that a test
  // can compare the installed pointers as byte offsets from it.
  int* install(const Bytes& block) {
    int* p = place<int>(block, kCameraAt);
    EXPECT_EQ(CamDataCheck(p, static_cast<u32>(block.size())), 1);
    CamDataInit(p);
    return p;
  }
  // The hero at a route distance in whole units.
  _objwork* at(int rtn, int cnt, float y = 0.0f) {
    // The distance is stored in fixed point, so whole units are multiplied by FX12_ONE.
    SetRouteNo(&hero.rtw, rtn);
    SetMichinori(&hero.rtw, cnt * FX12_ONE);
    hero.posi[1] = y;
    return &hero;
  }
  // The selector found, as its index in list rtn.
  int found(int rtn, int cnt, float y = 0.0f) {
    // Returns -1 when no selector answers. The index is taken relative to list rtn, so this helper
    // suits lookups on the hero's own route and not those made through a gimmick.
    const rvCamMNG* s = CamGetMNG(at(rtn, cnt, y));
    if (s == nullptr) return -1;
    EXPECT_EQ(static_cast<int>(ViCon.tblcnt), s - camMng[rtn]) << "tblcnt";
    return static_cast<int>(s - camMng[rtn]);
  }

  static inline _objwork hero;
  static inline HERO_WORK hero_work;
};

TEST_F(CamData, InstallPointsIntoTheBlock) {
  const Bytes block =
      with_skipped_words(tools::camera_block({{sel(0), sel(100)}}, {kNormal, kNormal}, {rvCamFIX{}}), 3);
  const u8* base = reinterpret_cast<const u8*>(install(block));
  // Two header words and three skipped ones make 20 bytes. Two selectors of 16 bytes then put the
  // normal records at 52, and two of those at 32 bytes each put the fixed record at 116.
  EXPECT_EQ(reinterpret_cast<const u8*>(camMng[0]), base + 20);
  for (int i = 1; i < CAM_ROUTE_LISTS; ++i) EXPECT_EQ(camMng[i], nullptr) << i;
  EXPECT_EQ(reinterpret_cast<const u8*>(camNor), base + 52);
  EXPECT_EQ(reinterpret_cast<const u8*>(camFix), base + 116);
  EXPECT_EQ(camNorNum, 2);
  // The block has a single list, so its last selector closes both that list and the whole set.
  EXPECT_EQ(camMng[0][1].flg, CAMMNG_ROUTE_END | CAMMNG_ALL_END);

  CamDataNone();
  for (rvCamMNG* m : camMng) EXPECT_EQ(m, nullptr);
  EXPECT_EQ(camNor, nullptr);
  EXPECT_EQ(camFix, nullptr);
  EXPECT_EQ(found(0, 0), -1);
}

TEST_F(CamData, TheFirstSelectorHoldsFromTheStartAndEachLaterOneFromItsDistance) {
  // Selector 0 of list 0 names distance 20 but must answer at 0 as well. It holds up to 99, and
  // selector 1 takes over at exactly 100.
  install(tools::camera_block({{sel(20), sel(100)}, {sel(500)}}, {kNormal}));
  const struct {
    int rtn, cnt, want;
  } cases[] = {
      {0, 0, 0},    {0, 99, 0},  {0, 100, 1},  {0, 9000, 1},  // list of two
      {1, 0, 0},    {1, 499, 0}, {1, 9000, 0},                // a single selector answers everywhere
      {2, 100, -1},                                           // a route without a list
  };
  for (const auto& c : cases) EXPECT_EQ(found(c.rtn, c.cnt), c.want) << c.rtn << " at " << c.cnt;

  // A position on no route of the table.
  hero.rtw.rtp = nullptr;
  EXPECT_EQ(CamGetMNG(&hero), nullptr);
  EXPECT_EQ(ViCon.tblcnt, 0u);
}

TEST_F(CamData, SelectorsSharingADistanceSplitByHeight) {
  // Selectors 1 and 2 both start at 50. Since y grows downwards, a y above 100 means lower than
  // that height and picks selector 1, while y = 100 itself already falls to selector 2. From 80
  // on, selector 3 answers at either height.
  install(tools::camera_block({{sel(0), sel(50, CAMMNG_NORMAL, 0, 100), sel(50), sel(80)},
                               // A group that ends its list: its first holds to the route's end
                               // while the object is below its height.
                               {sel(0), sel(50, CAMMNG_NORMAL, 0, 100), sel(50)},
                               {sel(70)}},
                              {kNormal}));
  const struct {
    int rtn, cnt;
    float y;
    int want;
  } cases[] = {
      {0, 49, 150, 0}, {0, 60, 150, 1}, {0, 60, 100, 2},   {0, 60, -300, 2},  {0, 50, 101, 1},
      {0, 80, 150, 3}, {1, 60, 150, 1}, {1, 9000, 150, 1}, {1, 9000, 100, 2},
  };
  for (const auto& c : cases) EXPECT_EQ(found(c.rtn, c.cnt, c.y), c.want) << c.rtn << " at " << c.cnt << " y " << c.y;
}

TEST_F(CamData, ARiderLooksUpTheGimmicksRouteAndDistance) {
  install(tools::camera_block({{sel(0)}, {sel(0), sel(300)}}, {kNormal}));
  static _objwork ride;
  ride = {};
  SetRouteNo(&ride.rtw, 1);
  SetMichinori(&ride.rtw, 400 * FX12_ONE);
  hero_work.okuyuka = &ride;
  // The hero stands at 10 on route 0 and the gimmick at 400 on route 1, so the answer must be the
  // second selector of list 1, which starts at 300. Clearing the flag further down is enough to
  // return to the hero's own route, even though okuyuka still points at the gimmick.
  at(0, 10)->reg0 = CAM_RIDES_GIMMICK;
  EXPECT_EQ(CamGetMNG(&hero), &camMng[1][1]);
  EXPECT_EQ(ViCon.tblcnt, 1u);
  hero.reg0 = 0;
  EXPECT_EQ(CamGetMNG(&hero), &camMng[0][0]);
}

// The distance read is the one last stored on the route position.
TEST_F(CamData, TheLookupReadsTheStoredDistance) {
  install(tools::camera_block({{sel(0), sel(100)}}, {kNormal}));
  at(0, 50);
  // Moves the position from 50 to 150, past the selector at 100, but mcn still holds 50. The
  // lookup changes its answer once mcn is refreshed.
  MichiMove(&hero.rtw, 100 * FX12_ONE);
  EXPECT_EQ(CamGetMNG(&hero), &camMng[0][0]);
  hero.rtw.mcn = GetMichinori(&hero.rtw);
  EXPECT_EQ(CamGetMNG(&hero), &camMng[0][1]);
}

TEST_F(CamData, BrokenBlocksAreRefused) {
  const Bytes good = tools::camera_block({{sel(0), sel(100, CAMMNG_FIXED, 0)}}, {kNormal, kNormal}, {rvCamFIX{}});
  // Both helpers assume the layout of `good`: no skipped words, two selectors from byte 8 and the
  // normal records straight after them.
  auto mng = [](Bytes& b, int i) { return reinterpret_cast<rvCamMNG*>(b.data() + 8) + i; };
  auto nor = [](Bytes& b, int i) { return reinterpret_cast<rvCamNOR*>(b.data() + 8 + 2 * sizeof(rvCamMNG)) + i; };
  Bytes no_list_end = good, no_normal_end = good, bad_normal = good, bad_fixed = good, negative = good,
        short_fixed = good, many_lists;
  mng(no_list_end, 1)->flg = 0;
  nor(no_normal_end, 1)->flg = 0;
  mng(bad_normal, 0)->idx = 2;
  mng(bad_fixed, 1)->idx = 1;
  mng(negative, 0)->idx = -1;
  // The fixed record is the last thing in the block, so dropping one byte cuts into it.
  short_fixed.resize(short_fixed.size() - 1);
  many_lists = tools::camera_block(std::vector<std::vector<rvCamMNG>>(65, {sel(0)}), {kNormal});
  const Bytes sixty_four = tools::camera_block(std::vector<std::vector<rvCamMNG>>(64, {sel(0)}), {kNormal});
  Bytes skipped_past = good;
  // Skipping 2^30 words means 2^32 bytes, which wraps to 0 in 32-bit arithmetic. The check has to
  // refuse the count rather than go by the wrapped offset.
  const u32 n = 1u << 30;
  std::memcpy(skipped_past.data() + 4, &n, 4);
  Bytes other_type = good;
  mng(other_type, 0)->type = 7;
  mng(other_type, 0)->idx = 999;  // selects nothing, so its index is not read

  const struct {
    const char* what;
    const Bytes& block;
    int ok;
    const char* line;
  } cases[] = {
      {"good", good, 1, nullptr},
      {"64 lists", sixty_four, 1, nullptr},
      {"other type", other_type, 1, nullptr},
      {"lists without end", no_list_end, 0, "selector lists run past the block"},
      {"65 lists", many_lists, 0, "no last selector list within 64 routes"},
      {"normal records without end", no_normal_end, 0, "normal records without a last one"},
      {"normal index", bad_normal, 0, "a selector names a normal record the block lacks"},
      {"negative index", negative, 0, "a selector names a normal record the block lacks"},
      {"fixed index", bad_fixed, 0, "a selector names a fixed record past the block"},
      {"fixed record cut", short_fixed, 0, "a selector names a fixed record past the block"},
      {"skipped words past the end", skipped_past, 0, "selector lists run past the block"},
  };
  for (const auto& c : cases) {
    // Every case is placed at the same address, replacing the one before, so a block is checked
    // before the next is placed.
    int* p = place<int>(c.block, kCameraAt);
    testutil::begin_capture();
    EXPECT_EQ(CamDataCheck(p, static_cast<u32>(c.block.size())), c.ok) << c.what;
    const std::string out = testutil::end_capture();
    const std::string want = c.line ? std::string("CamDataCheck: ") + c.line + "; the area has no camera data\n" : "";
    EXPECT_EQ(out, want) << c.what;
  }
  // Seven bytes are too few for the two header words.
  EXPECT_EQ(CamDataCheck(place<int>(good, kCameraAt), 7), 0);
  EXPECT_EQ(CamDataCheck(reinterpret_cast<int*>(ee_ptr<u8>(kCameraAt) + 2), 64), 0) << "not on a word";
}

// Stage 1's area 0: the stretches a run from the start point to the link
// passes on route 0, with the setting each gives.
TEST_F(CamData, SampleAreaZeroCamerasAlongTheRun) {
  using namespace tools::sample;
  const tools::AreaBlock area = tools::sample_area(0);
  // Replaces the three routes from SetUp with the two of the sample area.
  ASSERT_EQ(InitMichi(place<u32>(area.routes, kRoutesAt)), 2);
  install(area.camera);
  ASSERT_EQ(camNorNum, 2);

  struct Case {
    int cnt;
    float y;
    u8 type;
    s16 idx;
  };
  // One unit above the split height, as y grows downwards. Within the split stretch this selects
  // normal record 0, where standing on the floor selects record 1.
  const float floor = static_cast<float>(kA0TopY), jump = kA0CamSplitY - 1.0f;
  const Case cases[] = {
      {kA0StartCnt, floor, CAMMNG_NORMAL, 0},       {kA0CamNearCnt, floor, CAMMNG_NORMAL, 1},
      {kA0CamFixCnt, floor, CAMMNG_FIXED, 0},       {kA0CamFixEndCnt, floor, CAMMNG_NORMAL, 0},
      {kA0CamSplitCnt, floor, CAMMNG_NORMAL, 1},    {kA0CamSplitCnt + 50, jump, CAMMNG_NORMAL, 0},
      {kA0CamSplitEndCnt, floor, CAMMNG_NORMAL, 0}, {kA0LinkCnt, floor, CAMMNG_NORMAL, 0},
  };
  for (const Case& c : cases) {
    ASSERT_GE(c.cnt, kA0StartCnt);
    ASSERT_LE(c.cnt, kA0LinkCnt);
    const rvCamMNG* s = CamGetMNG(at(0, c.cnt, c.y));
    ASSERT_NE(s, nullptr) << c.cnt;
    EXPECT_EQ(s->type, c.type) << c.cnt;
    EXPECT_EQ(s->idx, c.idx) << c.cnt;
  }
  EXPECT_EQ(camFix[0].time, kA0CamFixTime);
  EXPECT_EQ(camFix[0].posix, static_cast<s32>(kA0CamFixPos[0]));
  // If both records had the same zoom, the change between them on the run would not show as a
  // change of distance.
  EXPECT_NE(camNor[1].zoom, camNor[0].zoom);
  // Route 1 follows with the normal camera along its whole length.
  EXPECT_EQ(CamGetMNG(at(1, 1000))->type, CAMMNG_NORMAL);

  EXPECT_TRUE(tools::sample_area(1).camera.empty()) << "area 1 has no camera data";
}

TEST_F(CamData, EditingTableCopiesTheViewWorkInWholeDegrees) {
  static VCONTBL entry;
  entry = {};
  rvCeVtAdrInit(&entry, 5);
  rvCeVtAdrInit(&entry, 64);
  EXPECT_EQ(vcontbl[5].get(), &entry);
  // The copy cuts towards zero instead of rounding down: -28.6 becomes -28 and -3.7 becomes -3,
  // where rounding down would give -29 and -4.
  ViCon.zoom = 401.9f;
  ViCon.angx = 0.1963495f;  // 11.25 degrees
  ViCon.angy = -0.5f;       // -28.6
  ViCon.posix = -3.7f;
  ViCon.posiy = 12.2f;
  CamTblCopy(&entry);
  EXPECT_EQ(entry.Zoom, 401);
  EXPECT_EQ(entry.AngX, 11);
  EXPECT_EQ(entry.AngY, -28);
  EXPECT_EQ(entry.PosX, -3);
  EXPECT_EQ(entry.PosY, 12);
  // The table is global, so the slot is emptied to keep later tests from finding this entry.
  vcontbl[5] = nullptr;
}

}  // namespace
