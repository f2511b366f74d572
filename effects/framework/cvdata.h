// The area effect block (entry 4 of a stage's second data file) and its
// loader: per area a row of five sections (model pack, fire, smoke and
// splash placements, waterfall splines), then the fixed effects some areas
// get by their area code. Offsets are from the block's start; 0 means
// absent.
#pragma once

#include <cstddef>
#include <cstring>

#include "effects/framework/cvtypes.h"
#include "platform/ee/eetypes.h"

// Row a of the block, at 4 + 20 a.
struct CVEFFROW {
  u32 model;    // model pack
  u32 fire;     // fire placement table
  u32 smoke;    // smoke placement table
  u32 shibuki;  // splash placement table
  u32 taki;     // waterfall splines
};
static_assert(sizeof(CVEFFROW) == 20);
constexpr u32 CVEFF_ROW_TOP = 4;
constexpr int CVEFF_SECTIONS = 5;

// A placement table: count records of size bytes from offset 32, each
// starting with a position (four floats).
struct CVEFFTABLE {
  u8 m_pad0[20];
  s16 m_size;
  s16 m_count;
  u8 m_pad1[8];
};
static_assert(sizeof(CVEFFTABLE) == 32 && offsetof(CVEFFTABLE, m_size) == 20 && offsetof(CVEFFTABLE, m_count) == 22);
// A record shorter than its position places nothing.
constexpr int CVEFF_RECORD_MIN = 16;

// The waterfall reader's buffer holds this many points of a spline.
constexpr int CVEFF_TAKI_POINTS = 20;

// The placement tools: one instance each, CreateObj starts one effect at a
// position.
class CFireBTool {
 public:
  void SetVersion(int);
  void CreateObj(float* posi);
};
class CSmokeATool {
 public:
  void SetVersion(int);
  void CreateObj(float* posi);
};
class CShibukiATool {
 public:
  static constexpr float AREA = 50.0f;
  static constexpr float ZOOMSPD = 8.0f;
  static constexpr float GRAV = 0.15f;
  void SetVersion(int);
  void CreateObj(float* posi);
};
extern CFireBTool FireBTool;
extern CSmokeATool SmokeATool;
extern CShibukiATool ShibukiATool;

// Calls tool.CreateObj with the position of each record of the table, in
// order. The table's records must lie inside its entry (cvEffectLoad
// checks).
template <class Tool>
void cvEffectCreateFromData(Tool& tool, void* table) {
  const auto* head = static_cast<const CVEFFTABLE*>(table);
  if (head->m_size < CVEFF_RECORD_MIN) return;
  const u8* rec = static_cast<const u8*>(table) + sizeof(CVEFFTABLE);
  for (int i = 0; i < head->m_count; ++i, rec += head->m_size) {
    CFVector posi;
    std::memcpy(&posi, rec, sizeof posi);
    tool.CreateObj(posi);
  }
}

// Places the effects of the current area (the low byte of GameGbl.vision)
// from the area effect block of size bytes, then the area's fixed effects.
// A null block runs the fixed effects only. Rows, sections, records and
// models that do not lie inside the block are refused with a console line.
void cvEffectLoad(void* data, u32 size);
// The same for entry 4 of the stage data: its size comes from the entry;
// any other block is refused (the fixed effects still run).
void cvEffectLoad(void* data);
