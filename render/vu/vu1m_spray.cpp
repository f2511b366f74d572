/*
 * Turns one spray source record into GS packets of textured sprites. eu_particle picks the entry:
 * the set-up seeds the random register and copies the packet templates into registers, and has to
 * run before the records are uploaded over those templates. A source call then fills ten random
 * vectors, derives a position for each particle from its kind and age, and passes four scattered
 * copies of a visible one to Out. Out builds packets in two alternating halves of the buffer at
 * TOP and kicks them. The random register carries on from one source call to the next.
 */
#include "render/vu/vu1m_spray.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "platform/ee/arith.h"
#include "render/gspacket.h"
#include "render/vu/vu1kernel.h"

alignas(16) u_long128 Eu_particle[vu::micro_image_bytes(EU_PARTICLE_MICRO_SIZE) / 16];

namespace {

constexpr const char* kName = "Eu_particle";

// Registers the set-up entry latches.
enum { R_TAG_TEX = 20, R_TEX0 = 21, R_TAG_SPRITE = 22 };

// The random register: a 23-bit maximal-length shift register, stepped
// through all its bits for each value; the value is 1.0 to 2.0.
float next_random(vu::Vu& vu) {
  u32 r = vu.r & 0x7fffff;
  // A shift register holding 0 would stay at 0. That state arises when the seed float has an empty
  // mantissa, as 1.0 does.
  if (r == 0) r = 1;
  for (int i = 0; i < 23; ++i) {
    const u32 bit = ((r >> 22) ^ (r >> 17)) & 1;
    r = ((r << 1) | bit) & 0x7fffff;
  }
  vu.r = r;
  // The 23 bits become the mantissa under the exponent of 1.0, so r = 0x400000 gives 1.5. As r is
  // not 0, the result lies above 1.0.
  return std::bit_cast<float>(0x3f800000u | r);
}

void setup(vu::Vu& vu) {
  vu.r = std::bit_cast<u32>(vu.vf_at(EUVU1_TINT + 3)[0]) & 0x7fffff;
  vu1k::latch(vu, R_TAG_TEX, EUVU1_TAG_TEX);
  vu1k::latch(vu, R_TEX0, EUVU1_TEX0);
  vu1k::latch(vu, R_TAG_SPRITE, EUVU1_TAG_SPRITE);
}

void apply(float out[4], const float* m, float x, float y, float z) {
  for (int i = 0; i < 4; ++i) out[i] = m[i] * x + m[4 + i] * y + m[8 + i] * z + m[12 + i];
}

// The output packet being filled in one half.
struct Out {
  vu::Vu& vu;
  u32 half[2];
  int cur = 0;
  // Starts at 0, which is the matrix area, so header() has to run before the first sprite().
  u32 at = 0;  // next quadword
  int sprites = 0;

  void header() {
    at = half[cur];
    for (const int reg : {R_TAG_TEX, R_TEX0, R_TAG_SPRITE}) std::memcpy(vu.qword(at++), vu.vf[reg], 16);
    sprites = 0;
  }
  // One sprite from its first corner to its second, S from s0 to s1.
  void sprite(float s0, const u32 rgba[4], float x0, float y0, float z0, float f0, float x1, float y1, float z1,
              float f1, float s1) {
    u_long128* q = reinterpret_cast<u_long128*>(vu.qword(at));
    q = gspk::put_f(q, s0, 0.0f, 1.0f, 0.0f);
    q = gspk::put(q, rgba[0], rgba[1], rgba[2], rgba[3]);
    // Packed XYZF2 takes X and Y in 12.4 fixed point and Z and F shifted up by four bits, so a
    // factor of 16 serves all four: X 2048.5 becomes 32776.
    q = gspk::put(q, static_cast<u32>(ee_ftoi(x0 * 16)), static_cast<u32>(ee_ftoi(y0 * 16)),
                  static_cast<u32>(ee_ftoi(z0 * 16)), static_cast<u32>(ee_ftoi(f0 * 16)));
    q = gspk::put_f(q, s1, 1.0f, 1.0f, 0.0f);
    gspk::put(q, static_cast<u32>(ee_ftoi(x1 * 16)), static_cast<u32>(ee_ftoi(y1 * 16)),
              static_cast<u32>(ee_ftoi(z1 * 16)), static_cast<u32>(ee_ftoi(f1 * 16)));
    at += 5;
    ++sprites;
  }
  void send() {
    // The sprite tag is the half's third quadword. Its NLOOP is filled in here because the count
    // is not known when header() copies the template.
    u32* tag = reinterpret_cast<u32*>(vu.qword(half[cur] + 2));
    tag[0] = (tag[0] & ~0x7fffu) | static_cast<u32>(sprites) | 0x8000u;
    vu.xgkick(half[cur]);
    // The next packet is begun in the other half, so the one just kicked is not overwritten until
    // the next send() has made its own kick.
    cur ^= 1;
    header();
  }
};

void draw_source(vu::Vu& vu) {
  const u32 b = vu.top;
  const float* rec = vu.vf_at(b);
  const auto f = [rec](int q, int i) { return rec[4 * q + i]; };
  // Ten random vectors behind the record.
  for (u32 k = 0; k < EUVU1_RANDOMS; ++k) {
    float* v = vu.vf_at(b + EUVU1_RECORD_QWC + k);
    v[0] = next_random(vu) - 1.5f;
    v[1] = next_random(vu) - 1.5f;
    v[2] = next_random(vu) - 1.0f;
    v[3] = next_random(vu) - 1.0f;
  }
  const float* wsm = vu.vf_at(EUVU1_WSM);
  const float* clip = vu.vf_at(EUVU1_CLIP);
  const float* tint[4] = {nullptr, vu.vf_at(EUVU1_TINT + 1), vu.vf_at(EUVU1_TINT + 2), vu.vf_at(EUVU1_TINT)};
  const float grow[4] = {vu.vf_at(EUVU1_TINT + 3)[3], vu.vf_at(EUVU1_TINT + 1)[3], vu.vf_at(EUVU1_TINT + 2)[3],
                         vu.vf_at(EUVU1_TINT)[3]};
  const float px = f(0, 0), py = f(0, 1), pz = f(0, 2), near = f(0, 3);
  const float scale2 = f(1, 0) + f(1, 1), g0 = f(1, 2), g1 = f(1, 3);
  const float a = f(2, 3);
  const float k70 = f(3, 0), k50 = f(3, 1), k45 = f(3, 2), time = f(3, 3);
  const float k38 = f(4, 0), tail = f(4, 1), k30 = f(4, 2), height = f(4, 3);
  const float half = f(5, 3), e = f(5, 2), fr = e + tail;
  const float k27 = f(6, 0), width = f(6, 1), k34 = f(6, 3);
  const int n = std::max(1, ee_ftoi(f(5, 1)));

  // The halves start behind the record's 7 quadwords and the 10 random vectors and end at 17 + 2 *
  // 244 = 505, within the 506 between the two record buffers.
  Out out{vu, {b + EUVU1_OUT, b + EUVU1_OUT + EUVU1_HALF_QWC}};
  out.header();
  u32 cursor = 0;
  const auto random = [&vu, b](u32 c) { return vu.vf_at(b + EUVU1_RECORD_QWC + c); };
  for (int j = 0; j < n; ++j) {
    // The cursor moves on by four when a particle is drawn and stays when it is skipped. Drawn
    // particles thus start at vectors 0, 4, 8, 2, 6 and 0 again, while after a skip the next one
    // takes the same vector and so the same kind.
    const float* r = random(cursor);
    const int kind = std::min(3, std::max(0, ee_ftoi(4.0f * r[2])));
    const float fj = static_cast<float>(j);
    float age, alpha, u, x, y, z;
    switch (kind) {
      case 0:
        age = e + r[3] * tail - 10.0f;
        alpha = 0.7f * a - age;
        u = (age - k70) * time * half;
        x = px - k38 * u;
        y = py + height * u * u + 50.0f;
        z = pz + k30 * u + width * r[1];
        break;
      case 1:
        age = e + k34 * fj;
        alpha = a - age;
        u = (age - k50) * time;
        x = px + k38 * u;
        y = py + u * u;
        z = pz + k30 * u;
        break;
      case 2:
        age = e + k27 * fj;
        alpha = a - age;
        u = (age - k50) * time;
        x = px - k30 * u;
        y = py + height * u * u;
        z = pz;
        break;
      default:
        age = e + k27 * fj;
        alpha = a - age;
        u = (age - k45) * time;
        x = px - k38 * u;
        y = py + height * u * u;
        z = pz + k30 * u + width * r[1];
        break;
    }
    // Negated so that a NaN alpha is skipped too. Alpha falls as the age grows, which ends a
    // particle's life.
    if (!(alpha >= 0.0f) || (kind == 2 && y >= EU_KIND2_FLOOR)) continue;
    float c[4];
    apply(c, clip, x, y, z);
    const float cw = std::fabs(c[3]);
    if (!(std::fabs(c[0]) <= cw && std::fabs(c[1]) <= cw && std::fabs(c[2]) <= cw)) continue;
    float s[4];
    apply(s, wsm, x, y, z);
    if (!(s[3] != 0.0f) || !std::isfinite(s[3])) continue;
    const float w = s[3], sx = s[0] / w, sy = s[1] / w, sz = s[2] / w;
    const float d = scale2 * (1.0f + fr * grow[kind]) / w;
    u32 rgba[4];
    for (int i = 0; i < 3; ++i) rgba[i] = static_cast<u32>(ee_ftoi(rec[8 + i] * (tint[kind] ? tint[kind][i] : 1.0f)));
    rgba[3] = static_cast<u32>(ee_ftoi(alpha));
    // The sprite is cut into one, two or four upright pieces. With split 4 and d = 8 they are 4
    // wide, start at cx - 8, cx - 4, cx and cx + 4, and take a quarter of the texture each.
    const int split = near == 0.0f ? 1 : near == 1.0f ? 2 : 4;
    for (int copy = 0; copy < 4; ++copy) {
      const float* rc = random(cursor);
      cursor = (cursor + 1) % EUVU1_RANDOMS;
      const float cx = sx + rc[0] * g0 / w, cy = sy + rc[1] * g1 / w;
      const float x0 = cx - d, width_part = 2.0f * d / static_cast<float>(split);
      for (int k = 0; k < split; ++k) {
        const float left = x0 + width_part * static_cast<float>(k);
        out.sprite(static_cast<float>(k) / static_cast<float>(split), rgba, left, cy - d, sz - d, 1.0f - d,
                   left + width_part, cy + d, sz + d, 1.0f + d, static_cast<float>(k + 1) / static_cast<float>(split));
      }
      out.send();
    }
  }
  // Kicks a last packet with NLOOP 0 and EOP, even when no particle was drawn.
  out.send();
}

void eu_particle(vu::Vu& vu, uint32_t entry) {
  switch (entry) {
    case EUVU1_ENTRY_SETUP:
      return setup(vu);
    case EUVU1_ENTRY_SOURCE:
      return draw_source(vu);
    default:
      vu1k::no_entry(vu, entry);
  }
}

[[maybe_unused]] const bool image_written = vu1k::install({{Eu_particle, kName, EU_PARTICLE_MICRO_SIZE, eu_particle}});

}  // namespace
