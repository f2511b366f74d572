// The sound bank packs of the game's data: an FHM container of the bank
// header (.HD), the bank body (.BD) and, for a stage bank, the stage
// program table (an s16 count, then that many s16 bank programs).
#pragma once

#include "platform/ee/eetypes.h"

// Header and body sizes from a bank header's header chunk (bytes 28-31 and
// 32-35).
int JamGetHdSize(const void* hd);
int JamGetBdSize(const void* hd);

// A pack's parts as the bank set-up uploads them.
struct ySNDPACK {
  const u32* hd;
  int hdsize;  // as the header gives it
  const u8* bd;
  int bdsize;
  const s16* tbl;  // the stage program table's entries (stage banks)
  int tblnum;
};

// Checks a pack of size bytes for bank id (0 main, 1 stage): the header
// holds its header chunk, the sizes it gives lie inside the header's and
// the body's entries, and a stage bank's program table lies inside its
// entry. Null when the pack is fit (out filled), else what is wrong.
const char* ySndPackCheck(u32* pack, u32 size, int id, ySNDPACK* out);
