/*
 * Wraps the renderer's model objects in HOT records that carry placement, light matrices, scale
 * and size variant. A record comes zeroed from ts_pomel_workGet, gets its model from a modelinit
 * call, is placed by ts_pomel_motion, drawn by ts_pomel_modeldraw and given back through
 * ts_pomel_workDel. The draw leaves the motion's end flag in ret, which the next ts_pomel_motion
 * returns. The ts_to_ calls forward to this set for the map objects.
 */
#include "events/tspomel.h"

#include <cstdio>
#include <cstring>

#include "effects/framework/cvshadow.h"
#include "effects/water/nobbwave.h"
#include "effects/water/wqwave.h"
#include "events/tsobcon.h"
#include "events/tspsys.h"
#include "render/light.h"
#include "render/outline.h"
#include "render/screnv.h"
#include "render/sfxmime.h"
#include "render/sfxobj.h"
#include "render/sfxsys.h"
#include "render/sfxworld.h"
#include "system/gamework.h"
#include "system/memory.h"

namespace {

constexpr u32 kNone = 0xffffffffu;
constexpr int kPomelBuffBytes = 0x100000;
constexpr int kWaveSets = 8;

// Gives null both for a null record and for one without a model, so callers need a single test.
SFXOBJ* sfx(HOT* m) { return m ? m->pSfx.get() : nullptr; }

void set4(FVECTOR v, float x, float y, float z, float w) {
  v[0] = x;
  v[1] = y;
  v[2] = z;
  v[3] = w;
}

void apply_lights(HOT* m, SFXOBJ* o) {
  if (m->pNormalLight) SetObjNormalLight(o, reinterpret_cast<FMATRIX*>(m->pNormalLight.get()));
  if (m->pLightColor) SetObjLightColor(o, reinterpret_cast<FMATRIX*>(m->pLightColor.get()));
}

// What a mirror draw changes on the records its copy shares with the model:
// per record the outline switch and status, per part its outline mode; and
// the lip track's position, which every draw advances.
struct MirKeep {
  EEPtr<u8> status;
  s16 flag;
  s16 pad;
};
static_assert(sizeof(MirKeep) == 8);

struct MirLips {
  EEPtr<s16> track;
  s16 ind;
  float cnt;
};

}  // namespace

void ts_pomel_init() {
  const u32 buff = getBuff(1, kPomelBuffBytes, const_cast<char*>("ts_pomel_init"), nullptr);
  if (buff == kNone) {
    std::printf("No Memory!!!!!(pomel)\n");
    return;
  }
  SfxSystemInit(ee_ptr<int>(buff));
  // The page table covers more than this buffer.
  SfxWorkMemLimit(static_cast<u_int>(kPomelBuffBytes - (UnitAlign(buff) - buff)));
}

void ts_pomel_initF() {
  Vu0ProgTrans();
  OutLineEnvInit(static_cast<int>(GameGbl.fr), GameGbl.inter);
}

void ts_pomel_setM() {
  sceVu0CopyMatrix(Scr.WvMtx, GameGbl.wvm);
  sceVu0CopyMatrix(Scr.VsMtx, GameGbl.vsm);
  sceVu0CopyMatrix(Scr.WsMtx, GameGbl.wsm);
}

HOT* ts_pomel_workGet() {
  const u32 a = getmem(static_cast<int>(sizeof(HOT)));
  if (a == kNone || a == 0) {
    std::printf("No Memory!!!!!!(pomel:getmem)\n");
    return nullptr;
  }
  HOT* m = ee_ptr<HOT>(a);
  // The zeroed pSfx lets ts_pomel_workDel take a record that never got a model.
  std::memset(static_cast<void*>(m), 0, sizeof *m);
  return m;
}

void ts_pomel_workDel(HOT* m) {
  if (m == nullptr) return;
  if (m->pSfx) EraseSfxObject(m->pSfx);
  freemem(m);
}

// Base and pSfx are left as they are: a placement set earlier survives, and a model already
// attached is not erased here.
void ts_init_tobject(HOT* m) {
  m->pNormalLight = nullptr;
  m->pLightColor = nullptr;
  m->Scale = 1.0f;
  m->Size = m->Fuku = m->OutLine = m->ret = 0;
}

void ts_pomel_modelinit(HOT* m, void* entry) {
  ts_init_tobject(m);
  m->pSfx = SetSfxObject(static_cast<int*>(entry));
}

void ts_pomel_modelinit2(HOT* m, int n) {
  ts_init_tobject(m);
  m->pSfx = GetSfxObjectData(n);
}

void ts_pomel_GetLCMatYXZ(HOT* m) { ts_pcall_mkm(&m->Base.Trans, &m->Base.Rot, m->Base.LcMtx); }

// The model is placed from Rot and Trans in either case; keep only decides whether LcMtx is
// rebuilt from them.
int ts_pomel_motion(HOT* m, int keep) {
  if (!keep) ts_pomel_GetLCMatYXZ(m);
  if (SFXOBJ* o = sfx(m)) SetBaseMatrix(o, &m->Base.Rot, &m->Base.Trans, 1);
  return m->ret;
}

void ts_pomel_motionSet(HOT* m, int motion) {
  SFXOBJ* o = sfx(m);
  if (o == nullptr) return;
  SetObjCondition(o, static_cast<short>(ts_pomel_sizemask(m->Size)));
  SetActIp(o, motion);
}

void ts_pomel_motionSetN(HOT* m, int motion) {
  SFXOBJ* o = sfx(m);
  if (o == nullptr) return;
  SetObjCondition(o, static_cast<short>(ts_pomel_sizemask(m->Size)));
  SetAct(o, motion);
}

void ts_pomel_motionPause(HOT* m, int pause) { SetObjPause(sfx(m), static_cast<u_int>(pause)); }

float ts_pomel_motionGetFMAX(HOT* m) { return sfx(m) ? GetActEndCnt(sfx(m)) : 0.0f; }

float ts_pomel_motionGetFrm(HOT* m) { return sfx(m) ? GetActCnt(sfx(m)) : 0.0f; }

void ts_pomel_motionSetFrm(HOT* m, float frame) {
  if (SFXOBJ* o = sfx(m)) SetActCnt(o, frame);
}

void ts_pomel_matrixtrans(HOT* m, FVECTOR* out, int part) {
  // Preset so that a record without a model yields the origin with w 1.
  set4(*out, 0.0f, 0.0f, 0.0f, 1.0f);
  if (SFXOBJ* o = sfx(m)) GetObjMatrixTrans(o, part, out);
}

// Without a model the last end flag is returned again, and 0 for a null record. With hold 0 the
// game's pause flag replaces whatever ts_pomel_motionPause set before, so a pause of the model's
// own needs hold.
int ts_pomel_modeldraw(HOT* m, int hold) {
  SFXOBJ* o = sfx(m);
  if (o == nullptr) return m ? m->ret : 0;
  apply_lights(m, o);
  if (!hold) SetObjPause(o, static_cast<u_int>(GameGbl.pause_flag));
  ModelDraw(o);
  m->ret = GetActStopFlag(o);
  return m->ret;
}

int ts_pomel_modeldraw2(HOT* m) { return ts_pomel_modeldraw(m, 0); }

// The copy shares its parts and sub-objects with the model: what the draw
// switches off on them is put back afterwards, and the copy is its own top
// record so that its pause, not the model's, rules the motion.
void ts_pomel_modeldrawMir(HOT* m) {
  SFXOBJ* o = sfx(m);
  if (o == nullptr) return;
  int records = 0, parts = 0;
  for (SFXOBJ* r = o; r; r = r->pObjSub) {
    records += 1;
    parts += r->PartsNum > 0 ? r->PartsNum : 0;
  }
  // One block holds the copy, then a MirKeep per record, then an s16 per part. A model of 10 parts
  // with one sub-object of 4 needs 2 × 8 + 14 × 2 = 44 bytes after the SFXOBJ.
  const int bytes = static_cast<int>(sizeof(SFXOBJ) + records * sizeof(MirKeep) + parts * sizeof(s16));
  const u32 blk = getmem(bytes);
  // Without a block the mirror image is left out for this draw; nothing has been changed yet, so
  // nothing needs putting back.
  if (blk == kNone || blk == 0) return;
  SFXOBJ* copy = ee_ptr<SFXOBJ>(blk);
  std::memcpy(static_cast<void*>(copy), o, sizeof *o);
  copy->pObjTop = copy;
  MirKeep* keep = reinterpret_cast<MirKeep*>(copy + 1);
  s16* lines = reinterpret_cast<s16*>(keep + records);
  {
    MirKeep* k = keep;
    s16* l = lines;
    for (SFXOBJ* r = o; r; r = r->pObjSub, ++k) {
      k->status = r->LineEnv.status;
      k->flag = r->OutLineFlag;
      // The outline modes of all records run on in one list without an index, so the restoring
      // loop must walk records and parts in this same order.
      for (int j = 0; j < r->PartsNum; ++j) *l++ = r->pParts[j].OutLine;
    }
  }
  MirLips lips{};
  // The copy holds the same pMime pointer, so drawing it would move the model's own lip track on.
  if (MIME* mm = o->pMime) lips = MirLips{mm->pVmime, mm->VmimeInd, mm->VmimeCnt};
  const s16 pause = o->Pause;
  o->Pause = 1;  // sub-objects look at their top record's pause

  apply_lights(m, copy);
  SetObjOutlineOff(copy);
  SetObjPause(copy, 1);
  ModelDraw(copy);

  o->Pause = pause;
  if (MIME* mm = o->pMime) {
    mm->pVmime = lips.track;
    mm->VmimeInd = lips.ind;
    mm->VmimeCnt = lips.cnt;
  }
  const MirKeep* k = keep;
  const s16* l = lines;
  for (SFXOBJ* r = o; r; r = r->pObjSub, ++k) {
    r->LineEnv.status = k->status;
    r->OutLineFlag = k->flag;
    for (int j = 0; j < r->PartsNum; ++j) r->pParts[j].OutLine = *l++;
  }
  freemem(copy);
}

void ts_pomel_modelsizeCHG(HOT* m, int size) {
  // Size is kept as well as applied, because ts_pomel_motionSet builds the condition from it again
  // at the next motion.
  m->Size = size;
  SetObjCondition(sfx(m), static_cast<short>(ts_pomel_sizemask(size)));
}

void ts_pomel_modelscale(HOT* m, float s) {
  m->Scale = s;
  FVECTOR v = {s, s, s, 0.0f};
  if (SFXOBJ* o = sfx(m)) SetObjScale(o, &v);
}

void ts_pomel_modelclip(HOT* m, int on) {
  if (SFXOBJ* o = sfx(m)) SetObjClipFlag(o, on);
}

void ts_pomel_rinkaku(HOT* m) {
  if (SFXOBJ* o = sfx(m)) SetObjOutlineOff(o);
}

void ts_pomel_shadow(HOT* m, FVECTOR* pos) {
  if (SFXOBJ* o = sfx(m)) cvSetShadow(*pos, o);
}

void ts_pomel_lips(HOT* m, void* data) { SetVoiceMime(sfx(m), static_cast<short*>(data)); }

void ts_pomel_lipsOFF(HOT* m) { EraseVoiceMime(sfx(m)); }

// The controllers' models forward to the actors' set. Weak: a test may lend
// stand-in records.
__attribute__((weak)) HOT* ts_to_workget() { return ts_pomel_workGet(); }
__attribute__((weak)) void ts_to_workdel(HOT* m) { ts_pomel_workDel(m); }
void ts_to_modelinit2(HOT* m, int n) { ts_pomel_modelinit2(m, n); }
int ts_to_motion(HOT* m, int keep) { return ts_pomel_motion(m, keep); }
void ts_to_motionpause(HOT* m, int pause) { ts_pomel_motionPause(m, pause); }
float ts_to_motionGFMAX(HOT* m) { return ts_pomel_motionGetFMAX(m); }
void ts_to_motionSFRM(HOT* m, float frame) { ts_pomel_motionSetFrm(m, frame); }
void ts_to_setscale(HOT* m, float s) { ts_pomel_modelscale(m, s); }
void ts_to_motionset(HOT* m, int motion, int) { ts_pomel_motionSet(m, motion); }
void ts_to_modelclip(HOT* m) { ts_pomel_modelclip(m, 0); }

void ts_to_setpos(HOT* m, float x, float y, float z) { set4(m->Base.Trans, x, y, z, 1.0f); }
void ts_to_setrot(HOT* m, float x, float y, float z) { set4(m->Base.Rot, x, y, z, 1.0f); }

// Loads the VU0 program and camera matrices itself, so ts_pomel_setM need not have run; the
// outline set-up of ts_pomel_initF is not included.
void ts_to_modeldraw(HOT* m) {
  Vu0ProgTrans();
  ts_pomel_setM();
  ts_pomel_modeldraw2(m);
}

void ts_to_modeldrawF(HOT* m) {
  ts_pomel_rinkaku(m);
  ts_to_modeldraw(m);
}

void ts_to_modeldrawRL(HOT* m, int light) {
  FMATRIX nl, lc;
  rvSetLightNo(nl, lc, light, m->Base.Trans);
  // nl and lc live on this stack frame, so the record's own pointers must be back before the
  // return.
  const EEPtr<float[4][4]> n0 = m->pNormalLight, c0 = m->pLightColor;
  m->pNormalLight = &nl;
  m->pLightColor = &lc;
  ts_to_modeldraw(m);
  m->pNormalLight = n0;
  m->pLightColor = c0;
}

void ts_set_hobject2(HOT* m, const TS_HOBJ* row) {
  ts_pomel_modelinit2(m, row->fhmno);
  m->pNormalLight = nullptr;
  m->pLightColor = nullptr;
  ts_to_motionset(m, row->motno, 0);
  ts_to_setpos(m, row->px, row->py, row->pz);
  ts_to_setrot(m, row->rx, row->ry, row->rz);
}

void ts_set_hobject3(TS_OBJW* w) {
  HOT* m = w->hobj;
  ts_to_setscale(m, 6.4f);
  // The light is worked out once at Trans, so ts_set_hobject2 must have placed the model first.
  // The matrices belong to w, which must outlive the record's use of them.
  rvSetLightNo(w->pnl, w->plc, 0, m->Base.Trans);
  m->pNormalLight = &w->pnl;
  m->pLightColor = &w->plc;
  ts_to_modelclip(m);
}

// A set whose draw flag reads -1 is passed over, here and in tsWQ_waveSet.
void tsWQ_allwaveErase() {
  for (int n = 0; n < kWaveSets; ++n)
    if (nobbGetWaveDrawFlag(n) != -1) nobbWaveDrawDisable(n);
}

void tsWQ_waveSet(int n) {
  if (nobbGetWaveDrawFlag(n) != -1) nobbWaveDrawEnable(n);
}
