// The plain-function effects: an effect-family record whose phases come from
// a file-static table indexed by bun0 (init, main, delete and, for the placed
// fire only, a second main), whose Work starts with a particle pool, and
// whose draw is its DrEff. What every such effect file shares lives here: the
// claim of a record, the release of a delete phase, the camera-facing model
// matrix, the screen window and the packet sends.
#pragma once

#include <bit>

#include "effects/framework/cvgifpacket.h"
#include "effects/framework/cvmodel.h"
#include "effects/framework/cvobject.h"
#include "effects/framework/cvobjwork.h"
#include "effects/framework/cvtexmanager.h"
#include "effects/framework/cvtypes.h"
#include "platform/ee/memory.h"
#include "world/objwork.h"

typedef void (*CvPhaseFunc)(_objwork*);
constexpr int CV_PROC_PHASES = 4;
typedef CvPhaseFunc CvPhaseTable[CV_PROC_PHASES];

// Runs the phase of bun0. A phase outside the table or without a function
// does nothing.
inline void cvProcDispatch(const CvPhaseTable& tbl, _objwork* objw) {
  const int phase = objw->bun0;
  if (phase < 0 || phase >= CV_PROC_PHASES || tbl[phase] == nullptr) return;
  tbl[phase](objw);
}

// Claims a record of the object pool and a work block of `bytes` for effect
// `type`: stat0 6, stat1 type, bun0 `phase`, posi (vf x, y, z, 1) or, with
// keep_w, the four words as they are; spd and rot cleared; no callbacks.
// Null when no record or no block is free; a record whose block could not be
// had is released again.
_objwork* cvProcClaim(int type, int phase, int bytes, const float* vf, bool keep_w = false);
// Binds a record that the caller found free to work for effect `type`, as
// a claim does (a null vf keeps the record's posi).
void cvProcBind(_objwork* objw, int type, int phase, void* work, const float* vf, bool keep_w = false);
// Undoes a claim whose pool could not be had: the work block and the record
// are freed.
void cvProcAbort(_objwork* objw);

// The common end of a delete phase: the pool block goes back (when there is
// one) and its pointers are cleared, then the work record, then the object
// record.
template <class W, class P>
inline void cvProcRelease(_objwork* objw, W* work, CObjwork<P>* pool) {
  pool->free();
  Delete(Heap(), work);
  cvEraseObjwork(objw);
}

// A two-slot particle model of the area's buffer, built on the two slots;
// null when the buffer has no room.
CBillBoardTwin<64, 64>* cvNewTwinModel(int mask_slot, int fire_slot);
// A billboard of the area's buffer on the slot; null when the buffer has
// no room.
CBillBoard* cvNewBillBoard(int slot);

// Draws every live particle of pool (in pool order) as a masked flash of
// the twin model `data`, copied to the scratchpad first (*in_use points at
// the copy): scale and colour from look(particle, &rgba), which returns the
// side; the particle's m_posi and m_stq place and scroll it, and `alpha`
// blends the colour layers (additive by default). Ends with the effect
// pass's environment.
CBillBoardTwin<64, 64>* cvTwinModelToSPAD(const CBillBoardTwin<64, 64>* data);
template <class P, class F>
void cvDrawTwinParticles(const CBillBoardTwin<64, 64>* data, CBillBoardTwin<64, 64>** in_use, const CObjwork<P>& pool,
                         F look, u64 alpha = 0x58);

// The passes of a masked flash (the twin models' draws): one vertex (ST,
// RGBAQ with alpha a, XYZF2); the mask pass's registers (the frame's alpha
// takes the mask, colour and depth stay) for the picture of `slot`; a
// colour layer's registers (blend `alpha` through the mask, colour only,
// the picture repeating in its rectangle), which give the picture's
// rectangle; and the end of a layer (the alpha test off again, so the next
// layer also clears the mask).
inline void cvTwinVertex(CGifPacket* pk, float s, float t, const CIVector& c, int a, const CIVector& xy) {
  CGifPacket::CData* d = pk->Buffer();
  // The three quadwords at once where they stay inside the scratchpad; the
  // packet's own writes (which drop what would not) otherwise.
  if (ee_addr(d) >= ee::kScratchBase && ee_addr(d) + 48 <= ee::kScratchBase + ee::kScratchSize) {
    d[0].f[0] = s;
    d[0].f[1] = t;
    d[0].f[2] = 1.0f;
    d[0].ui[3] = 0;
    d[1].si[0] = c.r;
    d[1].si[1] = c.g;
    d[1].si[2] = c.b;
    d[1].si[3] = a;
    d[2].si[0] = xy.x;
    d[2].si[1] = xy.y;
    d[2].si[2] = xy.z;
    d[2].ui[3] = 0;
    pk->Advance(3);
    return;
  }
  pk->Put(std::bit_cast<u32>(s), std::bit_cast<u32>(t), std::bit_cast<u32>(1.0f), 0);
  pk->Put(c.r, c.g, c.b, a);
  pk->Put(xy.x, xy.y, xy.z, 0);
}
void cvTwinMaskEnv(CGifPacket* pk, u64 tex0, int slot);
CTexManager::FENV cvTwinLayerEnv(CGifPacket* pk, u64 alpha, u64 tex0, int slot);
void cvTwinLayerEnd(CGifPacket* pk);

// Some corner of the box posi + bmin .. posi + bmax projects into the
// screen window in front of the camera.
bool cvBoxSeen(const float* posi, const float* bmin, const float* bmax);

// One frame of every live particle of pool (their Func); how many stay
// alive.
template <class P>
inline int cvProcUpdate(CObjwork<P>& pool) {
  int alive = 0;
  for (P* p = pool.Begin(); p; p = pool.Next(p)) {
    p->Func();
    alive += p->m_stat0 != 0;
  }
  return alive;
}

// The finish phase of an effect object that is its own particle pool: its
// particles live out their time, and the frame without one frees the pool,
// the object and the record.
template <class T>
inline void cvProcFinish(T* obj, _objwork* objw) {
  if (cvProcUpdate(*obj) != 0) return;
  obj->free();
  Delete(Heap(), obj);
  cvEraseObjwork(objw);
}

// A pool of n elements; false when a block of at least one element could
// not be had.
template <class P>
inline bool cvProcReset(CObjwork<P>* pool, int n) {
  pool->Reset(n);
  return n <= 0 || pool->m_begin.get() != nullptr;
}

// Model to screen for a square particle of side `scale` at `at`: scaled,
// spun by `spin` in its own plane, turned by minus the camera angles x, y, z
// in that order so that it faces the camera, moved to `at` and projected
// with the world-to-screen matrix.
void cvFaceCameraMatrix(CFMatrix* m, float scale, const float* at, float spin = 0.0f);

// The screen window of the effect draws (12.4): the 640 x 224 picture
// centred on 2048 with a 64-pixel margin.
constexpr int CV_WIN_X0 = 0x6801, CV_WIN_X1 = 0x97ff, CV_WIN_Y0 = 0x7501, CV_WIN_Y1 = 0x8aff;
inline bool cvInWindow(int x, int y) { return x >= CV_WIN_X0 && x <= CV_WIN_X1 && y >= CV_WIN_Y0 && y <= CV_WIN_Y1; }
// A projected point the GS can take: x, y and depth / 16 fit 16 bits.
inline bool cvFits16(const int* p) {
  auto u16ok = [](int v) { return v >= 0 && v <= 0xffff; };
  return u16ok(p[0]) && u16ok(p[1]) && u16ok(p[2] >> 4);
}

// Scratchpad buffers of the particle draws.
constexpr u32 CV_SPAD_BUF0 = 0x70000000u;
constexpr u32 CV_SPAD_BUF1 = 0x70001000u;
constexpr u32 CV_SPAD_BUF2 = 0x70002000u;
// Where a draw keeps its copy of a particle model (past the buffers).
constexpr u32 CV_SPAD_MODEL = 0x70003800u;

// Two scratchpad packets used in turn: the one being built and the one the
// GIF channel may still be reading. Send waits for the channel, sends the
// current one (through the memory FIFO while it is on) and starts the other.
class CvPacketPair {
 public:
  CvPacketPair(u32 buf0, u32 buf1);
  CGifPacket& Packet() { return m_pk; }
  void Send();
  // Drops what was built since the last send.
  void Cancel() { m_pk.Cancel(); }
  // The standard environment of the effect pass, sent and waited for.
  void Close();

 private:
  CGifPacket m_pk;
  u32 m_buf[2];
  int m_cur = 0;
};

// One frame of a scrolling texture layer (s, t, ds, dt): s += ds and t +=
// dt, each brought back into [1, 2] by one whole step.
inline void cvScrollLayer(CFVector* l) {
  auto wrap = [](float v) { return v < 1.0f ? v + 1.0f : v > 2.0f ? v - 1.0f : v; };
  l->x = wrap(l->x + l->z);
  l->y = wrap(l->y + l->w);
}

template <class P, class F>
void cvDrawTwinParticles(const CBillBoardTwin<64, 64>* data, CBillBoardTwin<64, 64>** in_use, const CObjwork<P>& pool,
                         F look, u64 alpha) {
  CBillBoardTwin<64, 64>* model = cvTwinModelToSPAD(data);
  *in_use = model;
  CvPacketPair pair(CV_SPAD_BUF0, CV_SPAD_BUF1);
  alignas(16) CFMatrix m;
  alignas(16) CIVector rgba;
  for (P* p = pool.Begin(); p; p = pool.Next(p)) {
    cvFaceCameraMatrix(&m, look(p, &rgba), p->m_posi);
    if (model->MakePacket2(&pair.Packet(), &m, &rgba, p->m_stq, alpha)) pair.Send();
  }
  pair.Close();
}
