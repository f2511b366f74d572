// Pieces the water effects share: the blocks of their singletons, the state packet
// of a textured particle draw, the billboard quad of one particle, a
// segment's crossing of a plane and the turn of a model's z axis onto a
// normal.
#pragma once

#include "effects/framework/cvgifpacket.h"
#include "effects/framework/cvmodel.h"
#include "effects/framework/cvobject.h"
#include "effects/framework/cvobjwork.h"
#include "effects/framework/cvsingleton.h"
#include "effects/framework/cvtypes.h"

// Builds the blocks of a particle set and tells whether all total particles
// were had.
template <class T>
bool cvEnvReset(CObjworkS<T>* set, int total, int block) {
  set->Reset(total, block);
  int have = 0;
  for (auto* n = set->m_objlist.first(); n != set->m_objlist.sentinel(); n = n->m_next) have += n->m_param.capacity();
  return have == total;
}

// The state of a textured particle draw in context 2: ALPHA, Z writes
// masked, TEST, TEX0 of the slot (colour component tcc, modulate), bilinear
// filtering and a region clamp to the slot's picture.
void cvEnvDrawEnv(CGifPacket* pp, u64 alpha, u64 test, int slot, int tcc);

// One billboard through m as a triangle strip of its four corners (ST,
// RGBAQ, XYZF2 under a tag of its own) in colour c; 0, and nothing left in
// the packet, when a corner does not fit the GS's range or none lies in the
// window.
int cvEnvQuad(CGifPacket* pp, const CBillBoard* model, CFMatrix& m, const CIVector& c);

// Where the segment p0 to p1 meets the plane (n in x, y, z, offset in w):
// true with the point in x when it crosses within the segment; a segment
// parallel to the plane or of no length never does.
bool cvEnvCross(const CFVector& p0, const CFVector& p1, const CFVector& plane, CFVector* x);

// m turned so that its z axis (after what m already does) lies along n:
// about y by atan2(n.x, |n.yz|), then about x by -atan2(n.y, n.z).
void cvEnvTurnToNormal(CFMatrix* m, const CFVector& n);

// The distance between two points over x, y and z.
float cvEnvDistance(const CFVector& a, const CFVector& b);
