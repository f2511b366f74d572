// The model vertex transform: a skinned part through the VU0 path (VIF0
// batches, one microprogram call per element) beside the same arithmetic as
// a plain C++ loop in the same run; and whole draws of the sample model
// (transform, strip packets, specular pass, outline) counted per 16.7 ms
// field.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "bench/rate_reporter.h"
#include "platform/console.h"
#include "platform/ee/arith.h"
#include "platform/ee/memory.h"
#include "platform/host/game_thread.h"
#include "render/gsenv.h"
#include "render/outline.h"
#include "render/packet.h"
#include "render/screnv.h"
#include "render/sfxcalc.h"
#include "render/sfxobj.h"
#include "render/sfxsys.h"
#include "system/gamework.h"
#include "system/stageinit.h"
#include "tests/common/place.h"
#include "tools/lib/gms_writer.h"
#include "tools/lib/model_writer.h"
#include "tools/lib/sample_models.h"

namespace {

constexpr u32 kDataAt = 0x01000000;
constexpr int kBlocks = 4, kPerBlock = 64;
constexpr int kVertices = kBlocks * kPerBlock;

testutil::Placer g_data(kDataAt);
template <class T = int>
T* place(const tools::Bytes& b) {
  return g_data.place<T>(b);
}

// A skinned part of four blocks of 64 vertices over four joints each, most
// of them on screen, with a specular pass.
tools::GeomPart skinned_part() {
  tools::GeomPart p;
  p.type = SFX_PARTS_SKIN;
  u32 s = 777;
  auto next = [&s](int lo, int hi) {
    // A linear congruential step from a fixed seed, so each run builds the same part. The low
    // eight bits are dropped because they repeat after short cycles. Both lo and hi can come up.
    s = s * 1103515245u + 12345u;
    return lo + static_cast<int>((s >> 8) % static_cast<u32>(hi - lo + 1));
  };
  for (int b = 0; b < kBlocks; ++b) {
    tools::JointBlock jb;
    // Each block starts one joint further on: block 2 blends joints 2, 3, 0 and 1.
    jb.joints = {static_cast<s16>(b), static_cast<s16>((b + 1) % 4), static_cast<s16>((b + 2) % 4),
                 static_cast<s16>((b + 3) % 4)};
    for (int i = 0; i < kPerBlock; ++i) {
      jb.verts.push_back(
          {static_cast<s16>(next(-300, 300)), static_cast<s16>(next(-300, 300)), static_cast<s16>(next(-300, 300))});
      jb.norms.push_back({static_cast<s16>(next(-4096, 4096)), static_cast<s16>(next(-4096, 4096)), -2000});
      // Each weight is drawn from what the earlier ones leave, and the fourth takes the rest, so
      // the four sum to 255. With a = 100, c = 50 and d = 30 the last is 75.
      const int a = next(0, 255), c = next(0, 255 - a), d = next(0, 255 - a - c);
      jb.weights.push_back(
          {static_cast<u8>(a), static_cast<u8>(c), static_cast<u8>(d), static_cast<u8>(255 - a - c - d)});
    }
    p.blocks.push_back(jb);
  }
  p.uvs = {{0, 0}};
  p.strips = {{{0, 0, 0}, {1, 0, 1}, {2, 0, 2}}};
  return p;
}

tools::GeomPart g_part;
SFXOBJ* g_obj;

void setup_part() {
  platform::reset_console();
  // Starts placing again at kDataAt, so repeated setups don't move further through memory.
  g_data = testutil::Placer(kDataAt);
  SfxSystemInit(PsfxWorkBuff);
  Vu0ProgTrans();
  g_part = skinned_part();
  tools::SubModel sub;
  // plain_transform multiplies positions by the same 0.25; the two must change together.
  sub.geometry = tools::build_geometry({0.25f, {g_part}});
  // Four joints in a chain, each hanging from the one before, with a single row of rotations that
  // turns the last three.
  sub.motion = tools::build_motion_container(
      {{-1, {}, {}}, {0, {0, -10, 0}, {}}, {1, {0, -10, 0}, {}}, {2, {0, -10, 0}, {}}}, {[] {
        tools::ActionData a;
        a.rot = {{{0, 0, 0}, {500, 0, 0}, {0, 700, 0}, {0, 0, 900}}};
        return a;
      }()});
  g_obj = SetSfxObject(place(tools::build_model({tools::build_sub_model(sub)})));
  FVECTOR rot = {0, 0.3f, 0, 0}, pos = {0, 0, 300, 1};
  SetBaseMatrix(g_obj, &rot, &pos, 0);
  // The joint matrices must be worked out before timing starts; plain_transform reads them as they
  // stand and never updates them.
  GetMotion(g_obj);
  g_obj->pParts[0].SpecType = 1;
}

// The same arithmetic on the EE: per vertex the four joints' weighted
// products, the divide, the window and the box; per normal the weighted
// light with its clamp, square and colour matrix, and the sphere-map
// coordinate.
IVECTOR g_vert[kVertices], g_col[kVertices], g_spec[kVertices];

void apply(float out[4], const FMATRIX m, const float v[4]) {
  // Vectors are rows, so m[3] holds the translation: v[3] = 1 applies it to a position and 0
  // leaves it out for a normal. out must not be the same array as v, which is still read after
  // out[0] is written.
  for (int i = 0; i < 4; ++i) out[i] = m[0][i] * v[0] + m[1][i] * v[1] + m[2][i] * v[2] + m[3][i] * v[3];
}

void plain_transform() {
  // The box starts inside out, with lo above hi on each axis, and stays so if no vertex is
  // accepted. These starts also bound the result: a lone vertex at x = 3000 leaves lo[0] at 2368.
  float lo[3] = {2368, 2160, 1048575}, hi[3] = {1728, 1936, 1};
  const FMATRIX& colour = Light3.LightColor;
  int out = 0;
  for (const tools::JointBlock& b : g_part.blocks) {
    int j[4];
    // The model has four joints, so indices are held to 0..3 before they pick a matrix.
    for (int k = 0; k < 4; ++k) j[k] = std::clamp<int>(b.joints[k], 0, 3);
    for (size_t i = 0; i < b.verts.size(); ++i, ++out) {
      const float v[4] = {b.verts[i].x * 0.25f, b.verts[i].y * 0.25f, b.verts[i].z * 0.25f, 1.0f};
      const float n[4] = {b.norms[i].x / 4096.0f, b.norms[i].y / 4096.0f, b.norms[i].z / 4096.0f, 0.0f};
      float p[4] = {}, d[4] = {}, s[4] = {};
      for (int k = 0; k < 4; ++k) {
        float t[4];
        // Positions can use the raw 0..255 weights, because x, y, z and w all carry the same
        // factor of 255 and the divide by p[3] cancels it. The light and specular sums are never
        // divided, so their weights are scaled by 1/255 first.
        const float wp = b.weights[i][k], wl = b.weights[i][k] * 0.003921568859368563f;
        apply(t, SfxLsMtx[j[k]], v);
        for (int c = 0; c < 4; ++c) p[c] += t[c] * wp;
        apply(t, SfxLcLightMtx[j[k]], n);
        for (int c = 0; c < 4; ++c) d[c] += t[c] * wl;
        apply(t, SfxLvSpecMtx[j[k]], n);
        for (int c = 0; c < 4; ++c) s[c] += t[c] * wl;
      }
      const float q = ee_fdiv(1.0f, p[3]);
      const float x = p[0] * q, y = p[1] * q, z = p[2] * q;
      // p[3] still carries the factor of 255, so its upper limit stands for a w of about 4112.
      const bool ok = x > 0 && x < 4095 && y > 0 && y < 4095 && p[3] > 0 && p[3] < 1048575;
      // Window coordinates are stored with four fraction bits: 2048.5 becomes 32776. They are
      // written for rejected vertices too, which the 0x8000 below marks; only accepted ones widen
      // the box.
      g_vert[out][0] = ee_ftoi(x * 16);
      g_vert[out][1] = ee_ftoi(y * 16);
      g_vert[out][2] = ee_ftoi(z * 16);
      g_vert[out][3] = ok ? 0 : 0x8000;
      if (ok) {
        const float xyz[3] = {x, y, z};
        for (int c = 0; c < 3; ++c) {
          lo[c] = std::min(lo[c], xyz[c]);
          hi[c] = std::max(hi[c], xyz[c]);
        }
      }
      // Negative light is cut to 0 before the squaring, which would otherwise turn -0.5 into
      // +0.25. The fourth element is 1, so the colour matrix adds its last row in full.
      float l[4] = {std::max(d[0], 0.0f), std::max(d[1], 0.0f), std::max(d[2], 0.0f), 1.0f};
      for (int c = 0; c < 3; ++c) l[c] *= l[c];
      float rgb[4];
      apply(rgb, colour, l);
      for (int c = 0; c < 3; ++c) g_col[out][c] = static_cast<int>(std::clamp(rgb[c] * 255.0f, 0.0f, 255.0f));
      // Unlike the three colours, this element has only a lower limit: it is at least 255 and may
      // go above.
      g_col[out][3] = ee_ftoi(std::max(rgb[3] * 2048.0f, 255.0f));
      // Maps -1..1 to 0..1024, so a component of 0 lands on 512.
      g_spec[out][0] = ee_ftoi((s[0] + 1.0f) * 512.0f);
      g_spec[out][1] = ee_ftoi((s[1] + 1.0f) * 512.0f);
    }
  }
  // The box is not read again, so this keeps the compiler from removing the work behind it.
  benchmark::DoNotOptimize(lo);
  benchmark::DoNotOptimize(hi);
}

void BM_SkinnedPartVu0(benchmark::State& state) {
  setup_part();
  for (auto _ : state) {
    SfxSkinCalc(g_obj, &g_obj->pParts[0], SfxVertexI, SfxColorI, SfxSpecUVI);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kVertices);
}
BENCHMARK(BM_SkinnedPartVu0);

void BM_SkinnedPartPlainLoop(benchmark::State& state) {
  // The same setup as the VU0 run, so both paths get identical vertices, weights and matrices.
  setup_part();
  for (auto _ : state) {
    plain_transform();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kVertices);
}
BENCHMARK(BM_SkinnedPartPlainLoop);

// Whole draws of the sample model with its outline, as a frame draws it.
void BM_SampleModelDraw(benchmark::State& state) {
  // Sets up its own state from the reset on, so it doesn't depend on which benchmarks ran before
  // it.
  platform::reset_console();
  g_data = testutil::Placer(kDataAt);
  rvInitDma();
  rvGsInitEnv();
  SfxSystemInit(PsfxWorkBuff);
  Vu0ProgTrans();
  GameGbl.fr = 0;
  SetDefaultDrawEnv();
  GmsLoad(place<u_long128>(tools::build_gms(tools::sample_sphere_map())));
  SFXOBJ* o = SetSfxObject(place(tools::sample_jointed_model()));
  FVECTOR rot = {0, 0.4f, 0, 0}, pos = {0, 28, 170, 1};
  SetBaseMatrix(o, &rot, &pos, 0);
  // The outline pass is set up once a frame; the draws follow.
  OutLineEnvInit(0, 0);
  for (auto _ : state) ModelDraw(o);
  // One item is one draw, so this rate is in draws per second, not vertices.
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_SampleModelDraw);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // The reporter and the printing live inside the lambda, since the benchmarks must run on the
  // game thread.
  return host::run_on_game_thread([] {
    bench::RateReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double vu0 = reporter.rates["BM_SkinnedPartVu0"], plain = reporter.rates["BM_SkinnedPartPlainLoop"];
    const double draws = reporter.rates["BM_SampleModelDraw"];
    if (vu0 > 0 && plain > 0) {
      std::printf("\nSkinned part through VU0 beside the plain loop:\n");
      std::printf("  %.2f M vertices/s, plain %.2f M vertices/s = %.2fx\n", vu0 / 1e6, plain / 1e6, vu0 / plain);
    }
    // Draws per second times 0.0167 s: 6000 draws/s would print 100.
    if (draws > 0) std::printf("Sample model draws per 16.7 ms field: %.0f\n", draws * 0.0167);
    benchmark::Shutdown();
    return 0;
  });
}
