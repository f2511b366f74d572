/*
 * Draws a burning pit at a fixed place and a glow that rises from it. cvInitFireSP builds a unit
 * square in area memory; each cvDrawFireSP copies it to the scratchpad and sends three packets
 * from there, using two buffers in turn. The first draws the pit and leaves a mask in the frame's
 * alpha, the second makes the glow from the finished picture and adds it through that mask, and
 * the third restores the depth state. The packets depend on each other's results, so their order
 * matters. The glow also feeds on itself through a picture kept from the frame before.
 */
#include "effects/fire/cvfiresp.h"

#include <bit>
#include <cstring>
#include <initializer_list>

#include "effects/feedback/cvfbdraw.h"
#include "effects/fire/cvproc.h"
#include "effects/framework/cvsupport.h"
#include "effects/framework/cvtexmanager.h"
#include "platform/dma/libdma.h"
#include "platform/ee/io.h"
#include "platform/graph/gstypes.h"
#include "platform/graph/libgraph.h"
#include "render/gspacket.h"
#include "system/debugtext.h"
#include "system/gamework.h"
#include "system/memory.h"

CFireSPModel* FireSPModel;

namespace {

// The two flame layers' scroll states (s, t, ds, dt), set again by the
// first draw after each area start.
bool scroll_set = false;
CFVector stq[2];

constexpr int kSlot = 19;
constexpr u64 kZbufMasked = 0x10a00008cull, kZbufOn = 0x0a00008cull;
constexpr u32 kX0 = 0x6c00, kY0 = 0x7900, kX1 = 0x9400, kY1 = 0x8700;  // the 640 x 224 screen
// FRAME counts pages and TEX0 counts blocks, 32 to a page, so these must agree: work page 0xb4 *
// 32 = 0x1680, and the odd frame's page 0x46 * 32 = 0x8c0.
constexpr u64 kWorkPage = 0xb4, kWorkBlock = 0x1680, kTrailBlock = 0x3600, kOddBlock = 0x8c0;
constexpr int kWork = 128;
constexpr u64 kPrimSprite = 0x206, kPrimSpriteBlend = 0x246, kPrimWall = 0x24c, kPrimFloor = 0x205, kPrimFlame = 0x255,
              kPrimShrink = 0x316, kPrimSmear = 0x356;
constexpr u64 kColourRegs = SCE_GS_RGBAQ | SCE_GS_XYZF2 << 4;
constexpr u64 kTexRegs = SCE_GS_ST | SCE_GS_RGBAQ << 4 | SCE_GS_XYZF2 << 8;

SPAD_TYPE_FIRE_SP* spad() { return ee_ptr<SPAD_TYPE_FIRE_SP>(ee::kScratchBase); }

// Q stays 0, which does not matter here because the textured sprites use UV and not ST.
u64 rgbaq(u32 r, u32 g, u32 b, u32 a) { return r | g << 8 | b << 16 | static_cast<u64>(a) << 24; }

// A flat sprite by A+D writes: PRIM, then per corner its UV (when textured)
// and colour before its position.
void sprite(CGifPacket* pk, u64 prim, u64 colour, const u64 (&xy)[2], const u64* uv = nullptr) {
  pk->Add(SCE_GS_PRIM, prim);
  for (int i = 0; i < 2; ++i) {
    if (uv) pk->Add(SCE_GS_UV, uv[i]);
    pk->Add(SCE_GS_RGBAQ, colour);
    pk->Add(SCE_GS_XYZ2, xy[i]);
  }
}

constexpr u64 kScreen[2] = {gspk::xyz(kX0, kY0), gspk::xyz(kX1, kY1)};
constexpr u64 kWorkRect[2] = {gspk::xyz(0, 0), gspk::xyz(kWork << 4, kWork << 4)};
// Texel centres in 12.4: u + 0.5.
constexpr u64 uv_half(int u, int v) { return gspk::uv(static_cast<u32>(u * 16 + 8), static_cast<u32>(v * 16 + 8)); }

u64 frame_of(bool odd) { return gspk::frame(odd ? 0x46 : 0, 10, SCE_GS_PSMCT32); }

// The pit's matrix: scale 250, a quarter turn about x, moved to the pit
// at height y.
void pit_matrix(CFMatrix* m, float y) {
  // The square spans 125 units each way from its centre and the turn lays it flat. Called with y
  // -125 for the floor and -250 for the rim, this gives walls 125 high, as negative y is up.
  sceVu0UnitMatrix(*m);
  for (int k = 0; k < 3; ++k) m->m[k][k] = 250.0f;
  sceVu0RotMatrixX(*m, *m, 1.5708f);
  alignas(16) float at[4] = {-2240.0f, y, -4700.0f, 0.0f};
  sceVu0TransMatrix(*m, *m, at);
  sceVu0MulMatrix(*m, GameGbl.wsm, *m);
}

// The walls' alpha ramp, the black floor and the two flame layers; false
// (and nothing written) when the pit is not seen.
bool pit(CGifPacket* pk, SPAD_TYPE_FIRE_SP* sp, const CFVector (&stq)[2]) {
  CIVector bottom[4], top[4];
  bool fits = true, seen = false;
  for (int k = 0; k < 4; ++k) {
    cvVu0RotTransPers(bottom[k], sp->lsm0, sp->model.m_point[k], 0);
    cvVu0RotTransPers(top[k], sp->lsm1, sp->model.m_point[k], 0);
    for (const CIVector* v : {&bottom[k], &top[k]}) {
      // One corner behind the camera or out of the 16-bit range drops the whole pit, while one
      // corner in the window is enough to draw it.
      fits = fits && cvFits16(*v) && v->w > 0;
      seen = seen || cvInWindow(v->x, v->y);
    }
  }
  if (!fits || !seen) return false;

  // This blend keeps the colour already on screen, so the red below never shows and only alpha is
  // written: 127 at the foot of a wall down to 0 at its rim. Depth is masked so that the walls
  // leave no trace in it.
  pk->Add(SCE_GS_ALPHA_2, 0x4a);
  pk->Add(SCE_GS_ZBUF_2, kZbufMasked);
  pk->Terminate(gspk::GIF_AD, 1, 0);
  // Bottom then top corner of each wall, closed by the first two again; a
  // wall turned away from the camera does not kick its two triangles.
  for (int n = 0; n < 5; ++n) {
    const int k = n & 3;
    const CIVector& b = bottom[k];
    const CIVector& t = top[k];
    bool kick = true;
    if (n > 0) {
      const CIVector& pb = bottom[(n - 1) & 3];
      const CIVector& pt = top[(n - 1) & 3];
      const s64 ex = static_cast<s64>(b.x) - pb.x, ey = static_cast<s64>(b.y) - pb.y;
      const s64 fx = static_cast<s64>(pt.x) - pb.x, fy = static_cast<s64>(pt.y) - pb.y;
      // The sign of the cross product tells which way the wall faces on screen. With y growing
      // downwards, a bottom edge running right by 100 and a side rising by 50 give 100 * -50 =
      // -5000, so no kick; running left gives +5000. Vertices without a kick still enter the
      // strip, which the next wall needs.
      kick = ex * fy - ey * fx >= 0;
    }
    cvPutColor(pk, CIVector{{64}, {0}, {0}, {127}});
    cvPutXyz(pk, b, kick);
    cvPutColor(pk, CIVector{{64}, {0}, {0}, {0}});
    cvPutXyz(pk, t, kick);
  }
  pk->Terminate(kColourRegs, 2, kPrimWall);

  // The floor is drawn without blending, so it is solid black with alpha 128 and, depth writes
  // being on again, leaves its own depth.
  pk->Add(SCE_GS_ALPHA_2, 0x48);
  pk->Add(SCE_GS_ZBUF_2, kZbufOn);
  pk->Terminate(gspk::GIF_AD, 1, 0);
  for (const CIVector& v : bottom) {
    cvPutColor(pk, CIVector{{0}, {0}, {0}, {128}});
    cvPutXyz(pk, v, true);
  }
  pk->Terminate(kColourRegs, 2, kPrimFloor);

  // The alpha test fails for every pixel and failing pixels write colour only, so the flames keep
  // the floor's alpha of 128 for the mask. The depth test also accepts equal depth; these are the
  // floor's own corners, and a strict test would reject them.
  pk->Add(SCE_GS_TEST_2, 0x53001);
  pk->Terminate(gspk::GIF_AD, 1, 0);
  for (const CFVector& l : stq) {
    for (int k = 0; k < 4; ++k) {
      const CFVector& st = sp->model.m_texel[k];
      pk->Put(std::bit_cast<u32>(st.x + l.x), std::bit_cast<u32>(st.y + l.y), std::bit_cast<u32>(1.0f), 0);
      // 128 stands for 1.0 here: red is kept, green cut to three quarters, blue removed, and the
      // texture's alpha scaled by 24 / 128. Both layers are added to the black floor.
      cvPutColor(pk, CIVector{{128}, {96}, {0}, {24}});
      cvPutXyz(pk, bottom[k], true);
    }
    pk->Terminate(kTexRegs, 3, kPrimFlame);
  }
  return true;
}

void send(CGifPacket* pk) {
  // The former transfer has to end before the channel is started again.
  sceDmaSync(DmaChGIF, 0, 0);
  pk->SendFromSPAD();
}

}  // namespace

void cvInitFireSP() {
  const u32 mem = getBuff(1, sizeof(CFireSPModel), nullptr, nullptr);
  // On failure the pointer is null and cvDrawFireSP does nothing for this area.
  FireSPModel = cvMemFailed(mem) ? nullptr : ee_ptr<CFireSPModel>(mem);
  if (FireSPModel == nullptr) return;
  CFireSPModel& m = *FireSPModel;
  const float corner[4][2] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
  for (int k = 0; k < 4; ++k) {
    m.m_point[k].Set(corner[k][0], corner[k][1], 0.0f, 1.0f);
    // Corners at -0.5 and 0.5 map to 0 and 2, so the texture repeats twice across the pit.
    m.m_texel[k].Set((corner[k][0] + 0.5f) * 2.0f, (corner[k][1] + 0.5f) * 2.0f, 1.0f, 0.0f);
  }
  m.m_tex0 = CTexManager::Instance()->Tex0(kSlot);
  m.m_reserve = 0;
  scroll_set = false;
}

void cvDrawFireSP() {
  if (FireSPModel == nullptr) return;
  SPAD_TYPE_FIRE_SP* sp = spad();
  CGifPacket& pk = sp->packet;
  sp->flip = 0;
  pk.Init(sp->buffer[sp->flip]);
  std::memcpy(static_cast<void*>(&sp->model), FireSPModel, sizeof sp->model);
  const bool odd = (GameGbl.fr & 1) != 0;

  // The work picture cleared; then the frame's alpha 0 over the screen.
  pk.Add(SCE_GS_FRAME_2, gspk::frame(kWorkPage, 10, SCE_GS_PSMCT32));
  pk.Add(SCE_GS_ZBUF_2, kZbufMasked);
  pk.Add(SCE_GS_TEST_2, 0x30000);
  sprite(&pk, kPrimSprite, rgbaq(0, 32, 0, 128), kScreen);
  pk.Add(SCE_GS_FRAME_2, frame_of(odd));
  // As with the walls, this blend leaves the colour alone; only the alpha of 0 reaches the frame.
  pk.Add(SCE_GS_ALPHA_2, 0x4a);
  pk.Add(SCE_GS_ZBUF_2, kZbufMasked);
  pk.Add(SCE_GS_TEST_2, 0x30000);
  sprite(&pk, kPrimSpriteBlend, rgbaq(0, 0, 128, 0), kScreen);
  sceGsTex0 t = std::bit_cast<sceGsTex0>(sp->model.m_tex0);
  t.TCC = 1;
  t.TFX = 0;
  t.CSM = 0;
  t.CSA = 1;
  t.CLD = 1;
  pk.Add(SCE_GS_TEST_2, 0x70000);
  pk.Add(SCE_GS_TEX0_2, gspk::reg(t));
  pk.Add(SCE_GS_TEX1_2, 0x60);
  pk.Add(SCE_GS_CLAMP_2, 0);
  pk.Terminate(gspk::GIF_AD, 1, 0);

  pit_matrix(&sp->lsm0, -125.0f);
  pit_matrix(&sp->lsm1, -250.0f);
  if (!scroll_set) {
    stq[0].Set(1.0f, 1.0f, 0.003f, -0.0002f);
    stq[1].Set(1.0f, 1.0f, -0.0008f, -0.0042f);
    scroll_set = true;
  }
  for (CFVector& l : stq) cvScrollLayer(&l);
  // The result can be ignored: when the pit is not drawn, the frame's alpha stays 0 everywhere and
  // the glow pass below adds nothing.
  pit(&pk, sp, stq);
  send(&pk);
  sp->flip ^= 1;
  // The pit must be finished before the frame is read as a texture, and before the timing starts.
  sceGsSyncPath(0, 0);
  const u32 start = *T0_COUNT;

  // The picture shrunk into the work picture; its unmasked pixels black;
  // last frame's work picture added one texel higher, darkened; kept for
  // the next frame; and the glow added over the screen through the mask.
  pk.Init(sp->buffer[sp->flip]);
  // The work picture is addressed from 0, so offset and scissor are changed here and have to be
  // put back before the glow is drawn over the screen.
  pk.Add(SCE_GS_XYOFFSET_2, 0);
  pk.Add(SCE_GS_SCISSOR_2, gspk::scissor(0, kWork - 1, 0, kWork - 1));
  pk.Add(SCE_GS_FRAME_2, gspk::frame(kWorkPage, 2, SCE_GS_PSMCT32));
  pk.Add(SCE_GS_TEX0_2, gspk::tex0(odd ? kOddBlock : 0, 10, SCE_GS_PSMCT32, 10, 8, 1, 1));
  pk.Add(SCE_GS_TEST_2, 0x30000);
  const u64 shrink_uv[2] = {uv_half(0, 0), uv_half(640, 224)};
  sprite(&pk, kPrimShrink, rgbaq(128, 128, 128, 128), kWorkRect, shrink_uv);
  // The destination alpha test passes only pixels whose alpha is below 128. The floor's 128
  // therefore protects the flames, and everything else turns black, walls included.
  pk.Add(SCE_GS_TEST_2, 0x34000);
  sprite(&pk, kPrimSprite, rgbaq(0, 0, 0, 0), kWorkRect);
  pk.Add(SCE_GS_ALPHA_2, 0x48);
  pk.Add(SCE_GS_TEST_2, 0x30000);
  pk.Add(SCE_GS_TEX0_2, gspk::tex0(kTrailBlock, 2, SCE_GS_PSMCT32, 7, 7, 0, 0));
  const u64 smear_uv[2] = {uv_half(0, 1), uv_half(128, 128)};
  // Reading from row 1 while drawing from row 0 lifts the old glow by one texel each frame. Green
  // is cut the most, 115 of 128, so the trail reddens as it fades.
  sprite(&pk, kPrimSmear, rgbaq(127, 115, 120, 127), kWorkRect, smear_uv);
  pk.Add(SCE_GS_BITBLTBUF, gspk::bitbltbuf(kWorkBlock, 2, SCE_GS_PSMCT32, kTrailBlock, 2, SCE_GS_PSMCT32));
  pk.Add(SCE_GS_TRXPOS, 0);
  pk.Add(SCE_GS_TRXREG, gspk::trxreg(kWork, kWork));
  // Writing TRXDIR starts the copy, so it has to follow the other three transfer registers.
  pk.Add(SCE_GS_TRXDIR, 2);
  pk.Add(SCE_GS_XYOFFSET_2, gspk::xyoffset(kX0, kY0));
  pk.Add(SCE_GS_SCISSOR_2, gspk::scissor(0, 639, 0, 223));
  pk.Add(SCE_GS_FRAME_2, frame_of(odd));
  pk.Add(SCE_GS_TEX0_2, gspk::tex0(kWorkBlock, 2, SCE_GS_PSMCT32, 7, 7, 0, 1));
  // The glow is weighted by the alpha in the frame: full over the floor, thinning to nothing at
  // the top of the walls.
  pk.Add(SCE_GS_ALPHA_2, 0x58);
  const u64 glow_uv[2] = {uv_half(0, 0), uv_half(128, 128)};
  sprite(&pk, kPrimSmear, rgbaq(64, 64, 64, 64), kScreen, glow_uv);
  pk.Terminate(gspk::GIF_AD, 1, 0);
  send(&pk);
  sp->flip ^= 1;
  sceGsSyncPath(0, 0);
  const int lines = static_cast<int>(*T0_COUNT - start);

  UgPrint(5, 2, 30, scr_p[5], const_cast<char*>("%d lines"), lines);
  // The bar stops at 64 marks; the number above it shows the full count.
  for (int i = 0; i < lines && i < 64; ++i)
    UgPrint(5, static_cast<short>(12 + i), 30, scr_p[5], const_cast<char*>("*"));

  // The glow pass leaves the depth test always passing, and depth writes are still masked if the
  // pit was not drawn, so both are set back for later drawing.
  pk.Init(sp->buffer[sp->flip]);
  pk.Add(SCE_GS_ZBUF_2, kZbufOn);
  pk.Add(SCE_GS_TEST_2, 0x70000);
  pk.Terminate(gspk::GIF_AD, 1, 0);
  send(&pk);
}
