// The map viewer (row 1 of the Tamsel menu): the area's map from the
// development host under the pad-2 free camera, with a 22-row page that
// edits the view configuration, shows the map block by block, switches it
// between the normal map program and three alternative VU1 programs, tries
// vertex-light animations, edits texture palettes in GS memory, tunes
// texture scrolls and curved-mirror scales, and saves the configuration
// (".mvc") and the mirror scales (".mrc"). Text on debug screen 4.
#pragma once

#include <cstddef>

#include "platform/ee/eetypes.h"
#include "platform/ee/memory.h"
#include "render/mapanm.h"
#include "system/gamework.h"

struct CAM_WORK;
struct HCMIR;
struct kPadDATA;

// One image transfer of a GMS file.
struct TSGMSH {
  EEPtr<u_long128> gif;  // the transfer's register GIF tag
  u16 dpsm, rrw, rrh, dbp, dsax, dsay, dbw, dum0;
  EEPtr<u8> clut;  // the image data
};
static_assert(sizeof(TSGMSH) == 24);

constexpr int TS_CLUTS_MAX = 320;

// The palettes and indexed images of one texture file.
struct TS_CLUTS {
  s32 mv_clutc;
  EEPtr<TSGMSH> mv_clutd;
  s32 mv_clutn;
  s32 mvc_rrw, mvc_rrh;  // selected column and row
  s32 mvc_rgba;          // selected component: 0 red, 1 green, 2 blue, 3 alpha
  s32 mv_pixc;
  EEPtr<TSGMSH> mv_pixd;
  s32 mv_pixn;
  TSGMSH clut[TS_CLUTS_MAX];
  TSGMSH pix[TS_CLUTS_MAX];
};
static_assert(offsetof(TS_CLUTS, clut) == 36);

// A draw mode: name, the two words handed to VU1 942, its program (null:
// the normal map pass).
struct MAPDM {
  char name[16];
  u64 tag0, tag2;
  EEPtr<u_long128> mpg;
  u32 pad0;
};
static_assert(sizeof(MAPDM) == 40);

struct TS_MAPVS {
  s32 ob_no;
  u32 ob_nblock;
  EEPtr<u_long128> ob_blockhead;
  u32 pad0;
  MAPDM mdmbuf[4];
  EEPtr<MAPDM> mdmptr;
  s32 mdm;
  float fogcpos[4];
  s32 lookmode;
  float cposy, crotx;
  s32 mvm_bg, mvm_bgfg, mvm_bgno, mvm_mtex;
  s32 mir_fg;
  EEPtr<HCMIR> keepcmir;
  s32 avtcnt, avtV, avtmenu;
  TSANMV avts;
  EEPtr<TSANMVS> avt_tbl;
  u32 pad1[3];
  TSANMV pushavbuf[1];
  s32 pushavcnt;
  TS_CLUTS clsb;
  s32 cltb_fg;
  TS_CLUTS cls;
  s32 clt_fg;
  s32 maps[4];
  s32 stflag;
};
static_assert(offsetof(TS_MAPVS, mdmbuf) == 16);
static_assert(offsetof(TS_MAPVS, avts) % 16 == 0);
static_assert(offsetof(TS_MAPVS, pushavbuf) % 16 == 0);

extern EEPtr<TS_MAPVS> tsmvb;
extern const char* const lookname[4];
extern const char* const mapbg_name[3];
extern const char* const avt_name[3];
extern TSANMVS ts_avt_tbl[2];

enum { TSMV_DRAW_NORMAL, TSMV_DRAW_WIRE, TSMV_DRAW_IOFF, TSMV_DRAW_FOGC };
// Page rows with controls of their own.
enum {
  TSMV_ROW_ONEBLOCK = 13,
  TSMV_ROW_DRAW = 14,
  TSMV_ROW_LOOK = 15,
  TSMV_ROW_VPM = 16,
  TSMV_ROW_MIRROR = 17,
  TSMV_ROW_ANM = 18,
  TSMV_ROW_BGCLUT = 19,
  TSMV_ROW_CLUT = 20,
  TSMV_ROW_STS = 21,
  TSMV_ROWS = 22,
};

// The wire mode's GIF tag: PACKED, PRE, PRIM line strip, NREG 2; RGBAQ,
// XYZF2.
constexpr u64 TSMV_WIRE_TAG0 = 0x2001400000000000ull;
constexpr u64 TSMV_WIRE_TAG2 = 0x41ull;

namespace tsmapv {

constexpr int kScreen = 4;

extern s32 MapVMsw;
extern s32 MapVMenu;

int MapvInit(SYSGBL* sys);
int MapvMain(SYSGBL* sys);
void MapVConf(CAM_WORK* cam);
void MapConfFileWrite();

}  // namespace tsmapv

void tsCamMonitor(CAM_WORK* cam);
void tsDrawMap_VO();
void tsSetVu1MemImage();

void y_oneblock_tagcp(vpmINFO* info);
void y_oneblock_back(vpmINFO* info);
void y_looktype_back();
void ts_avw_sint();
void ts_avw_sint2();
void ts_mv_avt_menu(const kPadDATA* pad, int step);
void ts_mv_m_slint(const kPadDATA* pad, int step);
void ts_mv_m_slint2(const kPadDATA* pad, int step);
// avtmenu kept within 0 to n - 1, wrapping.
void ts_mv_mmax(int n);

// Clears the set and fills it from the GMS file of size bytes (TS_NONE:
// none): palettes (32-bit, at most 16 wide) and 8- or 4-bit images, at most
// 320 of each, walking the chain only as far as the file holds it.
void ts_initclut2(TS_CLUTS* set, u32 gms, int size);
// The transfer whose register block is at regs (its GIF tag), image data
// behind the next DMA tag; false when it is not a whole transfer.
bool ts_read_gmsh(TSGMSH* h, const u8* regs, const u8* end);
void menu_clutwork(TS_CLUTS* set, const kPadDATA* pad, int step);
// The palette's transfer again, on the frame's path-1 packets.
void ts_sendclut(const TSGMSH* clut);
void ts_clutsp2(const TSGMSH* clut);
void ts_mv_onvram(const TSGMSH* pix, const TSGMSH* clut, int x, int y);
void ts_mv_onvram2(TS_CLUTS* set);
void work_stscr(const kPadDATA* pad, int step);
