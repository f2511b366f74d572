/*
 * Builds the GS packets that darken the edge of a model part drawn into an off-screen buffer.
 * OutlineAllInit fills the shared draw environment and clears the whole buffer. Then, per part,
 * the pre-routine clears the last box unless the mode keeps it and points context 2 at the buffer,
 * the colour step turns the box's depth into a sprite depth and a blend strength, and
 * OutlineExecution composites the box into the frame. Each step reads what an earlier one left in
 * the environment, so the order matters. The builders return the advanced packet pointer, which
 * lets calls chain.
 */
#include "render/outline.h"

#include <cstdio>
#include <cstring>

#include "platform/dma/libdma.h"
#include "platform/ee/memory.h"
#include "platform/graph/gstypes.h"
#include "render/gspacket.h"
#include "render/screnv.h"

nobbOutlineDrawEnv OutlineEnv;

namespace {

// Video memory is counted in pages of 64 x 32 pixels at 32 bits. A 640 x 224 picture takes 10 x 7
// = 70 of them, so the frames start at 0 and 70, depth at 0x8C = 140 and the effect buffer at 0xB4
// = 180, which is block 180 * 32 = 0x1680 when it is read as a texture.
constexpr u64 kEffFrame = 0xA00B4;  // page 0xB4, 640 wide, 32-bit
constexpr u64 kFrameFmt = 0xA0000;  // 640 wide, 32-bit: FRAME_2 without its page
constexpr u64 kZbuf = 0xA00008C;    // page 0x8C, 16-bit signed (ZMSK from the caller)
constexpr u64 kZbufNoWrite = 0x10A00008Cull;
// The offset is the screen rectangle's corner in 12.4 (0x6C00 = 27648, 0x7900 = 30976), so that
// corner lands on pixel 0,0.
constexpr u64 kXyoffsetEven = 0x790000006C00ull;
constexpr u64 kXyoffsetOdd = 0x790800006C00ull;  // half a line down
constexpr u64 kSpritePrim = gspk::prim(gspk::PRIM_SPRITE, gspk::PRIM_CTXT2);
constexpr u64 kCopyPrim = gspk::prim(gspk::PRIM_SPRITE, gspk::PRIM_TME | gspk::PRIM_FST | gspk::PRIM_CTXT2);
// The effect buffer as a texture: block 0x1680, 640 wide, 32-bit, 1024 x 256,
// RGBA, modulate (decal with tex_func 1).
constexpr u64 kEffTex0 = 0x628029680ull;
constexpr u32 kChcrStart = 0x100;
constexpr int kTilesX = 10, kTilesY = 7;  // 64 x 32 pixels each

u64* q64(u_long128* p) { return reinterpret_cast<u64*>(p); }
u_long128* q128(u64* p) { return reinterpret_cast<u_long128*>(p); }

u_long128* buf_regs(u_long128* buf, u64 frame, u64 zbuf, u64 xyoffset) {
  u64* q = gspk::gif_ad(q64(buf), 3, true);
  q = gspk::ad(q, SCE_GS_FRAME_2, frame);
  q = gspk::ad(q, SCE_GS_ZBUF_2, zbuf);
  return q128(gspk::ad(q, SCE_GS_XYOFFSET_2, xyoffset));
}

// The box clear: the previous box grown by 2 pixels, black, depth 0.
u64* box_sprite(u64* q, const nobbOutlineDrawEnv* env) {
  // XYZ3 only queues a vertex, while XYZ2 queues one and draws, so the sprite appears on the
  // second write and the two must stay in this order.
  q = gspk::ad(q, SCE_GS_XYZ3, gspk::xyz(env->bbox[0][0] + 32, env->bbox[0][1] + 32));
  return gspk::ad(q, SCE_GS_XYZ2, gspk::xyz(env->bbox[1][0] - 32, env->bbox[1][1] - 32));
}

void set_corner(int* v, int x, int y, int z, int w) {
  v[0] = x;
  v[1] = y;
  v[2] = z;
  v[3] = w;
}

// The box the nobb pre-routine starts each part from: the screen rectangle
// turned inside out.
void invert_box(nobbOutlineDrawEnv* env) {
  // The maximum starts at the low edge and the minimum at the high edge, so the first on-screen
  // point taken in by max and min sets both.
  set_corner(env->bbox[0], OUTLINE_SCREEN_X0, OUTLINE_SCREEN_Y0, 0, 0);
  set_corner(env->bbox[1], OUTLINE_SCREEN_X1, OUTLINE_SCREEN_Y1, -1, 0);
}

// For these modes pre_routine skips the clear, and in the nobb set the box reset too, so earlier
// parts' pixels stay in the buffer.
bool keeps_buffer(int mode) {
  return mode == OUTLINE_MODE_JOIN || mode == OUTLINE_MODE_CLOSE || mode == OUTLINE_MODE_KEEP;
}

u_long128* pre_routine(u_long128* packet, nobbOutlineDrawEnv* env, nobbOutlineObjEnv* objenv, bool nobb) {
  // partsnum must already name the part. The mode is stored because OutlineExecution decides by it
  // later.
  env->status = objenv->status[env->partsnum];
  u_long128* p = packet;
  if (!keeps_buffer(env->status)) {
    p = EffectBufEnable(p, env, 0, 1);
    // The clear still needs the previous part's box, so the box may only be inverted afterwards.
    p = InitEffectBufB(p, env);
    if (nobb) invert_box(env);
  }
  // Colour and alpha bit 31 written, depth written.
  return EffectBufEnable(p, env, 0x7F000000, 0);
}

// Strength grows with the depth value, larger being nearer: a ramp from 0, a plateau at 56, then a
// ramp to 80. For example, z = 34816 gives 30720 * 56 / 61440 = 28, and z = 0x90000 gives 12 + 56
// = 68. Negative depths fall into the first case.
u8 alpha_of(int z) {
  if (z < 4096) return 0;
  if (z <= 65535) return static_cast<u8>((z - 4096) * 56 / 61440);
  if (z <= 0x1FFFF) return 56;
  if (z <= 0xFFFFF) return static_cast<u8>((z - 0x20000) * 24 / 0xE0000 + 56);
  return 80;
}

// The nobb curve levels off at 48, then gains one step per 1024 of depth: z = 59392 gives (10240
// >> 10) + 48 = 58. The last ramp ends at 127, so the jump to 128 is a single step.
u8 nobb_alpha_of(int z) {
  if (z < 4096) return 0;
  if (z <= 32767) return static_cast<u8>((z - 4096) * 48 / 28672);
  if (z <= 49151) return 48;
  if (z <= 0x1FFFF) return static_cast<u8>(((z - 49152) >> 10) + 48);
  return 128;
}

// Slides only the texel corners, in sixteenths of a texel. The screen corners stay put, so the
// same pixels sample a shifted picture.
void move_texels(nobbOutlineDrawEnv* env, int d) {
  for (int c = 2; c < 4; ++c) {
    env->bbox[c][0] += d;
    env->bbox[c][1] += d;
  }
}

int clamp(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

}  // namespace

void OutLineEnvInit(u_int frame, u_int inter) {
  // The packet takes 83 quadwords: 4 to select the buffer, 75 to clear it and 4 to select the
  // frame again. It therefore ends at scratchpad offset 0x2730.
  u_long128* packet = ee_ptr<u_long128>(ee::kScratchBase + 0x2200);
  u_long128* end = OutlineAllInit(packet, &OutlineEnv, frame, inter);
  PacketKickPath3(ee_addr(packet), static_cast<u_int>(end - packet));
  // Waits for the transfer to end, so the scratchpad area can be reused on return.
  sceDmaSync(SfxGifChan(), 0, 0);
}

u_long128* OutlineAllInit(u_long128* packet, nobbOutlineDrawEnv* pOutlineEnv, u_int fr, u_int odev) {
  std::memset(pOutlineEnv->bbox, 0, sizeof pOutlineEnv->bbox);
  pOutlineEnv->fr_page = (fr & 1) ? 70 : 0;
  pOutlineEnv->fr_block = (fr & 1) ? 0x8C0 : 0;
  pOutlineEnv->xyoffset = (odev & 1) ? kXyoffsetOdd : kXyoffsetEven;
  // The clear uses the fixed even-field offset, so its tiles line up with whole pixels in either
  // field. The closing call brings in the current field's offset and turns depth writes on.
  u_long128* p = EffectBufEnableNXY(packet, pOutlineEnv, 0, 1);
  p = InitEffectBufAll(p);
  return EffectBufDisable(p, pOutlineEnv, 0, 0);
}

u_long128* OutlinePreRoutine(u_long128* packet, nobbOutlineDrawEnv* pOutlineEnv, nobbOutlineObjEnv* objenv) {
  return pre_routine(packet, pOutlineEnv, objenv, false);
}

// Run this once the box is complete and before OutlineExecution, which reads both results. The
// sprite takes the part's nearest depth, and the cast through u32 keeps a negative value from
// sign-extending.
void OutlineColorDefine(nobbOutlineDrawEnv* pOutlineEnv, nobbOutlineObjEnv*) {
  const int z = pOutlineEnv->bbox[0][2];
  pOutlineEnv->spritez = static_cast<u64>(static_cast<u32>(z));
  pOutlineEnv->alpha = alpha_of(z);
}

u_long128* OutlineExecution(u_long128* packet, nobbOutlineDrawEnv* pOutlineEnv) {
  nobbOutlineDrawEnv* env = pOutlineEnv;
  const int mode = env->status;
  // These modes leave before the box is touched, so a later part can go on from it ungrown.
  if (mode == OUTLINE_MODE_COLLECT || mode == OUTLINE_MODE_JOIN || mode == OUTLINE_MODE_HIDE) return packet;
  // The box grown by a pixel and held to the screen; its place in the
  // effect buffer.
  env->bbox[0][0] += 16;
  env->bbox[0][1] += 16;
  env->bbox[1][0] -= 16;
  env->bbox[1][1] -= 16;
  env->bbox[0][2] += 16;
  // Clamping comes before the subtraction, which keeps the texel coordinates inside the 640 x 224
  // picture. For example, x = 30000 becomes 2352, which is texel 147.
  for (int c = 0; c < 2; ++c) {
    env->bbox[c][0] = clamp(env->bbox[c][0], OUTLINE_SCREEN_X0, OUTLINE_SCREEN_X1);
    env->bbox[c][1] = clamp(env->bbox[c][1], OUTLINE_SCREEN_Y0, OUTLINE_SCREEN_Y1);
    set_corner(env->bbox[c + 2], env->bbox[c][0] - OUTLINE_SCREEN_X0, env->bbox[c][1] - OUTLINE_SCREEN_Y0, 0, 0);
  }
  u_long128* p = packet;
  if (mode == OUTLINE_MODE_OFF) {
    // The picture alone, the frame's alpha written with it.
    p = EffectBufDisableNXY(p, env, 0, 1);
    p = DrawSpriteRegSet(p, env);
    // Half a texel puts each sample on a texel's centre, where the bilinear filter returns that
    // texel unchanged.
    move_texels(env, 8);
    return DrawSprite(p, env, 0x5001B, 0, 1);  // alpha >= 1, depth >= : decal copy
  }
  // The picture, keeping the frame's alpha; then the model's alpha alone.
  p = DrawSpriteRegSet(p, env);
  move_texels(env, 8);
  p = EffectBufDisableNXY(p, env, 0xFF000000, 1);
  p = DrawSprite(p, env, 0x5001B, 0, 1);
  // The mask now protects colour. This copy has no alpha test and always passes depth, so it also
  // writes zeros around the model, and the edge sprites below see this part's shape alone.
  p = SetGsRegister(p, SCE_GS_FRAME_2, env->fr_page | 0xFFFFFF000A0000ull);
  p = DrawSprite(p, env, 0x30000, 0, 1);
  // With alpha writable again, a pixel darkened by the first edge sprite takes the sample's alpha,
  // which is below 0x80. It then fails the second sprite's destination test, so no pixel is
  // darkened twice.
  p = SetGsRegister(p, SCE_GS_FRAME_2, env->fr_page | kFrameFmt);
  // Back on texel corners, each sample averages four texels, so its alpha drops below 0x80 as soon
  // as one of them is not model. The two sprites lie half a texel to either side of the centre and
  // so catch opposite edges.
  move_texels(env, -8);
  // Black where the sample is not model but the frame is: twice, a texel
  // apart (alpha < 0x80, destination alpha 1, depth >=).
  p = DrawSprite(p, env, 0x5C805, 1, 0);
  move_texels(env, 16);
  return DrawSprite(p, env, 0x5C805, 1, 0);
}

// Does not write back the data cache, so a packet built through cached memory must be flushed
// first. It returns once the transfer has started, and the packet must stay intact until the
// channel is idle.
void PacketKickPath3(u_int ptr, u_int size) {
  if (size == 0) return;
  u_int a = ptr;
  if ((a & 0xF0000000u) == ee::kScratchBase) {
    // The DMAC marks scratchpad addresses with bit 31 and needs only the 16 KB offset, so offset
    // 0x2200 is passed as 0x80002200.
    a = (a & 0x3FFF) | 0x80000000u;
  } else {
    a &= ~0x30000000u;  // the uncached windows
  }
  sceDmaChan* gif = SfxGifChan();
  // The channel registers must not be rewritten while a transfer is running.
  while (gif->chcr & kChcrStart) {
  }
  gif->madr = a;
  gif->qwc = size;
  gif->chcr = kChcrStart;
}

void PacketDump(u_long128* buf, u_int size) {
  const u32* w = reinterpret_cast<const u32*>(buf);
  for (u_int i = 0; i < size; ++i, w += 4) {
    // The address printed is the following quadword's.
    std::printf("%08x: %08x %08x %08x %08x\n", ee_addr(w + 4), w[0], w[1], w[2], w[3]);
  }
}

// Draws wherever FRAME_2 points and relies on the caller's depth mask, so it belongs after an
// enable call with zmask 1.
u_long128* InitEffectBufAll(u_long128* packet) {
  u64* q = gspk::gif_packed(q64(packet), 3, false, kSpritePrim, gspk::regs(gspk::GIF_AD));
  q = gspk::ad(q, SCE_GS_TEST_2, 0x30000);  // depth always
  q = gspk::ad(q, SCE_GS_RGBAQ, 0);
  q = gspk::ad(q, SCE_GS_FBA_2, 0);
  // Two vertices for each of 70 tiles make 140 values, packed two to a quadword. An odd count
  // would leave the returned pointer in the middle of a quadword.
  q = gspk::gif_reglist(q, 2 * kTilesX * kTilesY, true, kSpritePrim, gspk::regs(SCE_GS_XYZ2));
  for (int j = 0; j < kTilesY; ++j) {
    for (int i = 0; i < kTilesX; ++i) {
      *q++ = gspk::xyz(OUTLINE_SCREEN_X0 + 1024 * i, OUTLINE_SCREEN_Y0 + 512 * j);
      *q++ = gspk::xyz(OUTLINE_SCREEN_X0 + 1024 * (i + 1), OUTLINE_SCREEN_Y0 + 512 + 512 * j);
    }
  }
  return q128(q);
}

// Set mask bits block writes: fmask covers the 32 pixel bits, and zmask 1 stops depth writes.
u_long128* EffectBufEnable(u_long128* buf, nobbOutlineDrawEnv* env, u_long fmask, u_long zmask) {
  return buf_regs(buf, fmask << 32 | kEffFrame, zmask << 32 | kZbuf, env->xyoffset);
}

u_long128* EffectBufEnableNXY(u_long128* buf, nobbOutlineDrawEnv*, u_long fmask, u_long zmask) {
  return buf_regs(buf, fmask << 32 | kEffFrame, zmask << 32 | kZbuf, kXyoffsetEven);
}

u_long128* EffectBufDisable(u_long128* packet, nobbOutlineDrawEnv* env, u_long fmask, u_long zmask) {
  return buf_regs(packet, env->fr_page | kFrameFmt | fmask << 32, zmask << 32 | kZbuf, env->xyoffset);
}

u_long128* EffectBufDisableNXY(u_long128* packet, nobbOutlineDrawEnv* env, u_long fmask, u_long zmask) {
  return buf_regs(packet, env->fr_page | kFrameFmt | fmask << 32, zmask << 32 | kZbuf, kXyoffsetEven);
}

u_long128* InitEffectBufB(u_long128* packet, nobbOutlineDrawEnv* env) {
  // The count of 7 must match the writes below, two of which come from box_sprite.
  u64* q = gspk::gif_packed(q64(packet), 7, true, kSpritePrim, gspk::regs(gspk::GIF_AD));
  q = gspk::ad(q, SCE_GS_TEST_2, 0x30000);
  q = gspk::ad(q, SCE_GS_ZBUF_2, kZbufNoWrite);
  q = gspk::ad(q, SCE_GS_RGBAQ, 0);
  q = box_sprite(q, env);
  q = gspk::ad(q, SCE_GS_ZBUF_2, kZbuf);
  return q128(gspk::ad(q, SCE_GS_TEST_2, 0x70000));  // depth greater
}

u_long128* DrawSprite(u_long128* packet, nobbOutlineDrawEnv* env, u_long test, int alpha_switch, int tex_func) {
  const u64 prim = kCopyPrim | static_cast<u64>(alpha_switch & 1) << 6;
  u64* q = gspk::gif_packed(q64(packet), 4, false, prim, gspk::regs(gspk::GIF_AD));
  q = gspk::ad(q, SCE_GS_TEX0_2, kEffTex0 | static_cast<u64>(tex_func & 3) << 35);
  // The buffer was just a render target, so the texture cache may hold old texels.
  q = gspk::ad(q, SCE_GS_TEXFLUSH, 0);
  q = gspk::ad(q, SCE_GS_TEST_2, test);
  q = gspk::ad(q, SCE_GS_RGBAQ, 0x80000000u);  // black, alpha 0x80
  q = gspk::gif_packed(q, 2, true, prim, gspk::regs(SCE_GS_UV, SCE_GS_XYZF2));
  for (int c = 0; c < 2; ++c) {
    q = gspk::packed_uv(q, env->bbox[c + 2][0], env->bbox[c + 2][1]);
    // The depth word as the transform left it (Z in its bits 4-27).
    q = gspk::put(q, env->bbox[c][0], env->bbox[c][1], static_cast<u32>(env->spritez), 0);
  }
  return q128(q);
}

u_long128* DrawSpriteRegSet(u_long128* packet, nobbOutlineDrawEnv* env) {
  u64* q = gspk::gif_ad(q64(packet), 5, true);
  q = gspk::ad(q, SCE_GS_CLAMP_2, 5);  // clamp in u and v
  // Selects bilinear filtering for both enlarging and reducing, which the edge sprites in
  // OutlineExecution depend on.
  q = gspk::ad(q, SCE_GS_TEX1_2, 0x60);
  // Context 1's frame register, as the copy environment has always written it.
  q = gspk::ad(q, SCE_GS_FRAME_1, env->fr_page | 0xFF000000000A0000ull);
  q = gspk::ad(q, SCE_GS_FBA_2, 0);
  // Blends as (source - frame) * strength / 128 + frame. With a black source, strength 56 leaves
  // 72/128 of the frame's colour.
  return q128(gspk::ad(q, SCE_GS_ALPHA_2, gspk::alpha(0, 1, 2, 1, env->alpha)));
}

u_long128* SetGsRegister(u_long128* packet, u_long addr, u_long data) {
  return q128(gspk::ad(gspk::gif_ad(q64(packet), 1, true), addr, data));
}

u_long128* nobbOutlineAllInit(u_long128* packet, nobbOutlineDrawEnv* pOutlineEnv, u_int fr, u_int odev) {
  return OutlineAllInit(packet, pOutlineEnv, fr, odev);
}

u_long128* nobbOutlinePreRoutine(u_long128* packet, nobbOutlineDrawEnv* pOutlineEnv, nobbOutlineObjEnv* objenv) {
  return pre_routine(packet, pOutlineEnv, objenv, true);
}

void nobbOutlineColorDefine(nobbOutlineDrawEnv* pOutlineEnv, nobbOutlineObjEnv*) {
  const int z = pOutlineEnv->bbox[0][2];
  pOutlineEnv->spritez = static_cast<u64>(static_cast<u32>(z));
  pOutlineEnv->alpha = nobb_alpha_of(z);
}

// Shared with the plain set; the strength it applies is the one nobbOutlineColorDefine stored.
u_long128* nobbOutlineExecution(u_long128* packet, nobbOutlineDrawEnv* pOutlineEnv) {
  return OutlineExecution(packet, pOutlineEnv);
}

void nobbPacketKickPath3(u_int ptr, u_int size) { PacketKickPath3(ptr, size); }
void nobbPacketDump(u_long128* buf, u_int size) { PacketDump(buf, size); }
u_long128* nobbInitEffectBufAll(u_long128* packet) { return InitEffectBufAll(packet); }

u_long128* nobbEffectBufEnable(u_long128* buf, nobbOutlineDrawEnv* env, u_long fmask, u_long zmask) {
  return EffectBufEnable(buf, env, fmask, zmask);
}

u_long128* nobbEffectBufEnableNXY(u_long128* buf, nobbOutlineDrawEnv* env, u_long fmask, u_long zmask) {
  return EffectBufEnableNXY(buf, env, fmask, zmask);
}

u_long128* nobbEffectBufDisable(u_long128* packet, nobbOutlineDrawEnv* env, u_long fmask, u_long zmask) {
  return EffectBufDisable(packet, env, fmask, zmask);
}

u_long128* nobbEffectBufDisableNXY(u_long128* packet, nobbOutlineDrawEnv* env, u_long fmask, u_long zmask) {
  return EffectBufDisableNXY(packet, env, fmask, zmask);
}

u_long128* nobbInitEffectBufB(u_long128* packet, nobbOutlineDrawEnv* env) { return InitEffectBufB(packet, env); }

u_long128* nobbDrawSprite(u_long128* packet, nobbOutlineDrawEnv* env, u_long test, int alpha_switch, int tex_func) {
  return DrawSprite(packet, env, test, alpha_switch, tex_func);
}

u_long128* nobbDrawSpriteRegSet(u_long128* packet, nobbOutlineDrawEnv* env) { return DrawSpriteRegSet(packet, env); }

u_long128* nobbSetGsRegister(u_long128* packet, u_long addr, u_long data) { return SetGsRegister(packet, addr, data); }

// Uses the XYOFFSET already in context 2 and leaves its depth test at always, with colour and
// depth writes back on.
u_long128* nobbInitAlphaPlane(u_long128* packet, nobbOutlineDrawEnv* env) {
  u64* q = gspk::gif_packed(q64(packet), 8, true, kSpritePrim, gspk::regs(gspk::GIF_AD));
  q = gspk::ad(q, SCE_GS_FRAME_2, env->fr_page | 0xFFFFFF000A0000ull);  // alpha alone
  q = gspk::ad(q, SCE_GS_ZBUF_2, kZbufNoWrite);
  q = gspk::ad(q, SCE_GS_TEST_2, 0x30000);
  q = gspk::ad(q, SCE_GS_RGBAQ, 0x80000000u);
  q = box_sprite(q, env);
  q = gspk::ad(q, SCE_GS_FRAME_2, env->fr_page | kFrameFmt);
  return q128(gspk::ad(q, SCE_GS_ZBUF_2, kZbuf));
}
