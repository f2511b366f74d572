// The vertex transform: the VU0 routines one call at a time, and the rigid,
// skinned and morphed drivers against a vertex-by-vertex reference worked out
// here on the EE.
#include "render/sfxcalc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/console.h"
#include "platform/ee/arith.h"
#include "platform/vu/vu.h"
#include "render/sfxmot.h"
#include "render/sfxobj.h"
#include "render/vu/sfxvu0.h"
#include "tests/render/sfx_fixture.h"

namespace {

using sfxtest::ModelTest;

// ---------------------------------------------------------------------------
// The routines, with data written straight into VU0 data memory.

void put_vu0(u32 qaddr, int x, int y, int z, int w = 0) {
  // The address counts quadwords, so one vertex takes one address and its neighbour the next. The
  // words go in as plain integers; the routines turn them into floats themselves.
  int* q = platform::console().vu0->vi_at(qaddr);
  q[0] = x;
  q[1] = y;
  q[2] = z;
  q[3] = w;
}

void unit(FMATRIX m) { sceVu0UnitMatrix(m); }

class Vu0Routines : public ModelTest {
 protected:
  // The base class has to go first, since it starts the model system and runs Vu0ProgTrans before
  // any routine is called. SfxBoxInit then gives the bounding box its start values, and the
  // registers get scale 1 and no morph.
  void SetUp() override {
    ModelTest::SetUp();
    SfxBoxInit();
    registers(1.0f, 0.0f, 0.0f);
  }
  // The registers of a part with this geometry scale and morph weights.
  static void registers(float scale, float m0, float m1) {
    // c holds the factors that turn light into bytes, with 2048 for alpha. sc holds the geometry
    // scale, 1/255 for the light weights, and the two morph weights. In clip, 4095 bounds screen x
    // and y and 1048575 bounds w.
    FVECTOR c = {255, 255, 255, 2048}, sc = {scale, 0.003921568859368563f, m0, m1};
    FVECTOR clip = {4095, 4095, 32, 1048575};
    Vu0RegisterInit(Light3.LightColor, c, sc, clip, vmin, vmax, SFX_VERTEX_NOKICK, 0xD0);
  }
  // A matrix that keeps x, y and z and makes w the given value.
  static void w_matrix(FMATRIX m, float w) {
    // A position enters the product with a fourth component of 1, whatever put_vu0 stored there,
    // so m[3][3] alone becomes its w. With w 3, for example, an x of 1000 ends up at 333.33.
    unit(m);
    m[3][3] = w;
  }
};

TEST_F(Vu0Routines, ThePositionIsAcceptedOnlyStrictlyInsideTheWindow) {
  // The window is tested after the divide. At the far limit 20000 / 1048575 is about 0.019, still
  // above 0, so that case fails on w alone; its neighbour with w 1048574 shows the same point
  // passing.
  struct Case {
    const char* what;
    int x, y, z;
    float w;
    bool accept;
  } cases[] = {
      {"inside", 2048, 2048, 100, 1.0f, true},
      {"w 0 (behind the camera)", 2048, 2048, 100, 0.0f, false},
      {"w negative", 2048, 2048, 100, -2.0f, false},
      {"w just below the far limit", 20000, 20000, 5, 1048574.0f, true},
      {"w at the far limit", 20000, 20000, 5, 1048575.0f, false},
      {"x 0", 0, 2048, 100, 1.0f, false},
      {"x 4095", 4095, 2048, 100, 1.0f, false},
      {"x 4094", 4094, 2048, 100, 1.0f, true},
      {"x negative", -10, 2048, 100, 1.0f, false},
      {"y 4095", 2048, 4095, 100, 1.0f, false},
      {"z negative does not matter", 2048, 2048, -100, 1.0f, true},
  };
  for (const Case& c : cases) {
    // The box gathers over calls, so without a new start each case would inherit the extent of the
    // accepted ones before it.
    SfxBoxInit();
    registers(1.0f, 0.0f, 0.0f);
    FMATRIX m;
    w_matrix(m, c.w);
    SetMatrix(m);
    put_vu0(0, c.x, c.y, c.z);
    IVECTOR out;
    RotTransPers(&out, 0, 1);
    FVECTOR lo, hi;
    GetRegister(lo, hi);
    EXPECT_EQ(out[3], c.accept ? 0 : 0x8000) << c.what;
    // The box is compared for exact equality, so the quotient comes from the EE divide helper and
    // not from the host's own division.
    const float x = ee_fdiv(static_cast<float>(c.x), c.w);
    // A rejected vertex must leave the box at its start, minimum 2368 and maximum 1728. An
    // accepted one can only lower the minimum or raise the maximum: x 2048 gives 2048 for both,
    // while x 4094 leaves the minimum at 2368 and moves the maximum to 4094.
    EXPECT_EQ(lo[0], c.accept ? std::min(x, 2368.0f) : 2368.0f) << c.what << ": the box";
    EXPECT_EQ(hi[0], c.accept ? std::max(x, 1728.0f) : 1728.0f) << c.what << ": the box";
  }
}

TEST_F(Vu0Routines, ThePositionIsDividedByWAndTruncatedTo12_4) {
  FMATRIX m;
  w_matrix(m, 3.0f);
  m[0][0] = 0.5f;  // x halved first
  SetMatrix(m);
  put_vu0(0, 2000, 1000, 7);
  put_vu0(1, 3000, 3000, 30);
  IVECTOR out[2];
  RotTransPers(out, 0, 2);
  // 1000 / 3 = 333.33.., 7 / 3 = 2.33..: truncated after the 16.
  EXPECT_EQ(out[0][0], 5333);
  EXPECT_EQ(out[0][1], 5333);
  EXPECT_EQ(out[0][2], 37);
  // 3000 is halved to 1500, divided by 3 to 500 and stored in 12.4 as 8000.
  EXPECT_EQ(out[1][0], 8000) << "the next call reads the next quadword";
  FVECTOR lo, hi;
  GetRegister(lo, hi);
  // The box keeps the untruncated floats. Its smallest x comes from the first vertex and its
  // largest z, 30 / 3, from the second, so both vertices have to be gathered. The source register
  // ends at 2, one quadword on for each vertex read.
  EXPECT_FLOAT_EQ(lo[0], 1000.0f / 3.0f);
  EXPECT_FLOAT_EQ(hi[2], 10.0f);
  EXPECT_EQ(cfc2(SFXVU0_VI_SRC), 2u);
}

// One light along +x of colour 0.5, ambient 0.2; the light matrix passes the
// normal's x through (times `gain`).
void light_matrix(FMATRIX l, float gain) {
  // With the other entries zero, the second and third lights get a dot product of 0, so only the
  // first light and the ambient can add colour.
  std::memset(l, 0, sizeof(FMATRIX));
  l[0][0] = gain;
}

TEST_F(Vu0Routines, LightIsClampedSquaredAndScaledToBytes) {
  struct Case {
    const char* what;
    int nx;  // 4.12
    float gain;
    int want;
  } cases[] = {
      {"facing the light", 4096, 1.0f, static_cast<int>((0.5f * 1.0f + 0.2f) * 255.0f)},
      {"a dot product of 0.5: a quarter of the light", 2048, 1.0f, static_cast<int>((0.5f * 0.25f + 0.2f) * 255.0f)},
      {"facing away: the ambient alone", -4096, 1.0f, static_cast<int>(0.2f * 255.0f)},
      {"too bright: 255", 4096, 3.0f, 255},
  };
  FVECTOR c0 = {0.5f, 0.5f, 0.5f, 0}, none = {0, 0, 0, 0}, amb = {0.2f, 0.2f, 0.2f, 0};
  FMATRIX colour;
  // Each light's colour becomes a row of the matrix and the ambient becomes the last row, the one
  // that is added whatever the normal is.
  sceVu0LightColorMatrix(colour, c0, none, none, amb);
  for (const Case& c : cases) {
    FVECTOR k = {255, 255, 255, 2048}, sc = {1, 0.003921568859368563f, 0, 0}, clip = {4095, 4095, 32, 1048575};
    Vu0RegisterInit(colour, k, sc, clip, vmin, vmax, 0x8000, 0xD0);
    FMATRIX l;
    light_matrix(l, c.gain);
    SetMatrix(l);
    put_vu0(0, c.nx, 0, 0);
    IVECTOR out;
    GetRgb(&out, 0, 1);
    EXPECT_EQ(out[0], c.want) << c.what;
    EXPECT_EQ(out[2], c.want) << c.what;
    EXPECT_EQ(out[3], 255) << c.what << ": the default colours have no alpha, so A is 255";
  }
  // An ambient alpha of 0.25 gives 0.25 x 2048.
  amb[3] = 0.25f;
  // The ambient reaches the VU only through this matrix, so both the matrix and the registers have
  // to be made again after amb changes. The light matrix and the normal stay from the last case;
  // they cannot alter alpha, because the lights' own alpha is 0.
  sceVu0LightColorMatrix(colour, c0, none, none, amb);
  FVECTOR k = {255, 255, 255, 2048}, sc = {1, 0.003921568859368563f, 0, 0}, clip = {4095, 4095, 32, 1048575};
  Vu0RegisterInit(colour, k, sc, clip, vmin, vmax, 0x8000, 0xD0);
  IVECTOR out;
  GetRgb(&out, 0, 1);
  EXPECT_EQ(out[3], 512);
}

// Four joints: the position's weights are taken as they are (their common
// factor leaves with the divide) while the light's are scaled by 1/255.
TEST_F(Vu0Routines, PositionWeightsAreUnscaledAndLightWeightsScaled) {
  FMATRIX m[4], l[4];
  // All four joints get the same matrix, so the result depends only on the size of the weights and
  // not on which joint carries them.
  for (int k = 0; k < 4; ++k) {
    w_matrix(m[k], 1.0f);
    light_matrix(l[k], 1.0f);
  }
  // Each vertex has one quadword of weights, one word per joint, from 0 to 255. Here joint 0
  // carries everything: 255 for the first vertex and 51, a fifth of it, for the second.
  put_vu0(SFXVU0_WEIGHT, 255, 0, 0, 0);
  put_vu0(SFXVU0_WEIGHT + 1, 51, 0, 0, 0);
  put_vu0(0, 1000, 2000, 10);
  put_vu0(1, 1000, 2000, 10);
  SetMatrix4(m[0], m[1], m[2], m[3]);
  IVECTOR pos[2];
  RotTransPersWeight(pos, 0, SFXVU0_WEIGHT, 2);
  // The weighted x is 255000 with w 255 for the first vertex and 51000 with w 51 for the second.
  // Both divide to 1000, which is 16000 in 12.4.
  EXPECT_EQ(pos[0][0], 16000);
  EXPECT_EQ(pos[1][0], 16000) << "a fifth of the weight lands on the same point";
  EXPECT_EQ(pos[1][3], 0);

  // The normals overwrite the positions at addresses 0 and 1, while the weights written above stay
  // in place and serve this call too.
  put_vu0(0, 4096, 0, 0);
  put_vu0(1, 4096, 0, 0);
  SetMatrix4(l[0], l[1], l[2], l[3]);
  IVECTOR rgb[2];
  GetRgbWeight(rgb, 0, SFXVU0_WEIGHT, 2);
  const FMATRIX& c = Light3.LightColor;
  // With the default lights a normal along x gets c[0] x 1, or 1/25 of it.
  const float full = (c[0][0] * 1.0f + c[3][0]) * 255.0f;
  // The weight is applied to the dot product before the squaring, so 51 / 255 = 0.2 leaves 0.04 of
  // the light. The ambient is added afterwards and is not weighted.
  const float fifth = 51 * 0.003921568859368563f;
  const float part = (c[0][0] * (fifth * fifth) + c[3][0]) * 255.0f;
  EXPECT_EQ(rgb[0][0], static_cast<int>(full));
  EXPECT_EQ(rgb[1][0], static_cast<int>(part));
}

TEST_F(Vu0Routines, TheSpecularCoordinateIsTheViewNormalOnA64TexelMap) {
  FMATRIX s;
  unit(s);
  SetMatrix(s);
  // In 4.12 the normal is (0.5, -0.5, -1). Each coordinate is (n + 1) x 32 texels in 12.4, so x
  // gives 48 and y gives 16; z plays no part.
  put_vu0(0, 2048, -2048, -4096);
  IVECTOR out;
  GetSpecUV(&out, 0, 1);
  EXPECT_EQ(out[0], 48 * 16);
  EXPECT_EQ(out[1], 16 * 16);
}

TEST_F(Vu0Routines, ThePointEntryDividesXAndYAndKeepsTheProductInVf7) {
  FMATRIX m;
  w_matrix(m, 4.0f);
  SetMatrix(m);
  const float p[4] = {100, 200, 300, 1};
  // This entry has no C wrapper in the test: the point goes in by register, the program is started
  // at the entry's address, and the result comes back in the register that held the input.
  qmtc2(p, SFXVU0_VF_OUT);
  vcallms(SFXVU0_POINT);
  float out[4], undivided[4];
  qmfc2(out, SFXVU0_VF_OUT);
  qmfc2(undivided, SFXVU0_VF_MIN);
  EXPECT_EQ(out[0], 25.0f);
  EXPECT_EQ(out[1], 50.0f);
  EXPECT_EQ(out[2], 300.0f) << "z is not divided";
  // The undivided w must still be readable after the call, as the result register holds x and y
  // already divided by it.
  EXPECT_EQ(undivided[3], 4.0f);
}

TEST_F(Vu0Routines, ACallBetweenEntriesStops) {
  // The threadsafe style runs the test again from its start in a new process instead of going on
  // in a plain fork. GoogleTest restores the flag after the test, so others keep their own style.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(vcallms(0x08), "sfx_vu0: byte 0x8 of the program is no entry");
}

// ---------------------------------------------------------------------------
// The drivers against the reference.

struct Pseudo {
  // The fixed start value makes every run use the same numbers. Each call moves the state on, so
  // adding or reordering calls changes all the data drawn after them.
  u32 s = 12345;
  int next(int lo, int hi) {
    s = s * 1103515245u + 12345u;
    // The low 8 bits are dropped because the low bits of such a generator repeat quickly. Both
    // bounds are included, and lo equal to hi is allowed and gives lo.
    return lo + static_cast<int>((s >> 8) % static_cast<u32>(hi - lo + 1));
  }
};

std::vector<TYPE_VERT> positions(int n, Pseudo& r) {
  std::vector<TYPE_VERT> v;
  for (int i = 0; i < n; ++i) {
    // At the drivers' scale of 0.25 these reach 650, 350 and 750 either way. With joint 0 placed
    // 400 ahead, some points fall behind the camera, which expect_outputs relies on to see both
    // accepted and rejected vertices. The braces fix the order of the three draws.
    v.push_back({static_cast<s16>(r.next(-2600, 2600)), static_cast<s16>(r.next(-1400, 1400)),
                 static_cast<s16>(r.next(-3000, 3000))});
  }
  return v;
}

std::vector<TYPE_VERT> normals(int n, Pseudo& r) {
  std::vector<TYPE_VERT> v;
  for (int i = 0; i < n; ++i) {
    // The normals are not of unit length and point all ways, so negative dot products and colours
    // above 255 can both occur and reach the clamps.
    v.push_back({static_cast<s16>(r.next(-4096, 4096)), static_cast<s16>(r.next(-4096, 4096)),
                 static_cast<s16>(r.next(-4096, 4096))});
  }
  return v;
}

tools::GeomPart rigid(int n, Pseudo& r) {
  tools::GeomPart p;
  p.type = SFX_PARTS_FIX;
  p.verts = positions(n, r);
  p.norms = normals(n, r);
  p.uvs = {{0, 0}};
  // One short strip is enough here: the drivers are checked on every vertex of the part, not just
  // on those a strip names.
  p.strips = {{{0, 0, 0}, {1, 0, 1}, {2, 0, 2}}};
  return p;
}

tools::GeomPart skinned(int n, Pseudo& r, std::array<int16_t, 4> joints) {
  tools::GeomPart p;
  p.type = SFX_PARTS_SKIN;
  tools::JointBlock b;
  b.joints = joints;
  b.verts = positions(n, r);
  b.norms = normals(n, r);
  for (int i = 0; i < n; ++i) {
    // Each weight is drawn from what the earlier ones leave, and the fourth takes the rest, so the
    // sum is exactly 255. Weights of 100, 50 and 5 leave 100; a first weight of 255 leaves three
    // zeros.
    const int a = r.next(0, 255), c = r.next(0, 255 - a), d = r.next(0, 255 - a - c);
    b.weights.push_back({static_cast<u8>(a), static_cast<u8>(c), static_cast<u8>(d), static_cast<u8>(255 - a - c - d)});
  }
  p.blocks = {b};
  p.uvs = {{0, 0}};
  p.strips = {{{0, 0, 0}, {1, 0, 1}, {2, 0, 2}}};
  return p;
}

// Joint k's matrices: a turn, a place 400 ahead of the camera, the screen.
void pose_joints() {
  // The matrices the drivers read are written directly, so no motion has to be played and the
  // reference can use the very same values.
  for (int k = 0; k < SFX_COORD_MAX; ++k) {
    FMATRIX turn, place;
    sceVu0UnitMatrix(turn);
    FVECTOR rot = {0.1f * k, 0.3f + 0.2f * k, -0.05f * k, 0};
    sceVu0RotMatrix(turn, turn, rot);
    // The translation goes into a copy, so turn stays a pure rotation for the light and specular
    // matrices. Joint 0 lies at z 400 and joint 3 at z 490.
    sceVu0CopyMatrix(place, turn);
    place[3][0] = 20.0f * k;
    place[3][1] = -10.0f * k;
    place[3][2] = 400.0f + 30.0f * k;
    sceVu0MulMatrix(SfxLsMtx[k], Scr.VsMtx, place);
    sceVu0MulMatrix(SfxLcLightMtx[k], Light3.NormalLight, turn);
    sceVu0CopyMatrix(SfxLvSpecMtx[k], turn);
  }
}

using V4 = std::array<float, 4>;

V4 times(const FMATRIX m, const V4& v) {
  FVECTOR in = {v[0], v[1], v[2], v[3]}, out;
  sceVu0ApplyMatrix(out, m, in);
  return {out[0], out[1], out[2], out[3]};
}
V4 add(const V4& a, const V4& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2], a[3] + b[3]}; }
V4 mul(const V4& a, float s) { return {a[0] * s, a[1] * s, a[2] * s, a[3] * s}; }

struct Expected {
  int vertex[4], colour[4], spec[2];
};

// The fourth component is 0, which keeps any translation out of a normal. For a position the
// caller sets it to 1 after the scaling, so that the scale does not shrink the translation.
V4 raw(const TYPE_VERT& v, float k) { return {v.x * k, v.y * k, v.z * k, 0.0f}; }

// p is the position before the divide, d the three dot products with the lights and s the view
// normal. The caller has already done any blending over joints or targets, so one function serves
// all three drivers.
Expected reference(const V4& p, const V4& d, const V4& s) {
  Expected e{};
  // One reciprocal is taken and multiplied in, rather than three divisions. The results are
  // compared exactly, and the two ways can round differently.
  const float q = ee_fdiv(1.0f, p[3]);
  const float x = p[0] * q, y = p[1] * q, z = p[2] * q;
  const bool ok = x > 0 && x < 4095 && y > 0 && y < 4095 && p[3] > 0 && p[3] < 1048575;
  e.vertex[0] = ee_ftoi(x * 16);
  e.vertex[1] = ee_ftoi(y * 16);
  e.vertex[2] = ee_ftoi(z * 16);
  e.vertex[3] = ok ? 0 : 0x8000;
  // The 1 in the fourth place picks up the ambient row of the colour matrix in full.
  const V4 i = {std::max(d[0], 0.0f) * std::max(d[0], 0.0f), std::max(d[1], 0.0f) * std::max(d[1], 0.0f),
                std::max(d[2], 0.0f) * std::max(d[2], 0.0f), 1.0f};
  const V4 c = times(Light3.LightColor, i);
  for (int k = 0; k < 3; ++k) e.colour[k] = static_cast<int>(std::min(std::max(c[k] * 255.0f, 0.0f), 255.0f));
  // Alpha has a floor of 255 but no upper clamp here, unlike the three colours, which are held
  // between 0 and 255.
  e.colour[3] = ee_ftoi(std::max(c[3] * 2048.0f, 255.0f));
  e.spec[0] = ee_ftoi((s[0] + 1.0f) * 32.0f * 16.0f);
  e.spec[1] = ee_ftoi((s[1] + 1.0f) * 32.0f * 16.0f);
  return e;
}

void expect_outputs(const std::vector<Expected>& want, bool spec, const char* what) {
  int accepted = 0;
  for (size_t i = 0; i < want.size(); ++i) {
    for (int k = 0; k < 4; ++k) {
      // Rejected vertices are compared in full as well: their coordinates and colours must be
      // right, not just their flag. A failed ASSERT leaves only this helper, and the calling test
      // goes on.
      ASSERT_EQ(SfxVertexI[i][k], want[i].vertex[k]) << what << " vertex " << i << "[" << k << "]";
      ASSERT_EQ(SfxColorI[i][k], want[i].colour[k]) << what << " colour " << i << "[" << k << "]";
    }
    if (spec) {
      ASSERT_EQ(SfxSpecUVI[i][0], want[i].spec[0]) << what << " spec " << i;
      ASSERT_EQ(SfxSpecUVI[i][1], want[i].spec[1]) << what << " spec " << i;
    }
    accepted += want[i].vertex[3] == 0;
  }
  // If all vertices were accepted, or none, the comparison above would pass without exercising the
  // other outcome, so the data must hold both.
  EXPECT_GT(accepted, 0) << what << ": some vertices on screen";
  EXPECT_LT(accepted, static_cast<int>(want.size())) << what << ": some off";
}

class Drivers : public ModelTest {
 protected:
  SFXOBJ* object(std::vector<tools::GeomPart> parts) {
    tools::SubModel s;
    s.geometry = tools::build_geometry({0.25f, parts});
    // The chain has four joints, which sets the limit that joint ids are checked against.
    s.motion = tools::build_motion_container(sfxtest::chain_joints(4), {sfxtest::ramp_action(2, 4, false)});
    SFXOBJ* o = build(tools::build_model({tools::build_sub_model(s)}));
    pose_joints();
    return o;
  }
};

TEST_F(Drivers, ARigidPartOf129VerticesMatchesTheReference) {
  Pseudo r;
  const tools::GeomPart g = rigid(129, r);
  SFXOBJ* o = object({g});
  // The specular coordinates are only worked out for a part whose SpecType is set, so it has to be
  // switched on before the driver runs.
  o->pParts[0].SpecType = 1;
  SfxFixCalc(o, &o->pParts[0], SfxVertexI, SfxColorI, SfxSpecUVI);
  std::vector<Expected> want;
  for (int i = 0; i < 129; ++i) {
    V4 v = raw(g.verts[i], 0.25f);
    v[3] = 1.0f;
    const V4 n = raw(g.norms[i], 1.0f / 4096.0f);
    want.push_back(reference(times(SfxLsMtx[0], v), times(SfxLcLightMtx[0], n), times(SfxLvSpecMtx[0], n)));
  }
  expect_outputs(want, true, "rigid");
}

// A joint id beyond the motion's joints (7 of 4) counts as joint 0.
TEST_F(Drivers, AJointBlockOf65VerticesMatchesTheReference) {
  Pseudo r;
  const tools::GeomPart g = skinned(65, r, {2, 7, -1, 3});
  SFXOBJ* o = object({g});
  o->pParts[0].SpecType = 1;
  SfxSkinCalc(o, &o->pParts[0], SfxVertexI, SfxColorI, SfxSpecUVI);
  // The id -1 falls back to joint 0 just as 7 does, so joint 0's matrices are used twice, each
  // time with its own weight.
  const int joint[4] = {2, 0, 0, 3};
  std::vector<Expected> want;
  const tools::JointBlock& b = g.blocks[0];
  for (int i = 0; i < 65; ++i) {
    V4 v = raw(b.verts[i], 0.25f);
    v[3] = 1.0f;
    const V4 n = raw(b.norms[i], 1.0f / 4096.0f);
    V4 p{}, d{}, s{};
    for (int k = 0; k < 4; ++k) {
      // The position keeps the whole weight because w carries the same factor and the divide
      // removes it. Light and specular have no divide, so theirs are brought to a sum of about 1.
      const float wp = b.weights[i][k], wl = b.weights[i][k] * 0.003921568859368563f;
      const V4 pk = mul(times(SfxLsMtx[joint[k]], v), wp);
      const V4 dk = mul(times(SfxLcLightMtx[joint[k]], n), wl);
      const V4 sk = mul(times(SfxLvSpecMtx[joint[k]], n), wl);
      // The products are added in joint order, beginning with joint 0, since float sums depend on
      // the order and the comparison is exact.
      p = k == 0 ? pk : add(p, pk);
      d = k == 0 ? dk : add(d, dk);
      s = k == 0 ? sk : add(s, sk);
    }
    want.push_back(reference(p, d, s));
  }
  expect_outputs(want, true, "skinned");
}

TEST_F(Drivers, AMorphedBlockBlendsItsTwoTargets) {
  Pseudo r;
  const tools::GeomPart a = skinned(65, r, {0, 1, 2, 3}), b = skinned(65, r, {0, 1, 2, 3});
  SFXOBJ* o = object({a, b});
  PARTS& p = o->pParts[0];
  // Part 0 is turned into a morphed part by hand: its own data become target 0 and part 1's data
  // target 1. MimeWeight is the share of target 1, so target 0 gets 0.7.
  p.type = SFX_PARTS_MIME;
  p.vert_adrs_mime0 = p.vert_adrs;
  p.norm_adrs_mime0 = p.norm_adrs;
  p.vert_adrs_mime1 = o->pParts[1].vert_adrs;
  p.norm_adrs_mime1 = o->pParts[1].norm_adrs;
  p.MimeWeight = 0.3f;
  SfxMimeCalc(o, &p, SfxVertexI, SfxColorI, SfxSpecUVI);
  const float m0 = 1.0f - 0.3f, m1 = 0.3f;
  std::vector<Expected> want;
  for (int i = 0; i < 65; ++i) {
    const tools::JointBlock &ba = a.blocks[0], &bb = b.blocks[0];
    const V4 va = raw(ba.verts[i], 1.0f), vb = raw(bb.verts[i], 1.0f);
    // The targets are blended first and scaled by 0.25 afterwards. Joints and weights come from
    // the first target alone; those of the second are not used.
    V4 v = mul(add(mul(va, m0), mul(vb, m1)), 0.25f);
    v[3] = 1.0f;
    const V4 n = add(mul(raw(ba.norms[i], 1.0f / 4096.0f), m0), mul(raw(bb.norms[i], 1.0f / 4096.0f), m1));
    V4 pos{}, d{};
    for (int k = 0; k < 4; ++k) {
      const V4 pk = mul(times(SfxLsMtx[k], v), ba.weights[i][k]);
      const V4 dk = mul(times(SfxLcLightMtx[k], n), ba.weights[i][k] * 0.003921568859368563f);
      pos = k == 0 ? pk : add(pos, pk);
      d = k == 0 ? dk : add(d, dk);
    }
    want.push_back(reference(pos, d, {}));
  }
  expect_outputs(want, false, "morphed");
}

TEST_F(Drivers, SpecTypeZeroLeavesTheSpecularCoordinatesAlone) {
  Pseudo r;
  SFXOBJ* o = object({rigid(40, r), skinned(40, r, {0, 1, 2, 3})});
  // The marker fills the whole buffer. Both drivers are given the same output range, so one check
  // after the two calls covers them both.
  for (auto& q : SfxSpecUVI) q[0] = q[1] = -7;
  SfxFixCalc(o, &o->pParts[0], SfxVertexI, SfxColorI, SfxSpecUVI);
  SfxSkinCalc(o, &o->pParts[1], SfxVertexI, SfxColorI, SfxSpecUVI);
  for (int i = 0; i < 40; ++i) ASSERT_EQ(SfxSpecUVI[i][0], -7) << i;
}

tools::GeomPart quad_at(s16 x0) {
  tools::GeomPart p = sfxtest::quad_part();
  // After the scale of 0.25 the quad is 200 wide. The two used below span x -500 to -300 and 300
  // to 500, clear of each other.
  p.verts = {{x0, -100, 0}, {static_cast<s16>(x0 + 800), -100, 0}, {x0, 100, 0}, {static_cast<s16>(x0 + 800), 100, 0}};
  return p;
}

// The box: a part off screen keeps the start values (minimum above maximum);
// a part of mode 3 carries on from the part before, mode 0 starts anew.
TEST_F(Drivers, TheBoxStartsOrCarriesOnByOutlineMode) {
  SFXOBJ* o = object({quad_at(-2000), quad_at(1200)});
  auto box = [&](int part, IVECTOR out[2]) {
    SfxFixCalc(o, &o->pParts[part], SfxVertexI, SfxColorI, SfxSpecUVI);
    // The box is copied out at once, as the next driver call writes to the same place. Element 0
    // is the maximum and element 1 the minimum, both in 12.4.
    std::memcpy(out, bboxTmp, sizeof bboxTmp);
  };
  FMATRIX ahead, behind;
  sceVu0UnitMatrix(ahead);
  ahead[3][2] = 400.0f;
  sceVu0CopyMatrix(behind, ahead);
  behind[3][2] = -400.0f;
  // Rigid parts use joint 0's matrix, so replacing this one moves both quads. Behind the camera w
  // is negative and all four vertices are rejected.
  sceVu0MulMatrix(SfxLsMtx[0], Scr.VsMtx, behind);
  IVECTOR off[2];
  box(0, off);
  EXPECT_EQ(off[1][0], 2368 * 16);
  EXPECT_EQ(off[1][1], 2160 * 16);
  EXPECT_EQ(off[1][2], 1048575 * 16);
  EXPECT_EQ(off[0][0], 1728 * 16);
  EXPECT_EQ(off[0][2], 16);

  sceVu0MulMatrix(SfxLsMtx[0], Scr.VsMtx, ahead);
  IVECTOR left[2], right[2], both[2], after[2];
  box(0, left);
  box(1, right);
  // The joined box can only be told from either single one if the parts do not overlap.
  ASSERT_LT(left[0][0], right[1][0]) << "the two parts apart";
  o->pParts[1].OutLine = 3;
  // Part 0 is run again so that its box is the one part 1 carries on from; this copy is not looked
  // at. The joined box then has its minimum x from the left part and its maximum from the right.
  box(0, after);
  box(1, both);
  EXPECT_EQ(both[1][0], left[1][0]);
  EXPECT_EQ(both[0][0], right[0][0]);
  // In mode 0 the same sequence must give exactly the box of part 1 alone, with nothing left over
  // from part 0.
  o->pParts[1].OutLine = 0;
  box(0, after);
  box(1, both);
  EXPECT_EQ(std::memcmp(both, right, sizeof both), 0);
}

}  // namespace
