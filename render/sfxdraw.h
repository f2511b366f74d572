// Part drawing: the vertex transform of each part, its GS environment and
// triangle strips sent at once on the GIF channel from double-buffered
// scratchpad packets, the sphere-mapped specular pass, and the outline
// around each part.
#pragma once

#include "platform/ee/eetypes.h"
#include "platform/vu/libvu0.h"
#include "render/outline.h"
#include "render/sfxdata.h"

struct tagSFXOBJ;

// Quadwords of one strip packet with its DMA tag.
constexpr int SFX_PACKET_QWC = 272;

// The strip packets' scratchpad buffers (0x0000 and 0x1100) and the one
// being filled; the outline packets, written through the uncached window.
extern u_long128* SfxPacketBuff[2];
extern int SpActive;
extern u_long128 PacketBuffer1[256];
extern u_long128 PacketBuffer2[512];
// The record's outline state for the outline routines.
extern nobbOutlineObjEnv LineObjEnv;

// Draws every part of one record, last part first.
void SfxDrawOutLine(tagSFXOBJ* pObj);
// Part PartsNum's environment and strips (LastStripNum strips).
void SfxPacketMake(tagSFXOBJ* pObj, int PartsNum, TYPE_STRIP* pStrip, TYPE_UV2* pUv, IVECTOR* pColorI,
                   IVECTOR* pVertexI, IVECTOR* pSpecUVI, int LastStripNum);
// The specular pass of the same strips.
void SfxPacketMakeLight(tagSFXOBJ* pObj, int PartsNum, TYPE_STRIP* pStrip, TYPE_UV2* pUv, IVECTOR* pColorI,
                        IVECTOR* pVertexI, IVECTOR* pSpecUVI, int LastStripNum);
