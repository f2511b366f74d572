// Pieces the feedback effects share: the camera-facing matrix, the
// projected-vertex tests, the packet quadwords of one vertex and the
// following of what the hero carries.
#pragma once

#include "effects/framework/cvgifpacket.h"
#include "effects/framework/cvmodel.h"
#include "effects/framework/cvstrip.h"
#include "effects/framework/cvtypes.h"
#include "effects/framework/cvvu0.h"
#include "world/objwork.h"

// out = wsm x T(pos) x Rz(-az) x Ry(-ay) x Rx(-ax) x local, with (ax, ay, az)
// the camera's angles: a shape drawn in its own plane turned to face the
// camera and placed at pos. out may be local.
void cvFacingMatrix(CFMatrix* out, const float* pos, const CFMatrix& local);
// diag(sx, sy, sz, 1).
void cvScaleMatrix(CFMatrix* out, float sx, float sy, float sz);

// A projected vertex fits the GS's 16-bit coordinates (x, y and z / 16).
inline bool cvInRange(const CIVector& v) { return (CPacketStrip::ClipFlags(v) & CPacketStrip::CLIP_FLG_Z) != 0; }
// It lies in the 640 x 224 picture with a 64-pixel margin.
inline bool cvOnScreen(const CIVector& v) { return (CPacketStrip::ClipFlags(v) & CPacketStrip::CLIP_FLG_XY) != 0; }

// Packed RGBAQ of a colour (r, g, b, a).
inline void cvPutColor(CGifPacket* pp, const CIVector& c) {
  pp->Put(static_cast<u32>(c.r), static_cast<u32>(c.g), static_cast<u32>(c.b), static_cast<u32>(c.a));
}
// Packed XYZ2 (or XYZF2) of a projected vertex; kick false sets ADC.
inline void cvPutXyz(CGifPacket* pp, const CIVector& v, bool kick) {
  pp->Put(static_cast<u32>(v.x), static_cast<u32>(v.y), static_cast<u32>(v.z), kick ? 0u : CPacketStrip::ADC);
}

// A camera-facing sprite of side zoom at pos in colour c: its two corners
// written at model->m_regs, which moves past them. The first corner never
// kicks the drawing; the second does when both fit the GS's range and one
// lies in the window.
void cvPutFacingSprite(CBillBoardSprite* model, const float* pos, float zoom, const CIVector& c);
// Closes the sprites written since model->Open(pp) under one sprite tag.
void cvCloseSprites(CGifPacket* pp, CBillBoardSprite* model);

// The release check of an effect that follows what the hero carries: on
// the first update that finds the hero holding nothing after holding
// something, *posi is copied into the record's own posi and followed from
// there; then *held becomes what the hero holds now.
void cvFollowHeld(_objwork* objw, EEPtr<CFVector>* posi, EEPtr<_objwork>* held);

// The state of an additive glow in context 2 under one A+D tag: ALPHA
// additive, Z writes masked, TEST 0x73001, tex0, bilinear filtering and a
// region clamp to slot's picture.
void cvAddGlowEnv(CGifPacket* pp, u64 tex0, int slot);

// Copies bytes (rounded up to whole quadwords) into the scratchpad at dst
// and waits for the copy.
void cvCopyToSpad(void* dst, const void* src, u32 bytes);
