/*
 * Turns numbered motion requests into model actions. A request waits in motno with UG_MOT_REQ set
 * until UgZMot picks the setter for the species; the setter takes it once, looks it up in a
 * constant map and starts the action on the body and, for some species, on the extra models in mp0
 * and mp1. A request missing from the map is used up without changing the running action. Some
 * setters also move, turn or recolour the enemy on every call, request or not, so the number of
 * calls per frame matters.
 */
#include "stage/ugzmot.h"

#include <cmath>

#include "render/sfxmot.h"
#include "render/sfxworld.h"
#include "stage/ugsub.h"
#include "stage/ugzako.h"

namespace {

constexpr float kTwoPi = 2.0f * UG_PI;

ZAKO_COMMON* work(OBJWORK* objw) { return static_cast<ZAKO_COMMON*>(objw->Work.get()); }
SFXOBJ* body(OBJWORK* objw) { return UgGetSfx(ug_holder(objw)); }
SFXOBJ* extra(EEPtr<u32>& slot) { return UgGetSfx(ug_slot(slot)->get()); }

// One mapped request: the action and whether it starts at once.
struct Act {
  int req, act;
  bool now;
};
// Names for Act::now: kBlend goes through SetActIp, kNow through SetAct.
constexpr bool kBlend = false, kNow = true;

// The array size is deduced, so a map can gain rows without a count to update. The first matching
// row wins, and null means the request has no action.
template <size_t N>
const Act* find(const Act (&map)[N], int req) {
  for (const Act& a : map)
    if (a.req == req) return &a;
  return nullptr;
}

void start(SFXOBJ* sfx, const Act& a) {
  // An absent model is skipped, so setters can pass the extra models without testing each slot.
  if (sfx == nullptr) return;
  if (a.now)
    SetAct(sfx, a.act);
  else
    SetActIp(sfx, a.act);
}

// The pending request with its bit cleared, or -1 when none is pending.
int take(OBJWORK* objw) {
  // Clearing the bit makes each request start its action once; otherwise the action would be
  // started again on every call. The number itself stays in motno, where UgGetMotStat can still
  // read it.
  ZAKO_COMMON* w = work(objw);
  if (!(static_cast<u32>(w->motno) & UG_MOT_REQ)) return -1;
  w->motno = static_cast<s32>(static_cast<u32>(w->motno) & ~UG_MOT_REQ);
  return w->motno;
}

template <size_t N>
void run(OBJWORK* objw, const Act (&map)[N]) {
  const int req = take(objw);
  if (req < 0) return;
  if (const Act* a = find(map, req)) start(body(objw), *a);
}

// Several requests may share an action: 1 and 3 both start 3, while 0xf0 and 0 both start 2. The
// request therefore cannot be told from the action.
constexpr Act kMotion0[] = {{0, 2, kBlend},   {1, 3, kBlend},   {2, 4, kBlend},   {3, 3, kBlend},   {4, 5, kBlend},
                            {5, 7, kBlend},   {6, 8, kBlend},   {7, 9, kBlend},   {8, 11, kBlend},  {9, 12, kBlend},
                            {10, 10, kBlend}, {11, 13, kBlend}, {12, 14, kBlend}, {0xf0, 2, kBlend}};
// Has no rows for 8 to 12, so those requests are taken but the running action stays. Its 0xf0
// starts action 3, where kMotion0 and kZaz2 start 2.
constexpr Act kMotion4[] = {{0, 2, kBlend}, {1, 3, kBlend}, {2, 4, kBlend}, {3, 3, kBlend},   {4, 5, kBlend},
                            {5, 7, kBlend}, {6, 8, kBlend}, {7, 9, kBlend}, {0xf0, 3, kBlend}};
constexpr Act kZaz2[] = {{0, 2, kBlend}, {1, 3, kBlend}, {2, 4, kBlend}, {3, 3, kBlend},   {4, 5, kBlend},
                         {5, 7, kBlend}, {6, 8, kBlend}, {7, 9, kBlend}, {0xf0, 2, kBlend}};
// The board rider: body and board actions.
struct Act2 {
  int req, act, board;
};
// Body and board share the action number except on request 5, where the body plays 3 and the board
// 4.
constexpr Act2 kBdr[] = {{0, 11, 11}, {1, 4, 4},    {2, 9, 9},    {3, 4, 4},    {4, 4, 4},    {5, 3, 4},     {6, 4, 4},
                         {7, 4, 4},   {0x20, 8, 8}, {0x21, 6, 6}, {0x22, 7, 7}, {0x23, 5, 5}, {0xf0, 11, 11}};
constexpr Act kGridzP[] = {{0, 2, kBlend}, {3, 5, kBlend}, {0xe, 3, kBlend}, {0xf, 4, kBlend}, {0xf0, 2, kBlend}};
constexpr Act kSummit[] = {{0, 2, kBlend}, {3, 3, kBlend}, {0xe, 3, kBlend}, {0xf, 4, kBlend}, {0xf0, 2, kBlend}};
constexpr Act kFZaz[] = {{0x10, 1, kNow}, {0x11, 2, kBlend}, {0x12, 4, kBlend}, {0x13, 3, kBlend}};
constexpr Act kElbil[] = {{0x10, 2, kNow}, {0x11, 3, kBlend}, {0x12, 5, kBlend}, {0x13, 4, kBlend}};
constexpr Act kRazod[] = {{0x10, 1, kNow}, {0x11, 3, kBlend}, {0x12, 4, kBlend}, {0x13, 5, kBlend}};
constexpr Act kTetton[] = {{0x10, 2, kNow}, {0x11, 2, kNow}};
constexpr Act kKitton[] = {{0x10, 1, kNow}, {0x12, 3, kNow}, {0x13, 2, kNow}};
// All four requests start the same action; the difference shows in setSasarunMotion, which stops
// the bob for 0x12 and 0x13.
constexpr Act kSasarun[] = {{0x10, 1, kNow}, {0x11, 1, kNow}, {0x12, 1, kNow}, {0x13, 1, kNow}};
constexpr Act kFlyDp[] = {{0x10, 2, kNow}};
constexpr Act kGull[] = {{0x10, 2, kBlend}, {0x12, 2, kBlend}, {0x13, 3, kBlend}, {0xf0, 2, kBlend}};
constexpr Act kVolans[] = {{0x1e, 2, kNow}, {0x1f, 3, kNow}, {0xf0, 2, kNow}};
constexpr Act kOugu[] = {{0x20, 2, kBlend}, {0x21, 3, kBlend}, {0x22, 4, kBlend},
                         {0x23, 5, kBlend}, {0x24, 7, kBlend}, {0xf0, 2, kBlend}};
constexpr Act kHopZaz[] = {{2, 3, kBlend}, {4, 3, kBlend}, {0xd, 2, kBlend}, {0xf0, 2, kBlend}};
constexpr Act kJetpow[] = {{0, 2, kBlend}, {1, 2, kBlend},    {3, 2, kBlend},   {4, 2, kBlend},
                           {2, 5, kBlend}, {0x10, 6, kBlend}, {0xf0, 3, kBlend}};
constexpr Act kBigGhost[] = {{0, 2, kBlend}, {1, 3, kBlend}, {2, 2, kBlend}, {3, 3, kBlend},   {4, 3, kBlend},
                             {5, 2, kBlend}, {6, 2, kBlend}, {7, 2, kBlend}, {0xf0, 2, kBlend}};
constexpr Act kTatto[] = {{0, 24, kBlend},  {1, 24, kBlend},  {2, 24, kBlend},  {3, 24, kBlend},
                          {4, 24, kBlend},  {17, 24, kBlend}, {18, 24, kBlend}, {19, 24, kBlend},
                          {32, 24, kBlend}, {33, 24, kBlend}, {34, 24, kBlend}, {35, 24, kBlend}};
constexpr Act kOink[] = {{0, 1, kBlend}, {1, 2, kBlend}, {2, 3, kBlend},
                         {3, 2, kBlend}, {4, 4, kBlend}, {0xf0, 1, kBlend}};
constexpr Act kWnd[] = {{0x110, 4, kBlend}, {0x111, 5, kBlend}, {0x112, 6, kBlend}};
constexpr Act kGun[] = {{0x100, 2, kNow}, {0x101, 3, kNow}};
constexpr Act kGumi[] = {{0x108, 3, kBlend}, {0x109, 4, kBlend}, {0x10a, 2, kBlend}};
constexpr Act kSpindle[] = {{1, 2, kNow}, {2, 3, kNow}, {0xf0, 2, kNow}};
constexpr Act kJmp[] = {{0, 2, kBlend}, {1, 3, kBlend}, {2, 5, kBlend}};
constexpr Act kTrn[] = {{0, 3, kBlend}, {1, 3, kBlend}, {2, 4, kBlend}};
constexpr Act kGridzQ[] = {{0, 2, kBlend}, {1, 3, kBlend}, {3, 3, kBlend},   {5, 6, kBlend},
                           {6, 6, kBlend}, {7, 6, kBlend}, {0xf0, 2, kBlend}};

// The flyers' bob: 2 x sin over a 30-frame period of the frames alive.
void bob(OBJWORK* objw) {
  // Added to the height as a step, not set as an offset. With freg5 growing by 1 a call, frames 0
  // to 14 add up to about 19 units and frames 15 to 29 take them back, so full periods cause no
  // drift.
  const int t = static_cast<int>(objw->freg5);
  objw->posi[1] += 2.0f * std::sin(static_cast<float>(t % 30) * kTwoPi / 30.0f);
}

// The fuse enemies' phase: 0 to 30.
void oink_phase(OBJWORK* objw) {
  // Counts 0, 1, up to 30 and then 0 again, which is 31 values. Both 0 and 30 lie at the start of
  // the sine, so the wave holds there for one extra frame.
  objw->freg4 += 1.0f;
  if (objw->freg4 > 30.0f) objw->freg4 = 0.0f;
}

}  // namespace

// Overwrites whatever was pending, so of several requests made before the setter runs only the
// last is played.
void UgSetMotStat(ZAKO_WORK* zkw, int no) { zkw->motno = static_cast<s32>(static_cast<u32>(no) | UG_MOT_REQ); }
void UgResetMotStat(ZAKO_WORK* zkw) { zkw->motno = static_cast<s32>(static_cast<u32>(zkw->motno) & ~UG_MOT_REQ); }
int UgGetMotStat(ZAKO_WORK* zkw) { return static_cast<s32>(static_cast<u32>(zkw->motno) & ~UG_MOT_REQ); }
// Pending is -1 and not 1; compare with 0 rather than with 1.
int UgGetMotTrg(ZAKO_WORK* zkw) { return (static_cast<u32>(zkw->motno) & UG_MOT_REQ) ? -1 : 0; }

int UgGetMotCntEnd(tOBJECT2* yOp) {
  SFXOBJ* sfx = UgGetSfx(yOp);
  if (sfx == nullptr) return 0;
  const float cnt = GetActCnt(sfx), end = GetActEndCnt(sfx);
  // Answers 1 at count 0 as well as at the end count, so the first frame of an action also reads
  // as ended. A missing model gave 0 above.
  const int r = cnt == 0.0f || cnt == end ? 1 : 0;
  UgDebPrintf("%x %f %f\n", r, end, cnt);
  return r;
}

void UgsetMotion0(OBJWORK* objw) { run(objw, kMotion0); }
void UgsetMotion4(OBJWORK* objw) { run(objw, kMotion4); }

void setZaz2Motion(OBJWORK* objw) {
  // The request can be taken only once, so both models must share this one result; a second run()
  // would find the bit already cleared.
  const int req = take(objw);
  if (req < 0) return;
  if (const Act* a = find(kZaz2, req)) {
    start(body(objw), *a);
    start(extra(work(objw)->mp0), *a);
  }
}

void setZaz3Motion(OBJWORK* objw) {
  const int req = take(objw);
  if (req < 0) return;
  if (const Act* a = find(kZaz2, req)) {
    start(body(objw), *a);
    start(extra(work(objw)->mp0), *a);
    start(extra(work(objw)->mp1), *a);
  }
}

void setBDRZaz2Motion(OBJWORK* objw) {
  const int req = take(objw);
  if (req < 0) return;
  for (const Act2& a : kBdr) {
    if (a.req != req) continue;
    // Wraps each number in a temporary Act so that start() serves here too, with its null test;
    // both parts always go through SetActIp.
    start(body(objw), {req, a.act, kBlend});
    start(extra(work(objw)->mp0), {req, a.board, kBlend});
    return;
  }
}

void setGridzPMotion(OBJWORK* objw) { run(objw, kGridzP); }
void setSummitMotion(OBJWORK* objw) { run(objw, kSummit); }
void setFZazMotion(OBJWORK* objw) { run(objw, kFZaz); }
void setElbilMotion(OBJWORK* objw) { run(objw, kElbil); }
void setRazodMotion(OBJWORK* objw) { run(objw, kRazod); }
void setTettonMotion(OBJWORK* objw) { run(objw, kTetton); }
void setKittonMotion(OBJWORK* objw) { run(objw, kKitton); }

void setSasarunMotion(OBJWORK* objw) {
  run(objw, kSasarun);
  ZAKO_COMMON* w = work(objw);
  // The flyer's row: a quarter cycle in frames at byte 32.
  const u8* row = static_cast<const u8*>(w->movetbl.get());
  // A missing row counts as time 0, which also skips the division below.
  const int time = row ? *reinterpret_cast<const s32*>(row + 32) : 0;
  // With time 30, count 0 gives 1, count 30 gives 0 and count 60 gives 1 again, so the turn slows
  // towards the quarter cycle and then speeds up.
  float c = 0.0f;
  if (time != 0)
    c = std::fabs(
        std::cos(static_cast<float>(static_cast<int>(w->count) - 2 * time) * UG_PI / static_cast<float>(2 * time)));
  // Read after run(), so a request taken in this call already decides whether the bob applies.
  const int cur = UgGetMotStat(reinterpret_cast<ZAKO_WORK*>(w));
  if (cur != 0x12 && cur != 0x13) bob(objw);
  // The step lies between pi/64 and 3 pi/64 a call, so the flyer never stops turning. With c at 0
  // throughout, a full turn takes 128 calls.
  objw->rot[1] = UgAngWrap(objw->rot[1] - (c * UG_PI / 32.0f + UG_PI / 64.0f));
}

void setFlyDpMotion(OBJWORK* objw) {
  run(objw, kFlyDp);
  bob(objw);
}

void setGullMotion(OBJWORK* objw) { run(objw, kGull); }
void setVolansMotion(OBJWORK* objw) { run(objw, kVolans); }
void setOuguMotion(OBJWORK* objw) { run(objw, kOugu); }
void setHopZazMotion(OBJWORK* objw) { run(objw, kHopZaz); }
void setJetpowMotion(OBJWORK* objw) { run(objw, kJetpow); }
void setBigGhostZazMotion(OBJWORK* objw) { run(objw, kBigGhost); }
void setTattoMotion(OBJWORK* objw) { run(objw, kTatto); }

void setOinkMotion(OBJWORK* objw) {
  run(objw, kOink);
  // Maps the sine to 0 to 1: phase 0 gives 0.5, 7.5 would give 1 and 22.5 would give 0. It runs on
  // every call, so the colour moves even with no request pending.
  const float weight = (std::sin(objw->freg4 * kTwoPi / 30.0f) + 1.0f) * 0.5f;
  // Follows the chain of sub-objects so that all parts of the model change colour together.
  for (SFXOBJ* m = body(objw); m; m = m->pObjSub) SetSfxVariationClut(m, 2, 3, weight);
}

// Starts no action, but still clears the pending bit so that UgGetMotTrg goes back to 0.
void setPargeMotion(OBJWORK* objw) { take(objw); }
void setWndMotion(OBJWORK* objw) { run(objw, kWnd); }

void setGunMotion(OBJWORK* objw) {
  const int req = take(objw);
  if (req < 0) return;
  if (req == 0x100) UgDebPrintf("TLL_STD\n");
  if (req == 0x101) UgDebPrintf("TLL_REA\n");
  if (const Act* a = find(kGun, req)) start(body(objw), *a);
}

void setGumiMotion(OBJWORK* objw) {
  // Taken by hand instead of through run() so that the number can be printed before the lookup.
  const int req = take(objw);
  if (req < 0) return;
  if (req == 0x108) UgDebPrintf("gmhit\n");
  if (req == 0x109) UgDebPrintf("gmfly\n");
  if (req == 0x10a) UgDebPrintf("gmstd\n");
  if (const Act* a = find(kGumi, req)) start(body(objw), *a);
}

void setDoorMotion(OBJWORK* objw) {
  // Taken before the model is tested, so a door without a model still uses up its request.
  const int req = take(objw);
  SFXOBJ* sfx = body(objw);
  if (req < 0 || sfx == nullptr) return;
  if (req == 0x120) SetAct(sfx, 0);
  if (req == 0x121) SetAct(sfx, 2);
  // Starts no action of its own: it moves the current one straight to its end count.
  if (req == 0x122) SetActCnt(sfx, GetActEndCnt(sfx));
}

void setSpindleMotion(OBJWORK* objw) { run(objw, kSpindle); }
void setJmpMotion(OBJWORK* objw) { run(objw, kJmp); }
void setTrnMotion(OBJWORK* objw) { run(objw, kTrn); }

void setGridzQMotionT(OBJWORK* objw, int* trg, int no) {
  // The trigger comes from the caller's variable and the action from no, not from motno. Clearing
  // *trg keeps the action from restarting on the next call.
  if (*trg == 0) return;
  *trg = 0;
  // Drops any request still waiting in motno, so no other setter plays it afterwards.
  UgResetMotStat(reinterpret_cast<ZAKO_WORK*>(work(objw)));
  if (const Act* a = find(kGridzQ, no)) start(body(objw), *a);
}

void UgZMot(OBJWORK* objw, int tekipic) {
  // Only a message; the motion is handled all the same.
  if (objw->stat0 == 0) UgDebPrintf("stat0=0 ->Mot start? wahaha!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!\n");
  switch (tekipic) {
    case 1:
    case 29:
      UgsetMotion0(objw);
      break;
    case 7:
      setFZazMotion(objw);
      break;
    case 8:
      setGridzPMotion(objw);
      break;
    case 9:
    case 39:
    case 42:
      setSasarunMotion(objw);
      break;
    case 11:
      setTettonMotion(objw);
      break;
    case 12:
    case 13:
      setBDRZaz2Motion(objw);
      break;
    case 14:
    case 20:
    case 21:
    case 31:
    case 32:
    case 43:
      UgsetMotion4(objw);
      break;
    case 18:
      setKittonMotion(objw);
      break;
    case 22:
      setZaz2Motion(objw);
      break;
    case 23:
      setElbilMotion(objw);
      break;
    case 28:
      setVolansMotion(objw);
      break;
    case 30:
      setZaz3Motion(objw);
      break;
    case 33:
      setOuguMotion(objw);
      break;
    case 36:
      setRazodMotion(objw);
      break;
    case 37:
      // The phase has to advance before setOinkMotion, which computes the colour weight from
      // freg4.
      oink_phase(objw);
      setOinkMotion(objw);
      break;
    case 38: {
      oink_phase(objw);
      objw->rot[1] = UgAngWrap(objw->rot[1] + 0.125f * std::sin(objw->freg4 * kTwoPi / 30.0f));
      // Doubling the angle gives two swells per phase cycle, with the scale between 0.875 and
      // 1.125, while the yaw above sways once.
      const float s = 1.0f + 0.125f * std::sin(objw->freg4 * 2.0f * kTwoPi / 30.0f);
      FVECTOR v = {s, s, s, 0.0f};
      UgTObjScaleSet2(ug_holder(objw), v);
      setOinkMotion(objw);
      break;
    }
    case 40:
      setTattoMotion(objw);
      break;
    case 41:
      setPargeMotion(objw);
      break;
    case 44:
    case 45:
      setHopZazMotion(objw);
      break;
    case 46:
      setJetpowMotion(objw);
      break;
    case 47:
      setBigGhostZazMotion(objw);
      break;
    case 64:
      setWndMotion(objw);
      break;
    case 66:
    case 67:
      setGunMotion(objw);
      break;
    case 69:
      setGumiMotion(objw);
      break;
    case 227:
      setGullMotion(objw);
      break;
    case 88:  // the switch door of the sample yard
    case 229:
    case 230:
    case 231:
    case 232:
      setDoorMotion(objw);
      break;
    // No setter runs for other species, so their request stays pending in motno.
    default:
      break;
  }
}
