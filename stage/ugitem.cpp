/*
 * Runs an area's loose items and holds the hit rules of the item kinds. I_Main imports the item
 * section once, then each frame walks the items that are placed but not collected, marks those
 * near the hero and hands them to ItemHitJob, whose result decides the collected bit. The draw
 * callback goes by the near bits alone, so it shows what the last I_Main pass marked. The manager
 * object keeps its buffers and models as 32-bit addresses in reg0 and reg3 to reg5, and the one
 * angle in rot[1] turns all its items together.
 */
#include "stage/ugitem.h"

#include <cstring>

#include "effects/feedback/cvfeedback.h"
#include "render/gsenv.h"
#include "render/vpo.h"
#include "stage/uggim.h"
#include "stage/ugitemse.h"
#include "stage/ugmodel.h"
#include "stage/ugsub.h"
#include "stage/ugzako.h"
#include "stage/ugzhit.h"
#include "stage/zballoon.h"
#include "system/gamework.h"
#include "system/memory.h"
#include "system/se.h"

s32 ugitemflagX[ITEM_EXIST_WORDS];
s32 ugitemflag2[ITEM_KIND_WORDS];
s32 ugitemflagD[ITEM_EXIST_WORDS];
int UgDebEXcnt;
FMATRIX ugdefnlx, ugdeflcx;

namespace {

constexpr int kSlotBlock = 256;
// At this step a full turn takes 128 frames.
constexpr float kItemSpin = 0.0490874f;  // pi / 64
constexpr float kGemScale = 0.35f;
constexpr int kLifeMax = 3;
constexpr int kStockMax = 99;
constexpr int kBonusCount = 100;
constexpr float kStoneLift = 40.0f;

// The collectibles' pick-up words: small (kind 0) and large (kind 1), plain
// and while the elf is active.
constexpr u64 kSeSmall = 0x4b04b01ca00302, kSeSmallElf = 0x4b04b01ca00303;
constexpr u64 kSeLarge = 0x4b04b01ca00305, kSeLargeElf = 0x4b04b01ca00304;
constexpr u64 kSeStock = 0x4b04b01ca00306;

// Numbered item sounds of the kind table.
enum : int {
  kSeHeart2 = 2068,
  kSeHeart1 = 2069,
  kSeExtra = 2090,
  kSeExtraAgain = 2091,
  kSe6 = 2072,
  kSeElf = 2071,
  kSeElfLoop = 2088,
  kSe8 = 2086,
  kSeCrack = 2074,
  kSeStruck = 2076,
  kSeBox = 2092,
  kSeKey = 2077,
};

SI_WORK* records(OBJWORK* objw) { return ee_ptr<SI_WORK>(static_cast<u32>(objw->reg0)); }
s32* slots(OBJWORK* objw) { return ee_ptr<s32>(static_cast<u32>(objw->reg5)); }

// A null sebuf drops the sound but not the hit, so a manager whose slot block could not be
// allocated still works, without the numbered sounds.
void se(float* pos, int no, s32* sebuf, int bufc) {
  if (sebuf) UgSeOnReqI(pos, no, sebuf, bufc);
}

// The hero's body meets the item's cylinder (UgZakoPWHitCheckGeneral's
// test, without the side it also works out).
bool hero_touches(float* pos, HITTBL2* hit) {
  OBJWORK* p = GameGbl.pirwen.get();
  return p && UgCylinderHitCheck2(p->posi, ugkldmhit, pos, hit);
}

// Worth is 1 for kind 0 and 5 for kind 1, doubled while the elf is active, so a large one can
// count 10.
int collectible(float* pos, int kind) {
  const bool elf = UgDebM_Elf != 0;
  const int worth = (kind == 0 ? 1 : 5) * (elf ? 2 : 1);
  const int colour = kind == 0 ? 2 : 4;
  if (elf) {
    cvSetItemptclC(pos, colour);
  } else {
    cvSetItemptclB(pos, colour);
  }
  ySeKeyOn(kind == 0 ? (elf ? kSeSmallElf : kSeSmall) : (elf ? kSeLargeElf : kSeLarge), pos, 0);
  const int old = UgDebDPcnt;
  UgDebDPcnt = old + worth;
  // Pays only on the step that crosses 100: 96 + 5 = 101 gives one, while 101 + 5 gives none
  // because the old count is already past the mark.
  if (old < kBonusCount && UgDebDPcnt >= kBonusCount) GameGbl.pirZanki[0] += 1;
  return UG_ITEM_COLLECTIBLE;
}

void add_life(int n) {
  s32& life = GameGbl.pirLife[0];
  // Clamped at 3, so a kind 3 item (worth 2) taken at life 2 leaves 3.
  life = life + n > kLifeMax ? kLifeMax : life + n;
}

// The strength of a thrown enemy: its freg7, truncated.
int strength(const OBJWORK* bln) { return static_cast<int>(bln->freg7); }

// The triangles of the kinds drawn without a model: apex, left and right
// (x, y), colour.
struct Tri {
  s8 kind;
  float ax, ay, lx, ly, rx, ry;
  u8 r, g, b;
};
// Kinds 32 and 33 repeat the shapes of 9 and 10. A kind with neither a model nor a row here draws
// nothing.
constexpr Tri kTris[] = {
    {2, 0, 6, -6, -6, 6, -6, 255, 127, 127},     {3, 0, 8, -8, -8, 8, -8, 255, 127, 127},
    {4, 0, 8, -8, -8, 8, -8, 255, 255, 127},     {5, 0, 6, -6, -6, 6, -6, 255, 255, 255},
    {6, 0, 8, -8, -8, 8, -8, 127, 127, 255},     {7, 0, 8, -8, -8, 8, -8, 0, 127, 255},
    {8, 0, 8, -8, -8, 8, -8, 255, 0, 127},       {9, 0, 16, -16, -16, 16, -16, 127, 63, 15},
    {32, 0, 16, -16, -16, 16, -16, 127, 63, 15}, {10, 0, 16, -16, -16, 16, -16, 0, 0, 0},
    {33, 0, 16, -16, -16, 16, -16, 0, 0, 0},     {17, 0, 4, -16, -4, 16, -4, 127, 63, 15},
};
constexpr int kTriAlpha = 127;

}  // namespace

void CopySI_WORK(SI_WORK* dist, SI_WORK* sorc) { std::memcpy(dist, sorc, sizeof *dist); }

// The section is a head, then itemcnt records, then the exist words, then the kind words. A
// negative count is read as 0.
void UgItemDataInport(u8* buf, SI_WORK* sibuf) {
  ITEM_DATA_HEAD h;
  std::memcpy(&h, buf, sizeof h);
  const int n = h.itemcnt < 0 ? 0 : h.itemcnt;
  int kept = n;
  if (n > ITEM_MAX) {
    UgDebPrintf("item data: %d items, the first %d kept\n", n, ITEM_MAX);
    kept = ITEM_MAX;
  }
  auto* src = reinterpret_cast<SI_WORK*>(buf + sizeof h);
  for (int i = 0; i < kept; ++i) CopySI_WORK(&sibuf[i], &src[i]);
  // Stepped by the section's own count n, not by kept: the flag words follow all the records, so
  // using the clamped count would read record bytes as flags.
  const u8* flags = buf + sizeof h + sizeof(SI_WORK) * static_cast<size_t>(n);
  std::memcpy(ugitemflagX, flags, sizeof ugitemflagX);
  std::memcpy(ugitemflag2, flags + sizeof ugitemflagX, sizeof ugitemflag2);
}

// Item 35 is bit 3 of word 1. The work is done unsigned so that bit 31 needs no signed shift.
void ugsetItemFlag(int cnt, s32* buf) {
  buf[cnt / 32] = static_cast<s32>(static_cast<u32>(buf[cnt / 32]) | 1u << (cnt % 32));
}

void ugresetItemFlag(int cnt, s32* buf) {
  buf[cnt / 32] = static_cast<s32>(static_cast<u32>(buf[cnt / 32]) & ~(1u << (cnt % 32)));
}

int uggetItemFlag(int cnt, s32* buf) { return static_cast<int>(static_cast<u32>(buf[cnt / 32]) >> (cnt % 32) & 1u); }

// Eight nibbles to a word: item 10 is in word 1, shifted down by 8. A nibble reaches 15 at most,
// so loose items can only be of kinds 0 to 15; higher kinds come to ItemHitJob from other callers.
int uggetItemFlag2(int cnt, s32* buf) {
  return static_cast<int>(static_cast<u32>(buf[cnt / 8]) >> (4 * (cnt % 8)) & 15u);
}

int UgDPcnt() { return UgDebDPcnt; }
int UgHTcnt() { return UgDebHTcnt; }
int UgEXcnt() { return UgDebEXcnt; }
int UgMelfCnt() { return UgM_ElfCnt; }

int UgItemStoneColour(int type2) {
  switch (type2) {
    case 1:
      return 0;
    case 2:
      return 1;
    case 3:
      return 2;
    default:
      return -1;
  }
}

int ItemHitJob(float* pos, int type, int type2, s32* sebuf, int bufc) {
  // Tested before all else, so without life no item gives, breaks or sounds. The result differs
  // from UG_ITEM_NONE, and callers have to treat it apart.
  if (GameGbl.pirLife[0] == 0) return UG_ITEM_NO_LIFE;
  if (type < 0 || type >= UG_ITEM_KINDS) return UG_ITEM_NONE;
  // Bit 0x100 selects the item entries of the species numbering; the item motions add the same bit
  // when they ask for a default scale. The range test above keeps the kind clear of that bit.
  HITTBL2* hit = UgZakoDefHITTBL2(type | 0x100);
  switch (type) {
    case 0:
    case 1:
      return hero_touches(pos, hit) ? collectible(pos, type) : UG_ITEM_NONE;
    case 2:
    case 3:
      if (!hero_touches(pos, hit)) return UG_ITEM_NONE;
      se(pos, type == 2 ? kSeHeart1 : kSeHeart2, sebuf, bufc);
      add_life(type == 2 ? 1 : 2);
      return UG_ITEM_GOT;
    case 4:
      // Kinds 4, 6, 7 and 8 make no touch test of their own: reaching the case is the pick-up.
      se(pos, kSeExtra, sebuf, bufc);
      UgDebEXcnt += 1;
      // The count is raised first, so the extra sound starts with the second pick-up.
      if (UgDebEXcnt > 1) se(pos, kSeExtraAgain, sebuf, bufc);
      return UG_ITEM_GOT;
    case 5:
      if (!hero_touches(pos, hit)) return UG_ITEM_NONE;
      ySeKeyOn(kSeStock, pos, 0);
      if (GameGbl.pirZanki[0] < kStockMax) GameGbl.pirZanki[0] += 1;
      return UG_ITEM_GOT;
    case 6:
      se(pos, kSe6, sebuf, bufc);
      return UG_ITEM_GOT;
    case 7:
      se(pos, kSeElf, sebuf, bufc);
      se(pos, kSeElfLoop, sebuf, bufc);
      UgDebM_Elf = 1;
      return UG_ITEM_GOT;
    case 8:
      se(pos, kSe8, sebuf, bufc);
      UgDebHTcnt += 1;
      return UG_ITEM_GOT;
    case 9:
    case 32:
      // The thrown enemy is tested before the hero, so a frame in which both touch breaks the item
      // instead of bumping it.
      if (UgBalloonHitCheckGeneral(pos, hit)) {
        se(pos, kSeCrack, sebuf, bufc);
        return UG_ITEM_BROKEN;
      }
      return hero_touches(pos, hit) || UgKazdHitChk(pos, hit) ? UG_ITEM_BUMPED : UG_ITEM_NONE;
    case 10:
    case 33:
      return hero_touches(pos, hit) ? UG_ITEM_TOUCHED : UG_ITEM_NONE;
    case 11:
    case 34: {
      // Unlike kinds 9 and 32, UgKazdHitChk breaks this one. The hero breaks it only while bun1 is
      // 2 or 3, and otherwise just bumps it.
      if (UgBalloonHitCheckGeneral(pos, hit) || UgKazdHitChk(pos, hit)) {
        se(pos, kSeStruck, sebuf, bufc);
        return UG_ITEM_BROKEN;
      }
      if (!hero_touches(pos, hit)) return UG_ITEM_NONE;
      const OBJWORK* p = GameGbl.pirwen.get();
      if (p && (p->bun1 == 2 || p->bun1 == 3)) {
        se(pos, kSeStruck, sebuf, bufc);
        return UG_ITEM_BROKEN;
      }
      return UG_ITEM_BUMPED;
    }
    case 12:
    case 35:
      // The hero merely touching this kind has no result.
      if (UgBalloonHitCheckGeneral(pos, hit) || UgZakoPWHitCheckKB(pos, hit)) {
        se(pos, kSeBox, sebuf, bufc);
        return UG_ITEM_BROKEN;
      }
      return UG_ITEM_NONE;
    case 17:
      if (!hero_touches(pos, hit)) return UG_ITEM_NONE;
      se(pos, kSeKey, sebuf, bufc);
      return UG_ITEM_GOT;
    case 24:
    case 25:
    case 26:
      // Gives only the result, with no sound or state change, so the switch itself has to act on
      // it.
      return UgKazdHitChk(pos, hit) || UgBalloonHitCheckGeneral(pos, hit) ? UG_ITEM_SWITCH : UG_ITEM_NONE;
    case 37:
    case 38: {
      const OBJWORK* bln = UgBalloonHitCheckGeneral(pos, hit);
      // Two ways to break a stone: a thrown enemy of at least strength type2, or
      // UgZakoPWHitCheckKB, which ignores strength. With type2 2, an enemy of freg7 2.0 breaks it
      // and one of 1.9 does not.
      if (!(bln && strength(bln) >= type2) && !UgZakoPWHitCheckKB(pos, hit)) return UG_ITEM_NONE;
      const int colour = UgItemStoneColour(type2);
      if (colour >= 0) {
        // Up is negative y, so this puts the burst 40 above the item.
        FVECTOR at = {pos[0], pos[1] - kStoneLift, pos[2], 1.0f};
        cvSetRazodStoneA(at, colour);
      }
      return UG_ITEM_BROKEN;
    }
    default:
      return UG_ITEM_NONE;
  }
}

// Two opposed lights, the second much dimmer, over an ambient of 0.5. The third light is black and
// adds nothing.
void UgDefLight() {
  const FVECTOR l0 = {0.5f, 0.5f, 0.0f, 0.0f}, l1 = {-0.5f, -0.5f, 0.0f, 0.0f}, l2 = {0.0f, 0.0f, 1.0f, 0.0f};
  const FVECTOR c0 = {0.5f, 0.5f, 0.5f, 0.0f}, c1 = {0.15f, 0.15f, 0.15f, 0.0f}, c2 = {0.0f, 0.0f, 0.0f, 0.0f};
  const FVECTOR ambient = {0.5f, 0.5f, 0.5f, 0.0f};
  sceVu0NormalLightMatrix(ugdefnlx, l0, l1, l2);
  sceVu0LightColorMatrix(ugdeflcx, c0, c1, c2, ambient);
}

void I_Main(OBJWORK* objw) {
  if (objw->bun0 == 0) {
    // Has to come before the import, which finds its destination through records() and so through
    // reg0.
    objw->reg0 = static_cast<s32>(ee_addr(siworkp));
    const auto collected = [] { return ugitemflag ? ugitemflag[0] : 0; };
    UgDebPrintf("%x-%x\n", ugitemflagX[0], collected());
    if (itemdataflag != -1 && ITEMDataBuffp && siworkp) {
      UgItemDataInport(ITEMDataBuffp, records(objw));
    } else {
      // An area without items: none of the last area's stay placed.
      std::memset(ugitemflagX, 0, sizeof ugitemflagX);
    }
    UgDebPrintf("%x-%x\n", ugitemflagX[0], collected());
    objw->Draw = ItemDrawTestMain;
    objw->bun0 = 1;
    objw->reg3 = static_cast<s32>(UgDPGVpo.raw());
    objw->reg4 = static_cast<s32>(UgDPBVpo.raw());
    const u32 block = getmem(kSlotBlock);
    // getmem reports failure as 0xffffffff; it is stored as 0 so that slots() gives null and the
    // later tests catch it.
    objw->reg5 = block == 0xffffffffu ? 0 : static_cast<s32>(block);
    if (s32* s = slots(objw)) std::memset(s, 0, kSlotBlock);
    UgDefLight();
  }

  // Rebuilt from nothing each frame. Without a hero, records or collected bits it stays empty, and
  // nothing is drawn.
  std::memset(ugitemflagD, 0, sizeof ugitemflagD);
  OBJWORK* hero = GameGbl.pirwen.get();
  SI_WORK* r = records(objw);
  if (hero && r && ugitemflag) {
    s32* sebuf = slots(objw);
    const int bufc = sebuf ? UG_ITEM_MAIN_SLOTS : 0;
    // Placed and not yet collected, a word of 32 items at a time.
    for (int w = 0; w < ITEM_MAX / 32; ++w) {
      // Takes the set bits from the lowest up: for live 1010 binary, ctz gives 1, live &= live - 1
      // leaves 1000, and ctz then gives 3. live is a copy, so setting collected bits inside the
      // loop does not disturb the walk.
      for (u32 live = static_cast<u32>(ugitemflagX[w]) & ~static_cast<u32>(ugitemflag[w]); live; live &= live - 1) {
        const int i = 32 * w + __builtin_ctz(live);
        if (ug_beyond(ug_dist2_xyz(r[i].pos, hero->posi), UG_ITEM_NEAR)) continue;
        // Marked before the hit test, so an item collected in this frame keeps its near bit until
        // the next frame clears it.
        ugsetItemFlag(i, ugitemflagD);
        // type2 is 0 because the stones, kinds 37 and 38, do not fit in a kind nibble.
        const int res = ItemHitJob(r[i].pos, uggetItemFlag2(i, ugitemflag2), 0, sebuf, bufc);
        // Without life nothing was picked up.
        if (res != UG_ITEM_NONE && res != UG_ITEM_NO_LIFE) ugsetItemFlag(i, ugitemflag);
      }
    }
  }
  objw->rot[1] = UgAngWrap(objw->rot[1] + kItemSpin);
}

void ItemDrawTestMain(OBJWORK* objw) {
  FMATRIX m;
  sceVu0UnitMatrix(m);
  sceVu0RotMatrixY(m, m, objw->rot[1]);
  // Light matrix times rotation: normals are turned by the items' angle before they meet the light
  // directions, so the lights stay still while the items spin. One setting serves all items
  // because they share the angle.
  sceVu0MulMatrix(m, ugdefnlx, m);
  tsDrawVpoLt(m, ugdeflcx);
  SI_WORK* r = records(objw);
  if (r == nullptr) return;
  for (int i = 0; i < ITEM_MAX; ++i)
    if (uggetItemFlag(i, ugitemflagD)) ItemDrawTestCore(objw, &r[i], uggetItemFlag2(i, ugitemflag2));
}

void ItemDrawTestCore(OBJWORK* objw, SI_WORK* pos, int type) {
  if (type == 0 || type == 1) {
    VPOINFO* model = ee_ptr<VPOINFO>(static_cast<u32>(type == 0 ? objw->reg3 : objw->reg4));
    // A model that did not load leaves its register 0, and its items are then not drawn though
    // they can still be collected.
    if (model == nullptr) return;
    FMATRIX m;
    sceVu0UnitMatrix(m);
    sceVu0RotMatrixY(m, m, objw->rot[1]);
    FVECTOR at = {pos->pos[0], pos->pos[1], pos->pos[2], 1.0f};
    sceVu0TransMatrix(m, m, at);
    // Scales only the three axis rows. Row 3 holds the position, and scaling it too would pull the
    // item toward the origin.
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 4; ++c) m[r][c] *= kGemScale;
    sceVu0MulMatrix(m, GameGbl.wsm, m);
    tsDrawVpoi(m, model, 0);
    return;
  }
  for (const Tri& t : kTris) {
    if (t.kind != type) continue;
    // The drawer turns the points into screen words: copies each time.
    FVECTOR a = {t.ax, t.ay, 0.0f, 1.0f}, l = {t.lx, t.ly, 0.0f, 1.0f}, r = {t.rx, t.ry, 0.0f, 1.0f};
    FVECTOR at = {pos->pos[0], pos->pos[1], pos->pos[2], 1.0f};
    int rgba[4] = {t.r, t.g, t.b, kTriAlpha};
    _rvDrawTTriangle(a, l, r, at, objw->rot, rgba);
    return;
  }
}
