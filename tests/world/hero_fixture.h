// The hero built by its own set-up on test routes in an area with no hit
// map, its frames driven one call at a time with the pad words given, and
// the sound words it keys read back from the frame's sound packet.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

#include "events/tsevent.h"
#include "system/debugtext.h"
#include "system/gamework.h"
#include "system/memory.h"
#include "system/se.h"
#include "system/sound.h"
#include "tests/common/console_capture.h"
#include "tests/common/game_memory.h"
#include "tests/common/globals_guard.h"
#include "tests/system/snd_frames.h"
#include "tools/lib/route_writer.h"
#include "world/camera.h"
#include "world/objfunc.h"
#include "world/objpir0.h"
#include "world/raycrs.h"
#include "world/route.h"

namespace herotest {

// Routes along x from the origin: flat, climbing 1 in 5 and falling 1 in 5
// (y grows downward).
enum Route { kFlat = 0, kUphill = 1, kDownhill = 2 };
constexpr int kStartUnits = 1000;

// A sound word as the key-on names it: main bank 0 or stage bank 1,
// program and note.
struct Keyed {
  int bank, program, note;
  bool operator==(const Keyed&) const = default;
};
constexpr Keyed keyed_of(u64 word) {
  return {static_cast<int>((word >> 15) & 1), static_cast<int>((word >> 8) & 0x7f), static_cast<int>(word & 0xff)};
}

// The hero's world, for fixtures of their own: made on formatted memory by
// make(), let go by clear().
class HeroWorld {
 protected:
  void make() {
    testutil::begin_capture();
    const std::vector<std::vector<ROUTE>> routes = {
        tools::route_from_points({{0, 0, 0}, {20000, 0, 0}}, false),
        tools::route_from_points({{0, 0, 0}, {10000, -2000, 0}}, false),
        tools::route_from_points({{0, 0, 0}, {10000, 2000, 0}}, false),
    };
    const std::vector<u8> table = tools::build_route_table(routes);
    u32* at = ee_ptr<u32>(getBuff(1, static_cast<int>(table.size()), nullptr, nullptr));
    std::memcpy(at, table.data(), table.size());
    InitMichi(at);
    // No floors, walls or ceilings, whatever an earlier test installed.
    alignas(16) static u32 no_hit_map[8] = {};
    InitHitPoly(no_hit_map);
    testutil::end_capture();

    GameGbl.vision = 0x0100;
    GameGbl.route_max = 3;
    GameGbl.kpd[0] = GameGbl.kpd[1] = {};
    GameGbl.wipe = {};
    GameGbl.reverse_cnt = 0.0f;
    GameGbl.pirLife[0] = 3;
    GameGbl.pirZanki[0] = 3;
    GameGbl.st_rtn = kFlat;
    GameGbl.st_mcn = kStartUnits * FX12_ONE;
    GameGbl.st_muki = 0;
    GameGbl.st_height = 0.0f;
    GameGbl.st_flag = 0;
    GameGbl.st_pirmode = 0;
    GameGbl.Re_st_rtn = -1;
    GameGbl.init_vision = 0;
    GameGbl.cam = {};
    rvDG.opflag = 0x6;
    rvDG.hitmap_flag = 0;
    tspt_flag = 0;
    DebTestOn = 0;
    UgDefaultSysInit(640, 224, 12, 6);
    for (u8* s : scr_p) UgFontScreenClr(s);

    SndData.seMVol = 1.0f;
    ySeInitGrp();
    empty_packet();

    InitAllObjWork(ObjWorkBuff, OBJ_POOL_SIZE);
    hero = claim(1);
    kazd = claim(2);
    kazd->hitram = 8;  // the wind bullet at rest
    GameGbl.pirwen = hero;
    GameGbl.kazd = kazd;
    ObjPir(hero);  // set-up
    h = static_cast<HERO_WORK*>(hero->Work.get());
    ASSERT_NE(h, nullptr);
    ASSERT_EQ(hero->bun1, 1);
  }
  void clear() {
    InitAllObjWork(ObjWorkBuff, OBJ_POOL_SIZE);
    GameGbl.pirwen = nullptr;
    GameGbl.kazd = nullptr;
    tspt_flag = 0;
    DebTestOn = 0;
  }

  static _objwork* claim(s16 type) {
    _objwork* o = SearchOBJWORK(ObjWorkBuff, OBJ_POOL_SIZE);
    o->stat0 = 1;
    o->stat1 = type;
    return o;
  }

  // The hero on a route at whole units, at the route's height, at rest.
  void place(int route, int units) {
    SetRouteNo(&hero->rtw, route);
    SetMichinori(&hero->rtw, units * FX12_ONE);
    MichiPosi(&hero->rtw, hero->posi);
    hero->spd[1] = 0.0f;
    h->mispd = h->mispd_buf = 0;
  }

  // One frame of the hero with pad 1 holding `held` (and newly pressing
  // `pressed`). There is no floor: a standing hero is kept standing by
  // clearing its count of floorless frames, as a floor under it would.
  void frame(s32 held, s32 pressed = 0, bool standing = true) {
    GameGbl.kpd[0].lvl = static_cast<u16>(held);
    GameGbl.kpd[0].trg = static_cast<u16>(pressed);
    if (standing) h->noyukatime = 0;
    empty_packet();
    ObjPir(hero);
    keyed_now = keyed();
  }
  // A frame in the air: nothing to keep standing.
  void air_frame(s32 held, s32 pressed = 0) { frame(held, pressed, false); }

  // The sound words keyed in the last frame.
  static std::vector<Keyed> keyed() {
    std::vector<Keyed> out;
    for (const auto& c : testutil::snd_only(testutil::snd_pending(), SNDCMD_KEYON))
      out.push_back({c.arg[2], c.arg[3], c.arg[4]});
    return out;
  }
  bool was_keyed(u64 word) const {
    for (const Keyed& k : keyed_now)
      if (k == keyed_of(word)) return true;
    return false;
  }

  static void empty_packet() {
    SndData.Pk = SndPacket + 2;
    SndData.PkNum = 0;
    SndData.KeyonV[0] = SndData.KeyonV[1] = 0;
  }

  // The text of debug screen 1 from a cell to the end of its row.
  static std::string screen1_at(int x, int y) {
    const char* row = reinterpret_cast<const char*>(scr_p[1]) + y * PDbuf[1].cols + x;
    return std::string(row, strnlen(row, static_cast<size_t>(PDbuf[1].cols - x)));
  }

  testutil::GlobalsGuard globals_{GameGbl, rvDG, SndData};
  _objwork* hero = nullptr;
  _objwork* kazd = nullptr;
  HERO_WORK* h = nullptr;
  std::vector<Keyed> keyed_now;
};

class HeroTest : public testing::Test, protected HeroWorld {
 protected:
  void SetUp() override {
    testutil::format_game_memory();
    make();
  }
  void TearDown() override { clear(); }
};

}  // namespace herotest
