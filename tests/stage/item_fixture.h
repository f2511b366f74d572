// Placed items and switches: the captured-enemy stage (the hero, the wind
// bullet and thrown enemies), the sample model pack for the items' and
// switches' models, a placement section of the test's own tables, and
// objects of the item and switch types made in the pool and stepped alone.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "render/sfxobj.h"
#include "render/sfxsys.h"
#include "stage/ugitemsub.h"
#include "stage/ugswitch.h"
#include "system/stageinit.h"
#include "tests/common/globals_guard.h"
#include "tests/stage/balloon_fixture.h"
#include "tools/lib/sample_models.h"
#include "world/objkazd.h"

namespace testutil {

class ItemStage : public BalloonStage {
 protected:
  void SetUp() override {
    BalloonStage::SetUp();
    load_sample_models();
    GameGbl.pirLife[0] = 2;
    ugitemSwitchID = 0;
    ugitemKeyflag = 0;
    ugitemKeyID = -1;
    ugitemSwitchflag = 0;
    set(bullet->posi, -9000, 0, 0);
    bullet->hitram = KAZD_HIT_READY;
  }
  void TearDown() override {
    SetSfxData(nullptr);
    ZAKODataBuffp = nullptr;
    tekidata = TEKI_DATA{};
    BalloonStage::TearDown();
  }

  // The area's placement section s as the area start reads it.
  static void section(const tools::PlacementSection& s) {
    const tools::Bytes b = tools::build_placement_section(s);
    u8* m = ee_ptr<u8>(getBuff(1, static_cast<int>(b.size()), nullptr, nullptr));
    std::memcpy(m, b.data(), b.size());
    ZAKODataBuffp = m;
    ASSERT_EQ(setTEKI_DATA(m, static_cast<u32>(b.size())), 1);
  }

  // A placed object of type stat1 and species sp for record `option`, at
  // (x, y, 0) off the routes (or on route 0 at x), placement id htblid.
  OBJWORK* placed(s16 stat1, int option, int sp, float x, float y = 0.0f, bool on_route = false, s64 htblid = 0) {
    OBJWORK* o = enemy(sp, x, y, htblid);
    o->stat1 = stat1;
    o->option = static_cast<s16>(option);
    o->reg6 = on_route ? 0 : -1;
    o->reg7 = static_cast<s32>(x * 4096.0f);
    return o;
  }

  // The wind bullet flying through pos this frame (and gone the next).
  void strike_at(const float* pos) {
    set(bullet->posi, pos[0], pos[1], pos[2]);
    bullet->hitram = 0;
    bullet->reg1 = 0;
  }
  void bullet_away() {
    set(bullet->posi, -9000, 0, 0);
    bullet->hitram = KAZD_HIT_READY;
  }

  // A thrown captured enemy of strength s whose cylinder meets one at pos.
  static OBJWORK* thrown_at(const float* pos, float s) { return thrown_enemy(pos, 20.0f, s); }

  // The requests in o's sound slots.
  static int requests(OBJWORK* o, int se_no) {
    int n = 0;
    for (s32 s : static_cast<ZAKO_WORK*>(o->Work.get())->seno) n += (static_cast<u32>(s) & 0xffff) == u32(se_no);
    return n;
  }

  GlobalsGuard item_globals_{ugitemSwitchID, ugitemKeyflag, ugitemKeyID, ugitemSwitchflag, UgDebM_Elf,
                             UgM_ElfCnt,     SfxDataPtr,    restartData, tekidata,         ZAKODataBuffp};
};

}  // namespace testutil
