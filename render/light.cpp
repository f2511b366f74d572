/*
 * Builds the two matrices that light a model, from sets chosen by route position and height, from
 * a default set or from the editable lights. LgtDataInit records where an area's key lists and
 * light sets start; it checks nothing itself, so LgtDataCheck has to pass first. For an object,
 * rvMngLight picks and blends sets, rvGetLgtWorkF converts them to floats and rvCalcMatLgtWork
 * makes the matrices. rvSetLight2, _rvLightInit and rvCalcLightMatrix write the same global matrix
 * pair, so a result has to be used before the next of these calls.
 */
#include "render/light.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/ee/arith.h"
#include "platform/ee/memory.h"
#include "system/debugtext.h"
#include "system/gamework.h"
#include "world/objwork.h"
#include "world/route.h"

u32 lgtMng[LGT_ROUTES];
u32 lgtLwd;
FMATRIX rvNormalLight, rvLightColor;
rvLightWrk rvLightTest[3];
FVECTOR rvAmbient;

namespace {

// Both constants are cut to six decimals and kTwoPi is twice kPi, so an angle just over kPi wraps
// to just above -kPi.
constexpr float kPi = 3.141592f;
constexpr float kTwoPi = 6.283184f;
constexpr s32 kDGNoLight = 0x10;

// Evaluated as written, left to right in single precision: a constant
// folded first is a unit in the last place off for many angles.
float radians(float deg) { return deg * kTwoPi / 360.0f; }

// While this flag is set the key and set tables are not consulted and the matrices keep what was
// last written to them, such as the default set of _rvLightInit.
bool no_light_data() { return (rvDG.flag & kDGNoLight) != 0; }

const rvLgtMNG* mng(u32 addr) { return addr ? ee_ptr<const rvLgtMNG>(addr) : nullptr; }

// Heights are compared and subtracted as the 32-bit words they are.
s32 idiff(s32 a, s32 b) { return static_cast<s32>(static_cast<u32>(a) - static_cast<u32>(b)); }

// Shifts by one turn at most, so the input must lie within three half turns of zero. For example
// 3.5 becomes 3.5 - 6.283184 = -2.783184.
float wrap_once(float a) {
  if (a > kPi) return a - kTwoPi;
  if (a < -kPi) return a + kTwoPi;
  return a;
}

// x turns around the vertical axis and y is the elevation, both in radians. The result has unit
// length: x = 0, y = 0 gives (0, 0, 1), and a quarter turn of x gives (1, 0, 0).
void light_dir(FVECTOR out, float x, float y) {
  const float cy = std::cos(y);
  out[0] = std::sin(x) * cy;
  out[1] = std::sin(y);
  out[2] = std::cos(x) * cy;
  out[3] = 0.0f;
}

// Directions, colours and ambient of a working set into the two matrices.
void matrices(FMATRIX nl, FMATRIX lc, const FVECTOR dir[3], const FVECTOR col[3], const FVECTOR amb) {
  sceVu0NormalLightMatrix(nl, dir[0], dir[1], dir[2]);
  sceVu0LightColorMatrix(lc, col[0], col[1], col[2], amb);
}

}  // namespace

// The built-in sets: directions (x, y) in degrees, colours, ambient.
const rvLightData rvLgt0100_00 = {
    {{-7, 16}, {112, -48}, {0, -89}}, {{48, 52, 30, 0}, {9, 10, 3, 0}, {0, 0, 0, 0}}, {28, 35, 48, 0}};
const rvLightData rvLgt0200_00 = {
    {{-46, 31}, {128, 0}, {0, -89}}, {{121, 112, 100, 0}, {37, 51, 50, 0}, {0, 0, 0, 0}}, {64, 64, 64, 0}};
const rvLightData rvLgt0201_00 = {
    {{-98, 145}, {-94, -59}, {0, 0}}, {{27, 48, 48, 0}, {50, 109, 105, 0}, {0, 0, 0, 0}}, {51, 95, 66, 0}};
const rvLightData rvLgt0400_00 = {
    {{69, 112}, {92, 26}, {0, -89}}, {{135, 112, 60, 0}, {12, 54, 55, 0}, {89, 36, 19, 0}}, {32, 32, 32, 0}};
const rvLightData rvLgt0700_00 = {
    {{-58, -90}, {-79, 86}, {0, 0}}, {{31, 44, 100, 0}, {32, 43, 45, 0}, {0, 0, 0, 0}}, {39, 41, 57, 0}};
const rvLightData rvLgt0701_00 = {
    {{-38, 17}, {155, 0}, {0, 0}}, {{117, 83, 58, 0}, {12, 22, 23, 0}, {0, 0, 0, 0}}, {64, 64, 64, 0}};
const rvLightData rvLgt0703_01 = {
    {{66, 16}, {73, -125}, {0, 0}}, {{113, 85, 58, 0}, {22, 9, 0, 0}, {0, 0, 0, 0}}, {64, 64, 64, 0}};
const rvLightData rvLgt1100_00 = {
    {{75, 85}, {128, -89}, {0, 0}}, {{102, 127, 131, 0}, {53, 39, 23, 0}, {0, 0, 0, 0}}, {37, 38, 42, 0}};

// The high byte of vision is the stage, the low byte the area: 0x0703 is stage 7, area 3 and gives
// rvLgt0703_01. An unlisted area such as 0x0401 falls through to rvLgt0701_00, so the result is
// never null.
const rvLightData* rvDefaultLight(int vision) {
  const int stage = (vision >> 8) & 0xff, area = vision & 0xff;
  switch (stage) {
    case 1:
      return &rvLgt0100_00;
    case 2:
      if (area == 0 || area == 2 || area == 4 || area == 6) return &rvLgt0200_00;
      if (area == 1 || area == 3 || area == 5) return &rvLgt0201_00;
      break;
    case 4:
      if (area == 0) return &rvLgt0400_00;
      break;
    case 7:
      if (area == 0) return &rvLgt0700_00;
      if (area == 3) return &rvLgt0703_01;
      break;
    case 11:
      return &rvLgt1100_00;
    default:
      break;
  }
  return &rvLgt0701_00;
}

void LgtDataInit(u32* p) {
  // Skips the two header words and the p[1] words after them; the key records start there.
  const rvLgtMNG* r = reinterpret_cast<const rvLgtMNG*>(p + 2 + p[1]);
  std::memset(lgtMng, 0, sizeof lgtMng);
  // A list without the end flag still stops after the last route the table
  // can hold.
  for (int i = 0; i < LGT_ROUTES; ++i) {
    // The list is stored by its first key; the loop below then moves r to the key that carries the
    // end flag.
    lgtMng[i] = ee_addr(r);
    while (!(r->flg & LGT_ROUTE_END)) ++r;
    if (r->flg & LGT_ALL_END) break;
    // No step after the last route: r has to stay on the final end key, because the light sets are
    // taken to start right behind it.
    if (i + 1 < LGT_ROUTES) ++r;
  }
  lgtLwd = ee_addr(r + 1);
}

// Walks the lists in the same order as LgtDataInit, but bounds each key before reading it. It
// changes no global, so a rejected block leaves the installed data as it was.
bool LgtDataCheck(const u32* p, u32 size) {
  const auto broken = [](const char* why) {
    std::printf("LgtDataCheck: %s\n", why);
    return false;
  };
  if (p == nullptr || (reinterpret_cast<uintptr_t>(p) & 3) != 0) return broken("block not on a word");
  if (size < 8) return broken("block too short");
  const u8* const base = reinterpret_cast<const u8*>(p);
  // 64-bit arithmetic keeps a huge count from wrapping: p[1] = 0x40000000 would give 8 in 32 bits
  // and pass as a short header.
  const uint64_t first = 8 + 4ull * p[1];
  uint64_t at = first;
  int max_idx = -1;
  for (int route = 0; route < LGT_ROUTES; ++route) {
    bool all_end = false;
    for (;;) {
      if (at + sizeof(rvLgtMNG) > size) return broken("key lists run past the block");
      rvLgtMNG k;
      std::memcpy(&k, base + at, sizeof k);
      at += sizeof k;
      if (k.idx < 0) return broken("a key with a negative light set");
      if (k.idx > max_idx) max_idx = k.idx;
      if (k.flg & LGT_ROUTE_END) {
        all_end = (k.flg & LGT_ALL_END) != 0;
        break;
      }
    }
    if (all_end) break;
  }
  // at never exceeds size here, so the subtraction cannot wrap. Trailing bytes short of a full set
  // are not counted: 70 bytes left give 2 sets of 34, and the valid numbers are 0 and 1.
  const uint64_t sets = (size - at) / sizeof(LgtWorkDat);
  if (sets == 0) return broken("no light set after the key lists");
  if (static_cast<uint64_t>(max_idx) >= sets) return broken("a key names a light set past the block");
  return true;
}

void LgtDataNone() { std::memset(lgtMng, 0, sizeof lgtMng); }

// Fills the editable lights as well as the matrices, so camera mode 5 starts from the default set.
// Colour bytes are scaled by 255: 51 becomes 0.2.
void _rvLightInit() {
  const rvLightData& d = *rvDefaultLight(GameGbl.vision);
  FVECTOR dir[3], col[3];
  for (int i = 0; i < 3; ++i) {
    rvLightTest[i].dir.x = radians(static_cast<float>(d.dir[i][0]));
    rvLightTest[i].dir.y = radians(static_cast<float>(d.dir[i][1]));
    rvLightTest[i].on = 1;
    for (int c = 0; c < 4; ++c) rvLightTest[i].col[c] = static_cast<float>(d.col[i][c]) / 255.0f;
    light_dir(dir[i], rvLightTest[i].dir.x, rvLightTest[i].dir.y);
    std::memcpy(col[i], rvLightTest[i].col, sizeof(FVECTOR));
  }
  for (int c = 0; c < 4; ++c) rvAmbient[c] = static_cast<float>(d.amb[c]) / 255.0f;
  matrices(rvNormalLight, rvLightColor, dir, col, rvAmbient);
}

void rvSetLight2(RT_WRK* rt, float* pos, FMATRIX** nl, FMATRIX** lc) {
  if (!no_light_data()) {
    if (GameGbl.cam.mode == 5) {
      rvCalcLightMatrix(pos);
    } else {
      // Zeroed first because rvGetLgtWorkF may return without writing; the lights and ambient are
      // then black instead of stack contents.
      LgtWorkF w{};
      rvMngLight(&w, pos, rt);
      rvCalcMatLgtWork(rvNormalLight, rvLightColor, &w, pos);
    }
  }
  *nl = &rvNormalLight;
  *lc = &rvLightColor;
}

void rvGetRouteLgtWork(LgtWorkF* out, RT_WRK* rt, float* pos) {
  // In this mode the result goes to the shared matrices and out is not written.
  if (GameGbl.cam.mode == 5)
    rvCalcLightMatrix(pos);
  else
    rvMngLight(out, pos, rt);
}

void rvGetLgtWorkF(LgtWorkF* out, int n) {
  // out is left untouched on this path, so callers clear it beforehand. The set number n is not
  // checked here; LgtDataCheck does that for the numbers in the keys.
  if (no_light_data() || lgtLwd == 0) return;
  LgtWorkDat d;
  std::memcpy(&d, ee_ptr<const u8>(lgtLwd) + sizeof(LgtWorkDat) * n, sizeof d);
  rvLightWork2F(out, &d);
}

void rvCalcMatLgtWork(FMATRIX nl, FMATRIX lc, LgtWorkF* w, float* pos) {
  FVECTOR dir[3], col[3], amb;
  for (int i = 0; i < 3; ++i) {
    light_dir(dir[i], w->lgt[i].dir_x, w->lgt[i].dir_y);
    col[i][0] = w->lgt[i].col[0];
    col[i][1] = w->lgt[i].col[1];
    col[i][2] = w->lgt[i].col[2];
    col[i][3] = 0.0f;
  }
  amb[0] = w->amb[0];
  amb[1] = w->amb[1];
  amb[2] = w->amb[2];
  amb[3] = 0.0f;
  // Has to run before the matrices are built, since it overwrites the local copies of light 2. The
  // working set in w stays unchanged, and a null pos skips the glow.
  if (pos) rvKazdLight(dir[2], col[2], pos);
  matrices(nl, lc, dir, col, amb);
}

void rvSetLightNo(FMATRIX nl, FMATRIX lc, int n, float* pos) {
  if (no_light_data()) {
    UgPrint(1, 38, 5, scr_p[1], const_cast<char*>("NO LIGHT DATA"));
    std::memcpy(nl, rvNormalLight, sizeof(FMATRIX));
    std::memcpy(lc, rvLightColor, sizeof(FMATRIX));
    return;
  }
  LgtWorkF w{};
  rvGetLgtWorkF(&w, n);
  rvCalcMatLgtWork(nl, lc, &w, pos);
}

// t = 0 gives a and t = 1 gives b. Angles are blended by their plain difference, not the shorter
// way round: from 170 to -170 degrees the light swings through 0.
void rvLightIp(LgtWorkF* out, LgtWorkF* a, LgtWorkF* b, float t) {
  for (int i = 0; i < 3; ++i) {
    out->lgt[i].dir_x = wrap_once(a->lgt[i].dir_x + (b->lgt[i].dir_x - a->lgt[i].dir_x) * t);
    out->lgt[i].dir_y = wrap_once(a->lgt[i].dir_y + (b->lgt[i].dir_y - a->lgt[i].dir_y) * t);
    for (int c = 0; c < 4; ++c) out->lgt[i].col[c] = a->lgt[i].col[c] + (b->lgt[i].col[c] - a->lgt[i].col[c]) * t;
  }
  for (int c = 0; c < 4; ++c) out->amb[c] = a->amb[c] + (b->amb[c] - a->amb[c]) * t;
}

void rvLightWork2F(LgtWorkF* out, LgtWorkDat* d) {
  for (int i = 0; i < 3; ++i) {
    const LgtINFO& l = d->lgt[i];
    out->lgt[i].dir_x = radians(static_cast<float>(l.dir_x));
    out->lgt[i].dir_y = radians(static_cast<float>(l.dir_y));
    out->lgt[i].col[0] = static_cast<float>(l.r) / 255.0f;
    out->lgt[i].col[1] = static_cast<float>(l.g) / 255.0f;
    out->lgt[i].col[2] = static_cast<float>(l.b) / 255.0f;
    out->lgt[i].col[3] = 0.0f;
  }
  for (int c = 0; c < 4; ++c) out->amb[c] = static_cast<float>(d->amb[c]) / 255.0f;
}

void rvMngLight(LgtWorkF* out, float* pos, RT_WRK* rt) {
  const float y = pos[1];
  const s32 yi = ee_ftoi(y);
  // The route counter has 12 fraction bits: 0x5800 is 5.5 and gives key distance 5.
  const s32 d = rt->mcn >> 12;
  // A route outside the table (a gimmick's route numbers are negative) has
  // no list.
  const int rtn = GetMichiNo(rt->rtp.get());
  const rvLgtMNG* r = (rtn >= 0 && rtn < LGT_ROUTES) ? mng(lgtMng[rtn]) : nullptr;
  if (r == nullptr) {
    if (!no_light_data()) rvGetLgtWorkF(out, 0);
    return;
  }

  int k = 0;
  const rvLgtMNG* found = nullptr;
  for (;;) {
    // Moves r to the last key at or before d. Keys sharing one rtcnt form a height stack, stored
    // from high to low.
    if ((r->flg & LGT_ROUTE_END) || d < r[1].rtcnt) break;
    ++r;
    ++k;
    // Inside a stack this is the first key below y, so r stops there. q then runs past the stack
    // to the next route position, which must lie beyond d for the stack to count.
    if (r->rtcnt == r[1].rtcnt && static_cast<float>(r->height) < y) {
      const rvLgtMNG* q = r + 1;
      while (q->rtcnt == r->rtcnt && !(q->flg & LGT_ROUTE_END)) ++q;
      if (d < q->rtcnt) {
        found = q;
        break;
      }
    }
  }

  LgtWorkF a{}, b{}, c{};
  // The key before r is the next one up in the same stack. With heights 200 and 100 and an object
  // at 150, t is 0.5 between the lower and the upper set.
  if (found && k > 0 && r[-1].rtcnt == r->rtcnt) {
    rvGetLgtWorkF(&b, r->idx);
    rvGetLgtWorkF(&c, r[-1].idx);
    const float t =
        ee_fdiv(static_cast<float>(idiff(yi, r->height)), static_cast<float>(idiff(r[-1].height, r->height)));
    rvLightIp(&a, &b, &c, t);
  } else {
    rvGetLgtWorkF(&a, r->idx);
  }

  // r is the key behind the object and s the first key of the position ahead. At the end of the
  // list nothing lies ahead, so the near set is used unblended.
  const rvLgtMNG* s = found ? found : r + 1;
  if ((r->flg & LGT_ROUTE_END) && !found) {
    *out = a;
    return;
  }

  LgtWorkF bl{};
  if (s->height == LGT_NO_HEIGHT || s[1].height == LGT_NO_HEIGHT) {
    rvGetLgtWorkF(&bl, s->idx);
  } else {
    // Walks down the stack ahead until s[1] is below the object. rtcnt stays equal along the way,
    // so the route blend at the end is not affected.
    while (!(s->flg & LGT_ROUTE_END) && s->rtcnt == s[1].rtcnt && s[1].height >= yi) {
      ++s;
      if (s[1].height == LGT_NO_HEIGHT) break;
    }
    const s32 num = idiff(yi, s[1].height);
    // A height under the lower key gives its set alone. Otherwise heights 300 and 100 with the
    // object at 150 give 50 / 200 = 0.25 towards the upper set.
    const float t =
        num < 0 ? 0.0f : ee_fdiv(static_cast<float>(num), static_cast<float>(idiff(s->height, s[1].height)));
    rvGetLgtWorkF(&b, s[1].idx);
    rvGetLgtWorkF(&c, s->idx);
    rvLightIp(&bl, &b, &c, t);
  }
  // Blends along the route: keys at 10 and 30 with d = 15 give 5 / 20 = 0.25.
  const float t = ee_fdiv(static_cast<float>(d - r->rtcnt), static_cast<float>(s->rtcnt - r->rtcnt));
  rvLightIp(out, &a, &bl, t);
}

void rvCalcLightMatrix(float* pos) {
  FVECTOR dir[3], col[3];
  for (int i = 0; i < 3; ++i) {
    light_dir(dir[i], rvLightTest[i].dir.x, rvLightTest[i].dir.y);
    // A light switched off contributes black but keeps its stored colour, so switching it on again
    // restores it.
    for (int c = 0; c < 4; ++c) col[i][c] = rvLightTest[i].on ? rvLightTest[i].col[c] : 0.0f;
  }
  if (pos) rvKazdLight(dir[2], col[2], pos);
  matrices(rvNormalLight, rvLightColor, dir, col, rvAmbient);
}

// Replaces dir and col only when the object is in state 1 or 2 and pos is 1 to 64 units from a
// point 25 above its position on the y axis. Otherwise both keep the caller's light.
void rvKazdLight(float* dir, float* col, float* pos) {
  _objwork* const k = GameGbl.kazd.get();
  if (k == nullptr || (k->bun0 != 1 && k->bun0 != 2)) return;
  FVECTOR v;
  v[0] = pos[0] - k->posi[0];
  v[1] = pos[1] - (k->posi[1] + 25.0f);
  v[2] = pos[2] - k->posi[2];
  v[3] = 0.0f;
  const float dist = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  // The lower bound also keeps the division below away from zero.
  if (dist < 1.0f || dist > 64.0f) return;
  for (int i = 0; i < 3; ++i) dir[i] = v[i] / dist;
  dir[3] = 0.0f;
  // The glow fades linearly to black at 64 units. At distance 32, f is 32 and the colour is (0.5,
  // 4, 4), so green and blue go well above 1.
  const float f = 64.0f - dist;
  col[0] = f / 64.0f;
  col[1] = f / 8.0f;
  col[2] = f / 8.0f;
}

void rvSetLight() {}
