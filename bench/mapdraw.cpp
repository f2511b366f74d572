// The map draw of 2048 visible blocks, one field at a time: the block list
// and its clip tests, the path-1 packets, VIF1, the map program's kernel and
// the GS. Beside it, in the same run, the same quads as the kernel hands
// them on, sent straight to the GS as one GIF packet.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <vector>

#include "bench/map_fixture.h"
#include "platform/console.h"
#include "platform/dma/chain.h"
#include "platform/ee/memory.h"
#include "platform/graph/gstypes.h"
#include "platform/graph/libgraph.h"
#include "platform/gs/gs.h"
#include "platform/vu/libvu0.h"
#include "render/gspacket.h"
#include "render/map.h"
#include "render/mapdraw.h"
#include "render/packet.h"
#include "render/vpclip.h"
#include "render/vpm.h"
#include "system/gamework.h"
#include "tools/lib/gms_writer.h"
#include "tools/lib/vpm_writer.h"

namespace {

constexpr int kCols = 64, kRows = 32;  // 2048 blocks of 2 x 2 quads on a wall facing the eye
constexpr int kBlocks = kCols * kRows;
constexpr int kFogNear = 500, kFogFar = 3000;
const s32 kFogCol[3] = {120, 140, 170};

alignas(16) uint8_t g_model[2 << 20];
alignas(16) uint8_t g_gms[16 << 10];
alignas(16) u64 g_direct[(kBlocks * 4 * 10 + 16) * 2];

constexpr int kTexBlock = 0x3000, kClutBlock = 0x3040;

// A 32 x 32 8-bit texture, every texel its own colour of a 256-entry CLUT.
tools::GmsImage texture() {
  tools::GmsImage tex;
  tex.dbp = kTexBlock;
  tex.dbw = 2;
  tex.psm = SCE_GS_PSMT8;
  tex.w = tex.h = 32;
  for (int i = 0; i < 32 * 32; ++i) tex.pixels.push_back(static_cast<uint8_t>(i * 7));
  return tex;
}

u64 tex0() { return tools::image_tex0(texture(), kClutBlock); }

std::vector<tools::MapQuad> block_quads(int bx, int by) { return mapbench::wall_quads(kCols, kRows, bx, by); }

// The GS, the texture, the view and the map: everything one field draws.
void set_up() {
  mapbench::set_up_gs();

  tools::GmsImage pal;
  pal.dbp = kClutBlock;
  pal.psm = SCE_GS_PSMCT32;
  pal.w = pal.h = 16;
  for (int i = 0; i < 256; ++i) {
    const uint8_t c[4] = {static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), 90, 0x80};
    pal.pixels.insert(pal.pixels.end(), c, c + 4);
  }
  const auto gms = tools::build_gms({texture(), pal});
  std::memcpy(g_gms, gms.data(), gms.size());
  rvLoadGms(g_gms);

  mapbench::set_up_view();

  std::vector<tools::MapBlock> blocks(kBlocks);
  const u64 t0 = tex0();
  for (int b = 0; b < kBlocks; ++b) {
    blocks[static_cast<size_t>(b)].opaque.tex0 = t0;
    blocks[static_cast<size_t>(b)].opaque.quads = block_quads(b % kCols, b / kCols);
  }
  mapbench::load_map(g_model, sizeof g_model, blocks, kFogNear, kFogFar);
  std::memcpy(VpmInfo.fog_col, kFogCol, sizeof kFogCol);
  rvPathReset();
  tsInitAtrMain();
  rvPathFlush();
}

// The quads of the first n blocks as the kernel sends them, behind the same
// register writes, in one GIF packet on a DMA chain.
void build_direct(int n) {
  u64* p = g_direct;
  const int quads = 4 * n;
  u64* tag = p;
  p += 2;
  p = gspk::gif_ad(p, 5, false);
  p = gspk::ad(p, SCE_GS_TEST_1, 0x5000D);
  p = gspk::ad(p, SCE_GS_ALPHA_1, 0x44);
  p = gspk::ad(p, SCE_GS_TEX1_1, 0x20);
  p = gspk::ad(p, SCE_GS_FOGCOL, static_cast<u64>(kFogCol[0] | kFogCol[1] << 8 | kFogCol[2] << 16));
  p = gspk::ad(p, SCE_GS_TEX0_1, tex0());
  p[0] = TS_MAP_GIFTAG_LO & ~u64{0x7fff};
  p[0] |= static_cast<u64>(quads);
  p[1] = TS_MAP_GIFTAG_HI;
  p += 2;
  const float a = kFogNear * 255.0f / (kFogNear - kFogFar), b = -(kFogFar * 255.0f * kFogNear) / (kFogNear - kFogFar);
  for (int k = 0; k < n; ++k) {
    for (const tools::MapQuad& q : block_quads(k % kCols, k / kCols)) {
      p[0] = q.prim;
      p[1] = 0;
      p[2] = 0x80 | u64{0x80} << 32;
      p[3] = 0x80 | u64{0x80} << 32;
      p += 4;
      for (const auto& v : q.v) {
        const FVECTOR w = {v.x, v.y, v.z, 1};
        FVECTOR s;
        sceVu0ApplyMatrix(s, GameGbl.wsm, w);
        const float inv = 1.0f / s[3];
        uint32_t st[4] = {0, 0, 0, 0}, xyzf[4];
        std::memcpy(&st[0], &v.s, 4);
        std::memcpy(&st[1], &v.t, 4);
        const float one = 1.0f;
        std::memcpy(&st[2], &one, 4);
        const float f = std::fmin(255.0f, std::fmax(0.0f, a + b * inv));
        xyzf[0] = static_cast<uint32_t>(s[0] * inv * 16);
        xyzf[1] = static_cast<uint32_t>(s[1] * inv * 16);
        xyzf[2] = static_cast<uint32_t>(s[2] * inv) << 4;
        xyzf[3] = static_cast<uint32_t>(f) << 4;
        std::memcpy(p, st, 16);
        std::memcpy(p + 2, xyzf, 16);
        p += 4;
      }
    }
  }
  // One CNT over the first 65535 quadwords at most, END over the rest.
  const uint32_t qwc = static_cast<uint32_t>((p - tag) / 2 - 1);
  const uint32_t first = qwc < 0xffff ? qwc : 0xffff;
  tag[0] = dma::make_tag(qwc == first ? dma::TagId::End : dma::TagId::Cnt, first);
  tag[1] = 0;
  if (qwc != first) {
    // The rest behind a second tag: move it one quadword on.
    u64* rest = tag + 2 + 2 * static_cast<size_t>(first);
    std::memmove(rest + 2, rest, static_cast<size_t>(p - rest) * 8);
    rest[0] = dma::make_tag(dma::TagId::End, qwc - first);
    rest[1] = 0;
  }
}

double seconds_of(int (*fn)(), int reps) {
  const auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < reps; ++i) fn();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

int direct_field() {
  rvDmaSendGif(g_direct);
  return 0;
}

// Blocks whose opaque pass one field links: those whose tags fit the half.
int drawn_blocks() {
  rvPathReset();
  tsSetMapREG();
  tsDrawMap();
  const u32* q = reinterpret_cast<const u32*>(p1_packet_top);
  const int n = static_cast<int>(p1_packet - p1_packet_top);
  const u32 lo = ee_addr(g_model), hi = lo + sizeof g_model;
  int drawn = 0;
  for (int i = 0; i < n; ++i) drawn += q[4 * i + 1] >= lo && q[4 * i + 1] < hi && (q[4 * i] & 0xffff) != 0;
  return drawn;
}

void BM_MapDraw2048VisibleBlocks(benchmark::State& state) {
  set_up();
  const int drawn = drawn_blocks();
  const int listed = static_cast<int>(VpmInfo.block_list[0]);
  build_direct(drawn);
  const int reps = 20;
  direct_field();
  const double direct_fps = reps / seconds_of(direct_field, reps);
  mapbench::map_field();
  const auto t0 = std::chrono::steady_clock::now();
  for (auto _ : state) mapbench::map_field();
  const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  const double fps = static_cast<double>(state.iterations()) / secs;
  state.counters["fields_per_second"] = fps;
  state.counters["direct_fields_per_second"] = direct_fps;
  state.counters["of_direct"] = fps / direct_fps;
  state.counters["blocks_listed"] = listed;
  state.counters["blocks_drawn"] = drawn;
  state.counters["quads"] = 4.0 * drawn;
}
BENCHMARK(BM_MapDraw2048VisibleBlocks)->Unit(benchmark::kMillisecond);

void BM_DirectGifSameQuads(benchmark::State& state) {
  set_up();
  build_direct(drawn_blocks());
  for (auto _ : state) direct_field();
  state.counters["fields_per_second"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DirectGifSameQuads)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  ee::map_address_space();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
