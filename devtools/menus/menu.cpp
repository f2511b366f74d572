/*
 * Runs the developer groups' menus as nested state machines. A group's Init step advances nsmode;
 * its Main step looks up row fmode of the group's own table and calls the function at smode, row 0
 * being the menu itself. A menu starts a tool by writing its row to fmode and 0 to smode, and
 * clearing both words brings the menu back through its init step. Pad words, the frame counter and
 * the selected area are shared through GameGbl, while the y group keeps its own draw buffers and
 * frame counter in yG.
 */
#include "devtools/menus/menu.h"

#include <cstdio>

#include "devtools/devprint.h"
#include "devtools/sound/ypacket.h"
#include "devtools/sound/ytest.h"
#include "devtools/tests/pmtest.h"
#include "devtools/viewers/tsmapv.h"
#include "events/tspall.h"
#include "events/tspflag.h"
#include "platform/graph/libgraph.h"
#include "platform/kernel/kernel.h"
#include "system/debugtext.h"
#include "system/main.h"
#include "system/pad.h"

MENU_WORK UgMenuGbl, yMenuGbl, tsMenuGbl, cvMenuGbl, dvMenuGbl, pmMenuGbl, lmMenuGbl;

namespace {

// ---- the groups' own tables (row 0 the menu; an empty row returns to it)

const MODEFUNC UgMenuFuncTbl[] = {UgMenuInit, UgMenuMain};
const MODEFUNC yMenuFuncTbl[] = {yMenuInit, yMenuMain};
const MODEFUNC tsMenuFuncTbl[] = {tsMenuInit, tsMenuMain};
const MODEFUNC cvMenuFuncTbl[] = {cvMenuInit, cvMenuMain};
const MODEFUNC dvMenuFuncTbl[] = {dvMenuInit, dvMenuMain};
const MODEFUNC pmMenuFuncTbl[] = {pmMenuInit, pmMenuMain};
const MODEFUNC lmMenuFuncTbl[] = {lmMenuInit, lmMenuMain};
// Tools of later work: each returns to its menu at once.
const MODEFUNC PendingFuncTbl[] = {DevToolPending, DevToolPending};
const MODEFUNC yTestFuncTbl[] = {yTestInit, yTestMain};
const MODEFUNC pmTitleFuncTbl[] = {TitleInit, TitleDraw};
const MODEFUNC tsMapVFuncTbl[] = {tsmapv::MapvInit, tsmapv::MapvMain};
const MODEFUNC pmSampleFuncTbl[] = {SampleInit, SampleMain};

// The null function pointer is what makes dispatch fall back to the group's menu.
constexpr FUNCTBL kEmpty = {nullptr, -1};
constexpr FUNCTBL kPending = {PendingFuncTbl, -1};

const FUNCTBL UgMainFuncTbl[] = {{UgMenuFuncTbl, -1}, kEmpty, kEmpty, kEmpty, kEmpty};
const FUNCTBL yMainFuncTbl[] = {{yMenuFuncTbl, -1}, {yTestFuncTbl, -1}, kEmpty};
// Map viewer, -, puppet viewer, object-model viewer.
const FUNCTBL tsMainFuncTbl[] = {{tsMenuFuncTbl, -1}, {tsMapVFuncTbl, -1}, kEmpty, kPending, kPending};
// Rows 1 to 3 the effect tool, 4 the effect sample.
const FUNCTBL cvMainFuncTbl[] = {{cvMenuFuncTbl, -1}, kPending, kPending, kPending, kPending};
const FUNCTBL dvMainFuncTbl[] = {{dvMenuFuncTbl, -1}, kEmpty, kEmpty, kEmpty, kEmpty};
// Rows 1 and 2 the model viewer.
const FUNCTBL pmMainFuncTbl[] = {{pmMenuFuncTbl, -1}, kPending, kPending, {pmTitleFuncTbl, -1}, {pmSampleFuncTbl, -1}};
// Row 1 the world-map test, 4 the front-end sample.
const FUNCTBL lmMainFuncTbl[] = {{lmMenuFuncTbl, -1}, kPending, kEmpty, kEmpty, kPending};

// Calls step smode of table row fmode. N comes from the array's type, so with five rows an fmode
// of 5 is handled like an empty row: both words go to 0, no step runs, and the next call enters
// the menu's init step. The step arrays hold two functions each, so smode must be 0 or 1.
template <int N>
int dispatch(SYSGBL* sys, const FUNCTBL (&tbl)[N]) {
  const FUNCTBL* row = sys->fmode >= 0 && sys->fmode < N ? &tbl[sys->fmode] : nullptr;
  if (row == nullptr || row->func == nullptr) {
    sys->fmode = 0;
    sys->smode = 0;
    return 0;
  }
  return row->func[sys->smode](sys);
}

// ---- the group menus

struct GROUP_MENU {
  const char* title;
  const MENU_CONT* rows;
  int nrows;
  int next, prev;   // the ring's neighbours (R2, L2)
  int vision_col;   // the selector's column, 0 none
  bool pad2_flush;  // the text screen steps on pad 2 SELECT, else square with circle held
};

const MENU_CONT UgMenuCont[] = {
    {"Texture viewer", "", 1, 0}, {"TEST1", "", 2, 0}, {"TEST2", "", 3, 0}, {"TEST3", "", 4, 0}};
const MENU_CONT yMenuCont[] = {{"SOUND TEST", "", 1, 0}};
const MENU_CONT tsMenuCont[] = {{"MAP", "", 1, 0}, {"VU1V", "", 2, 0}, {"PT", "", 3, 0}, {"VPO", "", 4, 0}};
const MENU_CONT cvMenuCont[] = {
    {"Effect Tool", "", 1, 0}, {"Sample", "", 2, 0}, {"Sample", "", 3, 0}, {"Sample", "", 4, 0}};
const MENU_CONT dvMenuCont[] = {{"TEST0", "", 1, 0}, {"TEST1", "", 2, 0}, {"Boss2", "", 3, 0}, {"Sample", "", 4, 0}};
const MENU_CONT pmMenuCont[] = {{"Viewer", "", 1, 0}, {"Viewer", "", 2, 0}, {"Title", "", 3, 0}, {"Sample", "", 4, 0}};
const MENU_CONT lmMenuCont[] = {{"WorldMap", "", 1, 0}, {"TEST1", "", 2, 0}, {"TEST2", "", 3, 0}, {"Sample", "", 4, 0}};

// The two numbers after the row count are nmode values. Groups 1 to 7 and the top menu, which is
// 0, form a ring of eight: Ug leads on to 2 and back to 0, Lm on to 0 and back to 6.
const GROUP_MENU kUgMenu = {"UGRIN MENU", UgMenuCont, 4, 2, 0, 0, false};
const GROUP_MENU kYMenu = {"YELNIK MENU", yMenuCont, 1, 3, 1, 0, false};
const GROUP_MENU kTsMenu = {"TAMSEL MENU", tsMenuCont, 4, 4, 2, 11, true};
const GROUP_MENU kCvMenu = {"CORVY MENU", cvMenuCont, 4, 5, 3, 17, false};
const GROUP_MENU kDvMenu = {"DORVA MENU", dvMenuCont, 4, 6, 4, 0, false};
const GROUP_MENU kPmMenu = {"POMEL MENU", pmMenuCont, 4, 7, 5, 0, false};
const GROUP_MENU kLmMenu = {"LUMEK MENU", lmMenuCont, 4, 0, 6, 0, false};

// The init step shared by the group menus other than y's. Advancing smode makes the next dispatch
// reach the menu's main step, and clearing the state puts the cursor on row 0 whenever a tool
// returns here.
int menu_init(MENU_WORK* w, short zpsm, int cw, int ch, int scr, int scw, int sch) {
  SysGbl.smode += 1;
  *w = MENU_WORK{};
  sceGsResetGraph(0, SCE_GS_INTERLACE, SCE_GS_NTSC, SCE_GS_FRAME);
  sceGsSetDefDBuffDc(&GameGbl.db, SCE_GS_PSMCT32, 640, 224, 3, zpsm, 1);
  UgDefaultSysInit(640, 224, cw, ch);
  UgPrintSysInit(scr, 640, 224, scw, sch);
  return 0;
}

void print_rows(const char* title, const MENU_CONT* rows, int n, int irqc_col) {
  DevPrint(0, 10, 1, "%s", title);
  DevPrint(0, irqc_col, 1, "irqc=%d", SysGbl.irqc);
  for (int r = 0; r < n; ++r) DevPrint(0, 4, 6 + r, "%s", rows[r].str0);
}

// The cursor on the trigger word; true when it moved.
bool move_cursor(MENU_WORK* w, int rows, u32 word) {
  // One step at most per call, without wrapping, so mode stays within 0 to rows - 1. UP is tested
  // first; on row 0 it cannot apply, and a DOWN in the same word is still taken.
  if (w->mode >= 1 && (word & PAD_UP)) {
    w->mode -= 1;
    return true;
  }
  if (w->mode < rows - 1 && (word & PAD_DOWN)) {
    w->mode += 1;
    return true;
  }
  return false;
}

// The ts menu's rows 1 and 2: a choice stepped by RIGHT and LEFT.
void ts_choice(MENU_WORK* w) {
  static const char* const kUsers[3] = {"tamsel", "user 1", "user 2"};
  const u32 rep = GameGbl.kpd[0].rep;
  if (w->mode == 1) {
    if (rep & PAD_RIGHT)
      w->vscnt = w->vscnt >= 2 ? 0 : w->vscnt + 1;
    else if (rep & PAD_LEFT)
      w->vscnt = w->vscnt <= 0 ? 2 : w->vscnt - 1;
    // Keeps the index inside kUsers, because vscnt is also written by other rows' controls.
    if (w->vscnt < 0 || w->vscnt > 2) w->vscnt = 0;
    DevPrint(0, 13, 7, "%s", kUsers[w->vscnt]);
  } else if (w->mode == 2) {
    if (rep & PAD_RIGHT)
      w->vscnt = w->vscnt >= 9 ? 0 : w->vscnt + 1;
    else if (rep & PAD_LEFT)
      w->vscnt = w->vscnt <= 0 ? 9 : w->vscnt - 1;
    DevPrint(0, 13, 8, "%d", w->vscnt);
    DevPrint(0, 17, 8, "%f", 1.48);
    DevPrint(0, 27, 8, "pomel");
  }
}

// START on the ts menu's PT row: the scene chosen, in theatre mode.
void ts_scene_request(const MENU_WORK* w) {
  // The buttons held while START is pressed pick m: none gives 0, and with several held the first
  // one tested wins, CIRCLE before CROSS.
  const u32 lvl = GameGbl.kpd[0].lvl;
  int m = 0;
  if (lvl & PAD_CIRCLE)
    m = 1;
  else if (lvl & PAD_CROSS)
    m = 2;
  else if (lvl & PAD_SQUARE)
    m = 3;
  else if (lvl & PAD_TRIANGLE)
    m = 4;
  ts_pt_set(1, static_cast<s16>(w->vscnt), 1, 1);
  ts_pflag_theatar(ts_pflag_get_id(), m);
}

int group_menu_frame(const GROUP_MENU& g, MENU_WORK* w) {
  // Menus are told apart by address, so g must be the constant itself and not a copy.
  const bool ts = &g == &kTsMenu;
  sceGsSwapDBuffDc(&GameGbl.db, static_cast<int>(GameGbl.fr));
  GameGbl.fr += 1;
  sceGsSyncPath(0, 0);
  MenuReadPads();
  FlushCache(0);
  print_rows(g.title, g.rows, g.nrows, 23);
  if (ts) DevPrint(0, 10, 3, "%s %s", __DATE__, __TIME__);
  if (g.vision_col != 0) {
    if (w->mode == 0) MenuVisionSelect(w, false);
    MenuVisionShow(w, g.vision_col);
  }
  if (ts) ts_choice(w);
  // The mark is drawn before the cursor moves, so a move shows one frame later, while START in
  // this same frame already acts on the new row. On the ts menu a move also resets vscnt, since
  // its rows give that field different ranges.
  DevPrint(0, 3, 6 + w->mode, ">");
  const kPadDATA& p = GameGbl.kpd[0];
  if (move_cursor(w, g.nrows, p.trg) && ts) w->vscnt = 0;
  if ((p.trg & PAD_START) && w->mode < g.nrows) {
    if (ts && w->mode == 2) ts_scene_request(w);
    // Table row 0 is the menu, so menu row 0 starts table row 1.
    SysGbl.fmode = w->mode + 1;
    SysGbl.smode = 0;
    if (&g == &kUgMenu) std::printf("smode %x\n", SysGbl.fmode);
  }
  MenuSwitchGroup(p.trg, g.next, g.prev);
  if (&g == &kPmMenu) DevPrint(2, 1, 11, "POMEL");
  sceGsSyncPath(0, 0);
  const bool flush =
      g.pad2_flush ? (GameGbl.kpd[1].trg & PAD_SELECT) != 0 : (p.trg & PAD_SQUARE) && (p.lvl & PAD_CIRCLE);
  UgPFontFlush(flush ? 1 : 0);
  MenuFrameEnd();
  return 0;
}

}  // namespace

// ---- shared pieces

void MenuReadPads() {
  // Both pads are polled before any word is copied, so the rest of the frame works from one sample
  // in kpd.
  rvGetPad();
  for (int port = 0; port < 2; ++port) {
    kPadDATA& k = GameGbl.kpd[port];
    k.lvl = rvGetPlvl(port);
    k.trg = static_cast<u16>(rvGetPtrg(port));
    k.rep = static_cast<u16>(rvGetPrep(port));
  }
}

// The area code is stage * 256 + area. Stage wraps within 0 to 99 and area within 0 to 255,
// neither carrying into the other: from stage 99, area 16 (25360), RIGHT on the stage field gives
// stage 0, area 16 (16).
void MenuVisionSelect(MENU_WORK* w, bool announce) {
  const int old = GameGbl.vision;
  int stage = old / 256, area = old & 255;
  const kPadDATA& p = GameGbl.kpd[0];
  // Two fields only, so R1 and L1 both toggle; pressed in the same frame they cancel out.
  if (p.trg & PAD_R1) w->vscnt ^= 1;
  if (p.trg & PAD_L1) w->vscnt ^= 1;
  if (p.rep & PAD_RIGHT) {
    if (w->vscnt == 0)
      stage = stage >= 99 ? 0 : stage + 1;
    else
      area = (area + 1) & 255;
  } else if (p.rep & PAD_LEFT) {
    if (w->vscnt == 0)
      stage = stage <= 0 ? 99 : stage - 1;
    else
      area = (area - 1) & 255;
  }
  GameGbl.vision = stage * 256 + area;
  if (announce && GameGbl.vision != old) std::printf("vision = %x\n", GameGbl.vision);
}

// A code of 3077 is shown as 12-05: 3077 / 2560 gives 1, 3077 / 256 gives 12 and so the digit 2,
// and the low byte is 5 in hex. Bit 0x20 of irqc hides the selected field for 32 counts out of 64,
// unless LEFT or RIGHT is held. With a vscnt other than 0 or 1 neither field blinks.
void MenuVisionShow(const MENU_WORK* w, int col) {
  const int v = GameGbl.vision;
  const bool steady = (SysGbl.irqc & 0x20) || (GameGbl.kpd[0].lvl & (PAD_LEFT | PAD_RIGHT));
  if (w->vscnt != 0 || steady) {
    DevPrint(0, col, 6, "%d", (v / 2560) % 10);
    DevPrint(0, col + 1, 6, "%d", (v / 256) % 10);
  }
  DevPrint(0, col + 2, 6, "-");
  if (w->vscnt != 1 || steady) DevPrint(0, col + 3, 6, "%02x", v & 255);
}

// Only nmode and nsmode change; fmode and smode keep their values.
void MenuSwitchGroup(u32 trg, int next, int prev) {
  if (trg & PAD_R2) {
    SysGbl.nmode = next;
    SysGbl.nsmode = 0;
  }
  if (trg & PAD_L2) {
    SysGbl.nmode = prev;
    SysGbl.nsmode = 0;
  }
}

void MenuFrameEnd() {
  DevHalfOffsets(&GameGbl.db, GameGbl.fr, sceGsSyncV(0) ^ 1);
  // Writes the data cache back, because DMA reads memory and not the cache.
  FlushCache(0);
  sceGsSyncPath(0, 0);
}

// It leaves smode at 0 and selects row 0, so the next dispatch runs the menu's init step and the
// row's second entry is not reached.
int DevToolPending(SYSGBL* sys) {
  sys->fmode = 0;
  sys->smode = 0;
  return 0;
}

// ---- the groups' entry steps

namespace {

int group_init(SYSGBL* sys, const char* line) {
  sys->nsmode += 1;
  if (line) std::printf("%s", line);
  return 0;
}

}  // namespace

int UgInit(SYSGBL* sys) { return group_init(sys, nullptr); }
int UgMain(SYSGBL* sys) {
  DevPrint(2, 1, 10, "%x", sys->fmode);
  return dispatch(sys, UgMainFuncTbl);
}
int tsInit(SYSGBL* sys) { return group_init(sys, "tsInit\n"); }
int tsMain(SYSGBL* sys) { return dispatch(sys, tsMainFuncTbl); }
int cvInit(SYSGBL* sys) { return group_init(sys, nullptr); }
int cvMain(SYSGBL* sys) { return dispatch(sys, cvMainFuncTbl); }
int dvInit(SYSGBL* sys) { return group_init(sys, nullptr); }
int dvMain(SYSGBL* sys) { return dispatch(sys, dvMainFuncTbl); }
int pmInit(SYSGBL* sys) { return group_init(sys, "pmInit\n"); }
int pmMain(SYSGBL* sys) { return dispatch(sys, pmMainFuncTbl); }
int lmInit(SYSGBL* sys) { return group_init(sys, fontDispID == 8 ? "lmInit\n" : nullptr); }
int lmMain(SYSGBL* sys) { return dispatch(sys, lmMainFuncTbl); }

// The y group draws through its own graphics record.
int yInit(SYSGBL* sys) {
  std::printf("yInit\n");
  yG = yGLOBAL{};
  sceGsResetGraph(0, SCE_GS_INTERLACE, SCE_GS_NTSC, SCE_GS_FRAME);
  sceGsSetDefDBuffDc(&yG.db, SCE_GS_PSMCT32, 640, 224, 3, SCE_GS_PSMZ24, 1);
  // Spins until a vertical sync reports the odd field, so the first frame starts on a known field.
  while (sceGsSyncV(0) == 0) {
  }
  UgDefaultSysInit(640, 224, 12, 6);
  UgPrintSysInit(3, 640, 224, 12, 6);
  yPkInit(&yG.PkData);
  yPkSetBp(10000);
  sys->nsmode += 1;
  return 0;
}

// Owns the whole frame around dispatch: buffer swap, path waits, field offsets and text flush. The
// steps in yMainFuncTbl therefore run between the swap and the flush, and the frame is closed even
// when dispatch finds no step to run.
int yMain(SYSGBL* sys) {
  sceGsSwapDBuffDc(&yG.db, yG.fr);
  yG.fr += 1;
  sceGsSyncPath(0, 0);
  FlushCache(0);
  dispatch(sys, yMainFuncTbl);
  DevHalfOffsets(&yG.db, static_cast<u32>(yG.fr), SyncV() ^ 1);
  FlushCache(0);
  sceGsSyncPath(0, 0);
  UgPFontFlush(static_cast<u16>(GameGbl.kpd[1].trg & PAD_SELECT));
  return 0;
}

// ---- the group menus

int UgMenuInit(SYSGBL*) { return menu_init(&UgMenuGbl, SCE_GS_PSMZ24, 12, 6, 2, 32, 12); }
int UgMenuMain(SYSGBL*) { return group_menu_frame(kUgMenu, &UgMenuGbl); }

// Leaves the graphics alone, since yInit has already set up the buffers and text for the group.
int yMenuInit(SYSGBL* sys) {
  sys->smode += 1;
  yMenuGbl = MENU_WORK{};
  return 0;
}
// Inside the y group's own frame: no buffer swap and no text flush here.
int yMenuMain(SYSGBL*) {
  MenuReadPads();
  FlushCache(0);
  print_rows(kYMenu.title, yMenuCont, 1, 23);
  DevPrint(0, 3, 6 + yMenuGbl.mode, ">");
  const kPadDATA& p = GameGbl.kpd[0];
  // With a single row the cursor cannot move, so START picks table row 1.
  move_cursor(&yMenuGbl, 1, p.trg);
  if ((p.trg & PAD_START) && yMenuGbl.mode < 1) {
    SysGbl.fmode = yMenuGbl.mode + 1;
    SysGbl.smode = 0;
  }
  MenuSwitchGroup(p.trg, kYMenu.next, kYMenu.prev);
  return 0;
}

int tsMenuInit(SYSGBL*) {
  menu_init(&tsMenuGbl, SCE_GS_PSMZ24, 16, 8, 4, 32, 12);
  ts_pt_fclear();
  tspt_pack = static_cast<u32>(-1);
  return 0;
}
int tsMenuMain(SYSGBL*) { return group_menu_frame(kTsMenu, &tsMenuGbl); }

int cvMenuInit(SYSGBL*) { return menu_init(&cvMenuGbl, SCE_GS_PSMZ16S, 16, 8, 5, 32, 12); }
int cvMenuMain(SYSGBL*) { return group_menu_frame(kCvMenu, &cvMenuGbl); }

int dvMenuInit(SYSGBL*) { return menu_init(&dvMenuGbl, SCE_GS_PSMZ24, 16, 8, 6, 32, 12); }
int dvMenuMain(SYSGBL*) { return group_menu_frame(kDvMenu, &dvMenuGbl); }

int pmMenuInit(SYSGBL*) { return menu_init(&pmMenuGbl, SCE_GS_PSMZ24, 12, 6, 7, 12, 6); }
int pmMenuMain(SYSGBL*) { return group_menu_frame(kPmMenu, &pmMenuGbl); }

int lmMenuInit(SYSGBL*) { return menu_init(&lmMenuGbl, SCE_GS_PSMZ24, 12, 6, 8, 12, 6); }
int lmMenuMain(SYSGBL*) { return group_menu_frame(kLmMenu, &lmMenuGbl); }
