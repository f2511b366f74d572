// A clean effect world: memory and block pools formatted, the object pool
// empty, the DMA channels set up and the debug screens laid out.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "effects/framework/cveffect.h"
#include "effects/framework/cvtexmanager.h"
#include "platform/ee/memory.h"
#include "platform/graph/gstypes.h"
#include "platform/graph/libgraph.h"
#include "platform/vu/libvu0.h"
#include "render/gsenv.h"
#include "render/gspacket.h"
#include "render/packet.h"
#include "system/debugtext.h"
#include "system/gamework.h"
#include "system/hostfile.h"
#include "system/memory.h"
#include "system/sound.h"
#include "tests/common/console_capture.h"
#include "tests/common/game_memory.h"
#include "world/objfunc.h"

namespace testutil {

class EffectWorld : public testing::Test {
 protected:
  void SetUp() override {
    ee::clear_memory();
    std::memset(static_cast<void*>(&GameGbl), 0, sizeof GameGbl);
    for (auto& m : prgBufPtrIdxMax) m = 0;
    testutil::format_game_memory();
    rvInitDma();
    SysGbl.objwork = ObjWorkBuff;
    SysGbl.n_objw = OBJ_POOL_SIZE;
    InitAllObjWork(ObjWorkBuff, OBJ_POOL_SIZE);
    UgDefaultSysInit(640, 224, 12, 6);
    for (u8* s : scr_p) UgFontScreenClr(s);
    fontDispID = 0;
    GameGbl.vision = 0x100;
    corvy_sys::env2 = &GameGbl.db.draw02;
    // No stage sound bank, whatever a stage loaded before left: each stage
    // sound says so on the console.
    SndData.stageBank = 0;
  }

  // The GS in the first half's environments (colour clamp on), drawing
  // that half.
  static void first_half() {
    rvGsInitEnv();
    sceGsPutDrawEnv(&GameGbl.db.giftag0);
    sceGsSyncPath(0, 0);
    GameGbl.fr = 1;
  }

  // A camera on the z axis at z looking along +z, its screen 582 away; the
  // field's lines are half as many as the columns.
  static void look_along_z(float z) {
    alignas(16) FVECTOR p = {0, 0, z, 1}, zd = {0, 0, 1, 0}, yd = {0, 1, 0, 0};
    sceVu0CameraMatrix(GameGbl.wvm, p, zd, yd);
    sceVu0ViewScreenMatrix(GameGbl.vsm, 582.0f, 1.0f, 0.5f, 2048.0f, 2048.0f, 1.0f, 65535.0f, 1.0f, 65535.0f);
    sceVu0MulMatrix(GameGbl.wsm, GameGbl.vsm, GameGbl.wvm);
    GameGbl.cam.posi[2] = z;
  }

  // Texture table row `row` as a w x h picture at (x, y) of a 256 x 256
  // page at 0x2000 + row, drawn with its alpha when tcc is 1, filling
  // effect texture slot `slot`.
  static void texture_row(int slot, int row, int x, int y, int w, int h, int tcc) {
    texinfo[row].tex0 = gspk::tex0(0x2000 + row, 4, SCE_GS_PSMCT32, 8, 8, tcc, 1, 0x3000, 0, 1, 9, 5);
    texinfo[row].px = x;
    texinfo[row].py = y;
    texdeb[row].pw = static_cast<s16>(w);
    texdeb[row].ph = static_cast<s16>(h);
    CTexManager::Instance()->m_texID[slot] = row;
  }

  // The text of debug screen `id` at row `row` from column `col` on.
  static std::string screen_text(int id, int col, int row) {
    const PDBUF& l = PDbuf[id];
    std::string out;
    for (int i = row * l.cols + col; i < (row + 1) * l.cols && scr_p[id][i]; ++i)
      out += static_cast<char>(scr_p[id][i]);
    return out;
  }

  // Records in use of the effect family, but the two that every area start
  // claims: the wind-bullet stars' (type 20) and the screen distortion's
  // (62); or those of one type.
  static int effect_records(int type = -1) {
    int n = 0;
    for (const auto& o : ObjWorkBuff)
      n += o.stat0 == 6 && (type < 0 ? o.stat1 != 20 && o.stat1 != 62 : o.stat1 == type);
    return n;
  }
};

}  // namespace testutil
