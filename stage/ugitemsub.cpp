/*
 * Runs an item object for one frame at a time. I_Sub00 finds the item's record, steps it as a
 * released item (flight, bounces, rest) or a placed one (swing, break), tests for a pick-up, plays
 * the motion, and lets the post step end it. The state is in bun0 and its frame counter in pad0,
 * which these steps share. A step that returns false has given the object up, so nothing may touch
 * it afterwards. A broken item spawns new objects through UgItemChildSet, and these start in the
 * setup state and come back through the same path.
 */
#include "stage/ugitemsub.h"

#include <cmath>
#include <cstring>

#include "bosses/dvgbl.h"
#include "effects/feedback/cvfeedback.h"
#include "platform/dma/libdma.h"
#include "render/gspacket.h"
#include "render/sfxmot.h"
#include "stage/ugdraw.h"
#include "stage/uggim.h"
#include "stage/ugitem.h"
#include "stage/ugitemmot.h"
#include "stage/ugitemse.h"
#include "stage/ugmichi.h"
#include "stage/ugout.h"
#include "stage/ugsub.h"
#include "stage/ugzako.h"
#include "system/gamework.h"
#include "system/memory.h"
#include "world/objfunc.h"
#include "world/raycrs.h"

namespace {

constexpr int kReleasedWork = 192;
constexpr float kItemRange = 4096.0f;
constexpr float kReleaseSpeedY = -8.0f;
constexpr float kBoxLift = 40.0f;
constexpr float kRideTop = 40.0f;
constexpr float kWobbleFrames = 60.0f;
constexpr float kBubbleSpin = 0.0245437f;  // pi / 128
constexpr int kFlightFrames = 60;
constexpr int kItemHitFrom = 61;
constexpr float kRestSpeed = -0.25f;
constexpr u32 kRideParked = 0x8;  // hero gimm_flag: the items' rides are parked
constexpr int kNotPlaced = 0x10000;
constexpr int kBlinkFrom = 121, kBlinkEnd = 181;
constexpr int kElfEnd = 421, kElfCount = 419, kHTEnd = 121, kStoneEnd = 13;
constexpr int kTouchedBlink = 31, kTouchedEnd = 91, kShowEnd = 61;

enum : int { kSeTouched = 2073, kSeBumped = 2075 };

// The record of a released item whose parent's option lies outside the
// item table: nothing to read.
ITEM_SUB00 no_record{};

ZAKO_WORK* work(OBJWORK* objw) { return static_cast<ZAKO_WORK*>(objw->Work.get()); }
int kind_of(const OBJWORK* objw) { return objw->reg0 & 0xff; }
// The release mark sets the top bit of the 64-bit htblid, so its sign alone tells released items
// from placed ones.
bool released(const OBJWORK* objw) { return objw->htblid < 0; }
bool rides(int kind) { return kind == 35 || kind == 37 || kind == 38; }

// Only the low byte of reg0 is the kind; the bits above it, the blink flag among them, must
// survive a change of kind.
void set_kind(OBJWORK* objw, int kind) { objw->reg0 = (objw->reg0 & ~0xff) | kind; }
void set_blink(OBJWORK* objw, bool hidden) {
  objw->reg0 = (objw->reg0 & ~UG_ITEM_BLINK) | (hidden ? UG_ITEM_BLINK : 0);
}

// The ride's block is in gimmick while active and in reg5 while parked, so both are checked.
// Clearing them makes a second call harmless, which matters because a broken item calls this on
// breaking and again in finish.
void free_ride(OBJWORK* objw) {
  if (objw->reg5) {
    freemem(ee_ptr<void>(static_cast<u32>(objw->reg5)));
    objw->reg5 = 0;
  }
  if (objw->gimmick) {
    freemem(objw->gimmick.get());
    objw->gimmick = nullptr;
  }
}

// Parks the ride while the hero's flag asks for it, else puts it back.
void ride_toggle(OBJWORK* objw) {
  const HERO_WORK* h = UgGetPirWork();
  if (h && (h->gimm_flag & kRideParked)) {
    // Testing for a ride first keeps later frames with the flag still up from overwriting the
    // parked pointer with null.
    if (objw->gimmick) {
      objw->reg5 = static_cast<s32>(objw->gimmick.raw());
      objw->gimmick = nullptr;
    }
  } else if (objw->reg5) {
    objw->gimmick = ee_ptr<u32>(static_cast<u32>(objw->reg5));
    objw->reg5 = 0;
  }
}

void burst_bubble(OBJWORK* objw) {
  ZAKO_WORK* w = work(objw);
  if (kind_of(objw) != 34 || !w->prt) return;
  cvDeleteShabonA(w->prt.get());
  w->prt = nullptr;
}

// ---- Released items.

void released_setup(OBJWORK* objw, ITEM_SUB00* rec) {
  const int kind = kind_of(objw);
  objw->pad1 = 0;
  work(objw)->tekipic = static_cast<s16>(kind | 0x100);
  ItemDrawInitCoreT(objw, kind, ItemDrawTestSub, 0);
  if (objw->reg6 != -1) UgSetPosition(objw);
  objw->reg2 = objw->reg3 = 0;
  if (kind == 6) {
    const OBJWORK* hero = GameGbl.pirwen.get();
    UgSaveforReStart(rec->t_rno, rec->t_mcn, rec->t_yofs, hero ? hero->bun1 : 0, rec->o_time);
  }
  // The release mark leaves the low 28 bits of htblid clear, so the motion type can be read
  // straight from the low four.
  switch (objw->htblid & 15) {
    case 1: {
      FVECTOR end = {objw->posi[0], objw->posi[1], objw->posi[2], 1.0f};
      if (objw->reg6 != -1) getMichPosXYZ(objw->reg6, objw->reg7, end);
      // The arc uses only the vertical part of this speed; its travel along the route comes from
      // adding reg1 to reg7 each frame.
      Uggetv0Spd(static_cast<int>(objw->freg1), objw->posi, end, objw->spd, UG_ITEM_GRAVITY);
      objw->bun0 = UG_IS_ARC;
      break;
    }
    case 2:
      objw->bun0 = UG_IS_REST;
      break;
    default: {
      OBJWORK* hero = GameGbl.pirwen.get();
      FVECTOR end = {objw->posi[0], objw->posi[1], objw->posi[2], 1.0f};
      const int rno = UgGetPirrno();
      if (hero && rno >= 0) {
        // reg1 is the child's spread divided by o_time, so multiplying by o_time gives the spread
        // back, less rounding. The children therefore aim at points about 32 route units apart
        // around the hero.
        const int mcn = UgGetPirmcn() + rec->o_time * objw->reg1;
        getMichPosXYZ(rno, mcn, end);
        SetRouteNo(&objw->rtw, rno);
        SetMichinori(&objw->rtw, UgGetPirmcn());
      } else if (hero) {
        std::memcpy(end, hero->posi, sizeof end);
      }
      Uggetv0Spd(kFlightFrames, objw->posi, end, objw->spd, UG_ITEM_GRAVITY);
      objw->bun0 = UG_IS_FLIGHT;
      break;
    }
  }
  objw->pad0 = 0;
}

// The released item's state step and its bounces; false when it was freed.
bool released_step(OBJWORK* objw, ITEM_SUB00* rec) {
  switch (objw->bun0) {
    case UG_IS_SETUP:
      released_setup(objw, rec);
      return true;
    case UG_IS_ARC:
      objw->spd[1] += UG_ITEM_GRAVITY;
      objw->posi[1] += objw->spd[1];
      objw->reg7 += objw->reg1;
      if (objw->reg6 != -1) UgSetPosition(objw);
      objw->pad0 += 1;
      break;
    case UG_IS_FLIGHT:
      objw->posi[0] += objw->spd[0];
      objw->posi[2] += objw->spd[2];
      objw->posi[1] += objw->spd[1];
      objw->spd[1] += UG_ITEM_GRAVITY;
      // Sideways travel ends here while gravity and bounces go on. The counter then becomes 61,
      // which opens the test against other released items below in this same frame.
      if (objw->pad0 == kFlightFrames) objw->spd[0] = objw->spd[2] = 0.0f;
      objw->pad0 += 1;
      break;
    default:
      break;
  }
  // A result of 1 means the item has come to rest; a bounce that goes on returns 0 and only
  // changes the speeds.
  if (UgItemRtHit(objw->posi, &objw->spd[1], &objw->reg1, kind_of(objw)) == 1) {
    objw->reg3 |= UG_ITEM_LANDED;
    if (objw->bun0 == UG_IS_ARC) objw->bun0 = UG_IS_REST;
    if (objw->bun0 == UG_IS_FLIGHT) objw->spd[0] = objw->spd[2] = 0.0f;
  }
  if (objw->pad0 >= kItemHitFrom) UgItemItemHit(objw, &objw->spd[1], &objw->reg1);
  return UgItemDistOut2(objw) == 0;
}

// ---- Placed items.

void placed_setup(OBJWORK* objw, ITEM_SUB00* rec) {
  ZAKO_WORK* w = work(objw);
  objw->spd[3] = objw->freg0 = objw->freg2 = 0.0f;
  w->prt = nullptr;
  objw->pad1 = 0;
  objw->reg5 = 0;
  rec->item = w->tekipic;
  if (objw->reg6 == -1) {
    std::memcpy(objw->ang, objw->posi, sizeof objw->ang);
    // Without a route, t_rno and t_mcn are world x and z instead of a route number and distance.
    // ang keeps the centre of the swing and muki its reach: with x at 100 and t_rno 60 the reach
    // is 40, so the item swings between 60 and 140.
    objw->muki[0] = objw->posi[0] - static_cast<float>(rec->t_rno);
    objw->muki[1] = objw->posi[1] - rec->t_yofs;
    objw->muki[2] = objw->posi[2] - static_cast<float>(rec->t_mcn);
    objw->muki[3] = 1.0f;
  } else {
    UgSetPosition(objw);
    std::memcpy(objw->ang, objw->posi, sizeof objw->ang);
    objw->reg4 = objw->reg7 - ug_fx12(rec->t_mcn);
    objw->muki[1] = objw->posi[1] - rec->t_yofs;
  }
  if (rec->item == 34) {
    FVECTOR scale = {40.0f, 40.0f, 40.0f, 1.0f};
    w->prt = static_cast<_objwork*>(cvSetShabonA(objw->posi, scale));
    // A bubble shows the model of the item inside it, but its kind in reg0 is still set to 34
    // below, so it is tested and broken as a bubble.
    ItemDrawInitCoreT(objw, rec->out & 15, ItemDrawTestSub, rec->t_rno);
    if ((rec->out & 15) == 7) UgM_ElfStdMot(objw);
  } else {
    ItemDrawInitCoreT(objw, rec->item, ItemDrawTestSub, rec->t_rno);
  }
  objw->spd[1] = 0.0f;
  objw->reg0 = rec->item;
  // Until the item breaks, reg2 holds how many items it will release.
  objw->reg2 = rec->cnt;
  if (rides(rec->item)) {
    objw->ang[0] = objw->ang[1] = kRideTop;
    objw->ang[2] = 0.0f;
    gimInit(objw, nullptr);
  }
  objw->freg7 = static_cast<float>(rec->t_rno);
  // A swing time of zero must never reach UgItemMove, which divides by it.
  objw->bun0 = rec->t_time != 0 ? UG_IS_SWING : UG_IS_REST;
}

// The placed item's state step; false when it was removed.
bool placed_step(OBJWORK* objw, ITEM_SUB00* rec) {
  if (objw->bun0 == UG_IS_SETUP) {
    placed_setup(objw, rec);
    return true;
  }
  if (UgDisappearChk(objw) == -1) {
    // The ride and the bubble hang on fields of the object, so they are let go before the object
    // itself is removed.
    free_ride(objw);
    burst_bubble(objw);
    UgKillObj(objw, nullptr);
    return false;
  }
  if (kind_of(objw) == 34) objw->rot[1] = UgAngWrap(objw->rot[1] + kBubbleSpin);
  switch (objw->bun0) {
    case UG_IS_SWING:
      UgItemMove(objw, rec);
      break;
    case UG_IS_BROKEN: {
      const int kind = kind_of(objw);
      if (kind == 34) {
        burst_bubble(objw);
        UgFreeSfxOBJ(objw);
      } else if (kind == 35) {
        objw->pad1 = 1;
        ItemBoxBrkInitSub(objw, work(objw));
      } else if (kind == 37 || kind == 38) {
        cvDeleteAuraA(objw);
      }
      // The kind must still be the original one here, because UgItemChildSet reads it to place the
      // children of a box or bubble. reg2 is passed as the count and then cleared, since the
      // motion uses it as the step of the show.
      UgItemChildSet(objw, rec, objw->reg2);
      objw->reg2 = 0;
      free_ride(objw);
      objw->bun0 = UG_IS_COLLECTED;
      break;
    }
    default:
      break;
  }
  return true;
}

// The pick-up rule's result turned into the item's state; -1 when nothing
// happened (a hero without life picks nothing up).
int hit_test(OBJWORK* objw, ITEM_SUB00* rec) {
  ZAKO_WORK* w = work(objw);
  int r = ItemHitJob(objw->posi, kind_of(objw), rec->t_rno, w->seno, 4);
  if (r == UG_ITEM_NO_LIFE) r = UG_ITEM_NONE;
  if (r == UG_ITEM_NONE) return r;
  objw->pad0 = 0;
  if (r == UG_ITEM_GOT) objw->bun0 = UG_IS_COLLECTED;
  if (r == UG_ITEM_BROKEN) objw->bun0 = UG_IS_BROKEN;
  if (r == UG_ITEM_COLLECTIBLE) objw->bun0 = UG_IS_FINISHED;
  // The kind changes before the key test below, so a touched item of kind 17 sets no key flag.
  if (r == UG_ITEM_TOUCHED) set_kind(objw, 32);
  if (kind_of(objw) == 17) UgSetKeyID(rec->out);
  if (r >= UG_ITEM_GOT && r <= UG_ITEM_TOUCHED) objw->freg0 = objw->freg2 = 0.0f;
  // While a wobble is running, freg0 is not zero, and further bumps neither restart it nor ask for
  // the sound again.
  if (r == UG_ITEM_BUMPED && objw->freg0 == 0.0f) {
    UgSeOnReqI(objw->posi, kind_of(objw) == 32 ? kSeTouched : kSeBumped, w->seno, 4);
    objw->freg0 = kWobbleFrames;
    objw->freg2 = 0.0f;
  }
  return r;
}

// The end: the placement remembered as gone (for the restart too where it
// must not come back); false once freed.
void finish(OBJWORK* objw, ITEM_SUB00* rec) {
  free_ride(objw);
  const u32 id = static_cast<u32>(objw->htblid);
  // A released item's low word is at least 0xF0000000, far above this limit, so it is never
  // recorded as a placement that is gone.
  if (id < kNotPlaced) {
    UgOutFlagDieSet(static_cast<int>(id));
    const int inside = rec->out & 15;
    if (work(objw)->tekipic == 5 || inside == 5 || inside == 6) UgROutFlagDieSet(static_cast<int>(id));
  }
  UgFreeOBJWORK(objw);
}

// The pick-up show's end by kind.
void collected_post(OBJWORK* objw) {
  switch (kind_of(objw)) {
    case 7:
      // Counts down from 419 on the first frame of the show and reaches -2 on the frame that ends
      // it.
      UgM_ElfCnt = kElfCount - objw->pad0;
      if (objw->pad0 == kElfEnd) {
        UgDebM_Elf = 0;
        objw->bun0 = UG_IS_FINISHED;
      }
      break;
    case 8:
      if (objw->pad0 == kHTEnd) {
        UgDebM_Elf = 0;
        objw->bun0 = UG_IS_FINISHED;
      }
      break;
    case 37:
      if (objw->pad0 == kStoneEnd) objw->bun0 = UG_IS_FINISHED;
      break;
    case 32:
      if (objw->pad0 >= kTouchedBlink) {
        objw->reg3 += 1;
        set_blink(objw, objw->reg3 & 1);
      }
      if (objw->pad0 == kTouchedEnd) objw->bun0 = UG_IS_FINISHED;
      break;
    default:
      if (objw->pad0 == kShowEnd) objw->bun0 = UG_IS_FINISHED;
      break;
  }
  // The counter moves on after the tests, so an end value of 61 is met on the 62nd call. The
  // finished state set above is acted on by post_step in the next frame.
  objw->pad0 += 1;
}

// The post step; false once the item is gone.
bool post_step(OBJWORK* objw, ITEM_SUB00* rec) {
  switch (objw->bun0) {
    case UG_IS_REST: {
      // The landed mark sits above the 12-bit count, so both fit in reg3. From 121 on the item is
      // hidden on odd counts, and at 181 it is finished. Without the mark the count does not
      // advance here.
      if (objw->reg3 & UG_ITEM_LANDED) objw->reg3 += 1;
      const int t = objw->reg3 & 0xfff;
      if (t >= kBlinkFrom) set_blink(objw, objw->reg3 & 1);
      if (t >= kBlinkEnd) objw->bun0 = UG_IS_FINISHED;
      break;
    }
    case UG_IS_COLLECTED:
      collected_post(objw);
      break;
    case UG_IS_FINISHED:
      finish(objw, rec);
      return false;
    default:
      break;
  }
  return true;
}

// The hit cylinder of a released item against the others.
HITTBL2 released_hit = {8.0f, -2.0f, 4.0f, 0.0f};

}  // namespace

ITEM_SUB00* UgItemSubRecord(OBJWORK* objw) {
  ITEM_SUB00* table = tekidata.item_sub00.get();
  if (table == nullptr || objw->option < 0 || objw->option >= UgTekiRows(TS_ITEM_SUB00, sizeof(ITEM_SUB00)))
    return nullptr;
  return &table[objw->option];
}

void I_Sub00(OBJWORK* objw) {
  if (!objw->Work) {
    UgFreeOBJWORK(objw);
    return;
  }
  ITEM_SUB00* rec = UgItemSubRecord(objw);
  if (rec == nullptr) {
    if (!released(objw)) {
      UgDebPrintf("item: no record %d\n", objw->option);
      UgFreeOBJWORK(objw);
      return;
    }
    // The blank record is shared, so it is reset on each use, and such an item reads zeros for its
    // times and contents.
    no_record = ITEM_SUB00{};
    rec = &no_record;
  }
  // Skipped during setup, which clears reg5 and creates the ride itself; a leftover reg5 must not
  // be taken for a parked ride.
  if (!released(objw) && objw->bun0 != UG_IS_SETUP && rides(kind_of(objw))) ride_toggle(objw);
  if (!(released(objw) ? released_step(objw, rec) : placed_step(objw, rec))) return;
  int r = UG_ITEM_GOT;  // the show goes on where no test runs
  // Setup has already moved bun0 on by now, so a new item is tested in its very first frame.
  if (objw->bun0 != UG_IS_SETUP && objw->bun0 != UG_IS_COLLECTED && objw->bun0 != UG_IS_FINISHED)
    r = hit_test(objw, rec);
  UgItemMot(objw, kind_of(objw), r, rec->out & 15);
  if (!post_step(objw, rec)) return;
  UgISe(objw, objw->stat1, work(objw)->seno, 4);
}

void UgItemChildSet(OBJWORK* org, ITEM_SUB00* imov, int max) {
  const int n = max;
  const bool box = org->stat0 == 3 && org->stat1 == UG_TYPE_ITEM_SUB && kind_of(org) == 35;
  const bool bubble = org->stat0 == 3 && org->stat1 == UG_TYPE_ITEM_SUB && kind_of(org) == 34;
  for (int i = 0; i < n; ++i) {
    OBJWORK* o = SearchOBJWORK(SysGbl.objwork, SysGbl.n_objw);
    if (o == nullptr) return;
    InitObjWork(o);
    const u32 mem = getmem(kReleasedWork);
    if (mem == 0xffffffffu) {
      InitObjWork(o);  // the slot stays free; the rest are lost
      return;
    }
    std::memset(ee_ptr<void>(mem), 0, kReleasedWork);
    o->Work = ee_ptr<void>(mem);
    o->stat0 = 3;
    o->stat1 = UG_TYPE_ITEM_SUB;
    o->bun0 = UG_IS_SETUP;
    o->yOp = nullptr;
    o->htblid = static_cast<s64>(static_cast<u64>(static_cast<u32>(imov->type)) | UG_ITEM_RELEASED);
    // The kinds repeat after eight (the shift wraps at 32 bits).
    o->reg0 = static_cast<s32>(static_cast<u32>(imov->out) >> ((4 * i) % 32) & 15u);
    // Sharing the parent's option lets the child find the same record later, from which its setup
    // reads the values it needs.
    o->option = org->option;
    o->reg6 = org->reg6;
    std::memcpy(o->posi, org->posi, sizeof o->posi);
    o->freg1 = static_cast<float>(imov->o_time);
    o->freg4 = o->freg5 = kItemRange;
    o->spd[3] = 0.0f;
    if (org->reg6 != -1) o->reg7 = UgObjMcn(org);
    // Centres the children on the parent: three get -1, 0 and 1 times 131072, which is 32 units in
    // 20.12. With an o_time of 64 the outer ones move 2048, half a unit, per frame. The shift is
    // done unsigned because the factor can be negative.
    const s32 spread = static_cast<s32>(static_cast<u32>(i - n / 2) << 17);
    o->reg1 = imov->o_time != 0 ? spread / imov->o_time : spread;
    o->spd[1] = kReleaseSpeedY;
    if (bubble) o->rot[1] = org->rot[1];
    // Y grows downwards, so subtracting raises the start point.
    if (box) o->posi[1] -= kBoxLift;
  }
}

int UgItemRtHit(float* pos, float* spd, s32* mspd, int type) {
  const float vy = *spd;
  if (!(vy > 0.0f)) return 0;
  FVECTOR from = {pos[0], pos[1], pos[2], 1.0f};
  FVECTOR down = {0.0f, 1.0f, 0.0f, 0.0f};
  const float d = RayCrsJudgzN(from, down);
  const float reach = type == 3 ? 24.0f : type == 2 || type == 5 ? 20.0f : 10.0f;
  if (!(d < reach)) return 0;
  // u runs from 0 to just under 0.25, so the item rebounds with between two thirds and four fifths
  // of its falling speed; a fall at 3.0 with u at 0 gives -2.0.
  const double u = static_cast<double>(dvGetRand() & 0x3ff) / 4096.0;
  double nvy = -static_cast<double>(vy) / (1.5 - u);
  const int side = dvGetRand() & 0x80 ? 1 : -1;
  // Scales the route speed by 0.5 to about 0.56 and keeps or flips its direction at random.
  const s64 s = side * (2048 + (dvGetRand() & 255));
  *mspd = static_cast<s32>(static_cast<s64>(*mspd) * s / 4096);
  *spd = static_cast<float>(nvy);
  // A rebound of 0.25 or less upwards counts as rest. A fall at 0.3 gives at most 0.24 and so ends
  // the bouncing.
  if (nvy >= kRestSpeed) {
    *spd = 0.0f;
    *mspd = 0;
    return 1;
  }
  return 0;
}

int UgItemItemHit(OBJWORK* objw, float* spd, s32* mspd) {
  int next = 0;
  while (OBJWORK* o = UgGetOBJWORKD(3, UG_TYPE_ITEM_SUB, next, &next)) {
    if (o == objw || o->htblid > 0) continue;
    if (!UgCylinderHitCheck2(objw->posi, &released_hit, o->posi, &released_hit)) continue;
    *mspd = -*mspd;
    *spd *= -0.95f;
    // Only objw's speeds change, and only for the first item met; the other one is left as it is.
    return 1;
  }
  return 0;
}

void UgItemMove(OBJWORK* objw, ITEM_SUB00* imov) {
  const int T = imov->t_time;
  // One swing takes 4T frames. The sine is 0 at pad0 0, -1 at T, 0 at 2T and 1 at 3T, so the item
  // starts at its centre and reaches the record's point after T frames.
  const float s = std::sin(static_cast<float>(objw->pad0 - 2 * T) * UG_PI / static_cast<float>(2 * T));
  if (objw->reg6 == -1) {
    for (int k = 0; k < 3; ++k) objw->posi[k] = s * objw->muki[k] + objw->ang[k];
  } else {
    const int mcn = objw->reg7 + static_cast<int>(static_cast<float>(objw->reg4) * s);
    UgR2W(nullptr, &objw->rtw, objw->posi, objw->reg6, mcn, 0);
    objw->posi[1] = s * objw->muki[1] + objw->ang[1];
  }
  objw->pad0 += 1;
  if (objw->pad0 >= 4 * T) objw->pad0 = 0;
}

void Uggetv0Spd(int cnt, float* start, float* end, float* spd, float gspd) {
  // A flight of no frames is taken as one.
  const float n = static_cast<float>(cnt < 1 ? 1 : cnt);
  spd[0] = (end[0] - start[0]) / n;
  spd[2] = (end[2] - start[2]) / n;
  // Half the gravity gained over the flight is cancelled by an upward start. For 60 frames at 0.25
  // on level ground this gives -7.5; with the end 60 units lower it gives -6.5.
  spd[1] = -(gspd * n * 0.5f + (start[1] - end[1]) / n);
}

void getMichPosXYZ(int rno, int mcn, float* pos) {
  RT_WRK rtw{};
  // The temporary walker leaves the caller's route state alone. With route -1 or an unresolved
  // route pos is not written, so callers fill it with the item's own position first.
  UgR2W(nullptr, &rtw, pos, rno, mcn, 1);
}

int UgItemDistOut2(OBJWORK* objw) {
  if (UgPirDistCheckY(objw->posi, static_cast<int>(objw->freg4)) != -1 &&
      UgPirDistCheckXZ(objw->posi, static_cast<int>(objw->freg5)) != -1)
    return 0;
  UgFreeOBJWORK(objw);
  return 1;
}

int UgItemDistOut(OBJWORK* objw) {
  const ZAKO_WORK* w = work(objw);
  if (UgPirDistCheckY(objw->posi, w->ydis) != -1 && UgPirDistCheckXZ(objw->posi, w->xzdis) != -1) return 0;
  UgFreeOBJWORK(objw);
  return 1;
}

void ItemBoxBrkInitSub(OBJWORK* objw, ZAKO_WORK* zakow) {
  // The old model is freed before the new one takes its place. A box of kind 35 gets species 292.
  UgFreeSfxOBJ(objw);
  UgModelSetT(objw, zakow->tekipic + 257, UgDrawGeneralT, UgDrawGeneralMirT);
  if (SFXOBJ* m = UgGetSfx(ug_holder(objw))) SetActIp(m, 2);
}

void UgSetKeyID(int id) {
  ugitemKeyflag = static_cast<int>(static_cast<u32>(ugitemKeyflag) | 1u << (static_cast<u32>(id) % 32));
  ugitemKeyID = id;
}

int UgGetKeyID() {
  const int id = ugitemKeyID;
  ugitemKeyID = -1;
  return id;
}

int UggetKeyFlag(int id) {
  return static_cast<int>(static_cast<u32>(ugitemKeyflag) >> (static_cast<u32>(id) % 32) & 1u);
}

void _ugDraw2DLine(int* vi0, int* vi1, u32 c0, u32 c1) {
  u64* const pkt = gspk::scratchpad();
  // Five quadwords follow the DMA tag: the GIF tag, then a colour and a position for each end.
  u64* p = gspk::dma_tag(pkt, gspk::DMA_END, 5);
  p = gspk::gif_packed(p, 1, true, gspk::prim(gspk::PRIM_LINE, gspk::PRIM_IIP),
                       gspk::regs(SCE_GS_RGBAQ, SCE_GS_XYZ2, SCE_GS_RGBAQ, SCE_GS_XYZ2));
  const auto colour = [&p](u32 c) { p = gspk::packed_rgba(p, c & 0xff, c >> 8 & 0xff, c >> 16 & 0xff, c >> 24); };
  colour(c0);
  p = gspk::packed_xyz2(p, static_cast<u32>(vi0[0]), static_cast<u32>(vi0[1]), static_cast<u32>(vi0[2]));
  colour(c1);
  gspk::packed_xyz2(p, static_cast<u32>(vi1[0]), static_cast<u32>(vi1[1]), static_cast<u32>(vi1[2]));
  sceDmaSend(sceDmaGetChan(SCE_DMA_GIF), gspk::scratchpad_dma(pkt));
  // Waits for the transfer, since the packet lies in the scratchpad and the next one built there
  // would overwrite it.
  sceGsSyncPath(0, 0);
}
