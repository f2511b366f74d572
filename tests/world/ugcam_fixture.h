// The scripted camera and its triggers in an area without camera data: a
// route 0 along x, the hero on it in slot 0 of the pool, the trigger tables
// written by the tools into a placement section and read by the game's
// reader, and triggers and partners made in the pool as the spawner would.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "stage/ugdata.h"
#include "stage/ugfunc.h"
#include "stage/ugout.h"
#include "stage/ugzako.h"
#include "system/debugtext.h"
#include "system/gamework.h"
#include "system/memory.h"
#include "tests/common/console_capture.h"
#include "tests/common/game_memory.h"
#include "tests/common/globals_guard.h"
#include "tools/lib/camtrigger_writer.h"
#include "tools/lib/placement_writer.h"
#include "tools/lib/route_writer.h"
#include "world/camdata.h"
#include "world/camera.h"
#include "world/objfunc.h"
#include "world/objpir0.h"
#include "world/route.h"
#include "world/ugcam.h"
#include "world/ugcamdata.h"

namespace ugcamtest {

constexpr float kPi = 3.141592f;
constexpr int kHeroUnits = 1000;
// Partners are found by placement id; these have no kind of their own.
constexpr s16 kPartnerType = 0x7ff0;

inline HERO_WORK hero_work;

class ScriptedCamera : public testing::Test {
 protected:
  void SetUp() override {
    testutil::format_game_memory();
    testutil::begin_capture();
    const std::vector<u8> table =
        tools::build_route_table({tools::route_from_points({{0, 0, 0}, {20000, 0, 0}}, false)});
    u32* at = ee_ptr<u32>(getBuff(1, static_cast<int>(table.size()), nullptr, nullptr));
    std::memcpy(at, table.data(), table.size());
    InitMichi(at);
    testutil::end_capture();
    CamDataNone();
    rvDG.flag |= 0x8;

    SysGbl.objwork = ObjWorkBuff;
    SysGbl.n_objw = OBJ_POOL_SIZE;
    InitAllObjWork(ObjWorkBuff, OBJ_POOL_SIZE);
    hero_work = HERO_WORK{};
    hero_work.yuka_hit = 1;
    hero = &ObjWorkBuff[0];
    hero->stat0 = 1;
    hero->stat1 = 1;
    hero->bun1 = 1;
    hero->Work = &hero_work;
    hero_at(kHeroUnits);
    set3(hero->spd, 4.0f, 0.0f, 0.0f);
    GameGbl.pirwen = hero;
    GameGbl.reverse_cnt = 0.0f;
    GameGbl.pause_flag = 0;

    UgDefaultSysInit(640, 224, 12, 6);
    for (u8* s : scr_p) UgFontScreenClr(s);
    fontDispID = 0;
    std::memset(static_cast<void*>(&ugCwork), 0, sizeof ugCwork);
    std::memset(static_cast<void*>(&tekidata), 0, sizeof tekidata);
    ViCon = {};
    CamInit(&GameGbl.cam);
    GameGbl.cam.mode = CAM_MODE_ROUTE;
    CamCalMatrix(&GameGbl.cam);
  }
  void TearDown() override {
    InitAllObjWork(ObjWorkBuff, OBJ_POOL_SIZE);
    GameGbl.pirwen = nullptr;
    fontDispID = 0;
  }

  static void set3(float* v, float x, float y, float z) {
    v[0] = x;
    v[1] = y;
    v[2] = z;
  }
  static void set4(float* v, float x, float y, float z, float w = 0.0f) {
    set3(v, x, y, z);
    v[3] = w;
  }

  // The hero on route 0, units along it.
  void hero_at(int units) {
    SetRouteNo(&hero->rtw, 0);
    SetMichinori(&hero->rtw, units * FX12_ONE);
    MichiPosi(&hero->rtw, hero->posi);
    hero->posi[3] = 1.0f;
  }

  // The area's placement section with these trigger tables, read by the
  // game's reader into tekidata.
  void install(const tools::CameraTriggers& t) {
    tools::PlacementSection s;
    tools::add_camera_triggers(s, t);
    const tools::Bytes b = tools::build_placement_section(s);
    u8* at = ee_ptr<u8>(getBuff(1, static_cast<int>(b.size()), nullptr, nullptr));
    std::memcpy(at, b.data(), b.size());
    testutil::begin_capture();
    ASSERT_EQ(setTEKI_DATA(at, static_cast<u32>(b.size())), 1);
    testutil::end_capture();
  }

  // A trigger of type with record option, its partner's id and the enemy
  // work that carries its retire distances.
  static OBJWORK* trigger(s16 type, s16 option, s16 xzdis = 2000, s16 ydis = 2000) {
    OBJWORK* o = SearchOBJWORK(ObjWorkBuff, OBJ_POOL_SIZE);
    o->stat0 = 3;
    o->stat1 = type;
    o->option = option;
    o->htblid = UG_HTBLID_NOT_PLACED;
    auto* w = ee_ptr<ZAKO_WORK>(getmem(static_cast<int>(sizeof(ZAKO_WORK))));
    std::memset(static_cast<void*>(w), 0, sizeof *w);
    w->xzdis = xzdis;
    w->ydis = ydis;
    o->Work = w;
    return o;
  }
  // A family-3 object with placement id `id` at a point, moving by spd.
  static OBJWORK* partner(u16 id, float x = 0.0f, float y = 0.0f, float z = 0.0f) {
    OBJWORK* o = SearchOBJWORK(ObjWorkBuff, OBJ_POOL_SIZE);
    o->stat0 = 3;
    o->stat1 = kPartnerType;
    o->htblid = id;
    set4(o->posi, x, y, z, 1.0f);
    return o;
  }

  // One frame in the game's order: the triggers (objects), the driver, the
  // game camera.
  void frame(const std::vector<OBJWORK*>& triggers = {}) {
    for (OBJWORK* t : triggers)
      if (t->stat0 == 3) ObjUFunc(t);
    UgHandyCamMan();
    CamControl();
    CamCalMatrix(&GameGbl.cam);
  }

  // Where the camera maps a world point: screen x, y and depth w.
  static void project(const float* p, float out[3]) {
    FVECTOR v = {p[0], p[1], p[2], 1.0f}, s;
    sceVu0ApplyMatrix(s, GameGbl.wsm, v);
    out[0] = s[0] / s[3];
    out[1] = s[1] / s[3];
    out[2] = s[3];
  }

  // The text of debug screen id from a cell to the end of its row.
  static std::string screen_at(int id, int x, int y) {
    const char* row = reinterpret_cast<const char*>(scr_p[id]) + y * PDbuf[id].cols + x;
    return std::string(row, strnlen(row, static_cast<size_t>(PDbuf[id].cols - x)));
  }

  testutil::GlobalsGuard globals_{GameGbl, SysGbl, rvDG, ViCon, camThr, ugCwork, tekidata};
  OBJWORK* hero = nullptr;
};

}  // namespace ugcamtest
