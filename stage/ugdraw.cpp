/*
 * Sets up, draws, scales and turns the models of the group's enemies, gimmicks and items. Set-up
 * attaches models and installs a draw callback; the callback then places each model, picks its
 * level of detail by camera distance and its light, and hands it to ModelDraw. Further models hang
 * on mp0 and mp1 of the work block, on a switch's parts, or on an array with its address in reg5
 * and its length in reg4. The facing functions only change the object's rot, which the draw
 * callbacks read later.
 */
#include "stage/ugdraw.h"

#include <cmath>
#include <initializer_list>

#include "bosses/dvgbl.h"
#include "effects/feedback/cvfeedback.h"
#include "effects/framework/cvshadow.h"
#include "render/gsenv.h"
#include "render/sfxmot.h"
#include "stage/ugitem.h"
#include "stage/ugstandin.h"
#include "stage/ugsub.h"
#include "stage/ugswitch.h"
#include "stage/ugzako.h"
#include "stage/ugzmot.h"
#include "system/gamework.h"
#include "system/memory.h"
#include "world/route.h"
#include "world/ugcam.h"

namespace {

// Both level functions share these limits: level 1 below 200, level 2 from 200 up to 512, level 4
// from 512 on.
constexpr float kNear = 200.0f, kMiddle = 512.0f;
constexpr s16 kLightRecord = 0x80;        // work flag: light from the ZLT_WORK record
constexpr float kSubstTurn = 0.0872665f;  // 5 degrees a frame

// Views the block as ZAKO_COMMON whatever the kind. Only the common head fits every kind; mp0, mp1
// and juryoku need a block that has them at the same offsets.
ZAKO_COMMON* work(OBJWORK* objw) { return static_cast<ZAKO_COMMON*>(objw->Work.get()); }
int species(OBJWORK* objw) { return objw->Work ? work(objw)->tekipic : 0; }
ZLT_WORK* light_record(OBJWORK* objw) { return static_cast<ZLT_WORK*>(objw->Prim.get()); }
SFXOBJ* body(OBJWORK* objw) { return UgGetSfx(ug_holder(objw)); }

float camera_distance(const float* pos) {
  const float* c = GameGbl.cam.posi;
  const float dx = pos[0] - c[0], dy = pos[1] - c[1], dz = pos[2] - c[2];
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Level by distance alone; UgGetModelLevel adds the exceptions by species.
int plain_level(const float* pos) {
  const float d = camera_distance(pos);
  return d < kNear ? 1 : d < kMiddle ? 2 : 4;
}

// The object's light: its record when work flag 0x80 says so.
void light(OBJWORK* objw, SFXOBJ* sfx, RT_WRK* rtw, float* pos) {
  ZLT_WORK* z = light_record(objw);
  const int flag = objw->Work && (work(objw)->flag & kLightRecord) ? 1 : 0;
  // Without a Prim block the matrices are null too, and UgGetLight then takes its branch for
  // objects without a record, whatever the flag says.
  UgGetLight(sfx, rtw, pos, z, z ? z->nlx : nullptr, z ? z->lcx : nullptr, flag);
}

// The route light with matrices shared by the frame's draws.
void route_light(SFXOBJ* sfx, RT_WRK* rtw, float* pos) { UgGetLight(sfx, rtw, pos, nullptr, nullptr, nullptr, 0); }

void shadow(float* pos, SFXOBJ* sfx) {
  FVECTOR up = {0.0f, 1.0f, 0.0f, 0.0f};
  cvSetShadow2(pos, up, sfx);
}

void set_scale(SFXOBJ* sfx, float x, float y, float z) {
  if (sfx == nullptr) return;
  FVECTOR s = {x, y, z, 0.0f};
  SetObjScale(sfx, &s);
}

void pause_word(SFXOBJ* sfx) { SetObjPause(sfx, static_cast<u_int>(GameGbl.pause_flag)); }

// Species whose swollen model is condition 8 with action 1.
bool has_swollen_model(int p) {
  switch (p) {
    case 1:
    case 7:
    case 8:
    case 12:
    case 13:
    case 14:
    case 18:
    case 19:
    case 22:
    case 23:
    case 30:
    case 34:
    case 36:
    case 37:
    case 38:
    case 44:
    case 45:
    case 46:
      return true;
    default:
      return false;
  }
}

}  // namespace

// ---- Model set-up.

void UgModelSet2T(OBJWORK* objw, int p_id, UGDRAWFUNC Draw, UGDRAWFUNC Draw2) {
  UgModelSetT(objw, p_id, Draw, Draw2);
  ZAKO_COMMON* w = work(objw);
  // Species with extra models. UgDrawGeneralsT draws them from the same slots, so the two must
  // change together. Bursts of type 12, 13 and 22 in ugchip.cpp use the same extra species, 254
  // and 128.
  switch (p_id) {
    case 22:
      UgModelSetNT(objw, 128, ug_slot(w->mp0));
      break;
    case 12:
    case 13:
      UgModelSetNT(objw, 254, ug_slot(w->mp0));
      break;
    case 30:
      // An empty mp0 is taken to mean that neither extra model exists yet, so whatever mp1 holds
      // is dropped before its slot is filled.
      if (!w->mp0) w->mp1 = nullptr;
      UgModelSetNT(objw, 128, ug_slot(w->mp1));
      UgModelSetNT(objw, 129, ug_slot(w->mp0));
      break;
    default:
      break;
  }
}

// Enlarges the model the object already has instead of attaching another. A null callback keeps
// the present one, and the callbacks are stored even if there is no model to scale.
void UgModelSetBigT(OBJWORK* objw, int p_id, UGDRAWFUNC Draw, UGDRAWFUNC Draw2) {
  if (Draw) objw->Draw = Draw;
  if (Draw2) objw->DrMir = Draw2;
  SFXOBJ* sfx = body(objw);
  if (sfx == nullptr) return;
  UgTObjScaleSet(ug_holder(objw), UgZakoDefScale(p_id));
  SetObjCondition(sfx, 2);
  SetAct(sfx, 1);
}

void UgModelSetBlnT(OBJWORK* objw, int p_id, UGDRAWFUNC Draw, UGDRAWFUNC Draw2) {
  UgResetMotStat(reinterpret_cast<ZAKO_WORK*>(work(objw)));
  UgModelSetT(objw, p_id, Draw, Draw2);
  SFXOBJ* sfx = body(objw);
  // Species 11 has its swollen form at action 2, the listed species at action 1. Species 29 and 47
  // also use action 1, but at 1.2 times their balloon scale.
  if (p_id == 11) {
    if (sfx) {
      SetObjCondition(sfx, 8);
      SetAct(sfx, 2);
    }
  } else if (p_id == 29 || p_id == 47 || has_swollen_model(p_id)) {
    if (p_id == 29 || p_id == 47) UgTObjScaleSet(ug_holder(objw), UgBallonDefScale(p_id) * 1.2f);
    if (sfx) {
      SetAct(sfx, 1);
      SetObjCondition(sfx, 8);
    }
  } else {
    // No swollen model for this species: the turning triangle replaces the Draw passed in above.
    objw->Draw = UgZSubstDraw;
  }
  // Starting phase of the wobble that UgDrawGeneralFT advances.
  objw->freg4 = UG_PI / 2.0f;
}

void InitModelMisl(OBJWORK* objw, UGHOLDER* yOp) {
  const int p = objw->reg0 != 0 ? 241 : 240;
  if (p == 241) UgDebPrintf("summit missle\n");
  UgModelSetNT(objw, p, yOp);
  UgTObjScaleSet(yOp->get(), 2.0f);
}

void DeleteModelMisl(OBJWORK*, UGHOLDER* yOp) {
  tOBJECT2* h = yOp->get();
  if (h == nullptr) return;
  // Only the model goes; the holder stays in its slot, and clearing pSfx keeps it from pointing at
  // the erased model.
  EraseSfxObject(h->pSfx);
  h->pSfx = nullptr;
}

// ---- Light and level of detail.

void UgSetLight(OBJWORK* objw, int lno0, int lno1, int rno, int mcn, float ypos, int type) {
  ZLT_WORK* z = light_record(objw);
  if (z == nullptr) return;
  z->l0 = static_cast<u8>(lno0);
  z->l1 = static_cast<u8>(lno1);
  z->rno = static_cast<s16>(rno);
  z->mcn = mcn;
  z->ypos = ypos;
  z->type = type;
  z->lip = 0.0f;
  // Bit 0x80 of lno0 decides whether light() uses the record. With lno0 0x83 the work flag is set;
  // with 3 it is cleared, and the record is filled but not consulted. The other flag bits are
  // kept.
  if (ZAKO_COMMON* w = work(objw)) w->flag = static_cast<s16>((w->flag & ~kLightRecord) | (lno0 & kLightRecord));
}

// Builds the light mode as a bit mask. Without a usable record the route alone decides: an object
// on a route starts at 0x100 and leaves the switch with 0x910, one off a route stays at 0x400. A
// missing model adds bit 1.
int UgGetLight(SFXOBJ* sfx, RT_WRK* rtw, float*, ZLT_WORK* zltw, FMATRIX, FMATRIX, int flag) {
  const bool routed = rtw && rtw->rtp;
  int m;
  if (!flag || zltw == nullptr) {
    m = routed ? 0x100 : 0x400;
  } else {
    m = routed ? 0x100 : 0;
    // A high byte in rno, which a negative rno also has, replaces the route bit, while the l0 bits
    // join it. A routed record with l0 0x80, rno 3 and type 1 gives 0x300 here and 0xb00 after the
    // switch.
    if (zltw->rno & 0xff00) m = 0x200;
    if (zltw->l0 & 0xc0) m |= 0x200;
    if (zltw->type & 2) m |= 0x800;
    if (!(zltw->type & 1)) m |= 2;
    if (m == 0) m = 0x400;
  }
  if (sfx == nullptr) m |= 1;
  // The light sets and route lights are computed into the record's or the
  // frame's matrices here once the area's light data is read by this group.
  switch (m & 0xff00) {
    case 0x300:
    case 0x200:
      m |= 0x800;
      break;
    case 0x100:
    case 0x500:
      m |= 0x810;
      break;
    default:
      break;
  }
  if ((m & 2) && zltw) {
    // Kept in the record, so the next call already adds 0x800 at its test of type & 2, before the
    // switch.
    zltw->type |= 2;
    m |= 0x800;
  }
  return m;
}

int UgGetModelLevel(float* pos, int pic) {
  float d = camera_distance(pos);
  // These species keep their detail three times as far: at 1200 units they count as 400 and get
  // level 2, where others get 4. Species 33 gets level 1 at any distance.
  if (pic == 29 || pic == 31 || pic == 32) d /= 3.0f;
  if (pic == 33) d = 100.0f;
  if (d < kNear) return 1;
  if (d < kMiddle) return 2;
  return 4;
}

// ---- Draw callbacks.

void UgDrawGeneralT(OBJWORK* objw) {
  SFXOBJ* sfx = body(objw);
  if (sfx == nullptr) return;
  FVECTOR pos = {objw->posi[0], objw->posi[1], objw->posi[2], 1.0f};
  SetBaseMatrix(sfx, &objw->rot, &pos, 1);
  // Zero from the clip check counts as in view. Otherwise the level, light and shadow are skipped
  // and the model keeps its last condition, but ModelDraw is still called.
  const bool on = SfxObjBallClipCheck(sfx) == 0;
  if (on) {
    SetObjCondition(sfx, static_cast<short>(UgGetModelLevel(pos, species(objw))));
    light(objw, sfx, &objw->rtw, pos);
  }
  pause_word(sfx);
  ModelDraw(sfx);
  if (on) shadow(pos, sfx);
}

void UgDrawGeneralsT(OBJWORK* objw) {
  SFXOBJ* sfx = body(objw);
  if (sfx == nullptr) return;
  ZAKO_COMMON* w = work(objw);
  const int p = w->tekipic;
  SFXOBJ* second = UgGetSfx(ug_slot(w->mp0)->get());
  objw->rot[3] = 1.0f;
  objw->posi[3] = 1.0f;
  FVECTOR pos = {objw->posi[0], objw->posi[1], objw->posi[2], 1.0f};
  // Draws these two 16 units higher, as negative y is up; the object's own position is not
  // changed.
  if (p == 12 || p == 13) pos[1] -= 16.0f;
  SetBaseMatrix(sfx, &objw->rot, &pos, 0);
  if (second) SetBaseMatrix(second, &objw->rot, &pos, 0);
  if (SfxObjBallClipCheck(sfx) != 0) return;
  const short level = static_cast<short>(plain_level(pos));
  // Both models take the same level and place, so the parts stay together and change detail at the
  // same distance.
  for (SFXOBJ* m : {sfx, second}) {
    if (m == nullptr) continue;
    SetObjCondition(m, level);
    route_light(m, &objw->rtw, pos);
    pause_word(m);
    ModelDraw(m);
  }
  if (p == 30) {
    if (SFXOBJ* third = UgGetSfx(ug_slot(w->mp1)->get())) {
      SetBaseMatrix(third, &objw->rot, &objw->posi, 0);
      SetObjCondition(third, level);
      route_light(third, &objw->rtw, objw->posi);
      pause_word(third);
      ModelDraw(third);
    }
  } else if (SfxObjBallClipCheck(sfx) != 0) {
    return;
  }
  // Species 12 and 13 cast the shadow of their second model when they have one.
  shadow(pos, (p == 12 || p == 13) && second ? second : sfx);
}

void UgDrawGeneralFT(OBJWORK* objw) {
  SFXOBJ* sfx = body(objw);
  if (sfx == nullptr) return;
  const int p = species(objw);
  FVECTOR pos = {objw->posi[0], objw->posi[1], objw->posi[2], 1.0f};
  if (p == 29) pos[1] -= 40.0f;
  // These species keep their size. The others wobble, and for them Work must be a captured enemy's
  // block, since scale is a field of ZAKO_WORK4.
  const bool steady = p == 11 || p == 18 || p == 19 || p == 29 || p == 36;
  if (!steady && GameGbl.pause_flag == 0) {
    // A step of pi / 32 makes one wobble cycle 64 frames long. While paused the whole block is
    // skipped, so the model keeps its last scale.
    objw->freg4 = UgAngWrap(objw->freg4 + UG_PI / 32.0f);
    UgTObjScaleff(sfx, objw->freg4, 0.07f);
    const float* sc = static_cast<ZAKO_WORK4*>(objw->Work.get())->scale;
    // Multiplies the scale just written by UgTObjScaleff. That call starts afresh from 1 each
    // frame, so the squash does not build up.
    UgyObjScaleYxz(ug_holder(objw), sc[1], sc[0]);
  }
  // The object's pitch is left out; only heading and roll reach the model.
  FVECTOR rot = {0.0f, objw->rot[1], objw->rot[2], 0.0f};
  SetBaseMatrix(sfx, &rot, &pos, 0);
  route_light(sfx, &objw->rtw, pos);
  pause_word(sfx);
  ModelDraw(sfx);
}

void UgDrawGeneralNT(OBJWORK* objw) {
  auto* seg = ee_ptr<ZM_WORK>(static_cast<u32>(objw->reg5));
  if (seg == nullptr) return;
  // Taken from the object's place, so all segments change detail together, while each is lit by
  // its own route work.
  const short level = static_cast<short>(plain_level(objw->posi));
  for (int i = 0; i < objw->reg4; ++i) {
    SFXOBJ* sfx = UgGetSfx(seg[i].yOp);
    if (sfx == nullptr) continue;
    FMATRIX m;
    sceVu0UnitMatrix(m);
    sceVu0RotMatrixZ(m, m, seg[i].rot[2]);
    sceVu0RotMatrixX(m, m, seg[i].rot[0]);
    sceVu0RotMatrixY(m, m, seg[i].rot[1]);
    sceVu0TransMatrix(m, m, seg[i].pos);
    SetBaseMatrix2(sfx, m);
    SetObjCondition(sfx, level);
    route_light(sfx, &seg[i].rtw, seg[i].pos);
    pause_word(sfx);
    ModelDraw(sfx);
  }
}

// Draws the chips of ugchip.cpp. Level and light come from the object's own place, which stays
// where the burst began while the chips fly off.
void UgDrawGeneralN2T(OBJWORK* objw) {
  auto* c = ee_ptr<ZM_WORK>(static_cast<u32>(objw->reg5));
  if (c == nullptr) return;
  const short level = static_cast<short>(plain_level(objw->posi));
  for (int i = 0; i < objw->reg4; ++i) {
    SFXOBJ* sfx = UgGetSfx(c[i].yOp);
    if (sfx == nullptr) continue;
    SetBaseMatrix(sfx, &c[i].rot, &c[i].pos, 1);
    SetObjCondition(sfx, level);
    route_light(sfx, &objw->rtw, objw->posi);
    ModelDraw(sfx);
  }
}

void UgDrawGeneralMirT(OBJWORK* objw) {
  SFXOBJ* sfx = body(objw);
  if (sfx == nullptr) return;
  SetBaseMatrix(sfx, &objw->rot, &objw->posi, 1);
  // The mirror image takes the far level at any distance and is paused whatever the game's pause
  // flag says.
  SetObjCondition(sfx, 4);
  route_light(sfx, &objw->rtw, objw->posi);
  SetObjPause(sfx, 1);
  SetObjOutlineOff(sfx);
  ModelDraw(sfx);
}

void UgDrawGeneralMirFT(OBJWORK*) {}

// Draws a single turning triangle where a model would be, coloured by type or species. By default
// it stands on its tip, 48 units wide and high, and is white. Objects outside families 2 and 3
// draw nothing.
void UgZSubstDraw(OBJWORK* objw) {
  FVECTOR v0 = {0.0f, 0.0f, 0.0f, 1.0f}, v1 = {-24.0f, -48.0f, 0.0f, 1.0f}, v2 = {24.0f, -48.0f, 0.0f, 1.0f};
  int rgba[4] = {255, 255, 255, 0x7f};
  auto colour = [&](int r, int g, int b) {
    rgba[0] = r;
    rgba[1] = g;
    rgba[2] = b;
  };
  const int type = objw->stat1;
  if (objw->stat0 == 2 && type == 0x3400) {
    colour(dvGetRand() & 0xff, dvGetRand() & 0xff, dvGetRand() & 0xff);
  } else if (objw->stat0 == 3 && type == 0x2001) {
    v0[1] = 32.0f;
    v1[1] = v2[1] = -32.0f;
    colour(0, 0, 255);
  } else if (objw->stat0 == 3 && type == 0x2002) {
    v0[1] = 8.0f;
    v1[0] = -8.0f;
    v2[0] = 8.0f;
    v1[1] = v2[1] = -8.0f;
  } else if (objw->stat0 == 3 && type == 0x2000) {
    colour(127, 127, 127);
  } else if (objw->stat0 == 3 || objw->stat0 == 2) {
    // Enemies, and the captured enemies they turn into, by species.
    switch (species(objw)) {
      case 7:
        colour(255, 207, 0);
        break;
      case 1:
        colour(255, 48, 0);
        break;
      case 9:
        colour(0, 255, 0);
        break;
      case 11:
        colour(0, 127, 0);
        break;
      default:
        break;
    }
  } else {
    return;
  }
  // Drawing turns the object itself, not a copy of its angles; a full turn takes 72 draws.
  objw->rot[1] = UgAngWrap(objw->rot[1] + kSubstTurn);
  objw->rot[3] = 1.0f;
  objw->posi[3] = 1.0f;
  _rvDrawTTriangle(v0, v1, v2, objw->posi, objw->rot, rgba);
}

void UgZSubstDrawMir(OBJWORK*) {}

void DrawD(OBJWORK* objw) {
  auto* z = ee_ptr<ZM_WORK>(static_cast<u32>(objw->reg5));
  if (z == nullptr) return;
  for (int i = 0; i < objw->reg4; ++i) {
    // A negative pad1 hides the piece.
    if (z[i].pad1 < 0) continue;
    SFXOBJ* sfx = UgGetSfx(z[i].yOp);
    if (sfx == nullptr) continue;
    FVECTOR v = {z[i].vec[0], z[i].vec[1], z[i].vec[2], 0.0f};
    const float len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    // A piece at rest has no direction; the test avoids a division by zero, and atan2 of zeros
    // then gives 0.
    if (len > 0.0f)
      for (int k = 0; k < 3; ++k) v[k] /= len;
    // Points the model's own up direction along the flight: a piece going straight up, with y
    // negative, gets pitch 0, and one in level flight a quarter turn.
    const float pitch = UgAngWrap(std::atan2(v[1], std::sqrt(v[0] * v[0] + v[2] * v[2])) + UG_PI / 2.0f);
    const float heading = UgAngWrap(std::atan2(v[0], v[2]) + UG_PI);
    FMATRIX m, spin, out;
    sceVu0UnitMatrix(m);
    sceVu0RotMatrixX(m, m, pitch);
    sceVu0RotMatrixY(m, m, heading);
    sceVu0TransMatrix(m, m, z[i].pos);
    sceVu0UnitMatrix(spin);
    sceVu0RotMatrixY(spin, spin, z[i].vec[3]);
    // The spin acts before tilt and placement, so vec[3] turns the piece about its own y axis.
    sceVu0MulMatrix(out, m, spin);
    SetBaseMatrix2(sfx, out);
    ModelDraw(sfx);
  }
}

// ---- Scale functions.

void UgyobjScaleSet(OBJWORK* objw, float scale) { UgyObjScaleSet(ug_holder(objw), scale); }
void UgyObjScaleSet(tOBJECT2* yOp, float scale) { set_scale(UgGetSfx(yOp), scale, scale, scale); }
void UgyobjScaleUp(OBJWORK* objw, float target, float div) { UgyObjScaleUp(ug_holder(objw), target, div); }

void UgyObjScaleUp(tOBJECT2* yOp, float target, float div) {
  SFXOBJ* sfx = UgGetSfx(yOp);
  if (sfx == nullptr) return;
  const float s = sfx->ScaleVector[0];
  // Covers 1 / div of the remaining way per call: from 1 toward 2 with div 4 it gives 1.25, then
  // 1.4375. Only x is read, so unequal axes become equal. div must not be 0.
  const float n = s + (target - s) / div;
  set_scale(sfx, n, n, n);
}

void UgyObjScaleUpXZ(tOBJECT2* yOp, float target, float div) {
  SFXOBJ* sfx = UgGetSfx(yOp);
  if (sfx == nullptr) return;
  const float x = sfx->ScaleVector[0], y = sfx->ScaleVector[1];
  const float nx = x + (target - x) / div;
  // y moves away from the target at a quarter of the rate, so the model flattens as it widens.
  // From 1 toward 2 with div 4, x and z become 1.25 and y 0.9375.
  const float ny = y - (target - y) / (4.0f * div);
  set_scale(sfx, nx, ny, nx);
}

void UgyObjScaleYxz(tOBJECT2* yOp, float muly, float mulxz) {
  SFXOBJ* sfx = UgGetSfx(yOp);
  if (sfx == nullptr) return;
  const float* s = sfx->ScaleVector;
  // Works on the present scale, so repeated calls multiply up unless the scale is set anew in
  // between.
  set_scale(sfx, s[0] * mulxz, s[1] * muly, s[2] * mulxz);
}

void UgyObjScaleUp0(tOBJECT2* yOp, float add) {
  SFXOBJ* sfx = UgGetSfx(yOp);
  if (sfx == nullptr) return;
  const float n = sfx->ScaleVector[0] + add;
  set_scale(sfx, n, n, n);
}

void UgTObjScaleff(SFXOBJ* sfx, float rad, float mult) {
  FVECTOR s;
  UgTObjScaleffo(s, rad, mult, 1.0f);
  set_scale(sfx, s[0], s[1], s[2]);
}

void UgTObjScaleffo(float* out, float rad, float mult, float org) {
  // The three phases lie a third of a turn apart, so the axes swell one after another while their
  // sum stays 3 * org.
  const float phase[3] = {UgAngWrap(rad + UG_PI2), UgAngWrap(rad + UG_PI2 / 3.0f),
                          UgAngWrap(rad + 2.0f * UG_PI2 / 3.0f)};
  for (int k = 0; k < 3; ++k) out[k] = org + mult * std::sin(phase[k]);
  out[3] = 0.0f;
}

void UgTObjScaleffXZ(SFXOBJ* sfx, float rad, float mult) {
  const float xy = 1.0f + mult * std::cos(rad);
  set_scale(sfx, xy, xy, 1.0f + mult * std::sin(rad));
}

void UgTObjScaleffXZ2(SFXOBJ* sfx, float rad, float mult, float base, float itp) {
  // itp fades the wobble in: 0 gives base on all axes, 1 the full swing. With base 1, mult 0.2,
  // itp 0.5 and rad pi / 2, z is 1.1 and x and y are 1.
  const float z = (base + mult * std::sin(rad)) * itp + base * (1.0f - itp);
  const float xy = (base + mult * std::cos(rad)) * itp + base * (1.0f - itp);
  set_scale(sfx, xy, xy, z);
}

void UgTObjScaleffXZ21(tOBJECT2* tOp, float mult) { set_scale(UgGetSfx(tOp), mult, 1.0f, mult); }
// ang serves here as the three scale factors, not as angles.
void UgTObjScaleTest(SFXOBJ* sfx, OBJWORK* objw) { set_scale(sfx, objw->ang[0], objw->ang[1], objw->ang[2]); }

void UgScaleSet(OBJWORK* objw, float* scale) {
  if (SFXOBJ* sfx = body(objw)) {
    FVECTOR s = {scale[0], scale[1], scale[2], scale[3]};
    SetObjScale(sfx, &s);
  }
}

void UgGetSfxScale(tOBJECT2* yOp, FVECTOR* ret) {
  SFXOBJ* sfx = UgGetSfx(yOp);
  if (sfx == nullptr) return;
  for (int k = 0; k < 3; ++k) ret[k][0] = sfx->ScaleVector[k];
}

void UgSfxTarns(OBJWORK* objw, int num, float* pos) {
  SFXOBJ* sfx = body(objw);
  if (sfx == nullptr) return;
  FVECTOR out;
  GetObjMatrixTrans(sfx, num, &out);
  // Writes four floats, so pos needs room for a full vector; without a model it is left unchanged.
  for (int k = 0; k < 4; ++k) pos[k] = out[k];
}

// ---- Facing.

namespace {

float toward_hero(OBJWORK* objw) {
  OBJWORK* h = GameGbl.pirwen;
  if (h == nullptr) return objw->rot[1];
  // Aims at the hero's place shifted by twice the camera's ang. The half turn added below suits
  // models that look along -z at heading 0: a target straight along +z gives pi.
  const float dx = h->posi[0] - objw->posi[0] + 2.0f * GameGbl.cam.ang[0];
  const float dz = h->posi[2] - objw->posi[2] + 2.0f * GameGbl.cam.ang[2];
  return UgAngWrap(std::atan2(dx, dz) + UG_PI);
}

bool upside_down(OBJWORK* objw) { return objw->Work && work(objw)->juryoku < 0.0f; }

}  // namespace

// Eases pitch and heading toward the route's direction by a sixteenth of the difference per call.
// With look bit 0 set the heading goes toward the hero instead, and in state 3 it is frozen. Off a
// route neither changes, but the roll of an upside-down object is still set.
void UgZWalkSetRot21(OBJWORK* objw) {
  if (objw->rtw.rtp) {
    FVECTOR r = {0.0f, 0.0f, 0.0f, 0.0f};
    GetMichiRotXY(objw->muki, r);
    const float pitch = UgAngWrap(r[0]);
    float heading = UgAngWrap(r[1]);
    objw->rot[0] += (pitch - objw->rot[0]) / 16.0f;
    if (objw->bun0 != 3) {
      if (objw->Work && (work(objw)->look & 1)) heading = toward_hero(objw);
      objw->rot[1] = UgAngWrap(objw->rot[1] + UgAngDef(objw->rot[1], heading) / 16.0f);
    }
  }
  if (upside_down(objw)) objw->rot[2] = UG_PI;
}

void UgZWalkSetRot21a(OBJWORK* objw, RT_WRK* rtw) {
  const int p = species(objw);
  // Species 12 and 13 turn slowly, 24 to 26 cover half the difference per call.
  const float div = p == 12 || p == 13 ? 32.0f : (p >= 24 && p <= 26 ? 2.0f : 16.0f);
  FVECTOR r = {0.0f, 0.0f, 0.0f, 0.0f};
  // Facing the hero needs both state 6 and look bit 0, and it works off a route too. Following the
  // route's heading needs rtp and stops in state 3.
  const bool facing = objw->bun0 == 6 && objw->Work && (work(objw)->look & 1);
  if (facing || (rtw && rtw->rtp)) {
    GetMichiRotXY(objw->muki, r);
    const float pitch = UgAngWrap(r[0]);
    const float heading = facing ? toward_hero(objw) : UgAngWrap(r[1]);
    objw->rot[0] = UgAngWrap(objw->rot[0] + UgAngDef(objw->rot[0], pitch) / div);
    if (facing || objw->bun0 != 3) objw->rot[1] = UgAngWrap(objw->rot[1] + UgAngDef(objw->rot[1], heading) / div);
  }
  if (upside_down(objw)) objw->rot[2] = UG_PI;
}

// Turns the object by its speed vector instead of the route. Without horizontal speed the heading
// aimed at is 0.
void UgZWalkSetRot3(OBJWORK* objw) {
  const int p = species(objw);
  float div = p >= 24 && p <= 26 ? 2.0f : 16.0f;
  if (p == 28) {
    const float* s = objw->spd;
    const float pitch = std::atan2(s[1], std::sqrt(s[0] * s[0] + s[2] * s[2]));
    // Work flag 0x8 makes species 28 pitch sixteen times more slowly.
    div = objw->Work && (work(objw)->flag & 0x8) ? 64.0f : 4.0f;
    // From state 3 on, the fourth component of spd is the roll added per call.
    if (objw->bun0 >= 3) objw->rot[2] = UgAngWrap(objw->rot[2] + s[3]);
    objw->rot[0] += (pitch - objw->rot[0]) / div;
    // With a divisor of 1 the last line adds the whole difference, so species 28 takes its heading
    // at once.
    div = 1.0f;
  }
  float heading = 0.0f;
  if (objw->spd[0] != 0.0f || objw->spd[2] != 0.0f) heading = std::atan2(objw->spd[0], objw->spd[2]) + UG_PI;
  heading = UgAngWrap(heading);
  objw->rot[1] += (heading - objw->rot[1]) / div;
}

// ---- Items and switches.

namespace {

constexpr int kSwitchBase = 287;

void draw_model(SFXOBJ* sfx, OBJWORK* objw, FVECTOR* rot, float* pos) {
  // The copy sets w to 1, whatever the fourth component of the caller's position holds.
  FVECTOR at = {pos[0], pos[1], pos[2], 1.0f};
  SetBaseMatrix(sfx, rot, &at, 0);
  route_light(sfx, &objw->rtw, at);
  pause_word(sfx);
  ModelDraw(sfx);
}

}  // namespace

void ItemDrawInitCoreT(OBJWORK* objw, int type, UGDRAWFUNC Draw, int type2) {
  // The species is the item type with bit 0x100 added, so type 5 loads 0x105. Types not listed get
  // the callback but no model.
  const int sp = type | 0x100;
  switch (sp) {
    case 0x100:
    case 0x101:
    case 0x102:
    case 0x103:
    case 0x104:
    case 0x111:
    case 0x123:
      UgDebPrintf("type %x\n", type);
      UgModelSetT(objw, sp, Draw, nullptr);
      break;
    case 0x105:
    case 0x106:
    case 0x107:
    case 0x108:
    case 0x120:
    case 0x121:
      // Type 0x21 borrows the model of 0x20; ItemDrawTestCoreTestT uses it for a shadow only.
      UgModelSetT(objw, sp == 0x121 ? 0x120 : sp, Draw, nullptr);
      break;
    case 0x125:
    case 0x126: {
      UgModelSetT(objw, sp, Draw, nullptr);
      const int aura = UgItemStoneColour(type2);  // the aura has the stone burst's colours
      // A negative colour means no aura.
      if (aura >= 0) cvSetAuraA(objw, aura);
      if (SFXOBJ* m = body(objw)) SetObjOutlineOff(m);
      break;
    }
    default:
      if (Draw) objw->Draw = Draw;
      break;
  }
}

void ItemDrawTestCoreTestT(OBJWORK* objw, float* pos, int type) {
  SFXOBJ* sfx = body(objw);
  if (sfx == nullptr) return;
  FVECTOR at = {objw->posi[0], objw->posi[1], objw->posi[2], 1.0f};
  if ((type >= 0 && type <= 8) || type == 17 || type == 32 || type == 34 || type == 35) {
    draw_model(sfx, objw, &objw->rot, at);
    shadow(at, sfx);
  } else if (type == 33) {
    SetBaseMatrix(sfx, &objw->rot, &at, 0);
    FVECTOR p = {pos[0], pos[1], pos[2], 1.0f};
    // The shadow falls at the caller's pos, which may differ from the object's place; the model
    // itself is not drawn.
    shadow(p, sfx);
  } else if (type == 37 || type == 38) {
    // Types 0x25 and 0x26 ignore the object's rotation and cast no shadow.
    FVECTOR zero = {0.0f, 0.0f, 0.0f, 1.0f};
    draw_model(sfx, objw, &zero, at);
  }
}

void ItemSwitchDrawInitT(OBJWORK* objw, UGDRAWFUNC Draw) {
  SW_WORK* p = UgSwitchParts(objw);
  const ITEM_SWIT00* rec = UgSwitchRecord(objw);
  if (p == nullptr || rec == nullptr) return;
  for (int i = 0; i < UgSwitchPartCount(rec); ++i) {
    // Both slots are emptied first, so calling this again without ItemSwitchDrawDieT would lose
    // the old holders.
    p[i].dsp = nullptr;
    p[i].dbp = nullptr;
    UgModelSetNT(objw, kSwitchBase, &p[i].dsp);
    UgModelSetNT(objw, p[i].type, &p[i].dbp);
  }
  if (Draw) objw->Draw = Draw;
}

void ItemDrawTestCoreTest2T(OBJWORK* objw) {
  SW_WORK* p = UgSwitchParts(objw);
  if (p == nullptr) return;
  for (int i = 0; i < UG_SWITCH_PARTS; ++i) {
    SFXOBJ* base = UgGetSfx(p[i].dsp.get());
    SFXOBJ* top = UgGetSfx(p[i].dbp.get());
    // The loop covers all UG_SWITCH_PARTS entries, although only those counted in the record were
    // given models; a part lacking either model is skipped.
    if (base == nullptr || top == nullptr) continue;
    // The base takes its heading from the view angle and its roll from the part, while the top
    // uses the part's own rotation.
    FVECTOR facing = {0.0f, UgGetViewAngY(p[i].pos), p[i].rot[2], 1.0f};
    draw_model(base, objw, &facing, p[i].pos);
    draw_model(top, objw, &p[i].rot, p[i].pos);
  }
}

void ItemSwitchDrawDieT(OBJWORK* objw) {
  UgDebPrintf("eff end\n");
  cvDeleteSwitchA(objw, 1);
  SW_WORK* p = UgSwitchParts(objw);
  if (p == nullptr) return;
  for (int i = 0; i < UG_SWITCH_PARTS; ++i) {
    UgFreeHolder(reinterpret_cast<u32*>(p[i].dsp.get()));
    UgFreeHolder(reinterpret_cast<u32*>(p[i].dbp.get()));
  }
  // The holders are reached through this array, so it is freed after them; clearing swd then keeps
  // the work from pointing at freed memory.
  freemem(p);
  static_cast<ITEM_WORKS*>(objw->Work.get())->swd = nullptr;
}

void ItemDrawTestSub(OBJWORK* objw) {
  // Bit 31 of reg0 hides the item, and the low byte is its type: 0x125 draws as type 37.
  if (objw->reg0 & static_cast<s32>(0x80000000u)) return;
  ItemDrawTestCoreTestT(objw, objw->posi, objw->reg0 & 0xff);
}

void ItemDrawTestSub2(OBJWORK* objw) { ItemDrawTestCoreTest2T(objw); }
