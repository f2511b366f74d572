#include "world/rtconn.h"

#include <cstdio>

#include "platform/kernel/kernel.h"
#include "stage/ugzako.h"
#include "system/gamesound.h"
#include "system/gamework.h"
#include "system/steptrace.h"
#include "world/camera.h"
#include "world/objpir0.h"

RT_CONN* rt_start;
RT_CONN* rt_conn[RTCONN_LISTS_MAX];
int rt_conn_num;

namespace {

constexpr s32 kDGNoRouteLinks = 0x4;
constexpr s32 kWipeFrames = 64;
constexpr s64 kNear = 32;      // a link or mode change applies this close
constexpr s64 kNearGate = 64;  // a height-gated link this close
constexpr float kFlipFrames = 60.0f;
constexpr int kPirOnFoot = 1;
constexpr s32 kOnFloor = 2;  // HERO_WORK.yuka_hit standing on the map

bool no_links() { return (rvDG.flag & kDGNoRouteLinks) != 0; }

// The lists of a stage whose links were never installed are not walked.
void forget_lists() {
  rt_start = nullptr;
  rt_conn_num = 0;
}

// The current area's list; null when the block had none for it.
const RT_CONN* area_list() {
  const int area = GameGbl.vision & 0xff;
  return area < rt_conn_num ? rt_conn[area] : nullptr;
}

// Whole units to 20.12; the console's multiply wraps.
s32 fx_units(s32 units) { return static_cast<s32>(static_cast<u32>(units) * static_cast<u32>(FX12_ONE)); }

// The current area's own start record, or null.
const RT_CONN* area_start() {
  const RT_CONN* c = area_list();
  for (; c && c->mode != RTCONN_AREA_END; ++c) {
    if (c->mode == RTCONN_AREA_START) return c;
  }
  return nullptr;
}

bool on_route(const RT_CONN& c, RT_WRK& rtw) { return c.irtn == GetMichiNo(rtw.rtp); }

s64 distance(const RT_CONN& c, const RT_WRK& rtw) {
  const s64 d = static_cast<s64>(c.irtcnt) - rtw.mcn / FX12_ONE;
  return d < 0 ? -d : d;
}

// The pad bit a link's imuki asks for; 0 asks for none.
u32 held_direction(int imuki) {
  switch (imuki) {
    case 1:
      return PAD_RIGHT;
    case 2:
      return PAD_LEFT;
    case 3:
      return PAD_UP;
    case 4:
      return PAD_DOWN;
    default:
      return 0;
  }
}

float route_height(int rtn, s32 units) {
  RT_WRK w{};
  SetRouteNo(&w, rtn);
  SetMichinori(&w, fx_units(units));
  return MichiPosiY(&w);
}

// The request of an area-change link for the stage and area flow.
int request_change(const RT_CONN& c) {
  rvWIPE_WRK& w = GameGbl.wipe;
  w.rtn = c.ortn;
  w.mcn = fx_units(c.ortcnt);
  w.next_vision = c.nextst;
  w.outtime = kWipeFrames;
  w.imuki = c.imuki;
  w.omuki = c.omuki;
  w.flag = c.flag;
  GameGbl.st_flag = c.flag;
  RV_STEP(yGameAreaEnd(c.nextst));
  return c.nextst;
}

bool link_allows(const RT_CONN& c, OBJWORK* objw) {
  if (objw->bun1 != kPirOnFoot) return true;
  const auto* h = static_cast<const HERO_WORK*>(objw->Work.get());
  if (h == nullptr || h->yuka_hit != kOnFloor) return false;
  const u32 want = held_direction(c.imuki);
  return want == 0 || (GameGbl.kpd[0].lvl & want) != 0;
}

void flip(const RT_CONN& c) {
  rvWIPE_WRK& w = GameGbl.wipe;
  w.rtn = c.ortn;
  w.mcn = fx_units(c.ortcnt);
  w.omuki = c.omuki;
  w.flag = c.flag;
  GameGbl.reverse_cnt = kFlipFrames;
  GameGbl.st_flag = c.flag;
  if (c.flag & RTCONN_F_HEIGHT) GameGbl.st_height = static_cast<float>(c.oheight);
}

void change_mode(const RT_CONN& c, OBJWORK* objw) {
  objw->bun1 = c.nextst;
  RV_STEP(InitPirwen(objw, c.imuki));
  if (objw->bun1 != 3 && objw->bun1 != 4) return;  // the behind and pipe slides
  if (GameGbl.cam.mode != CAM_MODE_HANDY) GameGbl.cam.mode = CAM_MODE_BEHIND;
  if (c.imuki == 3) RV_STEP(_CamChangeOku());
  if (c.imuki == 4) RV_STEP(_CamChangeTemae());
}

}  // namespace

// The walk is bounded by the block: a list cut short by its end is not
// installed, and the complete ones before it are kept.
void rvRtConnInit(u32* adr, u32 size) {
  forget_lists();
  if (no_links()) return;
  if (adr == nullptr || size < 4 || adr[0] != RTCONN_VERSION) {
    rvDG.flag |= kDGNoRouteLinks;
    return;
  }
  if (size < RTCONN_LISTS_OFFSET) {
    std::printf("rvRtConnInit: the block ends before its lists\n");
    rvDG.flag |= kDGNoRouteLinks;
    return;
  }
  u8* const base = reinterpret_cast<u8*>(adr);
  rt_start = reinterpret_cast<RT_CONN*>(base + RTCONN_START_OFFSET);
  const u32 records = (size - RTCONN_LISTS_OFFSET) / sizeof(RT_CONN);
  RT_CONN* const rec = reinterpret_cast<RT_CONN*>(base + RTCONN_LISTS_OFFSET);
  u32 k = 0;
  for (int i = 0;;) {
    const u32 first = k;
    while (k < records && rec[k].mode != RTCONN_AREA_END) ++k;
    if (k == records) {
      std::printf("rvRtConnInit: the list of area %d has no end; lists kept: %d\n", i, rt_conn_num);
      return;
    }
    ++k;
    rt_conn[i] = rec + first;
    rt_conn_num = i + 1;
    if (k == records) {
      std::printf("rvRtConnInit: the lists have no end record; lists kept: %d\n", rt_conn_num);
      return;
    }
    if (rec[k].mode == RTCONN_ALL_END) return;
    if (++i == RTCONN_LISTS_MAX) {
      std::printf("rvRtConnInit Route over!!\n");
      Exit(1);
    }
  }
}

void rvSetRtConn(OBJWORK*) {
  GAME_WORK& g = GameGbl;
  if (no_links() || rt_start == nullptr) {
    forget_lists();
    g.st_rtn = 0;
    g.st_mcn = 0;
    return;
  }
  // The start record places the hero on area 0's routes. A stage entered
  // in another area starts at that area's own start record, or without one
  // at route 0's beginning there, and that is its restart point too: the
  // saved point goes with the area being played, so the start record's
  // route position would put a restarted hero on this area's routes at
  // area 0's distance, off its map.
  const bool other_area = (g.vision & 0xff) != 0;
  const RT_CONN* own = other_area ? area_start() : nullptr;
  const RT_CONN& s = own ? *own : *rt_start;
  const bool route0 = other_area && own == nullptr;
  g.Re_st_rtn = route0 ? 0 : s.ortn;
  g.Re_st_mcn = route0 ? 0 : fx_units(s.ortcnt);
  g.Re_st_vision = other_area ? g.vision : g.vision & ~0xff;
  g.Re_st_muki = route0 ? g.st_muki : s.omuki;
  RT_WRK w{};
  SetRouteNo(&w, g.Re_st_rtn);
  SetMichinori(&w, g.Re_st_mcn);
  g.Re_st_height = MichiPosiY(&w);
  int d = 0;
  const int m = rvRtconnPirMode(&w, &d);
  if (m >= 2) g.Re_st_muki = d;
  g.Re_st_pirmode = m;
  g.st_flag = route0 ? 0 : s.flag;
  if (g.st_flag & RTCONN_F_HEIGHT) g.Re_st_height = static_cast<float>(s.oheight);
  RV_STEP(UgSaveforReStart(g.Re_st_rtn, g.Re_st_mcn / FX12_ONE, g.Re_st_height, g.Re_st_pirmode, g.Re_st_muki));
  if (route0) {
    g.st_rtn = 0;
    g.st_mcn = 0;
    return;
  }
  g.st_rtn = g.Re_st_rtn;
  g.st_mcn = g.Re_st_mcn;
  g.st_muki = g.Re_st_muki;
  g.st_height = g.Re_st_height;
  g.st_pirmode = g.Re_st_pirmode;
}

int rvRtConnMng(OBJWORK* objw) {
  const _objwork* hero = GameGbl.pirwen;
  if (no_links() || GameGbl.reverse_cnt > 0.0f || GameGbl.pirLife[0] <= 0) return 0;
  if (hero == nullptr || hero->bun0 == 0 || objw == nullptr) return 0;
  const RT_CONN* c = area_list();
  if (c == nullptr) return 0;
  for (;; ++c) {
    if (c->mode == RTCONN_AREA_END) return 0;
    if (c->mode == RTCONN_LINK && on_route(*c, objw->rtw)) {
      const s64 d = distance(*c, objw->rtw);
      if (c->flag & RTCONN_F_HEIGHT_GATE) {
        if (d < kNearGate && static_cast<float>(c->iheight) < objw->posi[1]) {
          GameGbl.st_height =
              (c->flag & RTCONN_F_HEIGHT) ? static_cast<float>(c->oheight) : route_height(c->ortn, c->ortcnt);
          return request_change(*c);
        }
      } else if (d < kNear && link_allows(*c, objw)) {
        if (c->flag & RTCONN_F_FLIP) {
          flip(*c);
          continue;
        }
        if (c->flag & RTCONN_F_HEIGHT) GameGbl.st_height = static_cast<float>(c->oheight);
        return request_change(*c);
      }
    } else if (c->mode == RTCONN_PIRMODE && on_route(*c, objw->rtw) && distance(*c, objw->rtw) < kNear &&
               objw->bun1 != c->nextst) {
      change_mode(*c, objw);
      return 0;
    }
  }
}

int rvRtconnPirMode(RT_WRK* rtw, int* imuki) {
  if (no_links()) return 0;
  const RT_CONN* c = area_list();
  if (c == nullptr) return 0;
  for (; c->mode != RTCONN_AREA_END; ++c) {
    if (c->mode == RTCONN_PIRMODE && on_route(*c, *rtw) && distance(*c, *rtw) < kNear) {
      *imuki = c->imuki;
      return c->nextst;
    }
  }
  return 0;
}
