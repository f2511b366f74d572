// Debris chips: the pieces a shielded or armoured enemy breaks into.
#pragma once

#include "world/objwork.h"

constexpr int UG_CHIP_TYPE = 0x4080;  // family 2
constexpr int UG_CHIP_FRAMES = 181;   // frames a burst of chips lives

// Chips of species type at the parent oya; nothing when the pool is full.
void UgSetChip(OBJWORK* oya, int type);
// The chip object's step.
void M_Chip00(OBJWORK* objw);
// Releases every chip's model holder and the chip array.
void UgChipDel(OBJWORK* objw);
