/*
 * Places the effects of an area from two sources: the stage's effect data block and the fixed
 * tables compiled in here. The block is indexed by area; its row holds offsets to a model pack, to
 * fire, smoke and splash tables, and to waterfall splines. Each offset and table length is checked
 * against the block's size before its loader sees it, and a section that fails is skipped while
 * the others still load. The fixed effects come last and do not depend on the block.
 */
#include "effects/framework/cvdata.h"

#include <cstdio>

#include "effects/environment/cvenv.h"
#include "effects/fire/cvfire.h"
#include "effects/framework/cvxsi.h"
#include "system/debugtext.h"
#include "system/gamework.h"
#include "system/stagedata.h"
#include "system/steptrace.h"

// load_table passes these to cvEffectCreateFromData; each CreateObj sets one effect of its kind at
// a position.
CFireBTool FireBTool;
CSmokeATool SmokeATool;
CShibukiATool ShibukiATool;

void CFireBTool::CreateObj(float* posi) { cvSetFireB(posi); }
void CSmokeATool::CreateObj(float* posi) { cvSetSmokeA(posi); }
void CShibukiATool::CreateObj(float* posi) { cvRegistShibukiA(posi, AREA, ZOOMSPD, GRAV); }

namespace {

// Gates only the progress lines; the messages about bad data are printed regardless.
bool debug_lines() { return fontDispID == 5; }

// ---- The fixed effects of a few areas, by area code.

struct POOLPATCH {
  float posi[3];
  float normal[3];
  float scale;
  int tex;
};
struct POOLSET {
  // Compared with the whole area code, unlike the row index of the data block, which uses the low
  // byte alone.
  int vision;
  int color[4];
  const POOLPATCH* patch;
  int n;
};
constexpr POOLPATCH kPool101[] = {
    {{707, -99, -181}, {0.63f, -10.0f, -0.78f}, 80.0f, 1}, {{1142, -155, -932}, {0.98f, -8.0f, 0.16f}, 80.0f, 0},
    {{2773, -32, -1526}, {0, -1.0f, 0}, 50.0f, 0},         {{1033, -270, -207}, {0, -30.0f, 1.0f}, 80.0f, 2},
    {{2792, -6, -905}, {0, -1.0f, 0}, 40.0f, 0},
};
constexpr POOLPATCH kPool103[] = {
    {{6778, -113, 3699}, {0.96f, -3.0f, 0.17f}, 80.0f, 0}, {{6986, -69, 3804}, {0.5f, -6.0f, 0.85f}, 80.0f, 0},
    {{7260, -19, 4279}, {0, -1.0f, 0}, 70.0f, 0},          {{7260, 60, 4552}, {-1.5f, -30.0f, 3.0f}, 100.0f, 2},
    {{7076, -249, 5061}, {0, -1.0f, 0}, 80.0f, 0},         {{7209, -103, 4690}, {-1.5f, -30.0f, 3.0f}, 60.0f, 1},
};
constexpr POOLPATCH kPool104[] = {
    {{6976, -277, 6161}, {0, -1.0f, 0}, 60.0f, 0},
    {{7166, -319, 5710}, {0, -1.0f, 0.1f}, 60.0f, 0},
};
// The last number is the length of the patch array and has to be changed along with it, since
// set_pools trusts it as the loop bound.
constexpr POOLSET kPools[] = {
    {0x101, {80, 80, 80, 40}, kPool101, 5},
    {0x103, {80, 80, 80, 40}, kPool103, 6},
    {0x104, {80, 80, 80, 64}, kPool104, 2},
};

// Area-code lists, each ended by 0.
constexpr int kShizukuAreas[] = {0x101, 0x103, 0};
constexpr int kHoushiAreas[] = {0x201, 0x203, 0x205, 0};
constexpr int kRainAreas[] = {0x100, 0x102, 0x104, 0};

struct FIREPLACE {
  float posi[3];
  int kind;
};
constexpr FIREPLACE kFires400[] = {
    {{1090, -761, 1595}, 1}, {{1090, -761, 1292}, 1}, {{1216, -1102, 1516}, 2}, {{1216, -1102, 1364}, 2}};

constexpr float kSplash202Y = 1980.0f;
constexpr float kSplash202X[] = {520.0f, -193.0f};
constexpr float kSplash202Z[] = {111, 300, 490, 675, 830, 1124, 1495};

// Calls f once per entry of the list that matches v.
template <class F>
void each_match(const int* list, int v, F f) {
  // The closing 0 ends the walk, so an area code of 0 can never match. A code listed twice would
  // call f twice.
  for (; *list > 0; ++list) {
    if (*list == v) f();
  }
}

void set_pools(const POOLSET& set) {
  // A pool that is already live is reused and only recoloured; CObjHamonB is enabled just when the
  // pool is made here.
  CObjPoolA* pool = CObjPoolA::Live(CObjPoolA::m_instance);
  if (pool == nullptr) {
    pool = RV_STEP(CObjPoolA::Make());
    if (pool != nullptr) RV_STEP(CObjHamonB::Enable());
  }
  if (pool != nullptr) RV_STEP(pool->SetColor(set.color[0], set.color[1], set.color[2], set.color[3]));
  for (int i = 0; i < set.n; ++i) {
    const POOLPATCH& p = set.patch[i];
    CFVector posi, normal;
    posi.Set(p.posi[0], p.posi[1], p.posi[2], 1.0f);
    normal.Set(p.normal[0], p.normal[1], p.normal[2], 0.0f);
    RV_STEP(cvSetPoolA(posi, normal, p.scale, 0, p.tex));
  }
}

// An area may match several tables: 0x104 gets its pools and also rain with lightning.
void fixed_effects(int v) {
  for (const POOLSET& set : kPools) {
    if (set.vision == v) set_pools(set);
  }
  each_match(kShizukuAreas, v, [] { RV_STEP(CObjShizukuA::Enable()); });
  each_match(kHoushiAreas, v, [] { RV_STEP(cvSetHoushiA()); });
  each_match(kRainAreas, v, [] {
    RV_STEP(cvSetRainA());
    RV_STEP(cvSetLightningA());
  });
  if (v == 0x400) {
    for (const FIREPLACE& f : kFires400) {
      CFVector posi;
      posi.Set(f.posi[0], f.posi[1], f.posi[2], 1.0f);
      RV_STEP(cvSetFireB_Test(posi, f.kind));
    }
  }
  if (v == 0x202) {
    // Every x is paired with every z, which makes 2 * 7 = 14 splashes at one height.
    for (float x : kSplash202X) {
      for (float z : kSplash202Z) {
        CFVector posi;
        posi.Set(x, kSplash202Y, z, 1.0f);
        RV_STEP(cvRegistShibukiA(posi, CShibukiATool::AREA, CShibukiATool::ZOOMSPD, CShibukiATool::GRAV));
      }
    }
  }
}

// ---- The checks of the block against its entry.

// A section at off of at least need bytes, inside the block and on a
// multiple of align; its bytes to the block's end in *room.
bool section_fits(u32 off, u32 need, u32 align, u32 size, u32* room, const char* what) {
  // The tables are read in place through typed pointers, so the offset has to be a multiple of the
  // alignment. The block's own start must be aligned as well.
  if (off % align != 0) {
    std::printf("corvy > %s section at 0x%x is not %u-byte aligned: skipped\n", what, off, align);
    return false;
  }
  // Comparing off with size first keeps the unsigned subtraction from wrapping. With a size of
  // 0x100 and an offset of 0xf8, 8 bytes are left: a need of 8 passes and 12 fails.
  if (off < size && size - off >= need) {
    *room = size - off;
    return true;
  }
  std::printf("corvy > %s section at 0x%x passes the effect data (0x%x bytes): skipped\n", what, off, size);
  return false;
}

// The table's records that lie inside room bytes: all of them, or none
// with a console line. A record shorter than a position places nothing.
bool table_fits(const CVEFFTABLE* t, u32 room, const char* what) {
  // An empty table passes before its record size is looked at.
  if (t->m_count <= 0) return true;
  if (t->m_size < CVEFF_RECORD_MIN) {
    std::printf("corvy > %s table of %d-byte records: nothing placed\n", what, t->m_size);
    return false;
  }
  // The last record needs only its minimum bytes and not the full stride: 3 records of 32 bytes
  // need the header, 64 bytes and CVEFF_RECORD_MIN. The sum is in 64 bits so that a large count
  // cannot wrap it.
  const u64 need =
      sizeof(CVEFFTABLE) + static_cast<u64>(t->m_size) * static_cast<u64>(t->m_count - 1) + CVEFF_RECORD_MIN;
  if (need > room) {
    std::printf("corvy > %s table of %d records passes the effect data: nothing placed\n", what, t->m_count);
    return false;
  }
  return true;
}

// Every spline lies inside room; the reader skips the ones of a count it
// cannot take.
bool splines_fit(const u8* sec, u32 room) {
  // From here on off never exceeds room, because each advance is checked first; the subtractions
  // below rely on that.
  if (room < 2) return false;
  s16 n;
  std::memcpy(&n, sec, 2);
  u32 off = 2;
  for (int i = 0; i < n; ++i) {
    s16 points;
    if (room - off < 2) return false;
    std::memcpy(&points, sec + off, 2);
    // Must come before the cast below, which would turn a negative count into a huge unsigned one.
    if (points < 0) {
      std::printf("corvy > waterfall spline %d of %d points: waterfalls not loaded\n", i, points);
      return false;
    }
    off += 2;
    // A point takes 6 bytes, so a spline of 4 points fills 2 + 24 = 26 bytes with its count.
    const u32 bytes = 6u * static_cast<u32>(points);
    if (room - off < bytes) return false;
    off += bytes;
  }
  return true;
}

// Checks the header's room first, since table_fits already reads fields from it. Either failure
// drops this table alone.
template <class Tool>
void load_table(Tool& tool, u8* block, u32 off, u32 size, const char* what) {
  u32 room;
  if (!section_fits(off, sizeof(CVEFFTABLE), 4, size, &room, what)) return;
  auto* t = reinterpret_cast<CVEFFTABLE*>(block + off);
  if (table_fits(t, room, what)) cvEffectCreateFromData(tool, t);
}

void load_sections(u8* block, u32 size, int a) {
  // Computed in 64 bits and tested for the whole row, so a block too short for this area loads
  // nothing instead of reading past its end.
  const u64 row_at = CVEFF_ROW_TOP + static_cast<u64>(sizeof(CVEFFROW)) * static_cast<u64>(a);
  if (row_at + sizeof(CVEFFROW) > size) {
    std::printf("corvy > effect data (0x%x bytes) has no row for area %d: nothing loaded\n", size, a);
    return;
  }
  CVEFFROW row;
  // Copied out, so the row needs no alignment. An offset of 0 in it means the area has no such
  // section.
  std::memcpy(&row, block + row_at, sizeof row);
  u32 room;
  if (row.model != 0) {
    if (debug_lines()) std::printf("obj load start\n");
    if (section_fits(row.model, 4, 4, size, &room, "model pack"))
      CXsiManager::Instance()->Load(block + row.model, room);
  }
  if (row.fire != 0) {
    if (debug_lines()) std::printf("fire b load start\n");
    load_table(FireBTool, block, row.fire, size, "fire");
  }
  if (row.smoke != 0) {
    if (debug_lines()) std::printf("smoke a load start\n");
    load_table(SmokeATool, block, row.smoke, size, "smoke");
  }
  if (row.shibuki != 0) {
    if (debug_lines()) std::printf("shibuki a load start\n");
    load_table(ShibukiATool, block, row.shibuki, size, "splash");
  }
  if (row.taki != 0) {
    if (debug_lines()) std::printf("taki a load start[0x%x]\n", ee_addr(block));
    // Returning here skips nothing else, because the waterfall is the last section; one added
    // below it would need a different exit.
    if (!section_fits(row.taki, 2, 2, size, &room, "waterfall")) return;
    if (splines_fit(block + row.taki, room)) {
      RV_STEP(cvLoadTakiA(reinterpret_cast<char*>(block + row.taki)));
    } else {
      std::printf("corvy > waterfall splines pass the effect data or their buffer: not loaded\n");
    }
  }
}

}  // namespace

void cvEffectLoad(void* data, u32 size) {
  // The low byte picks the row: area code 0x203 reads row 3.
  const int a = GameGbl.vision & 0xff;
  // The scenes' models of the last area are not this one's, even when this
  // area has no model pack.
  CXsiManager::Instance()->Clear();
  if (data != nullptr) {
    if (debug_lines()) std::printf("effect data load start[%d]\n", a);
    load_sections(static_cast<u8*>(data), size, a);
  }
  // Runs with the full area code even when the block is null or was turned down.
  fixed_effects(GameGbl.vision);
}

void cvEffectLoad(void* data) {
  u32 size = 0;
  // The size is known only for the stage's entry 4, so any other pointer has no bound to check
  // against and is dropped. A null pointer skips the lookup and prints nothing.
  if (data != nullptr && data != yGetDataEntry(4, &size)) {
    std::printf("corvy > effect data not the stage's entry 4: only the fixed effects\n");
    data = nullptr;
  }
  cvEffectLoad(data, size);
}
