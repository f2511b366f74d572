// The stage's model data pack as it is stored: containers of models,
// sub-models, geometry, textures, environment records and motions. The
// model code reads these records in place and the tools write them.
//
// Every level is a container: a u32 entry count, then one u32 byte offset
// per entry from the container's start (the two low bits are not part of
// the offset). A container whose count word is 0 is empty.
#pragma once

#include <cstddef>

#include "platform/ee/eetypes.h"

// Model data pack: entry n is model n's container; entry SFX_CLIP_TABLE holds
// one SFXCLIPROW per model number.
constexpr int SFX_CLIP_TABLE = 936;

struct SFXCLIPROW {
  float ClipOffset, ClipZone;
  s32 ShadowType;
  float ShadowSize, ShadowOffset, ShadowRange;
};
static_assert(sizeof(SFXCLIPROW) == 24);

// Entries of a sub-model container (entry i of a model container is
// sub-model i; SFX_SUB_ENV is optional).
enum {
  SFX_SUB_GEOMETRY = 0,
  SFX_SUB_TEXTURE = 1,  // texture container
  SFX_SUB_MIME = 2,     // morph container
  SFX_SUB_MOTION = 3,   // motion container
  SFX_SUB_ENV = 4,      // SFXENV, absent when its first word is 0
};

// Entries of a texture container: ready-made GIF-channel chains that load
// GS memory. Entries from SFX_GMS_SYNC on are chosen by the action's
// texture table.
enum { SFX_GMS_IMAGE = 0, SFX_GMS_CLUT = 1, SFX_GMS_SYNC = 2 };

// A model stored for the VU1 character renderer: a container of at least four
// entries whose entry SVX_WORK carries SVX_MARK at byte SVX_MARK_OFFSET.
enum { SVX_DATA = 0, SVX_GMS = 1, SVX_MOTION = 2, SVX_WORK = 3 };
constexpr u32 SVX_MARK = 0x1234567;
constexpr int SVX_MARK_OFFSET = 44;
constexpr int SVX_DECODED_OFFSET = 40;  // 0 until decoded, then -1

// Geometry: this header, parts_num part table entries, then the part data.
// Every address of a part is a byte offset from the header.
struct TYPE_SFX_HEADER {
  u16 id;
  u16 parts_num;
  u16 vif_pnt_fix;
  u16 vif_pnt_skin;
  float scale;  // multiplies every stored vertex coordinate
  u32 pad;
};
static_assert(sizeof(TYPE_SFX_HEADER) == 16);

// Part types.
enum { SFX_PARTS_FIX = 0, SFX_PARTS_SKIN = 1, SFX_PARTS_MIME = 3 };

// A skinned part (types 1 and 3).
struct TYPE_PARTS_TBL {
  u16 type;
  u16 texture_id;
  u16 strip_num;
  u16 strip_blk;
  u16 uv_num;
  u16 jblock_num;
  u16 vert_num;
  u16 norm_num;
  u32 strip_adrs;
  u32 uv_adrs;
  u32 vert_adrs;
  u32 norm_adrs;
  u32 jblock_adrs;
  u32 pad1;
  u64 gs_tex0;  // its CBP field locates the part's CLUT
};
static_assert(sizeof(TYPE_PARTS_TBL) == 48 && offsetof(TYPE_PARTS_TBL, gs_tex0) == 40);

// A rigid part (type 0).
struct TYPE_PARTS_TBL2 {
  u16 type;
  u16 texture_id;
  u16 strip_num;
  u16 strip_blk;
  u16 uv_num;
  u16 p0;
  u16 vert_num;
  u16 norm_num;
  u32 strip_adrs;
  u32 uv_adrs;
  u32 vert_adrs;
  u32 norm_adrs;
  u32 pad0;
  u32 pad1;
  u64 gs_tex0;
};
static_assert(sizeof(TYPE_PARTS_TBL2) == 48 && offsetof(TYPE_PARTS_TBL2, vert_adrs) == 24);

// Vertices and normals are three s16 each (6 bytes); normals in 4.12.
struct TYPE_VERT {
  s16 x, y, z;
};
static_assert(sizeof(TYPE_VERT) == 6);

// A texture coordinate as the packed UV register takes it: U and V in 10.4.
struct TYPE_UV2 {
  u32 u, v;
};
static_assert(sizeof(TYPE_UV2) == 8);

// One strip vertex. The first entry of a strip holds the strip's vertex
// count in num; a negative num on the last entry of a strip closes a packet
// group.
struct TYPE_STRIP {
  u16 n0;  // normal (colour) index
  u16 t0;  // texture-coordinate index
  u16 p0;  // position index
  s16 num;
};
static_assert(sizeof(TYPE_STRIP) == 8);

// A run of a skinned part's vertices that depend on four joints; their
// weights are four bytes per vertex, and normal k takes vertex k's weights.
struct TYPE_JOINT_BLK {
  s16 joint_id[4];  // negative: joint 0
  u16 vert_n;
  u16 norm_n;
  u16 vert_vif;
  u16 norm_vif;
  u32 vert_ofs;   // bytes into the part's vertices
  u32 v_wt_adrs;  // from the geometry header
  u32 norm_ofs;   // bytes into the part's normals
  u32 n_wt_adrs;
};
static_assert(sizeof(TYPE_JOINT_BLK) == 32);

// A morph container holds one target per entry: this header, then
// parts_num part records. A target whose first eight bytes are 0 is absent.
struct TYPE_SFZ_HEADER {
  u16 id;
  u16 parts_num;
  u16 vif_pnt_fix;
  u16 vif_pnt_skin;
  float scale;
  u16 frame_st, frame_en;
};
static_assert(sizeof(TYPE_SFZ_HEADER) == 16);

// One part of a target: the part it replaces and its target vertices and
// normals (offsets from the target's start), laid out like the part's own so
// that the part's joint-block offsets apply.
struct TYPE_SFZ_TBL {
  u16 parts_id;
  u16 parts_size;
  u16 vert_num;
  u16 norm_num;
  u32 vert_adrs;
  u32 norm_adrs;
  u32 key_adrs;
  u32 key_frame;
  u32 reserved[2];
};
static_assert(sizeof(TYPE_SFZ_TBL) == 32);

// A lip-sync track: s16 key count, one s16 not read, then per key its
// length in frames and its target (two s16). An action's morph track (at its
// header's MimeAddrs) is u8 N, then per frame N triples of bytes: first
// target, second target, weight 0 to 255.
struct SFZ_LIPKEY {
  s16 frames;
  s16 target;
};
static_assert(sizeof(SFZ_LIPKEY) == 4);

// A sub-model's environment record: per part its outline and specular modes.
struct SFXENV {
  char name[16];
  signed char outline[64];
  signed char spectype[64];
};
static_assert(sizeof(SFXENV) == 144);

// Entry 0 of a motion container, the joint set-up: this header, then one s16
// parent index per joint (-1 for a root). The default translations and the
// pivots are four floats per joint at the two offsets (from the header).
struct SFXCOORDINF {
  u16 CoordNum;
  u16 pad;
  s32 ItrOffset;   // default translations
  s32 ItrWOffset;  // pivots
};
static_assert(sizeof(SFXCOORDINF) == 12);

// The start of every action entry; offsets are from the entry's start.
// Raw keys of frame f: rotations at RotAddrs + 6 f RotOutNum, three s16 per
// joint (65536 units a turn); translations at TraAddrs + 6 f TraOutNum,
// three s16 per joint with a TraOutFlag bit, times Scale. The texture table
// is u8 TexNum, then TexNum bytes per frame (a nonzero byte t loads texture
// entry t + 1).
struct tagACT_HEADER {
  s16 PartsNum;  // joints the action was made for
  s16 FlameNum;  // frames
  s16 RotOutNum;
  s16 TraOutNum;
  char ActName[8];
  s32 pad0;
  s32 MimeAddrs;                    // morph track, 0 none
  s32 CompressFlag;                 // 0 raw; else the keyframe block's offset
  s32 TexAddrs;                     // texture table, 0 none
  u64 TraOutFlag[2];                // bit j: joint j has a translation track (low word read)
  float Xoffset, Yoffset, Zoffset;  // added to root joints' translations
  float Scale;                      // multiplies stored translations
  u32 RotAddrs;
  u32 TraAddrs;
  s16 stopflag;
  s16 sync;
  s16 incnt;
  s16 outcnt;
  s16 inmode;
  s16 outmode;
  u32 pad1;
  s64 OnFlag;
};
typedef tagACT_HEADER ACT_HEADER;
static_assert(sizeof(ACT_HEADER) == 96);
static_assert(offsetof(ACT_HEADER, TraOutFlag) == 32 && offsetof(ACT_HEADER, RotAddrs) == 64);
static_assert(offsetof(ACT_HEADER, stopflag) == 72 && offsetof(ACT_HEADER, OnFlag) == 88);

// The keyframe block: this header, PartsNum translation tracks, then
// PartsNum rotation tracks. A track: s16 KeyNum, KeyNum ascending s16 key
// frames, KeyNum values of three s16.
struct tagACX_HEADER {
  u16 Coord;
  u16 PartsNum;
  u16 FrameNum;
  u16 Pad;
  float Xoffset, Yoffset, Zoffset;
  float Scale;
};
typedef tagACX_HEADER ACX_HEADER;
static_assert(sizeof(ACX_HEADER) == 24);
