// Mirrors: reading the mirror data, choosing the mirror of a frame, the
// mirror camera, the mirror pass's packets and its flushes.
#include "render/mirror.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "platform/ee/memory.h"
#include "platform/graph/gstypes.h"
#include "platform/graph/libgraph.h"
#include "platform/vu/vu.h"
#include "render/map.h"
#include "render/mapbg.h"
#include "render/packet.h"
#include "render/vpm.h"
#include "render/vu/vu1m_mirr.h"
#include "system/debugtext.h"
#include "system/gamework.h"
#include "system/memory.h"
#include "tests/common/console_capture.h"
#include "tests/common/game_memory.h"
#include "tests/render/map_fixture.h"
#include "tools/lib/mirror_writer.h"
#include "tools/lib/vpm_writer.h"
#include "world/camera.h"

namespace {

// Checks the mirror code from its data to its packets: which records are accepted, which mirror a
// frame chooses, where the mirror camera stands, and what is written for the map, the surface and
// the flush. Most tests follow one path: build a file image with the writers, place it with flat()
// or curved(), call ts_mir_set to read it, then ts_mir_work to choose a mirror into hfmcam. The
// drawing tests go on to tsDrawMirM or tsDrawMirT, which work from that choice, and read the
// packet memory back. Debug text and captured console output serve as evidence too.
constexpr float kPi = 3.141592f;

// A square flat mirror of half-size h in the plane z = z, facing -z (toward
// a camera in front of it).
tools::FlatMirror wall_mirror(float x, float y, float z, float h) {
  tools::FlatMirror m;
  m.normal = {0, 0, -1, 0};
  m.centre = {x, y, z, 1};
  m.outline = {{x - h, y - h, z, 1}, {x + h, y - h, z, 1}, {x + h, y + h, z, 1}, {x - h, y + h, z, 1}};
  m.ry = 0;
  // The corners of the square lie about 1.41 h from its centre, so 1.5 h reaches past them. With h
  // 50 this is the 75 that the version one test looks for in the first record.
  m.len = h * 1.5f;
  return m;
}

// Starts each test with no mirror data, cleared text screens and a camera at z -600 looking along
// +z, so a mirror at a z of a few hundred is in front of it. TearDown runs ts_mir_set on empty
// data to drop the mirrors a test has read.
class Mirror : public testing::Test {
 protected:
  void SetUp() override {
    testutil::format_game_memory(true);
    sceGsResetPath();
    rvInitDma();
    UgDefaultSysInit(640, 224, 12, 6);
    for (u8* s : scr_p) UgFontScreenClr(s);
    hfm_addr = hfm_size = hcm_addr = hcm_size = 0;
    tsm1100 = TS_NONE;
    tscntdrawbg = 0;
    camera(0, -100, -600, 0, 0);
  }
  void TearDown() override {
    hfm_addr = hfm_size = hcm_addr = hcm_size = 0;
    ts_mir_set();
  }
  static void camera(float x, float y, float z, float pitch, float yaw) {
    testutil::turn_camera(x, y, z, pitch, yaw, 300);
  }
  // Only places the bytes and sets the address and size. Nothing is read until ts_mir_set runs, so
  // a test may still change either global in between.
  static void flat(const tools::Bytes& b) {
    hfm_addr = ee_addr(testutil::place_bytes(b, 0));
    hfm_size = static_cast<u32>(b.size());
  }
  static void curved(const tools::Bytes& b) {
    hcm_addr = ee_addr(testutil::place_bytes(b, 1));
    hcm_size = static_cast<u32>(b.size());
  }
  static std::string screen_text(int id, int col, int row) {
    const PDBUF& l = PDbuf[id];
    std::string out;
    // Stops at the first zero cell or at the end of the row, so the text of the next row is never
    // joined on.
    for (int i = row * l.cols + col; i < (row + 1) * l.cols && scr_p[id][i]; ++i)
      out += static_cast<char>(scr_p[id][i]);
    return out;
  }
};

// Each step takes off one turn of 2 pi. 7 pi needs three steps to reach pi, while 13 pi is still
// at 3 pi after five, and that unfinished result is what brings up the debug line.
TEST_F(Mirror, RotPaiWrapsIntoOneTurnInFiveStepsAtMost) {
  struct Case {
    float in, out;
    bool debug_line;
  } cases[] = {
      {0.5f, 0.5f, false},     {-0.5f, -0.5f, false},     {7 * kPi, kPi, false},
      {-7 * kPi, -kPi, false}, {13 * kPi, 3 * kPi, true}, {-13 * kPi, -3 * kPi, true},
  };
  for (const Case& c : cases) {
    // Cleared for each case, or a line printed by an earlier one would count for the next.
    UgFontScreenClr(scr_p[4]);
    EXPECT_NEAR(ts_rot_pai(c.in), c.out, 1e-4f) << c.in;
    const bool printed = screen_text(4, 3, 30).rfind("RotPai", 0) == 0;
    EXPECT_EQ(printed, c.debug_line) << c.in;
  }
}

TEST_F(Mirror, Atan2fGivesHalfTurnsOnTheYAxis) {
  // The second case is the special one: with both arguments zero the result is a quarter turn,
  // where the standard atan2 gives 0.
  struct Case {
    float y, x, out;
  } cases[] = {{-1, 0, -1.570796f}, {0, 0, 1.570796f}, {1, 0, 1.570796f}, {1, 1, 0.785398f}, {0, -1, 3.141593f}};
  for (const Case& c : cases) EXPECT_NEAR(ts_atan2f(c.y, c.x), c.out, 1e-5f) << c.y << " " << c.x;
}

TEST_F(Mirror, FlatFileOfSixVersionOneUsesFourWithRecordsAt64) {
  std::vector<tools::FlatMirror> six;
  for (int i = 0; i < 6; ++i) {
    six.push_back(wall_mirror(100.0f * i, -100, 400, 50));
    six.back().scalex = 1.0f + i;
    six.back().scaley = 2.0f + i;
    six.back().rx = 0.01f * i;
  }
  const tools::Bytes b = tools::build_flat_mirrors(six, 1);
  // Version one records begin at byte 64, not at 16 as in version 0. Reading the first length here
  // proves the writer's layout before the reader is tested against it.
  P2M_HEADF first;
  std::memcpy(&first, b.data() + 64, sizeof first);
  EXPECT_FLOAT_EQ(first.len, 75.0f);
  flat(b);
  ts_mir_set();
  EXPECT_EQ(hfmircnt, 4);
  EXPECT_EQ(tsmirflush, 1);
  const u8* data = ee_ptr<u8>(hfm_addr);
  for (int i = 0; i < 4; ++i) {
    P2M_HEADF h;
    std::memcpy(&h, data + 64 + 20 * i, sizeof h);
    // A record's addr counts from the start of the data. There the normal, the centre and the
    // outline follow each other, four floats apiece for the first two, hence the steps of 4 and 8.
    EXPECT_EQ(hfmirbuf[i].norm.get(), reinterpret_cast<const float*>(data + h.addr)) << i;
    EXPECT_EQ(hfmirbuf[i].center.get(), hfmirbuf[i].norm.get() + 4);
    EXPECT_EQ(hfmirbuf[i].vert.get(), hfmirbuf[i].norm.get() + 8);
    EXPECT_FLOAT_EQ(hfmirbuf[i].rx, 0.01f * i);
    EXPECT_EQ(hfmirbuf[i].count, 4u);
    EXPECT_FLOAT_EQ(ts_fmirver1_scale(&hfmirbuf[i])[0], 1.0f + i);
    EXPECT_FLOAT_EQ(ts_fmirver1_scale(&hfmirbuf[i])[1], 2.0f + i);
  }
}

TEST_F(Mirror, AreaWithoutMirrorsKeepsTheNormalFlushOrder) {
  ts_mir_set();
  EXPECT_EQ(tsmirflush, 0);
  EXPECT_EQ(rvGetMirrFlag(), 0);
  ts_mir_work();
  EXPECT_EQ(hfmcam.type, 0);
  EXPECT_EQ(ts_check_mir(), 0);
}

TEST_F(Mirror, MirrorWhoseGeometryLiesPastItsDataIsSkipped) {
  tools::Bytes b = tools::build_flat_mirrors({wall_mirror(0, -100, 400, 50), wall_mirror(0, -100, 300, 50)}, 0);
  // The second mirror's outline claims more vertices than the data hold.
  P2M_HEADF h;
  // The records follow a 16-byte header and are 20 bytes long, so this is the record of mirror 1.
  std::memcpy(&h, b.data() + 16 + 20, sizeof h);
  h.count = 400;
  std::memcpy(b.data() + 16 + 20, &h, sizeof h);
  flat(b);
  testutil::begin_capture();
  ts_mir_set();
  const std::string out = testutil::end_capture();
  EXPECT_NE(out.find("mirror 1: geometry past the data"), std::string::npos) << out;
  EXPECT_EQ(hfmircnt, 2);
  EXPECT_TRUE(hfmirbuf[0].norm);
  // A rejected mirror keeps its place in the count, and its null norm marks it as unusable. Code
  // that walks hfmirbuf has to test norm as well as hfmircnt.
  EXPECT_FALSE(hfmirbuf[1].norm);
  // Only the sound mirror is ever chosen.
  ts_mir_work();
  EXPECT_EQ(hfmcam.type, TS_MIR_FLAT);
  // Mirror 1 stands at z 300, nearer than mirror 0 at z 400, so it would be the one chosen if its
  // empty entry were not passed over.
  EXPECT_EQ(hfmcam.count, 0);
}

TEST_F(Mirror, DamagedMirrorDataIsReadWithoutReachingPastIt) {
  struct Case {
    const char* what;
    int field;  // word of the curved record changed
    u32 value;
    bool flat_header_only;
  } cases[] = {
      {"facet table past the data", 3, 0x100000, false}, {"vertices past the data", 1, 0x7fffffff, false},
      {"facets past the data", 2, 0x40000000, false},    {"unaligned geometry", 0, 18, false},
      {"flat data shorter than its header", 0, 0, true},
  };
  for (const Case& c : cases) {
    if (c.flat_header_only) {
      tools::Bytes b = tools::build_flat_mirrors({wall_mirror(0, -100, 400, 50)}, 0);
      flat(b);
      // The bytes stay in memory but the stated size is below the 16-byte header, so the size
      // alone must stop the reader.
      hfm_size = 12;
      hcm_addr = hcm_size = 0;
    } else {
      tools::CurvedMirror m;
      m.vertices = {{0, 0, 400, 1}, {0, -100, 400, 1}, {100, 0, 400, 1}, {100, -100, 400, 1}};
      tools::CurvedFacet f;
      f.normal = {0, 0, -1, 0};
      f.centre = {50, -50, 400, 1};
      f.outline.assign(4, {0, 0, 0});
      m.facets = {f};
      tools::Bytes b = tools::build_curved_mirrors({m}, 0);
      u32 w[4];
      std::memcpy(w, b.data() + 16, 16);
      w[c.field] = c.value;
      std::memcpy(b.data() + 16, w, 16);
      curved(b);
      hfm_addr = hfm_size = 0;
    }
    testutil::begin_capture();
    ts_mir_set();
    ts_mir_work();
    testutil::end_capture();
    EXPECT_EQ(tsmirflush, 0) << c.what;
    EXPECT_EQ(hfmcam.type, 0) << c.what;
  }
}

TEST_F(Mirror, MirrorOfMoreVerticesThanItsSurfacePacketHoldsIsKeptEmpty) {
  // The surface packet's vertices fill the scratchpad from byte 240, 48
  // bytes each: 336 of them, a flat mirror's fan two more than its outline.
  struct Case {
    bool curved;
    int vertices;
    // 336 vertices end at 240 + 336 * 48 = 16368, inside the 16384 bytes of the scratchpad, and
    // one more would end at 16416. The flat limit is 334 because the fan adds the centre and a
    // repeated first vertex.
    bool kept;
  } cases[] = {{false, 334, true}, {false, 335, false}, {true, 336, true}, {true, 337, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.curved ? "curved " : "flat ") << c.vertices);
    hfm_addr = hfm_size = hcm_addr = hcm_size = 0;
    if (c.curved) {
      tools::CurvedMirror m;
      for (int i = 0; i < c.vertices; ++i)
        m.vertices.push_back({static_cast<float>(i / 2), i % 2 ? -100.0f : 0.0f, 400, 1});
      tools::CurvedFacet f;
      f.normal = {0, 0, -1, 0};
      f.centre = {80, -50, 400, 1};
      f.len = 100;
      f.outline.assign(static_cast<size_t>(c.vertices), {0, 0, 0});
      m.facets = {f};
      curved(tools::build_curved_mirrors({m}, 0));
    } else {
      tools::FlatMirror m = wall_mirror(0, -100, 400, 50);
      // Copies of one corner are enough, since only the number of vertices matters here.
      m.outline.assign(static_cast<size_t>(c.vertices), m.outline[0]);
      flat(tools::build_flat_mirrors({m}, 0));
    }
    testutil::begin_capture();
    ts_mir_set();
    const std::string out = testutil::end_capture();
    const bool kept = c.curved ? static_cast<bool>(hcmirbuf[0].norm) : static_cast<bool>(hfmirbuf[0].norm);
    EXPECT_EQ(kept, c.kept) << out;
    EXPECT_EQ(out.find("vertices") != std::string::npos, !c.kept) << out;
  }
}

TEST_F(Mirror, NearerOfTwoMirrorsOnScreenIsChosen) {
  struct Case {
    float z0, z1;
    int chosen;
  } cases[] = {{400, 200, 1}, {200, 400, 0}};
  for (const Case& c : cases) {
    flat(tools::build_flat_mirrors({wall_mirror(-60, -100, c.z0, 40), wall_mirror(60, -100, c.z1, 40)}, 0));
    ts_mir_set();
    ts_mir_work();
    EXPECT_EQ(hfmcam.type, TS_MIR_FLAT);
    EXPECT_EQ(hfmcam.count, c.chosen);
    EXPECT_EQ(hfmcam.mir.get(), &hfmirbuf[c.chosen]);
  }
}

TEST_F(Mirror, MirrorOffScreenOrFacingAwayIsNotDrawn) {
  struct Case {
    const char* what;
    tools::FlatMirror m;
  } cases[] = {
      {"beside the view", wall_mirror(3000, -100, 400, 40)},
      {"behind the camera", wall_mirror(0, -100, -900, 40)},
  };
  tools::FlatMirror away = wall_mirror(0, -100, 400, 40);
  // Same place and size as a mirror that would be chosen, so only the direction of the normal can
  // rule it out.
  away.normal = {0, 0, 1, 0};
  for (const Case& c : cases) {
    flat(tools::build_flat_mirrors({c.m}, 0));
    ts_mir_set();
    ts_mir_work();
    EXPECT_EQ(hfmcam.type, 0) << c.what;
  }
  flat(tools::build_flat_mirrors({away}, 0));
  ts_mir_set();
  ts_mir_work();
  EXPECT_EQ(hfmcam.type, 0) << "facing away";
  // Hidden by the flag.
  flat(tools::build_flat_mirrors({wall_mirror(0, -100, 400, 40)}, 0));
  ts_mir_set();
  // Set between reading and choosing, so the mirror itself is valid and in view and the flag alone
  // hides it.
  hfmcam.flag = 1;
  ts_mir_work();
  EXPECT_EQ(hfmcam.type, 0);
}

TEST_F(Mirror, MirrorCameraStandsAtTheReflectionAndFlipsThePicture) {
  flat(tools::build_flat_mirrors({wall_mirror(0, -100, 400, 100)}, 0));
  ts_mir_set();
  camera(150, -100, -200, 0, 0.3f);
  ts_mir_work();
  ASSERT_EQ(hfmcam.type, TS_MIR_FLAT);
  // The camera at z -200 is 600 in front of the plane z 400.
  EXPECT_NEAR(hfmcam.mpos[0], 150, 0.05f);
  EXPECT_NEAR(hfmcam.mpos[1], -100, 0.05f);
  EXPECT_NEAR(hfmcam.mpos[2], 1000, 0.05f);
  // Negating the x column of the view-screen matrix turns the picture left to right, as a
  // reflection requires.
  EXPECT_FLOAT_EQ(hfmcam.vsm[0][0], -GameGbl.vsm[0][0]);
  // A point on the mirror lands where the game camera sees it.
  const FVECTOR p = {30, -120, 400, 1};
  // A point on the mirror plane is its own reflection, so both cameras must project it to the same
  // place. Screen positions carry four fraction bits, which makes the tolerance of 16 one pixel.
  IVECTOR a, b;
  sceVu0RotTransPers(a, GameGbl.wsm, p, 0);
  sceVu0RotTransPers(b, hfmcam.wsm, p, 0);
  EXPECT_NEAR(a[0], b[0], 16);
  EXPECT_NEAR(a[1], b[1], 16);
  EXPECT_EQ(screen_text(4, 3, 31).rfind("p ", 0), 0u);
  // The bounds of the program: 896 as an integer in smin's last word.
  s32 w;
  std::memcpy(&w, &hfmcam.smin[3], 4);
  EXPECT_EQ(w, 896);
  EXPECT_FLOAT_EQ(hfmcam.smax[3], 512.0f);
  EXPECT_FLOAT_EQ(hfmcam.smin[2], 1.0f);
}

// A curved mirror of n facets of width 100 on an arc behind z 400, the
// middle of the arc straight ahead of the camera.
tools::CurvedMirror arc_mirror(int n) {
  tools::CurvedMirror m;
  // w is the chord of one step, 600 * sin(0.175), or about 104. The circle's centre is at z 700
  // and the arc bulges toward the camera.
  const float step = 0.35f, r = 300.0f, w = 2 * r * std::sin(step / 2);
  std::vector<std::array<float, 2>> cols;  // x, z of each column
  for (int k = 0; k <= n; ++k) {
    const float a = (static_cast<float>(k) - n / 2.0f) * step;
    cols.push_back({r * std::sin(a), 400 + r - r * std::cos(a)});
    m.vertices.push_back({cols.back()[0], -200, cols.back()[1], 1});
    m.vertices.push_back({cols.back()[0], 0, cols.back()[1], 1});
  }
  for (int p = 0; p < n; ++p) {
    // The angle of the facet's middle. With n 3 it is -0.35, 0 and 0.35, so the middle facet has
    // the normal (0, 0, -1); with n 1 the only facet has it.
    const float mid = (static_cast<float>(p) + 0.5f - n / 2.0f) * step;
    tools::CurvedFacet f;
    f.normal = {std::sin(mid), 0, -std::cos(mid), 0};
    f.centre = {(cols[p][0] + cols[p + 1][0]) / 2, -100, (cols[p][1] + cols[p + 1][1]) / 2, 1};
    f.ry = kPi - mid;
    f.len = 150;
    for (int k = 0; k <= n; ++k) {
      // Offsets from facet p's centre along its own plane, covering every column. For p 1 of 3
      // they are -1.5, -0.5, 0.5 and 1.5 widths.
      const float along = (static_cast<float>(k) - p - 0.5f) * w;
      f.outline.push_back({std::cos(mid) * along, -100, std::sin(mid) * along});
      f.outline.push_back({std::cos(mid) * along, 100, std::sin(mid) * along});
    }
    m.facets.push_back(f);
  }
  return m;
}

TEST_F(Mirror, CurvedMirrorLeansTowardItsNeighbourUntilItFacesTheCamera) {
  struct Case {
    int facets;
    float yaw;
    bool interpolated;
  } cases[] = {
      {3, 0.0f, false},   // the middle facet faces the camera squarely
      {3, 0.08f, true},   // turned: the reflecting point moves toward a neighbour
      {3, -0.08f, true},  //
      {1, 0.08f, false},  // one facet has no neighbour
  };
  for (const Case& c : cases) {
    curved(tools::build_curved_mirrors({arc_mirror(c.facets)}, 0));
    ts_mir_set();
    camera(0, -100, -300, 0, c.yaw);
    ts_mir_work();
    ASSERT_EQ(hfmcam.type, TS_MIR_CURVED) << c.facets << " " << c.yaw;
    const HCMIR* m = &hcmirbuf[0];
    // The middle facet is the one picked at each of these yaws: 3 / 2 gives index 1 and 1 / 2
    // gives index 0.
    EXPECT_EQ(m->men, static_cast<u32>(c.facets / 2));
    const float* centre = m->center + 4 * m->men;
    // The facet centres are packed four floats apiece. The camera's own centre leaves the stored
    // one only when the mirror leans toward a neighbour, and ry stays exactly 0 otherwise.
    const float moved = std::fabs(hfmcam.cent[0] - centre[0]) + std::fabs(hfmcam.cent[2] - centre[2]);
    EXPECT_EQ(moved > 0.01f, c.interpolated) << c.facets << " " << c.yaw << ": " << moved;
    EXPECT_EQ(hfmcam.ry != 0.0f, c.interpolated);
  }
}

// The run written since the packet half's start as "ID QWC" of its tags.
std::vector<std::string> run_tags() {
  std::vector<std::string> out;
  for (const u_long128* q = p1_packet_top; q < p1_packet;) {
    u32 w[4];
    std::memcpy(w, q, 16);
    // A DMA tag holds its quadword count in the low 16 bits and its id in bits 28 to 30. The data
    // of a CNT follow the tag and must be stepped over, while a REF's lie elsewhere, so the next
    // tag comes right after it.
    const u32 id = (w[0] >> 28) & 7, qwc = w[0] & 0xffff;
    out.push_back((id == 1 ? "CNT " : id == 3 ? "REF " : "? ") + std::to_string(qwc));
    q += id == 1 ? qwc + 1 : 1;
  }
  return out;
}

TEST_F(Mirror, MirrorMapPacketsFrameTheMapBetweenEffectBufferAndFrame) {
  flat(tools::build_flat_mirrors({wall_mirror(0, -100, 400, 100)}, 0));
  ts_mir_set();
  ts_mir_work();
  ASSERT_EQ(hfmcam.type, TS_MIR_FLAT);
  // An empty map leaves only the packets that surround it, so the list of tags is fixed.
  VpmInfo = vpmINFO{};
  rvPathReset();
  tsDrawMirM();
  const std::vector<std::string> want = {"CNT 4", "CNT 3", "CNT 11", "CNT 5", "CNT 5",
                                         "REF 0", "CNT 4", "CNT 12", "CNT 4"};
  std::vector<std::string> got = run_tags();
  // The program's REF has the size of its image.
  ASSERT_EQ(got.size(), want.size());
  // The size has to be masked because it changes whenever the VU1 program does.
  got[5] = "REF 0";
  EXPECT_EQ(got, want);
  // FRAME_1 of the first packet: the effect buffer; of the last: the frame.
  const u64* q = reinterpret_cast<const u64*>(p1_packet_top);
  const u64* mir0 = q + 2 * 9;  // behind fog distance (5) and colour (4)
  EXPECT_EQ(mir0[2 * 3], TS_MIR_FRAME1);
  EXPECT_EQ(mir0[2 * 3 + 1], u64{SCE_GS_FRAME_1});
  // Quadwords before the second mirror packet, tags included: 9 for the fog, 12 for CNT 11, 6 for
  // each CNT 5 and 1 for the REF, 34 in all. The factor 2 turns quadwords into u64 steps.
  const u64* mir1 = q + 2 * (9 + 12 + 6 + 6 + 1);
  float smax[4];
  std::memcpy(smax, mir1 + 4, 16);
  EXPECT_FLOAT_EQ(smax[3], 512.0f);
  s32 w896;
  std::memcpy(&w896, reinterpret_cast<const u8*>(mir1 + 8) + 12, 4);
  EXPECT_EQ(w896, 896);
  EXPECT_NE(screen_text(4, 32, 2).find("mir 0(0) / 0"), std::string::npos) << screen_text(4, 32, 2);
}

TEST_F(Mirror, SurfacePacketHoldsTheClearTheEffectTextureAndTheFan) {
  flat(tools::build_flat_mirrors({wall_mirror(0, -100, 400, 100)}, 0));
  ts_mir_set();
  ts_mir_work();
  ASSERT_EQ(hfmcam.type, TS_MIR_FLAT);
  tsDrawMirT();
  const u64* q = ee_ptr<u64>(ee::kScratchBase);
  // The four outline vertices, the centre in front of them and the first outline vertex again at
  // the end. The packet is then 14 + 3 * 6 = 32 quadwords behind its tag.
  const int n = 4 + 2;
  EXPECT_EQ(q[0], u64{0x70000000u} | static_cast<u64>(14 + 3 * n));
  EXPECT_EQ(q[1], 0u);
  EXPECT_EQ(q[2 * 9], TS_MIR_TEX0_2);
  EXPECT_EQ(q[2 * 9 + 1], u64{SCE_GS_TEX0_2});
  // In a GIF tag the PRIM field is the 11 bits from bit 47 and the loop count the low 15 bits,
  // here one loop for each vertex.
  EXPECT_EQ((q[2 * 14] >> 47) & 0x7ff, TS_MIR_PRIM_FAN);
  EXPECT_EQ(q[2 * 14] & 0x7fff, static_cast<u64>(n));
  // The last vertex closes the fan on the first outline vertex.
  EXPECT_EQ(std::memcmp(q + 30 + 6 * (n - 1), q + 30 + 6, 48), 0);
  // Each vertex's texture position is its own screen position in the buffer.
  for (int i = 0; i < n; ++i) {
    float st[4];
    std::memcpy(st, q + 30 + 6 * i, 16);
    const u32* xyz = reinterpret_cast<const u32*>(q + 30 + 6 * i + 4);
    // xyz has four fraction bits. A vertex at x 2048 is stored as 32768 and gives (2048 - 1728) /
    // 1024 = 0.3125, or texel 320 of 1024. With the third value at 1, s is used undivided.
    EXPECT_NEAR(st[0], (static_cast<float>(xyz[0]) / 16 - 1728) / 1024, 1e-6f) << i;
    EXPECT_FLOAT_EQ(st[2], 1.0f);
  }
}

TEST_F(Mirror, OldBufferFlushSkipsItsFirstCallAfterTheAreaStart) {
  // The other half's OT uploads a marker to VU1 data memory.
  rvPathReset();
  const u32 marker[4] = {0x12345678, 1, 2, 3};
  rvMakeUnpackVif1(&p1_packet, marker, 1000, 1);
  rvP1Flush(p1_ot + EN_P1OT_MAP);
  // Changes halves again, so the marker now lies in the old one, which is the half tsPathFlushOld
  // sends.
  rvPathReset();
  u32* vu1 = ee_ptr<u32>(vu::kVu1Data + 1000 * 16);
  flat(tools::build_flat_mirrors({wall_mirror(0, -100, 400, 100)}, 0));
  ts_mir_set();
  for (const bool sent : {false, true}) {
    // Wiped before each call, so the marker can only come from the flush just made: none from the
    // first call after ts_mir_set, and the upload from the second.
    vu1[0] = 0;
    tsPathFlushOld();
    sceGsSyncPath(0, 0);
    EXPECT_EQ(vu1[0] == 0x12345678u, sent);
  }
}

TEST_F(Mirror, Area0B00DrawsMapAOrBByTheChosenMirror) {
  const auto map_of = [](int blocks) {
    std::vector<tools::MapBlock> b(static_cast<size_t>(blocks));
    for (int i = 0; i < blocks; ++i) b[i].opaque.quads.push_back(testutil::wall_quad(0, -10, 10, 0, 900.0f + i));
    return tools::build_vpm(b);
  };
  DecodeVpm2(testutil::place_bytes(map_of(3), 2), &VpmInfo);
  alignas(16) static V1100MIR pair;
  // The pair is relocated at stage start and recorded at area start.
  u32* a = testutil::place_bytes(map_of(1), 3);
  u32* b = testutil::place_bytes(map_of(2), 1);
  DecodeVpmTag(a);
  DecodeVpmTag(b);
  DecodeVpmS(a, &pair.infoA);
  DecodeVpmS(b, &pair.infoB);
  flat(tools::build_flat_mirrors({wall_mirror(-60, -100, 400, 40), wall_mirror(60, -100, 300, 40)}, 0));
  struct Case {
    bool pair;
    u32 a, b;
    int count;
    const char* total;
  } cases[] = {
      {true, 0, 0, 0, "/ 1"}, {true, 0, 0, 1, "/ 2"}, {false, 0, 0, 0, "/ 3"}, {true, TS_NONE, TS_NONE, 1, "/ 3"}};
  for (const Case& c : cases) {
    pair.addrA = c.a;
    pair.addrB = c.b;
    tsm1100 = c.pair ? ee_addr(&pair) : TS_NONE;
    ts_mir_set();
    ts_mir_work();
    ASSERT_EQ(hfmcam.type, TS_MIR_FLAT);
    // Overrides the choice of ts_mir_work, which would favour the nearer mirror 1, so that both
    // maps of the pair get their turn.
    hfmcam.count = c.count;
    UgFontScreenClr(scr_p[4]);
    rvPathReset();
    tsDrawMirM();
    EXPECT_NE(screen_text(4, 32, 2).find(c.total), std::string::npos) << screen_text(4, 32, 2);
  }
  tsm1100 = TS_NONE;
  VpmInfo = vpmINFO{};
}

}  // namespace
