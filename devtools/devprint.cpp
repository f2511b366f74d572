/*
 * Sets the half-pixel offsets of both drawing contexts in one half of a double buffer.
 */
#include "devtools/devprint.h"

void DevHalfOffsets(sceGsDBuffDc* db, u32 fr, int field) {
  const bool odd = fr & 1;
  sceGsSetHalfOffset(odd ? &db->draw11 : &db->draw01, 2048, 2048, static_cast<short>(field));
  sceGsSetHalfOffset2(odd ? &db->draw12 : &db->draw02, 2048, 2048, static_cast<short>(field));
}
