/*
 * Implements two self-contained test modes, each an init step that advances smode and a per-frame
 * step that draws until the exit buttons are pressed. Both inits put PmTestObjWork in place of the
 * game's object pool, and back_to_menu restores the saved one. The title mode loads its pictures
 * into one buffer and sends them to the GS, then each frame draws the background and the opening
 * logo. Its ring strips are built in scratchpad and sent directly on the GIF channel. The debug
 * camera keeps its pose in two vectors and rebuilds the shared screen matrices whenever pad 2
 * moves it.
 */
#include "devtools/tests/pmtest.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "devtools/devprint.h"
#include "devtools/hostcheck.h"
#include "devtools/hostread.h"
#include "devtools/menus/menu.h"
#include "devtools/meter/meter.h"
#include "devtools/pmtitle.h"
#include "frontend/lmkumo.h"
#include "platform/dma/libdma.h"
#include "platform/ee/memory.h"
#include "platform/graph/libgraph.h"
#include "platform/kernel/kernel.h"
#include "platform/vu/libvu0.h"
#include "render/gspacket.h"
#include "render/mapdraw.h"
#include "render/packet.h"
#include "render/screnv.h"
#include "render/sfxmot.h"
#include "system/debugtext.h"
#include "system/hostload.h"
#include "system/main.h"
#include "system/memory.h"
#include "system/pad.h"
#include "system/stagedata.h"
#include "world/camera.h"
#include "world/drawof.h"
#include "world/k_math.h"

// The host folder holds them under the tool's own data folder.
const char* const PmTitleFiles[3] = {"host0:pomel/data/logo.gms", "host0:pomel/data/kumo1.gms",
                                     "host0:pomel/data/kumo2.gms"};

// Running radii. A negative value is a ring still waiting to open; CirRange2 holds the same radius
// clamped to 0 and PM_RING_MAX for drawing.
float CirRange[PM_RINGS];
float CirRange2[PM_RINGS];
float CirPos[PM_RINGS][2];
float DbCameraRot[4];
float DbCameraTra[4];
alignas(16) _objwork PmTestObjWork[128];

namespace {

constexpr float kPi = 3.141592f, kTwoPi = 6.283184f;
constexpr float kDegree3 = 3.0f * kPi / 180.0f;

// Null until read_pads has run, so code that tests buttons through these must come after it in the
// frame.
kPadDATA* kpd0 = nullptr;
kPadDATA* kpd1 = nullptr;
// The game's own pool, given back when a test mode ends.
EEPtr<_objwork> saved_pool;
s32 saved_count = 0;

// The game's pool is saved only when the test pool is not already in place; otherwise a second
// init would save the test pool over it and the original would be lost. The records are cleared on
// every call.
void take_pool() {
  if (SysGbl.objwork.get() != PmTestObjWork) {
    saved_pool = SysGbl.objwork;
    saved_count = SysGbl.n_objw;
  }
  std::memset(PmTestObjWork, 0, sizeof PmTestObjWork);
  SysGbl.objwork = PmTestObjWork;
  SysGbl.n_objw = 128;
}

// Does nothing to the pool unless the test pool is installed, so a stale saved pointer is never
// put back over another pool.
void back_to_menu() {
  if (SysGbl.objwork.get() == PmTestObjWork) {
    SysGbl.objwork = saved_pool;
    SysGbl.n_objw = saved_count;
  }
  SysGbl.fmode = 0;
  SysGbl.smode = 0;
}

// Both modes draw into a 640 by 224 double buffer and differ only in the depth format passed here.
void reset_units(short zpsm) {
  rvResetUnits();
  sceGsResetGraph(0, SCE_GS_INTERLACE, SCE_GS_NTSC, SCE_GS_FRAME);
  sceGsSetDefDBuffDc(&GameGbl.db, SCE_GS_PSMCT32, 640, 224, 3, zpsm, 1);
  FlushCache(0);
  rvInitDma();
  UgSetIDprofile();
  UgDefaultSysInit(640, 224, 12, 6);
  UgPrintSysInit(7, 640, 224, 12, 6);
}

void read_pads() {
  MenuReadPads();
  kpd0 = &GameGbl.kpd[0];
  kpd1 = &GameGbl.kpd[1];
}

bool square_with_circle() { return (kpd0->trg & PAD_SQUARE) && (kpd0->lvl & PAD_CIRCLE); }

void frame_end() {
  // sceGsSyncV waits for the vertical blank and returns the field; the XOR selects the opposite
  // one. The half-line offsets must be in db before the swap sends that environment, and fr
  // advances last so that the next frame uses the other buffer.
  GameGbl.inter = sceGsSyncV(0) ^ 1;
  DevHalfOffsets(&GameGbl.db, GameGbl.fr, GameGbl.inter);
  sceGsSwapDBuffDc(&GameGbl.db, static_cast<int>(GameGbl.fr));
  GameGbl.fr += 1;
  rvResetMeter();
}

// The ring colours: grey, alpha 8 (i + 1), halved on the odd rings.
int ring_alpha(int i) { return (i & 1) ? 4 * (i + 1) : 8 * (i + 1); }

// Moves the s and t of a ring's points one place on, wrapping.
void shift_forward(float (*stq)[4]) {
  for (int k = 0; k < PM_RING_POINTS; ++k) {
    const int from = (k + 1) % PM_RING_POINTS;
    stq[k][0] = stq[from][0];
    stq[k][1] = stq[from][1];
  }
}
void shift_backward(float (*stq)[4]) {
  for (int k = PM_RING_POINTS - 1; k >= 0; --k) {
    const int from = (k + PM_RING_POINTS - 1) % PM_RING_POINTS;
    stq[k][0] = stq[from][0];
    stq[k][1] = stq[from][1];
  }
}

}  // namespace

// Carries on after a refused file, so one bad picture does not keep the rest from loading.
bool PmLoadPictures(const char* const* names, int n, u8* buf, int cap) {
  bool all = true;
  int used = 0;
  for (int f = 0; f < n; ++f) {
    u8* at = buf + used;
    const int size = DevHostRead(names[f], at, cap - used);
    if (size < 0) {
      all = false;
      continue;
    }
    u32 esize = 0;
    u32* chain = GetFHMEntry(reinterpret_cast<u32*>(at), static_cast<u32>(size), 0, &esize);
    if (chain == nullptr || !DevGmsChainFits(chain, esize)) {
      std::printf("%s: not a container with a picture chain in entry 0: refused\n", names[f]);
      all = false;
      continue;
    }
    // Only an accepted file uses up space; a refused one is overwritten by the next. Rounding
    // keeps the next start on a quadword, as DMA needs: 100 bytes take 112.
    used += (size + 15) & ~15;
    sceDmaChan* gif = sceDmaGetChan(SCE_DMA_GIF);
    sceDmaSync(gif, 0, 0);
    // DMA reads main memory and not the data cache, so cached writes have to be written back
    // before the chain is sent. The sync after the send holds the next read until this transfer is
    // over.
    FlushCache(0);
    sceDmaSend(gif, chain);
    sceDmaSync(gif, 0, 0);
  }
  return all;
}

// ---- the title prototype

int TitleInit(SYSGBL* sys) {
  take_pool();
  reset_units(SCE_GS_PSMZ16S);
  memoryStageFormat();
  const u32 data = yFileBlock(PM_DATA_BYTES);
  if (data == 0) {
    std::printf("TitleInit: no room for the %d-byte data buffer\n", PM_DATA_BYTES);
    // The pool was already swapped by take_pool, so leaving must go through here to hand it back.
    back_to_menu();
    return 0;
  }
  // The cloud sky's set-up: the DMA handles, the screen, the layers' packets.
  KumoInit();
  LightInit();
  SfxInitDebugCamera();
  rvPathReset();
  rvInitAtrMain();
  sceGsSyncPath(0, 0);
  rvDebFlush();
  rvPathFlush();
  rvPathReset();
  GetWsMtx();
  // The result is not needed: the mode starts even when pictures are missing.
  PmLoadPictures(PmTitleFiles, 3, ee_ptr<u8>(data), PM_DATA_BYTES);
  TitleLogoInit();
  sys->smode += 1;
  return 0;
}

int TitleDraw(SYSGBL*) {
  rvSetMeter();
  Vu0EffProgTrans();
  read_pads();
  // Reads pad 2's held bits, so it follows read_pads and comes before the drawing.
  SfxDebugCameraWork();
  TitleBgDraw();
  TitleKumoDraw();
  // The rings are alpha-blended, so they come after the sky and clouds they are laid over.
  CircleDraw();
  sceGsSyncPath(0, 0);
  rvSetMeter();
  rvDrawWorkMeter();
  UgPFontFlush(square_with_circle() ? 1 : 0);
  UgPFontFlush(static_cast<u16>(kpd1->trg & PAD_SELECT));
  frame_end();
  // Checked after frame_end, so the last frame is complete before memory is formatted and the pool
  // is returned.
  if ((kpd0->trg & PAD_SELECT) && (kpd0->lvl & PAD_START)) {
    DebmemFormat(7);
    back_to_menu();
  }
  return 0;
}

// Spaces count points evenly round an ellipse, first point at the right. Angles above pi are
// brought below zero: point 48 of 64 goes from 4.71 to -1.57. Height is 0.46 of width, so radius
// 100 reaches 100 across and 46 down.
void GetCirclePos(float (*points)[4], int count, float cx, float cy, float radius) {
  for (int k = 0; k < count; ++k) {
    float a = static_cast<float>(k) * kTwoPi / static_cast<float>(count);
    if (a > kPi) a -= kTwoPi;
    points[k][0] = cx + radius * _cos(a);
    points[k][1] = cy + radius * _sin(a) * 0.92f * 0.5f;
    points[k][2] = 0;
    points[k][3] = 1.0f;
  }
}

// Maps screen positions to texture coordinates so that a point always shows the part of the logo
// lying beneath it. The screen's left edge, x = 1728, gives s = 0 and the right edge, 2368, gives
// 1; y from 1936 to 2160 gives t from 0 to 0.7734375, which is 396/512.
void TitleXy2Stq(float (*stq)[4], const float (*pos)[4], int, int, int, int) {
  for (int k = 0; k < PM_RING_POINTS; ++k) {
    stq[k][0] = (pos[k][0] - 2048.0f + 320.0f) / 512.0f * 0.8f;
    stq[k][1] = (pos[k][1] - 2048.0f + 112.0f) / 224.0f * 0.7734375f;
    stq[k][2] = 1.0f;
    stq[k][3] = 0;
  }
}

void CircleDraw() {
  // Restarts the opening with staggered rings: ring 1 begins at -3, ring 2 at -8 and ring 14 at
  // -224. At 8 a frame, ring 14 takes 28 frames to reach 0, while ring 0 grows at once and leads
  // outward.
  if (GameGbl.kpd[0].trg & PAD_TRIANGLE)
    for (int i = 0; i < PM_RINGS; ++i) CirRange[i] = static_cast<float>(-(2 + i) * i);
  sceDmaChan* gif = sceDmaGetChan(SCE_DMA_GIF);
  sceDmaSync(gif, 0, 0);
  for (int i = 0; i < PM_RINGS; ++i) {
    CirRange[i] += 8.0f;
    CirPos[i][0] = 2048.0f;
    CirPos[i][1] = 2048.0f;
  }
  // The last ring is pinned to the centre, closing the innermost strip into a disc.
  CirRange[15] = 0;
  FlushCache(0);
  // Clears the channel's tag-transfer bit, so the DMA tags in the chain are not passed to the GIF
  // as data.
  gif->chcr &= ~0x40u;
  sceDmaSend(gif, LogoGsEnv);
  sceDmaSync(gif, 0, 0);

  static float pos[PM_RINGS][PM_RING_POINTS][4];
  static float stq[PM_RINGS][PM_RING_POINTS][4];
  static u32 xy[PM_RINGS][PM_RING_POINTS][2];
  for (int i = 0; i < PM_RINGS; ++i) {
    float r = CirRange[i] < 0 ? 0 : CirRange[i];
    // The clamp is written back as well, so a finished ring stays at the limit instead of growing
    // on.
    if (r > PM_RING_MAX) r = CirRange[i] = PM_RING_MAX;
    CirRange2[i] = r;
    GetCirclePos(pos[i], PM_RING_POINTS, CirPos[i][0], CirPos[i][1], r);
    TitleXy2Stq(stq[i], pos[i], 512, 512, 0, 0);
    for (int k = 0; k < PM_RING_POINTS; ++k) {
      xy[i][k][0] = gspk::fx12_4_trunc(pos[i][k][0]);
      xy[i][k][1] = gspk::fx12_4_trunc(pos[i][k][1]);
    }
  }
  // Only the texture coordinates move; xy keeps its place. That skews the picture between
  // neighbouring rings. Ring 15 is left out because its points all lie at the centre.
  for (int i = 13; i >= 1; i -= 2) {
    if ((i - 1) / 2 % 2 == 0)
      shift_forward(stq[i]);  // rings 13, 9, 5 and 1
    else
      shift_backward(stq[i]);  // rings 11, 7 and 3
  }
  constexpr u64 kPrim =
      gspk::prim(gspk::PRIM_TRISTRIP, gspk::PRIM_IIP | gspk::PRIM_TME | gspk::PRIM_ABE | gspk::PRIM_CTXT2);
  for (int i = 0; i < PM_RINGS - 1; ++i) {
    // Two rings of equal radius enclose nothing: both are still waiting, or both have reached the
    // limit. Once all have opened, only the strip from ring 14 to the centre remains and it shows
    // the whole logo.
    if (CirRange2[i] == CirRange2[i + 1]) continue;
    // 391 quadwords are one GIF tag and 130 vertices of three registers each.
    u64* q = gspk::dma_tag(gspk::scratchpad(), gspk::DMA_END, 391);
    q = gspk::gif_packed(q, 130, true, kPrim, gspk::regs(SCE_GS_ST, SCE_GS_RGBAQ, SCE_GS_XYZ2));
    for (int v = 0; v < 130; ++v) {
      // Vertices alternate between the outer and inner ring. 130 is two for each of 64 points plus
      // two more; v = 128 and 129 wrap to point 0 and close the band.
      const int ring = i + (v & 1), k = (v / 2) % PM_RING_POINTS;
      q = gspk::packed_st(q, stq[ring][k][0], stq[ring][k][1], 1.0f);
      q = gspk::packed_rgba(q, 128, 128, 128, static_cast<u32>(ring_alpha(ring)));
      q = gspk::packed_xyz2(q, xy[ring][k][0], xy[ring][k][1], 0);
    }
    gspk::send_scratchpad();
  }
  u64* q = gspk::dma_tag(gspk::scratchpad(), gspk::DMA_END, 1);
  gspk::gif_packed(q, 0, true, gspk::regs(gspk::GIF_NOP));
  gspk::send_scratchpad();
}

void TitleLogoDraw() {
  sceDmaChan* gif = sceDmaGetChan(SCE_DMA_GIF);
  FlushCache(0);
  gif->chcr &= ~0x40u;
  sceDmaSend(gif, LogoGsEnv);
  sceDmaSync(gif, 0, 0);
  constexpr u64 kPrim = gspk::prim(
      gspk::PRIM_TRISTRIP, gspk::PRIM_IIP | gspk::PRIM_TME | gspk::PRIM_ABE | gspk::PRIM_FST | gspk::PRIM_CTXT2);
  // Texture and screen corners of one full-screen quad in strip order. Half a texel is added so
  // that sampling falls on texel centres.
  const struct {
    float u, v;
    int x, y;
  } c[4] = {{0.5f, 0.5f, 0, 0}, {0.5f, 396.5f, 0, 224}, {512.5f, 0.5f, 640, 0}, {512.5f, 396.5f, 640, 224}};
  u64* q = gspk::dma_tag(gspk::scratchpad(), gspk::DMA_END, 13);
  q = gspk::gif_packed(q, 1, true, kPrim,
                       gspk::regs(SCE_GS_RGBAQ, SCE_GS_UV, SCE_GS_XYZ2, SCE_GS_RGBAQ, SCE_GS_UV, SCE_GS_XYZ2,
                                  SCE_GS_RGBAQ, SCE_GS_UV, SCE_GS_XYZ2, SCE_GS_RGBAQ, SCE_GS_UV, SCE_GS_XYZ2));
  for (const auto& v : c) {
    q = gspk::packed_rgba(q, 128, 128, 128, 128);
    q = gspk::packed_uv(q, gspk::fx12_4_trunc(v.u), gspk::fx12_4_trunc(v.v));
    // 1728 and 1936 are 2048 less half of 640 and of 224, the same screen origin that TitleXy2Stq
    // subtracts.
    q = gspk::packed_xyz2(q, gspk::fx12_4(1728 + v.x), gspk::fx12_4(1936 + v.y), 0);
  }
  gspk::send_scratchpad();
}

// Builds the strip at packet, which must be in scratchpad because the send converts its address
// with scratchpad_dma. It needs 3n + 2 quadwords including the DMA tag, so four points take 14.
// The positions are already GS coordinates in pixels.
void DrawStripSp(u_long128* packet, const float (*vec)[4], const int (*rgb)[4], const int (*uv)[4], int n) {
  u64* q = reinterpret_cast<u64*>(packet);
  q = gspk::dma_tag(q, gspk::DMA_END, 3 * n + 1);
  q = gspk::gif_packed(q, n, true, 0x34A, gspk::regs(SCE_GS_RGBAQ, SCE_GS_UV, SCE_GS_XYZF2));
  for (int i = 0; i < n; ++i) {
    q = gspk::packed_rgba(q, static_cast<u32>(rgb[i][0]), static_cast<u32>(rgb[i][1]), static_cast<u32>(rgb[i][2]),
                          static_cast<u32>(rgb[i][3]));
    q = gspk::packed_uv(q, static_cast<u32>(uv[i][0]), static_cast<u32>(uv[i][1]));
    q = gspk::packed_xyzf2(q, gspk::fx12_4_trunc(vec[i][0]), gspk::fx12_4_trunc(vec[i][1]), static_cast<u32>(vec[i][2]),
                           0);
  }
  sceDmaChan* gif = sceDmaGetChan(SCE_DMA_GIF);
  sceDmaSync(gif, 0, 0);
  FlushCache(0);
  gif->chcr |= 0x40;
  sceDmaSend(gif, gspk::scratchpad_dma(packet));
  sceDmaSync(gif, 0, 0);
}

// ---- the debug camera

namespace {

// The pose describes the camera in the world, so its inverse takes world to view.
// sceVu0InversMatrix suits this because the matrix holds only rotation and translation. WsMtx must
// be rebuilt after WvMtx, as it is a product of it.
void debug_camera_matrices() {
  FMATRIX m;
  FVECTOR rot = {DbCameraRot[0], DbCameraRot[1], DbCameraRot[2], DbCameraRot[3]};
  FVECTOR tra = {DbCameraTra[0], DbCameraTra[1], DbCameraTra[2], DbCameraTra[3]};
  GetRotTransMatrixZYX(m, &rot, &tra);
  sceVu0InversMatrix(Scr.WvMtx, m);
  sceVu0MulMatrix(Scr.WsMtx, Scr.VsMtx, Scr.WvMtx);
}

// Keeps the angle from -pi up to pi with a single correction, which is enough for steps far below
// a full turn.
float turn(float a, float d) {
  a += d;
  if (a >= kPi) a -= kTwoPi;
  if (a < -kPi) a += kTwoPi;
  return a;
}

}  // namespace

void SfxInitDebugCamera() {
  for (int i = 0; i < 4; ++i) DbCameraRot[i] = DbCameraTra[i] = 0;
  DbCameraTra[3] = 1.0f;
  debug_camera_matrices();
}

void SfxDebugCameraWork() {
  const u32 lvl = GameGbl.kpd[1].lvl;
  // With none of these bits held the pose cannot change, so the matrices are left alone.
  if (!(lvl & 0xF0FA)) return;
  // Three degrees a frame make a full turn in 120 frames. The moves below add straight to the
  // translation, so turning the camera does not change the direction a button moves it.
  if (lvl & PAD_CROSS) DbCameraRot[0] = turn(DbCameraRot[0], kDegree3);
  if (lvl & PAD_TRIANGLE) DbCameraRot[0] = turn(DbCameraRot[0], -kDegree3);
  if (lvl & PAD_CIRCLE) DbCameraRot[1] = turn(DbCameraRot[1], kDegree3);
  if (lvl & PAD_SQUARE) DbCameraRot[1] = turn(DbCameraRot[1], -kDegree3);
  if (lvl & PAD_DOWN) DbCameraTra[1] += 1.0f;
  if (lvl & PAD_UP) DbCameraTra[1] -= 1.0f;
  if (lvl & PAD_RIGHT) DbCameraTra[0] += 1.0f;
  if (lvl & PAD_LEFT) DbCameraTra[0] -= 1.0f;
  if (lvl & PAD_R1) DbCameraTra[2] -= 1.0f;
  if (lvl & PAD_R2) DbCameraTra[2] += 1.0f;
  debug_camera_matrices();
}

// ---- the sample mode

int SampleInit(SYSGBL* sys) {
  take_pool();
  reset_units(SCE_GS_PSMZ32);
  CamInit(&GameGbl.cam);
  sys->smode += 1;
  return 0;
}

int SampleMain(SYSGBL*) {
  read_pads();
  // volatile keeps the compiler from removing the two loops, which exist only to give the meter a
  // measurable load on either side of the middle mark.
  volatile int count = 0;
  for (int i = 0; i < 100000; ++i) count = count + 1;
  rvSetMeter();
  for (int i = 0; i < 100000; ++i) count = count + 1;
  rvSetMeter();
  CamDebug(&GameGbl.cam);
  CamCalMatrix(&GameGbl.cam);
  DrawObjFunc(SysGbl.objwork.get());
  sceGsSyncPath(0, 0);
  DevPrint(1, 28, 1, "IRQC= %d", SysGbl.irqc);
  DevPrint(1, 2, 1, "POMEL Sample Program");
  DevPrint(1, 10, 25, "Push <SELECT> button to Exit");
  rvSetMeter();
  rvDrawWorkMeter();
  UgPFontFlush(square_with_circle() ? 1 : 0);
  frame_end();
  if (kpd0->trg & PAD_SELECT) back_to_menu();
  return 0;
}
