// Pictures of the animation set, a lit object model and a posed VX model,
// drawn end to end: packets, VIF1, the kernels, XGKICK and the GS.
#include <gtest/gtest.h>

#include <vector>

#include "platform/console.h"
#include "platform/graph/gstypes.h"
#include "platform/graph/libgraph.h"
#include "render/gspacket.h"
#include "render/map.h"
#include "render/mapdraw.h"
#include "render/packet.h"
#include "render/vpa.h"
#include "render/vpm.h"
#include "render/vpo.h"
#include "render/vu1chr.h"
#include "system/gamework.h"
#include "system/memory.h"
#include "tests/common/game_memory.h"
#include "tests/platform/gs_test_util.h"
#include "tests/render/map_fixture.h"
#include "tools/lib/gms_writer.h"
#include "tools/lib/sample_vpa.h"
#include "tools/lib/vpa_writer.h"

namespace {

using gstest::rgba;

constexpr int kW = 160, kH = 112;

class ObjPicture : public testing::Test {
 protected:
  // Every picture starts from the same state: fresh game memory, a 160 by 112 target, an eye at
  // the origin looking along +z, the sample textures loaded and the map registers already sent. A
  // test then only builds its own model and flushes its own slot.
  void SetUp() override {
    testutil::format_game_memory();
    testutil::map_picture(d_, kW, kH);
    ts_scrst_init(&tsmapst);
    // Both fog distances lie far beyond the depths of 200 to 300 at which the tests place their
    // models.
    VpmInfo.fog_near = 100000;
    VpmInfo.fog_far = 200000;
    for (int i = 0; i < 3; ++i) VpmInfo.fog_col[i] = 0;
    const FVECTOR eye = {0, 0, 0, 1}, dir = {0, 0, 1, 0};
    testutil::set_view(eye, dir, 160);
    GameGbl.cam.ang[0] = GameGbl.cam.ang[1] = GameGbl.cam.ang[2] = 0;
    // The sample's textures, and the map's GS registers and attributes.
    rvLoadGms(testutil::place_bytes(tools::sample_vpa_gms(0), 3));
    rvLoadGms(testutil::place_bytes(tools::sample_vpo_gms(0), 2));
    sceGsSyncPath(0, 0);
    rvPathReset();
    tsSetMapREG();
    tsInitAtrMain();
    // The map's set-up packets are flushed and waited for here, so they have reached the GS before
    // a test adds packets of its own.
    rvP1Flush(p1_ot + EN_P1OT_MAP);
    rvPathFlush();
    sceGsSyncPath(0, 0);
    ts_objtype = TS_NOW_VPO;
  }
  // These globals outlive the fixture, and infovpa describes data placed in game memory, which the
  // next set-up formats again. They are reset so that no later test works from the old set.
  void TearDown() override {
    infovpa = VPAINFO{};
    infovpa_size = 0;
    tsi_anm = nullptr;
    VpmInfo.block_list[0] = 0;
  }
  // Colour and depth of the target cleared: a sprite without the screen
  // offset, depth test ALWAYS; then the map's offset and test again.
  void clear() {
    d_.set(gs::kXyoffset_1, gstest::xyoffset(0, 0));
    d_.set(gs::kTest_1, 0x30000);
    d_.fill(0, 0, kW, kH, rgba(0, 0, 0));
    // The offsets are in sixteenths of a pixel and put drawing coordinate 2048, 2048 at the centre
    // of the target: x is (2048 - 80) * 16 = 31488, which makes 2048 land on column 80.
    d_.set(gs::kXyoffset_1, gstest::xyoffset((2048 - kW / 2) << 4, (2048 - kH / 2) << 4));
    d_.set(gs::kTest_1, 0x5000D);
  }
  // The flush links the packets written so far into the slot, the path flush starts the transfer,
  // and the sync waits for it to end. Without the wait the image could be read before the drawing
  // is done.
  void send(int slot) {
    rvP1Flush(p1_ot + slot);
    rvPathFlush();
    sceGsSyncPath(0, 0);
  }
  gstest::Drawer d_{*platform::console().gs};
};

TEST_F(ObjPicture, AnimationPartAtTwoPointsOfItsProgram) {
  tools::Piece a, b;
  tools::PieceQuad q;
  q.v = {tools::MapVertex{-30, -20, 0, 0, 0}, tools::MapVertex{30, -20, 0, 1, 0}, tools::MapVertex{-30, 20, 0, 0, 1},
         tools::MapVertex{30, 20, 0, 1, 1}};
  q.rgba = 0x80202080u;
  a.quads = {q};
  // The piece holds a copy of the quad, so q can be recoloured and used again. The two patterns
  // differ in colour alone, which makes a change of pattern show at a fixed pixel.
  q.rgba = 0x80208020u;
  b.quads = {q};
  const tools::Bytes set = [&] {
    std::vector<tools::Piece> pats = {a, b};
    // The sample set's white texture.
    sceGsTex0 t{};
    t.TBP0 = tools::kVpaTexBlock;
    t.TBW = 1;
    t.PSM = SCE_GS_PSMCT32;
    t.TW = t.TH = 3;
    t.TCC = 1;
    for (auto& p : pats) p.tex0 = gspk::reg(t);
    tools::VpaAnimation an;
    an.program = tools::vpa_assemble("PAT 0; TIME 10; PAT 1; VCL 6 0 0; SCLSX -0.04; TIME 100");
    an.places = {{0, {{-40, 0, 300}, {40, 10, 300}}, false}};
    return tools::build_vpa_set(pats, {an});
  }();
  DecodeVpo2(testutil::place_bytes(set, 0), &infovpa.vpoi);
  infovpa_size = static_cast<u32>(set.size());
  ts_anmVPA_init();
  // The list names block 1 and ends at the 0; the teardown empties it by putting the 0 first.
  VpmInfo.block_list[0] = 1;
  VpmInfo.block_list[1] = 0;
  // One game frame: the packet area is reset, the animation programs advance, and the result is
  // drawn and sent. The work step comes first, so each picture shows the state after that frame's
  // step.
  const auto frame = [this] {
    rvPathReset();
    ts_anmVPA_work();
    ts_anmVPA_draw();
    send(EN_P1OT_MAP);
  };
  frame();
  gstest::expect_golden(d_.image(), "render/vpa_part_start");
  const u32 first = d_.pixel(kW / 2 - 25, kH / 2);
  // These 24 frames draw over one another, so the target is cleared before the one that is
  // compared, the 26th. By then the program has left PAT 0 and its TIME 10 behind and is in the
  // long wait after PAT 1.
  for (int f = 0; f < 24; ++f) frame();
  clear();
  frame();
  gstest::expect_golden(d_.image(), "render/vpa_part_later");
  const u32 later = d_.pixel(kW / 2 - 25, kH / 2);
  EXPECT_NE(first, later) << "another pattern, faded";
}

TEST_F(ObjPicture, LitObjectModelPiece) {
  VPOINFO info{};
  DecodeVpo2(testutil::place_bytes(tools::build_vpo_model(tools::sample_vpo_box()), 0), &info);
  FMATRIX world, ls, nl, lc;
  sceVu0UnitMatrix(world);
  sceVu0RotMatrixY(world, world, 0.6f);
  sceVu0RotMatrixX(world, world, -0.4f);
  // The position is written after the rotations, which would otherwise swing it about the origin
  // along with the axes.
  world[3][2] = 250;
  sceVu0MulMatrix(ls, GameGbl.wsm, world);
  // One light from the upper left front, in the model's own axes; warm
  // colour and a dim ambient.
  const FVECTOR l0 = {0.6f, 0.5f, 0.6f, 0}, none = {0, 0, 0, 0};
  FVECTOR lw, ll;
  sceVu0ApplyMatrix(lw, world, const_cast<float*>(l0));
  (void)lw;
  FMATRIX inv;
  // The transpose of a pure rotation is its inverse. The transpose also moves the translation into
  // the fourth column, so the fourth row and column are cleared before the light is turned into
  // the model's axes.
  sceVu0TransposeMatrix(inv, world);
  inv[0][3] = inv[1][3] = inv[2][3] = 0;
  inv[3][0] = inv[3][1] = inv[3][2] = 0;
  sceVu0ApplyMatrix(ll, inv, const_cast<float*>(l0));
  sceVu0NormalLightMatrix(nl, ll, const_cast<float*>(none), const_cast<float*>(none));
  const FVECTOR c0 = {1.2f, 1.0f, 0.7f, 0}, amb = {0.25f, 0.25f, 0.3f, 0};
  sceVu0LightColorMatrix(lc, const_cast<float*>(c0), const_cast<float*>(none), const_cast<float*>(none),
                         const_cast<float*>(amb));
  rvPathReset();
  tsDrawVpo_st();
  tsDrawVpoLt(nl, lc);
  tsDrawVpoi(ls, &info, 0);
  tsDrawVpo_end();
  send(EN_P1OT_OBJ);
  gstest::expect_golden(d_.image(), "render/vpo_lit_box");
}

TEST_F(ObjPicture, PosedCharacterModel) {
  const tools::Bytes m = tools::sample_vx_model();
  u32* c = testutil::place_bytes(m, 0);
  // Words 1 to 3 of the file's head are byte offsets: the model, the textures and the end of the
  // textures. They are divided by 4 to step an int pointer, and their differences are the two
  // sizes passed to the decoder.
  int* vx = reinterpret_cast<int*>(c) + reinterpret_cast<u32*>(c)[1] / 4;
  int* gms = reinterpret_cast<int*>(c) + reinterpret_cast<u32*>(c)[2] / 4;
  TSVU1OBJ o{};
  ts_decode_pmVU1(&o, vx, gms, reinterpret_cast<u32*>(c)[2] - reinterpret_cast<u32*>(c)[1],
                  reinterpret_cast<u32*>(c)[3] - reinterpret_cast<u32*>(c)[2]);
  ASSERT_EQ(o.skin_num, 1);
  static FMATRIX ls[2], lc[2], col;
  FMATRIX w0, w1;
  sceVu0UnitMatrix(w0);
  sceVu0RotMatrixZ(w0, w0, 0.3f);
  w0[3][1] = 30;
  w0[3][2] = 200;
  // The upper joint bent further and moved up the bar.
  FMATRIX bend;
  sceVu0UnitMatrix(bend);
  sceVu0RotMatrixZ(bend, bend, 0.8f);
  bend[3][1] = -30;
  // The bend is applied first and the lower joint's matrix after it, so the upper joint inherits
  // that joint's place and turn: 0.3 + 0.8 = 1.1 radians about z in all.
  sceVu0MulMatrix(w1, w0, bend);
  sceVu0MulMatrix(ls[0], GameGbl.wsm, w0);
  sceVu0MulMatrix(ls[1], GameGbl.wsm, w1);
  const FVECTOR l0 = {0, 0, 1, 0}, none = {0, 0, 0, 0};
  // Both joints can share one light matrix because the light lies along z and the joints turn only
  // about z, which leaves its direction the same in either joint's axes.
  for (FMATRIX& l : lc)
    sceVu0NormalLightMatrix(l, const_cast<float*>(l0), const_cast<float*>(none), const_cast<float*>(none));
  const FVECTOR c0 = {1.0f, 0.9f, 0.8f, 0}, amb = {0.2f, 0.2f, 0.2f, 0};
  sceVu0LightColorMatrix(col, const_cast<float*>(c0), const_cast<float*>(none), const_cast<float*>(none),
                         const_cast<float*>(amb));
  rvPathReset();
  ts_draw_pmVU1(&o, 2, ls, lc, &col);
  send(EN_P1OT_OBJ);
  gstest::expect_golden(d_.image(), "render/vx_posed");
  // Counts the pixels that differ from the cleared colour, so an empty picture fails even if the
  // stored one is empty too.
  int lit = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) lit += d_.pixel(x, y) != rgba(0, 0, 0);
  EXPECT_GT(lit, 100);
}

}  // namespace
