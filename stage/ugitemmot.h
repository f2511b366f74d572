// The items' motion: the idle spin or bob of an untouched item and the show
// it puts on once collected (sparkles, spin-out, stretch and rise; the elf
// circling the hero). The placed items and switches call it every frame.
#pragma once

#include "world/objwork.h"

// One frame of objw's motion for item kind type; ret is this frame's
// ItemHitJob result (-1 none), nextpic the kind shown inside a bubble.
// reg2 is the show's step (0 before it starts), rot.w its frame counter.
void UgItemMot(OBJWORK* objw, int type, int ret, int nextpic);
// The elf's stand action on the object's model.
void UgM_ElfStdMot(OBJWORK* objw);
