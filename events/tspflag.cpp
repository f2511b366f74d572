/*
 * Keeps track of which event scenes have been seen, picks the scene an area starts with, and
 * switches music around a scene. The current scene is the pair GameGbl.vision and tspt_scene; its
 * row in scene_table is both its bit number in the seen sets and its index in ptbgm_table, so the
 * two tables must stay in step. New marks go to the area set, or to the theater set while tspt_th
 * is set. Music requests wait in the TS_PSYS flags until ts_pt_reqBGM issues them.
 */
#include "events/tspflag.h"

#include <cstdio>

#include "events/tspall.h"
#include "events/tspsys.h"
#include "frontend/lmmain.h"
#include "system/gamesound.h"
#include "system/gamework.h"

u32 ptflag_buff[4];
u32 ptflag_st[4];
u32 ptflag_ar[4];
u32 ptflag_th[4];

// Rows without an area belong to no scene of the game.
const PTDATA scene_table[PTSCENE_NUM] = {
    {0x0105, 0}, {0, 0},      {0x0100, 0}, {0x0100, 1}, {0x0104, 0}, {0x0104, 1}, {0x2801, 0}, {0x0204, 0}, {0x0207, 0},
    {0x1500, 0}, {0, 0},      {0x2801, 1}, {0x2802, 0}, {0x0400, 1}, {0x0403, 0}, {0x040A, 0}, {0x040A, 1}, {0x040B, 0},
    {0x040B, 1}, {0x040B, 2}, {0x0500, 0}, {0x0505, 2}, {0x0505, 0}, {0x0505, 1}, {0x2802, 1}, {0x2802, 2}, {0x2801, 2},
    {0, 0},      {0x0605, 0}, {0x0605, 1}, {0x0609, 0}, {0x0706, 0}, {0, 0},      {0, 0},      {0, 0},      {0x0706, 1},
    {0x2801, 3}, {0, 0},      {0x0902, 0}, {0x0A00, 0}, {0x0A04, 0}, {0x0B00, 0}, {0x0B11, 0}, {0, 0},      {0, 0},
    {0, 0},      {0x2801, 4}, {0, 0},      {0x0C07, 0}, {0x0C07, 1}, {0x0C07, 2}, {0x0D04, 0}, {0x0C07, 3}, {0x0D05, 0},
    {0x0D06, 0}, {0x0D05, 1}, {0, 0},      {0x0E04, 0}, {0, 0},      {0, 0},      {0, 0},      {0x0F02, 0}, {0x0F07, 0},
    {0x0F07, 1}, {0x0F00, 0}, {0x0F02, 2}, {0x0F02, 1}, {0, 0},      {0, 0},      {0, 0},      {0, 0},      {0, 0},
    {0, 0},      {0, 0},      {0, 0},      {0x2300, 0}, {0x2300, 1}, {0x2300, 2}, {0x2300, 3}, {0x2300, 4}, {0x2300, 5},
    {0x1E01, 0},
};

// Indexed like scene_table. Row 21 starts music 1 and ends with music 2; row 5 has flag 5, both
// bits, so it starts music 1 and leaves it playing. A row of zeros still asks for music 0 at the
// scene's end.
const PTBGM ptbgm_table[PTSCENE_NUM] = {
    {0, 0, 0, 0}, {0, 0, 0, 0}, {1, 0, 1, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {1, 0, 5, 0}, {0, 0, 0, 0}, {0, 0, 0, 0},
    {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0},
    {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {1, 0, 1, 0}, {1, 2, 1, 0}, {1, 0, 4, 0}, {1, 0, 4, 0},
    {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0},
    {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0},
    {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0},
    {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0},
    {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0},
    {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0},
    {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0},
    {0, 0, 0, 0}, {0, 0, 0, 0},
};

namespace {

void clear4(u32* s) {
  for (int i = 0; i < 4; ++i) s[i] = 0;
}

const PTBGM* bgm_of_current() {
  const int id = ts_pflag_get_id();
  return id < 0 ? nullptr : &ptbgm_table[id];
}

}  // namespace

int ts_pflag_get_id() {
  for (int i = 0; i < PTSCENE_NUM; ++i)
    if (scene_table[i].area == GameGbl.vision && scene_table[i].scene == tspt_scene) return i;
  return -1;
}

// Besides returning the area it changes tspt_scene, which later lookups use: row 21 sets scene 2
// and returns 0x0505.
int ts_pflag_get_vs(int row) {
  if (row >= 0 && row < PTSCENE_NUM) {
    tspt_scene = scene_table[row].scene;
    return scene_table[row].area;
  }
  tspt_scene = 0;
  return 0;
}

void ts_pflag_initAr() { clear4(ptflag_ar); }

// The resets nest: this one includes the area set, and ts_pflag_init includes this one.
void ts_pflag_initSt() {
  clear4(ptflag_st);
  ts_pflag_initAr();
}

void ts_pflag_init() {
  clear4(ptflag_buff);
  clear4(ptflag_th);
  ts_pflag_initSt();
}

void ts_pflag_EndCopy(u32* src, u32* dst) {
  for (int i = 0; i < 4; ++i) dst[i] |= src[i];
}

int ts_pflag_check(int n) {
  if (n < 0 || n / 32 >= 4) return 1;
  // Row 41, for example, is bit 9 of word 1.
  const u32 bit = 1u << (n % 32);
  const int w = n / 32;
  // The theater has its own record, so what was seen in play does not count there, nor the
  // reverse.
  if (tspt_th) return (ptflag_th[w] & bit) != 0;
  return ((ptflag_buff[w] | ptflag_st[w] | ptflag_ar[w]) & bit) != 0;
}

void ts_pflag_on(int n) {
  if (n < 0 || n / 32 >= 4) return;
  // Outside the theater a mark lasts only until ts_pflag_initAr, unless ts_pflag_EndCopy has
  // merged it into another set.
  u32* set = tspt_th ? ptflag_th : ptflag_ar;
  set[n / 32] |= 1u << (n % 32);
}

void ts_pflag_onS() {
  const int id = ts_pflag_get_id();
  if (id >= 0) ts_pflag_on(id);
}

// Rows 30 and 31 form a pair: playing one with pair set marks the other as seen. tspt_th must
// already be set, or ts_pflag_on would put the mark in the area set.
void ts_pflag_theatar(int row, int pair) {
  clear4(ptflag_th);
  if (pair == 0) return;
  if (row == 30) ts_pflag_on(31);
  if (row == 31) ts_pflag_on(30);
}

void ts_pflag_AreaStart(s16 view) {
  if (lmCheckTheater()) return;
  ts_pt_fclear();
  // Areas whose scene plays until its row is seen.
  static const struct {
    s16 area;
    // Repeats the index of the scene_table row with this area and scene; if rows move there, these
    // numbers and rows[] below must follow.
    s16 row;
    s16 scene;
  } once[] = {
      {0x0100, 2, 0},  {0x0204, 7, 0},  {0x0207, 8, 0},  {0x0403, 14, 0}, {0x0500, 20, 0},
      {0x0505, 21, 2}, {0x0609, 30, 0}, {0x0706, 31, 0}, {0x0A00, 39, 0}, {0x0B00, 41, 0},
      {0x0C07, 48, 0}, {0x1500, 9, 0},  {0x2802, 12, 0},
  };
  const s16 v = static_cast<s16>(GameGbl.vision);
  for (const auto& o : once) {
    if (o.area != v) continue;
    if (!ts_pflag_check(o.row)) ts_pt_set(TSPT_AREA, o.scene, view, 0);
    // A listed area is finished here whether or not its scene was requested. Nothing here marks
    // the row, so the request comes again at each start until the row is marked.
    return;
  }
  if (v == 0x1E01) {
    ts_pt_set(TSPT_AREA, 0, view, 0);
  } else if (v == 0x2300) {
    const int s = lmGetScene();
    if (s == -1) {
      tspt_scene = 0;
    } else {
      ts_pt_set(TSPT_AREA, static_cast<s16>(s), view, 0);
    }
  } else if (v == 0x2801) {
    // Four scenes play in turn, one per area start: the first unseen row wins, and its position in
    // this list is its scene number.
    static const int rows[] = {6, 11, 26, 36};
    for (int i = 0; i < 4; ++i) {
      if (!ts_pflag_check(rows[i])) {
        ts_pt_set(TSPT_AREA, static_cast<s16>(i), view, 0);
        return;
      }
    }
  }
}

void ts_pt_setBGM(TS_PSYS* ps, s16 music, int mode) {
  ps->reqbgm = music;
  ps->flag |= static_cast<s32>(mode != 0 ? PSYS_BGM2 : PSYS_BGM0);
}

void ts_pt_reqBGM(TS_PSYS* ps) {
  // Mode 0 wins when both bits are set. A pending request is not checked for: with neither bit
  // set, the change would still go out with mode 2.
  const int mode = (static_cast<u32>(ps->flag) & PSYS_BGM0) ? 0 : 2;
  ps->flag &= ~static_cast<s32>(PSYS_BGM0 | PSYS_BGM2);
  yBgmChangeID(ps->reqbgm, mode);
  std::printf("PuppetBGM %d mode %d\n", ps->reqbgm, mode);
}

void ts_ptbgm_init(TS_PSYS* ps) {
  // -1 stands for no music requested, which ts_ptbgm_end relies on.
  ps->reqbgm = -1;
  const PTBGM* b = bgm_of_current();
  if (b != nullptr && (b->flag & PTBGM_START)) ts_pt_setBGM(ps, b->sbgm, 2);
}

void ts_ptbgm_end(TS_PSYS* ps, int mode) {
  const PTBGM* b = bgm_of_current();
  if (b == nullptr || (b->flag & PTBGM_KEEPEND)) return;
  // The end music was already requested during the scene, so it is not issued a second time.
  if (ps->reqbgm != -1 && ps->reqbgm == b->ebgm) return;
  yBgmChangeID(b->ebgm, mode);
  std::printf("PuppetExitBGM %d mode %d\n", b->ebgm, mode);
}
