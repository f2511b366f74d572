/*
 * Checks the common layer under the bosses: dispatch by object type, boss placement per stage, the
 * random seed, object slots with their work memory, file and texture loading, and the HUD. The
 * functions are called directly on a fixture world, and results are read from globals, call
 * traces, drawing traces and captured console text. The stage is the high byte of GameGbl.vision,
 * so 0x1500 is stage 21. Because so much state is global, cases set what they need just before
 * each call and some restore it after.
 */
#include "bosses/dvgbl.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bosses/dvboss01.h"
#include "bosses/dvpending.h"
#include "bosses/dvtop.h"
#include "platform/console.h"
#include "platform/hostfs/hostfs.h"
#include "system/gamework.h"
#include "system/hostfile.h"
#include "system/memory.h"
#include "system/pad.h"
#include "tests/bosses/boss_fixture.h"
#include "tests/common/console_capture.h"
#include "tests/platform/gs_trace.h"
#include "tests/system/game_fixture.h"
#include "tools/lib/picture.h"
#include "world/objfunc.h"

namespace {

namespace fs = std::filesystem;

// The loaders take a plain char*, while literals are read-only, so the callee must not write
// through this pointer.
char* cstr(const char* s) { return const_cast<char*>(s); }

using BossFrame = bosstest::BossWorld;

TEST_F(BossFrame, TypeTableRowsAndTheFamilyRow) {
  // Dispatch has two levels: the world's table sends the whole family to dvObjFunc, which then
  // picks the step from dvgbl's own table by stat1.
  EXPECT_EQ(ObjJTbl[DV_FAMILY], &dvObjFunc);
  EXPECT_EQ(dvgbl::ObjJTbl[dvBOSS_NULL], nullptr);
  for (int t = 1; t < DV_OBJ_TYPES; ++t) EXPECT_NE(dvgbl::ObjJTbl[t], nullptr) << t;
  const struct {
    int type;
    void (*step)(OBJWORK*);
  } rows[] = {{dvBOSS_02, dvBoss02},       {dvBOSS_GIMM, dvBoss_Gimm},
              {dvBOSS_01, dvBoss01},       {dvBOSS_01_ATK_TOP, dvAttackTop},
              {dvBMYU_PA, dvBZazPa},       {dvZAKO_BALLOON, dvZakoBalloon},
              {dvZAKO_DOV2_PA, dvZDov2Pa}, {dvSOUND, dvSound},
              {dvZAKO_OBAKE, dvZObake}};
  for (const auto& r : rows) EXPECT_EQ(dvgbl::ObjJTbl[r.type], r.step) << r.type;
}

TEST_F(BossFrame, TypesOutsideTheTableAreNotRun) {
  OBJWORK* o = dvGetObjworkMem(0);
  ASSERT_NE(o, nullptr);
  o->stat0 = DV_FAMILY;
  // 0 names the table's empty entry, while -1 and 0x7fff lie beyond its two ends and would read
  // outside it if used as an index unchecked.
  for (const s16 t : {s16{0}, s16{-1}, s16{26}, s16{0x7fff}, s16{dvZAKO_OBAKE}, s16{dvBOSS_02}}) {
    o->stat1 = t;
    dvObjFunc(o);  // the table's bounds are the sanitiser's to watch
  }
  EXPECT_EQ(o->stat0, DV_FAMILY);
}

TEST_F(BossFrame, AreaStartPlacesTheBossOfTheStage) {
  const struct {
    int vsn;
    std::vector<std::string> calls;
  } cases[] = {
      {0x40a, {"dvSetZDov"}},
      {0x40b, {}},
      {0x605, {"dvSetZDov2Pa"}},
      {0x1500, {"dvSetBoss01"}},
      {0x1601, {"dvSetBoss02"}},
      {0x1702, {"dvSetBoss03"}},
      {0x1800, {"dvSetBoss04"}},
      {0x1900, {}},
      {0x1907, {}},
      {0x1a00, {"dvSetBoss06"}},
      {0x1b03, {"dvSetBoss07"}},
      {0x1c00, {"dvSetBoss08"}},
      {0x1d00, {}},
      {0x0100, {}},
  };
  for (const auto& c : cases) {
    // Created anew for each case, so the list holds only the calls of this one dv_InitGblArea.
    testutil::StepTrace trace;
    GameGbl.vision = c.vsn;
    dv_InitGblArea();
    EXPECT_EQ(trace.names(), c.calls) << std::hex << c.vsn;
  }
}

TEST_F(BossFrame, StageStartSeedsTheGeneratorWithTheLoopCounter) {
  // The counter has to be set before dv_InitGbl, which reads it as the seed. Two different values
  // show that the first draw really depends on it.
  SysGbl.irqc = 921;
  dv_InitGbl();
  EXPECT_EQ(dvGetRand(), 16715);
  SysGbl.irqc = 0;
  dv_InitGbl();
  EXPECT_EQ(dvGetRand(), 16511);
}

TEST_F(BossFrame, SlotsWithWorkRecords) {
  OBJWORK* bare = dvGetObjworkMem(0);
  ASSERT_NE(bare, nullptr);
  EXPECT_EQ(bare->Work.get(), nullptr);
  // A slot counts as free until stat0 is nonzero, so a caller must claim it before asking for
  // another or it may get the same one again.
  EXPECT_EQ(bare->stat0, 0) << "cleared; the setter claims it";
  bare->stat0 = DV_FAMILY;

  // A dirty block comes back zero-filled.
  void* used = dvGetWorkMem(256);
  ASSERT_NE(used, nullptr);
  // Fills the block with a nonzero pattern before freeing it, so stale bytes would show up if the
  // next request reuses this memory.
  std::memset(used, 0xa5, 256);
  freemem(used);
  OBJWORK* o = dvGetObjworkMem(256);
  ASSERT_NE(o, nullptr);
  EXPECT_NE(o, bare);
  ASSERT_NE(o->Work.get(), nullptr);
  const auto* w = static_cast<const u8*>(o->Work.get());
  for (int i = 0; i < 256; ++i) ASSERT_EQ(w[i], 0) << i;
  o->stat0 = DV_FAMILY;
  dvDeleteObjwork(o);
  EXPECT_EQ(o->stat0, 0);
  EXPECT_EQ(o->Work.get(), nullptr);

  EXPECT_EQ(dvGetWorkMem(0), nullptr);
  testutil::begin_capture();
  // This asks for 16 MiB of work memory. The failure must not cost a slot, which the last check
  // shows by getting the same slot o again.
  EXPECT_EQ(dvGetObjworkMem(1 << 24), nullptr) << "no block that large";
  testutil::end_capture();
  EXPECT_EQ(dvGetObjworkMem(0), o) << "the slot stayed free";
}

TEST_F(BossFrame, NoSlotNoObject) {
  // Any nonzero stat0 marks a slot as taken.
  for (OBJWORK& o : ObjWorkBuff) o.stat0 = 3;
  EXPECT_EQ(dvGetObjworkMem(0), nullptr);
  EXPECT_EQ(dvGetObjworkMem(256), nullptr);
}

class BossFiles : public bosstest::BossWorld {
 protected:
  void SetUp() override {
    BossWorld::SetUp();
    // mkdtemp writes the final name over the six X's, so the template has to be a writable array
    // and not a literal.
    char tmpl[] = "/tmp/pw_dvgbl_XXXXXX";
    root_ = mkdtemp(tmpl);
    // Twenty bytes with no newline; the size limits tested below depend on that exact length. The
    // temporary stream closes the file at the end of the statement.
    std::ofstream(root_ / "twenty") << "abcdefghijklmnopqrst";
    std::ofstream(root_ / "empty");
    platform::console().hostfs->set_root(root_.string());
  }
  void TearDown() override {
    fs::remove_all(root_);
    BossWorld::TearDown();
  }
  fs::path root_;
};

TEST_F(BossFiles, ReadIntoTheCallersBufferNeverAllocates) {
  // getBuff gives an address in the emulated memory and ee_ptr turns it into a host pointer.
  // dvReadFile returns the address form, which is why the expected results are cast from buf_at.
  const u32 buf_at = getBuff(1, 64, nullptr, nullptr);
  u8* buf = ee_ptr<u8>(buf_at);
  std::memset(buf, 0xee, 64);
  // Taken after the buffer itself was allocated, so any allocation inside dvReadFile would move
  // buffstartptr away from it.
  const u32 top = buffstartptr;
  const struct {
    const char* name;
    int size;
    int result;
    const char* line;
  } cases[] = {
      {"host0:twenty", 64, static_cast<int>(buf_at), ""},
      {"host0:twenty", 20, static_cast<int>(buf_at), ""},
      {"host0:twenty", 19, -3, ""},  // would overflow the buffer
      {"host0:empty", 0, static_cast<int>(buf_at), ""},
      {"host0:nope", 64, -1, ""},
      // The host layer's own refusal.
      {"host0:../twenty", 64, -1, "host0: \"host0:../twenty\" lies outside the host folder: refused\n"},
  };
  for (const auto& c : cases) {
    testutil::begin_capture();
    EXPECT_EQ(dvReadFile(cstr(c.name), buf, c.size), c.result) << c.name << " " << c.size;
    EXPECT_EQ(testutil::end_capture(), c.line) << "failures are reported by the result alone";
    EXPECT_EQ(buffstartptr, top) << c.name;
  }
  // The later failing reads leave the earlier contents in place, and the 0xee after them shows
  // that nothing was written past the file's 20 bytes.
  EXPECT_EQ(std::memcmp(buf, "abcdefghijklmnopqrst", 20), 0);
  EXPECT_EQ(buf[20], 0xee);
}

TEST_F(BossFiles, ReadWithoutBufferTakesABlockAndKeepsIt) {
  const u32 top = buffstartptr;
  // With no buffer given, the size of 0 is not a limit. The block starts at the old top, and the
  // top stays raised because the caller keeps the block.
  EXPECT_EQ(dvReadFile(cstr("host0:twenty"), nullptr, 0), static_cast<int>(top));
  EXPECT_EQ(std::memcmp(ee_ptr<void>(top), "abcdefghijklmnopqrst", 20), 0);
  EXPECT_GT(buffstartptr, top);
  const u32 after = buffstartptr;
  EXPECT_EQ(dvReadFile(cstr("host0:nope"), nullptr, 0), -1);
  EXPECT_EQ(buffstartptr, after);
  // No room for the block.
  buffstartptr = MAIN_BUFF_END - 16;
  // Only 16 bytes are left for a 20-byte file. The result is -2, distinct from -1 for a missing
  // file, and the top does not move.
  EXPECT_EQ(dvReadFile(cstr("host0:twenty"), nullptr, 0), -2);
  EXPECT_EQ(buffstartptr, MAIN_BUFF_END - 16);
}

TEST_F(BossFiles, TexturesComeInThroughTheTextureTable) {
  std::memset(texinfo, 0, sizeof texinfo);
  std::memset(texdeb, 0, sizeof texdeb);
  // Texture memory is handed out from block 8000 on, so the end expected below is 8000 plus the
  // picture's size.
  UgTexAllocInit(8000);
  tools::GimPicture p;
  p.psm = SCE_GS_PSMCT32;
  // Buffer width counts in units of 64 pixels, so a width of 32 still needs 1.
  p.bw = 1;
  p.w = 32;
  p.h = 16;
  p.pixels.assign(32 * 16 * 4, 0x40);
  const std::vector<uint8_t> gim = tools::write_gim(p);
  std::ofstream(root_ / "tex.gim", std::ios::binary).write(reinterpret_cast<const char*>(gim.data()), gim.size());
  const u32 top = buffstartptr;
  testutil::begin_capture();
  EXPECT_EQ(dvLoadTexture(cstr("host0:tex.gim")), 0);
  // Loading the same name again gives 1 where the first load gave 0.
  EXPECT_EQ(dvLoadTexture(cstr("host0:tex.gim")), 1);
  EXPECT_EQ(dvLoadTexture(cstr("host0:nope.gim")), -1);
  testutil::end_capture();
  EXPECT_EQ(buffstartptr, top) << "the file's block is given back";
  // 32 x 16 texels of 4 bytes are 2048 bytes, and a GS block holds 256, which makes 8.
  EXPECT_EQ(texinfo[1].pbp, 8000 + 8) << "32 x 16 32-bit texels fill 8 blocks";
  EXPECT_EQ(texdeb[1].pw, 32);
}

// ---- The boss HUD.

using BossHud = bosstest::BossWorld;

TEST_F(BossHud, DrawnOnStagesTwentyOneToTwentyNine) {
  const struct {
    int vsn;
    bool drawn;
  } cases[] = {{0x1400, false}, {0x1500, true}, {0x1903, true}, {0x1d00, true}, {0x1e00, false}, {0x0100, false}};
  for (const auto& c : cases) {
    // A new trace per case, so vertices and texture settings from an earlier stage cannot be
    // counted again. A drawn HUD must set exactly one texture.
    testutil::GsTrace gs;
    GameGbl.vision = c.vsn;
    dv_GblDrawScreen();
    EXPECT_EQ(!gs.values_of(SCE_GS_XYZ2).empty(), c.drawn) << std::hex << c.vsn;
    EXPECT_EQ(gs.values_of(SCE_GS_TEX0_1).size(), c.drawn ? 1u : 0u) << "the plate's texture";
  }
  EXPECT_EQ(dv_g_mrot[1], -3.141592f) << "the outer prism's spin at irqc 0";
}

TEST_F(BossHud, PadTwoAdjustsTheLayout) {
  GameGbl.vision = 0x1500;
  const struct {
    u32 held;
    u16 rep;
    float dx, dy;      // gauge position
    float dlen, dwid;  // gauge length and width
    float ddd;
    int dpx, dpy;  // plate
    const char* line;
  } cases[] = {
      {PAD_CIRCLE, PAD_RIGHT, 10, 0, 0, 0, 0, 0, 0, "Dorva 305.000000, -220.000000, 770.000000"},
      {PAD_CIRCLE, PAD_LEFT | PAD_UP, -10, -10, 0, 0, 0, 0, 0, "Dorva 285.000000, -230.000000, 770.000000"},
      {PAD_CIRCLE, PAD_DOWN, 0, 10, 0, 0, 0, 0, 0, "Dorva 295.000000, -210.000000, 770.000000"},
      {PAD_CROSS, PAD_LEFT | PAD_UP | PAD_L1, 0, 0, 2, 2, 0.5f, 0, 0,
       "Dorva Len : 368.000000, Wid : 14.000000, dd : 10.50"},  // cut at the screen's edge
      {PAD_CROSS, PAD_RIGHT | PAD_DOWN | PAD_R1, 0, 0, -2, -2, -0.5f, 0, 0,
       "Dorva Len : 364.000000, Wid : 10.000000, dd : 9.500"},
      {PAD_CIRCLE | PAD_CROSS, PAD_RIGHT | PAD_DOWN, 0, 0, 0, 0, 0, 5, 5, "Dorva 245, 15"},
      {PAD_CIRCLE | PAD_CROSS, PAD_LEFT | PAD_UP, 0, 0, 0, 0, 0, -5, -5, "Dorva 235, 5"},
      {PAD_CIRCLE, 0, 0, 0, 0, 0, 0, 0, 0, "Dorva 295.000000, -220.000000, 770.000000"},
      {0, PAD_RIGHT | PAD_UP, 0, 0, 0, 0, 0, 0, 0, ""},  // nothing held: no mode
      {PAD_L1, PAD_RIGHT, 0, 0, 0, 0, 0, 0, 0, ""},
  };
  for (const auto& c : cases) {
    // Puts the six layout globals back at the end of each pass, so each row's offsets apply to the
    // defaults. It needs a name: an unnamed guard would restore them at once.
    testutil::GlobalsGuard keep{dv_g_mpos, dv_g_len, dv_g_wid, dv_g_dd, dv_g_px, dv_g_py};
    // Clears the text left by the previous case, so the cases that expect no line really find an
    // empty one.
    UgFontScreenClr(scr_p[6]);
    GameGbl.kpd[1].lvl = c.held;
    GameGbl.kpd[1].rep = c.rep;
    dv_GblDrawScreen();
    // In the first case circle with right adds 10 to 295, giving the 305 that also appears in the
    // printed line.
    EXPECT_EQ(dv_g_mpos[0], 295.0f + c.dx) << c.line;
    EXPECT_EQ(dv_g_mpos[1], -220.0f + c.dy) << c.line;
    EXPECT_EQ(dv_g_mpos[2], 770.0f);
    EXPECT_EQ(dv_g_len, 366.0f + c.dlen) << c.line;
    EXPECT_EQ(dv_g_wid, 12.0f + c.dwid) << c.line;
    EXPECT_EQ(dv_g_dd, 10.0f + c.ddd) << c.line;
    EXPECT_EQ(dv_g_px, 240 + c.dpx) << c.line;
    EXPECT_EQ(dv_g_py, 10 + c.dpy) << c.line;
    EXPECT_EQ(screen_text(6, 2, 33), c.line);
  }
}

TEST_F(BossHud, OtherStagesIgnorePadTwo) {
  // Stage 30 is the first one past the HUD's range, so circle with right, which adds 10 on stage
  // 21, must leave the gauge at 295.
  GameGbl.vision = 0x1e00;
  GameGbl.kpd[1].lvl = PAD_CIRCLE;
  GameGbl.kpd[1].rep = PAD_RIGHT;
  dv_GblDrawScreen();
  EXPECT_EQ(dv_g_mpos[0], 295.0f);
  EXPECT_EQ(screen_text(6, 2, 33), "");
}

}  // namespace
