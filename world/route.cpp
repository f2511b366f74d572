/*
 * Moves objects along routes, which are arrays of straight segments ended by a closing record. A
 * position is a route pointer, a segment index plc and a distance cnt along that segment in 20.12;
 * MichiMove carries cnt across segment borders, and the position and direction getters read the
 * result. The MichiBunki functions go the other way, searching for the segment nearest to a world
 * point and placing the position there. InitMichi has to fill pRoute before route numbers or table
 * searches are of use.
 */
#include "world/route.h"

#include <cmath>
#include <cstdio>

#include "platform/ee/arith.h"
#include "system/debugtext.h"
#include "system/gamework.h"
#include "world/k_math.h"

// The pointers lead into the loaded route data, which must stay in memory while they are used.
// Routes fill the table from slot 0, and the first null ends a search.
ROUTE* pRoute[ROUTE_TABLE_SIZE];

namespace {

int debug_point;  // testmove's record number

// A co at or above ROUTE_LOOP closes the route, so a real segment's length must stay below it.
bool closing(const ROUTE* r) { return r->co >= ROUTE_LOOP; }
s32 fx_len(const ROUTE* s) { return static_cast<s32>(s->co) * FX12_ONE; }

// Distances are kept in 28 bits; bit 27 is their sign.
bool below_start(s32 cnt) { return (cnt & 0x08000000) != 0; }

}  // namespace

// The console's 32-bit arithmetic wraps.
void RouteSegmentPoint(const ROUTE* s, s32 k, float* out) {
  // With start 40960 (10.0), direction -2048 (-0.5) and k = 6, the sum is 28672, which is 7.0.
  auto along = [k](s32 start, s16 dir) {
    return fx12_to_float(static_cast<s32>(static_cast<u32>(start) + static_cast<u32>(dir) * static_cast<u32>(k)));
  };
  out[0] = along(s->posi.vx, s->vec.vx);
  out[1] = along(s->posi.vy, s->vec.vy);
  out[2] = along(s->posi.vz, s->vec.vz);
}

namespace {

// The world position of rtw; false without a route.
bool route_point(const RT_WRK* rtw, float out[3]) {
  const ROUTE* s = rtw->rtp.get();
  if (s == nullptr) return false;
  // A cnt outside the segment is not an error: the point then lies on the segment's line, beyond
  // its end or before its start.
  RouteSegmentPoint(s + rtw->plc, rtw->cnt >> 12, out);  // the fraction is dropped
  return true;
}

float dist2(const float* a, const float* b) {
  const float dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
  return dx * dx + dy * dy + dz * dz;
}

// The junction search: the segment whose line passes nearest to pos, within
// 16 units beyond either end; with near_start, only segments starting within
// 1024 units.
struct Nearest {
  float best = 100000000.0f;
  int route = -1;
  int seg = 0;
  float t = 0.0f;
};

void search_route(Nearest& n, int route, const ROUTE* rt, const float* pos, bool near_start) {
  for (int i = 0; !closing(&rt[i]); ++i) {
    const ROUTE& s = rt[i];
    const float P[3] = {fx12_to_float(s.posi.vx), fx12_to_float(s.posi.vy), fx12_to_float(s.posi.vz)};
    const float V[3] = {fx12_to_float(s.vec.vx), fx12_to_float(s.vec.vy), fx12_to_float(s.vec.vz)};
    const float L = static_cast<float>(s.co);
    const float d0 = dist2(pos, P);
    if (near_start && d0 > 1048576.0f) continue;
    const float E[3] = {P[0] + V[0] * L, P[1] + V[1] * L, P[2] + V[2] * L};
    const float d1 = dist2(pos, E);
    // Projects pos on the line from the squared distances to both ends, which relies on V having
    // unit length. For a segment from (0,0) to (10,0) and pos (3,4), d0 = 25 and d1 = 65, so t =
    // (100 + 25 - 65) / 20 = 3.
    const float t = ee_fdiv(L * L + d0 - d1, 2.0f * L);
    if (t < -16.0f || t > L + 16.0f) continue;
    const float Q[3] = {P[0] + V[0] * t, P[1] + V[1] * t, P[2] + V[2] * t};
    const float q2 = dist2(pos, Q);
    // The strict comparison keeps the first of equally near segments.
    if (q2 < n.best) {
      n.best = q2;
      n.route = route;
      n.seg = i;
      n.t = t;
    }
  }
}

Nearest search_all(const float* pos, bool near_start) {
  Nearest n;
  for (int r = 0; r < ROUTE_TABLE_SIZE && pRoute[r]; ++r) search_route(n, r, pRoute[r], pos, near_start);
  return n;
}

// The route number rtn is not updated here. cnt may come out up to 16 units before the start or
// past the end.
void apply(RT_WRK* rtw, const Nearest& n, ROUTE* rt) {
  rtw->plc = static_cast<s16>(n.seg);
  rtw->cnt = static_cast<s32>(n.t * 4096.0f);
  rtw->rtp = rt;
}

}  // namespace

int InstallRouteTable(ROUTE** table, u32* adr, const char* who) {
  for (int i = 0; i < ROUTE_TABLE_SIZE; ++i) table[i] = nullptr;
  u32 n = adr[0];
  if (n > static_cast<u32>(ROUTE_MAX)) {
    std::printf("%s: %u routes, only %d kept\n", who, n, ROUTE_MAX);
    n = ROUTE_MAX;
  }
  // The file holds the count, then one byte offset per route measured from adr.
  for (u32 i = 0; i < n; ++i) table[i] = reinterpret_cast<ROUTE*>(reinterpret_cast<u8*>(adr) + adr[1 + i]);
  return static_cast<int>(n);
}

int FindRouteNo(ROUTE* const* table, const ROUTE* rtp) {
  for (int i = 0; i < ROUTE_TABLE_SIZE && table[i]; ++i)
    if (table[i] == rtp) return i;
  return -1;
}

int InitMichi(u32* adr) {
  debug_point = 0;
  return InstallRouteTable(pRoute, adr, "InitMichi");
}

// Route numbers outside the table have no route.
ROUTE* GetMichiAdrs(int rtn) { return rtn >= 0 && rtn < ROUTE_TABLE_SIZE ? pRoute[rtn] : nullptr; }

// Only the route changes; plc and cnt keep their values until SetMichinori or a move sets them.
void SetRouteNo(RT_WRK* rtw, int rtn) {
  rtw->rtn = static_cast<s16>(rtn);
  rtw->rtp = GetMichiAdrs(rtn);
}

int GetMichiNo(ROUTE* rtp) { return FindRouteNo(pRoute, rtp); }

// Walks mcn from the route's start, so the route must be set first. mcn is stored as given, even
// when the walk wraps round a loop.
void SetMichinori(RT_WRK* rtw, int mcn) {
  rtw->cnt = 0;
  rtw->plc = 0;
  MichiMove(rtw, mcn);
  rtw->mcn = mcn;
}

int GetMichinori(RT_WRK* rtw) {
  const ROUTE* rt = rtw->rtp;
  s32 sum = 0;
  if (rt)
    for (int i = 0; i < rtw->plc; ++i) sum += rt[i].co;
  // With segments of 10 and 20 units, plc 1 and cnt at 3 units, this gives 13 * 4096 = 53248.
  // Completed laps of a loop are not counted.
  return sum * FX12_ONE + rtw->cnt;
}

// In whole units, unlike GetMichinori; rtp must not be null.
int GetRouteLength(ROUTE* rtp) {
  int sum = 0;
  for (const ROUTE* s = rtp; !closing(s); ++s) sum += s->co;
  return sum;
}

// Gives the closing code and the index of the last real segment, which is -1 for a route with no
// segments.
u16 GetRootEndCode(RT_WRK* rtw, s16* plcp) {
  const ROUTE* rt = rtw->rtp;
  int i = 0;
  while (!closing(&rt[i])) ++i;
  *plcp = static_cast<s16>(i - 1);
  return rt[i].co;
}

// Never clamps: past the end of an ending route cnt grows beyond its last
// segment, before its start cnt stays negative. A looping route wraps any
// number of times.
void MichiMove(RT_WRK* rtw, int Spd) {
  rtw->cnt += Spd;
  ROUTE* const rt = rtw->rtp;
  if (Spd == 0 || rt == nullptr) return;

  if (Spd > 0) {
    const ROUTE* s = rt + rtw->plc;
    for (;;) {
      // Whole units are compared, so on a 10-unit segment the position stays until cnt reaches 11
      // units, then continues 1 unit into the next.
      if (closing(s) || (rtw->cnt >> 12) <= s->co) return;
      // The route ends after s; a loop with no length has nothing to wrap round.
      if (closing(s + 1) && (s[1].co != ROUTE_LOOP || GetRouteLength(rt) == 0)) return;
      rtw->cnt -= fx_len(s);
      rtw->plc += 1;
      ++s;
      // On a loop of 10 and 5 units, moving 17 from the start leaves 7 in the second segment, then
      // 2 in the first again.
      if (s->co == ROUTE_LOOP) {
        s = rt;
        rtw->plc = 0;
        continue;
      }
      if (rtw->cnt < fx_len(s)) return;
    }
  }

  while (below_start(rtw->cnt)) {
    if (rtw->plc > 0) {
      rtw->plc -= 1;
      // Stepping back to 3 units before segment 1, with segment 0 being 10 long, gives 7 units in
      // segment 0.
      rtw->cnt += fx_len(rt + rtw->plc);
      continue;
    }
    s16 last;
    if (GetRootEndCode(rtw, &last) != ROUTE_LOOP || GetRouteLength(rt) == 0) return;
    rtw->plc = last;
    rtw->cnt += fx_len(rt + last);
  }
}

void MichiPosi(RT_WRK* rtw, float* vf) { route_point(rtw, vf); }

void MichiPosiXZ(RT_WRK* rtw, float* vf) {
  float p[3];
  if (!route_point(rtw, p)) return;
  vf[0] = p[0];
  vf[2] = p[2];
}

float MichiPosiY(RT_WRK* rtw) {
  float p[3] = {0.0f, 0.0f, 0.0f};
  route_point(rtw, p);
  return p[1];
}

// Without a route spd is left untouched, which is why GetMichiSaka clears its vector first.
void GetMichiVec(RT_WRK* rtw, float* spd) {
  if (!rtw->rtp) return;
  const ROUTE* s = rtw->rtp.get() + rtw->plc;
  spd[0] = fx12_to_float(s->vec.vx);
  spd[1] = fx12_to_float(s->vec.vy);
  spd[2] = fx12_to_float(s->vec.vz);
}

void GetMichiRotXY(float* vec, float* rot) {
  const float pi = 3.141592f, pi2 = 6.283184f;
  auto wrap = [&](float a) { return a < -pi ? a + pi2 : a > pi ? a - pi2 : a; };
  rot[0] = wrap(1.570796f - _atan2(_sqrt(vec[0] * vec[0] + vec[2] * vec[2]), vec[1]));
  // The half turn is added before wrapping: an angle of 1.57 becomes 4.71 and then -1.57.
  rot[1] = wrap(_atan2(vec[0], vec[2]) + pi);
}

float GetMichiSaka(RT_WRK* rtw, int michimuki) {
  float d[3] = {0.0f, 0.0f, 0.0f};
  GetMichiVec(rtw, d);
  const float dy = michimuki ? -d[1] : d[1];
  return std::atan2(dy, _sqrt(d[0] * d[0] + d[2] * d[2]));
}

int MichiBunki(RT_WRK* rtw, float* pos) {
  const Nearest n = search_all(pos, true);
  // When the nearest route is the current one, rtw is left alone, even if another route is also in
  // reach.
  if (n.route < 0 || pRoute[n.route] == rtw->rtp.get()) return -1;
  apply(rtw, n, pRoute[n.route]);
  return n.route;
}

int MichiBunki1(RT_WRK* rtw, float* pos, ROUTE* rtp) {
  if (rtp == rtw->rtp.get() || rtp == nullptr) return -1;
  Nearest n;
  search_route(n, 0, rtp, pos, true);
  // The search ran with route number 0, so here it only tells found from not found.
  if (n.route < 0) return -1;
  apply(rtw, n, rtp);
  return 0;
}

// Unlike MichiBunki, this has no limit on the distance to a segment's start and may place rtw anew
// on its current route.
int MichiBunki2(RT_WRK* rtw, float* pos) {
  const Nearest n = search_all(pos, false);
  if (n.route < 0) return -1;
  apply(rtw, n, pRoute[n.route]);
  return n.route;
}

// The segment whose start point is horizontally nearest; rtw is placed on
// that start point.
int MichiBunki2Cir(RT_WRK* rtw, float* pos) {
  float minf = 100000000.0f;
  int route = -1, seg = 0;
  for (int r = 0; r < ROUTE_TABLE_SIZE && pRoute[r]; ++r) {
    for (int i = 0; !closing(&pRoute[r][i]); ++i) {
      const ROUTE& s = pRoute[r][i];
      const float dx = pos[0] - fx12_to_float(s.posi.vx), dz = pos[2] - fx12_to_float(s.posi.vz);
      const float d = _sqrt(dx * dx + dz * dz);
      if (d < minf) {
        minf = d;
        route = r;
        seg = i;
      }
    }
  }
  UgPrint(1, 1, 1, scr_p[1], const_cast<char*>("minf = %f"), static_cast<double>(minf));
  if (route < 0) return -1;
  rtw->plc = static_cast<s16>(seg);
  rtw->cnt = 0;
  rtw->rtp = pRoute[route];
  return route;
}

// Stops at the route's closing record rather than reading past it.
void testmove(_objwork* objw) {
  if (!(GameGbl.kpd[0].trg & 0x20) || pRoute[0] == nullptr) return;
  // Advancing comes before reading, so the first press after InitMichi shows record 1 unless the
  // route is empty.
  if (!closing(&pRoute[0][debug_point])) ++debug_point;
  const ROUTE& s = pRoute[0][debug_point];
  objw->posi[0] = fx12_to_float(s.posi.vx);
  objw->posi[1] = fx12_to_float(s.posi.vy);
  objw->posi[2] = fx12_to_float(s.posi.vz);
}
