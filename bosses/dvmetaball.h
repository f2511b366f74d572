// Boss 1's body: the iso-surface of the field its balls make, sampled on a
// grid, polygonised into triangle strips and drawn straight on the GS from
// the scratchpad. The rebuild runs over four frames (grid bounds and half
// the density, the other half, then the two halves of the polygonising) into
// the hidden one of two strip buffers, which is shown once it is finished.
//
// A ball of radius rr adds (1 - (d / rr)^2)^2 to the field at distance d
// below rr; the surface is where the field equals the threshold.
#pragma once

#include "bosses/dvboss01.h"

// The 12 cell edges in the order they are tested, as pairs of corner
// numbers times 4.
extern const int dvMetaEdgeOrder[24];
// Strips a packet holds at most, and the scratchpad halves they alternate in.
constexpr int DV_META_PACKET_STRIPS = 30;
constexpr int DV_META_PACKET_ADDR[2] = {0x70000000, 0x70002000};
constexpr u32 DV_META_PACKET_QWC = 512;
// PRIM and register lists of the surface's strips.
constexpr u64 DV_META_PRIM_FLAT = 0x10C;
constexpr u64 DV_META_PRIM_TEX = 0x1C;
constexpr u64 DV_META_PRIM_ALPHA = 0x40;
constexpr u64 DV_META_REGS_FLAT = 0x51;
constexpr u64 DV_META_REGS_TEX = 0x512;

// One quarter of the rebuild by meta_draw_now, then the next phase.
void dvDrawMetaSubSub(OBJWORK* objw);
void dvDrawMetaSub10(OBJWORK* objw);
void dvDrawMetaSub11(OBJWORK* objw);
void dvDrawMetaSub14(OBJWORK* objw);
void dvDrawMetaSub17(OBJWORK* objw);
// The grid's origin and size over the first meta_num balls (the four steps
// of the bounds, the grid clipped to the grid buffer); lo gets the origin.
void dvMetaGridBounds(dvBoss01Data* w, FVECTOR lo);

// Samples max[0] x max[1] x max[2] points from min with spacing ds over the
// first meta_num balls, k innermost, into mbc; p_pos gets the position after
// the last slice. Returns the cursor after the last point.
dvMetaBlockData* dvCalcDensity3(FVECTOR min, dvMetaData* mm, int meta_num, dvMetaBlockData* mbc, float disp, FVECTOR ds,
                                int max[3], FVECTOR p_pos);
// The crossings of a cell's edges (corner points mb) in edge order; the
// number of crossed edges.
int dvCalcMetaPoint3(float disp, dvMetaPos mp[12], dvMetaBlockData* mb[8], const int order[24]);
// Copies the flagged points of mp, in order, into pms (at most a strip's
// six).
void dvCopyMetaStripData(dvMetaStrip* pms, dvMetaPos mp[12]);
// How many of x, y, z the two points share exactly.
int dvCheckMetaPos(dvMetaPos* mmp1, dvMetaPos* mmp2);
void dvChangeMetaPos(dvMetaPos* mmp1, dvMetaPos* mmp2);
// Puts five crossings into strip order.
void dvMetaReorderFive(dvMetaPos* list[5]);

// Draws n_strip strips of mpp: mode dvM_DRAW_NORMAL lit flat colour,
// dvM_DRAW_TEX textured by the normal, dvM_DRAW_CLEAR the same blended;
// other modes draw nothing.
void dvDrawTriangleStripMeta(FVECTOR org_pos, FVECTOR rot, dvMetaStrip* mpp, int n_strip, FVECTOR color0, FVECTOR lvec,
                             int mode, int tex);
void dvDrawTriangleStripMetaSub00(FVECTOR org_pos, FVECTOR rot, dvMetaStrip* mpp, int n_strip, FVECTOR color0);
void dvDrawTriangleStripMetaSub01(FVECTOR org_pos, FVECTOR rot, dvMetaStrip* mpp, int n_strip, FVECTOR color0,
                                  FVECTOR lvec, int tex, int blend);
// A vertex's colour channel: diffuse d, specular s, base and highlight
// colour; 0 to 255.
int dvMetaShade(float d, float s, float base, float highlight);
