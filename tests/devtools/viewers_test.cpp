// The map viewers and what they share: host names and loading from a host
// folder written by mkhost's writers, the cross marker's packet, the old
// viewer's page, the map viewer's page rows, draw modes and saves.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "devtools/tscross.h"
#include "devtools/viewers/mapvconf.h"
#include "devtools/viewers/rvmapv.h"
#include "devtools/viewers/tsload.h"
#include "devtools/viewers/tsmapv.h"
#include "events/tspall.h"
#include "platform/console.h"
#include "platform/gs/gs.h"
#include "platform/hostfs/hostfs.h"
#include "platform/vu/libvu.h"
#include "render/map.h"
#include "render/mapbg.h"
#include "render/mapdraw.h"
#include "render/mirror.h"
#include "render/packet.h"
#include "render/vpa.h"
#include "render/vu/vu1m_view.h"
#include "system/debugtext.h"
#include "system/main.h"
#include "system/memory.h"
#include "system/pad.h"
#include "tests/common/console_capture.h"
#include "tests/common/globals_guard.h"
#include "tests/devtools/booted.h"
#include "tests/render/map_fixture.h"
#include "tools/lib/host_files.h"
#include "tools/lib/sample_map.h"
#include "tools/lib/sample_mirror.h"
#include "world/camera.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

// A file that cannot be opened gives an empty vector, the same as an empty file, so callers that
// care about presence check the size or the path.
Bytes file_bytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// A booted console with a temporary host folder; the viewers' globals put
// back afterwards.
class Viewers : public testing::Test {
 protected:
  void SetUp() override {
    // The console has to be up before its host root can be set. Vision 0x0100 is stage 1, area 0,
    // which makes the names below it "dat/st01/...0100".
    devtest::boot_quietly();
    char tmpl[] = "/tmp/pw_viewers_XXXXXX";
    root_ = mkdtemp(tmpl);
    platform::console().hostfs->set_root(root_.string());
    GameGbl.vision = 0x0100;
    rvInitDma();
  }
  void TearDown() override { fs::remove_all(root_); }

  void write(const std::string& name, const Bytes& bytes) const {
    fs::create_directories((root_ / name).parent_path());
    std::ofstream(root_ / name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  }
  void write_sample() const {
    for (const tools::HostFile& f : tools::viewer_area_host_files()) write(f.path, f.data);
  }
  fs::path file(const std::string& name) const { return root_ / name; }

  // The map viewer's init step, its console kept.
  std::string map_viewer_init() {
    // The viewer's init step leaves smode at 1, so it is put back to 0 for a test to see the
    // change.
    SysGbl.smode = 0;
    testutil::begin_capture();
    tsmapv::MapvInit(&SysGbl);
    return testutil::end_capture();
  }

  fs::path root_;
  // Members are built before SetUp runs and destroyed after TearDown, so the guard spans the
  // changes SetUp itself makes. A test that touches another viewer global has to add it here.
  testutil::GlobalsGuard guard_{GameGbl,  SysGbl,   VpmInfo,  mapvw,   tscntbg,    tsbgi,        tsbgbin,    hfm_addr,
                                hfm_size, hcm_addr, hcm_size, tsm1100, infovpa,    infovpa_size, ts_mt_addr, tspt_pack,
                                tsmvb,    hfmcam,   tsmapst,  tsbgst,  ts_gmsdata, ts_gmsdatab,  fontDispID};
};

// A plain function pointer: calls that take arguments use begin_capture and end_capture directly.
std::string captured(void (*f)()) {
  testutil::begin_capture();
  f();
  return testutil::end_capture();
}

bool has(const std::string& text, const std::string& line) { return text.find(line) != std::string::npos; }

// ---- host names and loading

TEST_F(Viewers, NamesFollowTheStageInDecimalAndTheAreaInLowerCaseHex) {
  struct Case {
    int vision;
    const char* map;
    const char* bg;
    const char* name;
  };
  // The high byte is the stage and the low byte the area. 0x0C1A is stage 12 and area 1a, so the
  // folder is st12 and the file map121a.
  for (const Case& c : {Case{0x0701, "host0:./dat/st07/map0701.vpm", "host0:./dat/st07/bg30701.bin", "Map0701"},
                        Case{0x0C1A, "host0:./dat/st12/map121a.vpm", "host0:./dat/st12/bg3121a.bin", "Map121a"}}) {
    GameGbl.vision = c.vision;
    char name[128];
    tsHostName(name, "/map", ".vpm");
    EXPECT_STREQ(name, c.map);
    tsHostBgName(name, 3, ".bin");
    EXPECT_STREQ(name, c.bg);
    // No files were written, so both readers fail to open theirs, yet each still sets its own
    // MapName from the vision.
    captured(rvMapFileRead);
    EXPECT_STREQ(rvmapv::MapName, c.name);
    // tsMapFileRead loads into the buffer this call provides, so it comes first.
    tsGetMapBuf();
    const std::string out = captured(tsMapFileRead);
    EXPECT_STREQ(tsmapv::MapName, c.name);
    EXPECT_TRUE(has(out, std::string("cannot open file.[") + c.map + "]")) << out;
    EXPECT_FALSE(has(out, "DecodeVpm....ok")) << "nothing to decode";
    EXPECT_EQ(VpmInfo.vpm_block_num, 0u);
  }
}

TEST_F(Viewers, TheSampleAreaLoadsWithEveryLineAndRecord) {
  write_sample();
  // The memory is reset before the map buffer is taken from it and before tsDataLoad places the
  // area's files.
  ts_ugmem_reset();
  tsGetMapBuf();
  const std::string data = captured(tsDataLoad);
  EXPECT_TRUE(testutil::in_order(
      testutil::lines_of(data),
      {"LoadBgGms....ok", "DecodeBg host0:./dat/st01/bg00100.vpm", "DecodeBg host0:./dat/st01/bg10100.vpm",
       "CurveMirror host0:./dat/st01/map0100.mrc Read", "LoadAnmGms....ok", "VPA: host0:./dat/st01/anm0100.vpa OK"}))
      << data;
  // Layers 0 and 1 are the two DecodeBg lines above.
  EXPECT_EQ(tscntbg, 2);
  for (u32 b : tsbgbin) EXPECT_EQ(b, TS_NONE) << "no layer animation files";
  // Absence is written in two ways: the mirror addresses use 0, the other addresses TS_NONE. Area
  // 0 has a curved mirror and no flat one.
  EXPECT_EQ(hfm_addr, 0u);
  EXPECT_NE(hcm_addr, 0u);
  EXPECT_EQ(hcm_size, tools::sample_curved_mirrors(0).size());
  EXPECT_EQ(tsm1100, TS_NONE);
  EXPECT_TRUE(infovpa.vpoi.data_top);
  EXPECT_EQ(ts_mt_addr, TS_NONE);
  EXPECT_NE(tspt_pack, TS_NONE);

  const std::string map = captured(tsMapFileRead);
  EXPECT_TRUE(testutil::in_order(
      testutil::lines_of(map),
      {"LoadGms....ok", "Read [host0:./dat/st01/map0100.vpm] file. size of = 106160", "DecodeVpm....ok"}))
      << map;
  EXPECT_EQ(VpmInfo.vpm_block_num, tools::sample_map_block_centres(0).size());
  // The model's data starts right at the beginning of the loaded buffer, so that buffer has to
  // stay in place as long as the map is drawn.
  EXPECT_EQ(VpmInfo.vpm_data_top.get(), reinterpret_cast<u32*>(VpmInfo.data_buff.get()));
  EXPECT_NE(ts_gmsdata, TS_NONE) << "the map's textures stay for the palette page";
  EXPECT_NE(ts_gmsdatab, TS_NONE);

  // Loading a second area over the first shows that what the new area lacks is cleared: the curved
  // mirror's address goes back to 0 and the layer count to 0.
  GameGbl.vision = 0x0101;
  captured(tsDataLoad);
  EXPECT_NE(hfm_addr, 0u) << "area 1's flat mirror";
  EXPECT_EQ(hcm_addr, 0u);
  EXPECT_EQ(tscntbg, 0);
}

TEST_F(Viewers, BackgroundLayersStopAtTheFirstMissingDigit) {
  const Bytes layer = tools::sample_bg_layers(0)[0];
  struct Case {
    std::vector<int> present;
    int loaded;
  };
  // The digits are tried from 0 upwards. With 0 and 2 present only one layer loads, with 0, 1 and
  // 3 two load, and without 0 none does, whatever follows.
  for (const Case& c : {Case{{0, 2}, 1}, Case{{0, 1, 3}, 2}, Case{{1, 2}, 0}}) {
    // Files of the case before would fill the gaps, so the whole folder goes first.
    fs::remove_all(root_ / "dat");
    for (int d : c.present) write("dat/st01/bg" + std::to_string(d) + "0100.vpm", layer);
    ts_ugmem_reset();
    captured(tsDataLoad);
    EXPECT_EQ(tscntbg, c.loaded) << c.present.size();
    for (u32 b : tsbgbin) EXPECT_EQ(b, TS_NONE);
  }
}

TEST_F(Viewers, AMapFileLargerThanTheMapBufferIsRefused) {
  // Sixteen bytes over the buffer is enough for a refusal. It comes from the size, before any
  // decoding, and both viewers' readers make the check.
  write("dat/st01/map0100.vpm", Bytes(TS_MAP_BUFF_BYTES + 16, 0));
  tsGetMapBuf();
  const std::string out = captured(tsMapFileRead);
  EXPECT_TRUE(has(out, "refused")) << out;
  EXPECT_FALSE(has(out, "DecodeVpm....ok"));
  EXPECT_EQ(VpmInfo.vpm_block_num, 0u);
  const std::string old = captured(rvMapFileRead);
  EXPECT_TRUE(has(old, "refused")) << old;
}

TEST_F(Viewers, AMalformedMapModelIsNotDecoded) {
  Bytes vpm = tools::sample_map(0);
  // Half a model fits the buffer, so the size check lets it through and the check of the model
  // itself has to stop it.
  vpm.resize(vpm.size() / 2);
  write("dat/st01/map0100.vpm", vpm);
  tsGetMapBuf();
  const std::string out = captured(tsMapFileRead);
  EXPECT_TRUE(has(out, "not a map model")) << out;
  EXPECT_EQ(VpmInfo.vpm_block_num, 0u);
}

TEST_F(Viewers, TheViewConfigurationRoundTripsEveryByte) {
  write_sample();
  // The bytes run 3, 10, 17 up to 220 and are all different, so a swapped, shifted or dropped byte
  // shows in the file.
  for (int i = 0; i < 32; ++i) reinterpret_cast<u8*>(&mapvw)[i] = static_cast<u8>(7 * i + 3);
  const Bytes want(reinterpret_cast<u8*>(&mapvw), reinterpret_cast<u8*>(&mapvw) + 32);
  testutil::begin_capture();
  rvmapv::MapConfFileWrite();
  const std::string out = testutil::end_capture();
  EXPECT_TRUE(has(out, "Writing [host0:./dat/st01/map0100.mvc] file.... ok!")) << out;
  EXPECT_EQ(file_bytes(file("dat/st01/map0100.mvc")), want);
  EXPECT_EQ(file_bytes(file("dat/st01/map0100.mvc")).size(), 32u);

  GameGbl.vision = 0x0203;  // no folder for stage 2
  testutil::begin_capture();
  // The writer does not create folders, so a stage without one gives the error line instead of a
  // file.
  rvmapv::MapConfFileWrite();
  EXPECT_TRUE(has(testutil::end_capture(), "Can't open file \"host0:./dat/st02/map0203.mvc\""));
}

// ---- the cross marker

class CrossMarker : public testing::Test {
 protected:
  void SetUp() override {
    rvInitDma();
    // The reset gives p1_packet a fresh place to write, which cross reads as the start of the
    // marker's packet.
    rvPathReset();
    std::memset(GameGbl.wsm, 0, sizeof GameGbl.wsm);
    // x + 2048, y + 2048, z + 1000, w 1.
    GameGbl.wsm[0][0] = GameGbl.wsm[1][1] = GameGbl.wsm[2][2] = 1.0f;
    GameGbl.wsm[3][0] = GameGbl.wsm[3][1] = 2048.0f;
    GameGbl.wsm[3][2] = 1000.0f;
    GameGbl.wsm[3][3] = 1.0f;
  }
  // ts_crossline moves p1_packet on by what it wrote, so the start is noted first and the words
  // are copied from there. The point (10, 20, 500) becomes (2058, 2068, 1500) through the matrix
  // above.
  std::vector<u32> cross(int size, int depth) {
    float p[4] = {10, 20, 500, 1};
    u_long128* at = p1_packet;
    ts_crossline(p, size, 200, 100, 50, depth);
    EXPECT_EQ(p1_packet - at, TS_CROSS_QWC);
    std::vector<u32> w(4 * TS_CROSS_QWC);
    std::memcpy(w.data(), at, 16 * TS_CROSS_QWC);
    return w;
  }
  testutil::GlobalsGuard guard_{GameGbl};
};

TEST_F(CrossMarker, ThePacketWords) {
  const std::vector<u32> w = cross(6, 1);
  // Positions are in sixteenths of a pixel. With size 6 the horizontal bar reaches 48, three
  // pixels, to each side and the vertical one 24, a pixel and a half, up and down; both are 16 to
  // either side of their middle line.
  const u32 x = 2058 * 16, y = 2068 * 16, z = 1500 * 16;
  const u32 st1 = 0x3f800000;
  const std::vector<u32> want = {
      0x1000000E, 0,          0,     0,           // CNT 14, VIF NOPs
      0,          0,          0,     0x5000000D,  // DIRECT 13
      0x00008004, 0x30034000, 0x412, 0,           // NLOOP 4, EOP, PRE, sprite; ST RGBAQ XYZF2
      0,          0,          st1,   0,          200, 100, 50, 128, x - 16, y - 24, z, 0,  // vertical bar
      0,          0,          st1,   0,          200, 100, 50, 128, x + 16, y + 24, z, 0,
      0,          0,          st1,   0,          200, 100, 50, 128, x - 48, y - 16, z, 0,  // horizontal bar
      0,          0,          st1,   0,          200, 100, 50, 128, x + 48, y + 16, z, 0,
  };
  EXPECT_EQ(w, want);
}

TEST_F(CrossMarker, WithoutDepthItLiesInFrontAndSizesBelowTwoGiveNoBars) {
  const std::vector<u32> w = cross(7, 0);
  // Three quadwords of tags come first, then three for each vertex with the position last. For
  // vertex 0 that is quadword 5, whose third word, w[22], is z.
  for (int v = 0; v < 4; ++v) EXPECT_EQ(w[4 * (3 + 3 * v + 2) + 2], 0xFFFFFFFEu) << v;
  // Halving in whole numbers turns both sizes into 0, so the two corners of each sprite meet along
  // its length while the packet keeps its full size.
  for (int size : {0, 1}) {
    const std::vector<u32> s = cross(size, 1);
    const auto xy = [&s](int v, int i) { return s[4 * (3 + 3 * v + 2) + i]; };
    EXPECT_EQ(xy(0, 1), xy(1, 1)) << "the vertical bar has no length";
    EXPECT_EQ(xy(2, 0), xy(3, 0)) << "the horizontal bar has no length";
  }
}

// ---- the old viewer's page

TEST_F(Viewers, TheOldPageClampsEveryRowAsItSays) {
  CAM_WORK& cam = GameGbl.cam;
  struct Case {
    int row;
    int d;
    int start;
    int want;
  };
  // Colour bytes and words stop at 0 and 255; the fog distances stop
  // changing once at 0 or below.
  for (const Case& c :
       {Case{1, 1, 255, 255}, Case{3, -1, 0, 0}, Case{5, 1, 10, 11}, Case{7, 1, 255, 255}, Case{9, -1, 0, 0},
        Case{8, 1, 4, 5}, Case{10, -1, 0, 0}, Case{10, -1, 5, -5}, Case{11, 1, -3, -3}, Case{11, 1, 100, 110}}) {
    // A cleared configuration for each case, so a value left by the row before cannot reach the
    // next check.
    mapvw = MAPVWORK{};
    // Indexed by the row itself: rows 1 to 6 are bytes. Row 0 has no entry because it edits the
    // float scr_z, checked after the loop.
    u8* bytes[] = {nullptr,
                   &mapvw.bgt[MAPV_RED],
                   &mapvw.bgt[MAPV_GREEN],
                   &mapvw.bgt[MAPV_BLUE],
                   &mapvw.bgu[MAPV_RED],
                   &mapvw.bgu[MAPV_GREEN],
                   &mapvw.bgu[MAPV_BLUE]};
    // Rows 7 to 11 map to entries 0 to 4, hence the c.row - 7 below: three fog colours, then the
    // near and far distances.
    s32* words[] = {&mapvw.fog_col[0], &mapvw.fog_col[1], &mapvw.fog_col[2], &mapvw.fog_near, &mapvw.fog_far};
    const auto value = [&] { return c.row <= 6 ? static_cast<int>(*bytes[c.row]) : *words[c.row - 7]; };
    if (c.row <= 6) {
      *bytes[c.row] = static_cast<u8>(c.start);
    } else {
      *words[c.row - 7] = c.start;
    }
    // The distances move by 10 while the colours move by 1. From 5 a step down gives -5, and from
    // -3 a step up changes nothing, since with this setting a distance at 0 or below is stuck.
    MapvConfEdit(c.row, c.d, &cam, MAPV_FOG_STICKS);
    EXPECT_EQ(value(), c.want) << "row " << c.row;
  }
  // The step is 10 here too: 15 goes down to 5, and from there a step up is ignored.
  cam.scr_z = 15.0f;
  MapvConfEdit(0, -1, &cam, MAPV_FOG_STICKS);
  EXPECT_FLOAT_EQ(cam.scr_z, 5.0f);
  MapvConfEdit(0, 1, &cam, MAPV_FOG_STICKS);
  EXPECT_FLOAT_EQ(cam.scr_z, 5.0f) << "at 10 or below it sticks";
  mapvw.fog_near = 5;
  // With the other setting 5 - 10 stops at 0 instead of -5, and 0 is not stuck: the next step up
  // gives 10.
  MapvConfEdit(10, -1, &cam, MAPV_FOG_FLOOR);
  EXPECT_EQ(mapvw.fog_near, 0) << "the map viewer's floor";
  MapvConfEdit(10, 1, &cam, MAPV_FOG_FLOOR);
  EXPECT_EQ(mapvw.fog_near, 10) << "and it rises again";
}

TEST_F(Viewers, TheOldViewerLoadsRunsAndLeavesOnSelect) {
  write_sample();
  SysGbl.smode = 0;
  testutil::begin_capture();
  rvmapv::MapvInit(&SysGbl);
  const std::string out = testutil::end_capture();
  EXPECT_TRUE(has(out, "Read [host0:./dat/st01/map0100.vpm] file. size of = 106160")) << out;
  EXPECT_TRUE(has(out, "Mapviewer init end"));
  EXPECT_EQ(SysGbl.smode, 1);
  EXPECT_EQ(VpmInfo.vpm_block_num, tools::sample_map_block_centres(0).size());
  // START opens the page; with it open, START closes it after it ran.
  SysGbl.nmode = 0;
  // These modes make main_frame run the old viewer, whose init step was called by hand above and
  // left smode at 1.
  SysGbl.nsmode = 1;
  SysGbl.fmode = 4;
  for (int i = 0; i < 20; ++i) testutil::main_frame();  // the pad settles
  testutil::main_frame(PAD_START);
  EXPECT_EQ(rvmapv::MapVMsw, -1);
  // A frame without buttons lets go of START, so the next press counts as a new one. The same
  // pause stands between the later presses.
  testutil::main_frame();
  testutil::main_frame(PAD_DOWN);
  EXPECT_EQ(rvmapv::MapVMenu, 1);
  testutil::main_frame();
  // Both buttons arrive in one frame: the row still moves from 1 to 2, which shows the order of
  // the page and its closing.
  testutil::main_frame(PAD_START | PAD_DOWN);
  EXPECT_EQ(rvmapv::MapVMenu, 2) << "the page ran before START closed it";
  EXPECT_EQ(rvmapv::MapVMsw, 0);
  testutil::main_frame();
  testutil::main_frame(PAD_SELECT);
  EXPECT_EQ(SysGbl.fmode, 0);
  EXPECT_EQ(SysGbl.smode, 0);
}

// ---- the map viewer

TEST_F(Viewers, TheMapViewerStartsOnTheSampleArea) {
  write_sample();
  const std::string out = map_viewer_init();
  EXPECT_TRUE(testutil::in_order(testutil::lines_of(out), {"LoadGms....ok", "DecodeVpm....ok", "Mapviewer init end"}))
      << out;
  const TS_MAPVS* w = tsmvb.get();
  // ob_nblock keeps the map's own block count, because one-block mode overwrites VpmInfo's.
  EXPECT_EQ(w->ob_nblock, VpmInfo.vpm_block_num);
  EXPECT_STREQ(w->mdmbuf[TSMV_DRAW_WIRE].name, "wire");
  // Read as a GIF tag this is PRIM 2, a line strip, with two registers; 0x41 names RGBAQ and then
  // XYZF2, so there are no texture coordinates.
  EXPECT_EQ(w->mdmbuf[TSMV_DRAW_WIRE].tag0, 0x2001400000000000ull);
  EXPECT_EQ(w->mdmbuf[TSMV_DRAW_WIRE].tag2, 0x41ull);
  EXPECT_EQ(w->mdmbuf[TSMV_DRAW_IOFF].mpg.get(), ts_vu1m_ioff);
  EXPECT_EQ(w->mvm_mtex, 0);
  EXPECT_EQ(w->cls.mv_clutc, 3) << "the area's three palettes";
  EXPECT_EQ(w->cls.mv_pixc, 3);
  EXPECT_EQ(w->clsb.mv_clutc, 2);
  EXPECT_EQ(SysGbl.smode, 1);
}

TEST_F(Viewers, OneBlockModeShowsOneBlockAndIsRefusedWithoutBlocks) {
  write_sample();
  map_viewer_init();
  TS_MAPVS* w = tsmvb.get();
  // The full count is kept now, since the mode changes vpm_block_num to 1.
  const u32 all = VpmInfo.vpm_block_num;
  tsmapv::MapVMenu = TSMV_ROW_ONEBLOCK;
  GameGbl.kpd[0] = kPadDATA{};
  GameGbl.kpd[0].rep = PAD_RIGHT;
  testutil::begin_capture();
  tsmapv::MapVConf(&GameGbl.cam);
  EXPECT_EQ(w->ob_no, 1);
  EXPECT_EQ(VpmInfo.vpm_block_num, 1u);
  // Showing block 1 means moving the head pointer one header past the saved start and drawing a
  // count of one. The saved ob_blockhead stays where it was.
  EXPECT_EQ(reinterpret_cast<u8*>(VpmInfo.block_head_ptr.get()),
            reinterpret_cast<u8*>(w->ob_blockhead.get()) + VPM_BLOCK_HEAD_BYTES);
  GameGbl.kpd[0].rep = PAD_LEFT;
  // Two steps left from block 1 go to 0 and then wrap to the last block.
  tsmapv::MapVConf(&GameGbl.cam);
  tsmapv::MapVConf(&GameGbl.cam);
  EXPECT_EQ(w->ob_no, static_cast<s32>(all - 1)) << "wraps over the blocks";
  GameGbl.kpd[0].rep = PAD_DOWN;
  tsmapv::MapVConf(&GameGbl.cam);
  EXPECT_EQ(VpmInfo.vpm_block_num, all) << "leaving the row shows the whole map";
  EXPECT_EQ(tsmapv::MapVMenu, TSMV_ROW_DRAW);

  // With no blocks there is nothing to wrap over, so a step right has to leave both the number and
  // the count as they are.
  w->ob_nblock = 0;
  VpmInfo.vpm_block_num = 0;
  tsmapv::MapVMenu = TSMV_ROW_ONEBLOCK;
  GameGbl.kpd[0].rep = PAD_RIGHT;
  tsmapv::MapVConf(&GameGbl.cam);
  testutil::end_capture();
  EXPECT_EQ(w->ob_no, static_cast<s32>(all - 1));
  EXPECT_EQ(VpmInfo.vpm_block_num, 0u);
}

TEST_F(Viewers, TheMirrorScalesAreSavedOnlyWhenChanged) {
  write_sample();
  map_viewer_init();
  // Read from disk before the edit, as the reference for a save that must not happen.
  const Bytes loaded = file_bytes(file("dat/st01/map0100.mrc"));
  // Changed scales in the loaded data, then SAVE without and with mir_fg.
  float* scale = ee_ptr<float>(hcm_addr + 16);
  scale[0] = 2.5f;
  testutil::begin_capture();
  // Without mir_fg the save passes the mirrors by, even though the data in memory has changed.
  tsmapv::MapConfFileWrite();
  EXPECT_EQ(file_bytes(file("dat/st01/map0100.mrc")), loaded);
  tsmvb->mir_fg = 1;
  tsmapv::MapConfFileWrite();
  const std::string out = testutil::end_capture();
  EXPECT_TRUE(has(out, "Writing [host0:./dat/st01/map0100.mrc] file.... ok!")) << out;
  const Bytes saved = file_bytes(file("dat/st01/map0100.mrc"));
  // An assertion, because the comparison below reads hcm_size bytes from saved and must not run
  // past its end.
  ASSERT_EQ(saved.size(), hcm_size);
  EXPECT_EQ(std::memcmp(saved.data(), ee_ptr<void>(hcm_addr), hcm_size), 0);
  EXPECT_NE(saved, loaded);
  EXPECT_EQ(tsmvb->mir_fg, 0);

  // The .mrc is never created.
  fs::remove(file("dat/st01/map0100.mrc"));
  // The save above cleared the flag. Without setting it again the mirror file would not be tried
  // and no error line would come.
  tsmvb->mir_fg = 1;
  testutil::begin_capture();
  tsmapv::MapConfFileWrite();
  EXPECT_TRUE(has(testutil::end_capture(), "Can't open file \"host0:./dat/st01/map0100.mrc\""));
  EXPECT_FALSE(fs::exists(file("dat/st01/map0100.mrc")));
  EXPECT_EQ(tsmvb->mir_fg, 0) << "cleared either way";
}

TEST_F(Viewers, APaletteEditChangesGsMemoryAtThePalettesBlock) {
  write_sample();
  map_viewer_init();
  TS_CLUTS* set = &tsmvb->cls;
  // Stops the test here if the set is empty, as clut[0] is used straight after.
  ASSERT_GT(set->mv_clutc, 0);
  const TSGMSH& c = set->clut[0];
  gs::Gs& g = *platform::console().gs;
  const u32 before = g.memory().read(gs::Psm::CT32, c.dbp, c.dbw, c.dsax, c.dsay);
  kPadDATA pad{};
  testutil::begin_capture();
  rvPathReset();
  // Circle starts the editing, and the next call's DOWN moves from red to green. Each press is
  // followed by a cleared pad so that it is not seen twice.
  pad.trg = PAD_CIRCLE;
  menu_clutwork(set, &pad, 0);
  ASSERT_EQ(tsmvb->avtV, 1) << "editing";
  pad = kPadDATA{};
  pad.rep = PAD_DOWN;
  menu_clutwork(set, &pad, 0);  // green
  pad = kPadDATA{};
  // The last argument is the change: 1 adds one to the channel chosen by the call before.
  menu_clutwork(set, &pad, 1);
  // The edit only queues an upload in the map's slot of the path 1 table. GS memory holds the old
  // colour until the packets are flushed and the path has finished.
  rvP1Flush(p1_ot + EN_P1OT_MAP);
  rvPathFlush();
  sceGsSyncPath(0, 0);
  testutil::end_capture();
  const u32 after = g.memory().read(gs::Psm::CT32, c.dbp, c.dbw, c.dsax, c.dsay);
  // Green is the second byte of a CT32 pixel, so one step is 0x100 and the other channels stay the
  // same. The copy in main memory has to agree, or the page would show a different value.
  EXPECT_EQ(after, before + 0x100) << "entry 0's green one up";
  EXPECT_EQ(c.clut.get()[1], static_cast<u8>((after >> 8) & 0xff));
}

TEST_F(Viewers, AMalformedTextureFileGivesEmptySets) {
  write_sample();
  map_viewer_init();
  TS_CLUTS set;
  // The chain cut short: it leaves the file.
  ts_initclut2(&set, ts_gmsdata, ts_gmsdata_size / 2);
  // Palettes found before the cut are dropped as well: a broken chain gives an empty set and not a
  // partial one.
  EXPECT_EQ(set.mv_clutc, 0);
  EXPECT_EQ(set.mv_pixc, 0);
  // TS_NONE is the address of a file that was not loaded, and it gives the same empty set.
  ts_initclut2(&set, TS_NONE, 0);
  EXPECT_EQ(set.mv_clutc, 0);
}

// The wire mode of the sample's area 0 from above the route's start.
TEST_F(Viewers, TheWireModeDrawsLineStripsOnly) {
  write_sample();
  map_viewer_init();
  tsmvb->mdm = TSMV_DRAW_WIRE;
  gstest::Drawer d{*platform::console().gs};
  testutil::map_picture(d, 320, 224, 40);  // depth clear of the frame
  const FVECTOR eye = {0, -2500, -2500, 1}, dir = {0.5f, 0.7f, 1, 0};
  testutil::set_view(eye, dir, 300);
  y_vp_init(&cvpm, 0, 300, 1.0f, 65536.0f, 1024, 1024, 1024);
  // The VU1 program counts its runs in the first word of this quadword. The value is taken before
  // drawing because earlier runs may have raised it; the draw below has to add exactly one.
  const int runs = reinterpret_cast<s32*>(ee_ptr<u8>(vu::kVu1Data) + 16 * VU1MV_COUNTER)[0];
  // The packet is started afresh, the map's registers go in before the map itself, and the picture
  // is read only after the flush and the sync.
  rvPathReset();
  tsSetMapREG();
  tsDrawMap_VO();
  rvPathFlush();
  sceGsSyncPath(0, 0);
  EXPECT_EQ(reinterpret_cast<s32*>(ee_ptr<u8>(vu::kVu1Data) + 16 * VU1MV_COUNTER)[0], runs + 1);
  // At least one block was picked for drawing, so a failure further down is not just an empty
  // view.
  EXPECT_GT(VpmInfo.block_list[0], 0u);
  // Untextured lines in the constant colour, nothing filled.
  const display::Image img = d.image();
  // lit counts pixels of exactly the line colour, other those neither black nor that colour; a
  // texture, a fill or a blend would show up in other.
  int lit = 0, other = 0;
  for (int y = 0; y < 224; ++y) {
    for (int x = 0; x < 320; ++x) {
      const u32 c = img.at(x, y) & 0xffffff;
      lit += c == 0x808080;
      other += c != 0 && c != 0x808080;
    }
  }
  EXPECT_GT(lit, 2000);
  // The bound is 17920 pixels, a quarter of the frame.
  EXPECT_LT(lit, 320 * 224 / 4) << "lines, not surfaces";
  EXPECT_EQ(other, 0);
  gstest::expect_golden(img, "devtools/mapv_wire");
}

TEST_F(Viewers, TheObjectPassWaitsWhilePaused) {
  rvInitPS2();
  memorySysFormat();  // the hero's blocks come from a fresh main buffer
  ts_ugmem_reset();
  ts_rov_init_allobj();
  ts_rov_dummyVK();
  ASSERT_TRUE(GameGbl.pirwen);
  EXPECT_FLOAT_EQ(GameGbl.pirwen->posi[3], 1.0f);
  // Two objects with different priorities, so a sort that swapped them would put 9 in the first.
  _objwork* o = SysGbl.objwork.get();
  o[0].stat0 = 2;
  o[0].prty = 5;
  o[1].stat0 = 2;
  o[1].prty = 9;
  GameGbl.pause_flag = 1;
  ts_rov_work_allobj();
  EXPECT_EQ(o[0].prty, 5) << "not sorted while paused";
}

TEST_F(Viewers, ThePacketCheckSaysWhenTheBudgetIsPassed) {
  rvPathReset();
  // p1_packet counts quadwords and the budget is in bytes: a sixteenth of the budget and one more
  // make it 16 bytes too long.
  p1_packet += TS_PACKET_BUDGET / 16 + 1;
  EXPECT_EQ(ts_packet_used(), TS_PACKET_BUDGET + 16);
  testutil::begin_capture();
  ts_packet_afure();
  const std::string out = testutil::end_capture();
  // The numbers are in hex: a budget of 0x10000 bytes passed by 0x10.
  EXPECT_TRUE(has(out, "!!!! Packet Buff Over 10010 > 10000")) << out;
  rvPathReset();
  testutil::begin_capture();
  ts_packet_afure();
  EXPECT_EQ(testutil::end_capture(), "");
}

}  // namespace

namespace {

// One green pane at depth 1000 drawn through a map viewer draw mode.
class DrawModes : public testing::Test {
 protected:
  static constexpr int kW = 160, kH = 112;
  static constexpr int kTexBlock = 0x3000;
  // The green texture goes to kTexBlock once for each test, and the sync makes sure it is there
  // before the pane samples it.
  void SetUp() override {
    testutil::map_picture(d_, kW, kH);
    const FVECTOR eye = {0, 0, 0, 1}, dir = {0, 0, 1, 0};
    testutil::set_view(eye, dir, 140);
    y_vp_init(&cvpm, 0, 140, 1.0f, 65536.0f, 1024, 1024, 1024);
    rvLoadGms(testutil::place_bytes(
        tools::build_gms({tools::ct32_16x16(kTexBlock, [](int, int) { return gstest::rgba(40, 200, 40); })}), 1));
    sceGsSyncPath(0, 0);
    // Every mode entry starts at zero; draw fills in the one it uses. Pointing tsmvb at this
    // object is undone by the guard.
    std::memset(&viewer_, 0, sizeof viewer_);
    tsmvb = &viewer_;
    ts_scrst_init(&tsmapst);
  }
  // The pane with vertex colour rgba, drawn in mode m, fogged from near 2000
  // to far 20000 towards magenta; the picture's centre.
  u32 draw(int m, u32 rgba, const float fogcpos[3]) {
    std::vector<tools::MapBlock> blocks(1);
    blocks[0].opaque.quads.push_back(testutil::wall_quad(-300, -200, 300, 200, 1000, rgba));
    blocks[0].opaque.tex0 = tools::ct32_16x16_tex0(kTexBlock);
    DecodeVpm2(testutil::place_bytes(tools::build_vpm(blocks)), &VpmInfo);
    // The fog goes in after DecodeVpm2 has filled VpmInfo from the new model.
    VpmInfo.fog_near = 2000;
    VpmInfo.fog_far = 20000;
    VpmInfo.fog_col[0] = 250, VpmInfo.fog_col[1] = 10, VpmInfo.fog_col[2] = 250;
    MAPDM& mode = viewer_.mdmbuf[m];
    mode.mpg = m == TSMV_DRAW_IOFF ? ts_vu1m_ioff : ts_vu1m_fogc;
    // The fog point's three floats start at tag0, the place where the wire mode keeps the first
    // word of its GIF tag.
    std::memcpy(&mode.tag0, fogcpos, 12);
    viewer_.mdm = m;
    rvPathReset();
    // The attribute set-up is flushed as a path of its own, and the path is reset before the map's
    // packets are built on top of that state.
    tsInitAtrMain();
    rvDebFlush();
    rvPathFlush();
    rvPathReset();
    tsSetMapREG();
    tsDrawMap_VO();
    rvPathFlush();
    sceGsSyncPath(0, 0);
    return d_.pixel(kW / 2, kH / 2) & 0xffffff;
  }
  gstest::Drawer d_{*platform::console().gs};
  alignas(16) static inline TS_MAPVS viewer_;
  testutil::GlobalsGuard guard_{GameGbl, VpmInfo, tsmvb, tsmapst, cvpm};
};

bool close_to(u32 got, u32 want) {
  // Compares red, green and blue one by one and allows each a difference of 3 for rounding; alpha
  // is left out. The casts to int keep a negative difference from wrapping.
  for (int k = 0; k < 24; k += 8)
    if (std::abs(static_cast<int>((got >> k) & 0xff) - static_cast<int>((want >> k) & 0xff)) > 3) return false;
  return true;
}

TEST_F(DrawModes, IOffDrawsEveryVertexInTheConstantColour) {
  const float far[3] = {0, 0, 0};
  // A dark vertex colour: "i off" leaves it out (918's 128 grey); the pane
  // lies nearer than the fog.
  const u32 lit = draw(TSMV_DRAW_IOFF, 0x80202020u, far);
  EXPECT_TRUE(close_to(lit, gstest::rgba(40, 200, 40) & 0xffffff)) << std::hex << lit;
}

TEST_F(DrawModes, FogcFogsByTheDistanceToItsPoint) {
  // The first point lies on the pane, distance 0 and nearer than 2000, so no fog shows. The second
  // is 91000 away, beyond 20000, so only the fog colour is left. Vertex colour 0x80 leaves the
  // texture unchanged.
  const float at_pane[3] = {0, 0, 1000}, far_away[3] = {0, 0, -90000};
  const u32 clear = draw(TSMV_DRAW_FOGC, 0x80808080u, at_pane);
  EXPECT_TRUE(close_to(clear, gstest::rgba(40, 200, 40) & 0xffffff)) << std::hex << clear;
  const u32 fogged = draw(TSMV_DRAW_FOGC, 0x80808080u, far_away);
  EXPECT_TRUE(close_to(fogged, gstest::rgba(250, 10, 250) & 0xffffff)) << std::hex << fogged;
}

}  // namespace
