/*
 * Draws a water plane cell by cell. nobb_wave hands over to draw_plane, which copies the parameter
 * block into a Plane and walks the grid. For a cell it first runs wave_vertex on the centre and
 * lets centre_drawn decide, then computes the four corners, lights and packs them into the staging
 * area with put_vertex, copies them behind both header blocks of an output buffer and kicks that
 * buffer once for both passes.
 */
#include "render/vu/vu1m_wave.h"

#include <cmath>
#include <cstring>

#include "platform/ee/arith.h"
#include "render/gspacket.h"
#include "render/vu/vu1kernel.h"

alignas(16) u_long128 nobbWaveMicroProg[vu::micro_image_bytes(NOBB_WAVE_MICRO_SIZE) / 16];

namespace {

constexpr const char* kName = "nobbWaveMicroProg";

int word_int(const vu::Vu& vu, u32 qaddr, int i) { return vu.vi_at(qaddr)[i]; }

// What one plane's call reads of the parameter block.
struct Plane {
  float ls[4][4], ll[4][4], lc[4][4];
  float step_x, step_z, half;
  float depth_near, depth_far;
  float tex_x, tex_z;
  float fog_a, fog_b;
  float crest_a, crest_inv, crest_sub, crest_scale;
  float height;
  float win[4];
  u32 buf[2];  // in the order they are used
  u32 crest_ofs;
  float mesh_x, mesh_z;
  float rz, ix, rx, iz;
  int x_mesh, z_mesh;
  float turn;
  float count_x, count_z;
  float base_x, base_z;
  float ajust_inv, ajust_far, ajust_val;
  float scroll_x, scroll_z;
  // Points into data memory, unlike the other members, which are copies; the table has to stay
  // unchanged while the Plane is in use.
  const float* table;
};

Plane read_plane(const vu::Vu& vu) {
  Plane p{};
  std::memcpy(p.ls, vu.vf_at(NOBBVU1_LOCAL_SCREEN), 64);
  std::memcpy(p.ll, vu.vf_at(NOBBVU1_LOCAL_LIGHT), 64);
  std::memcpy(p.lc, vu.vf_at(NOBBVU1_LIGHT_COLOR), 64);
  const auto f = [&vu](u32 q, int i) { return vu.vf_at(q)[i]; };
  p.step_x = f(NOBBVU1_STEP, 0);
  p.step_z = f(NOBBVU1_STEP, 2);
  p.half = f(NOBBVU1_STEP, 3);
  p.crest_ofs = static_cast<u32>(word_int(vu, NOBBVU1_CREST_OFS, 0));
  p.depth_near = f(NOBBVU1_CREST_OFS, 3);
  p.depth_far = f(NOBBVU1_DEPTH_FAR, 3);
  p.tex_x = f(NOBBVU1_TEX, 0);
  p.tex_z = f(NOBBVU1_TEX, 1);
  p.fog_a = f(NOBBVU1_FOG, 2);
  p.fog_b = f(NOBBVU1_FOG, 3);
  p.crest_a = f(NOBBVU1_CREST, 0);
  p.crest_inv = f(NOBBVU1_CREST, 1);
  p.crest_sub = f(NOBBVU1_CREST, 2);
  p.crest_scale = f(NOBBVU1_CREST, 3);
  p.height = f(NOBBVU1_HEIGHT, 0);
  for (int i = 0; i < 4; ++i) p.win[i] = f(NOBBVU1_WINDOW, i);
  p.buf[0] = static_cast<u32>(word_int(vu, NOBBVU1_BUF1, 0));
  p.buf[1] = static_cast<u32>(word_int(vu, NOBBVU1_BUF0, 0));
  p.mesh_x = f(NOBBVU1_BUF1, 1);
  p.mesh_z = f(NOBBVU1_BUF1, 2);
  p.rz = f(NOBBVU1_RADII, 0);
  p.ix = f(NOBBVU1_RADII, 1);
  p.rx = f(NOBBVU1_RADII, 2);
  p.iz = f(NOBBVU1_RADII, 3);
  p.x_mesh = word_int(vu, NOBBVU1_MESH, 1);
  p.z_mesh = word_int(vu, NOBBVU1_MESH, 2);
  p.turn = f(NOBBVU1_TURN, 2);
  p.count_x = f(NOBBVU1_COUNT, 0);
  p.count_z = f(NOBBVU1_COUNT, 1);
  p.base_x = f(NOBBVU1_CBASE, 0);
  p.base_z = f(NOBBVU1_CBASE, 2);
  p.ajust_inv = f(NOBBVU1_AJUST, 1);
  p.ajust_far = f(NOBBVU1_AJUST, 2);
  p.ajust_val = f(NOBBVU1_AJUST, 3);
  p.scroll_x = f(NOBBVU1_SCROLL, 0);
  p.scroll_z = f(NOBBVU1_SCROLL, 1);
  p.table = vu.vf_at(NOBBVU1_TABLE);
  return p;
}

void apply(float out[4], const float m[4][4], float x, float y, float z, float w) {
  for (int i = 0; i < 4; ++i) out[i] = m[0][i] * x + m[1][i] * y + m[2][i] * z + m[3][i] * w;
}

// 1.5 sin a and 1.5 cos a from the table, interpolated.
void lookup(const Plane& p, float a, float& s, float& c) {
  const float u = a * p.turn;
  // The fraction of a turn picks one of 256 entries and d blends towards the next: 2.126953125
  // turns give f = 32.5, entry 32 and d = 0.5. trunc keeps the sign, so -0.25 turns give k = -64,
  // which the mask maps to entry 192, three quarters of a turn.
  const float f = 256.0f * (u - std::trunc(u));
  const int k = ee_ftoi(f);
  const float d = f - static_cast<float>(k);
  const float* e = p.table + 4 * (k & (NOBBVU1_TABLE_SIZE - 1));
  s = e[0] + d * e[2];
  c = e[1] + d * e[3];
}

struct Vertex {
  float clip[4];  // local_screen x the displaced point
  float sx, sy, sz;
  float q;
  float s, t;
  float fog;
  float alpha;
  float n[3];
  bool finite;
};

// The wave vertex at grid point (gx, gz), without the colour.
Vertex wave_vertex(const Plane& p, float gx, float gz, bool adjust) {
  Vertex v{};
  const float x = gx * p.mesh_x, z = gz * p.mesh_z;
  float sx, cx, sz, cz;
  lookup(p, x * p.ix + p.count_x, sx, cx);
  lookup(p, z * p.iz + p.count_z, sz, cz);
  // Each wave moves the point round a circle, sideways by the sine and up by the cosine, so a
  // vertex shifts in x and z as well as in height.
  const float xd = x - p.rx * sx;
  const float yd = p.rx * cx + p.rz * cz;
  const float zd = z - p.rz * sz;
  const float nx = xd - x, ny = yd + 2.0f * sz, nz = zd - z;
  const float len = std::sqrt(nx * nx + ny * ny + nz * nz);
  // A zero length gives a zero normal instead of a division by 0.
  const float inv = len > 0.0f ? 1.0f / len : 0.0f;
  v.n[0] = nx * inv;
  v.n[1] = ny * inv;
  v.n[2] = nz * inv;
  const float y2 = yd * p.height;
  // The crest's alpha is a parabola in the height. With crest_inv 1 / A^2, crest_scale 128 and
  // crest_sub -64, y2 = 0 gives 64 and y2 = A gives 448, which put_vertex clamps to 255.
  const float r = y2 + p.crest_a;
  v.alpha = r * r * p.crest_inv * p.crest_scale + p.crest_sub;
  apply(v.clip, p.ls, xd, y2, zd, 1.0f);
  v.q = ee_fdiv(1.0f, v.clip[3]);
  v.sx = v.clip[0] * v.q;
  v.sy = v.clip[1] * v.q;
  v.sz = v.clip[2] * v.q;
  // With NOBB_FOG_A and NOBB_FOG_B this is 0 up to depth 272 and 255 from depth 592. fmax returns
  // its other operand for a NaN, which therefore ends as 0.
  v.fog = std::fmin(std::fmax(p.fog_a * v.sz + p.fog_b, 0.0f), 255.0f);
  // Depths up to ajust_far are not moved. With far 1000, near 2000 and a shift of 10, depth 1500
  // moves a corner by 10 * 500 / 1000 = 5. The centre is tested without the shift.
  if (adjust) v.sy += p.ajust_val * std::fmax(0.0f, v.sz - p.ajust_far) * p.ajust_inv;
  v.s = p.tex_x * gz + p.scroll_z;
  v.t = p.tex_z * gx + p.scroll_x;
  v.finite = std::isfinite(v.sx) && std::isfinite(v.sy) && std::isfinite(v.sz) && std::isfinite(v.q);
  return v;
}

bool centre_drawn(const Plane& p, const Vertex& v) {
  if (!v.finite || !(v.clip[0] > 0.0f) || !(v.clip[1] > 0.0f) || !(v.clip[2] > 0.0f) || v.clip[3] == 0.0f) return false;
  return v.sx > p.win[0] && v.sx < p.win[2] && v.sy > p.win[1] && v.sy < p.win[3] && v.sz > p.depth_near &&
         v.sz <= p.depth_far;
}

u32 clamp_byte(float v) { return static_cast<u32>(ee_ftoi(std::fmin(std::fmax(v, 0.0f), 255.0f))); }

// The vertex's three quadwords at q.
void put_vertex(const Plane& p, const Vertex& v, u32* q) {
  float i[4];
  apply(i, p.ll, v.n[0], v.n[1], v.n[2], 1.0f);
  // Negative intensities are cut off before the light colours are applied, or a light behind the
  // surface would darken it.
  for (float& c : i) c = std::fmax(c, 0.0f);
  float c[4];
  apply(c, p.lc, i[0], i[1], i[2], i[3]);
  // S and T are multiplied by Q beforehand because the GS divides them by the interpolated Q.
  gspk::put_f(reinterpret_cast<u_long128*>(q), v.s * v.q, v.t * v.q, v.q, 0.0f);
  gspk::put(reinterpret_cast<u_long128*>(q + 4), clamp_byte(128.0f * c[0]), clamp_byte(128.0f * c[1]),
            clamp_byte(128.0f * c[2]), clamp_byte(v.alpha));
  gspk::put(reinterpret_cast<u_long128*>(q + 8), static_cast<u32>(ee_ftoi(v.sx * 16.0f)),
            static_cast<u32>(ee_ftoi(v.sy * 16.0f)), static_cast<u32>(ee_ftoi(v.sz * 16.0f)),
            static_cast<u32>(ee_ftoi(v.fog * 16.0f)));
}

void draw_plane(vu::Vu& vu) {
  const Plane p = read_plane(vu);
  if (p.x_mesh == 0 || p.z_mesh == 0) return;
  // The staging order of a cell's corners and the order they go out in.
  static constexpr int kOut[4] = {0, 2, 1, 3};
  int next = 0;
  float gz = p.base_z;
  // The outer loop runs x_mesh times along gz, the inner one z_mesh times along gx.
  for (int row = 0; row < p.x_mesh; ++row, gz += p.step_z) {
    float gx = p.base_x;
    for (int cell = 0; cell < p.z_mesh; ++cell, gx += p.step_x) {
      if (!centre_drawn(p, wave_vertex(p, gx + p.half, gz + p.half, false))) continue;
      const Vertex c[4] = {wave_vertex(p, gx, gz, true), wave_vertex(p, gx + p.step_x, gz, true),
                           wave_vertex(p, gx, gz + p.step_z, true), wave_vertex(p, gx + p.step_x, gz + p.step_z, true)};
      // The centre's test does not cover the corners, so one corner with an infinite or NaN
      // position drops the cell.
      if (!c[0].finite || !c[1].finite || !c[2].finite || !c[3].finite) continue;
      for (int k = 0; k < 4; ++k)
        put_vertex(p, c[k], reinterpret_cast<u32*>(vu.qword(NOBBVU1_STAGE + NOBBVU1_VERTEX_QWC * k)));
      const u32 base = p.buf[next];
      // Switched after the last skip, so cells that are not drawn do not disturb the alternation.
      next ^= 1;
      for (const u32 block : {base, base + p.crest_ofs}) {
        for (int k = 0; k < 4; ++k)
          std::memcpy(vu.qword(block + NOBBVU1_HEAD_QWC + NOBBVU1_VERTEX_QWC * k),
                      vu.qword(NOBBVU1_STAGE + NOBBVU1_VERTEX_QWC * kOut[k]), 16 * NOBBVU1_VERTEX_QWC);
        u32* tag = reinterpret_cast<u32*>(vu.qword(block + NOBBVU1_HEAD_QWC - 1));
        // The uploaded tag has NLOOP 0, and the OR leaves 4 in place when the buffer comes round
        // again.
        tag[0] |= 4;
      }
      vu.xgkick(base);
    }
  }
}

void nobb_wave(vu::Vu& vu, uint32_t entry) {
  if (entry != 0) vu1k::no_entry(vu, entry);
  draw_plane(vu);
}

[[maybe_unused]] const bool image_written =
    vu1k::install({{nobbWaveMicroProg, kName, NOBB_WAVE_MICRO_SIZE, nobb_wave}});

}  // namespace
