/*
 * Feeds cvEffectLoad with effect blocks built by the tools library and checks what it creates,
 * prints and refuses. The fixture copies a block to a fixed address, picks an area through
 * GameGbl.vision and captures the console, while a trace hook collects the names of the calls
 * made. Results are then read from three places: the object records in use, the call list, and the
 * block itself, whose model groups the loader fills in where they lie. Besides the block's
 * sections, the tests cover the fixed effects that depend on the area code alone and the reader of
 * placement tables.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "effects/environment/cvenv.h"
#include "effects/framework/cvdata.h"
#include "effects/framework/cvfixmodel.h"
#include "effects/framework/cvxsi.h"
#include "system/steptrace.h"
#include "tests/common/console_capture.h"
#include "tests/common/globals_guard.h"
#include "tests/effects/framework/effect_fixture.h"
#include "tests/system/picture_memory.h"
#include "tools/lib/effect_writer.h"
#include "tools/lib/strip_writer.h"

namespace {

using tools::AreaEffects;
using tools::EffectPosition;
using Bytes = std::vector<uint8_t>;

// Blocks are copied to this one address, so loading a second block overwrites the first and
// pointers into it then see the new data.
constexpr u32 kBlockAt = 0x00300000;

// The calls the loader and the fixed list make, by name (the text before
// the argument list, without the object).
std::vector<std::string> calls;
// Cuts at the first parenthesis before looking for an arrow, so an arrow among the arguments does
// no harm. "pool->SetColor(c)" becomes "SetColor", while "CObjPoolA::Make()" keeps its class name.
void record_call(const char* call) {
  std::string s(call);
  s = s.substr(0, s.find('('));
  if (const size_t arrow = s.rfind("->"); arrow != std::string::npos) s = s.substr(arrow + 2);
  calls.push_back(s);
}

// A strip model of one small group per tag, or of no group.
Bytes model(u32 tag, int groups = 1) {
  std::vector<tools::StripGroup> g(static_cast<size_t>(groups), tools::strip_quad(10));
  return tools::build_strip_model(tag, g);
}

class EffectData : public testutil::EffectWorld {
 protected:
  void SetUp() override {
    EffectWorld::SetUp();
    // The block's place lies outside the memory a fresh console clears.
    std::memset(block_at(), 0, 0x10000);
    // The hook goes in after the base set-up and an emptied list, so a test sees only the calls it
    // causes itself.
    calls.clear();
    rvStepTrace = record_call;
    CParticlePoolA::ptclModelData = nullptr;  // no area start here: the patches place the unit square
  }
  // The hook is a global pointer to a function of this test, so it is taken out before other tests
  // run.
  void TearDown() override { rvStepTrace = nullptr; }

  // The block in memory, loaded for area code vision; what the console
  // said.
  std::string load(const Bytes& block, int vision, u32 size = 0) {
    // The area code is set before the load because it selects both the block's row and the fixed
    // effects: 0x101 reads row 1, while 0x100 and 0x200 read row 0.
    GameGbl.vision = vision;
    u32* at = testutil::in_memory(block, kBlockAt);
    testutil::begin_capture();
    // A size of 0 stands for the whole block; a smaller one makes the loader believe the entry
    // ends early although all the bytes are in memory.
    cvEffectLoad(at, size ? size : static_cast<u32>(block.size()));
    return testutil::end_capture();
  }
  static u8* block_at() { return ee_ptr<u8>(kBlockAt); }
  // Copies the row out of the block, so the result stays as it was even if the block changes
  // later.
  static CVEFFROW row(int a) {
    CVEFFROW r;
    std::memcpy(&r, block_at() + CVEFF_ROW_TOP + sizeof r * a, sizeof r);
    return r;
  }
  static std::vector<CParticlePoolA*> patches(CObjPoolA* pool) {
    std::vector<CParticlePoolA*> out;
    for (CParticlePoolA* p = pool->Begin(); p; p = pool->Next(p)) out.push_back(p);
    return out;
  }
  // Offsets in a row count from the start of the block, whereas the pack resolves its models by
  // index. The block must already be in memory, since the row is read from there.
  static CBasicModel::CHeader* model_in_block(int a, int i) {
    auto* pack = reinterpret_cast<CFhmObj*>(block_at() + row(a).model);
    return static_cast<CBasicModel::CHeader*>(pack->at(i));
  }

  // These static pointers outlive a test, while each set-up formats the memory and object pools
  // they point into.
  testutil::GlobalsGuard guard_{CXsiManager::m_instance,  CObjPoolA::m_instance,        CObjPoolA::m_objw,
                                CObjShizukuA::m_instance, CObjShizukuA::m_objw,         CObjHamonB::m_instance,
                                CObjHamonB::m_objw,       CParticlePoolA::ptclModelData};
};

// ---- Placement tables.

struct RecordingTool {
  std::vector<CFVector> at;
  void CreateObj(float* posi) {
    CFVector v;
    // Copies four floats at once, because the pointer may lead into the table itself.
    std::memcpy(&v, posi, sizeof v);
    at.push_back(v);
  }
};

TEST_F(EffectData, RecordsFollowEachOtherByTheirSize) {
  Bytes t = tools::build_effect_table({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}, 48);
  // Each record's bytes after its position are not read.
  for (int i = 0; i < 3; ++i) std::memset(t.data() + 32 + 48 * i + 16, 0x7f, 32);
  RecordingTool tool;
  cvEffectCreateFromData(tool, testutil::in_memory(t, kBlockAt));
  ASSERT_EQ(tool.at.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    float want[4];
    std::memcpy(want, t.data() + 32 + 48 * i, sizeof want);
    EXPECT_EQ(tool.at[i].x, want[0]);
    EXPECT_EQ(tool.at[i].y, 2.0f + 3.0f * i);
    EXPECT_EQ(tool.at[i].z, 3.0f + 3.0f * i);
    EXPECT_EQ(tool.at[i].w, 1.0f);
  }
}

TEST_F(EffectData, TablesThatPlaceNothing) {
  struct Case {
    const char* what;
    s16 size, count;
  };
  // A record of 8 bytes cannot hold a position of four floats, so its table is refused whatever
  // the count says.
  for (const Case& c : {Case{"count 0", 16, 0}, Case{"count below 0", 16, -2}, Case{"records of 8 bytes", 8, 2}}) {
    Bytes t = tools::build_effect_table({{1, 2, 3}, {4, 5, 6}}, 16);
    // The record size is a 16-bit value at byte 20 of the header and the count follows it at 22.
    std::memcpy(t.data() + 20, &c.size, 2);
    std::memcpy(t.data() + 22, &c.count, 2);
    RecordingTool tool;
    cvEffectCreateFromData(tool, testutil::in_memory(t, kBlockAt));
    EXPECT_TRUE(tool.at.empty()) << c.what;
  }
}

// ---- The fixed list.

struct FixedCase {
  int vision;
  std::vector<std::string> calls;
};

TEST_F(EffectData, FixedEffectsByAreaCode) {
  const std::vector<std::string> rain = {"cvSetRainA", "cvSetLightningA"};
  const std::vector<std::string> pool = {"CObjPoolA::Make", "CObjHamonB::Enable", "SetColor"};
  // Joins two lists in order. The comparison below is element by element, so the pool's calls must
  // come before the patches, and those before the rain or the drops: area 0x104 gives 3 + 2 + 2 =
  // 7 names.
  auto with = [](std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  const std::vector<std::string> five(5, "cvSetPoolA"), six(6, "cvSetPoolA"), two(2, "cvSetPoolA");
  const FixedCase cases[] = {
      {0x100, rain},
      {0x102, rain},
      {0x104, with(with(pool, two), rain)},
      {0x101, with(with(pool, five), {"CObjShizukuA::Enable"})},
      {0x103, with(with(pool, six), {"CObjShizukuA::Enable"})},
      {0x200, {}},
      {0x201, {"cvSetHoushiA"}},
      {0x205, {"cvSetHoushiA"}},
      {0x400, std::vector<std::string>(4, "cvSetFireB_Test")},
      {0x202, std::vector<std::string>(14, "cvRegistShibukiA")},
  };
  for (const FixedCase& c : cases) {
    calls.clear();
    // A pool left by the previous case is forgotten, so each area with a pool has to make its own.
    CObjPoolA::m_instance = nullptr;
    GameGbl.vision = c.vision;
    // Without a block only the fixed list is run.
    cvEffectLoad(nullptr, 0);
    EXPECT_EQ(calls, c.calls) << std::hex << c.vision;
  }
}

TEST_F(EffectData, PoolsOfArea0x101And0x104) {
  GameGbl.vision = 0x101;
  cvEffectLoad(nullptr, 0);
  CObjPoolA* pool = CObjPoolA::m_instance;
  ASSERT_NE(pool, nullptr);
  const CIVector& c = pool->m_command.m_color;
  EXPECT_EQ((std::vector<int>{c.r, c.g, c.b, c.a}), (std::vector<int>{80, 80, 80, 40}));
  const std::vector<CParticlePoolA*> patch = patches(pool);
  ASSERT_EQ(patch.size(), 5u);
  const CParticlePoolA& p = *patch[0];
  EXPECT_EQ((std::vector<float>{p.m_center.x, p.m_center.y, p.m_center.z, p.m_center.w}),
            (std::vector<float>{707, -99, -181, 1.0f}));
  // The patch faces the given normal, turned over, as nearly as the series
  // angles turn it.
  const float len = std::sqrt(0.63f * 0.63f + 100.0f + 0.78f * 0.78f);
  EXPECT_NEAR(p.m_param.m_plane.x, -0.63f / len, 0.02f);
  EXPECT_NEAR(p.m_param.m_plane.y, 10.0f / len, 0.02f);
  EXPECT_NEAR(p.m_param.m_plane.z, 0.78f / len, 0.02f);
  EXPECT_EQ(p.m_scale, 80.0f);
  EXPECT_EQ(p.m_tex, 1);
  EXPECT_EQ(p.m_alpha_spd, 0);
  // The patch holds the colour's alpha of 40 shifted up by four bits, which is 640.
  EXPECT_EQ(p.m_alpha, 40 << 4);
  EXPECT_EQ(patch[4]->m_scale, 40.0f);
  EXPECT_EQ(CObjPoolA::m_objw->DrEff, (&CObjectManager<CObjPoolA, CGlobalContainer>::DrEff));
  EXPECT_NE(CObjShizukuA::m_instance, nullptr);
  EXPECT_NE(CObjHamonB::m_instance, nullptr);
  EXPECT_EQ(effect_records(), 3) << "pool, drops, ripples";

  // The next area's object pool is empty: the old singletons are not
  // reused.
  InitAllObjWork(ObjWorkBuff, OBJ_POOL_SIZE);
  GameGbl.vision = 0x104;
  cvEffectLoad(nullptr, 0);
  ASSERT_NE(CObjPoolA::m_instance, nullptr);
  EXPECT_EQ(patches(CObjPoolA::m_instance).size(), 2u);
  EXPECT_EQ(CObjPoolA::m_instance->m_command.m_color.a, 64);
  EXPECT_EQ(effect_records(), 5) << "a new pool and its ripples, the rain's two layers and the storm";
}

TEST_F(EffectData, NoFreeRecordLeavesThePoolUnmade) {
  // With every record in use the pool cannot be made. SetColor works on the pool and must then be
  // left out, while the patch calls still happen and have to cope without one.
  for (auto& o : ObjWorkBuff) o.stat0 = 1;
  GameGbl.vision = 0x104;
  cvEffectLoad(nullptr, 0);
  EXPECT_EQ(CObjPoolA::m_instance, nullptr);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "SetColor"), 0);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "cvSetPoolA"), 2) << "the patches are still asked for";
}

// ---- The block.

TEST_F(EffectData, DebugLinesOfEverySectionInOrder) {
  AreaEffects a;
  a.models = {model(XSI_TAG_OBJ)};
  a.fire = {{1, 2, 3}};
  a.smoke = {{4, 5, 6}};
  a.splash = {{7, 8, 9}};
  a.splines = {{{0, 0, 0}, {0, 100, 0}, {0, 200, 0}, {0, 300, 0}}};
  // Selects the debug screen on which the loader reports its progress; the set-up leaves it at 0,
  // where these lines stay silent.
  fontDispID = 5;
  // The effects sit in the second row and the first is empty, so the "[1]" in the output and the
  // sections that follow show that row 1 was read.
  std::string out = load(tools::build_area_effect_block({AreaEffects{}, a}), 0x101);
  // The waterfall reader reports the first point value of a run only once,
  // in whichever test loads a spline first.
  const std::string once = "taki debug value..0 / 0.000000\n";
  if (const size_t at = out.find(once); at != std::string::npos) out.erase(at, once.size());
  char taki[64];
  // The address printed is that of the whole block, not of the waterfall section.
  std::snprintf(taki, sizeof taki, "taki a load start[0x%x]\n", kBlockAt);
  EXPECT_EQ(out, std::string("effect data load start[1]\nobj load start\nfire b load start\nsmoke a load start\n"
                             "shibuki a load start\n") +
                     taki + "HamonB:SPAD size..0x34c0\n")
      << "the fixed list's pool makes the ripples, which report their scratchpad";
  // Models are handled before the other sections and before the fixed list, so theirs is the first
  // call.
  EXPECT_EQ(calls.front(), "cvSetFixedModel");
  EXPECT_NE(std::find(calls.begin(), calls.end(), "cvLoadTakiA"), calls.end());
}

TEST_F(EffectData, SilentUnlessTheEffectScreenIsShown) {
  AreaEffects a;
  a.fire = {{1, 2, 3}};
  EXPECT_EQ(load(tools::build_area_effect_block({a}), 0x100), "");
}

TEST_F(EffectData, AreaZeroReadsRowZero) {
  AreaEffects a0, a1;
  a0.models = {model(XSI_TAG_OBJ)};
  a1.models = {model(XSI_TAG_OBJ), model(XSI_TAG_OBJ)};
  load(tools::build_area_effect_block({a0, a1}), 0x200);
  // Area code 0x200 has no fixed effects, so the count comes from the block alone: one for row 0,
  // where row 1 would give two.
  EXPECT_EQ(effect_records(), 1);
}

// Damages one part of a good block at a time and expects a message about that part, while the
// sections that are still sound are loaded. The last two columns tell how far the damage reaches:
// a bad fire offset costs neither the model nor the waterfall, a bad pack costs only the model.
TEST_F(EffectData, WhatPassesTheEntryIsRefused) {
  AreaEffects full;
  full.models = {model(XSI_TAG_OBJ)};
  full.fire = {{1, 2, 3}, {4, 5, 6}};
  full.splines = {{{0, 0, 0}, {0, 10, 0}}};
  const Bytes block = tools::build_area_effect_block({full});
  CVEFFROW r;
  std::memcpy(&r, block.data() + CVEFF_ROW_TOP, sizeof r);

  struct Case {
    const char* what;
    int vision;
    u32 size;  // 0: the whole block
    void (*patch)(Bytes&, const CVEFFROW&);
    const char* line;  // the start of the console's first line
    int fixed_models;  // shown from the block
    int taki;          // waterfall sections handed on
  };
  const Case cases[] = {
      {"a row past the entry", 0x101, 40, nullptr, "corvy > effect data (0x28 bytes) has no row for area 1", 0, 0},
      {"a section off its alignment", 0x100, 0,
       [](Bytes& b, const CVEFFROW& r) {
         // One byte past the true offset breaks the alignment while staying well inside the block.
         const u32 off = r.fire + 1;
         std::memcpy(b.data() + CVEFF_ROW_TOP + 4, &off, 4);
       },
       "corvy > fire section at", 1, 1},
      {"a block too short for its only row", 0x100, 20, nullptr, "corvy > effect data (0x14 bytes) has no row", 0, 0},
      {"a model pack past the entry", 0x100, 0,
       [](Bytes& b, const CVEFFROW&) {
         // The offset points 16 bytes behind the end of the block.
         const u32 off = static_cast<u32>(b.size()) + 16;
         std::memcpy(b.data() + CVEFF_ROW_TOP, &off, 4);
       },
       "corvy > model pack section at", 0, 1},
      {"a fire table whose records pass the entry", 0x100, 0,
       [](Bytes& b, const CVEFFROW& r) {
         // 0x7000 is 28672 records, far more than the block has room for; byte 22 of the table is
         // its count.
         const s16 n = 0x7000;
         std::memcpy(b.data() + r.fire + 22, &n, 2);
       },
       "corvy > fire table of 28672 records passes", 1, 1},
      {"a spline of a negative count", 0x100, 0,
       [](Bytes& b, const CVEFFROW& r) {
         // The waterfall section starts with the number of splines, and the first spline's point
         // count follows at byte 2.
         const s16 n = -1;
         std::memcpy(b.data() + r.taki + 2, &n, 2);
       },
       "corvy > waterfall spline 0 of -1 points", 1, 0},
      {"splines past the entry", 0x100, 0,
       [](Bytes& b, const CVEFFROW& r) {
         // Three splines are claimed and one is stored, so the reader would run on past the end of
         // the block.
         const s16 n = 3;
         std::memcpy(b.data() + r.taki, &n, 2);
       },
       "corvy > waterfall splines pass the effect data", 1, 0},
      {"a model outside its pack", 0x100, 0,
       [](Bytes& b, const CVEFFROW& r) {
         // The pack begins with its model count, then the offsets; the first offset is at byte 4.
         const u32 off = 0x10000;
         std::memcpy(b.data() + r.model + 4, &off, 4);
       },
       "corvy > model 0 lies outside its pack", 0, 1},
      {"a model pack of too many models", 0x100, 0,
       [](Bytes& b, const CVEFFROW& r) {
         // At four bytes an offset this count needs 0x100000000 bytes, which wraps to 0 in 32
         // bits, so a size check in that width would let it through.
         const u32 n = 0x40000000;
         std::memcpy(b.data() + r.model, &n, 4);
       },
       "corvy > model pack of 1073741824 models", 0, 1},
  };
  for (const Case& c : cases) {
    // The records and the call list start empty for each case, and the damage goes into a copy, so
    // that one case cannot affect the next.
    InitAllObjWork(ObjWorkBuff, OBJ_POOL_SIZE);
    calls.clear();
    Bytes b = block;
    if (c.patch) c.patch(b, r);
    const std::string out = load(b, c.vision, c.size);
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test.
    EXPECT_EQ(out.rfind(c.line, 0), 0u) << c.what << ": " << out;
    // Type 48 is counted alone because area 0x100 also brings its rain and storm, which would
    // otherwise add to the number.
    EXPECT_EQ(effect_records(48), c.fixed_models) << c.what;
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "cvLoadTakiA"), c.taki) << c.what;
  }
}

TEST_F(EffectData, OnlyTheStagesEntryIsLoadedWithoutASize) {
  AreaEffects a;
  a.models = {model(XSI_TAG_OBJ)};
  GameGbl.vision = 0x100;
  u32* at = testutil::in_memory(tools::build_area_effect_block({a}), kBlockAt);
  testutil::begin_capture();
  // The block in memory is a good one, yet without a size the loader has no bounds for it and
  // refuses it unless it is the stage's own entry.
  cvEffectLoad(at);
  EXPECT_EQ(testutil::end_capture(), "corvy > effect data not the stage's entry 4: only the fixed effects\n");
  EXPECT_EQ(effect_records(), 3) << "the rain's two layers and the storm";
  EXPECT_EQ(calls, (std::vector<std::string>{"cvSetRainA", "cvSetLightningA"}));
}

// ---- The model pack.

TEST_F(EffectData, TagsPickTheirHandlers) {
  AreaEffects a;
  // The third tag has no handler: it starts no object, and its group keeps zero for texture, alpha
  // and test.
  a.models = {model(XSI_TAG_SPA), model(XSI_TAG_OBJ), model(cvXsiTag("xyz"))};
  load(tools::build_area_effect_block({a}), 0x200);
  EXPECT_EQ(calls, (std::vector<std::string>{"cvSetTakiB", "cvSetFixedModel"}));
  struct Want {
    int texid;
    u64 alpha, test;
  };
  const Want want[] = {{XSI_SLOT_TAK, 0x48, 0x73001}, {XSI_SLOT_OBJ, 0x44, 0x73001}, {0, 0, 0}};
  for (int i = 0; i < 3; ++i) {
    // The settings are read from the block in memory, since the loader writes them into the
    // model's own groups.
    const CBasicModel* g = model_in_block(0, i)->Top();
    EXPECT_EQ(g->m_texid, want[i].texid) << i;
    EXPECT_EQ(g->m_gs_alpha, want[i].alpha) << i;
    EXPECT_EQ(g->m_gs_test, want[i].test) << i;
  }
  ASSERT_EQ(effect_records(), 2) << "the waterfall model and the fixed model";
}

// With no group to prepare, the handler chosen by the tag must still run and claim its record.
TEST_F(EffectData, AModelWithoutGroupsStillStartsItsObject) {
  AreaEffects a;
  a.models = {model(XSI_TAG_OBJ, 0)};
  load(tools::build_area_effect_block({a}), 0x200);
  EXPECT_EQ(calls, (std::vector<std::string>{"cvSetFixedModel"}));
  EXPECT_EQ(effect_records(), 1);
}

TEST_F(EffectData, PptModelsArePreparedAndKeptForTheScenes) {
  AreaEffects a;
  // The obj model in second place shows that slots are filled by the order of the ppt models and
  // not by pack index: pack entries 0, 2 and 3 go to slots 3, 4 and 5.
  a.models = {model(XSI_TAG_PPT), model(XSI_TAG_OBJ), model(XSI_TAG_PPT), model(XSI_TAG_PPT), model(XSI_TAG_PPT)};
  const Bytes block = tools::build_area_effect_block({a});
  testutil::in_memory(block, kBlockAt);                       // not what an earlier test left there
  // The block has to be in memory first, as the stale pointer is worked out from its row. The load
  // must clear this slot even though it puts nothing new there.
  CXsiManager::Instance()->m_data[0] = model_in_block(0, 0);  // whatever a previous area left
  load(block, 0x200);
  const CXsiManager& m = *CXsiManager::Instance();
  EXPECT_EQ(m.Data(0), nullptr);
  EXPECT_EQ(m.Data(3), model_in_block(0, 0));
  EXPECT_EQ(m.Data(4), model_in_block(0, 2));
  EXPECT_EQ(m.Data(5), model_in_block(0, 3));
  EXPECT_EQ(m.Data(6), nullptr);
  // The fourth ppt model finds no slot left, so slot 6 stays empty, but its groups get the same
  // settings as the others.
  const CBasicModel* g = model_in_block(0, 4)->Top();
  EXPECT_EQ(g->m_texid, XSI_SLOT_PPT) << "the fourth is prepared too";
  EXPECT_EQ(g->m_gs_alpha, 0x48u);
  EXPECT_EQ(effect_records(), 1) << "only the obj model is shown";

  // An area without a model pack keeps none of them.
  load(tools::build_area_effect_block({AreaEffects{}}), 0x200);
  for (int i = 0; i < CXsiManager::DATA_NUM; ++i) EXPECT_EQ(m.Data(i), nullptr) << i;
}

TEST_F(EffectData, ModelsWhoseGroupsDoNotFitAreSkipped) {
  struct Case {
    const char* what;
    u16 qwc;  // the first group's size
    const char* line;
  };
  for (const Case& c :
       {Case{"a group of 289 quadwords", 289, "corvy > model group 0 of 289 qwords passes the scratchpad"},
        Case{"a group running past the entry", 200, "corvy > model group 0 passes its data"},
        Case{"a group of no quadwords", 0, "corvy > model group 0 passes its data"}}) {
    InitAllObjWork(ObjWorkBuff, OBJ_POOL_SIZE);
    calls.clear();
    // The group has to be longer than 100 quadwords so that cutting the entry there falls inside
    // it.
    std::vector<tools::StripGroup> big(1, tools::strip_grid(12, 6, 4));  // about 220 quadwords
    AreaEffects a;
    a.models = {tools::build_strip_model(XSI_TAG_OBJ, big), model(XSI_TAG_OBJ)};
    Bytes b = tools::build_area_effect_block({a});
    CVEFFROW r;
    std::memcpy(&r, b.data() + CVEFF_ROW_TOP, sizeof r);
    u32 first;
    std::memcpy(&first, b.data() + r.model + 4, 4);
    // The first group comes 32 bytes into its model and starts with its size in quadwords.
    u8* group = b.data() + r.model + first + 32;
    // Here the value only selects the case and the stored size is left alone; the block is cut
    // 1600 bytes into the group instead.
    if (c.qwc == 200) {
      b.resize(r.model + first + 32 + 16 * 100);  // the entry ends inside the group
    } else {
      std::memcpy(group, &c.qwc, 2);
    }
    const std::string out = load(b, 0x200);
    EXPECT_EQ(out.rfind(c.line, 0), 0u) << c.what << ": " << out;
    // A bad group costs only its own model, so the second is still shown, except after the cut,
    // which takes the second model away too.
    const int shown = c.qwc == 200 ? 0 : 1;
    EXPECT_EQ(effect_records(), shown) << c.what;
  }
}

TEST_F(EffectData, AGroupWhosePacketWouldReachTheModelAreaIsSkipped) {
  // 180 one-vertex strips: 273 quadwords of data, but 180 tags and 540
  // vertex quadwords of packet.
  tools::StripGroup g;
  // The data alone is below the 289 quadwords refused above, so only the size of the finished
  // packet can stop it: 180 + 540 = 720 quadwords, or 11520 bytes.
  g.strips.assign(180, tools::StripPoints(1));
  AreaEffects a;
  a.models = {tools::build_strip_model(XSI_TAG_OBJ, {g})};
  const std::string out = load(tools::build_area_effect_block({a}), 0x200);
  // Looks for the message anywhere in the output, as it need not come first.
  EXPECT_NE(out.find("corvy > model group 0: model skipped"), std::string::npos) << out;
  EXPECT_EQ(effect_records(), 0);
}

}  // namespace
