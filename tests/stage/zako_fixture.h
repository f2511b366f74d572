// A stage of the enemy system in main memory: the object pool, the block
// pools, a stage route 0 along x, the hero on it, and placement blocks from
// the tools' writer placed as stage file entry 1.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/ee/memory.h"
#include "render/packet.h"
#include "render/sfxsys.h"
#include "stage/ugdata.h"
#include "stage/ugmichi.h"
#include "stage/ugrestart.h"
#include "stage/ugzako.h"
#include "stage/zballoon.h"
#include "system/debugtext.h"
#include "system/gamework.h"
#include "system/memory.h"
#include "system/se.h"
#include "system/sndrpc.h"
#include "system/sound.h"
#include "system/stagedata.h"
#include "system/stageinit.h"
#include "tests/common/console_capture.h"
#include "tests/common/game_memory.h"
#include "tools/lib/placement_writer.h"
#include "tools/lib/route_writer.h"
#include "tools/lib/sample_models.h"
#include "tools/lib/stagedata_writer.h"
#include "world/objfunc.h"
#include "world/objpir0.h"
#include "world/route.h"

namespace testutil {

inline HERO_WORK zako_hero_work;

class ZakoStage : public testing::Test {
 protected:
  static constexpr int kHeroSlot = 0;
  static constexpr double kRouteLength = 20000;

  void SetUp() override {
    testutil::format_game_memory(true);
    rvInitDma();  // a stage start sends the item textures through the GIF channel
    SysGbl.objwork = ObjWorkBuff;
    SysGbl.n_objw = OBJ_POOL_SIZE;
    InitAllObjWork(ObjWorkBuff, OBJ_POOL_SIZE);
    fontDispID = 2;
    GameGbl.vision = 0x100;
    GameGbl.pause_flag = 0;
    UgZakoFuncOn = 1;
    ugDebData.debp = &ugDebTestData;
    ugRestartTrg = 0;
    std::memset(static_cast<void*>(&restartData), 0, sizeof restartData);
    for (int a = 0; a < ZAKO_AREAS; ++a) {
      zoutflgBufp[a] = nullptr;
      ioutflgBufp[a] = nullptr;
    }
    ZAKODataBuffTop = nullptr;
    GameDataTop = nullptr;
    GameDataSize = 0;

    // Stage routes: 0 along x at height 0, 1 along z.
    const auto table = tools::build_route_table({tools::route_from_points({{0, 0, 0}, {kRouteLength, 0, 0}}, false),
                                                 tools::route_from_points({{0, 0, 500}, {0, 0, 3000}}, false)});
    const u32 at = getBuff(1, static_cast<int>(table.size()), nullptr, nullptr);
    std::memcpy(ee_ptr<void>(at), table.data(), table.size());
    InitMichi(ee_ptr<u32>(at));

    zako_hero_work = HERO_WORK{};
    hero = &ObjWorkBuff[kHeroSlot];
    hero->stat0 = 1;
    hero->Work = &zako_hero_work;
    GameGbl.pirwen = hero;
    hero_at(0, 1000);
  }

  void TearDown() override {
    fontDispID = 0;
    GameGbl.pirwen = nullptr;
    GameDataTop = nullptr;
    GameDataSize = 0;
    ZAKODataBuffTop = nullptr;
  }

  // The hero on stage route rtn, units along it, at height y.
  void hero_at(int rtn, int units, float y = 0.0f) {
    SetRouteNo(&hero->rtw, rtn);
    SetMichinori(&hero->rtw, units * FX12_ONE);
    MichiPosi(&hero->rtw, hero->posi);
    hero->posi[1] = y;
    hero->posi[3] = 1.0f;
  }

  // A stage data file whose entry 1 is block, placed in the main buffer.
  void place_block(const tools::Bytes& block) {
    tools::PackFile f;
    f.set_pack(DATA_UGRIN, block);
    const tools::Bytes file = f.build();
    const u32 at = getBuff(1, static_cast<int>(file.size()), nullptr, nullptr);
    std::memcpy(ee_ptr<void>(at), file.data(), file.size());
    GameDataTop = ee_ptr<u32>(at);
    GameDataSize = static_cast<u32>(file.size());
  }

  // The stage start and the area start of area `area` over the block; the
  // console lines of both.
  // The area flow empties the pool first; the hero stays.
  std::string start(const tools::Bytes& block, int area = 0) {
    for (OBJWORK& o : ObjWorkBuff)
      if (&o != hero) InitObjWork(&o);
    place_block(block);
    GameGbl.vision = 0x100 | area;
    begin_capture();
    UgZakoInitStage();
    UgZakoInitArea();
    return end_capture();
  }

  // A block of one area whose section is s.
  static tools::Bytes one_area(const tools::PlacementSection& s) {
    return tools::build_placement_block({{tools::build_placement_section(s), {}, {}}});
  }

  // Stage 1's model pack, for the kinds whose set-up fills a model holder.
  static void load_sample_models() {
    begin_capture();  // the model system's start-up line
    SfxSystemInit(PsfxWorkBuff);
    end_capture();
    static const tools::Bytes pack = tools::sample_model_pack();
    const u32 at = getBuff(1, static_cast<int>(pack.size()), nullptr, nullptr);
    std::memcpy(ee_ptr<void>(at), pack.data(), pack.size());
    SetSfxData(ee_ptr<u8>(at));
  }

  // Voice groups and sound objects free, the sound packet empty: what
  // objects key is sent.
  static void sound_ready() {
    ySeInitGrp();
    ySeInitObj();
    SndData.Pk = SndPacket + 2;
    SndData.PkNum = 0;
  }

  template <class F>
  static std::string console(F f) {
    begin_capture();
    f();
    return end_capture();
  }

  static bool has_line(const std::string& text, const std::string& line) {
    for (const std::string& l : lines_of(text))
      if (l == line) return true;
    return false;
  }

  static int count_line(const std::string& text, const std::string& line) {
    int n = 0;
    for (const std::string& l : lines_of(text)) n += l == line;
    return n;
  }

  // The live family-3 objects of type stat1.
  static std::vector<OBJWORK*> objects(int stat1, int stat0 = 3) {
    std::vector<OBJWORK*> out;
    for (OBJWORK& o : ObjWorkBuff)
      if (o.stat0 == stat0 && o.stat1 == stat1) out.push_back(&o);
    return out;
  }

  OBJWORK* hero = nullptr;
};

// A captured enemy in its thrown flight, of strength s, lift units above pos.
inline OBJWORK* thrown_enemy(const float* pos, float lift, float s) {
  OBJWORK* b = SearchOBJWORK(SysGbl.objwork, SysGbl.n_objw);
  InitObjWork(b);
  b->stat0 = BLN_FAMILY;
  b->stat1 = BLN_TYPE_NORMAL;
  b->Work = ee_ptr<void>(getmem(ZAKO_WORK_BLOCK));
  std::memset(b->Work.get(), 0, ZAKO_WORK_BLOCK);
  static_cast<ZAKO_WORK4*>(b->Work.get())->flag = 1;
  b->freg7 = s;
  for (int k = 0; k < 3; ++k) b->posi[k] = pos[k];
  b->posi[1] -= lift;
  b->posi[3] = 1.0f;
  return b;
}

// A placement record of type stat for out-flag index at route 0 position
// myroot (whole units), tested near heroot.
inline ZAKO_SHUTUGEN record(u16 stat, s16 index, int heroot, int myroot, s16 dis = -1, s16 ydis = -1) {
  ZAKO_SHUTUGEN r{};
  r.heroot = static_cast<u16>(heroot);
  r.stat = stat;
  r.myroot = myroot;
  r.myrootno = 0;
  r.dis = dis;
  r.ydis = ydis;
  r.index = index;
  r.tekipic = 5;
  r.res0 = 7;
  r.res1 = 8;
  r.option = 3;
  r.posi[3] = 1.0f;
  return r;
}

}  // namespace testutil
