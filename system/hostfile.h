// Files of the development host, and the texture table: pictures loaded into
// GS memory one after another, each registered with its TEX0 value.
#pragma once

#include <cstddef>

#include "platform/ee/eetypes.h"

// One row of the texture table.
struct TEXINFO {
  s16 pbp;     // GS block of the image; in the first free row, the next free block
  s16 cbp;     // GS block of the palette
  s32 flag;    // 1 in use, 0 free
  u64 tex0;    // the texture's TEX0 value
  s32 px, py;  // the image's place in its GS area (pictures with a fixed place)
};
static_assert(sizeof(TEXINFO) == 24);
static_assert(offsetof(TEXINFO, tex0) == 8 && offsetof(TEXINFO, px) == 16);

// The parallel debug row: file name and picture size.
struct TEXINFODEB {
  char name[256];
  s16 pw, ph;
  s16 px, py;
};
static_assert(sizeof(TEXINFODEB) == 264);

constexpr int TEXINFO_MAX = 256;
constexpr u32 GIM_MAGIC = 0x004d4947;  // "GIM\0"
constexpr u32 TIM_MAGIC = 0x10;

// A GIM picture: this header, the image data (rows padded to 32 bits when
// the buffer width is 4, else to 64 bits; the whole rounded to 16 bytes),
// then for indexed formats (PSM bit 0x10) a palette block.
struct GIMHEADER {
  u32 magic;  // GIM_MAGIC
  u32 pad0[3];
  u16 page;  // fixed GS block of the image; 0: the table's next free block
  u8 bw;     // buffer width, 64-pixel units
  u8 psm;    // GS pixel storage mode
  u32 pad1;
  u16 x, y;  // place in the fixed area
  u16 w, h;  // size in pixels
};
static_assert(sizeof(GIMHEADER) == 32);

// The palette block of a GIM picture; the colours follow.
struct GIMCLUT {
  u16 page;  // fixed GS block of the palette
  u8 bw;
  u8 cpsm;
  u32 pad0;
  u16 x, y;
  u16 w, h;
};
static_assert(sizeof(GIMCLUT) == 16);

// A TIM picture: two words (TIM_MAGIC, flags), then the palette block when
// flag bit 3 is set, then the image block. Each block: this header, then
// its data.
struct TIMBLOCK {
  u32 len;   // bytes of the block with this header
  u16 x, y;  // frame-buffer place (not used here)
  u16 w, h;  // width in 16-bit units, height
};
static_assert(sizeof(TIMBLOCK) == 12);

// Bits per pixel of a GS storage mode by its low three bits (0 for none).
inline int UgPsmBits(int psm) {
  constexpr int kBits[8] = {32, 24, 16, 8, 4, 0, 0, 0};
  return kBits[psm & 7];
}

// Bytes of one stored GIM image row.
inline int UgGimRowBytes(int w, int psm, int bw) {
  const int bits = w * UgPsmBits(psm);
  const int unit = bw == 4 ? 32 : 64;
  return (bits + unit - 1) / unit * (unit / 8);
}

extern TEXINFO texinfo[TEXINFO_MAX];
extern TEXINFODEB texdeb[TEXINFO_MAX];
extern s32 texinfocnt;

int UgCheck_file(char* name);
int UgRead_file(char* name, void* buff);
int UgWrite_file(char* name, void* buff, int size);

void UgTexAllocInit(short page);
void UgTexAllocInit2(int unused = 0);
// The index of the new texture, or -1 when the picture is of no known
// format or the table is full.
int UgSendTex(char* name, u32* data);
u64 UgGetTex0(int i);
void UgLoad_gim(u32* data, TEXINFO* ent, int i);
void UgLoad_tim(u32* data, TEXINFO* ent);
void UgReLoad_tim(u32* data, TEXINFO* ent);
void UgGet_gim_wh(u32* data, TEXINFODEB* deb);
void UgGet_tim_wh(u32* data, TEXINFODEB* deb);
void Ugload_gms(void* packet);
void UgClrTex();

// Rearranges n (at most 256) TIM colours into the GS palette order: in each
// group of 32 the second and third runs of 8 change places. The rest of dst
// is cleared.
void UgTimClutArrange(const u16* src, int n, u16 dst[256]);
// GS blocks that an image of the format, buffer width and size covers from
// its base block when placed at (x, y).
int UgTexBlocks(int psm, int bw, int x, int y, int w, int h);
