// Rising-bubble emitters: handles the event scenes start at a point and
// stop later. The manager keeps up to ALLOC emitters per area; it is made
// on first use from the block pools and forgotten at the area start.
#pragma once

#include "effects/framework/cvtypes.h"
#include "platform/ee/eetypes.h"

class CObjBubbleA {
 public:
  s32 m_stat0;  // 0 free, 1 live
  s16 m_mode;   // 0 emitting, 1 finishing
  s16 m_count;  // frames to the next group
  CFVector m_center;
  float m_area;    // diameter of the emitting disc
  float m_height;  // the y at which bubbles vanish
  float m_scale, m_speed;
};
static_assert(sizeof(CObjBubbleA) == 48);

class CObjBubbleAManager {
 public:
  static constexpr int STAT1 = 50;
  static constexpr int ALLOC = 50;
  static constexpr float SCALE = 20.0f;
  static constexpr float SPEED = -0.015f;
  static CObjBubbleAManager* m_instance;

  CObjBubbleA m_child[ALLOC];

  // The area's manager, made on first use; null when no memory was free.
  static CObjBubbleAManager* Instance();
  void Init();
};

// An emitter at posi over a disc of width area whose bubbles rise height
// units; the handle, or null when no manager or emitter was free.
void* cvSetBubbleA(float* posi, float area, float height);
// Stops the emitter; a null handle, or one not live in this area's manager,
// is ignored.
void cvDeleteBubbleA(void* child);
