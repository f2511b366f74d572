// The game side's top menu: game start on the chosen area, the option page,
// the rows into the developer groups and the spinning cube.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "devtools/devprint.h"
#include "devtools/menus/menu.h"
#include "devtools/meter/meter.h"
#include "events/tspall.h"
#include "platform/dma/libdma.h"
#include "platform/graph/libgraph.h"
#include "platform/kernel/kernel.h"
#include "platform/vu/libvu.h"
#include "render/gsenv.h"
#include "render/gspacket.h"
#include "render/packet.h"
#include "render/vu/vu1cube.h"
#include "system/debugtext.h"
#include "system/main.h"
#include "system/pad.h"

TOPMENU_WORK MenuGbl;
float VLmtx[4][4];

// The cube's chain: one CNT of VIF unpacks and the program's start, then END.
namespace {

// The matrix takes 4, the projection 1 + 4, the GIF tag 1 + 1, the colours and positions 1 + 16
// each, and the program start 1: 46 in all. Change it together with build_cube_chain, as it also
// sizes the array.
constexpr int kCubeCnt = 46;  // quadwords of the CNT
constexpr int kParamAt = 1;   // My_param's quadword in the chain

float theta[3], dtheta[3], trans[3];

const MENU_CONT kTopCont[12] = {
    {"GAME", "", 1, 0},     {"OPTION", "", 0, 0},     {"----", "", 3, 0},      {"MAPV(old)", "", 4, 0},
    {"", "", 0, 0},         {"to UGRINEL", "", 0, 0}, {"to YELNIK", "", 0, 0}, {"to TAMSEL", "", 0, 0},
    {"to CORVY", "", 0, 0}, {"to DORVA", "", 0, 0},   {"to POMEL", "", 0, 0},  {"to LUMEK", "", 0, 0},
};

// The unpack code sits in the quadword's last word behind three zero words, which VIF takes as
// NOPs, so the data that follows starts on a quadword boundary.
u_long128* unpack_head(u_long128* q, u32 addr, int n) {
  return gspk::put(q, 0, 0, 0, gspk::vif_unpack(gspk::UNPACK_V4_32, static_cast<u32>(n), addr));
}

u_long128* put_floats(u_long128* q, const float (*v)[4], int n) {
  for (int i = 0; i < n; ++i) q = gspk::put_f(q, v[i][0], v[i][1], v[i][2], v[i][3]);
  return q;
}

// The chain's constant parts; My_param is rewritten every frame.
bool build_cube_chain() {
  // Each group of four is the factor for one input component. A point at x 100, z 1000 gives 51200
  // + 2048000 with w 1000, so dividing by w yields 2099.2: 2048 is the centre and 512 the
  // horizontal scale.
  static constexpr float kProj[4][4] = {
      {512.0f, 0, 0, 0}, {0, 256.0f, 0, 0}, {2048.0f, 2048.0f, 15640.0f, 1.0f}, {0, 0, 1025001024.0f, 0}};
  static constexpr float kHi = 255.002f, kLo = 64.001f;
  static constexpr float kCycle[8][3] = {{kHi, kHi, kLo}, {kHi, kLo, kHi}, {kLo, kHi, kHi}, {kHi, kLo, kLo},
                                         {kLo, kHi, kLo}, {kLo, kLo, kHi}, {kHi, kHi, kHi}, {kLo, kLo, kLo}};
  static constexpr float kPos[16][4] = {
      {100, 100, -100, 1},  {-100, 100, -100, 1}, {100, -100, -100, 1},  {-100, -100, -100, 1},
      {100, -100, 100, 1},  {-100, -100, 100, 1}, {100, 100, 100, 1},    {-100, 100, 100, 1},
      {100, -100, -100, 1}, {100, -100, 100, 1},  {100, 100, -100, 1},   {100, 100, 100, 1},
      {-100, 100, -100, 1}, {-100, 100, 100, 1},  {-100, -100, -100, 1}, {-100, -100, 100, 1}};
  float colours[16][4];
  for (int i = 0; i < 16; ++i) {
    // Eight colours serve sixteen vertices, so vertex 8 takes the colour of vertex 0.
    for (int k = 0; k < 3; ++k) colours[i][k] = kCycle[i % 8][k];
    colours[i][3] = 0;
  }
  // The matrix's unpack code travels in the DMA tag's own spare words, which is why My_param
  // follows the tag directly with no head quadword between them.
  u_long128* q = gspk::dma_tag(My_dma_start, gspk::DMA_CNT, kCubeCnt, 0, gspk::vif_stcycl(4, 4),
                               gspk::vif_unpack(gspk::UNPACK_V4_32, 4, CUBEVU1_MATRIX));
  q += 4;  // My_param
  q = unpack_head(q, CUBEVU1_PROJ, 4);
  q = put_floats(q, kProj, 4);
  q = unpack_head(q, CUBEVU1_GIFTAG, 1);
  q = gspk::gif_packed(q, CUBEVU1_VERTICES, true, gspk::prim(gspk::PRIM_TRISTRIP, gspk::PRIM_IIP),
                       gspk::regs(SCE_GS_RGBAQ, SCE_GS_XYZF2));
  q = unpack_head(q, CUBEVU1_COLOR, 16);
  q = put_floats(q, colours, 16);
  q = unpack_head(q, CUBEVU1_POS, 16);
  q = put_floats(q, kPos, 16);
  // Must come after the unpacks, so that the program starts with its data in place.
  q = gspk::put(q, 0, 0, 0, gspk::vif_mscal(0));
  gspk::dma_tag(q, gspk::DMA_END, 0);
  vu::write_micro_block(My_dma_start0, kVu1CubeName, CUBE_MICRO_SIZE, 0);
  return true;
}

// The first wait lets an earlier transfer finish; the second keeps the caller from rewriting the
// chain, as rvSetMatrix does each frame, while DMA still reads it.
void send_vif1(const u_long128* chain) {
  sceDmaSync(DmaChVIF1, 0, 0);
  sceDmaSend(DmaChVIF1, chain);
  sceDmaSync(DmaChVIF1, 0, 0);
}

void option_page(TOPMENU_WORK* w) {
  const kPadDATA& p = GameGbl.kpd[0];
  if (p.trg & PAD_SELECT) w->option = 0;
  DevPrint(0, 30, 6, (rvDG.opflag & 0x2) ? "RESTART ON" : "RESTART OFF");
  DevPrint(0, 30, 7, (rvDG.opflag & 0x4) ? "DAMAGE  ON" : "DAMAGE  OFF");
  DevPrint(0, 30, 8, tspt_deb ? "PUPPET  ON" : "PUPPET  OFF");
  DevPrint(0, 29, 6 + w->opmode, ">");
  if ((p.trg & PAD_UP) && w->opmode > 0)
    w->opmode -= 1;
  else if ((p.trg & PAD_DOWN) && w->opmode < 2)
    w->opmode += 1;
  // LEFT and RIGHT do the same: each flips the row's switch, and both together flip it once. The
  // cursor has already moved, so the new row is the one changed.
  if (p.trg & (PAD_LEFT | PAD_RIGHT)) {
    if (w->opmode == 0)
      rvDG.opflag ^= 0x2;
    else if (w->opmode == 1)
      rvDG.opflag ^= 0x4;
    else
      tspt_deb = static_cast<s16>(tspt_deb ^ 1);
  }
}

// Rows 0, 2 and 3 start entries 1, 3 and 4 of this menu's level. Rows from 4 up select a group:
// row 5 gives nmode 1 and row 11 gives 7, while the blank row 4 gives 0, the top menu again.
void start_row(TOPMENU_WORK* w) {
  const int row = w->m.mode;
  if (row == 0 || row == 2 || row == 3) {
    SysGbl.fmode = row == 0 ? 1 : row + 1;
    SysGbl.smode = 0;
  } else if (row == 1) {
    w->option = 1;
  } else {
    SysGbl.nmode = row - 4;
    SysGbl.nsmode = 0;
  }
}

}  // namespace

// DMA works in quadwords, hence the 16-byte alignment.
alignas(16) u_long128 My_dma_start0[CUBE_MICRO_QWORDS];
alignas(16) u_long128 My_dma_start[kCubeCnt + 2];

u_long128* MyParam() {
  // The static initialiser builds both chains once, however often the pointer is asked for.
  static const bool built = build_cube_chain();
  (void)built;
  return &My_dma_start[kParamAt];
}

// Rotates about X, then Y, then Z for column vectors, with the translation in the last column. The
// result is built locally, so out is written only after every input is read.
void rvRotMatrix(const float* th, const float* tr, float out[4][4]) {
  const float cx = std::cos(th[0]), sx = std::sin(th[0]);
  const float cy = std::cos(th[1]), sy = std::sin(th[1]);
  const float cz = std::cos(th[2]), sz = std::sin(th[2]);
  const float m[4][4] = {{cy * cz, sx * sy * cz - sz * cx, sy * cx * cz + sx * sz, tr[0]},
                         {sz * cy, sx * sy * sz + cx * cz, sy * cx * sz - sx * cz, tr[1]},
                         {-sy, sx * cy, cx * cy, tr[2]},
                         {0, 0, 0, 1}};
  std::memcpy(out, m, sizeof m);
}

void rvSetMatrix() {
  float t[4][4];
  // Transposes, so that each quadword sent is a column and the translation lands in the fourth.
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) t[c][r] = VLmtx[r][c];
  std::memcpy(MyParam(), t, sizeof t);
}

int MenuInit(SYSGBL* sys) {
  // This has to precede the first send: it fills My_dma_start0 as well as the cube's data. The VU1
  // program is uploaded only in this step; MenuMain sends just the data chain.
  MyParam();  // the chains are built on first use
  sys->smode += 1;
  MenuGbl = TOPMENU_WORK{};
  rvInitDma();
  send_vif1(My_dma_start0);
  sceGsSyncV(0);
  rvGsInitFrm();
  UgDefaultSysInit(640, 224, 12, 6);
  UgPrintSysInit(2, 640, 224, 12, 6);
  theta[0] = theta[1] = theta[2] = 0;
  trans[0] = trans[1] = 0;
  trans[2] = 1000.0f;
  // Turn per frame in radians: 2 degrees about X, 1 degree back about Y and 1 about Z.
  dtheta[0] = 0.0349066f;
  dtheta[1] = -0.0174533f;
  dtheta[2] = 0.0174533f;
  return 0;
}

int MenuMain(SYSGBL*) {
  TOPMENU_WORK* w = &MenuGbl;
  sceGsSwapDBuffDc(&GameGbl.db, static_cast<int>(GameGbl.fr));
  GameGbl.fr += 1;
  MenuReadPads();
  rvResetMeter();
  FlushCache(0);

  DevPrint(0, 10, 1, "ROVIK MENU");
  DevPrint(0, 22, 1, "irqc=%d", SysGbl.irqc);
  for (int r = 0; r < 12; ++r) DevPrint(0, 4, 6 + r, "%s", kTopCont[r].str0);

  const kPadDATA& p = GameGbl.kpd[0];
  // Sampled before the page runs, so in the frame where SELECT closes it START still does nothing.
  const bool open = w->option != 0;
  if (open) {
    option_page(w);
  } else {
    if (w->m.mode == 0) MenuVisionSelect(&w->m, true);
    DevPrint(0, 3, 6 + w->m.mode, ">");
    if ((p.rep & PAD_UP) && w->m.mode > 0)
      w->m.mode -= 1;
    else if ((p.rep & PAD_DOWN) && w->m.mode < 11)
      w->m.mode += 1;
  }
  if (p.trg & PAD_CIRCLE) rvDG.map_draw_flag = ~rvDG.map_draw_flag;
  if (rvDG.map_draw_flag) DevPrint(0, 28, 3, "Plan MODE");
  if (p.trg & PAD_CROSS) rvDG.opflag ^= 0x20;
  if (rvDG.opflag & 0x20) DevPrint(0, 15, 3, "On Mem MODE");
  MenuVisionShow(&w->m, 11);

  constexpr float kTwoPi = 6.2831855f;
  for (int i = 0; i < 3; ++i) {
    theta[i] += dtheta[i];
    // Takes off one full turn; at 2 degrees a frame theta[0] gets there after about 180 frames.
    if (theta[i] > kTwoPi) theta[i] -= kTwoPi;
  }
  rvRotMatrix(theta, trans, VLmtx);
  rvSetMatrix();
  send_vif1(My_dma_start);

  sceGsSyncPath(0, 0);
  rvSetMeter();
  rvDrawWorkMeter();
  sceGsSyncPath(0, 0);
  UgPFontFlush(static_cast<u16>(GameGbl.kpd[1].trg & PAD_SELECT));
  yLoopBottom();
  MenuFrameEnd();

  if (!open && (p.trg & PAD_START)) start_row(w);
  // Runs after start_row, so R2 or L2 overrides a group chosen with START in the same frame.
  MenuSwitchGroup(p.trg, 1, 7);
  return 0;
}
