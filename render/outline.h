// The model outline pass. A part is drawn into the off-screen effect buffer
// with the alpha bit of every pixel set; its screen box is then copied into
// the frame buffer, its alpha copied into the frame's alpha, and the effect
// buffer drawn twice more, a texel apart, as a black blend that passes only on
// model pixels next to non-model ones: the silhouette's edge darkens, the
// more the nearer the part. Every packet goes to the GS on the GIF channel.
//
// Two sets of the routines exist; the nobb set differs in its pre-routine
// (it resets the box after clearing it), its colour rule and an extra
// alpha-plane sprite.
#pragma once

#include "platform/ee/memory.h"
#include "platform/vu/libvu0.h"

// A model record's outline state: the last part index and one outline mode
// per part.
struct nobbOutlineObjEnv {
  u32 partsmax;
  EEPtr<u8> status;
};
static_assert(sizeof(nobbOutlineObjEnv) == 8);

struct nobbOutlineDrawEnv {
  // [0] the part's maximum screen x, y, depth (12.4), [1] the minimum, [2]
  // and [3] their texel coordinates in the effect buffer.
  IVECTOR bbox[4];
  u32 fr_page;   // FBP of the frame being drawn: 0 or 70
  u32 fr_block;  // its block: 0 or 0x8C0
  u64 xyoffset;  // XYOFFSET of the current field
  u64 spritez;   // depth of the copy sprites
  u32 partsnum;  // the part being drawn
  u8 status;     // its outline mode
  u8 alpha;      // its outline strength
};
static_assert(sizeof(nobbOutlineDrawEnv) == 96 && offsetof(nobbOutlineDrawEnv, fr_page) == 64);
static_assert(offsetof(nobbOutlineDrawEnv, partsnum) == 88 && offsetof(nobbOutlineDrawEnv, alpha) == 93);

// Outline modes: what a part's box starts from, whether the effect buffer
// is cleared under the previous box, and what is composited.
enum {
  OUTLINE_MODE_NORMAL = 0,   // new box, clear, picture and outline
  OUTLINE_MODE_COLLECT = 1,  // new box, clear, nothing yet (a later part composites)
  OUTLINE_MODE_JOIN = 2,     // the previous box, no clear, nothing yet
  OUTLINE_MODE_CLOSE = 3,    // the previous box, no clear, picture and outline
  OUTLINE_MODE_OFF = 4,      // new box, clear, picture only
  OUTLINE_MODE_HIDE = 5,     // new box, clear, nothing
  OUTLINE_MODE_KEEP = 6,     // new box, no clear, picture and outline
};

// The screen rectangle in 12.4: x 1728 to 2368, y 1936 to 2160 pixels.
constexpr int OUTLINE_SCREEN_X0 = 27648, OUTLINE_SCREEN_X1 = 37888;
constexpr int OUTLINE_SCREEN_Y0 = 30976, OUTLINE_SCREEN_Y1 = 34560;

extern nobbOutlineDrawEnv OutlineEnv;

// Once per frame before models are drawn: the frame buffer and field offset
// of this frame, and the whole effect buffer cleared.
void OutLineEnvInit(u_int frame, u_int inter);

// Each builder writes its packet at packet and returns the end.
u_long128* OutlineAllInit(u_long128* packet, nobbOutlineDrawEnv* pOutlineEnv, u_int fr, u_int odev);
u_long128* OutlinePreRoutine(u_long128* packet, nobbOutlineDrawEnv* pOutlineEnv, nobbOutlineObjEnv* objenv);
void OutlineColorDefine(nobbOutlineDrawEnv* pOutlineEnv, nobbOutlineObjEnv* objenv);
u_long128* OutlineExecution(u_long128* packet, nobbOutlineDrawEnv* pOutlineEnv);
// Sends size quadwords from ptr (main memory, its uncached window or the
// scratchpad) on the GIF channel in normal mode.
void PacketKickPath3(u_int ptr, u_int size);
void PacketDump(u_long128* buf, u_int size);
u_long128* InitEffectBufAll(u_long128* packet);
u_long128* EffectBufEnable(u_long128* buf, nobbOutlineDrawEnv* env, u_long fmask, u_long zmask);
u_long128* EffectBufEnableNXY(u_long128* buf, nobbOutlineDrawEnv* env, u_long fmask, u_long zmask);
u_long128* EffectBufDisable(u_long128* packet, nobbOutlineDrawEnv* env, u_long fmask, u_long zmask);
u_long128* EffectBufDisableNXY(u_long128* packet, nobbOutlineDrawEnv* env, u_long fmask, u_long zmask);
u_long128* InitEffectBufB(u_long128* packet, nobbOutlineDrawEnv* env);
u_long128* DrawSprite(u_long128* packet, nobbOutlineDrawEnv* env, u_long test, int alpha_switch, int tex_func);
u_long128* DrawSpriteRegSet(u_long128* packet, nobbOutlineDrawEnv* env);
u_long128* SetGsRegister(u_long128* packet, u_long addr, u_long data);

u_long128* nobbOutlineAllInit(u_long128* packet, nobbOutlineDrawEnv* pOutlineEnv, u_int fr, u_int odev);
u_long128* nobbOutlinePreRoutine(u_long128* packet, nobbOutlineDrawEnv* pOutlineEnv, nobbOutlineObjEnv* objenv);
void nobbOutlineColorDefine(nobbOutlineDrawEnv* pOutlineEnv, nobbOutlineObjEnv* objenv);
u_long128* nobbOutlineExecution(u_long128* packet, nobbOutlineDrawEnv* pOutlineEnv);
void nobbPacketKickPath3(u_int ptr, u_int size);
void nobbPacketDump(u_long128* buf, u_int size);
u_long128* nobbInitEffectBufAll(u_long128* packet);
u_long128* nobbEffectBufEnable(u_long128* buf, nobbOutlineDrawEnv* env, u_long fmask, u_long zmask);
u_long128* nobbEffectBufEnableNXY(u_long128* buf, nobbOutlineDrawEnv* env, u_long fmask, u_long zmask);
u_long128* nobbEffectBufDisable(u_long128* packet, nobbOutlineDrawEnv* env, u_long fmask, u_long zmask);
u_long128* nobbEffectBufDisableNXY(u_long128* packet, nobbOutlineDrawEnv* env, u_long fmask, u_long zmask);
u_long128* nobbInitEffectBufB(u_long128* packet, nobbOutlineDrawEnv* env);
u_long128* nobbDrawSprite(u_long128* packet, nobbOutlineDrawEnv* env, u_long test, int alpha_switch, int tex_func);
u_long128* nobbDrawSpriteRegSet(u_long128* packet, nobbOutlineDrawEnv* env);
u_long128* nobbSetGsRegister(u_long128* packet, u_long addr, u_long data);
// A sprite over the box (grown by 2 pixels) that sets the frame's alpha to
// 0x80 alone, without depth writes.
u_long128* nobbInitAlphaPlane(u_long128* packet, nobbOutlineDrawEnv* env);
