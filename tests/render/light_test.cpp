// Route lights: the key lists of an area's light data, the interpolation by
// route distance and height, the default sets, the matrices and the wind
// bullet's glow.
#include "render/light.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "system/debugtext.h"
#include "system/gamework.h"
#include "tests/common/console_capture.h"
#include "tests/common/globals_guard.h"
#include "tools/lib/stagedata_writer.h"
#include "world/objwork.h"
#include "world/route.h"

namespace {

constexpr float kDeg = 6.283184f / 360.0f;

// Light set k is told apart by its ambient red, k * 10 (and its first light's
// red, k * 20).
LgtWorkDat set_no(int k) {
  LgtWorkDat s{};
  for (int i = 0; i < 3; ++i) s.lgt[i] = {static_cast<s16>(10 * i), static_cast<s16>(5 * k), 0, 0, 0, 0, 0};
  s.lgt[0].r = static_cast<u8>(20 * k);
  s.amb[0] = static_cast<u8>(10 * k);
  return s;
}

rvLgtMNG key(s32 cnt, s32 height, s16 set) { return rvLgtMNG{cnt, height, 0, 0, set, 0}; }

class RouteLights : public testing::Test {
 protected:
  void SetUp() override {
    std::memset(pRoute, 0, sizeof pRoute);
    for (int i = 0; i < 3; ++i) pRoute[i] = &routes_[i][0];
    rvDG.flag &= ~0x10;
    GameGbl.cam.mode = 1;
    GameGbl.kazd = nullptr;
  }

  // Installs light data of these lists over sets 0 to 5.
  void install(const std::vector<std::vector<rvLgtMNG>>& lists) {
    std::vector<LgtWorkDat> sets;
    for (int k = 0; k < 6; ++k) sets.push_back(set_no(k));
    const tools::Bytes b = tools::light_block(lists, sets);
    ASSERT_LE(b.size(), sizeof data_);
    std::memcpy(data_, b.data(), b.size());
    LgtDataInit(reinterpret_cast<u32*>(data_));
  }

  // The light at route `route`, distance d whole units, height y; its
  // ambient red in bytes.
  float amb_at(int route, int d, float y) {
    LgtWorkF out{};
    RT_WRK rt{};
    rt.rtp = &routes_[route][0];
    rt.mcn = d << 12;
    float pos[4] = {0.0f, y, 0.0f, 1.0f};
    rvMngLight(&out, pos, &rt);
    return out.amb[0] * 255.0f;
  }

  testutil::GlobalsGuard globals_{pRoute, rvDG, GameGbl, lgtMng, lgtLwd};
  alignas(16) static inline ROUTE routes_[4][2] = {};
  alignas(16) static inline u8 data_[16384] = {};
};

TEST_F(RouteLights, ASingleRecordGivesItsSetEverywhere) {
  install({{key(0, LGT_NO_HEIGHT, 3)}});
  for (const int d : {0, 10, 5000})
    for (const float y : {-400.0f, 0.0f, 250.0f}) EXPECT_FLOAT_EQ(amb_at(0, d, y), 30.0f) << d << " " << y;
}

TEST_F(RouteLights, BetweenKeysTheSetsBlendByDistanceUnclampedAtTheEnd) {
  install({{key(100, LGT_NO_HEIGHT, 1), key(300, LGT_NO_HEIGHT, 3)}});
  EXPECT_FLOAT_EQ(amb_at(0, 100, 0.0f), 10.0f);
  EXPECT_FLOAT_EQ(amb_at(0, 200, 0.0f), 20.0f);
  // Before the first key the search stays on it and the t runs negative.
  EXPECT_NEAR(amb_at(0, 0, 0.0f), 0.0f, 1e-4f);
  // On the last key of the route its set alone.
  EXPECT_FLOAT_EQ(amb_at(0, 900, 0.0f), 30.0f);
}

// A stack at 100: heights 200 (set 1), 100 (set 2), 0 (set 3); a plain key
// at 300 (set 4).
const std::vector<rvLgtMNG> kStackAtA = {key(0, LGT_NO_HEIGHT, 0), key(100, 200, 1), key(100, 100, 2), key(100, 0, 3),
                                         key(300, LGT_NO_HEIGHT, 4)};

TEST_F(RouteLights, AtAStackBehindTheObjectHeightPicksAndBlendsItsSets) {
  install({kStackAtA});
  struct Case {
    float y, amb;
  };
  for (const Case c : {Case{250.0f, 10.0f}, Case{150.0f, 15.0f}, Case{-10.0f, 30.0f}})
    EXPECT_FLOAT_EQ(amb_at(0, 100, c.y), c.amb) << c.y;
  // Halfway to the next key, above the stack: set 1 towards set 4.
  EXPECT_FLOAT_EQ(amb_at(0, 200, 250.0f), 25.0f);
}

TEST_F(RouteLights, AboveAStackAheadTheBlendOfItsTwoHighestSetsIsExtrapolated) {
  // Ahead at 200: heights 200 (set 4), 100 (set 2), no height (set 5).
  install({{key(0, LGT_NO_HEIGHT, 0), key(200, 200, 4), key(200, 100, 2), key(200, LGT_NO_HEIGHT, 5)}});
  // y 300: t 2 from set 2 to set 4 gives 60; halfway from set 0.
  EXPECT_FLOAT_EQ(amb_at(0, 100, 300.0f), 30.0f);
  // y 150: sets 2 and 4 blended at 0.5 gives 30, halfway 15.
  EXPECT_FLOAT_EQ(amb_at(0, 100, 150.0f), 15.0f);
  // Below the lowest height the record without height gives its set.
  EXPECT_FLOAT_EQ(amb_at(0, 100, 50.0f), 25.0f);
}

TEST_F(RouteLights, TwoEqualHeightsDivideByZeroWithoutTrapping) {
  // The stack's first two records share a height; sets 2 and 2 make the
  // division's result harmless.
  install({{key(100, 100, 2), key(100, 100, 2), key(100, 0, 3), key(300, LGT_NO_HEIGHT, 4)}});
  EXPECT_FLOAT_EQ(amb_at(0, 150, 150.0f), 25.0f);
}

TEST_F(RouteLights, EachRouteHasItsOwnListAndOthersGetSetZero) {
  install({{key(0, LGT_NO_HEIGHT, 1)}, {key(0, LGT_NO_HEIGHT, 2)}, {key(0, LGT_NO_HEIGHT, 4)}});
  EXPECT_FLOAT_EQ(amb_at(0, 50, 0.0f), 10.0f);
  EXPECT_FLOAT_EQ(amb_at(1, 50, 0.0f), 20.0f);
  EXPECT_FLOAT_EQ(amb_at(2, 50, 0.0f), 40.0f);
  // A route outside the table (a gimmick's) has no list: set 0.
  EXPECT_FLOAT_EQ(amb_at(3, 50, 0.0f), 0.0f);
  EXPECT_EQ(lgtMng[3], 0u);
}

TEST_F(RouteLights, TheListTableStopsAfterItsLastRouteWithoutTheEndFlag) {
  std::vector<std::vector<rvLgtMNG>> lists(LGT_ROUTES + 1, {key(0, LGT_NO_HEIGHT, 1)});
  install(lists);
  const u32 first = ee_addr(data_) + 8;
  for (int i = 0; i < LGT_ROUTES; ++i) EXPECT_EQ(lgtMng[i], first + 16u * static_cast<u32>(i)) << i;
  // The sets are taken to follow the 64th list.
  EXPECT_EQ(lgtLwd, first + 16u * LGT_ROUTES);
}

TEST_F(RouteLights, InterpolatedAnglesTakeNoShortArcButWrapOnce) {
  LgtWorkF a{}, b{}, out{};
  a.lgt[0].dir_x = 170.0f * kDeg;
  b.lgt[0].dir_x = -170.0f * kDeg;
  a.lgt[1].dir_y = 170.0f * kDeg;
  b.lgt[1].dir_y = 200.0f * kDeg;
  rvLightIp(&out, &a, &b, 0.5f);
  EXPECT_NEAR(out.lgt[0].dir_x, 0.0f, 1e-5f);
  // 185 degrees is past pi and comes back a full turn.
  EXPECT_NEAR(out.lgt[1].dir_y, 185.0f * kDeg - 6.283184f, 1e-5f);
}

u32 bits(float f) {
  u32 u;
  std::memcpy(&u, &f, 4);
  return u;
}

// Degrees to radians as deg * 2pi / 360 evaluated left to right: the bits of
// a set's angles and of the default set's editable lights.
TEST_F(RouteLights, AnglesBecomeRadiansBitForBit) {
  const struct {
    s16 deg;
    u32 rad;
  } cases[] = {{170, 0x403DE44B}, {-170, 0xC03DE44B}, {-7, 0xBDFA35DA},  {112, 0x3FFA35DA},
               {-48, 0xBF56774D}, {85, 0x3FBDE44B},   {-38, 0xBF29C91C}, {16, 0x3E8EFA33}};
  for (const auto& c : cases) {
    LgtWorkDat d{};
    for (LgtINFO& l : d.lgt) l.dir_x = l.dir_y = c.deg;
    LgtWorkF out{};
    rvLightWork2F(&out, &d);
    for (const LgtFIF& l : out.lgt) {
      EXPECT_EQ(bits(l.dir_x), c.rad) << c.deg;
      EXPECT_EQ(bits(l.dir_y), c.rad) << c.deg;
    }
  }
  GameGbl.vision = 0x0100;  // directions (-7, 16), (112, -48), (0, -89)
  _rvLightInit();
  EXPECT_EQ(bits(rvLightTest[0].dir.x), 0xBDFA35DAu);
  EXPECT_EQ(bits(rvLightTest[0].dir.y), 0x3E8EFA33u);
  EXPECT_EQ(bits(rvLightTest[1].dir.x), 0x3FFA35DAu);
  EXPECT_EQ(bits(rvLightTest[1].dir.y), 0xBF56774Du);
}

TEST_F(RouteLights, EachAreaPicksItsDefaultTable) {
  struct Case {
    int vision;
    const rvLightData* table;
  };
  for (const Case c : {Case{0x0100, &rvLgt0100_00}, Case{0x0203, &rvLgt0201_00}, Case{0x0204, &rvLgt0200_00},
                       Case{0x0207, &rvLgt0701_00}, Case{0x0400, &rvLgt0400_00}, Case{0x0401, &rvLgt0701_00},
                       Case{0x0700, &rvLgt0700_00}, Case{0x0703, &rvLgt0703_01}, Case{0x0B05, &rvLgt1100_00},
                       Case{0x1500, &rvLgt0701_00}})
    EXPECT_EQ(rvDefaultLight(c.vision), c.table) << std::hex << c.vision;

  GameGbl.vision = 0x0B05;
  _rvLightInit();
  EXPECT_FLOAT_EQ(rvLightColor[3][0], 37.0f / 255.0f);
  EXPECT_FLOAT_EQ(rvLightColor[0][1], 127.0f / 255.0f);
  EXPECT_FLOAT_EQ(rvLightTest[1].dir.x, 128.0f * kDeg);
  EXPECT_EQ(rvLightTest[2].on, 1);
}

TEST_F(RouteLights, ASetNumberGivesTheMatricesOfItsDirectionsAndColours) {
  LgtWorkDat s{};
  s.lgt[0] = {30, 45, 255, 51, 0, 0, 0};
  s.lgt[1] = {-90, 0, 0, 102, 0, 0, 0};
  s.lgt[2] = {0, -60, 0, 0, 204, 0, 0};
  s.amb[0] = 51;
  s.amb[1] = 102;
  s.amb[2] = 153;
  s.amb[3] = 255;
  const tools::Bytes b = tools::light_block({{key(0, LGT_NO_HEIGHT, 0)}}, {set_no(0), s});
  std::memcpy(data_, b.data(), b.size());
  LgtDataInit(reinterpret_cast<u32*>(data_));

  FMATRIX nl, lc;
  rvSetLightNo(nl, lc, 1, nullptr);
  for (int i = 0; i < 3; ++i) {
    const float x = s.lgt[i].dir_x * kDeg, y = s.lgt[i].dir_y * kDeg;
    const float dir[3] = {std::sin(x) * std::cos(y), std::sin(y), std::cos(x) * std::cos(y)};
    // The light matrix's column i is the negated direction of light i.
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(nl[k][i], -dir[k], 1e-5f) << i << " " << k;
    EXPECT_FLOAT_EQ(lc[i][0], s.lgt[i].r / 255.0f);
    EXPECT_FLOAT_EQ(lc[i][1], s.lgt[i].g / 255.0f);
    EXPECT_FLOAT_EQ(lc[i][2], s.lgt[i].b / 255.0f);
    EXPECT_EQ(lc[i][3], 0.0f);
  }
  EXPECT_FLOAT_EQ(lc[3][0], 0.2f);
  EXPECT_FLOAT_EQ(lc[3][2], 0.6f);
  EXPECT_EQ(lc[3][3], 0.0f);
}

TEST_F(RouteLights, WithoutLightDataTheSetNumberGivesTheSharedMatricesAndSaysSo) {
  UgDefaultSysInit(640, 224, 12, 6);
  UgFontScreenClr(scr_p[1]);
  GameGbl.vision = 0x0100;
  _rvLightInit();
  rvDG.flag |= 0x10;
  FMATRIX nl, lc;
  rvSetLightNo(nl, lc, 3, nullptr);
  EXPECT_EQ(std::memcmp(nl, rvNormalLight, sizeof nl), 0);
  EXPECT_EQ(std::memcmp(lc, rvLightColor, sizeof lc), 0);
  const char* row = reinterpret_cast<const char*>(scr_p[1]) + 5 * PDbuf[1].cols + 38;
  EXPECT_EQ(std::string(row, 13), "NO LIGHT DATA");

  // The route lookup leaves the default set's matrices alone.
  FMATRIX* pnl = nullptr;
  FMATRIX* plc = nullptr;
  RT_WRK rt{};
  float pos[4] = {0, 0, 0, 1};
  rvSetLight2(&rt, pos, &pnl, &plc);
  EXPECT_EQ(pnl, &rvNormalLight);
  EXPECT_EQ(plc, &rvLightColor);
  EXPECT_FLOAT_EQ(rvLightColor[3][2], 48.0f / 255.0f);
}

TEST_F(RouteLights, TheFlyingBulletLightsTheThirdLightUpTo64UnitsAway) {
  LgtWorkDat s = set_no(0);
  s.lgt[2].r = 255;
  s.lgt[2].dir_y = 30;
  const tools::Bytes b = tools::light_block({{key(0, LGT_NO_HEIGHT, 0)}}, {s});
  std::memcpy(data_, b.data(), b.size());
  LgtDataInit(reinterpret_cast<u32*>(data_));
  alignas(16) static _objwork bullet{};
  bullet = {};
  GameGbl.kazd = &bullet;
  struct Case {
    int step;
    float dist;
    float red, green;
  };
  // The glow's colour as written: red falls by 1/64 a unit, green and blue
  // by 1/8.
  for (const Case c : {Case{1, 64.0f, 0.0f, 0.0f}, Case{2, 32.0f, 0.5f, 4.0f}, Case{1, 65.0f, 1.0f, 0.0f},
                       Case{1, 0.5f, 1.0f, 0.0f}, Case{3, 10.0f, 1.0f, 0.0f}}) {
    bullet.bun0 = static_cast<s16>(c.step);
    float pos[4] = {0.0f, 25.0f + c.dist, 0.0f, 1.0f};
    FMATRIX nl, lc;
    rvSetLightNo(nl, lc, 0, pos);
    EXPECT_FLOAT_EQ(lc[2][0], c.red) << c.step << " " << c.dist;
    EXPECT_FLOAT_EQ(lc[2][1], c.green) << c.step << " " << c.dist;
    if (c.red == 0.0f) {
      EXPECT_NEAR(nl[1][2], -1.0f, 1e-6f) << "the glow shines from the bullet";
    }
  }
}

}  // namespace

namespace {

TEST(LightDataCheck, OnlyBlocksWhoseListsAndSetsLieInsideAreInstalled) {
  const auto block = [](const std::vector<std::vector<rvLgtMNG>>& lists, int sets) {
    return tools::light_block(lists, std::vector<LgtWorkDat>(static_cast<size_t>(sets)));
  };
  const tools::Bytes good = block({{key(0, LGT_NO_HEIGHT, 0), key(50, LGT_NO_HEIGHT, 1)}}, 2);
  const tools::Bytes bad_idx = block({{key(0, LGT_NO_HEIGHT, 2)}}, 2);
  const tools::Bytes negative = block({{key(0, LGT_NO_HEIGHT, -1)}}, 2);
  struct Case {
    const tools::Bytes* b;
    size_t size;
    bool ok;
    const char* why;
  };
  const Case cases[] = {
      {&good, good.size(), true, ""},
      {&good, 8 + 2 * sizeof(rvLgtMNG), false, "no light set after the key lists"},
      {&good, 8 + sizeof(rvLgtMNG), false, "key lists run past the block"},
      {&good, 4, false, "block too short"},
      {&bad_idx, bad_idx.size(), false, "a key names a light set past the block"},
      {&negative, negative.size(), false, "a key with a negative light set"},
  };
  alignas(16) static u8 at[1024];
  for (const Case& c : cases) {
    std::memcpy(at, c.b->data(), c.b->size());
    testutil::begin_capture();
    EXPECT_EQ(LgtDataCheck(reinterpret_cast<u32*>(at), static_cast<u32>(c.size)), c.ok) << c.why;
    const std::string out = testutil::end_capture();
    EXPECT_EQ(out, c.ok ? std::string() : "LgtDataCheck: " + std::string(c.why) + "\n");
  }
  // A count word that puts the lists past the block.
  std::memcpy(at, good.data(), good.size());
  reinterpret_cast<u32*>(at)[1] = 0x40000000;
  testutil::begin_capture();
  EXPECT_FALSE(LgtDataCheck(reinterpret_cast<u32*>(at), static_cast<u32>(good.size())));
  testutil::end_capture();
}

}  // namespace
