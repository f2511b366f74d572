// Flares: a soft disc of 16 segments facing the camera, brightest at its
// centre and clear at its rim, added to the picture. One flare is drawn at
// once, straight to the GS.
#pragma once

#include "effects/framework/cvgifpacket.h"
#include "effects/framework/cvmodel.h"
#include "effects/framework/cvtypes.h"

class CObjFlaer {
 public:
  // The scratchpad while a flare is drawn.
  struct SPAD_TYPE : ::SPAD_TYPE {
    CFlaerModelA<16> model;
    CGifPacket::CData buffer[2][384];
  };

  // The disc of the running area (a main-buffer block).
  static CFlaerModelA<16>* modelData;

  // Builds the area's disc.
  static void Initialize();
  // Draws one flare now: centre at posi (world), radius scale (world units),
  // centre colour c0 with its alpha, rim colour c1 (its alpha not used), and
  // priolity a depth bias in local units. Off screen or out of range, nothing
  // is drawn. Returns after the GS transfer has ended.
  static void OnDrEff(CFVector* posi, float scale, CIVector* c0, CIVector* c1, float priolity);
};
static_assert(sizeof(CObjFlaer::SPAD_TYPE) == 0x32b0);

// For other subsystems: posi four floats, c0 and c1 four ints R, G, B, A.
void cvDrawFlaer(float* posi, float scale, int* c0, int* c1, float priolity);
