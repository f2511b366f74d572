/*
 * Checks the state that SfxSystemInit leaves behind for the effects drawing: the screen matrices,
 * three default lights and the specular register packet, all held in globals. It also checks the
 * routines that point GS context 2 at the frame or at the effect buffer. Matrices are tested by
 * sending known points and normals through them, register set-up by tracing the exact writes and
 * their order. The tests that need the game's own drawing environments first run rvInitDma and
 * rvGsInitEnv.
 */
#include "render/screnv.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/console.h"
#include "platform/graph/gstypes.h"
#include "render/gsenv.h"
#include "render/packet.h"
#include "render/sfxsys.h"
#include "system/gamework.h"
#include "system/stageinit.h"
#include "tests/platform/gs_trace.h"

namespace {

using testutil::GsTrace;
using testutil::GsWrite;
using W = std::vector<GsWrite>;

template <class T>
u64 raw(const T& r) {
  // Copies the first 8 bytes of a bit-field register structure, so that it can be compared with
  // the 64-bit value the trace recorded.
  u64 v;
  std::memcpy(&v, &r, 8);
  return v;
}

class ScreenEnv : public testing::Test {
 protected:
  void SetUp() override { SfxSystemInit(PsfxWorkBuff); }
};

TEST_F(ScreenEnv, ScreenInitLooksAlongZFromTheOriginWithYUp) {
  for (int r = 0; r < 4; ++r) {
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Scr.WvMtx[r][i], r == i ? 1.0f : 0.0f) << r << i;
  }
  // A point 640 ahead, 100 right and 100 down lands 100 and 46 pixels from
  // the centre of the drawing space; the near plane has the deepest depth.
  FVECTOR p = {100, 100, 640, 1};
  // x and y come out in sixteenths of a pixel, hence the factor 16 below.
  IVECTOR s;
  sceVu0RotTransPers(s, Scr.WsMtx, p, 1);
  EXPECT_NEAR(s[0], (2048 + 100) * 16, 1);
  EXPECT_NEAR(s[1], (2048 + 46) * 16, 1);
  FVECTOR near = {0, 0, 1, 1};
  sceVu0RotTransPers(s, Scr.WsMtx, near, 1);
  EXPECT_NEAR(s[2], 1048575, 1);
  EXPECT_EQ(Scr.FarZ, 65535.0f);
}

TEST_F(ScreenEnv, GetWsMtxFollowsTheCameraFields) {
  Scr.camera_p[2] = -100.0f;
  // The matrices follow the camera fields only when this is called. With the eye moved back by
  // 100, the world origin lies 100 ahead of it.
  GetWsMtx();
  FVECTOR origin = {0, 0, 0, 1}, v;
  sceVu0ApplyMatrix(v, Scr.WvMtx, origin);
  EXPECT_FLOAT_EQ(v[2], 100.0f);
}

TEST_F(ScreenEnv, DefaultLightsShineFromTwoSidesOverAGreyAmbient) {
  // A normal facing the first light gets its full colour over the ambient.
  const float k = 0.70710677f;
  // The normal has unit length, so facing the first light gives 2 * k * k = 1. The second light
  // shines from the opposite side and gives -1, and the third has no direction and gives 0.
  FVECTOR n = {-k, -k, 0, 1}, d;
  sceVu0ApplyMatrix(d, Light3.NormalLight, n);
  EXPECT_NEAR(d[0], 1.0f, 1e-6);
  EXPECT_NEAR(d[1], -1.0f, 1e-6);
  EXPECT_EQ(d[2], 0.0f);
  // The 1 in w brings in the ambient row, so the 0.7 is the first light's red and the ambient red
  // together.
  FVECTOR lit = {1, 0, 0, 1}, c;
  sceVu0ApplyMatrix(c, Light3.LightColor, lit);
  EXPECT_FLOAT_EQ(c[0], 0.7f);
  EXPECT_FLOAT_EQ(c[3], 0.0f);
}

TEST_F(ScreenEnv, SpecularEnvironmentTakesTheDefaultSphereMapWithoutSlot35) {
  const u64* q = reinterpret_cast<const u64*>(SpecGsEnv);
  // The low 15 bits of the tag are the loop count, one for each of the 10 registers listed below.
  // With the tag itself that makes the 11 quadwords in SpecGsEnvInd.
  EXPECT_EQ(q[0] & 0x7fff, 10u);
  EXPECT_EQ(q[0] >> 60, 1u) << "NREG 1";
  EXPECT_EQ(q[1], 0xeu);
  const std::vector<std::pair<u64, u64>> want = {
      {SCE_GS_TEX0_2, SPEC_TEX0_DEFAULT},
      {SCE_GS_TEX1_2, 0x60},
      {SCE_GS_TEST_2, 0x50003},
      {SCE_GS_ALPHA_2, 0x7F00000068},
      {SCE_GS_ZBUF_2, 0x3A00008C},
      {SCE_GS_FBA_2, 1},
      {SCE_GS_FBA_1, 0},
      {SCE_GS_TEXA, 0x4000000040},
      {SCE_GS_CLAMP_2, 0},
      {SCE_GS_RGBAQ, 0x80808080},
  };
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(q[2 + 2 * i + 1], want[i].first) << i;
    EXPECT_EQ(q[2 + 2 * i], want[i].second) << i;
  }
  EXPECT_EQ(SpecGsEnvInd, 11);
}

TEST_F(ScreenEnv, SetDefaultDrawEnvRestoresTheBufferBeingDrawn) {
  rvInitDma();
  rvGsInitEnv();
  const sceGsDBuffDc& db = GameGbl.db;
  struct Case {
    u32 fr;
    const sceGsDrawEnv2& env;
  } cases[] = {{1, db.draw02}, {2, db.draw12}};
  for (const Case& c : cases) {
    GameGbl.fr = c.fr;
    GsTrace t;
    SetDefaultDrawEnv();
    EXPECT_EQ(t.writes, (W{{SCE_GS_FRAME_2, raw(c.env.frame2)},
                           {SCE_GS_XYOFFSET_2, raw(c.env.xyoffset2)},
                           {SCE_GS_ZBUF_2, raw(c.env.zbuf2)},
                           {SCE_GS_SCISSOR_2, raw(c.env.scissor2)}}))
        << "frame " << c.fr;
  }
  // If the two buffers had the same frame register, the cases above could not tell which one was
  // restored.
  EXPECT_NE(raw(db.draw02.frame2), raw(db.draw12.frame2));
}

TEST_F(ScreenEnv, EffBuffClearBlackensTheEffectBuffer) {
  // The frame's scissor, as the game's drawing environment leaves it.
  rvInitDma();
  rvGsInitEnv();
  GameGbl.fr = 1;
  SetDefaultDrawEnv();
  auto& mem = platform::console().gs->memory();
  mem.write(gs::Psm::CT32, 0xB4 * 32, 10, 320, 100, 0xffffffffu);
  // The trace starts after the frame's environment is restored, so the first 8 writes it holds are
  // those of EffBuffClear itself.
  GsTrace t;
  EffBuffClear();
  EXPECT_EQ(mem.read(gs::Psm::CT32, 0xB4 * 32, 10, 320, 100), 0u);
  EXPECT_EQ(mem.read(gs::Psm::CT32, 0xB4 * 32, 10, 0, 0), 0u);
  const W env(t.writes.begin(), t.writes.begin() + 8);
  EXPECT_EQ(env, (W{{SCE_GS_FRAME_2, 0xA00B4},
                    {SCE_GS_ZBUF_2, 0x13A00008C},
                    {SCE_GS_XYOFFSET_2, 0x790000006C00},
                    {SCE_GS_TEST_2, 3},
                    {SCE_GS_ALPHA_2, 0x20},
                    {SCE_GS_TEXA, 0},
                    {SCE_GS_FBA_2, 0},
                    {SCE_GS_PABE, 0}}));
}

TEST_F(ScreenEnv, SetEffBuffRoutesContext2WithoutClearing) {
  GsTrace t;
  SetEffBuff();
  // The same depth and frame values as in the clear, but these are the only two writes, so nothing
  // is drawn.
  EXPECT_EQ(t.writes, (W{{SCE_GS_ZBUF_2, 0x13A00008C}, {SCE_GS_FRAME_2, 0xA00B4}}));
}

}  // namespace
