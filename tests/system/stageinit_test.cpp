/*
 * Places a sample stage's file in main memory, runs the stage or area set-up on it, and checks the
 * order of the steps called, the console lines and the global state left behind. The fixture's
 * SetUp resets memory and the sound packet, place() then allocates room for the file and points
 * the data globals at it, and only after that can a set-up run. Tests with several cases repeat
 * SetUp and place() for each, since a set-up changes the shared globals. The broken-data test also
 * edits the placed bytes between placing and set-up.
 */
#include "system/stageinit.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/vu/vu.h"
#include "render/filter.h"
#include "render/vpm.h"
#include "system/gamestep.h"
#include "system/gamework.h"
#include "system/main.h"
#include "system/memory.h"
#include "system/sndrpc.h"
#include "system/sound.h"
#include "system/stagedata.h"
#include "tests/common/console_capture.h"
#include "tests/platform/gs_trace.h"
#include "tests/system/game_fixture.h"
#include "tools/lib/hlz_writer.h"
#include "tools/lib/sample_stages.h"

namespace {

using testutil::lines_of;
using Names = std::vector<std::string>;

bool has_line(const std::vector<std::string>& lines, const std::string& s) {
  return std::find(lines.begin(), lines.end(), s) != lines.end();
}

// Returns the number after the 9 characters of "Decode = " on the first line that starts with
// them, or -1 when there is none, so a missing line cannot pass for a decode of 0 bytes.
int decoded(const std::vector<std::string>& lines) {
  for (const std::string& l : lines) {
    // Searching backwards from position 0 can match only at the start of the line, which makes
    // this a prefix test.
    if (l.rfind("Decode = ", 0) == 0) return std::stoi(l.substr(9));
  }
  return -1;
}

// The sample stages' data files, placed in main memory as the load buffer
// holds them after their read.
class StageSetUp : public testing::Test {
 protected:
  void SetUp() override {
    memorySysFormat();
    memoryStageptrSet();
    rvInitPS2();
    GameGbl.pirwen = nullptr;
    GameGbl.kazd = nullptr;
    // The area start appends sound commands: an empty packet takes them.
    SndData.Pk = SndPacket + 2;
    // The count goes back to zero together with the pointer, so commands from an earlier case are
    // not carried into the next one.
    SndData.PkNum = 0;
  }

  void place(int vision, int phase) {
    // The sample set keeps its file for stage 2 under kSampleStage; other stages are looked up by
    // their own number.
    const int stage = VisionStage(vision) == 2 ? tools::kSampleStage : VisionStage(vision);
    const auto file = tools::sample_stage_files().at(tools::stage_file_no(stage, phase)).build();
    const u32 at = getBuff(1, static_cast<int>(file.size()), nullptr, nullptr);
    std::memcpy(ee_ptr<void>(at), file.data(), file.size());
    GameDataTop = ee_ptr<u32>(at);
    GameDataSize = static_cast<u32>(file.size());
    GameGbl.vision = vision;
    // yGetDataAddr reads GameDataTop and checks against GameDataSize, so both must be set before
    // this call.
    RovikPackAdr = yGetDataAddr(DATA_ROVIK);
  }

  // Entry k of area a's block in the placed phase-1 file.
  static u32* area_table(u32* size) {
    u32 n = 0;
    // The size found for the pack becomes the limit for the lookup inside it, so each level is
    // checked against the bytes of the one around it.
    u32* pack = yGetDataEntry(DATA_ROVIK, &n);
    return GetFHMEntry(pack, n, GFP_AREA_TABLE, size);
  }
  static u32* area_entry(int a, int k, u32* size) {
    u32 n = 0;
    u32* table = area_table(&n);
    // Area blocks start at entry 1 of the table, so area 0 is entry 1. n is passed by value as the
    // limit before the call overwrites it with the block's size.
    u32* block = GetFHMEntry(table, n, a + 1, &n);
    return GetFHMEntry(block, n, k, size);
  }
  // Fills the entry with 0xff in place, so it reads as absent while the offsets and sizes of its
  // neighbours stay as they were.
  static void clear_entry(int a, int k) {
    u32 n = 0;
    u32* e = area_entry(a, k, &n);
    std::memset(e, 0xff, n);
  }
};

// The repeated names are deliberate: the area test compares whole lists, so a call must appear as
// often as it is made.
const Names kDebugPages = {"RvDeb2PTblInit",      "UgDebugGame2pConSet", "UgDebugGame2pConSet", "YsDeb2PTblInit",
                           "UgDebugGame2pConSet", "UgDebugGame2pConSet", "CvDeb2PTblInit",      "UgDebugGame2pConSet",
                           "DvDeb2PTblInit",      "UgDebugGame2pConSet"};

Names join(std::initializer_list<Names> parts) {
  Names out;
  for (const Names& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

TEST_F(StageSetUp, AreaSetUpCallsEverySubsystemInOrder) {
  const Names text = {"UgSetIDprofile", "UgDefaultSysInit", "UgPrintSysInit", "UgPrintSysInit"};
  const Names path = {"rvPathReset", "tsInitAtrMain", "rvPathFlush", "sceDmaSync", "rvPathReset"};
  // In the first case HLZDecode appears three times, for the textures, the map and the hit map in
  // that order. The lists must match exactly, so a step added to or removed from the area set-up
  // has to be changed here too.
  const struct {
    int vision;
    Names calls;
  } cases[] = {
      {0x100,
       join({{"memoryAreaFormat", "SfxSystemInit", "rvDecodeData",   "HLZDecode", "rvLoadGms",       "sceGsSyncPath",
              "HLZDecode",        "DecodeVpm",     "InitMichi",      "HLZDecode", "InitHitPoly",     "CamDataInit",
              "LgtDataInit",      "CamInit",       "yPkInit",        "yPkSetBp",  "MapConfFileRead", "_rvLightInit",
              "tsAreaInit",       "tsInitWork",    "UgZakoInitArea", "cvAreaInit"},
             // Area 0's effect data: its gate and cascade; the area's rain
             // and storm.
             {"cvEffectLoad", "cvSetFixedModel", "cvSetTakiB", "cvSetRainA", "cvSetLightningA"},
             {"dv_InitGblArea", "lmAreaInit"},
             text,
             kDebugPages,
             {"GimAreaInit", "InitGScreen", "rvWQ_InitWave", "yGameAreaStart", "rvSetRivera", "rvRtConnMng",
              "rvSetFilterObj"},
             path})},
      // Game off: no area data, no enemies, no HUD on the boot areas, no
      // route links, and the pool cleared at the end.
      {0x1e00, join({{"memoryAreaFormat", "SfxSystemInit", "CamInit", "yPkInit", "yPkSetBp", "MapConfFileRead",
                      "_rvLightInit", "tsAreaInit", "tsInitWork", "cvAreaInit", "dv_InitGblArea", "lmAreaInit"},
                     text,
                     kDebugPages,
                     {"GimAreaInit", "rvWQ_InitWave", "yGameAreaStart", "rvSetFilterObj"},
                     path,
                     {"InitAllObjWork"}})},
      // The end screen: nothing to decode, no map or effect set-up, and only
      // the end-screen object.
      {0x1ee, join({{"memoryAreaFormat", "SfxSystemInit", "rvDecodeData", "CamInit", "yPkInit", "yPkSetBp",
                     "MapConfFileRead", "_rvLightInit", "UgZakoInitArea", "dv_InitGblArea", "lmAreaInit"},
                    text,
                    kDebugPages,
                    {"GimAreaInit", "InitGScreen", "rvWQ_InitWave", "yGameAreaStart", "rvSetFilterObj"},
                    path,
                    {"InitAllObjWork", "rvSetTaiEndObj"}})},
  };
  for (const auto& c : cases) {
    SetUp();
    place(c.vision, 1);
    testutil::begin_capture();
    // The stage set-up runs the area set-up itself, so it goes first, outside the trace; the trace
    // then holds only the steps of the separate rvAreaInit call below.
    rvStageInit1();
    testutil::end_capture();
    testutil::StepTrace trace;
    testutil::begin_capture();
    rvAreaInit();
    const auto lines = lines_of(testutil::end_capture());
    EXPECT_EQ(trace.names(), c.calls) << std::hex << c.vision;
    EXPECT_EQ(lines.back(), "Init Area OK!!");
  }
}

TEST_F(StageSetUp, StageSetUpCallsEverySubsystemInOrder) {
  const Names both = {"rvGsSetNormalFZ2_0", "rvWipeEffBClear", "rvGsSetNormalFZ2_1", "rvWipeEffBClear",
                      "InitAllObjWork"};
  // rvAreaInit closes this shared part; the route-link steps stand before and after it, and only
  // for a stage that has links.
  const Names middle = {"SetSfxData",      "UgZakoInitStage", "yInitStage1", "lmStageInit1",     "GimStageInit",
                        "tsStageDataLoad", "cvStageInitB",    "dv_InitGbl",  "memoryAreaptrSet", "rvAreaInit"};
  {
    place(0x100, 1);
    testutil::StepTrace trace;
    testutil::begin_capture();
    rvStageInit1();
    testutil::end_capture();
    EXPECT_TRUE(testutil::in_order(
        trace.names(),
        join({both, {"rvRtConnInit"}, middle, {"rvSetRtConn", "InitStageGScreen", "rvVisionStartInit"}})));
  }
  {
    SetUp();
    place(0x1e00, 1);
    testutil::StepTrace trace;
    testutil::begin_capture();
    rvStageInit1();
    const auto lines = lines_of(testutil::end_capture());
    EXPECT_TRUE(testutil::in_order(trace.names(), join({both, middle, {"InitStageGScreen", "rvVisionStartInit"}})));
    EXPECT_FALSE(trace.has("rvRtConnInit")) << "the boot stage has no route links";
    EXPECT_FALSE(trace.has("rvSetRtConn"));
    EXPECT_TRUE(has_line(lines, "GameOff"));
    EXPECT_EQ(rvDG.flag & 0x4, 0x4);
  }
  // What every stage start leaves behind.
  EXPECT_EQ(GameGbl.Re_st_rtn, -1);
  // These values come from the boot stage just set up, the last one run above.
  EXPECT_EQ(GameGbl.filter_type, 1);
  EXPECT_EQ(GameGbl.filter_cnt, 0.0f);
  // The VU random register holds only the 23 fraction bits of a float, with a fixed sign and
  // exponent, so the seed 123.4 is compared by those bits alone.
  EXPECT_EQ(std::bit_cast<u32>(vrget()) & 0x7fffff, std::bit_cast<u32>(123.4f) & 0x7fffff);
}

TEST_F(StageSetUp, EndScreenKeepsOnlyItsObject) {
  place(0x1ee, 1);
  testutil::begin_capture();
  rvStageInit1();
  const auto lines = lines_of(testutil::end_capture());
  EXPECT_EQ(decoded(lines), 0);
  // Nothing is decoded for this screen, yet the buffer still advances by 16 bytes, the same
  // minimum that the broken-data test expects.
  EXPECT_EQ(buffstartptr - rvDstAdr, 16u) << "only the marker allocation";
  int live = 0;
  // Counts the live slots over the whole pool, so an object left by the earlier set-up steps would
  // show up even if slot 0 is right.
  for (int i = 0; i < SysGbl.n_objw; ++i) live += SysGbl.objwork[i].stat0 != 0;
  EXPECT_EQ(live, 1);
  EXPECT_EQ(SysGbl.objwork[0].stat0, 1);
  EXPECT_EQ(SysGbl.objwork[0].stat1, OBJR_TAIEND);
  EXPECT_EQ(GameGbl.flag & 7, 7);
  EXPECT_EQ(GameGbl.cam.mode, 7);
}

TEST_F(StageSetUp, BrokenOrMissingAreaDataCountAsAbsent) {
  const auto area = tools::sample_area(0);
  // The map is decoded before the hit map and its size is rounded up to 16, so 100 bytes would
  // count as 112. The hit map comes last and is added unrounded. Texture bytes are not part of the
  // total, which is why losing them leaves it at full.
  const int map = static_cast<int>((area.map.size() + 15) / 16 * 16);
  const int full = static_cast<int>(area.hit_map.size()) + map;
  // A null line or missing_call, or a negative route_max or dg_flag, means that the case does not
  // check that item.
  const struct {
    const char* what;
    std::function<void()> spoil;
    const char* line;  // the console line that reports it
    int decoded;
    int route_max;
    int dg_flag;               // bits 0x8 and 0x10 of rvDG.flag
    const char* missing_call;  // a call the area set-up leaves out
  } cases[] = {
      {"textures", [] { clear_entry(0, AREA_GMS); }, "area 00: no texture images", full, 2, 0, "rvLoadGms"},
      {"map", [] { clear_entry(0, AREA_MAP); }, "area 00: no map data", full - map, 2, 0, "DecodeVpm"},
      {"hit map", [] { clear_entry(0, AREA_HIT); }, "area 00: no hit map", map, 2, 0, nullptr},
      {"map outside its bytes",
       [] {
         // Five blocks, but no block-head table behind the header.
         const std::vector<uint8_t> broken = {0, 0, 0, 0, 5, 0, 0, 0, 16, 0, 0, 0, 0, 0, 0, 0};
         u32 n = 0;
         u8* e = reinterpret_cast<u8*>(area_entry(0, AREA_MAP, &n));
         // The bytes are compressed because the set-up decodes the entry before it checks the map.
         // The decode therefore succeeds with 16 bytes, which replace the map's share in the
         // expected total.
         const auto z = *tools::hlz_compress(broken);
         // The copy goes over the old entry in place, so a longer result would run into the data
         // behind it.
         ASSERT_LE(z.size(), n);
         std::memcpy(e, z.data(), z.size());
       },
       "area 00: map data do not fit their entry", full - map + 16, 2, 0, "DecodeVpm"},
      {"route table offset",
       [] {
         u32 n = 0;
         u32* t = area_entry(0, AREA_ROUTE, &n);
         t[1] = n;  // the first route starts at the entry's end
       },
       "area 00: no route table", full, 0, 0, nullptr},
      {"camera and light", [] { clear_entry(0, AREA_CAMERA), clear_entry(0, AREA_LIGHT); }, nullptr, full, 2, 0x18,
       "CamDataInit"},
      {"camera block",
       [] {
         u32 n = 0;
         u32* cam = area_entry(0, AREA_CAMERA, &n);
         cam[1] = n;  // skipped words past the entry's end
       },
       "CamDataCheck: selector lists run past the block; the area has no camera data", full, 2, 0x8, "CamDataInit"},
      {"area block",
       [] {
         u32 n = 0;
         u32* table = area_table(&n);
         // Word 0 is the count and word 1 the offset of entry 0, so word 2 belongs to entry 1, the
         // block of area 0. It now points 64 bytes past the table's end.
         table[2] = n + 64;
       },
       "area 00: no block in the area table", 0, -1, -1, "HLZDecode"},
  };
  for (const auto& c : cases) {
    SetUp();
    place(0x100, 1);
    // The damage goes into the placed copy, so it must come after place() and before the set-up
    // reads the file.
    c.spoil();
    // Starts from a value no case expects, so a route_max of 0 or 2 shows that the set-up wrote
    // it.
    GameGbl.route_max = -1;
    testutil::StepTrace trace;
    testutil::begin_capture();
    rvStageInit1();
    const auto lines = lines_of(testutil::end_capture());
    if (c.line) {
      EXPECT_TRUE(has_line(lines, c.line)) << c.what;
    }
    EXPECT_EQ(decoded(lines), c.decoded) << c.what;
    if (c.route_max >= 0) {
      EXPECT_EQ(GameGbl.route_max, c.route_max) << c.what;
    }
    if (c.dg_flag >= 0) {
      EXPECT_EQ(rvDG.flag & 0x18, c.dg_flag) << c.what;
    }
    if (c.missing_call) {
      EXPECT_FALSE(trace.has(c.missing_call)) << c.what;
    }
    // A missing hit map still leads to one call, as in the case where only the map is decoded; the
    // call drops out only when nothing was decoded at all.
    EXPECT_EQ(trace.count("InitHitPoly"), c.decoded > 0 ? 1 : 0) << c.what;
    // What the decode took, before the set-ups after it allocate their own.
    EXPECT_EQ(trace.buff_top_at("CamInit") - rvDstAdr, static_cast<u32>(std::max(c.decoded, 16) + 15) / 16 * 16)
        << c.what;
  }
  // A broken map leaves no blocks of an earlier area to draw.
  EXPECT_EQ(VpmInfo.vpm_block_num, 0u);
}

TEST_F(StageSetUp, OnlyStagesOneAndFiveUploadTexturesAfterTheFirstFile) {
  for (const int vision : {0x100, 0x200}) {
    SetUp();
    place(vision, 0);
    testutil::GsTrace gs;
    rvStageInit0();
    // Each GS image transfer is set up through BITBLTBUF, so the number of values written to it
    // stands for the number of uploads.
    EXPECT_EQ(gs.values_of(SCE_GS_BITBLTBUF).size(), vision == 0x100 ? 1u : 0u) << std::hex << vision;
  }
}

}  // namespace
