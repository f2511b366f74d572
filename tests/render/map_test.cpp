/*
 * Checks how stage data gets from the loaded file into the renderer's globals, then the small map
 * services that need no file. The loading tests build a pack with the tools' writers, pass it
 * through the stage load, which relocates offsets in place, and then enter an area, which records
 * pointers and counts in globals. That order matters: relocation is expected from the stage load,
 * and area entry must leave it alone. Tests read the captured console lines as well as the
 * globals, so the exact message texts are part of what is checked. The service tests set the
 * globals they use themselves.
 */
#include "render/map.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "events/tsevent.h"
#include "platform/graph/gstypes.h"
#include "render/mirror.h"
#include "render/packet.h"
#include "render/vpclip.h"
#include "system/gamework.h"
#include "system/memory.h"
#include "system/stagedata.h"
#include "tests/common/console_capture.h"
#include "tests/platform/gs_trace.h"
#include "tests/render/map_fixture.h"
#include "tools/lib/fhm.h"
#include "tools/lib/gms_writer.h"
#include "tools/lib/stagedata_writer.h"
#include "tools/lib/vpm_writer.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Lines = std::vector<std::string>;

// Matches a whole captured line, so a message with anything before or after the expected text does
// not count.
bool has(const Lines& lines, const std::string& s) { return std::find(lines.begin(), lines.end(), s) != lines.end(); }

// A VPM model of n one-quad blocks.
Bytes model(int n) {
  std::vector<tools::MapBlock> b(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i)
    b[static_cast<size_t>(i)].opaque.quads.push_back(testutil::floor_quad(100.0f * i, 0, 100.0f * i + 100, 100, 0));
  return tools::build_vpm(b);
}

// One image of 4 x 4 texels at 32 bits, hence 64 bytes of pixels. Different dbp values keep images
// apart in GS memory, and the tests count uploads by the BITBLTBUF writes.
Bytes gms(int dbp) {
  tools::GmsImage im;
  im.dbp = dbp;
  im.psm = SCE_GS_PSMCT32;
  im.w = im.h = 4;
  im.pixels.assign(64, 0x11);
  return tools::build_gms({im});
}

Bytes bytes_of(const MAPVWORK& v) { return tools::mapv_record(v); }

// Load and enter are separate steps so that a test can read the data in between and tell what each
// step changed.
class MapLoad : public testing::Test {
 protected:
  void SetUp() override {
    memorySysFormat();
    rvInitDma();
    GameGbl.vision = 0x100;
  }

  // The stage data file holding `pack` as its renderer's pack (none when
  // empty), read by tsStageDataLoad.
  static Lines load(const Bytes& pack) {
    tools::PackFile f;
    if (!pack.empty()) f.set_pack(DATA_TAMSEL, pack);
    const Bytes file = f.build();
    // Every load reuses slot 3, which place_bytes clears and refills. Pointers from an earlier
    // load therefore see the new file's bytes, with offsets as stored until tsStageDataLoad
    // relocates them.
    GameDataTop = testutil::place_bytes(file, 3);
    GameDataSize = static_cast<u32>(file.size());
    testutil::begin_capture();
    tsStageDataLoad();
    return testutil::lines_of(testutil::end_capture());
  }
  // Sets the area before tsAreaInit, which takes no argument and finds its area pack through
  // GameGbl.vision.
  static Lines enter(int vision) {
    GameGbl.vision = vision;
    testutil::begin_capture();
    tsAreaInit();
    return testutil::lines_of(testutil::end_capture());
  }
  // Entry i of area pack a as it lies in the loaded data.
  static u32* area_entry(int a, int i) {
    // The first lookup stores the area pack's size in n, and the second uses it as the bound for
    // entry i. It needs a successful load first, since it starts from tsd_pack.
    u32 n = 0;
    u32* d = ee_ptr<u32>(tsd_pack);
    u32 size = 1u << 20;
    u32* p = GetFHMEntry(d, size, a, &n);
    return GetFHMEntry(p, n, i, nullptr);
  }
  // A stage pack with one area pack and the given texture and view entries.
  static Bytes stage_pack(const std::vector<Bytes>& area, const std::vector<Bytes>& textures = {},
                          const std::vector<MAPVWORK>& views = {}) {
    return tools::build_map_pack({tools::build_area_pack(area)}, {}, textures, views);
  }
};

// The four flags follow the entry order: area packs, frame image, texture packs, view records. A
// dummy in a place must leave its global at none, just like a pack too short to have that place.
TEST_F(MapLoad, StagePackEntriesByCount) {
  const Bytes areas = tools::FhmWriter().build();
  const Bytes views = tools::fhm_pack({bytes_of(MAPVWORK{})});
  const Bytes tex = tools::fhm_pack({tools::build_texture_pack({}, {}, {})});
  const Bytes waku = gms(0x3100);
  const struct {
    const char* what;
    std::vector<Bytes> entries;
    bool data, waku, gms, fog;
  } cases[] = {
      {"1", {areas}, true, false, false, false},
      {"2", {areas, waku}, true, true, false, false},
      {"2 with a dummy frame", {areas, tools::ts_dummy()}, true, false, false, false},
      {"3", {areas, waku, tex}, true, true, true, false},
      {"4", {areas, waku, tex, views}, true, true, true, true},
      {"6, read as 4", {areas, waku, tex, views, tools::ts_dummy(), waku}, true, true, true, true},
      {"4 with dummies", {areas, tools::ts_dummy(), tools::ts_dummy(), tools::ts_dummy()}, true, false, false, false},
  };
  for (const auto& c : cases) {
    const Lines lines = load(tools::fhm_pack(c.entries));
    EXPECT_NE(tsd_pack, TS_NONE) << c.what;
    EXPECT_EQ(ppwaku.gms != TS_NONE, c.waku) << c.what;
    EXPECT_EQ(tsg_pack != TS_NONE, c.gms) << c.what;
    EXPECT_EQ(tsf_pack != TS_NONE, c.fog) << c.what;
    // The area pack list here is an empty FHM, so a count of 0 shows that tsd_pack points at entry
    // 0; the outer pack would count at least one.
    EXPECT_EQ(GetFHMNum(ee_ptr<u32>(tsd_pack)), 0) << "entry 0 itself: " << c.what;
  }

  Lines lines = load({});
  EXPECT_TRUE(has(lines, "No tsData !!!!"));
  EXPECT_EQ(tsd_pack, TS_NONE);
  // Unlike the call above, this pack has bytes but no entries, so it is stored in the file and
  // gives a different message. Both cases must leave the globals at none.
  lines = load(tools::FhmWriter().build());
  EXPECT_TRUE(has(lines, "tsData host0:../../../../main/image/data1/st01/03_tamsel.bin Error !!!!!!!"));
  EXPECT_EQ(tsd_pack, TS_NONE);
  EXPECT_EQ(tsg_pack, TS_NONE);
}

TEST_F(MapLoad, AreaPackShortOfNineteenEntriesRecordsNothingButItsTexturesLoad) {
  // One entry below TSPK_NUM. Real models are placed in it so that a layer count of 0 comes from
  // the short pack and not from dummies.
  std::vector<Bytes> short_pack(TSPK_NUM - 1);
  short_pack[TSPK_BGVPM0] = model(1);
  short_pack[TSPK_PUPPET - 1] = model(1);
  tools::FhmWriter w;
  for (const Bytes& e : short_pack) w.add(e.empty() ? tools::ts_dummy() : e);
  const Bytes pack =
      tools::build_map_pack({w.build()}, {}, {tools::build_texture_pack(gms(0x3000), {}, gms(0x3010))}, {});
  load(pack);
  // The trace starts after the stage load, so the uploads counted below are those made on entering
  // the area.
  testutil::GsTrace gs;
  const Lines lines = enter(0x100);
  EXPECT_TRUE(has(lines, "Pack == Error !!"));
  EXPECT_EQ(tscntbg, 0);
  EXPECT_EQ(tspt_pack, TS_NONE);
  EXPECT_EQ(ts_obcvpf, TS_NONE);
  EXPECT_EQ(gs.values_of(SCE_GS_BITBLTBUF).size(), 2u) << "the background and object-model images";
}

TEST_F(MapLoad, LayersStopAtTheFirstDummyAndTakeTheirOwnAnimations) {
  std::vector<Bytes> e(TSPK_NUM);
  e[0] = model(2);
  e[1] = model(3);
  e[3] = model(4);  // after the dummy: not a layer, not relocated
  for (int i = 0; i < 6; ++i) e[static_cast<size_t>(TSPK_BGANM0 + i)] = Bytes(16, static_cast<uint8_t>(i + 1));
  load(stage_pack(e));
  // Word 2 of a model is its block head offset. It is read before entering the area so that the
  // comparison afterwards would show a late relocation.
  const u32 third_head = area_entry(0, 3)[2];
  const Lines lines = enter(0x100);
  EXPECT_EQ(tscntbg, 2);
  EXPECT_TRUE(has(lines, "Pack == DecodeBg 1"));
  EXPECT_FALSE(has(lines, "Pack == DecodeBg 3"));
  EXPECT_EQ(tsbgi[0].vpm_block_num, 2u);
  EXPECT_EQ(tsbgi[1].vpm_block_num, 3u);
  EXPECT_EQ(tsbgi[1].block_head_ptr.raw(), area_entry(0, 1)[2]) << "relocated at the stage load";
  EXPECT_EQ(area_entry(0, 3)[2], third_head);
  EXPECT_LT(third_head, 0x1000u) << "the layer after the dummy stays as stored";
  EXPECT_EQ(tsbgbin[0], ee_addr(area_entry(0, 6)));
  EXPECT_EQ(tsbgbin[1], ee_addr(area_entry(0, 7)));
  // The pack holds six animations, but those without a decoded layer must not be recorded.
  for (int i = 2; i < 6; ++i) EXPECT_EQ(tsbgbin[i], TS_NONE) << i;
}

TEST_F(MapLoad, AreaPackRecordsEveryEntry) {
  std::vector<Bytes> e(TSPK_NUM);
  e[TSPK_MRF] = Bytes(48, 1);
  e[TSPK_MRC] = Bytes(80, 2);
  e[TSPK_VPA] = tools::build_vpo2({Bytes(16, 3), Bytes(32, 4)}, {0, 2, 0});
  e[TSPK_VPO] = tools::fhm_pack(
      {tools::build_vpo2({Bytes(16, 5)}), tools::ts_dummy(), tools::build_vpo2({Bytes(32, 6), Bytes(16, 7)})});
  e[TSPK_MTEX] = model(5);
  e[TSPK_MINIP] = Bytes(16, 8);
  load(stage_pack(e));
  const u32* vpo_models = area_entry(0, TSPK_VPO);
  // Taken after the stage load and before the area is entered, so it is already relocated. A
  // second relocation on entry would add the base address again and break the comparison below.
  const u32 model2_tag = GetFHMAddress(const_cast<u32*>(vpo_models), 2)[5];
  const u32* dummy_model = GetFHMAddress(const_cast<u32*>(vpo_models), 1);
  const Lines lines = enter(0x100);

  EXPECT_EQ(hfm_addr, ee_addr(area_entry(0, TSPK_MRF)));
  EXPECT_EQ(hfm_size, 48u);
  EXPECT_EQ(hcm_size, 80u);
  EXPECT_EQ(infovpa.vpoi.data_top.get(), area_entry(0, TSPK_VPA));
  EXPECT_EQ(infovpa.vpoi.ntag, 2u);
  EXPECT_EQ(ts_obcvpf, ee_addr(vpo_models));
  ASSERT_NE(ts_obcvpo, TS_NONE);
  const auto* info = ee_ptr<VPOINFO>(ts_obcvpo);
  EXPECT_EQ(info[0].ntag, 1u);
  EXPECT_EQ(info[1].ntag, 0u) << "a dummy model is not decoded";
  EXPECT_EQ(info[1].data_top.get(), nullptr);
  EXPECT_EQ(info[2].ntag, 2u);
  // The shift picks the upper half of the first 64-bit tag word, which is the same 32-bit word as
  // word 5 of the model.
  EXPECT_EQ(info[2].dmatag.get()[0] >> 32 & 0xffffffffu, model2_tag) << "relocated once, at the stage load";
  EXPECT_EQ(dummy_model[0], TS_DUMMY_W0);
  EXPECT_EQ(ts_mt_addr, ee_addr(area_entry(0, TSPK_MTEX)));
  EXPECT_EQ(ts_mtexi.vpm_block_num, 5u);
  EXPECT_EQ(tspt_mini_addr, ee_addr(area_entry(0, TSPK_MINIP)));
  EXPECT_EQ(tspt_pack, TS_NONE);
  for (const char* l : {"Pack == FlatMirror", "Pack == CurveMirror", "Pack == VPA Decode", "Pack == VPO Decode 3",
                        "Pack == MTexVPM", "Pack == MiniPuppet", "Pack == Puppet Dummy !!"})
    EXPECT_TRUE(has(lines, l)) << l;
}

TEST_F(MapLoad, AreaWithMirrorMapsIsRelocatedOnceHoweverOftenEntered) {
  GameGbl.vision = 0x0B00;
  std::vector<Bytes> e(TSPK_NUM_1100);
  e[TSPK_1100MA] = model(2);
  e[TSPK_1100MB] = model(3);
  e[TSPK_MTEX] = model(1);
  load(stage_pack(e));
  const u32* a = area_entry(0, TSPK_1100MA);
  const u32 head = a[2];
  // The stored offset is 48, so after one relocation the word is the model's address plus 48. A
  // second one would add the address again, which the loop rules out by entering twice.
  EXPECT_EQ(head, ee_addr(a) + 48) << "relocated by the stage load";
  for (int i = 0; i < 2; ++i) {
    const Lines lines = enter(0x0B00);
    EXPECT_TRUE(has(lines, "Pack == m1100a !!"));
    EXPECT_TRUE(has(lines, "Pack == m1100b !!"));
    ASSERT_NE(tsm1100, TS_NONE);
    const auto* m = ee_ptr<V1100MIR>(tsm1100);
    EXPECT_EQ(m->addrA, ee_addr(a));
    EXPECT_EQ(m->infoB.vpm_block_num, 3u);
    EXPECT_EQ(a[2], head) << "entry " << i + 1;
  }
  // The same pack on another stage: entries 19 and 20 are not relocated.
  GameGbl.vision = 0x0100;
  // Loading again copies the file afresh, which restores the stored offsets; without it the heads
  // would still hold the addresses from the first load.
  load(stage_pack(e));
  EXPECT_EQ(area_entry(0, TSPK_1100MA)[2], 48u);
  EXPECT_EQ(area_entry(0, TSPK_MTEX)[2], ee_addr(area_entry(0, TSPK_MTEX)) + 48);
}

TEST_F(MapLoad, DataReachingOutsideTheirEntryCountAsDummies) {
  std::vector<Bytes> e(TSPK_NUM);
  e[0] = model(1);
  Bytes broken = model(2);
  broken[4] = 40;  // 40 blocks: heads past the model's end
  e[1] = broken;
  // A valid layer behind the broken one: had the broken one merely been skipped, the layer count
  // would be 2 instead of 1.
  e[2] = model(1);
  Bytes vpo = tools::build_vpo2({Bytes(16, 1)});
  vpo[0] = 9;
  // The second model is intact. Entry 15 is reported because of the first, yet the second must
  // still be decoded, with its one tag.
  e[TSPK_VPO] = tools::fhm_pack({vpo, tools::build_vpo2({Bytes(16, 2)})});
  const Lines stage = load(stage_pack(e, {tools::fhm_pack({gms(0x3000), gms(0x3010)})}));
  EXPECT_TRUE(has(stage, "tsData area 0 entry 1: data outside its entry, used as dummy"));
  EXPECT_TRUE(has(stage, "tsData area 0 entry 15: data outside its entry, used as dummy"));
  testutil::GsTrace gs;
  enter(0x100);
  EXPECT_EQ(tscntbg, 1) << "the broken layer ends the layers";
  EXPECT_EQ(ee_ptr<VPOINFO>(ts_obcvpo)[0].ntag, 0u);
  EXPECT_EQ(ee_ptr<VPOINFO>(ts_obcvpo)[1].ntag, 1u);
  EXPECT_EQ(gs.values_of(SCE_GS_BITBLTBUF).size(), 2u) << "a texture pack of two: the third counts as a dummy";
}

TEST_F(MapLoad, ViewConfigurationOrItsDefaults) {
  MAPVWORK v{};
  v.fog_col[0] = 10;
  v.fog_near = 300;
  v.fog_far = 900;
  v.bgt[MAPV_BLUE] = 77;
  load(stage_pack(std::vector<Bytes>(TSPK_NUM), {}, {v}));
  testutil::begin_capture();
  MapConfFileRead();
  EXPECT_EQ(testutil::end_capture(), "Read config file\n");
  EXPECT_EQ(std::memcmp(&mapvw, &v, sizeof v), 0);

  // Marks the fields that the defaults must not touch. The fields holding 300, 900, 10 and 77 from
  // the record are the ones expected to be reset.
  mapvw.fog_col[3] = 5;
  mapvw.bgt[MAPV_ALPHA] = 6;
  mapvw.bgu[MAPV_ALPHA] = 7;
  GameGbl.vision = 0x101;  // no record for area 1
  testutil::begin_capture();
  MapConfFileRead();
  EXPECT_EQ(testutil::end_capture(), "not config file\n");
  EXPECT_EQ(mapvw.fog_near, 2000);
  EXPECT_EQ(mapvw.fog_far, 20000);
  EXPECT_EQ(mapvw.fog_col[0], 0);
  EXPECT_EQ(mapvw.bgt[MAPV_BLUE], 0);
  EXPECT_EQ(mapvw.fog_col[3], 5) << "kept";
  EXPECT_EQ(mapvw.bgt[MAPV_ALPHA], 6);
  EXPECT_EQ(mapvw.bgu[MAPV_ALPHA], 7);

  ts_set_vpmfog(&VpmInfo);
  EXPECT_EQ(VpmInfo.fog_near, 2000);
  EXPECT_EQ(VpmInfo.fog_far, 20000);
}

TEST(MapServices, RestartBitsOfBrokenParts) {
  ts_restart_clear();
  // Part numbers wrap at 32 bits: 33 lands on bit 1, value 2, so parts 1 and 33 share one flag.
  ts_restart_set(33);
  EXPECT_EQ(ts_resTmp, 2);
  EXPECT_EQ(ts_restart_check(1), 1);
  ts_restart_keep();
  // Set after the keep, so part 4 exists in the temporary bits alone and goes when they fall back
  // to the kept ones.
  ts_restart_set(4);
  ts_restart_Tmpclear();  // a life lost: only the kept bits stay
  EXPECT_EQ(ts_restart_check(33), 1);
  EXPECT_EQ(ts_restart_check(4), 0);
  EXPECT_EQ(ts_resKeep, 2);
  ts_restart_clear();
  EXPECT_EQ(ts_restart_check(1), 0);
}

TEST(MapServices, TextureScrollWrapsInsideMinusOneToOne) {
  const struct {
    // Adding 0.3 to 0.9 gives 1.2, which wraps to 0.2; -0.9 less 0.1 reaches -1 and becomes 0. The
    // value 3e9 is beyond a 32-bit int and must still end at 0. The t fields run the same cases
    // with opposite signs.
    float s, spds, want;
  } cases[] = {{0.9f, 0.3f, 0.2f}, {-0.9f, -0.1f, 0.0f}, {0.5f, 0.25f, 0.75f}, {3e9f, 1.0f, 0.0f}};
  for (const auto& c : cases) {
    TSSCRST st{c.s, -c.s, c.spds, -c.spds};
    ts_scrst_work(&st);
    EXPECT_NEAR(st.s, c.want, 1e-6) << c.s;
    EXPECT_NEAR(st.t, -c.want, 1e-6) << c.s;
  }
  TSSCRST st{0.5f, 0.5f, 0.1f, 0.1f};
  ts_scrst_init(&st);
  EXPECT_EQ(st.s, 0.0f);
  EXPECT_EQ(st.spds, 0.0f);
}

TEST(MapServices, StageNumberSuffixAndSmallServices) {
  GameGbl.vision = 0x0712;
  char name[16] = "st";
  ts_stage_no(name, 0);
  EXPECT_STREQ(name, "st0712");
  char only[16] = "";
  ts_stage_no(only, 1);
  EXPECT_STREQ(only, "07");
  // The upper byte is written in decimal and the lower in hex: 0x1b is 27 and 0x0a stays 0a. The
  // earlier 0x0712 cannot show the difference.
  GameGbl.vision = 0x1b0a;
  char both[16] = "";
  ts_stage_no(both, 0);
  EXPECT_STREQ(both, "270a");

  // The second pair shares the first word only, so both words have to match for a dummy.
  const u32 dummy[2] = {TS_DUMMY_W0, TS_DUMMY_W1}, other[2] = {TS_DUMMY_W0, 0};
  EXPECT_EQ(ts_check_dmy(dummy), 1);
  EXPECT_EQ(ts_check_dmy(other), 0);
  GameGbl.fr = 1;
  EXPECT_EQ(ts_get_draw2(), &GameGbl.db.draw02);
  GameGbl.fr = 2;
  EXPECT_EQ(ts_get_draw2(), &GameGbl.db.draw12);
}

TEST(MapServices, MapWorkCarriesTheViewFogAndKeepsARunningScene) {
  mapvw.fog_near = 111;
  mapvw.fog_far = 222;
  mapvw.fog_col[2] = 33;
  tsmapst.s = 0.5f;
  // With tspt_flag at 2 the request in tspt_wq survives tsInitWork; with 0, further down, it is
  // cleared.
  tspt_flag = 2;
  tspt_wq = 1;
  tsInitWork();
  EXPECT_EQ(VpmInfo.fog_near, 111);
  EXPECT_EQ(VpmInfo.fog_col[2], 33);
  EXPECT_EQ(tsmapst.s, 0.0f);
  EXPECT_EQ(tspt_wq, 1) << "a requested scene is not cleared";
  tspt_flag = 0;
  tsInitWork();
  EXPECT_EQ(tspt_wq, 0);

  GameGbl.cam.scr_z = 512;
  // tsInitWork has just left s at 0, so one unpaused step gives exactly 0.25, while the paused
  // call must add nothing.
  tsmapst.spds = 0.25f;
  GameGbl.pause_flag = 1;
  tsMainWork();
  EXPECT_EQ(tsmapst.s, 0.0f) << "paused";
  GameGbl.pause_flag = 0;
  tsMainWork();
  EXPECT_EQ(tsmapst.s, 0.25f);
  // The clip limit comes from the camera's screen distance set above: 320 / 512 is 0.625.
  EXPECT_FLOAT_EQ(cvpm.cmax[0], 320.0f / 512);
}

}  // namespace
