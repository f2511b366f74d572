// Map models (VPM) and the main map's block state.
#pragma once

#include <cstddef>

#include "platform/ee/memory.h"

// The start of a VPM model: zone and block counts and the offset of the
// block-head table (two DMA tags per block); the zone table (eight words a
// zone) follows at offset 12.
struct VPMHEAD {
  u32 zone_num;
  u32 block_num;
  u32 block_head;
};
static_assert(sizeof(VPMHEAD) == 12);

// A decoded VPO2 object model: its tag count, its first piece's tag (the
// model + 16) and the model.
struct VPOINFO {
  u32 ntag;
  EEPtr<u_long128> dmatag;
  EEPtr<u32> data_top;
  u32 pad0;
};
static_assert(sizeof(VPOINFO) == 16);

constexpr int VPM_BLOCK_LIST = 2048;

struct vpmINFO {
  u32 block_list[VPM_BLOCK_LIST + 1];  // count, then the listed block numbers
  EEPtr<u_long128> block_head_ptr;
  EEPtr<u32> clip_head_ptr;
  EEPtr<u32> vpm_data_top;
  u32 vpm_zone_num;
  u32 vpm_block_num;
  s32 course_level;
  s32 fog_near;
  s32 fog_far;
  s32 fog_col[4];
  s32 pixel_intpl;
  EEPtr<char> data_buff;
  EEPtr<char> hm_buff;
};
static_assert(offsetof(vpmINFO, block_head_ptr) == 8196);

extern vpmINFO VpmInfo;

// Relocates the main map in place and records its counts and tables.
void DecodeVpm(u32* model);
