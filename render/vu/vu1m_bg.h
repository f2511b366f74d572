// The VU1 programs of the background layers, the lit map and the hit-model
// view. Each is a stored microprogram image loading at micro address 0,
// linked by copying its first quadword (rvAddRef). They read the block data
// of vpmblock.h and the map programs' attributes (940 to 942, 919, 922).
//
// ts_vu1m_bg: MSCAL 6 takes the attributes (scroll, 940, 941, the layer
// template at 942, whose PRIM and registers are those of TS_BG_GIFTAG_*);
// MSCAL 8 takes the layer's matrix at 912 (view-to-screen times the layer's
// rotation, no translation). Passes are drawn at depth 1 without fog: the
// layer lies at infinite distance, behind everything the map draws.
//
// ts_vu1m_avi: MSCAL 6 ends the common attribute packet of the animated map;
// it keeps nothing (the programs that follow read data memory themselves).
//
// ts_vu1m_av1, ts_vu1m_av2: MSCAL 6 takes the world-to-screen matrix at 912,
// the attributes and the template's low half at 943 (its high half is not
// read: the registers are ST, RGBAQ, XYZF2), and one (944 to 948) or two
// (944 to 953) light blocks (TSAVLBLK). Each vertex's colour is the quad's
// colour times, per channel, the sum over the lights of a + b d, d its
// distance to the light, each light's factor held between its near and far
// colours; the result is capped by word 3 of the block's near colour.
//
// ts_vu1m_av1o: the plain map pass (fog, the block's PRIM) of ts_vu1m_iv.
// Its pass entry reads every parameter from data memory, so blocks drawn
// after it is loaded need no MSCAL of their own: their MSCNT continues at
// the pass entry every map program shares.
//
// p_vu1o_iv: MSCAL 2 takes the world-to-screen matrix at 912 and 941; each
// pass is drawn untextured with the quads' colours (Gouraud strips).
#pragma once

#include "platform/ee/eetypes.h"
#include "platform/vu/vu.h"

constexpr int TS_VU1M_BG_SIZE = 458;
constexpr int TS_VU1M_AVI_SIZE = 134;
constexpr int TS_VU1M_AV1_SIZE = 210;
constexpr int TS_VU1M_AV2_SIZE = 255;
constexpr int TS_VU1M_AV1O_SIZE = 192;
constexpr int P_VU1O_IV_SIZE = 423;

enum {
  VU1BG_ENTRY_ATTR = 6,
  VU1BG_ENTRY_LAYER = 8,
  VU1BG_LAYER_MATRIX = 912,
  VU1AV_ENTRY = 6,
  VU1AV_TEMPLATE = 943,
  VU1AV_LIGHT0 = 944,
  VU1AV_LIGHT1 = 949,
  VU1O_ENTRY = 2,
};

// A light block as the lit programs read it (five quadwords).
struct TSAVLBLK {
  float a[4];     // intercepts per channel
  float b[4];     // slopes per channel
  float col[4];   // near colour; w the cap of a vertex's channels
  float coli[4];  // far colour
  float pos[4];   // position
};
static_assert(sizeof(TSAVLBLK) == 80);

extern u_long128 ts_vu1m_bg[vu::micro_image_bytes(TS_VU1M_BG_SIZE) / 16];
extern u_long128 ts_vu1m_avi[vu::micro_image_bytes(TS_VU1M_AVI_SIZE) / 16];
extern u_long128 ts_vu1m_av1[vu::micro_image_bytes(TS_VU1M_AV1_SIZE) / 16];
extern u_long128 ts_vu1m_av2[vu::micro_image_bytes(TS_VU1M_AV2_SIZE) / 16];
extern u_long128 ts_vu1m_av1o[vu::micro_image_bytes(TS_VU1M_AV1O_SIZE) / 16];
extern u_long128 p_vu1o_iv[vu::micro_image_bytes(P_VU1O_IV_SIZE) / 16];
