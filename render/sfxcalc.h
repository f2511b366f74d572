// The vertex transform of a model part on VU0: positions to screen
// coordinates, normals to lit colours and to sphere-map texture coordinates,
// and the part's screen box. The part's data reach VU0 data memory by VIF0
// DMA in batches; the microprogram (render/vu/sfxvu0.h) runs once per
// element.
#pragma once

#include "platform/dma/libdma.h"
#include "platform/vu/libvu0.h"

struct tagSFXOBJ;
struct PARTS;

// A part has at most this many vertices and normals.
constexpr int SFX_VERTEX_MAX = 2048;
// The w of a vertex outside the accepted range: the GS's no-kick bit.
constexpr int SFX_VERTEX_NOKICK = 0x8000;

// Per vertex x, y in 12.4, z as depth x 16, w 0 or SFX_VERTEX_NOKICK.
extern IVECTOR SfxVertexI[SFX_VERTEX_MAX];
// Per normal R, G, B (0..255) and A.
extern IVECTOR SfxColorI[SFX_VERTEX_MAX];
// Per normal the sphere map's U, V in 10.4.
extern IVECTOR SfxSpecUVI[SFX_VERTEX_MAX];
// The box of the accepted vertices so far (screen x, y, depth), and the
// part's box in 12.4: [0] the maximum, [1] the minimum.
extern FVECTOR vmin, vmax;
extern IVECTOR bboxTmp[2];

// The box's start: the minimum at the screen's far corner, the maximum at its
// near one, so that a part with no accepted vertex keeps a minimum above its
// maximum.
void SfxBoxInit();

// VU0 registers before a part: the light colour matrix, the colour scale,
// (scale, 1/255, morph weights), the accept window, the box, the rejected
// vertex's w and the flags that reject.
void Vu0RegisterInit(FMATRIX lc, FVECTOR c, FVECTOR sc, FVECTOR clip, FVECTOR vmin, FVECTOR vmax, int adc, int mac);
void SetMatrix(FMATRIX m0);
void SetMatrix4(FMATRIX m0, FMATRIX m1, FMATRIX m2, FMATRIX m3);
void GetRegister(FVECTOR vmin, FVECTOR vmax);

// One microprogram call per element, vf1 stored to out, out stepping by one
// quadword. vi1, vi2 and vi3 are VU0 data addresses (quadwords) of the first
// element, of the second morph target and of the weights.
void RotTransPers(IVECTOR* out, int vi1, int n);
void RotTransPersWeight(IVECTOR* out, int vi1, int vi3, int n);
void RotTransPersMime(IVECTOR* out, int vi1, int vi2, int vi3, int n);
void GetRgb(IVECTOR* out, int vi1, int n);
void GetRgbWeight(IVECTOR* out, int vi1, int vi3, int n);
void GetRgbMime(IVECTOR* out, int vi1, int vi2, int vi3, int n);
void GetSpecUV(IVECTOR* out, int vi1, int n);
void GetSpecUVWeight(IVECTOR* out, int vi1, int vi3, int n);
void GetSpecUVMime(IVECTOR* out, int vi1, int vi2, int vi3, int n);

// Waits until the channel's start bit is clear; starts a source chain at
// Addr (a DMA address: bit 31 for the scratchpad).
void DmaSync_Mac(sceDmaChan* DmaChan);
void DmaSend_Mac(sceDmaChan* DmaChan, u_int Addr);

// The transform of one part into pVertexI, pColorI and pSpecUVI (the
// specular coordinates only when the part's SpecType is set), and bboxTmp.
void SfxFixCalc(tagSFXOBJ* pObj, PARTS* pParts, IVECTOR* pVertexI, IVECTOR* pColorI, IVECTOR* pSpecUVI);
void SfxSkinCalc(tagSFXOBJ* pObj, PARTS* pParts, IVECTOR* pVertexI, IVECTOR* pColorI, IVECTOR* pSpecUVI);
void SfxMimeCalc(tagSFXOBJ* pObj, PARTS* pParts, IVECTOR* pVertexI, IVECTOR* pColorI, IVECTOR* pSpecUVI);
