/*
 * Picks the mirror to show, builds a reflected camera for it and draws the reflection in two
 * stages: scene into a buffer, then surface textured from that buffer. ts_mir_set reads the area's
 * records and has to run first. ts_mir_work then selects a mirror for the frame and leaves camera,
 * view volumes and screen bounds in hfmcam, the state that the drawing steps share. rvMirDraw
 * consumes it, swapping the mirror matrices into GameGbl around the object pass. A type of 0 in
 * hfmcam means no mirror, and the later steps then do nothing. The scratchpad serves first for
 * projections, later for the surface packet.
 */
#include "render/mirror.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/dma/libdma.h"
#include "platform/ee/memory.h"
#include "platform/graph/gstypes.h"
#include "platform/graph/libgraph.h"
#include "platform/kernel/kernel.h"
#include "render/gsenv.h"
#include "render/gspacket.h"
#include "render/map.h"
#include "render/mapbg.h"
#include "render/mapdraw.h"
#include "render/packet.h"
#include "render/screnv.h"
#include "render/sfxsys.h"
#include "render/vu/vpmblock.h"
#include "render/vu/vu1m_mirr.h"
#include "system/debugtext.h"
#include "system/gamework.h"
#include "world/camera.h"
#include "world/drawof.h"
#include "world/objwork.h"

s32 tsmirflush;
s32 tsoldflush;
HFMIRC hfmcam;
// The entries hold pointers into the area's mirror data, not copies, so those data must stay in
// place while the mirrors are in use. An entry's index also selects its pair in the scale table.
HFMIR hfmirbuf[TS_FMIR_MAX];
HCMIR hcmirbuf[TS_CMIR_MAX];
s32 hfmircnt, hcmircnt;
float* hfm_scale;
float* hcm_scale;

namespace {

using namespace gspk;

constexpr float kPi = 3.141592f;
constexpr float kPi2 = 6.283184f;
constexpr float kHalfPi = 1.570796f;
constexpr float kClipMarginMap = 1773.62f;
constexpr float kClipMarginObj = 512.0f;

// The frame's saved matrices while the mirror camera's stand in.
FMATRIX saved_vsm, saved_wvm, saved_wsm;

// Record geometry is checked for 4-byte alignment and no more, so callers copy a vector into a
// local and set its fourth word to 1 before projecting it.
void load4(FVECTOR out, const float* p) { std::memcpy(out, p, 16); }

// The GS clear of the 640 x 224 view at (1728, 1936) as six A+D quadwords.
u_long128* put_clear(u_long128* q, u_long a) {
  sceGsClear c;
  // Clears to black at depth 0, with the caller's alpha: 128 for the mirror buffer, 0 in the
  // surface packet. The origin centres the view on 2048, as 2048 - 320 = 1728 and 2048 - 112 =
  // 1936.
  sceGsSetDefClear(&c, 3, 1728, 1936, 640, 224, 0, 0, 0, a, 0);
  std::memcpy(q, &c, sizeof c);
  return q + sizeof c / 16;
}

// The scratchpad work area of the projections.
IVECTOR* work_iv() { return ee_ptr<IVECTOR>(ee::kScratchBase); }
// The same memory as work_iv: writing one array destroys the other, so a user of both must be done
// with the first before filling the second.
FVECTOR* work_fv() { return ee_ptr<FVECTOR>(ee::kScratchBase); }

// The limits are 12.4 values: -65536 is pixel -4096 and 131072 is pixel 8192, so a vertex may lie
// up to 4096 pixels outside the 0 to 4096 drawing space on either side. Depth must fit 16 bits.
bool rtpc(const IVECTOR v) {
  return v[0] >= -65536 && v[0] <= 131072 && v[1] >= -65536 && v[1] <= 131072 && v[2] >= 0 && v[2] <= 65535;
}

// The outline through the game camera into out; 1 at the first vertex out
// of the GS range. The centre's screen position goes to cx, cy and its
// depth to *depth.
int ts_fmir_rtp(HFMIR* m, IVECTOR* out, u32* depth) {
  for (u32 i = 0; i < m->count; ++i) {
    FVECTOR v;
    load4(v, m->vert + 4 * i);
    v[3] = 1.0f;
    sceVu0RotTransPers(out[i], GameGbl.wsm, v, 1);
    if (!rtpc(out[i])) return 1;
  }
  FVECTOR c;
  load4(c, m->center);
  c[3] = 1.0f;
  IVECTOR s;
  sceVu0RotTransPers(s, GameGbl.wsm, c, 1);
  // Turns 12.4 into pixels, 32768 becoming 2048.0. An early return above leaves cx, cy and *depth
  // as they were, so callers must test the result before they use them.
  m->cx = static_cast<float>(s[0]) / 16.0f;
  m->cy = static_cast<float>(s[1]) / 16.0f;
  *depth = static_cast<u32>(s[2]);
  return 0;
}

// The curved counterpart of ts_fmir_rtp. The centre and depth are those of facet men, so m->men
// must be set before the call.
int ts_cmir_rtp(HCMIR* m, u32* depth) {
  IVECTOR* out = work_iv();
  for (u32 i = 0; i < m->count; ++i) {
    FVECTOR v;
    load4(v, m->vert + 4 * i);
    v[3] = 1.0f;
    sceVu0RotTransPers(out[i], GameGbl.wsm, v, 1);
    if (!rtpc(out[i])) return 1;
  }
  FVECTOR c;
  load4(c, m->center + 4 * m->men);
  c[3] = 1.0f;
  IVECTOR s;
  sceVu0RotTransPers(s, GameGbl.wsm, c, 1);
  m->cx = static_cast<float>(s[0]) / 16.0f;
  m->cy = static_cast<float>(s[1]) / 16.0f;
  *depth = static_cast<u32>(s[2]);
  return 0;
}

float dot3(const float* a, const float* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// The outline sorts of the screen clip (12.4 integers).
int ts_mir_cmpx(const void* a, const void* b) {
  const int* p = static_cast<const int*>(a);
  const int* q = static_cast<const int*>(b);
  // Compares instead of subtracting, which could overflow. Equal x falls back to depth.
  if (p[0] != q[0]) return p[0] < q[0] ? -1 : 1;
  return p[2] < q[2] ? -1 : p[2] > q[2] ? 1 : 0;
}
int ts_mir_cmpy(const void* a, const void* b) {
  const int* p = static_cast<const int*>(a);
  const int* q = static_cast<const int*>(b);
  if (p[1] != q[1]) return p[1] < q[1] ? -1 : 1;
  return p[2] < q[2] ? -1 : p[2] > q[2] ? 1 : 0;
}
int ts_mir_cmpz(const void* a, const void* b) {
  const int* p = static_cast<const int*>(a);
  const int* q = static_cast<const int*>(b);
  return p[2] < q[2] ? -1 : p[2] > q[2] ? 1 : 0;
}

// ts_setp_fxz: FRAME_1 = value behind its DIRECT.
u_long128* ts_setp_fxz(u_long128* q, u64 value) {
  // The DIRECT length counts the GIF tag and its one register. The flush makes the VIF wait for
  // the running VU1 program and its GS transfer, so that earlier geometry does not land in the new
  // frame buffer.
  q = put(q, 0, 0, VIF_FLUSH, vif_direct(2));
  q = gif_ad(q, 1, true);
  return ad(q, SCE_GS_FRAME_1, value);
}

// Points FRAME_1 at the mirror buffer and clears it. The 12 quadwords are the DMA tag, 3 from
// ts_setp_fxz, the VIF codes, the GIF tag and 6 of clear; the DMA count leaves out its own tag.
// Any change to the contents must change kQwc with it. Without room, p1_packet stays where it was.
void tsInitAtrVu1mIvMir0() {
  constexpr int kQwc = 12;  // 192 bytes
  if (!rvP1Room(kQwc)) return;
  u_long128* q = dma_tag(p1_packet, DMA_CNT, kQwc - 1);
  q = ts_setp_fxz(q, TS_MIR_FRAME1);
  q = put(q, 0, 0, VIF_FLUSH, vif_direct(7));
  q = gif_ad(q, 6, true);
  p1_packet = put_clear(q, 128);
}

// Hands the screen bounds made by ts_mir_screenclipC to the VU1 program. Five quadwords: the DMA
// tag and two pairs of unpack code and data.
void tsInitAtrVu1mIvMir1() {
  constexpr int kQwc = 5;  // 80 bytes
  if (!rvP1Room(kQwc)) return;
  u_long128* q = dma_tag(p1_packet, DMA_CNT, kQwc - 1);
  q = tsSetObjAttrUnpack(q, 1, VU1MIR_SMAX);
  std::memcpy(q++, hfmcam.smax, 16);
  q = tsSetObjAttrUnpack(q, 1, VU1MIR_SMIN);
  std::memcpy(q++, hfmcam.smin, 16);
  p1_packet = q;
}

void tsBackAtrVu1mIvMir() {
  constexpr int kQwc = 5;  // 80 bytes
  if (!rvP1Room(kQwc)) return;
  u_long128* q = dma_tag(p1_packet, DMA_CNT, kQwc - 1);
  // Puts back the FRAME_1 that tsInitAtrVu1mIvMir0 replaced, taken from the draw environment of
  // the current field: draw01 on odd GameGbl.fr, draw11 on even.
  const sceGsDrawEnv1& d = (GameGbl.fr & 1) ? GameGbl.db.draw01 : GameGbl.db.draw11;
  u64 frame;
  std::memcpy(&frame, &d.frame1, 8);
  q = ts_setp_fxz(q, frame);
  p1_packet = put(q, 0, 0, 0, VIF_FLUSH);
}

// The mirror map of the frame: the map record of area 0x0B00's pair, else
// the main map.
vpmINFO* mirror_map() {
  if (tsm1100 == TS_NONE) return &VpmInfo;
  V1100MIR* m = ee_ptr<V1100MIR>(tsm1100);
  // Flat mirror 0 and the curved mirror, whose selection sets count to 0, take infoA; higher
  // indices take infoB. An unset address falls back to the main map and not to the other record:
  // mirror 2 with addrB at TS_NONE gives VpmInfo.
  if (hfmcam.count != 0) {
    if (m->addrB != TS_NONE) return &m->infoB;
  } else if (m->addrA != TS_NONE) {
    return &m->infoA;
  }
  return &VpmInfo;
}

void tsSetClipRoadPacketMir(vpmINFO* info) {
  // The frame switch and clear come first because the background and blocks after them draw into
  // that buffer. Matrix, VU1 program and bounds must likewise be queued before the program is
  // started at VU1MIR_ENTRY.
  tsInitAtrVu1mIvMir0();
  tsSetMapREG();
  if (tscntdrawbg > 0) tsSetClipRoadPacketBG(hfmcam.vsm, 1);
  rvMakeUnpackVif1(&p1_packet, hfmcam.wsm, VU1M_WSM, 4);
  rvAddRef(ts_vu1m_mirr);
  tsInitAtrVu1mIvMir1();
  if (tscntdrawbg > 0) {
    ts_dmavif(0, vif_mscal(VU1MIR_ENTRY));
  } else {
    tsInitAtrVu1mIv(TS_MAP_GIFTAG_LO, TS_MAP_GIFTAG_HI, VU1MIR_ENTRY, &tsmapst);
  }
  if (info->block_head_ptr) ts_set_vpmblock(info);
  // Writes the data cache back to memory, where the DMA controller reads.
  FlushCache(0);
  tsBackAtrVu1mIvMir();
}

// Maps a 12.4 GS position to a texture coordinate of the 1024 x 256 buffer, so a surface vertex
// samples the point that lies at its own screen position. Pixel x 2048 gives (2048 - 1728) / 1024
// = 0.3125, and y 2048 with k = 0 gives 112 / 256 = 0.4375.
float get_s(float x) { return (x / 16.0f - 1728.0f) / 1024.0f; }
float get_t(float y, float k) { return ((y + k) / 16.0f - 1936.0f) / 256.0f; }

float mir_k() {
  const sceGsDrawEnv2* d = ts_get_draw2();
  u64 xy;
  std::memcpy(&xy, &d->xyoffset2, 8);
  // Bits 32 to 35 are the fraction of the vertical offset. A whole-line offset gives 8, half a
  // line in 12.4, which get_t adds; an offset that already has a fraction gives 0.
  return ((xy >> 32) & 0xF) == 0 ? 8.0f : 0.0f;
}

// One surface vertex: its XYZF2 quadword and its s, t; the projection's
// fourth word in *w.
void ts_mirpack_xyzst(u_long128* xyz, float st[2], const FMATRIX m, const float* v, float k, int* w = nullptr) {
  FVECTOR p;
  load4(p, v);
  p[3] = 1.0f;
  IVECTOR s;
  sceVu0RotTransPers(s, m, p, 0);
  // Clamped to the 16-bit fields of the vertex. s and t are computed from the clamped values, so
  // they match the position that is drawn: x = -160 becomes 0 and s = -1728 / 1024 = -1.6875.
  const int x = std::clamp(s[0], 0, 65535), y = std::clamp(s[1], 0, 65535);
  const int z = s[2] > 0xFFFFFF ? 0xFFFFFF : s[2];
  // A negative depth sets bit 15 of the fourth word, the ADC flag of the packed XYZF2 format: the
  // vertex still enters the GS queue but does not trigger the primitive it would complete.
  put(xyz, static_cast<u32>(x), static_cast<u32>(y), static_cast<u32>(z), s[2] < 0 ? 0x8000u : 0u);
  st[0] = get_s(static_cast<float>(x));
  st[1] = get_t(static_cast<float>(y), k);
  if (w) *w = s[3];
}

// The 15 quadwords that ts_mirpack_sub3 writes ahead of the vertices: DMA tag, GIF tag with 6
// clear registers, GIF tag with 5 settings, and the vertex GIF tag. It must follow any change to
// that header.
constexpr int kSurfaceVtxByte = 240;
// The surface packet's vertices the scratchpad holds: a flat mirror's fan
// takes its outline and two more, a curved mirror's strip its vertices.
constexpr u32 kSurfaceVtxMax = (ee::kScratchSize - kSurfaceVtxByte) / 48;

// Three quadwords a vertex, in the order ST, RGBAQ, XYZF2. ts_mirpack_sub3 fills the middle one
// and the two surface builders fill the others.
u_long128* surface_vertex(int i) { return ee_ptr<u_long128>(ee::kScratchBase + kSurfaceVtxByte + 48 * i); }

void set_st(int i, float s, float t, float q) { put_f(surface_vertex(i), s, t, q, 0.0f); }

void tsSetPacketMirFan3() {
  HFMIR* m = static_cast<HFMIR*>(hfmcam.mir.get());
  // The two extra vertices are the centre, which starts the fan, and a repeat of the first outline
  // vertex, which closes it.
  const int n = static_cast<int>(m->count) + 2;
  ts_mirpack_sub3(ee_ptr<u_long128>(ee::kScratchBase), n, TS_MIR_PRIM_FAN);
  const float k = mir_k();
  float st[2];
  ts_mirpack_xyzst(surface_vertex(0) + 2, st, GameGbl.wsm, m->center, k);
  const float s0 = st[0], t0 = st[1];
  set_st(0, s0, t0, 1.0f);
  for (u32 i = 0; i < m->count; ++i) {
    ts_mirpack_xyzst(surface_vertex(static_cast<int>(i) + 1) + 2, st, GameGbl.wsm, m->vert + 4 * i, k);
    float s = st[0], t = st[1];
    // Scales the distance from the centre and not the coordinate itself, so the middle of the
    // picture stays put: s0 = 0.3, s = 0.5 and vsmSx = 2 give 0.4.
    if (hfmcam.vsmFg & 1) {
      s = s0 + (s - s0) / hfmcam.vsmSx;
    } else if (hfmcam.vsmFg & 2) {
      t = t0 + (t - t0) / hfmcam.vsmSy;
    }
    set_st(static_cast<int>(i) + 1, s, t, 1.0f);
  }
  // Copies the finished vertex whole, so it must come after the loop that fills vertex 1.
  std::memcpy(surface_vertex(n - 1), surface_vertex(1), 48);
}

void tsSetPacketMirS3() {
  HCMIR* m = static_cast<HCMIR*>(hfmcam.mir.get());
  const int n = static_cast<int>(m->count);
  ts_mirpack_sub3(ee_ptr<u_long128>(ee::kScratchBase), n, TS_MIR_PRIM_STRIP);
  const float k = mir_k();
  // The flattened outline gives s and t: it is written into each vertex's
  // ST quadword first (its stride is three quadwords).
  FVECTOR* flat = reinterpret_cast<FVECTOR*>(surface_vertex(0));
  ts_make_dum(hfmcam.cent, m->dst, static_cast<int>(m->men), flat, n, 3);
  float sx = m->cx, sy = m->cy;
  // Chooses the fixed point of the scaling below: the hero as projected by the mirror camera, or
  // else the mirror's projected centre.
  if (hfmcam.posmode == 0 && GameGbl.pirwen) {
    FVECTOR h;
    load4(h, GameGbl.pirwen->posi);
    h[3] = 1.0f;
    IVECTOR s;
    sceVu0RotTransPers(s, hfmcam.wsm, h, 1);
    sx = static_cast<float>(s[0]) / 16.0f;
    sy = static_cast<float>(s[1]) / 16.0f;
  }
  const float sc = get_s(sx * 16.0f), tc = get_t(sy * 16.0f, k);
  for (int i = 0; i < n; ++i) {
    float st[2], ignore[2];
    FVECTOR fp;
    // Read out before set_st overwrites this quadword with the final s, t and q.
    std::memcpy(fp, surface_vertex(i), 16);
    u_long128 scratch;
    ts_mirpack_xyzst(&scratch, st, GameGbl.wsm, fp, k);
    int w = 0;
    // Drawn position and w come from the real vertex, while s and t came from the flattened one.
    // Multiplying s and t by q lets the GS interpolate them in perspective; a w of 160 gives q =
    // 0.1.
    ts_mirpack_xyzst(surface_vertex(i) + 2, ignore, GameGbl.wsm, m->vert + 4 * i, k, &w);
    // A vertex projected to depth 0 (on the camera's plane) has no
    // perspective divide; it keeps q = 1 rather than an infinite one.
    const float q = w != 0 ? 16.0f / static_cast<float>(w) : 1.0f;
    float s = st[0], t = st[1];
    if (hfmcam.scalex != 1.0f) s = sc + (s - sc) / hfmcam.scalex;
    if (hfmcam.scaley != 1.0f) t = tc + (t - tc) / hfmcam.scaley;
    set_st(i, s * q, t * q, q);
  }
}

}  // namespace

// Wraps an angle into -pi to pi by whole turns, at most five: 7.0 becomes 0.716816. An angle that
// takes all five is printed, and it is returned as it then stands, so 40 yields about 8.584.
float ts_rot_pai(float a) {
  const float in = a;
  for (int step = 1; step <= 5; ++step) {
    if (a > kPi) {
      a -= kPi2;
    } else if (a < -kPi) {
      a += kPi2;
    } else {
      return a;
    }
    if (step == 5) {
      UgPrint(4, 3, 30, scr_p[4], const_cast<char*>("RotPai %f %f"), static_cast<double>(in), static_cast<double>(a));
    }
  }
  return a;
}

float ts_atan2f(float y, float x) {
  // Answers x = 0 without the library, so a zero vector gives half pi where std::atan2 would give
  // 0.
  if (x == 0.0f) return y >= 0.0f ? kHalfPi : -kHalfPi;
  return std::atan2(y, x);
}

s32 ts_mirsys_ver(const void* data) { return static_cast<const s32*>(data)[2]; }

// The pointer difference is the mirror's index, so m must be an element of hfmirbuf, and the table
// must exist: callers test hfm_scale first.
float* ts_fmirver1_scale(const HFMIR* m) { return hfm_scale + 2 * (m - hfmirbuf); }
float* ts_cmirver1_scale(const HCMIR* m) { return hcm_scale + 2 * (m - hcmirbuf); }

void ts_mir_set() {
  // Cleared ahead of the readers because each runs only when its data address is set; the previous
  // area's mirrors would otherwise remain.
  hfmircnt = hcmircnt = 0;
  hfm_scale = hcm_scale = nullptr;
  hfmcam.mir = nullptr;
  hfmcam.type = 0;
  hfmcam.flag = 0;
  hfmcam.vsmFg = 0;
  hfmcam.posmode = 0;
  hfmcam.scalex = hfmcam.scaley = 1.0f;
  hfmcam.vsmSx = hfmcam.vsmSy = 1.0f;
  if (hfm_addr) ts_mir_setf();
  if (hcm_addr) ts_mir_setc();
  // Counts alone do not tell whether a mirror is usable, since rejected records are counted too. A
  // null norm marks those.
  bool any = false;
  for (int i = 0; i < hfmircnt; ++i) any = any || hfmirbuf[i].norm;
  for (int i = 0; i < hcmircnt; ++i) any = any || hcmirbuf[i].norm;
  tsmirflush = any ? 1 : 0;
  tsoldflush = 0;
  if (tsm1100 != TS_NONE) {
    V1100MIR* m = ee_ptr<V1100MIR>(tsm1100);
    ts_set_vpmfog(&m->infoA);
    ts_set_vpmfog(&m->infoB);
  }
}

namespace {

// The head of a mirror set at addr: the type word, the number of mirrors
// and, in a set of version 1, the scale table (two floats a mirror) that
// comes before the records. Returns the mirrors to read, at most max (0 when
// the data are too short, of another type or empty); rec is where their
// records start.
int mir_set_head(u32 addr, u32 size, s32 type, int max, float*& scale, u64& rec) {
  u8* data = ee_ptr<u8>(addr);
  const s32* w = reinterpret_cast<const s32*>(data);
  // The size test stands first so that the header words are read only when they exist.
  if (size < TS_MIR_HEAD_BYTES || w[0] != type) return 0;
  const s32 n = w[1];
  if (n <= 0) return 0;
  rec = TS_MIR_HEAD_BYTES;
  if (ts_mirsys_ver(data) == 1) {
    scale = reinterpret_cast<float*>(data + TS_MIR_HEAD_BYTES);
    // Uses the full count n, not the capped one, because the table has a pair for each stored
    // mirror. With n = 6 in version 1 the records start at 16 + 48 = 64, even if only 4 are read.
    rec += static_cast<u64>(n) * TS_MIR_SCALE_BYTES;
  }
  return std::min(n, max);
}

// Mirror i's record header, of the set at addr whose records start at rec;
// false (and said under the name who) when it lies past the data.
template <class Head>
bool mir_record(const char* who, u32 addr, u32 size, u64 rec, int i, Head& h) {
  // 64-bit arithmetic keeps a large offset from wrapping round and passing the size test.
  const u64 at = rec + static_cast<u64>(i) * sizeof(Head);
  if (at + sizeof(Head) > size) {
    std::printf("%s: mirror %d lies past the data\n", who, i);
    return false;
  }
  std::memcpy(&h, ee_ptr<u8>(addr) + at, sizeof h);
  return true;
}

}  // namespace

// Mirror data are read as they stand, but a record whose geometry lies past
// the data's size, or whose outline does not fit the scratchpad work area
// and surface packet, is kept empty (norm null) and never chosen.
void ts_mir_setf() {
  u8* data = ee_ptr<u8>(hfm_addr);
  u64 rec = 0;
  hfmircnt = mir_set_head(hfm_addr, hfm_size, TS_MIR_FLAT, TS_FMIR_MAX, hfm_scale, rec);
  for (int i = 0; i < hfmircnt; ++i) {
    HFMIR& m = hfmirbuf[i];
    // Emptied before the checks, so that each continue below leaves norm null and no pointer from
    // an earlier area survives.
    m = HFMIR{};
    P2M_HEADF h;
    if (!mir_record("ts_mir_setf", hfm_addr, hfm_size, rec, i, h)) continue;
    // 32 bytes of normal and centre, then 16 a vertex: 4 vertices need 96 bytes from h.addr.
    if (static_cast<u64>(h.addr) + 32 + 16ull * h.count > hfm_size || (h.addr & 3) != 0) {
      std::printf("ts_mir_setf: mirror %d: geometry past the data\n", i);
      continue;
    }
    if (h.count == 0 || 16ull * h.count > TS_MIR_WORK_BYTES || u64{h.count} + 2 > kSurfaceVtxMax) {
      std::printf("ts_mir_setf: mirror %d: %u outline vertices\n", i, h.count);
      continue;
    }
    float* g = reinterpret_cast<float*>(data + h.addr);
    m.norm = g;
    m.center = g + 4;
    m.vert = g + 8;
    m.rx = h.rx;
    m.ry = h.ry;
    m.clen = h.len;
    m.count = h.count;
  }
}

void ts_mir_setc() {
  u8* data = ee_ptr<u8>(hcm_addr);
  u64 rec = 0;
  hcmircnt = mir_set_head(hcm_addr, hcm_size, TS_MIR_CURVED, TS_CMIR_MAX, hcm_scale, rec);
  for (int i = 0; i < hcmircnt; ++i) {
    HCMIR& m = hcmirbuf[i];
    m = HCMIR{};
    P2M_HEADC h;
    if (!mir_record("ts_mir_setc", hcm_addr, hcm_size, rec, i, h)) continue;
    // Normals and centres take 32 bytes a facet, vertices 16 each, and the outlines 6 bytes a
    // vertex for each facet. With 3 facets and 8 vertices that is 96 + 128 + 144 = 368.
    const u64 geometry = 32ull * h.poly + 16ull * h.count + 6ull * h.count * h.poly;
    if (static_cast<u64>(h.addr) + geometry > hcm_size || static_cast<u64>(h.addr2) + 12ull * h.poly > hcm_size ||
        (h.addr & 3) != 0 || (h.addr2 & 3) != 0) {
      std::printf("ts_mir_setc: mirror %d: geometry past the data\n", i);
      continue;
    }
    // No facet would leave nothing to reflect in, and no vertex would leave nothing to draw.
    if (h.count == 0 || h.poly == 0 || 32ull * h.count > TS_MIR_WORK_BYTES || h.count > kSurfaceVtxMax) {
      std::printf("ts_mir_setc: mirror %d: %u vertices, %u facets\n", i, h.count, h.poly);
      continue;
    }
    float* g = reinterpret_cast<float*>(data + h.addr);
    m.norm = g;
    m.center = g + 4 * h.poly;
    m.vert = m.center + 4 * h.poly;
    m.dst = reinterpret_cast<s16*>(m.vert + 4 * h.count);
    m.hc2 = reinterpret_cast<P2M_HC2*>(data + h.addr2);
    m.poly = h.poly;
    m.count = h.count;
  }
}

int rvGetMirrFlag() { return hfmircnt > 0 || hcmircnt > 0 ? 1 : 0; }

int ts_check_mir() {
  if (!rvGetMirrFlag()) return 0;
  if (hfmcam.type == 0) return 0;
  return (hfmcam.flag & 1) ? 0 : 1;
}

// Starts each frame without a choice, then computes the view direction that both selections test
// against the normals. With the hide flag set it stops there and type stays 0.
void ts_mir_work() {
  hfmcam.mir = nullptr;
  hfmcam.type = 0;
  hfmcam.count = 0;
  FMATRIX r;
  sceVu0UnitMatrix(r);
  sceVu0RotMatrixX(r, r, -GameGbl.cam.ang[0]);
  sceVu0RotMatrixY(r, r, -GameGbl.cam.ang[1]);
  const FVECTOR back = {0.0f, 0.0f, -1.0f, 1.0f};
  FVECTOR v;
  sceVu0ApplyMatrix(v, r, back);
  v[3] = 1.0f;
  sceVu0Normalize(hfmcam.vn, v);
  hfmcam.vn[3] = 1.0f;
  if (hfmcam.flag & 1) return;
  u32 best = 0;
  // The flat selection runs first because its winning depth is the mark the curved mirror has to
  // beat.
  if (hfmircnt > 0) best = ts_fmir_workM();
  if (hcmircnt > 0) ts_cmir_workM(best);
  if (hfmcam.type == TS_MIR_FLAT) {
    ts_fmir_workD();
  } else if (hfmcam.type == TS_MIR_CURVED) {
    ts_cmir_workD();
  }
}

// A candidate must touch the view volume, face the camera and project within range; among those
// the greatest depth value wins. Equal depths keep the earlier mirror, and a depth of 0 can never
// win, which lets 0 mean none.
u32 ts_fmir_workM() {
  u32 best = 0;
  HFMIR* choice = nullptr;
  for (int i = 0; i < hfmircnt; ++i) {
    HFMIR* m = &hfmirbuf[i];
    if (!m->norm) continue;
    // Set up anew for each mirror because the mirror's own radius is the margin.
    y_vp_init(&cvpo, 1, GameGbl.cam.scr_z, 1.0f, 65536.0f, m->clen, m->clen, 0.0f);
    if (y_vpo_vclip(&cvpo, m->center, GameGbl.wvm) != 0) continue;
    if (!(dot3(hfmcam.vn, m->norm) > 0.0f)) continue;
    u32 depth = 0;
    if (ts_fmir_rtp(m, work_iv(), &depth) != 0) continue;
    if (depth <= best) continue;
    hfmcam.count = i;
    best = depth;
    choice = m;
  }
  if (best != 0) {
    hfmcam.mir = choice;
    hfmcam.type = TS_MIR_FLAT;
  }
  return best;
}

void ts_cmir_workM(u32 best) {
  HCMIR* m = &hcmirbuf[0];
  if (!m->norm) return;
  float dmax = 0.0f;
  int men = -1;
  for (u32 p = 0; p < m->poly; ++p) {
    y_vp_init(&cvpo, 1, GameGbl.cam.scr_z, 1.0f, 65536.0f, m->hc2[p].len, m->hc2[p].len, 0.0f);
    if (y_vpo_vclip(&cvpo, m->center + 4 * p, GameGbl.wvm) != 0) continue;
    const float d = dot3(hfmcam.vn, m->norm + 4 * p);
    // Keeps the facet that faces the camera most squarely. Its product goes on to ts_cmir_hokan,
    // which uses it to decide whether a lean is needed.
    if (d > 0.0f && d > dmax) {
      dmax = d;
      men = static_cast<int>(p);
    }
  }
  if (men < 0) return;
  m->men = static_cast<u32>(men);
  u32 depth = 0;
  if (ts_cmir_rtp(m, &depth) != 0 || depth <= best) return;
  hfmcam.count = 0;
  hfmcam.mir = m;
  hfmcam.type = TS_MIR_CURVED;
  ts_cmir_hokan(dmax);
}

// Moves the reflecting point and angle smoothly between facets, so the picture does not jump when
// the facing facet changes. Take facet 1 of ry 0, 0.2, 0.4 with a = 0.05: e is -0.2, so s flips to
// 1, half is 0.1, t is 0.05, and the point moves halfway from the facet's centre to the middle of
// the edge made by vertices 4 and 5.
void ts_cmir_hokan(float d) {
  HCMIR* m = static_cast<HCMIR*>(hfmcam.mir.get());
  const int men = static_cast<int>(m->men);
  FVECTOR c;
  load4(c, m->center + 4 * men);
  c[3] = 1.0f;
  sceVu0CopyVector(hfmcam.cent, c);
  // Zeroed before the early returns, each of which therefore leaves the plain facet without lean
  // or shift.
  hfmcam.dlt[0] = hfmcam.dlt[1] = hfmcam.dlt[2] = hfmcam.dlt[3] = 0.0f;
  hfmcam.rx = hfmcam.ry = 0.0f;
  if (d >= 0.9999f) return;
  // A single facet has no neighbour to lean toward.
  if (m->poly < 2) return;
  const P2M_HC2* h = m->hc2;
  // The first two facets tell about which axis the strip bends.
  const bool by_y = std::fabs(h[1].ry - h[0].ry) > std::fabs(h[1].rx - h[0].rx);
  const auto angle = [&](int p) { return by_y ? h[p].ry : h[p].rx; };
  const float a = by_y ? ts_rot_pai(kPi - GameGbl.cam.ang[1] - h[men].ry) : ts_rot_pai(-GameGbl.cam.ang[0] - h[men].rx);
  const float e = men > 0 ? ts_rot_pai(angle(men - 1) - angle(men)) : ts_rot_pai(angle(1) - angle(0));
  int s = men > 0 ? -1 : 1;
  // Opposite signs mean the camera leans away from the neighbour tried first, so the other one is
  // taken. An end facet has none on its outer side and returns below.
  if (a * e < 0.0f) s = -s;
  if ((men == 0 && s == -1) || (men == static_cast<int>(m->poly) - 1 && s == 1)) return;
  const float half = ts_rot_pai(angle(men + s) - angle(men)) * 0.5f;
  // Two neighbouring facets at the same angle: no lean to blend, and the
  // shift below would divide by 0.
  if (half == 0.0f) return;
  // Facet p owns strip vertices 2p to 2p + 3: its first pair is the edge shared with facet p - 1,
  // its last pair the one shared with p + 1.
  const int v0 = s == -1 ? 2 * men : 2 * men + 2;
  if (v0 + 1 >= static_cast<int>(m->count)) return;
  // Limited to half the angle between the facets, at which t / half is 1 and the point sits on the
  // shared edge.
  const float t = std::fabs(half) < std::fabs(a) ? half : a;
  if (by_y) {
    hfmcam.ry = t;
  } else {
    hfmcam.rx = t;
  }
  const float* p0 = m->vert + 4 * v0;
  const float* p1 = m->vert + 4 * (v0 + 1);
  for (int i = 0; i < 3; ++i) {
    const float mid = (p0[i] + p1[i]) * 0.5f;
    hfmcam.dlt[i] = (mid - c[i]) * t / half;
    hfmcam.cent[i] = c[i] + hfmcam.dlt[i];
  }
  hfmcam.cent[3] = 1.0f;
  IVECTOR sc;
  sceVu0RotTransPers(sc, GameGbl.wsm, hfmcam.cent, 1);
  // The reflecting point has moved, so the projected centre from ts_cmir_rtp is replaced;
  // ts_mir_screenclipC widens the bounds around it.
  m->cx = static_cast<float>(sc[0]) / 16.0f;
  m->cy = static_cast<float>(sc[1]) / 16.0f;
}

void ts_fmir_workD() {
  HFMIR* m = static_cast<HFMIR*>(hfmcam.mir.get());
  FVECTOR c, d;
  load4(c, m->center);
  c[3] = 1.0f;
  sceVu0SubVector(d, GameGbl.cam.posi, c);
  d[3] = 1.0f;
  // Must precede ts_mir_clipVPM, which measures from the hfmcam.mpos set here.
  ts_mir_cameraC(d, &GameGbl.cam, c, m->rx, m->ry);
  FVECTOR* v = reinterpret_cast<FVECTOR*>(m->vert.get());
  ts_mir_clipVPM(v, c, static_cast<int>(m->count));
  // Projected again because the work area holds the last mirror tested, which need not be the
  // chosen one.
  IVECTOR* out = work_iv();
  for (u32 i = 0; i < m->count; ++i) {
    FVECTOR p;
    load4(p, m->vert + 4 * i);
    p[3] = 1.0f;
    sceVu0RotTransPers(out[i], GameGbl.wsm, p, 1);
  }
  ts_mir_screenclipC(out, static_cast<int>(m->count), m->cx, m->cy);
}

void ts_cmir_workD() {
  HCMIR* m = static_cast<HCMIR*>(hfmcam.mir.get());
  FVECTOR d;
  sceVu0SubVector(d, GameGbl.cam.posi, hfmcam.cent);
  d[3] = 1.0f;
  const u32 men = m->men;
  ts_mir_cameraC(d, &GameGbl.cam, hfmcam.cent, ts_rot_pai(m->hc2[men].rx + hfmcam.rx),
                 ts_rot_pai(m->hc2[men].ry + hfmcam.ry));
  const int n = static_cast<int>(m->count);
  FVECTOR* flat = work_fv();
  ts_make_dum(hfmcam.cent, m->dst, static_cast<int>(men), flat, n, 1);
  // Has to finish with flat before the loop below, which writes its projections over the same
  // scratchpad memory. The volume follows the flattened outline, the screen bounds the real
  // vertices.
  ts_mir_clipVPM(flat, hfmcam.cent, n);
  IVECTOR* out = work_iv();
  for (int i = 0; i < n; ++i) {
    FVECTOR p;
    load4(p, m->vert + 4 * i);
    p[3] = 1.0f;
    sceVu0RotTransPers(out[i], GameGbl.wsm, p, 1);
  }
  ts_mir_screenclipC(out, n, m->cx, m->cy);
}

// Rebuilds facet men's flattened outline in world space. Taking dlt off before the rotation makes
// the shifted point the pivot of the lean. A stored 40 is an offset of 2.5. stride counts
// FVECTORs: 3 drops the points into the ST slots of the surface packet, 1 packs them tightly.
void ts_make_dum(const float* c, const s16* dst, int men, FVECTOR* out, int count, int stride) {
  FMATRIX r;
  sceVu0UnitMatrix(r);
  if (hfmcam.rx != 0.0f) sceVu0RotMatrixX(r, r, hfmcam.rx);
  if (hfmcam.ry != 0.0f) sceVu0RotMatrixY(r, r, hfmcam.ry);
  const s16* t = dst + 3 * count * men;
  for (int i = 0; i < count; ++i) {
    s16 xyz[3];
    std::memcpy(xyz, t + 3 * i, 6);
    const FVECTOR p = {static_cast<float>(xyz[0]) / 16.0f - hfmcam.dlt[0],
                       static_cast<float>(xyz[1]) / 16.0f - hfmcam.dlt[1],
                       static_cast<float>(xyz[2]) / 16.0f - hfmcam.dlt[2], 1.0f};
    FVECTOR q;
    sceVu0ApplyMatrix(q, r, p);
    float* o = out[i * stride];
    for (int k = 0; k < 3; ++k) o[k] = q[k] + c[k];
    o[3] = 1.0f;
  }
}

// Reflects the camera offset d in a mirror at c and builds the matrices from the result. An
// upright mirror needs one turn about y: with ry = 0 and d = (0, 0, 5) the turn is pi and the
// mirror camera stands at about c + (0, 0, -5).
void ts_mir_cameraC(const FVECTOR d, const CAM_WORK* cam, const float* c, float rx, float ry) {
  FMATRIX m;
  FVECTOR v;
  sceVu0UnitMatrix(m);
  if (rx == 0.0f) {
    const float a = ry - ts_atan2f(d[0], d[2]);
    sceVu0RotMatrixY(m, m, ts_rot_pai(2.0f * a + kPi));
    sceVu0ApplyMatrix(v, m, d);
  } else {
    FVECTOR e;
    // A tilted mirror is handled by turning the offset into the mirror's heading, negating z, and
    // turning it back with twice the tilt.
    sceVu0RotMatrixY(m, m, -ry);
    sceVu0ApplyMatrix(e, m, d);
    e[2] = -e[2];
    sceVu0UnitMatrix(m);
    sceVu0RotMatrixY(m, m, ry);
    sceVu0RotMatrixX(m, m, 2.0f * rx);
    sceVu0ApplyMatrix(v, m, e);
  }
  for (int i = 0; i < 3; ++i) hfmcam.mpos[i] = c[i] + v[i];
  hfmcam.mpos[3] = 1.0f;
  UgPrint(4, 3, 31, scr_p[4], const_cast<char*>("p %f %f %f"), static_cast<double>(hfmcam.mpos[0]),
          static_cast<double>(hfmcam.mpos[1]), static_cast<double>(hfmcam.mpos[2]));
  UgPrint(4, 3, 32, scr_p[4], const_cast<char*>("c %f %f %f"), static_cast<double>(c[0]), static_cast<double>(c[1]),
          static_cast<double>(c[2]));
  UgPrint(4, 3, 33, scr_p[4], const_cast<char*>("r %f %f"), static_cast<double>(rx), static_cast<double>(ry));

  FMATRIX r;
  sceVu0UnitMatrix(r);
  if (rx == 0.0f) {
    sceVu0RotMatrixY(r, r, -ts_rot_pai(2.0f * ry + kPi + cam->ang[1]));
    sceVu0RotMatrixX(r, r, ts_rot_pai(cam->ang[0]));
  } else {
    sceVu0RotMatrixX(r, r, -2.0f * rx);
    sceVu0RotMatrixY(r, r, 2.0f * (kPi - ry));
    sceVu0RotMatrixY(r, r, ts_rot_pai(kPi - cam->ang[1]));
    sceVu0RotMatrixX(r, r, cam->ang[0]);
  }
  if (cam->ang[2] != 0.0f) sceVu0RotMatrixZ(r, r, -cam->ang[2]);
  const FVECTOR back = {-hfmcam.mpos[0], -hfmcam.mpos[1], -hfmcam.mpos[2], 0.0f};
  FVECTOR t;
  // The position is passed through the rotation because the view transform is r * (p - mpos),
  // whose constant part is r * -mpos.
  sceVu0ApplyMatrix(t, r, back);
  sceVu0CopyMatrix(hfmcam.wvm, r);
  sceVu0TransMatrix(hfmcam.wvm, hfmcam.wvm, t);

  if (hfmcam.type == TS_MIR_CURVED) {
    if (hcm_scale) {
      const float* s = ts_cmirver1_scale(static_cast<HCMIR*>(hfmcam.mir.get()));
      hfmcam.scalex = s[0];
      hfmcam.scaley = s[1];
    }
  } else if (hfm_scale) {
    const float* s = ts_fmirver1_scale(static_cast<HFMIR*>(hfmcam.mir.get()));
    hfmcam.scalex = s[0];
    hfmcam.scaley = s[1];
  }

  FMATRIX f;
  sceVu0UnitMatrix(f);
  // Rotations cannot turn a picture left to right, so x is negated in view space before
  // projection: (2, 1, 10) is projected as (-2, 1, 10).
  f[0][0] = -1.0f;
  sceVu0MulMatrix(hfmcam.vsm, GameGbl.vsm, f);
  sceVu0MulMatrix(hfmcam.wsm, hfmcam.vsm, hfmcam.wvm);
}

// Measures the outline in a space that looks from the mirror camera toward c, and turns its extent
// into the view volumes. Needs hfmcam.mpos from ts_mir_cameraC.
void ts_mir_clipVPM(const FVECTOR* v, const float* c, int n) {
  FVECTOR d;
  for (int i = 0; i < 3; ++i) d[i] = c[i] - hfmcam.mpos[i];
  d[3] = 0.0f;
  FMATRIX l;
  sceVu0UnitMatrix(l);
  sceVu0RotMatrixY(l, l, -ts_atan2f(d[0], d[2]));
  sceVu0RotMatrixX(l, l, ts_atan2f(d[1], std::sqrt(d[0] * d[0] + d[2] * d[2])));
  const FVECTOR back = {-hfmcam.mpos[0], -hfmcam.mpos[1], -hfmcam.mpos[2], 0.0f};
  FVECTOR t;
  sceVu0ApplyMatrix(t, l, back);
  sceVu0TransMatrix(l, l, t);
  bool first = true;
  FVECTOR lo_x{}, hi_x{}, lo_y{}, hi_y{}, lo_z{}, hi_z{};
  for (int i = 0; i < n; ++i) {
    FVECTOR p;
    load4(p, v[i]);
    p[3] = 1.0f;
    FVECTOR q;
    sceVu0ApplyMatrix(q, l, p);
    // Points at or behind the camera have no usable slope x / z and are left out. If none remains,
    // the function returns with both volumes unchanged.
    if (!(q[2] > 0.0f)) continue;
    if (first) {
      for (float* s : {lo_x, hi_x, lo_y, hi_y, lo_z, hi_z}) sceVu0CopyVector(s, q);
      first = false;
      continue;
    }
    if (q[0] < lo_x[0]) sceVu0CopyVector(lo_x, q);
    if (q[0] > hi_x[0]) sceVu0CopyVector(hi_x, q);
    if (q[1] < lo_y[1]) sceVu0CopyVector(lo_y, q);
    if (q[1] > hi_y[1]) sceVu0CopyVector(hi_y, q);
    if (q[2] < lo_z[2]) sceVu0CopyVector(lo_z, q);
    if (q[2] > hi_z[2]) sceVu0CopyVector(hi_z, q);
  }
  if (first) return;
  for (VPCLIP* vc : {&hfmcam.vc, &hfmcam.vco}) {
    const float margin = vc == &hfmcam.vc ? kClipMarginMap : kClipMarginObj;
    // Bounds are slopes: a leftmost vertex at x = -2, z = 10 gives -0.2. The two volumes differ
    // only in margin, which is wider for map blocks than for objects.
    vc->cmin[0] = lo_x[0] / lo_x[2];
    vc->cmin[1] = lo_y[1] / lo_y[2];
    vc->cmin[2] = vc->cmin[3] = 0.0f;
    vc->cmax[0] = hi_x[0] / hi_x[2];
    vc->cmax[1] = hi_y[1] / hi_y[2];
    vc->cmax[2] = vc->cmax[3] = 0.0f;
    vc->hmax[0] = margin;
    vc->hmax[1] = margin;
    vc->hmax[2] = hi_z[2] + margin;
    vc->hmax[3] = 0.0f;
    vc->hmin[0] = -margin;
    vc->hmin[1] = -margin;
    vc->hmin[2] = lo_z[2] - margin;
    vc->hmin[3] = 0.0f;
  }
}

// Sorts p in place, so the outline's order is lost on return.
void ts_mir_screenclipC(IVECTOR* p, int n, float cx, float cy) {
  if (n <= 0) {
    hfmcam.type = 0;
    return;
  }
  std::qsort(p, static_cast<size_t>(n), sizeof(IVECTOR), ts_mir_cmpx);
  const int lx = p[0][0], hx = p[n - 1][0];
  std::qsort(p, static_cast<size_t>(n), sizeof(IVECTOR), ts_mir_cmpy);
  const int ly = p[0][1], hy = p[n - 1][1];
  std::qsort(p, static_cast<size_t>(n), sizeof(IVECTOR), ts_mir_cmpz);
  const int hz = p[n - 1][2];
  // The edges of the 640 x 224 view in 12.4: 1728 and 2368 across, 1936 and 2160 down. An outline
  // wholly outside, or just touching an edge, clears type and so drops the mirror for this frame.
  if (lx > 37887 || hx < 27649 || ly >= 34560 || hy < 30977) {
    hfmcam.type = 0;
    return;
  }
  const float smaxx = static_cast<float>(hx) / 16.0f, sminx = static_cast<float>(lx) / 16.0f;
  const float smaxy = static_cast<float>(hy) / 16.0f, sminy = static_cast<float>(ly) / 16.0f;
  // Stretches the outline to three times its distance from the centre, held inside the GS space:
  // cx = 2048 and smaxx = 2100 give 2204, which is 2048 + 3 * 52.
  hfmcam.smax[0] = std::min(3.0f * smaxx - 2.0f * cx, 4096.0f);
  hfmcam.smax[1] = std::min(3.0f * smaxy - 2.0f * cy, 4096.0f);
  hfmcam.smax[2] = std::min(static_cast<float>(hz) + 512.0f, 16777215.0f);
  hfmcam.smax[3] = 512.0f;
  hfmcam.smin[0] = std::max(3.0f * sminx - 2.0f * cx, 0.0f);
  hfmcam.smin[1] = std::max(3.0f * sminy - 2.0f * cy, 0.0f);
  hfmcam.smin[2] = 1.0f;
  const s32 w = VU1MIR_SMIN_W;
  // Copies the integer's bits unchanged; an assignment would convert the value to float.
  std::memcpy(&hfmcam.smin[3], &w, 4);
}

void rvMirDraw() {
  if (!rvGetMirrFlag() || hfmcam.type == 0) return;
  UgPrint(1, 2, 20, scr_p[1], const_cast<char*>("MIRROR!!"));
  rvGsSetEffectFZ2();
  tsDrawMir(0);
  rvPathFlush();
  // Objects are drawn through the GameGbl matrices, so the mirror camera's stand there only
  // between this call and rvMirPopMatrix.
  rvMirPushMatrix();
  sceVu0CopyMatrix(Scr.WvMtx, hfmcam.wvm);
  sceVu0CopyMatrix(Scr.VsMtx, hfmcam.vsm);
  sceVu0CopyMatrix(Scr.WsMtx, hfmcam.wsm);
  // The frame uploads the model renderer's VU0 program only after the map
  // steps; the mirror images come first, so the pass puts it in place (on
  // an area's first frame nothing has loaded it yet).
  Vu0ProgTrans();
  DrMirObjFunc(SysGbl.objwork);
  rvMirPopMatrix();
  // The surface samples the buffer just drawn, so the GS must be finished with it before
  // tsDrawMirT.
  sceGsSyncPath(0, 0);
  rvGsSetNormalFZ2();
  tsDrawMirT();
}

void tsDrawMir(int) {
  if (!ts_check_mir()) return;
  tsDrawMirM();
  rvP1Flush(p1_ot + EN_P1OT_MIRROR_MAP);
}

void tsDrawMirM() {
  vpmINFO* info = mirror_map();
  // Chooses the blocks inside the mirror's volume and must run before the packet is built from the
  // same map record.
  tsSetBlockList(info, &hfmcam.vc, hfmcam.wvm);
  UgPrint(4, 32, 2, scr_p[4], const_cast<char*>("mir %d(%d) / %d"), static_cast<int>(info->block_list[0]), tsmaxlcnt,
          static_cast<int>(info->vpm_block_num));
  tsSetFogDist(info->fog_near, info->fog_far);
  tsSetFogCol(info->fog_col);
  tsSetClipRoadPacketMir(info);
}

void ts_mirpack_sub3(u_long128* p, int n, u64 prim) {
  // The 14 quadwords after the tag are 7 of clear, 6 of settings and the vertex GIF tag; a fan of
  // 6 vertices makes 14 + 18 = 32.
  u_long128* q = dma_tag(p, DMA_END, 14 + 3 * n);
  q = gif_ad(q, 6, false);
  q = put_clear(q, 0);
  q = gif_ad(q, 5, false);
  q = ad(q, SCE_GS_TEX0_2, TS_MIR_TEX0_2);
  q = ad(q, SCE_GS_CLAMP_2, 5);
  q = ad(q, SCE_GS_TEST_2, 0x5000D);
  q = ad(q, SCE_GS_ALPHA_2, 0x44);
  q = ad(q, SCE_GS_TEXA, 0x7F0000007Full);
  gif_packed(q, n, true, prim, regs(SCE_GS_ST, SCE_GS_RGBAQ, SCE_GS_XYZF2));
  // 128 is unity in GS colour modulation, so the texture keeps its brightness.
  for (int i = 0; i < n; ++i) put(surface_vertex(i) + 1, 128, 128, 128, 128);
}

void tsDrawMirT() {
  if (!ts_check_mir()) return;
  if (hfmcam.type == TS_MIR_FLAT) {
    tsSetPacketMirFan3();
  } else {
    tsSetPacketMirS3();
  }
  DmaChGIF->chcr = DmaChGIF->chcr | 0x40;
  sceDmaSend(DmaChGIF, 0xF0000000u);
  // The packet being sent lies in the scratchpad, so resetting the p1 buffers does not disturb it.
  // The sync that follows holds until it has been read, before the scratchpad is used again.
  tsPathClear();
  sceDmaSync(DmaChGIF, 0, 0);
}

void tsPathClear() {
  p1_ot = p1_ot_buff[draw_id];
  p1_packet_top = p1_packet_buff[draw_id];
  // Packets are written through the uncached alias, so they reach memory without a cache flush.
  p1_packet = ee_uncached(p1_packet_top);
  p1_packet_cnt = p1_packet;
  rvClearOT(p1_ot, P1OT_SIZE - 1, 0);
}

void tsPathFlushOld() {
  FlushCache(0);
  if (!tsoldflush) {
    tsoldflush = 1;
    return;
  }
  EnableDmac(1);
  // Sends the half that is not being built: 1 while draw_id is 0, otherwise 0.
  rvDmaSendVif1(p1_ot_buff[draw_id == 0 ? 1 : 0]);
}

// There is one set of saved matrices, so pushes do not nest: a second push before the pop would
// save the mirror's matrices as the frame's.
void rvMirPushMatrix() {
  sceVu0CopyMatrix(saved_vsm, GameGbl.vsm);
  sceVu0CopyMatrix(saved_wvm, GameGbl.wvm);
  sceVu0CopyMatrix(saved_wsm, GameGbl.wsm);
  sceVu0CopyMatrix(GameGbl.vsm, hfmcam.vsm);
  sceVu0CopyMatrix(GameGbl.wvm, hfmcam.wvm);
  sceVu0CopyMatrix(GameGbl.wsm, hfmcam.wsm);
}

void rvMirPopMatrix() {
  sceVu0CopyMatrix(GameGbl.vsm, saved_vsm);
  sceVu0CopyMatrix(GameGbl.wvm, saved_wvm);
  sceVu0CopyMatrix(GameGbl.wsm, saved_wsm);
}

// Valid once ts_mir_work has built the object volume and view matrix for the chosen mirror.
int rvMirClip(float* position) { return y_vpo_vclip(&hfmcam.vco, position, hfmcam.wvm); }
