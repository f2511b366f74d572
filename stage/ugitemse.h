// Sound request slots of the group's objects: the looping requests cleared
// when an object goes, and the item sounds: request ids of the item sound
// table turned into packed sound words once per frame.
#pragma once

#include "platform/ee/eetypes.h"
#include "world/objwork.h"

// Request slot bits: 0-15 request number, 16-27 voice, 28 pitch request,
// 29 key-off request, 30 playing and looping, 31 key-on request.
constexpr u32 UG_SE_PITCH = 0x10000000u;
constexpr u32 UG_SE_OFF = 0x20000000u;
constexpr u32 UG_SE_LOOP = 0x40000000u;
constexpr u32 UG_SE_ON = 0x80000000u;
inline int ug_se_voice(u32 slot) { return static_cast<int>((slot >> 16) & 0xfff); }

// Keys off at once the voice of every looping slot among the bufc at sebuf
// and marks it for key-off; -1.
int UgSeLoopClr(s32* sebuf, int bufc);

// ---- Item sounds. The item manager's type, whose sound pass does nothing.
constexpr s16 UG_TYPE_ITEM_MAIN = 0x1000;

// The packed word of item sound se_no and whether it is held (its voice
// stays recorded until an off request); false for an id without an entry,
// whose request is never sounded and keeps its slot.
bool UgItemSeWord(int se_no, u64* word, bool* held);
// se_no | key-on into the first free slot of bufc (pos is not read); its
// index, or -1 when none is free.
int UgSeOnReqI(float* pos, int se_no, s32* sebuf, int bufc);
// A key-off request on the first slot that holds se_no as a keyed held
// voice; its index, or -1.
int UgSeOffReqI(float* pos, int se_no, s32* sebuf, int bufc);
// The sound pass of an item of type stat over its slots.
void UgISe(OBJWORK* objw, int stat, s32* sebuf, int bufc);
void setItemSndEff(OBJWORK* objw, s32* sebuf, int bufc);
void setItemMainSndEff(OBJWORK* objw, s32* sebuf, int bufc);
