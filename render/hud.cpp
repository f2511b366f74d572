/*
 * Draws the HUD in two steps: a GIF packet of panels and digits built in the scratchpad, then
 * small models under projections of their own. InitGScreen finds the models and seeds rvGSI from
 * the current game values. On each call that gets past its early returns, DrawGameScreen moves
 * those counters towards the live values, decides which parts show and sends the packet, and only
 * then runs the model functions. The projections overwrite the view matrices in Scr and nothing
 * here puts them back.
 */
#include "render/hud.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "events/tspall.h"
#include "platform/dma/libdma.h"
#include "platform/kernel/kernel.h"
#include "render/gsenv.h"
#include "render/gspacket.h"
#include "render/light.h"
#include "render/outline.h"
#include "render/screnv.h"
#include "render/sfxmot.h"
#include "render/sfxsys.h"
#include "render/wipe.h"
#include "stage/ugzako.h"
#include "system/debugtext.h"
#include "system/gamework.h"
#include "system/pad.h"

rvGameScrInfo rvGSI;
PsfxMODEL PsfxHeart[3];
PsfxMODEL PsfxYumekake;
PsfxMODEL PsfxZanki;
rvGameScrShown rvGSShown;

namespace {

constexpr float kPi = 3.141592f, kTwoPi = 6.283184f;
constexpr float kDeg = kPi / 180.0f;
// About 3 degrees: a full turn takes 120 calls.
constexpr float kStep3Deg = 0.05236f;

// The panel sprites' textures and places (12.4 values).
constexpr u64 kTexHeart = 0x2004FA85A541A640ull;
constexpr u64 kTexPanel = 0x2004C4C6A5422300ull;
constexpr u64 kTexDigit = 0x2004C64665422300ull;
struct Sprite {
  int x, y, u, v, w, t;
};
// Divided by 16, the texture values are the header's texel rectangle: 0xc80 is 200, 0xa40 is 164
// and 0x300 is 48.
constexpr Sprite kHeartPanel = {0x180, 0xc0, 0xc80, 0, 0xa40, 0x300};
constexpr Sprite kYumePanel = {0x2040, 0x80, 0x16c0, 0x2cc0, 0x640, 0x200};
// The same picture as the panel above, 0x100 / 16 = 16 units further down.
constexpr Sprite kZankiPanel = {0x2040, 0x180, 0x16c0, 0x2cc0, 0x640, 0x200};
constexpr int kDigitU = 0x1600, kDigitV = 0x16c0, kDigitW = 0x100, kDigitT = 0x140;
constexpr int kTensX = 0x2300, kOnesX = 0x2400, kYumeDigitY = 0xc0, kZankiDigitY = 0x1c0;

// Corrects by one turn at most, which is enough for angles that grow by a small step per call.
float wrap(float a) {
  if (a > kPi) return a - kTwoPi;
  if (a < -kPi) return a + kTwoPi;
  return a;
}

bool paused() { return GameGbl.pause_flag != 0; }

void init_model(PsfxMODEL& m, int model) {
  // Rot[3] is cleared as well: place() ignores it, and the heart and lives drawing keep their
  // swing phase there.
  std::memset(m.Rot, 0, sizeof m.Rot);
  m.Trans[0] = m.Trans[1] = m.Trans[2] = 0.0f;
  m.Trans[3] = 1.0f;
  m.pObj = GetSfxObjectData(model);
  if (!m.pObj) return;  // not in the area's models: that part of the HUD is not drawn
  SetObjCondition(m.pObj, 1);
  SetBaseMatrix(m.pObj, &m.Rot, &m.Trans, 0);
}

u64* ad_block(u64* q, int n) { return gspk::gif_ad(q, n, false); }

u64* sprite(u64* q, const Sprite& s) { return DrawPrimGT4_2(q, s.x, s.y, s.u, s.v, s.w, s.t); }

u64* digits(u64* q, int tens, int ones, int y) {
  // Digits lie side by side, so a 7 starts at 0x1600 + 7 * 0x100 = 0x1d00, texel 464.
  q = DrawPrimGT4_2(q, kTensX, y, kDigitU + tens * kDigitW, kDigitV, kDigitW, kDigitT);
  return DrawPrimGT4_2(q, kOnesX, y, kDigitU + ones * kDigitW, kDigitV, kDigitW, kDigitT);
}

// The HUD models' light: the model keeps the matrices' address.
FMATRIX hud_normal_light, hud_light_color;

// The model's pause, the area's light set 0 and condition 1.
void model_frame(SFXOBJ* o) {
  SetObjPause(o, static_cast<u_int>(GameGbl.pause_flag));
  rvSetLightNo(hud_normal_light, hud_light_color, 0, nullptr);
  SetObjNormalLight(o, &hud_normal_light);
  SetObjLightColor(o, &hud_light_color);
  SetObjCondition(o, 1);
}

// Rotation about Z, X, then Y by Rot, the axes scaled by s, then Trans.
void place(PsfxMODEL& m, float s) {
  FMATRIX mtx;
  sceVu0UnitMatrix(mtx);
  sceVu0RotMatrixZ(mtx, mtx, m.Rot[2]);
  sceVu0RotMatrixX(mtx, mtx, m.Rot[0]);
  sceVu0RotMatrixY(mtx, mtx, m.Rot[1]);
  // Scaled before Trans is added, so a shrinking model stays in its place.
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) mtx[r][c] *= s;
  sceVu0TransMatrix(mtx, mtx, m.Trans);
  SetBaseMatrix2(m.pObj, mtx);
}

void projection(float cx, float cy) {
  FMATRIX wv, vs;
  sceVu0UnitMatrix(wv);
  const FVECTOR move = {0.0f, 0.0f, 500.0f, 0.0f};
  sceVu0TransMatrix(wv, wv, move);
  sceVu0ViewScreenMatrix(vs, 1000.0f, 1.0f, 0.47f, cx, cy, 1.0f, 16777215.0f, 0.1f, 65535.0f);
  sceVu0CopyMatrix(Scr.WvMtx, wv);
  sceVu0CopyMatrix(Scr.VsMtx, vs);
  sceVu0MulMatrix(Scr.WsMtx, vs, wv);
}

bool hero_missing() {
  // A null hero counts as not missing.
  const OBJWORK* hero = GameGbl.pirwen.get();
  return hero && (hero->bun0 == 12 || hero->bun0 == 34);
}

}  // namespace

void InitStageGScreen() {}

int rvGScreenYumeCount() { return UgDebDPcnt; }

void InitGScreen() {
  for (PsfxMODEL& h : PsfxHeart) init_model(h, HUD_MODEL_HEART);
  init_model(PsfxYumekake, HUD_MODEL_YUMEKAKE);
  init_model(PsfxZanki, HUD_MODEL_ZANKI);
  rvGSI.k0heart = GameGbl.pirLife[0];
  // Starting at the current life and count, the hearts do not grow in and the counter does not run
  // up from 0.
  rvGSI.htime = static_cast<float>(GameGbl.pirLife[0]);
  rvGSI.ytime = static_cast<float>(rvGScreenYumeCount());
  rvGSI.k0zanki = GameGbl.pirZanki[0];
  rvGSI.ztime = rvGSI.ztime2 = rvGSI.R1time = 0.0f;
}

u64* DrawPrimGT4_2(u64* pkt, int x, int y, int u, int v, int w, int t) {
  u64* q = gspk::gif_packed(pkt, 4, true, 0x35c, gspk::regs(SCE_GS_UV, SCE_GS_RGBAQ, SCE_GS_XYZF2));
  // The offsets are 1728 and 1936 in 12.4 units, the GS position of the screen's upper left
  // corner.
  const u32 x0 = static_cast<u32>(x + 0x6c00), x1 = static_cast<u32>(x + w + 0x6c00);
  // t >> 4 is the height in texels, and 8 is half a pixel for each. For t = 0x300 that is 48 * 8 =
  // 384, or 24 lines, less the half line taken off by the 8.
  const u32 y0 = static_cast<u32>(y + 0x7900), y1 = static_cast<u32>(y + 0x7900 - 8 + (t >> 4) * 8);
  // Half a texel is added so that sampling starts at a texel's centre.
  const u32 u0 = static_cast<u32>(u + 8), u1 = static_cast<u32>(u + 8 + w);
  const u32 v0 = static_cast<u32>(v + 8), v1 = static_cast<u32>(v + 8 + t);
  const u32 vert[4][4] = {{u0, v0, x0, y0}, {u1, v0, x1, y0}, {u0, v1, x0, y1}, {u1, v1, x1, y1}};
  for (const auto& e : vert) {
    q = gspk::packed_uv(q, e[0], e[1]);
    q = gspk::packed_rgba(q, 128, 128, 128, 128);
    q = gspk::packed_xyzf2(q, e[2], e[3], 0xfffff, 0);
  }
  return q;
}

void rvGScreenMatrix() { projection(1748.0f, 1998.0f); }

void rvGScreenMatrixXY(int x, int y) { projection(2048.0f + static_cast<float>(x), 2048.0f + static_cast<float>(y)); }

void DrawGameScrHeart() {
  rvGScreenMatrix();
  Vu0ProgTrans();
  OutLineEnvInit(static_cast<u_int>(GameGbl.fr), static_cast<u_int>(GameGbl.inter));
  const float life = static_cast<float>(GameGbl.pirLife[0]);
  if (!paused()) {
    // A gained or lost heart takes 30 calls to grow or shrink. The pause stops this, but not the
    // swing below.
    const float d = std::clamp(life - rvGSI.htime, -1.0f / 30.0f, 1.0f / 30.0f);
    rvGSI.htime += d;
  }
  // Only the first heart keeps a phase; all three share the angle made from it, up to 45 degrees
  // either way.
  PsfxHeart[0].Rot[3] = wrap(PsfxHeart[0].Rot[3] + kStep3Deg);
  const float turn = std::sin(PsfxHeart[0].Rot[3]) * 45.0f * kDeg;
  for (PsfxMODEL& h : PsfxHeart) h.Rot[1] = turn;
  if (rvGSI.htime <= 0.0f) return;
  // Three heart models: more life than that shows three.
  for (int i = 0; i < 3 && static_cast<float>(i) < rvGSI.htime; ++i) {
    PsfxMODEL& h = PsfxHeart[i];
    if (!h.pObj) continue;
    model_frame(h.pObj);
    const float s = rvGSI.htime - static_cast<float>(i);
    // With htime 2.4 the first two hearts have s above 1 and draw at full size, and the third
    // draws at 0.4.
    place(h, s > 0.0f && s < 1.0f ? s : 1.0f);
    rvGScreenMatrixXY(i * 48 - 256, -90);
    ModelDraw(h.pObj);
  }
}

void DrawGameScrYumekake() {
  rvGScreenMatrix();
  PsfxMODEL& m = PsfxYumekake;
  if (!m.pObj) return;
  model_frame(m.pObj);
  // The angle itself advances here, so this model spins right round instead of swinging.
  m.Rot[1] = wrap(m.Rot[1] + kStep3Deg);
  place(m, 1.0f);
  rvGScreenMatrixXY(218, -96);
  ModelDraw(m.pObj);
}

void DrawGameScrZanki() {
  rvGScreenMatrix();
  PsfxMODEL& m = PsfxZanki;
  if (!m.pObj) return;
  model_frame(m.pObj);
  m.Rot[3] = wrap(m.Rot[3] + kPi / 16.0f);
  // The two phases have different periods, 32 and 24 calls, so the combined sway repeats only
  // every 96.
  rvGSI.ztime2 = wrap(rvGSI.ztime2 + kPi / 12.0f);
  const float a = m.Rot[3], b = rvGSI.ztime2;
  m.Rot[2] = std::sin(b) * 45.0f * kDeg;
  m.Rot[1] = std::sin(a) * kPi / 8.0f;
  float scale;
  // While R1time runs, a gentler sway at fixed size replaces the one above.
  if (rvGSI.R1time > 0.0f) {
    m.Rot[2] = std::sin(b) * 10.0f * kDeg;
    m.Rot[1] = std::sin(b) * kPi / 16.0f;
    scale = 1.0f;
  } else if (hero_missing()) {
    // Shrinks to nothing as ztime runs down, while the phase used directly as the angle makes it
    // spin.
    scale = rvGSI.ztime / 60.0f;
    m.Rot[1] = b;
  } else {
    // Pulses between 1.0 and 1.4.
    scale = std::sin(b) * 0.2f + 1.2f;
  }
  place(m, scale);
  rvGScreenMatrixXY(212, -80);
  ModelDraw(m.pObj);
}

void DrawGameScreen() {
  // Cleared first, so after an early return nothing counts as shown.
  rvGSShown = {};
  const int vision = GameGbl.vision;
  if (VisionIsEndScreen(vision)) return;
  bool hearts = vision < 0x1e00;
  if (vision >= 0x1e00 && vision <= 0x1e04) return;
  if (vision >= 0x1e05) {
    hearts = false;
    // Renewed on each call in this range, which keeps the lives up without R1.
    rvGSI.R1time = 8.0f;
  }
  if (ts_pt_check() == 1) {
    ts_pall_aftdraw();
    return;
  }
  rvGsSetEffectFZ2();
  rvWipeEffBClear();
  rvGsSetNormalFZ2();

  // Leaves the first quadword free for the DMA tag, which is written at the end when the length is
  // known.
  u64* q = gspk::scratchpad() + 2;
  // The count has to match the number of ad() writes that follow.
  q = ad_block(q, 4);
  q = gspk::ad(q, SCE_GS_TEST_2, 0x3001c);
  q = gspk::ad(q, SCE_GS_CLAMP_2, 5);
  q = gspk::ad(q, SCE_GS_ALPHA_2, 0x44);
  // Differs from the value written at the end only in bit 32, the GS mask for z writes, so the
  // sprites leave the z buffer alone.
  q = gspk::ad(q, SCE_GS_ZBUF_2, 0x13a00008cull);
  if (hearts) {
    q = ad_block(q, 1);
    q = gspk::ad(q, SCE_GS_TEX0_2, kTexHeart);
    q = sprite(q, kHeartPanel);
  }

  const float yume = static_cast<float>(rvGScreenYumeCount());
  // Counts up one piece in 8 calls and stops exactly at the target. A falling count is not
  // followed.
  if (rvGSI.ytime < yume) rvGSI.ytime = std::min(rvGSI.ytime + 0.125f, yume);
  const int shown = std::max(static_cast<int>(rvGSI.ytime), 0);
  const int ytens = (shown / 10) % 10, yones = shown % 10;
  q = ad_block(q, 1);
  q = gspk::ad(q, SCE_GS_TEX0_2, kTexPanel);
  q = sprite(q, kYumePanel);
  q = ad_block(q, 1);
  q = gspk::ad(q, SCE_GS_TEX0_2, kTexDigit);
  q = digits(q, ytens, yones, kYumeDigitY);

  const int lives = GameGbl.pirZanki[0];
  // Any change, up or down, brings the lives up for 60 unpaused calls.
  if (lives != rvGSI.k0zanki) {
    rvGSI.ztime = 60.0f;
    rvGSI.k0zanki = lives;
  }
  if ((GameGbl.kpd[0].lvl & PAD_R1) || paused()) rvGSI.R1time = 60.0f;
  bool show_lives = false;
  if (rvGSI.R1time > 0.0f) {
    // Lowered before the test, so the lives show for 59 calls, counting the last one with R1 held
    // or the pause on.
    rvGSI.R1time -= 1.0f;
    show_lives = rvGSI.R1time > 0.0f;
  }
  if (rvGSI.ztime > 0.0f) {
    if (!paused()) rvGSI.ztime -= 1.0f;
    UgPrint(1, 1, 18, scr_p[1], const_cast<char*>("Zanki TEST\n"));
    show_lives = true;
  }
  // A count below 0 (the game is over) shows as 0.
  const int z = std::max(lives, 0);
  const int ztens = std::min(z / 10, 9), zones = z % 10;
  if (show_lives) {
    q = ad_block(q, 1);
    q = gspk::ad(q, SCE_GS_TEX0_2, kTexPanel);
    q = sprite(q, kZankiPanel);
    q = ad_block(q, 1);
    q = gspk::ad(q, SCE_GS_TEX0_2, kTexDigit);
    q = digits(q, ztens, zones, kZankiDigitY);
  }
  q = gspk::gif_ad(q, 1, true);
  q = gspk::ad(q, SCE_GS_ZBUF_2, 0x3a00008c);
  u64* start = gspk::scratchpad();
  // The DMA count is in quadwords and leaves out the tag: 10 u64s from start give 10 / 2 - 1 = 4.
  gspk::dma_tag(start, gspk::DMA_END, static_cast<int>((q - start) / 2 - 1));
  FlushCache(0);
  sceDmaChan* gif = sceDmaGetChan(SCE_DMA_GIF);
  sceDmaSend(gif, gspk::scratchpad_dma(start));
  // The panels must be through before the models are drawn over them.
  sceDmaSync(gif, 0, 0);

  // Filled by position, so the order has to follow the struct's fields.
  rvGSShown = {hearts, show_lives, ytens, yones, ztens, zones};
  if (hearts) DrawGameScrHeart();
  DrawGameScrYumekake();
  if (show_lives) DrawGameScrZanki();
}
