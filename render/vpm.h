// Map data formats: the renderer's packs and their entries, the VPM map model
// and the VPO2 model with their decoders, and the records the decoders fill.
// The tools' writers share these definitions.
//
// Decoding never converts geometry: it adds the model's own address to the
// offsets stored in it (relocation) and records counts and pointers. A model
// is relocated exactly once; the record-only decoders (the S forms) can run
// any number of times.
#pragma once

#include <cstddef>

#include "platform/ee/memory.h"

// The renderer's stage pack (entry 3 of the stage data file): 1 to 4 entries.
enum {
  TSPKS_DATA,  // FHM container of area packs, entry i for area i
  TSPKS_WAKU,  // GMS image of the message window frame
  TSPKS_GMS,   // FHM container of area texture packs
  TSPKS_FOG,   // FHM container of area view configuration records
  TSPKS_NUM
};

// An area texture pack: three GMS images.
enum { TSGPK_BGGMS, TSGPK_VPAGMS, TSGPK_VPOGMS, TSGPK_NUM };

// An area pack: 19 entries, 21 for the area with two mirror maps.
enum {
  TSPK_BGVPM0 = 0,  // to 5: background layer maps
  TSPK_BGANM0 = 6,  // to 11: their animation data
  TSPK_MRF = 12,    // flat mirror data
  TSPK_MRC = 13,    // curved mirror data
  TSPK_VPA = 14,    // animation set
  TSPK_VPO = 15,    // FHM container of object models
  TSPK_MTEX = 16,   // movie-texture map
  TSPK_MINIP = 17,  // mini-puppet pack
  TSPK_PUPPET = 18,
  TSPK_NUM = 19,
  TSPK_1100MA = 19,  // mirror maps A and B of area 0x0B00
  TSPK_1100MB = 20,
  TSPK_NUM_1100 = 21,
};
constexpr int TS_BG_LAYERS = 6;

// An absent entry: the eight bytes "dummy16" and a zero.
constexpr u32 TS_DUMMY_W0 = 0x6D6D7564;
constexpr u32 TS_DUMMY_W1 = 0x00363179;
constexpr u32 TS_DUMMY_BYTES = 8;

// An area's view configuration (32 bytes, copied whole).
struct MAPVWORK {
  s32 fog_col[4];  // red, green, blue 0 to 255; word 3 unused
  s32 fog_near;    // fog starts (factor 255)
  s32 fog_far;     // full fog (factor 0)
  u8 bgt[4];       // background at the top of the screen: red, blue, green, alpha
  u8 bgu[4];       // at the bottom, same order
};
static_assert(sizeof(MAPVWORK) == 32);
static_assert(offsetof(MAPVWORK, bgt) == 24);
// Byte order of the background colours.
enum { MAPV_RED, MAPV_BLUE, MAPV_GREEN, MAPV_ALPHA };

// The start of a VPM model: zone and block counts and the offset of the
// block-head table; the zone table (eight words a zone) follows at offset
// 12. A block-head entry is two source-chain DMA tags (tag 0, tag 1) whose
// word 1 is an offset; the data behind tag 0 starts with the block record,
// whose words 2 to 4 are the block's centre.
struct VPMHEAD {
  u32 zone_num;
  u32 block_num;
  u32 block_head;
};
static_assert(sizeof(VPMHEAD) == 12);
constexpr int VPM_ZONE_WORDS = 8;
constexpr int VPM_BLOCK_HEAD_BYTES = 32;

constexpr int VPM_BLOCK_LIST = 2048;

struct vpmINFO {
  u32 block_list[VPM_BLOCK_LIST + 1];  // count, then the listed block numbers
  EEPtr<u_long128> block_head_ptr;
  EEPtr<u32> clip_head_ptr;  // the zone table
  EEPtr<u32> vpm_data_top;   // the model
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
static_assert(sizeof(vpmINFO) == 8256);

constexpr int MINFO_BLOCK_LIST = 127;

// A background layer's block state.
struct mINFO {
  u32 block_list[MINFO_BLOCK_LIST + 1];  // count, then up to 127 block numbers
  u32 drawb_num;
  EEPtr<u_long128> block_head_ptr;
  EEPtr<u32> clip_head_ptr;
  EEPtr<u32> vpm_data_top;
  u32 vpm_zone_num;
  u32 vpm_block_num;
  s32 fog_near;
  s32 fog_far;
  s32 fog_col[4];
  s32 pixel_intpl;
  EEPtr<char> data_buff;
};
static_assert(sizeof(mINFO) == 568);

// A VPO2 model: ntag, three header words, then one DMA tag per piece whose
// word 1 is an offset.
struct VPO2HEAD {
  u32 ntag;
  u32 head[3];  // animation sets: head[1] version, head[2] offset of the animation table
};
static_assert(sizeof(VPO2HEAD) == 16);

struct VPOINFO {
  u32 ntag;
  EEPtr<u_long128> dmatag;  // the first piece's tag (model + 16)
  EEPtr<u32> data_top;      // the model
  u32 pad0;
};
static_assert(sizeof(VPOINFO) == 16);

// An animation set: its model, the number of animations, the first offset
// of its animation table and its version.
struct VPAINFO {
  VPOINFO vpoi;
  u32 n;
  EEPtr<u32> anm;
  u32 ver;
};
static_assert(sizeof(VPAINFO) == 28);

extern vpmINFO VpmInfo;

// Relocates the main map and records its counts and tables in VpmInfo
// (vpm_data_top is the caller's).
void DecodeVpm(u32* model);
// The same into the given record, and vpm_data_top = model.
void DecodeVpm2(u32* model, vpmINFO* info);
void DecodeVpmMini(u32* model, mINFO* info);
// Relocation only.
void DecodeVpmTag(u32* model);
// Record only, from a relocated model.
void DecodeVpmS(u32* model, vpmINFO* info);
void DecodeVpmMiniS(u32* model, mINFO* info);

void DecodeVpo2(u32* model, VPOINFO* info);
void DecodeVpo2Tag(u32* model);
void DecodeVpo2S(u32* model, VPOINFO* info);

// 1 when a model of `size` bytes at `model` can be relocated and drawn: it
// starts on a quadword, its tables lie inside it, and every offset that
// relocation turns into an address, with the data its tag transfers, stays
// inside it (block tags: REF or REFS, or an empty CNT; tag 0 reaches the
// block's centre). Checked before relocating data that come from a file.
int VpmFits(const u32* model, u32 size);
int Vpo2Fits(const u32* model, u32 size);
