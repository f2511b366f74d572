// The 62 effect texture slots. Effects name a slot; the stage decides which
// picture fills it. At stage start the stage's effect pictures go into the
// texture table and each slot records the table index of its picture.
#pragma once

#include "platform/ee/eetypes.h"
#include "system/hostfile.h"

// The effect texture block: entry 4 of a stage's first data file. Offsets
// are from the block's start; 0 means absent.
struct CVTEXBLOCK {
  u32 head;      // not read; -1 makes the whole entry absent
  u32 slot_map;  // one signed byte per picture of the pack: the slot it fills
  u32 tex_pack;  // s32 n, then n u32 offsets (from the pack's start) of GIM or TIM pictures
};
static_assert(sizeof(CVTEXBLOCK) == 12);

class CTexManager {
 public:
  static constexpr int TOTALNUM = 62;

  // A slot's picture in normalised texture coordinates, and its page size.
  struct FENV {
    float x, y, w, h, tw, th;
  };
  // The same in texels.
  struct IENV {
    s16 x, y, w, h, tw, th;
  };

  static CTexManager m_instance;
  static CTexManager* Instance() { return &m_instance; }

  // Uploads every picture of the pack and records its table index in the
  // slot the map names; the last picture naming a slot wins. size bounds
  // the pack (bytes from its start).
  void Load(void* pack, s8* map, u32 size = 0xffffffffu);

  int Index(int slot) const { return slot >= 0 && slot < TOTALNUM ? m_texID[slot] : 0; }
  TEXINFO* Texinfo(int slot) const { return &texinfo[Entry(slot)]; }
  u64 Tex0(int slot) const { return texinfo[Entry(slot)].tex0; }
  int Px(int slot) const { return texinfo[Entry(slot)].px; }
  int Py(int slot) const { return texinfo[Entry(slot)].py; }
  int Pw(int slot) const { return texdeb[Entry(slot)].pw; }
  int Ph(int slot) const { return texdeb[Entry(slot)].ph; }
  void Get(FENV* env, int slot) const;
  void Get(IENV* env, int slot) const;
  // CLAMP values: region clamp to the picture's rectangle, and region
  // repeat of the picture inside its page (exact for power-of-two sizes).
  u64 RegionClamp(int slot) const;
  u64 RegionRepeat(int slot) const;
  // The slot's TEX0 drawn with colour component tcc and function tfx, its
  // CLUT reloaded from entry 0 of CSM1 at every draw (CSM 0, CSA 1, CLD 1).
  u64 Tex0(int slot, int tcc, int tfx) const;

  int m_texID[TOTALNUM];

 private:
  // The table row a slot reads; a slot without a picture reads row 0.
  int Entry(int slot) const {
    const int i = Index(slot);
    return i >= 0 && i < TEXINFO_MAX ? i : 0;
  }
};

// The stage's effect textures: the table emptied (the debug font stays),
// every slot 0, then the pictures of entry 4 of the stage data in their slots.
void cvGimInit();
