#include <gtest/gtest.h>

#include <vector>

#include "effects/framework/cveffect.h"
#include "effects/framework/cvreflection.h"
#include "effects/framework/cvtexmanager.h"
#include "platform/console.h"
#include "platform/graph/gstypes.h"
#include "platform/gs/gs.h"
#include "tests/effects/framework/pass_fixture.h"
#include "tests/platform/gs_test_util.h"
#include "tests/system/picture_memory.h"
#include "tools/lib/effect_writer.h"
#include "tools/lib/sample_area_effects.h"

namespace {

using gs::Psm;
using REGS = CPacketStrip::REGS;

constexpr u32 kPacketAt = ee::kScratchBase + 0x280;
constexpr int kBase = 27, kReflect = 26;

class Reflections : public testutil::EffectPass {
 protected:
  void SetUp() override {
    EffectPass::SetUp();
    load_area_textures();
    // As the area set-up leaves a pool model: the surface modulated with
    // its alpha and clamped, the reflection repeated.
    model.Init(kBase, kReflect);
    const CTexManager& tm = *CTexManager::Instance();
    model.CBillBoard::m_tex0 = tm.Tex0(kBase, 1, 0);
    model.CBillBoard::m_clamp = tm.RegionClamp(kBase);
    model.m_tex0 = tm.Tex0(kReflect, 0, 0);
    model.m_clamp = tm.RegionRepeat(kReflect);
    look_along_z(-200.0f);
    pk.Init(ee_ptr<void>(kPacketAt));
  }

  // The model's quad scaled by size and moved to (x, y) in the z = 0 plane.
  CReflection::CParam placed(float x, float y, float size) {
    CFMatrix lwm;
    sceVu0UnitMatrix(lwm);
    lwm.m[0][0] = lwm.m[1][1] = size;
    lwm.m[3][0] = x;
    lwm.m[3][1] = y;
    CReflection::CParam param;
    param.Init(model, lwm);
    return param;
  }
  bool make(CReflection::CParam& param, CFVector camera, CIVector colour) {
    return model.MakePacket(&pk, &param, wsm(), &camera, &colour);
  }
  static CFMatrix* wsm() { return reinterpret_cast<CFMatrix*>(GameGbl.wsm); }
  // Pass 2's vertices: after the DMA tag, pass 1's state (tag and four
  // writes), pass 1's tag and vertices, pass 2's state.
  static REGS* pass2(int i) { return reinterpret_cast<REGS*>(ee_ptr<u8>(kPacketAt) + 16 * (1 + 5 + 13 + 5 + 1)) + i; }
  int written_qw() const { return static_cast<int>((pk.m_end.raw() - kPacketAt) / 16); }

  CReflection model;
  CGifPacket pk;
};

TEST_F(Reflections, CornersGiveTheirPlane) {
  CFVector c[4];
  c[0].Set(0, 0, 0, 1);
  c[1].Set(1, 0, 0, 1);
  c[2].Set(0, 1, 0, 1);
  c[3].Set(1, 1, 0, 1);
  CReflection::CParam p;
  p.Init(model, c);
  EXPECT_EQ((std::vector<float>{p.Plane().x, p.Plane().y, p.Plane().z, p.Plane().w}), (std::vector<float>{0, 0, 1, 0}));
  // Placed by a matrix: a quad moved to z = 30 facing the same way.
  CFMatrix lwm;
  sceVu0UnitMatrix(lwm);
  lwm.m[3][2] = 30.0f;
  p.Init(model, lwm);
  EXPECT_EQ(p.Point(3).x, 0.5f);
  EXPECT_EQ(p.Point(3).z, 30.0f);
  EXPECT_EQ(p.Plane().w, -30.0f);
}

TEST_F(Reflections, TextureFollowsTheMirroredView) {
  CTexManager::FENV env;
  CTexManager::Instance()->Get(&env, kReflect);
  ASSERT_EQ(model.m_fenv.w, env.w);
  CReflection::CParam p = placed(0, 0, 100);  // plane z = 0, corner 0 at (-50, -50, 0)

  struct Case {
    const char* what;
    CFVector camera;
    float s, t;  // of corner 0, over Q
  };
  auto at = [](float x, float y, float z) {
    CFVector v;
    v.Set(x, y, z, 1);
    return v;
  };
  const float l = env.x, top = env.y, w = env.w, h = env.h;
  const Case cases[] = {
      // Mirrored to (-50, -50, -10): corner 0 seen along +z.
      {"camera in front", at(-50, -50, 10), l + 1.5f * w, top + 3.0f * h},
      // In the plane: not moved; seen along -x, then +x.
      {"camera to the right in the plane", at(50, -50, 0), l, top + 1.5f * h},
      {"camera to the left in the plane", at(-150, -50, 0), l + 3.0f * w, top + 1.5f * h},
  };
  for (const Case& c : cases) {
    pk.Init(ee_ptr<void>(kPacketAt));
    ASSERT_TRUE(make(p, c.camera, CIVector{{128}, {128}, {128}, {64}})) << c.what;
    const REGS& v = *pass2(0);
    EXPECT_NEAR(v.stq.s, c.s * v.stq.q, 1e-6f) << c.what;
    EXPECT_NEAR(v.stq.t, c.t * v.stq.q, 1e-6f) << c.what;
    EXPECT_EQ(v.rgba.a, 0) << c.what;
  }
}

TEST_F(Reflections, ASurfaceOffTheScreenKeepsOnlyThePass1State) {
  struct Case {
    const char* what;
    float x;
  };
  // Left of the guard box but inside the 16-bit screen; past the screen.
  for (const Case& c : {Case{"left of the screen", -250}, Case{"outside the 16-bit screen", -20000}}) {
    pk.Init(ee_ptr<void>(kPacketAt));
    CReflection::CParam p = placed(c.x, 0, 100);
    EXPECT_FALSE(make(p, CFVector{{0}, {0}, {-200}, {1}}, CIVector{{128}, {128}, {128}, {64}})) << c.what;
    EXPECT_EQ(written_qw(), 1 + 5 + 1) << c.what << ": DMA tag, the state, the next tag's slot";
    const u64* first = ee_ptr<u64>(kPacketAt + 32);
    EXPECT_EQ(first[1], static_cast<u64>(SCE_GS_ALPHA_2));
    EXPECT_EQ(first[0], 0x4au);
  }
}

TEST_F(Reflections, Pass2LeavesTheFrameAlpha) {
  gs::LocalMemory& vram = platform::console().gs->memory();
  const u32 frame = GameGbl.db.draw02.frame2.FBP * 32;
  for (int y = 0; y < 224; ++y)
    for (int x = 0; x < 640; ++x) vram.write(Psm::CT32, frame, 10, x, y, gstest::rgba(40, 60, 120, 0x20));
  CGifPacket env;
  env.Init(ee_ptr<void>(ee::kScratchBase + 0x2000));
  cvSetEff2GsEnv(&env);
  env.SendFromSPAD();
  sceDmaSync(DmaChGIF, 0, 0);

  // Two surfaces over the same pixels: each blends with the alpha its own
  // pass 1 left.
  for (int a : {0x40, 0x10}) {
    pk.Init(ee_ptr<void>(kPacketAt));
    CReflection::CParam p = placed(0, 0, 100);
    ASSERT_TRUE(make(p, CFVector{{0}, {0}, {-200}, {1}}, CIVector{{128}, {128}, {128}, {a}}));
    pk.SendFromSPAD();
    sceDmaSync(DmaChGIF, 0, 0);
    const u32 centre = vram.read(Psm::CT32, frame, 10, 320, 112);
    EXPECT_EQ(centre >> 24, static_cast<u32>(a)) << "the surface's alpha, texture alpha full";
    EXPECT_NE(centre & 0xffffff, gstest::rgba(40, 60, 120, 0) & 0xffffff) << "the reflection was blended in";
    EXPECT_EQ(vram.read(Psm::CT32, frame, 10, 20, 20), gstest::rgba(40, 60, 120, 0x20)) << "outside the surface";
  }
}

}  // namespace
