/*
 * Keeps the sound request slots of items. UgSeOnReqI and UgSeOffReqI only write request bits into
 * a slot; the per-frame pass, UgISe, hands the slots and the item table to UgSeRunRows.
 * UgSeLoopClr differs in that it keys voices off itself, at the moment it is called.
 */
#include "stage/ugitemse.h"

#include "stage/ugse.h"
#include "system/se.h"

namespace {

constexpr bool H = true, O = false;  // held, one-shot
constexpr UG_SE_ROW kItemSe[] = {
    {2068, H, 0x4b04b01da00300}, {2069, H, 0x4b04b01da00301}, {2072, H, 0x4b04b01da00309}, {2073, O, 0x4b04b00ca0030c},
    {2075, O, 0x4b04b00ca0030c}, {2074, H, 0x4b04b000a0031c}, {2076, H, 0x4b04b000a0031d}, {2077, O, 0x4b04b01ca0030d},
    {2078, O, 0x4b04b01ca0030e}, {2080, H, 0x4b04b011a00310}, {2081, H, 0x4b04b011a00311}, {2082, H, 0x4b04b011a00312},
    {2083, H, 0x4b04b011a00314}, {2084, H, 0x4b04b011a00315}, {2085, O, 0x4b04b01ca00316}, {2088, H, 0xc80c81da00308},
    {2089, O, 0x4b04b011a00317}, {2090, H, 0x4b04b01ca0030a}, {2092, H, 0xc80c800a1000a},  {2093, H, 0x4b04b011a0031e},
    {2094, H, 0x4b04b011a00313},
};

}  // namespace

int UgSeLoopClr(s32* sebuf, int bufc) {
  for (int i = 0; i < bufc; ++i) {
    const u32 slot = static_cast<u32>(sebuf[i]);
    if (!(slot & UG_SE_LOOP)) continue;
    ySeKeyOff(ug_se_voice(slot));
    // The loop bit stays set beside the off bit, so the slot is marked for key-off here rather
    // than emptied.
    sebuf[i] = static_cast<s32>(slot | UG_SE_OFF);
  }
  return -1;
}

bool UgItemSeWord(int se_no, u64* word, bool* held) {
  for (const UG_SE_ROW& r : kItemSe) {
    if (r.req != se_no) continue;
    *word = r.word;
    *held = r.loop;
    return true;
  }
  return false;
}

int UgSeOnReqI(float*, int se_no, s32* sebuf, int bufc) {
  for (int i = 0; i < bufc; ++i) {
    // The comparison must be unsigned: a pending key-on has bit 31 set and would read as a
    // negative, hence free, slot if compared as s32. Request 2073 (0x819), for example, is stored
    // as 0x80000819.
    if (static_cast<u32>(sebuf[i]) >= UG_SE_BUSY) continue;
    sebuf[i] = static_cast<s32>(static_cast<u32>(se_no) | UG_SE_ON);
    return i;
  }
  return -1;
}

int UgSeOffReqI(float*, int se_no, s32* sebuf, int bufc) {
  for (int i = 0; i < bufc; ++i) {
    const u32 w = static_cast<u32>(sebuf[i]);
    // A slot whose key-on is still pending is passed over even when its number matches.
    if (!(w & UG_SE_LOOP) || (w & UG_SE_ON) || (w & UG_SE_NUMBER) != static_cast<u32>(se_no)) continue;
    sebuf[i] = static_cast<s32>(w | UG_SE_OFF);
    return i;
  }
  return -1;
}

void UgISe(OBJWORK* objw, int stat, s32* sebuf, int bufc) {
  if (stat == UG_TYPE_ITEM_MAIN) {
    setItemMainSndEff(objw, sebuf, bufc);
  } else {
    setItemSndEff(objw, sebuf, bufc);
  }
}

void setItemSndEff(OBJWORK* objw, s32* sebuf, int bufc) {
  UgSeRunRows(kItemSe, static_cast<int>(sizeof kItemSe / sizeof kItemSe[0]), objw->posi, sebuf, bufc);
}

// The manager's numbered requests are never sounded.
void setItemMainSndEff(OBJWORK*, s32*, int) {}
