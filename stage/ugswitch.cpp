/*
 * Runs the stage's switches and keeps the bits that tell which are on. I_Swit00 sets up the parts
 * of a struck switch, then passes ItemHitJob's answer for each part through UgSwitchMot to the
 * motion of its kind: one shot, toggle or timed. The motions set or reset the switch id, which
 * goes into two bit sets, stage and area, and into ugitemSwitchID as the latest event. I_Swit01
 * needs no strike, just the hero nearby. A part's pad1 is its motion state, and tmp[0] counts the
 * frames of a timed stretch.
 */
#include "stage/ugswitch.h"

#include <cmath>
#include <cstring>

#include "effects/feedback/cvfeedback.h"
#include "render/sfxmot.h"
#include "stage/ugdraw.h"
#include "stage/ugitem.h"
#include "stage/ugitemse.h"
#include "stage/ugmichi.h"
#include "stage/ugout.h"
#include "stage/ugsub.h"
#include "stage/ugzako.h"
#include "system/debugtext.h"
#include "system/memory.h"

// UgSetSwitchID leaves the id with UG_SWITCH_SET here, UgReSetSwitchID the bare id. The next event
// replaces it, so lasting state has to be read from the bit sets.
int ugitemSwitchID;

namespace {

constexpr int kGroupTop[] = {0, 0, 64, 16, 32, 48, 96, 96, 96};
// Indexed by the number of parts less one: three parts are complete at 7, bits 0 to 2.
constexpr int kAllParts[] = {1, 3, 7, 15};
constexpr int kNearSwitch = 256;  // the proximity switch's reach, both ways

constexpr float kSpin = UG_PI / 64.0f;
constexpr float kFastSpin = UG_PI / 8.0f;
constexpr float kSlowSpin = UG_PI / 16.0f;
constexpr float kRoll = 0.0747998f;  // pi / 42
constexpr double kPiD = 3.14159265358979323846;
constexpr float kBaseScale = 2.0f;
constexpr float kKick = 0.75f;
constexpr int kSpinUp = 52, kSpinDown = 30, kPulse = 42, kSway = 60;

// Sound requests of the parts.
enum : int { kSeOneShot = 2080, kSeToggle = 2081, kSeToggle2 = 2093, kSeTimed = 2082, kSeTimed2 = 2094 };

bool valid_id(int id, const char* who) {
  if (id >= 0 && id < UG_SWITCH_IDS) return true;
  UgDebPrintf("%s: switch id %d ignored\n", who, id);
  return false;
}

s32* stage_set() { return reinterpret_cast<s32*>(UgSIDBufp); }
s32* area_set() { return reinterpret_cast<s32*>(UgSTGBufp); }

// Writes both sets so that they agree; one without a buffer is passed over. The id must have
// passed valid_id, since ugsetBitFlag does not check it.
void set_both(int id) {
  if (s32* b = stage_set()) ugsetBitFlag(id, b, 1);
  if (s32* b = area_set()) ugsetBitFlag(id, b, 1);
}

void reset_both(int id) {
  if (s32* b = stage_set()) ugresetBitFlag(id, b, 1);
  if (s32* b = area_set()) ugresetBitFlag(id, b, 1);
}

int read_bit(s32* buf, int id) {
  if (buf == nullptr || id < 0 || id >= UG_SWITCH_IDS) return 0;
  return uggetBitFlag(id, buf, 1);
}

// The flags a word holds (flgbit 1 to 32) and where flag cnt lies.
int per_word(int flgbit) { return 32 / (flgbit < 1 || flgbit > 32 ? 1 : flgbit); }
// With flgbit 1 a word holds 32 flags, so id 37 is bit 5 of word 1.
u32 bit_of(int cnt, int flgbit) { return 1u << (cnt % per_word(flgbit)); }

ITEM_WORKS* work(OBJWORK* objw) { return static_cast<ITEM_WORKS*>(objw->Work.get()); }

float spin(float a, float s) { return UgAngWrap(a + s); }

// The top model's scale: the pulse of amplitude amp at fraction frac.
void pulse_at(SW_WORK* swp, double amp, double frac) {
  // Falls from the base plus amp to the base: with amp 0.75 the scale is 2.75 at frac 0, about
  // 2.22 at 0.5 and 2.0 at 1.
  const double s = kBaseScale + amp - amp * std::sin(frac * kPiD / 2.0);
  UgTObjScaleSet(swp->dbp.get(), static_cast<float>(s));
}
void kick(SW_WORK* swp) { pulse_at(swp, kKick, 0.0); }
// A frame of the pulse over n frames; true at its end.
bool pulse_step(SW_WORK* swp, int n) {
  swp->tmp[0] += 1.0f;
  pulse_at(swp, kKick, swp->tmp[0] / n);
  return swp->tmp[0] >= n;
}

void action(OBJWORK* objw, SW_WORK* swp, int n) {
  if (objw->stat0 == 0) return;
  if (SFXOBJ* m = UgGetSfx(swp->dbp.get())) SetAct(m, n);
}

// The end of a timed stretch: the counter restarts, action n, state next.
void next_state(OBJWORK* objw, SW_WORK* swp, int n, int next) {
  swp->tmp[0] = 0.0f;
  action(objw, swp, n);
  swp->pad1 = next;
}

s32* slots(OBJWORK* objw) { return work(objw)->seno; }
void se_on(OBJWORK* objw, int no) { UgSeOnReqI(objw->posi, no, slots(objw), 4); }
void se_off(OBJWORK* objw, int no) { UgSeOffReqI(objw->posi, no, slots(objw), 4); }

// The sway angle of a timed part: sin(x / T * pi * a), scaled.
float sway(const SW_WORK* swp, float T, float a, float scale) {
  // Even values of a bring the angle back to 0 after T frames. T must not be 0, which the callers
  // test.
  return UgAngWrap(std::sin(swp->tmp[0] / T * UG_PI * a) * scale);
}

// Goes on with the first strike and stays on: 52 frames of fast spin with the pulse, 30 of slowing
// spin, then state 3, where later strikes change nothing.
void one_shot(OBJWORK* objw, ITEM_SWIT00* rec, SW_WORK* swp) {
  switch (swp->pad1) {
    case 0:
      UgSetSwitchID(rec->out);
      cvSetSwitchA(objw, objw->posi, 24, 0);
      swp->rot[1] = spin(swp->rot[1], kSpin);
      kick(swp);
      se_on(objw, kSeOneShot);
      swp->tmp[0] = 0.0f;
      action(objw, swp, 7);
      swp->pad1 = 1;
      break;
    case 1:
      swp->rot[1] = spin(swp->rot[1], kFastSpin);
      if (pulse_step(swp, kSpinUp)) next_state(objw, swp, 5, 2);
      break;
    case 2:
      swp->rot[1] = spin(swp->rot[1], kSlowSpin - swp->tmp[0] * kSlowSpin / kSpinUp);
      swp->tmp[0] += 1.0f;
      if (swp->tmp[0] >= kSpinDown) {
        se_off(objw, kSeOneShot);
        swp->pad1 = 3;
      }
      break;
    default:
      break;
  }
}

// A strike enters state 0 and runs UgSwSwitchID once; state 1 ignores strikes for 42 frames, then
// the part waits again. Rolling by pi / 42 in each of those frames turns the part over by half a
// turn.
void toggle(OBJWORK* objw, ITEM_SWIT00* rec, SW_WORK* swp) {
  swp->rot[1] = spin(swp->rot[1], kSpin);
  switch (swp->pad1) {
    case 0:
      cvSetSwitchA(objw, objw->posi, 26, 120);
      se_on(objw, kSeToggle2);
      se_on(objw, kSeToggle);
      kick(swp);
      swp->tmp[0] = 0.0f;
      action(objw, swp, 4);
      UgSwSwitchID(rec->out);
      swp->pad1 = 1;
      break;
    case 1:
      swp->rot[0] = spin(swp->rot[0], kRoll);
      if (pulse_step(swp, kPulse)) {
        action(objw, swp, 2);
        se_off(objw, kSeToggle2);
        se_off(objw, kSeToggle);
        swp->pad1 = 0;
      }
      break;
    default:
      break;
  }
}

// The last 60 frames of a timed part start: tmp.y the frames left.
void fast_sway_start(SW_WORK* swp) {
  swp->tmp[0] = 0.0f;
  swp->tmp[1] = swp->tmp[3] - swp->tmp[2];
  swp->pad1 = 3;
}

// Keeps its part on for the frames in tmp[3], counted from the strike in tmp[2]. States: 0 strike,
// 1 pulse, 2 slow sway, 3 fast sway for about the last 60 frames, 4 switching off, 5 closing pulse
// and back to 0. States 32 to 36 wind the part down to UG_SW_STILL without resetting the id.
void timed(OBJWORK* objw, ITEM_SWIT00* rec, SW_WORK* swp, int ret, int index) {
  if (swp->pad1 != UG_SW_STILL) {
    swp->rot[1] = spin(swp->rot[1], kSpin);
    // A strike during the count restarts it with the full time; a part at UG_SW_STILL no longer
    // reacts.
    if (ret == UG_SW_STRIKE) swp->pad1 = 0;
  }
  const int cnt = UgSwitchPartCount(rec);
  switch (swp->pad1) {
    case 0:
      cvSetSwitchA(objw, swp->pos, 25, 120);
      se_on(objw, kSeTimed);
      se_on(objw, kSeTimed2);
      swp->rot[2] = 0.0f;
      swp->tmp[0] = swp->tmp[2] = 0.0f;
      kick(swp);
      action(objw, swp, 3);
      // With several parts a strike marks just this part's bit in reg1, and the id goes on when
      // the last missing one is struck.
      if (cnt == 1) {
        UgSetSwitchID(rec->out);
      } else {
        UgSetCSwitchID(rec->out, &objw->reg1, cnt, index);
      }
      swp->pad1 = 1;
      break;
    case 1:
      swp->tmp[2] += 1.0f;
      if (pulse_step(swp, kPulse)) {
        swp->tmp[0] = 0.0f;
        se_off(objw, kSeTimed2);
        se_off(objw, kSeTimed);
        swp->pos[3] = -1.0f;
        // After the 42-frame pulse the slow sway is skipped if fewer than 60 frames remain: a time
        // of 100 goes straight to state 3 with 58 left, one of 300 to state 2 with 258.
        swp->pad1 = swp->tmp[2] + kSway > swp->tmp[3] ? 3 : 2;
        swp->tmp[1] = swp->tmp[3] - swp->tmp[2];
      }
      break;
    case 2: {
      const float T = swp->tmp[1] - kSway;
      // A time of 102 leaves exactly 60 frames here, so there is no slow sway to do. Leaving now
      // also keeps T from being a zero divisor.
      if (T <= 0.0f) {
        fast_sway_start(swp);
        break;
      }
      swp->rot[2] = sway(swp, T, T / kSway > 1.0f ? 4.0f : 2.0f, T / 200.0f);
      swp->tmp[0] += 1.0f;
      swp->tmp[2] += 1.0f;
      if (swp->tmp[2] + kSway > swp->tmp[3]) fast_sway_start(swp);
      break;
    }
    case 3: {
      const float T = swp->tmp[1];
      // A time shorter than the pulse leaves T at or below 0, and the part goes to state 4 at
      // once.
      if (T > 0.0f) {
        swp->rot[2] = sway(swp, T, T > 30.0f ? 6.0f : 2.0f, 1.0f);
        swp->tmp[0] += 1.0f;
        swp->tmp[2] += 1.0f;
      }
      if (T <= 0.0f || swp->tmp[2] > swp->tmp[3]) {
        swp->tmp[0] = 0.0f;
        swp->pad1 = 4;
      }
      break;
    }
    case 4:
      cvSetSwitchA(objw, swp->pos, 25, 120);
      swp->tmp[0] = 0.0f;
      swp->rot[2] = 0.0f;
      action(objw, swp, 3);
      kick(swp);
      if (cnt == 1) {
        UgReSetSwitchID(rec->out);
      } else {
        UgReSetCSwitchID(rec->out, &objw->reg1, cnt, index);
      }
      swp->pad1 = 5;
      break;
    case 5:
      if (pulse_step(swp, kPulse)) next_state(objw, swp, 2, 0);
      break;
    case 32:
    case 33:
      swp->pad1 += 1;
      break;
    case 34:
      cvSetSwitchA(objw, swp->pos, 25, 0);
      swp->rot[2] = 0.0f;
      swp->tmp[0] = 0.0f;
      swp->pad1 = 35;
      break;
    case 35:
      // The part may have been stopped in mid pulse, so its size is put back before the final
      // spin.
      UgTObjScaleSet(swp->dbp.get(), kBaseScale);
      swp->rot[1] = spin(swp->rot[1], kFastSpin);
      swp->tmp[0] += 1.0f;
      if (swp->tmp[0] >= kSpinUp) next_state(objw, swp, 5, 36);
      break;
    case 36:
      swp->rot[1] = spin(swp->rot[1], kSlowSpin - swp->tmp[0] * kSlowSpin / kSpinUp);
      swp->tmp[0] += 1.0f;
      if (swp->tmp[0] >= kSpinDown) swp->pad1 = UG_SW_STILL;
      break;
    default:
      break;
  }
}

// A part's place: on route rno at whole units mcn (x and z), y ypos; or at
// (x, ypos, z) = (rno, ypos, mcn) when fixed.
void part_position(SW_WORK* swp, bool fixed, int rno, int mcn, float ypos) {
  if (fixed) {
    swp->pos[0] = static_cast<float>(rno);
    swp->pos[2] = static_cast<float>(mcn);
  } else {
    RT_WRK rtw{};
    UgR2W(nullptr, &rtw, swp->pos, rno, ug_fx12(mcn), 0);
  }
  swp->pos[1] = ypos;
  swp->pos[3] = 1.0f;
}

void part_reset(SW_WORK* swp, int type, s32 time) {
  swp->rot[0] = swp->rot[1] = swp->rot[2] = 0.0f;
  swp->rot[3] = 1.0f;
  swp->type = type;
  swp->tmp[3] = static_cast<float>(time);
  swp->pad1 = 0;
}

// Step 0: the part block, the parts' places and models; false while no
// block is free (tried again next frame).
bool switch_setup(OBJWORK* objw, ITEM_SWIT00* rec) {
  ITEM_WORKS* w = work(objw);
  if (!w->swd) {
    const u32 block = getmem(UG_SW_BLOCK);
    if (block == 0xffffffffu) return false;
    std::memset(ee_ptr<void>(block), 0, UG_SW_BLOCK);
    w->swd = ee_ptr<SW_WORK>(block);
  }
  SW_WORK* p = w->swd.get();
  const int cnt = UgSwitchPartCount(rec);
  if (rec->cnt != cnt) UgDebPrintf("switch %x: %d parts read as 1\n", rec->out, rec->cnt);
  part_reset(&p[0], w->tekipic | 0x100, rec->x_time);
  objw->reg1 = 0;
  // Off a route part 0 stands where the object was placed.
  if (objw->reg6 != -1) UgSetPosition(objw);
  std::memcpy(p[0].pos, objw->posi, sizeof(float) * 3);
  p[0].pos[3] = 1.0f;
  if (cnt >= 2) {
    // The low byte 0x19 is kind 25, so the added parts are timed ones whatever part 0 is.
    part_reset(&p[1], 0x119, rec->o_time);
    part_position(&p[1], rec->rdat & 0x100, rec->o_rno, rec->o_mcn, rec->o_yofs);
  }
  if (cnt >= 3) {
    part_reset(&p[2], 0x119, rec->t_time);
    part_position(&p[2], rec->rdat & 0x10000, rec->t_rno, rec->t_mcn, rec->t_yofs);
  }
  ItemSwitchDrawInitT(objw, ItemDrawTestSub2);
  objw->pad0 = 0;
  objw->spd[1] = 0.0f;
  objw->bun0 = 1;
  // An id already on in the stage set puts the parts in their on state without a strike. This
  // follows the draw setup because UgSwitchMot ignores a part without models.
  if (UggetSwitchFlag(rec->out))
    for (int i = 0; i < cnt; ++i) UgSwitchMot(objw, rec, &p[i], UG_SW_SET_ON, i);
  return true;
}

void switch_common(OBJWORK* objw, ITEM_SWIT00* rec) {
  if (UgDisappearChk(objw) == -1) {
    UgKillObj(objw, ItemSwitchDrawDieT);
    return;
  }
  ITEM_WORKS* w = work(objw);
  SW_WORK* p = w->swd.get();
  const int cnt = UgSwitchPartCount(rec);
  for (int i = 0; i < cnt; ++i) {
    int r = ItemHitJob(p[i].pos, p[i].type & 0xff, 0, w->seno, 4);
    if (r == UG_ITEM_NO_LIFE) r = UG_ITEM_NONE;  // nothing was struck
    if (r != UG_ITEM_NONE) objw->pad0 = 0;
    UgSwitchMot(objw, rec, &p[i], r, i);
  }
  // Starts the wind-down in the frame the last strike completes the id, while its set event is
  // still the latest. The test on part 0 keeps it from being started again.
  if (cnt != 1 && ugitemSwitchID == (rec->out | UG_SWITCH_SET) && p[0].pad1 < UG_SW_DONE) {
    for (int i = 0; i < cnt; ++i) {
      cvDeleteSwitchA(objw, 1);
      p[i].pad1 = UG_SW_DONE;
    }
  }
  // Comes after the parts so that sound requests they made this frame are serviced in it.
  UgISe(objw, objw->stat1, w->seno, 4);
  UgPrint(2, 1, 20, scr_p[2], const_cast<char*>("switch event %x"), ugitemSwitchID);
}

}  // namespace

int UgGetSwIDTop(int ID) { return ID < 0 || ID > 8 ? -1 : kGroupTop[ID]; }

int UgSetSwitchID(int id) {
  if (!valid_id(id, "UgSetSwitchID")) return 0;
  set_both(id);
  ugitemSwitchID = id | UG_SWITCH_SET;
  UgDebPrintf("switch id %x\n", id);
  return id | UG_SWITCH_SET;
}

void UgReSetSwitchID(int id) {
  if (!valid_id(id, "UgReSetSwitchID")) return;
  reset_both(id);
  ugitemSwitchID = id;
}

void UgSwSwitchID(int id) {
  if (static_cast<u32>(ugitemSwitchflag) & 1u << (static_cast<u32>(id) % 32)) {
    UgReSetSwitchID(id);
  } else {
    UgSetSwitchID(id);
  }
}

// Answers 0 for refused arguments, the full mask while parts are missing and 2 once the id is set.
// With three parts, striking 0 and 1 leaves the flag at 3 and returns 7; striking 2 makes it 7 and
// sets the id.
int UgSetCSwitchID(int id, int* flag, int max, int idx) {
  if (max < 1 || max > 4 || idx < 0 || idx > 3) {
    UgDebPrintf("UgSetCSwitchID: switch %x of %d parts, part %d refused\n", id, max, idx);
    return 0;
  }
  *flag |= 1 << idx;
  if (*flag != kAllParts[max - 1]) return kAllParts[max - 1];
  UgSetSwitchID(id);
  UgDebPrintf("id %x %x\n", UggetSwitchFlag(id), id);
  UgDebPrintf("hit %x\n", ugitemSwitchID);
  return 2;
}

void UgReSetCSwitchID(int id, int* flag, int max, int idx) {
  if (max < 1 || max > 4 || idx < 0 || idx > 3) {
    UgDebPrintf("UgReSetCSwitchID: switch %x of %d parts, part %d refused\n", id, max, idx);
    return;
  }
  *flag &= ~(1 << idx);
  if (*flag == 0) UgReSetSwitchID(id);
}

int UgGetSwitchID() { return ugitemSwitchID; }
int UggetSwitchID() { return ugitemSwitchID; }
int UggetSwitchFlag(int id) { return read_bit(stage_set(), id); }
int UggetSwitchFlag2(int id) { return read_bit(area_set(), id); }
int UgGetSwitchFlag(int ID, int swid) { return UggetSwitchFlag(UgGetSwIDTop(ID) + swid); }
int UgGetSwitchFlag2(int ID, int swid) { return UggetSwitchFlag2(UgGetSwIDTop(ID) + swid); }

void UgSetSwitchFlag(int ID, int swid) {
  const int id = UgGetSwIDTop(ID) | swid;
  if (!valid_id(id, "UgSetSwitchFlag")) return;
  set_both(id);
  ugitemSwitchID = swid | UG_SWITCH_SET;
}

void ugsetBitFlag(int cnt, s32* buf, int flgbit) {
  buf[cnt / per_word(flgbit)] = static_cast<s32>(static_cast<u32>(buf[cnt / per_word(flgbit)]) | bit_of(cnt, flgbit));
}

void ugresetBitFlag(int cnt, s32* buf, int flgbit) {
  buf[cnt / per_word(flgbit)] = static_cast<s32>(static_cast<u32>(buf[cnt / per_word(flgbit)]) & ~bit_of(cnt, flgbit));
}

int uggetBitFlag(int cnt, s32* buf, int flgbit) {
  return (static_cast<u32>(buf[cnt / per_word(flgbit)]) & bit_of(cnt, flgbit)) != 0 ? 1 : 0;
}

// Reads four bits whatever flgbit is: with flgbit 4, cnt 10 means bits 8 to 11 of word 1.
int uggetBitFlag2(int cnt, s32* buf, int flgbit) {
  const int n = per_word(flgbit);
  const int shift = (cnt % n) * (32 / n);
  return static_cast<int>(static_cast<u32>(buf[cnt / n]) >> (shift & 31) & 15u);
}

SW_WORK* UgSwitchParts(OBJWORK* objw) { return objw->Work ? work(objw)->swd.get() : nullptr; }

int UgSwitchPartCount(const ITEM_SWIT00* rec) { return rec->cnt >= 1 && rec->cnt <= UG_SWITCH_PARTS ? rec->cnt : 1; }

// Null when the table is absent or option lies outside its rows; both item functions then free the
// object.
ITEM_SWIT00* UgSwitchRecord(OBJWORK* objw) {
  const bool struck = objw->stat1 != 0x4102;
  const TekiSection k = struck ? TS_ITEM_SWIT00 : TS_ITEM_SWIT01;
  ITEM_SWIT00* table = struck ? static_cast<ITEM_SWIT00*>(tekidata.item_swit00.get())
                              : static_cast<ITEM_SWIT00*>(tekidata.item_swit01.get());
  if (table == nullptr || objw->option < 0 || objw->option >= UgTekiRows(k, sizeof(ITEM_SWIT00))) return nullptr;
  return &table[objw->option];
}

void UgSwitchMotInit(OBJWORK* objw, SW_WORK* swp) {
  const int kind = swp->type & 0xff;
  // Parts of kinds 24 and 25 that were on at setup start in action 5, the one their final spin
  // uses; others start in action 2.
  if (swp->pad1 != UG_SW_ON_SET || kind == 26) {
    action(objw, swp, 2);
    return;
  }
  if (kind == 25) cvSetSwitchA(objw, swp->pos, 25, 0);
  if (kind == 24) cvSetSwitchA(objw, objw->posi, 24, 0);
  action(objw, swp, kind == 24 || kind == 25 ? 5 : 2);
}

void UgSwitchMot(OBJWORK* objw, ITEM_SWIT00* imov, SW_WORK* swp, int ret, int id) {
  if (!swp->dsp || !swp->dbp) return;
  if (ret == UG_SW_SET_ON) {
    swp->pad1 = UG_SW_ON_SET;
    return;
  }
  const int kind = swp->type & 0xff;
  // In state 0 a part waits and turns slowly. State 0 of the motions below is the answer to a
  // strike, so they must not be called before one.
  if (swp->pad1 == 0 && ret != UG_SW_STRIKE) {
    swp->rot[1] = spin(swp->rot[1], kSpin);
    return;
  }
  if (kind == 24) one_shot(objw, imov, swp);
  if (kind == 26) toggle(objw, imov, swp);
  if (kind == 25) timed(objw, imov, swp, ret, id);
}

void I_Swit00(OBJWORK* objw) {
  ITEM_SWIT00* rec = UgSwitchRecord(objw);
  if (rec == nullptr || !objw->Work) {
    UgDebPrintf("switch: no record %d\n", objw->option);
    UgFreeOBJWORK(objw);
    return;
  }
  // bun0 steps through the first frames: 0 sets up and already runs the parts, 1 passes a frame, 2
  // starts the models' actions, and 3 runs the parts from then on.
  switch (objw->bun0) {
    case 0:
      if (!switch_setup(objw, rec)) return;
      switch_common(objw, rec);
      break;
    case 1:
      objw->bun0 = 2;
      break;
    case 2:
      for (int i = 0; i < UgSwitchPartCount(rec); ++i) UgSwitchMotInit(objw, &work(objw)->swd[i]);
      objw->bun0 = 3;
      break;
    default:
      switch_common(objw, rec);
      break;
  }
}

// Sets its id in each frame the hero is near and never resets it.
void I_Swit01(OBJWORK* objw) {
  ITEM_SWIT00* rec = UgSwitchRecord(objw);
  if (rec == nullptr || !objw->Work) {
    UgDebPrintf("switch: no record %d\n", objw->option);
    UgFreeOBJWORK(objw);
    return;
  }
  if (objw->bun0 == 0) {
    objw->reg1 = 0;
    UgSetPosition(objw);
    objw->pad0 = 0;
    objw->spd[1] = 0.0f;
    objw->bun0 = 1;
  }
  if (UgDisappearChk(objw) == -1) {
    UgKillObj(objw, nullptr);
    return;
  }
  // Compared with -1 because 0 is a valid distance. Distances are truncated before the test, so
  // 255.9 counts as near and 256 does not.
  if (UgPirDistCheckY(objw->posi, kNearSwitch) != -1 && UgPirDistCheckXZ(objw->posi, kNearSwitch) != -1)
    UgSetSwitchID(rec->out);
}
