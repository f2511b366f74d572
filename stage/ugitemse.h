// Sound request slots of the group's objects: the looping requests cleared
// when an object goes.
#pragma once

#include "platform/ee/eetypes.h"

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
