/*
 * Shows an area's map, backgrounds, mirrors and palettes while a page of rows edits them live.
 * MapvInit takes the work block tsmvb, loads the area and records its block list and palettes.
 * MapvMain then does one frame per call: a mirror left over from the last frame, the page, the
 * camera, the background, the map and the flip. MapVConf passes the pad to the current row's
 * function, which leaves its choice in tsmvb for draw_background and draw_map later in the same
 * frame. OneBlock narrows VpmInfo itself, so moving off its row or closing the page has to restore
 * it.
 */
#include "devtools/viewers/tsmapv.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "devtools/devprint.h"
#include "devtools/menus/menu.h"
#include "devtools/meter/meter.h"
#include "devtools/viewers/mapvconf.h"
#include "devtools/viewers/tsload.h"
#include "events/tspall.h"
#include "events/tspfade.h"
#include "platform/ee/io.h"
#include "platform/graph/gstypes.h"
#include "platform/graph/libgraph.h"
#include "platform/kernel/kernel.h"
#include "render/gspacket.h"
#include "render/map.h"
#include "render/mapanm.h"
#include "render/mapbg.h"
#include "render/mapdraw.h"
#include "render/mirror.h"
#include "render/packet.h"
#include "render/vpa.h"
#include "render/vpclip.h"
#include "render/vu/vu1m_view.h"
#include "system/debugtext.h"
#include "system/gamework.h"
#include "system/main.h"
#include "system/memory.h"
#include "system/pad.h"
#include "system/stagecheck.h"
#include "world/camera.h"

using namespace gspk;

// Taken from the main buffer by MapvInit, before which the page functions here must not run, since
// they reach their state through it.
EEPtr<TS_MAPVS> tsmvb;
const char* const lookname[4] = {"normal", "side", "down", "up"};
const char* const mapbg_name[3] = {"map", "bg", "mapbg"};
const char* const avt_name[3] = {"NoAnm", "SLint", "SLint2"};
// Indexed by avtcnt - 1, because choice 0, "NoAnm", has no row. The order must follow avt_name
// from its second entry on.
TSANMVS ts_avt_tbl[2] = {
    {nullptr, ts_avw_sint, TSAV_SINTD, &VpmInfo},
    {nullptr, ts_avw_sint2, TSAV_SINT2D, &VpmInfo},
};

namespace {

constexpr int S = tsmapv::kScreen;
constexpr float kPi = 3.141592f;
constexpr float kLookHeight = 4000.0f;

// Frame drawing offset of the 640 x 224 screen, in 12.4.
constexpr u32 kOfsX = 1728, kOfsY = 1936;
// The offsets put the middle of the screen at 2048 on both axes: 1728 + 320 and 1936 + 112.
u32 sx(int x) { return fx12_4(static_cast<int>(kOfsX) + x); }
u32 sy(int y) { return fx12_4(static_cast<int>(kOfsY) + y); }

// For steps of one: wrap(4, 4) is 0 and wrap(-1, 4) is 3. It is no modulo, as a value further out
// also lands on the nearest opposite end. An empty list, n = 0, gives 0.
int wrap(int v, int n) { return n <= 0 ? 0 : v < 0 ? n - 1 : v >= n ? 0 : v; }

// The pad's left-right steps: held (LEFT wins) and auto-repeat.
int held_step(const kPadDATA& p) { return (p.lvl & PAD_LEFT) ? -1 : (p.lvl & PAD_RIGHT) ? 1 : 0; }
int repeat_step(const kPadDATA& p) { return (p.rep & PAD_LEFT) ? -1 : (p.rep & PAD_RIGHT) ? 1 : 0; }

// Pad 2's left stick: the larger axis only, beyond 100 a step of 16.
void stick(float* h, float* v) {
  float x = rvGetPl3fh(1), y = rvGetPl3fv(1);
  if (std::fabs(x) >= std::fabs(y)) {
    y = 0;
  } else {
    x = 0;
  }
  const auto big = [](float f) { return f > 100.0f ? 16.0f : f < -100.0f ? -16.0f : f; };
  *h = big(x);
  *v = big(y);
}

void set_mode(MAPDM* m, const char* name, u64 tag0, u64 tag2, u_long128* mpg) {
  // Clearing first and copying at most one byte less than the field keeps the name terminated for
  // the "%s" of the page.
  std::memset(m, 0, sizeof *m);
  std::strncpy(m->name, name, sizeof m->name - 1);
  m->tag0 = tag0;
  m->tag2 = tag2;
  m->mpg = mpg;
}

// ---- rows 13 to 18

void row_oneblock(TS_MAPVS* w, int step) {
  // A map without blocks has no block to show alone.
  if (w->ob_nblock == 0) return;
  // Runs in each frame on this row, also with step 0, so moving onto the row is enough to show the
  // current block alone.
  w->ob_no = static_cast<s32>(wrap(w->ob_no + step, static_cast<int>(w->ob_nblock)));
  y_oneblock_tagcp(&VpmInfo);
}

void row_draw(TS_MAPVS* w, int step) {
  w->mdm = wrap(w->mdm + step, 4);
  if (w->mdm != TSMV_DRAW_FOGC) return;
  float h, v;
  stick(&h, &v);
  w->fogcpos[0] += h;
  w->fogcpos[2] += v;
  DevPrint(S, 14, MAPV_FIRST_LINE + TSMV_ROW_DRAW, "%f %f %f", w->fogcpos[0], w->fogcpos[1], w->fogcpos[2]);
  // The position replaces the two tag words that tsDrawMap_VO sends to VU1MV_TAG, which is how it
  // reaches the "fogc" program. The copy of 16 bytes relies on tag2 following tag0 directly.
  std::memcpy(&w->mdmbuf[TSMV_DRAW_FOGC].tag0, w->fogcpos, 16);
}

void row_look(TS_MAPVS* w, CAM_WORK* cam, int step) {
  if (step == 0) return;
  // Height and pitch are saved only when leaving "normal", so stepping through the fixed views
  // does not overwrite them.
  if (w->lookmode == 0) {
    w->cposy = cam->posi[1];
    w->crotx = cam->ang[0];
  }
  w->lookmode = wrap(w->lookmode + step, 4);
  static const float kHeight[4] = {0, 0, -kLookHeight, kLookHeight};
  static const float kPitch[4] = {0, 0, kPi / 2, -kPi / 2};
  // Computed from the saved height, not the current one, so steps do not add up. With 500 saved,
  // "side" gives 500, "down" -3500 and "up" 4500, and "normal" returns to 500 with the saved
  // pitch.
  cam->posi[1] = w->cposy + kHeight[w->lookmode];
  cam->ang[0] = w->lookmode == 0 ? w->crotx : kPitch[w->lookmode];
}

void row_vpm(TS_MAPVS* w, const kPadDATA& p, int step) {
  // The movie texture switch comes before the test for layers, so it also works in an area without
  // backgrounds.
  if (p.trg & PAD_R1) w->mvm_mtex = !w->mvm_mtex;
  if (tscntbg <= 0) return;
  w->mvm_bg = wrap(w->mvm_bg + step, 3);
  // Choosing a layer and showing it alone apply only to "bg"; in "map" and "mapbg" these buttons
  // do nothing on this row.
  if (w->mvm_bg != 1) return;
  if (p.trg & PAD_TRIANGLE) w->mvm_bgno = wrap(w->mvm_bgno + 1, tscntbg);
  if (p.trg & PAD_CROSS) w->mvm_bgno = wrap(w->mvm_bgno - 1, tscntbg);
  if (p.trg & PAD_SQUARE) w->mvm_bgfg = !w->mvm_bgfg;
}

// The address is tested first because it is 0 when no .mrc was loaded, and the version is read
// from that data.
bool mirror_ver1() { return hcm_addr != 0 && ts_mirsys_ver(ee_ptr<void>(hcm_addr)) == 1; }

void row_mirror(TS_MAPVS* w, const kPadDATA& p, int step) {
  if (hcmircnt <= 0 || hfmcam.type != TS_MIR_CURVED || !hfmcam.mir) return;
  auto* m = static_cast<HCMIR*>(hfmcam.mir.get());
  const bool v1 = mirror_ver1();
  // When another mirror comes into view, its own stored scale replaces the one left from the
  // previous mirror before any step is applied.
  if (m != w->keepcmir.get()) {
    w->keepcmir = m;
    if (v1) {
      if (const float* s = ts_cmirver1_scale(m)) {
        hfmcam.scalex = s[0];
        hfmcam.scaley = s[1];
      }
    }
  }
  // Taken after the stored scale was picked up, so seeing a new mirror does not by itself count as
  // an edit. A stored scale outside 0.5 to 4 does, since the limits below change it: 5 becomes 4.
  const float sx0 = hfmcam.scalex, sy0 = hfmcam.scaley;
  hfmcam.scalex += 0.125f * static_cast<float>(step);
  if (p.trg & PAD_L2) hfmcam.scaley -= 0.125f;
  if (p.trg & PAD_L1) hfmcam.scaley += 0.125f;
  const auto keep = [](float v) { return v < 0.5f ? 0.5f : v > 4.0f ? 4.0f : v; };
  hfmcam.scalex = keep(hfmcam.scalex);
  hfmcam.scaley = keep(hfmcam.scaley);
  // Steps of 0.125 are exact in binary, so the comparison is reliable: at 4.0 a further step is
  // cut back to 4.0 and nothing is marked for saving.
  if (hfmcam.scalex == sx0 && hfmcam.scaley == sy0) return;
  w->mir_fg = 1;
  if (!v1) return;
  if (float* s = ts_cmirver1_scale(m)) {
    s[0] = hfmcam.scalex;
    s[1] = hfmcam.scaley;
  }
}

void row_anm(TS_MAPVS* w, const kPadDATA& p, int step) {
  // Hands the pad to the light page and back. While avtV is set, MapVConf leaves its cursor alone,
  // so UP and DOWN are free for the light values.
  if ((p.trg & PAD_CIRCLE) && w->avtcnt != 0) w->avtV = !w->avtV;
  if (w->avtV) {
    ts_mv_avt_menu(&p, step);
    return;
  }
  if (step == 0) return;
  w->avtcnt = wrap(w->avtcnt + step, 3);
  if (w->avtcnt == 0) {
    w->avts.flag = 0;
    return;
  }
  TSANMVS* row = &ts_avt_tbl[w->avtcnt - 1];
  w->avt_tbl = row;
  // Set before init is called, because init ORs 4 into this flag: 1 becomes 5. The other order
  // would lose that bit.
  w->avts.flag = 1;
  w->avts.info = row->info;
  w->avts.prog = row->prog;
  w->avts.drawno = row->drawno;
  if (row->init) row->init();
}

// ---- the frame

void print_rows(const TS_MAPVS* w, const CAM_WORK* cam) {
  // Printed before the row's function runs, so an edit shows up in the text one frame later.
  MapvConfRows(S, cam);
  const int l = MAPV_FIRST_LINE;
  const TS_CLUTS& b = w->clsb;
  const TS_CLUTS& c = w->cls;
  DevPrint(S, 2, l + TSMV_ROW_ONEBLOCK, "OneBlock %d", w->ob_no);
  DevPrint(S, 2, l + TSMV_ROW_DRAW, "draw : %s", w->mdmbuf[w->mdm].name);
  DevPrint(S, 2, l + TSMV_ROW_LOOK, "LookType : %s", lookname[w->lookmode]);
  DevPrint(S, 2, l + TSMV_ROW_VPM, "VPM : %s %d %d", mapbg_name[w->mvm_bg], tscntbg, w->mvm_bgno);
  DevPrint(S, 2, l + TSMV_ROW_MIRROR, "Mirror %f %f", hfmcam.scalex, hfmcam.scaley);
  DevPrint(S, 2, l + TSMV_ROW_ANM, "Anm : %s", avt_name[w->avtcnt]);
  DevPrint(S, 2, l + TSMV_ROW_BGCLUT, "BG C %d/%d PIX %d/%d", b.mv_clutn, b.mv_clutc, b.mv_pixn, b.mv_pixc);
  DevPrint(S, 2, l + TSMV_ROW_CLUT, "CLUT %d/%d PIX %d/%d", c.mv_clutn, c.mv_clutc, c.mv_pixn, c.mv_pixc);
  DevPrint(S, 2, l + TSMV_ROW_STS, "STS %d %d %d %d", w->maps[0], w->maps[1], w->maps[2], w->maps[3]);
}

void draw_background(TS_MAPVS* w) {
  if (w->mvm_bg == 0) {
    tsDrawBack();
    return;
  }
  DevPrint(S, 15, 6, "bg");
  auto* bg = tsbgbuff == TS_NONE ? nullptr : ee_ptr<BGWK>(tsbgbuff);
  s32 on[TS_BG_LAYERS] = {};
  for (int i = 0; bg && i < tscntbg; ++i) {
    // The flags are remembered because showing one layer alone clears the others for this draw.
    // With three layers and layer 1 chosen, 0 and 2 are off during tsDrawBG and get their own
    // values back afterwards.
    on[i] = bg[i].fg;
    if (on[i] && bg[i].info) {
      DevPrint(S, 18 + 10 * i, 6, "%d / %d,", static_cast<int>(bg[i].info->block_list[0]),
               static_cast<int>(bg[i].info->vpm_block_num));
    }
    if (w->mvm_bg == 1 && w->mvm_bgfg && i != w->mvm_bgno) bg[i].fg = 0;
  }
  tsDrawBG();
  for (int i = 0; bg && i < tscntbg; ++i) bg[i].fg = on[i];
}

void draw_map(TS_MAPVS* w) {
  // With "bg" no map is built, but the map's place in the path-1 order is still flushed.
  if (w->mvm_bg == 1) {
    rvP1Flush(p1_ot + EN_P1OT_MAP);
    return;
  }
  if (w->avts.flag) {
    // The viewer's animation borrows slot 0 of the shared table: the slot and the count are saved,
    // avts becomes the only entry for one work and draw pass, and both are put back below.
    std::memcpy(&w->pushavbuf[0], &tsavbuf[0], sizeof(TSANMV));
    tsavbuf[0].flag = 0;
    w->pushavcnt = tsavcnt;
    std::memcpy(&tsavbuf[0], &w->avts, sizeof(TSANMV));
    tsavcnt = 1;
    ts_anmVPM_work();
    tsDrawAnmMap();
    rvP1Flush(p1_ot + EN_P1OT_MAP);
    // Copied back before slot 0 is restored, so whatever ts_anmVPM_work changed in the entry
    // carries over to the next frame.
    std::memcpy(&w->avts, &tsavbuf[0], sizeof(TSANMV));
    std::memcpy(&tsavbuf[0], &w->pushavbuf[0], sizeof(TSANMV));
    tsavcnt = w->pushavcnt;
  } else if (w->mdm == TSMV_DRAW_NORMAL) {
    tsDrawMap();
    ts_anmVPA_draw();
    rvP1Flush(p1_ot + EN_P1OT_MAP);
  } else {
    // The other draw modes use their own VU1 program, and this function flushes the map's place
    // itself.
    tsDrawMap_VO();
  }
}

void mirror_step() {
  if (!tsmirflush) return;
  // With the cursor on the Mirror row the mirror is drawn again here, each pass waited for, before
  // the path held back by the last frame is sent. On other rows that path is sent at once and then
  // cleared.
  if (tsmapv::MapVMenu == TSMV_ROW_MIRROR) {
    tsDrawMir(0);
    rvPathFlush();
    sceGsSyncPath(0, 0);
    tsDrawMirT();
    sceGsSyncPath(0, 0);
    tsPathFlushOld();
  } else {
    tsPathFlushOld();
    tsPathClear();
  }
}

}  // namespace

// ---- the page's functions

void y_oneblock_tagcp(vpmINFO* info) {
  const TS_MAPVS* w = tsmvb.get();
  if (w->ob_nblock == 0) return;
  // The map is made to look as if it had a single block. The address is counted from the saved
  // list head, not from info, so calling this in each frame does not drift: block 3 is always
  // three heads past the start.
  info->vpm_block_num = 1;
  info->block_head_ptr =
      reinterpret_cast<u_long128*>(reinterpret_cast<u8*>(w->ob_blockhead.get()) + VPM_BLOCK_HEAD_BYTES * w->ob_no);
}

void y_oneblock_back(vpmINFO* info) {
  const TS_MAPVS* w = tsmvb.get();
  // Puts back the count and head that MapvInit recorded after loading. Without it the map would
  // keep drawing as one block once the cursor has left the row.
  info->vpm_block_num = w->ob_nblock;
  info->block_head_ptr = w->ob_blockhead;
}

// Only the mode is reset: the camera stays where the last view put it, and the next LookType step
// saves that position as "normal".
void y_looktype_back() { tsmvb->lookmode = 0; }

void ts_avw_sint() {
  ts_set_vlight(&tsvlight[0], 0, 0, -3000, 3.0f, 3.5f, 4.0f, 200, 1000);
  ts_set_vlightMini(&tsvlight[0], 0.1f, 0.2f, 0.3f);
  tsmvb->avts.flag |= 4;
}

void ts_avw_sint2() {
  ts_set_vlight(&tsvlight[0], 0, 0, -2000, 3.0f, 1.0f, 1.0f, 1.0f, 1000);
  ts_set_vlightMini(&tsvlight[0], 0.1f, 0.2f, 0.3f);
  ts_set_vlight(&tsvlight[1], 0, 0, -3000, 1.0f, 1.0f, 3.0f, 1.0f, 1500);
  ts_set_vlightMini(&tsvlight[1], 0.3f, 0.2f, 0.1f);
  tsmvb->avts.flag |= 4;
}

// The cursor arrives here one step past either end at most, or left over from a longer page, and
// is brought into 0 to n - 1.
void ts_mv_mmax(int n) { tsmvb->avtmenu = wrap(tsmvb->avtmenu, n); }

namespace {

// One light's eleven values as the page shows and steps them.
void light_page(TSAVL* l, int first, int line, int step) {
  static const char* const kText[11] = {"X     %f", "Y     %f", "Z     %f", "max R %f", "    G %f", "    B %f",
                                        "near  %f", "far   %f", "min R %f", "    G %f", "    B %f"};
  float* v[11] = {&l->x, &l->y, &l->z, &l->r, &l->g, &l->b, &l->n, &l->f, &l->ri, &l->gi, &l->bi};
  // Both lights share one cursor, and first turns it into an index into this light. Cursor 14 is
  // entry 3, max R, of the second light, and is out of range for the first, which is then only
  // printed.
  const int sel = tsmvb->avtmenu - first;
  if (sel >= 0 && sel < 11 && step != 0) {
    // Colours step by 0.1, positions and distances by 10.
    const bool colour = (sel >= 3 && sel <= 5) || sel >= 8;
    *v[sel] += colour ? static_cast<float>(step) / 10.0f : 10.0f * static_cast<float>(step);
  }
  for (int i = 0; i < 11; ++i) DevPrint(S, 44, line + i, kText[i], *v[i]);
}

}  // namespace

void ts_mv_m_slint(const kPadDATA*, int step) {
  ts_mv_mmax(11);
  light_page(&tsvlight[0], 0, MAPV_FIRST_LINE, step);
}

void ts_mv_m_slint2(const kPadDATA*, int step) {
  ts_mv_mmax(22);
  light_page(&tsvlight[0], 0, MAPV_FIRST_LINE, step);
  light_page(&tsvlight[1], 11, MAPV_FIRST_LINE + 11, step);
}

void ts_mv_avt_menu(const kPadDATA* pad, int step) {
  TS_MAPVS* w = tsmvb.get();
  // Moved without a limit here; the page function called next wraps it through ts_mv_mmax before
  // it is used as an index or to place the mark.
  if (pad->rep & PAD_UP) w->avtmenu -= 1;
  if (pad->rep & PAD_DOWN) w->avtmenu += 1;
  if (w->avtcnt == 1) ts_mv_m_slint(pad, step);
  if (w->avtcnt == 2) ts_mv_m_slint2(pad, step);
  DevPrint(S, 42, MAPV_FIRST_LINE + w->avtmenu, ">");
}

// ---- palettes

bool ts_read_gmsh(TSGMSH* h, const u8* regs, const u8* end) {
  // The register block: an A+D GIF tag and its writes.
  u64 tag[2];
  std::memcpy(tag, regs, 16);
  // The low 15 bits of a GIF tag are its loop count, here the number of register writes. Each
  // write takes 16 bytes, data first and register address second, so four writes make a block of
  // 80 bytes with the image part starting right after it.
  const int n = static_cast<int>(tag[0] & 0x7fff);
  if (regs + 16 * (1 + n) > end) return false;
  std::memset(h, 0, sizeof *h);
  for (int i = 0; i < n; ++i) {
    u64 w[2];
    std::memcpy(w, regs + 16 * (1 + i), 16);
    switch (w[1]) {
      case SCE_GS_BITBLTBUF:
        // The upper half of BITBLTBUF describes the destination, and an upload from memory has no
        // use for the source half.
        h->dbp = static_cast<u16>((w[0] >> 32) & 0x3fff);
        h->dbw = static_cast<u16>((w[0] >> 48) & 0x3f);
        h->dpsm = static_cast<u16>((w[0] >> 56) & 0x3f);
        break;
      case SCE_GS_TRXPOS:
        h->dsax = static_cast<u16>((w[0] >> 32) & 0x7ff);
        h->dsay = static_cast<u16>((w[0] >> 48) & 0x7ff);
        break;
      case SCE_GS_TRXREG:
        h->rrw = static_cast<u16>(w[0] & 0xfff);
        h->rrh = static_cast<u16>((w[0] >> 32) & 0xfff);
        break;
      default:
        break;
    }
  }
  // The image: the next DMA tag, its image GIF tag, then the data.
  const u8* image = regs + 16 * (1 + n);
  // Room for both tags is needed before the DMA tag can be read; its count is then checked as
  // well, so the pixel data lies inside the file.
  if (image + 32 > end) return false;
  u64 dtag[2];
  std::memcpy(dtag, image, 16);
  const u64 qwc = dtag[0] & 0xffff;
  if (qwc == 0 || image + 16 + 16 * qwc > end) return false;
  // These point into the loaded file and copy nothing, so the file must stay in memory as long as
  // the lists are used, and a palette edit changes it in place.
  h->gif = reinterpret_cast<u_long128*>(const_cast<u8*>(regs));
  h->clut = const_cast<u8*>(image + 32);
  return true;
}

void ts_initclut2(TS_CLUTS* set, u32 gms, int size) {
  // Emptied before the checks, so a missing or refused file leaves both lists at 0 entries.
  set->mv_clutc = set->mv_pixc = 0;
  set->mv_clutn = set->mv_pixn = 0;
  set->mvc_rrw = set->mvc_rrh = set->mvc_rgba = 0;
  set->mv_clutd = set->clut;
  set->mv_pixd = set->pix;
  if (gms == TS_NONE || size <= 0 || !rvGmsFits(ee_ptr<void>(gms), static_cast<u32>(size))) return;
  const u8* p = ee_ptr<u8>(gms);
  const u8* end = p + size;
  // Every transfer: a CNT of its register block, a CNT of its image.
  while (p + 16 <= end) {
    u64 t[2];
    std::memcpy(t, p, 16);
    const u64 qwc = t[0] & 0xffff;
    if (((t[0] >> 28) & 7) != DMA_CNT) break;
    TSGMSH h;
    const u8* next = p + 16 + 16 * qwc;
    if (ts_read_gmsh(&h, p + 16, end)) {
      // A 32-bit image at most 16 pixels wide is taken for a palette: 16 x 16 or 8 x 2 qualifies,
      // 64 x 64 does not. 8-bit and 4-bit images go to the other list. Entries beyond TS_CLUTS_MAX
      // are dropped while the walk goes on.
      const bool palette = h.dpsm == SCE_GS_PSMCT32 && h.rrw <= 16;
      const bool image = h.dpsm == SCE_GS_PSMT8 || h.dpsm == SCE_GS_PSMT4;
      if (palette && set->mv_clutc < TS_CLUTS_MAX) set->clut[set->mv_clutc++] = h;
      if (image && set->mv_pixc < TS_CLUTS_MAX) set->pix[set->mv_pixc++] = h;
      u64 it[2];
      std::memcpy(it, next, 16);
      // A transfer that was read covers two DMA tags, so its image is skipped too. With a register
      // block of 5 quadwords and an image of 65, p moves on by 96 + 1056 = 1152 bytes.
      next += 16 + 16 * (it[0] & 0xffff);
    }
    p = next;
  }
}

void ts_sendclut(const TSGMSH* c) {
  u64 tag[2];
  std::memcpy(tag, c->gif.get(), 16);
  const int regs = 1 + static_cast<int>(tag[0] & 0x7fff);
  std::memcpy(tag, c->clut.get() - 16, 16);
  const int data = static_cast<int>(tag[0] & 0x7fff);
  // The register block, the image's GIF tag and its data. For a 16 x 16 palette with four register
  // writes that is 5 + 1 + 64 = 70 quadwords, and the two DMA tags make 72.
  const int qwc = regs + 1 + data;
  if (!rvP1Room(qwc + 2)) return;
  // The FLUSH lets the running microprogram and its drawing finish first, so the new colours do
  // not arrive in the middle of a draw that uses the old ones.
  u_long128* q = dma_tag(p1_packet, DMA_CNT, qwc, 0, VIF_FLUSH, vif_direct(static_cast<u32>(qwc)));
  std::memcpy(q, c->gif.get(), 16 * static_cast<size_t>(regs));
  q += regs;
  std::memcpy(q, c->clut.get() - 16, 16 * static_cast<size_t>(data + 1));
  q += data + 1;
  p1_packet = dma_tag(q, DMA_CNT, 0);
}

void ts_clutsp2(const TSGMSH* c) {
  const int n = c->rrw * c->rrh;
  // Each entry is a sprite of two corners, each a colour and a position: four quadwords. 256
  // entries need 1024, plus the DMA tag, the VIF codes and the GIF tag, which are the 3.
  if (n <= 0 || !rvP1Room(3 + 2 * 2 * n)) return;
  const int qwc = 1 + 2 * 2 * n;
  u_long128* q = dma_tag(p1_packet, DMA_CNT, qwc + 1);
  q = put(q, 0, 0, VIF_NOP, vif_direct(static_cast<u32>(qwc)));
  q = gif_packed(q, 2 * n, true, prim(PRIM_SPRITE), regs(SCE_GS_RGBAQ, SCE_GS_XYZF2));
  const u8* col = c->clut.get();
  for (int row = 0; row < c->rrh; ++row) {
    for (int x = 0; x < c->rrw; ++x) {
      const u8* e = col + 4 * (row * c->rrw + x);
      const int px = 320 + 20 * x, py = 84 + 6 * row;
      // Drawn with a fixed alpha of 128; the entry's own alpha appears only in the page's text.
      q = packed_rgba(q, e[0], e[1], e[2], 128);
      q = packed_xyzf2(q, sx(px), sy(py), 1, 0);
      q = packed_rgba(q, e[0], e[1], e[2], 128);
      q = packed_xyzf2(q, sx(px + 20), sy(py + 6), 1, 0);
    }
  }
  p1_packet = q;
}

void ts_mv_onvram(const TSGMSH* pix, const TSGMSH* clut, int x, int y) {
  // One DMA tag, one quadword of VIF codes and ten of GIF data: a tag with two register writes,
  // then a tag with six values for the two corners.
  if (!rvP1Room(12)) return;
  u_long128* q = dma_tag(p1_packet, DMA_CNT, 11);
  q = put(q, 0, 0, VIF_NOP, vif_direct(10));
  q = gif_ad(q, 2, false);
  // The size exponents 9 and 9 declare a 512 x 512 texture, which is why the coordinates below are
  // divided by 512. The last argument reloads the palette from clut's address.
  q = ad(q, SCE_GS_TEX0_1, tex0(pix->dbp, pix->dbw, pix->dpsm, 9, 9, 1, 0, clut->dbp, SCE_GS_PSMCT32, 0, 0, 1));
  q = ad(q, SCE_GS_TEXFLUSH, 0);
  q = gif_packed(q, 2, true, prim(PRIM_SPRITE, PRIM_TME), regs(SCE_GS_ST, SCE_GS_RGBAQ, SCE_GS_XYZF2));
  const float s0 = static_cast<float>(pix->dsax) / 512.0f, t0 = static_cast<float>(pix->dsay) / 512.0f;
  const float s1 = static_cast<float>(pix->dsax + pix->rrw) / 512.0f;
  const float t1 = static_cast<float>(pix->dsay + pix->rrh) / 512.0f;
  q = packed_st(q, s0, t0, 1.0f);
  q = packed_rgba(q, 128, 128, 128, 128);
  q = packed_xyzf2(q, sx(x), sy(y), 1, 0);
  q = packed_st(q, s1, t1, 1.0f);
  q = packed_rgba(q, 128, 128, 128, 128);
  // Height is halved because the screen has 224 lines for 640 columns: an image 128 high covers 64
  // lines.
  q = packed_xyzf2(q, sx(x + pix->rrw), sy(y) + fx12_4(pix->rrh) / 2, 1, 0);
  p1_packet = q;
}

void ts_mv_onvram2(TS_CLUTS* set) {
  const TSGMSH* c = &set->clut[set->mv_clutn];
  ts_clutsp2(c);
  // Placed two lines under the palette: with 16 rows of colours, at 84 + 96 + 2 = 182.
  if (set->mv_pixc > 0) ts_mv_onvram(&set->pix[set->mv_pixn], c, 320, 84 + 6 * c->rrh + 2);
}

void menu_clutwork(TS_CLUTS* set, const kPadDATA* pad, int step) {
  if (set->mv_clutc <= 0) return;
  TS_MAPVS* w = tsmvb.get();
  // The same flag as on the Anm row. It also freezes the page's cursor, so a row has to release it
  // before another can be reached.
  if (pad->trg & PAD_CIRCLE) w->avtV = !w->avtV;
  if (w->avtV) {
    if (pad->rep & PAD_UP) set->mvc_rgba = wrap(set->mvc_rgba - 1, 4);
    if (pad->rep & PAD_DOWN) set->mvc_rgba = wrap(set->mvc_rgba + 1, 4);
  } else if (step != 0) {
    set->mv_clutn = wrap(set->mv_clutn + step, set->mv_clutc);
    // The next palette may be smaller, 8 x 2 after 16 x 16 for instance, and the old position
    // could lie outside it.
    set->mvc_rrw = set->mvc_rrh = set->mvc_rgba = 0;
  }
  const TSGMSH* c = &set->clut[set->mv_clutn];
  if (pad->trg & PAD_L1) set->mvc_rrw = wrap(set->mvc_rrw - 1, c->rrw);
  if (pad->trg & PAD_R1) set->mvc_rrw = wrap(set->mvc_rrw + 1, c->rrw);
  if (pad->trg & PAD_L2) set->mvc_rrh = wrap(set->mvc_rrh - 1, c->rrh);
  if (pad->trg & PAD_R2) set->mvc_rrh = wrap(set->mvc_rrh + 1, c->rrh);
  if (pad->trg & PAD_TRIANGLE) set->mv_pixn = wrap(set->mv_pixn + 1, set->mv_pixc);
  if (pad->trg & PAD_CROSS) set->mv_pixn = wrap(set->mv_pixn - 1, set->mv_pixc);
  // Four bytes per entry: row 2, column 5 of a palette 16 wide is entry 37, at byte 148.
  u8* e = c->clut.get() + 4 * (set->mvc_rrh * c->rrw + set->mvc_rrw);
  if (w->avtV) {
    u8& b = e[set->mvc_rgba];
    // Stops at 0 and 255, since a byte would otherwise roll over. The change stays in the loaded
    // file in memory and is uploaded below; SAVE does not write it to the host.
    if (step > 0 && b < 255) b = static_cast<u8>(b + 1);
    if (step < 0 && b > 0) b = static_cast<u8>(b - 1);
    DevPrint(S, 33, MAPV_FIRST_LINE + set->mvc_rgba, ">");
    if (step != 0) ts_sendclut(c);
  }
  DevPrint(S, 28, 8, "DBP %x X %d Y %d W %d H %d", c->dbp, c->dsax, c->dsay, c->rrw, c->rrh);
  static const char* const kComp[4] = {"R:%02x", "G:%02x", "B:%02x", "A:%02x"};
  for (int i = 0; i < 4; ++i) DevPrint(S, 34, MAPV_FIRST_LINE + i, kComp[i], static_cast<int>(e[i]));
  DevPrint(S, 32 + 2 * set->mvc_rrw, 13, "V");
  DevPrint(S, 31, 14 + set->mvc_rrh, ">");
  if (set->mv_pixc > 0) {
    const TSGMSH& p = set->pix[set->mv_pixn];
    DevPrint(S, 28, 7, "%x X %d Y %d W %d H %d %d", p.dbp, p.dsax, p.dsay, p.rrw, p.rrh, p.dbw);
  }
  ts_mv_onvram2(set);
}

void work_stscr(const kPadDATA* pad, int step) {
  TS_MAPVS* w = tsmvb.get();
  w->stflag = wrap(w->stflag + step, 4);
  const int d = (pad->lvl & PAD_CIRCLE) ? 8 : 1;
  s32& div = w->maps[w->stflag];
  if (pad->trg & PAD_TRIANGLE) div += d;
  if (pad->trg & PAD_CROSS) div -= d;
  // The limits keep the divisor within -512 to 512; holding CIRCLE makes a step 8 instead of 1.
  div = div < -512 ? -512 : div > 512 ? 512 : div;
  // Values 0 and 1 are the map's s and t, 2 and 3 the background's: the upper two pick the
  // structure and the lowest bit picks t.
  TSSCRST* st = w->stflag < 2 ? &tsmapst : &tsbgst;
  float& spd = (w->stflag & 1) ? st->spdt : st->spds;
  float& pos = (w->stflag & 1) ? st->t : st->s;
  // A divisor of 0 means no scrolling and also returns the position to 0, which avoids the
  // division. Otherwise 64 gives a speed of 1/64, and a negative value scrolls the other way.
  if (div == 0) {
    spd = pos = 0.0f;
  } else {
    spd = 1.0f / static_cast<float>(div);
  }
}

// ---- drawing

void tsCamMonitor(CAM_WORK* cam) { MapvCamMonitor(S, cam); }

void tsDrawMap_VO() {
  TS_MAPVS* w = tsmvb.get();
  tsSetBlockList(&VpmInfo, &cvpm, GameGbl.wvm);
  tsSetClipRoadParams();
  rvMakeUnpackVif1(&p1_packet, GameGbl.wsm, VU1M_WSM, 4);
  w->mdmptr = &w->mdmbuf[w->mdm];
  const MAPDM* m = w->mdmptr.get();
  // A mode without a program of its own adds none. The program is queued ahead of the constants
  // and the setup call, which has to find it in place.
  if (m->mpg) rvAddRef(m->mpg.get());
  // One DMA tag and eight quadwords: three unpacks of one code and one data quadword each, the
  // double-buffer setting and the setup call.
  if (rvP1Room(9)) {
    u_long128* q = dma_tag(p1_packet, DMA_CNT, 8);
    q = put(tsSetObjAttrUnpack(q, 1, VU1M_FIXEDNUM), fbits(0.5f), 0x8000, fbits(1.0f), fbits(1.0f));
    q = put_f(tsSetObjAttrUnpack(q, 1, VU1M_CLIPNUM), 2048.0f, 0, 0, 2047.0f);
    q = put_u64(tsSetObjAttrUnpack(q, 1, VU1MV_TAG), m->tag0, m->tag2);
    q = tsSetObjAttrDBlbuf(q, VU1M_BUF0, VU1M_BUF_HALF);
    p1_packet = tsSetObjAttrMscal(q, VU1M_ENTRY_SETUP);
  }
  ts_set_vpmblock(&VpmInfo);
  // The list was built through the data cache, which must be written back before DMA reads it from
  // memory.
  FlushCache(0);
  rvP1Flush(p1_ot + EN_P1OT_MAP);
}

void tsSetVu1MemImage() { SetVu1MemImage(); }

namespace tsmapv {

s32 MapVMsw;
s32 MapVMenu;

void MapConfFileWrite() {
  MapvSaveView();
  TS_MAPVS* w = tsmvb.get();
  // The .mrc is written only after a scale edit and only for version 1, the kind whose stored
  // scale row_mirror changes. The flag is cleared either way, so a later SAVE without edits leaves
  // the file alone.
  if (w->mir_fg && mirror_ver1()) {
    char name[128];
    tsHostName(name, "/map", ".mrc");
    MapvWriteFile(name, ee_ptr<void>(hcm_addr), static_cast<int>(hcm_size), false);
  }
  w->mir_fg = 0;
}

void MapVConf(CAM_WORK* cam) {
  TS_MAPVS* w = tsmvb.get();
  const kPadDATA& p = GameGbl.kpd[0];
  // Rows 0 to 11 step while the direction is held; the viewer's own rows use the auto-repeat so
  // that a choice does not race past.
  const int held = held_step(p), step = repeat_step(p);
  if (!w->avtV && (p.rep & (PAD_UP | PAD_DOWN))) {
    // Has to happen before the cursor moves, while MapVMenu still names the row being left.
    if (MapVMenu == TSMV_ROW_ONEBLOCK) y_oneblock_back(&VpmInfo);
    if (MapVMenu == TSMV_ROW_LOOK) y_looktype_back();
    if (p.rep & PAD_UP) MapVMenu = wrap(MapVMenu - 1, TSMV_ROWS);
    if (p.rep & PAD_DOWN) MapVMenu = wrap(MapVMenu + 1, TSMV_ROWS);
  }
  print_rows(w, cam);
  switch (MapVMenu) {
    case MAPV_SAVE_ROW:
      if (p.trg & PAD_CIRCLE) MapConfFileWrite();
      break;
    case TSMV_ROW_ONEBLOCK:
      row_oneblock(w, step);
      break;
    case TSMV_ROW_DRAW:
      row_draw(w, step);
      break;
    case TSMV_ROW_LOOK:
      row_look(w, cam, step);
      break;
    case TSMV_ROW_VPM:
      row_vpm(w, p, step);
      break;
    case TSMV_ROW_MIRROR:
      row_mirror(w, p, step);
      break;
    case TSMV_ROW_ANM:
      row_anm(w, p, step);
      break;
    case TSMV_ROW_BGCLUT:
      menu_clutwork(&w->clsb, &p, step);
      break;
    case TSMV_ROW_CLUT:
      menu_clutwork(&w->cls, &p, step);
      break;
    case TSMV_ROW_STS:
      work_stscr(&p, step);
      break;
    default:
      if (MapvConfEdit(MapVMenu, held, cam, MAPV_FOG_FLOOR)) ts_set_vpmfog(&VpmInfo);
      break;
  }
  DevPrint(S, 1, MAPV_FIRST_LINE + MapVMenu, ">");
}

int MapvInit(SYSGBL*) {
  rvInitPS2();
  // Comes before the first getBuff, because it formats the memory that the blocks below are taken
  // from.
  ts_ugmem_reset();
  tsmvb = ee_ptr<TS_MAPVS>(getBuff(1, sizeof(TS_MAPVS), const_cast<char*>("deb"), nullptr));
  tsGetMapBuf();
  ts_rov_init_allobj();
  rvVT_InitWave();
  MapConfFileRead();
  tsDataLoad();
  ts_rov_dummyVK();
  tsInitWorkDeb();
  ts_anmVPM_allinit();
  hfmcam.posmode = 1;
  // Reads into the buffer of tsGetMapBuf. The block count and head recorded further down, and the
  // texture files for the palette lists, exist only after this call.
  tsMapFileRead();

  UgSetIDprofile();
  UgDefaultSysInit(640, 224, 16, 8);
  UgPrintSysInit(S, 640, 224, 10, 6);
  MapvStartView(tsInitAtrMain, &MapVMsw, &MapVMenu);
  GameGbl.fr = 0;
  ts_set_vpmfog(&VpmInfo);

  TS_MAPVS* w = tsmvb.get();
  // The block from getBuff is cleared before the first page runs, so avtV, lookmode and the row
  // choices start at 0. What follows fills in the entries that must not be 0.
  std::memset(w, 0, sizeof *w);
  w->ob_nblock = VpmInfo.vpm_block_num;
  w->ob_blockhead = VpmInfo.block_head_ptr;
  set_mode(&w->mdmbuf[TSMV_DRAW_NORMAL], "normal", 0, 0, nullptr);
  set_mode(&w->mdmbuf[TSMV_DRAW_WIRE], "wire", TSMV_WIRE_TAG0, TSMV_WIRE_TAG2, ts_vu1m_wire);
  set_mode(&w->mdmbuf[TSMV_DRAW_IOFF], "i off", 0, 0, ts_vu1m_ioff);
  set_mode(&w->mdmbuf[TSMV_DRAW_FOGC], "fogc", 0, 0, ts_vu1m_fogc);
  w->mdmptr = &w->mdmbuf[0];
  w->mvm_mtex = ts_mt_addr != TS_NONE ? 1 : 0;
  ts_initclut2(&w->clsb, ts_gmsdatab, ts_gmsdatab_size);
  ts_initclut2(&w->cls, ts_gmsdata, ts_gmsdata_size);
  ts_pfade_init(&ppsys.fade);
  SysGbl.smode += 1;
  std::printf("Mapviewer init end\n");
  return 0;
}

int MapvMain(SYSGBL*) {
  TS_MAPVS* w = tsmvb.get();
  MenuReadPads();
  rvPathReset();
  // Remembered to print how many bytes this frame adds to the path-1 packet.
  const u_long128* start = p1_packet;
  FlushCache(0);
  mirror_step();
  FlushCache(0);

  const kPadDATA& p = GameGbl.kpd[0];
  if (p.lvl & PAD_R1) {
    hfmcam.vsmFg |= 2;
    hfmcam.vsmSy = 1.5f;
  } else {
    hfmcam.vsmFg = 0;
  }
  DevPrint(S, 32, 3, "SS %d %f", hfmcam.vsmFg, hfmcam.vsmSy);
  // The free camera is off while the page is open on LookType, as it would move the camera out of
  // the fixed view.
  if (!(MapVMsw && MapVMenu == TSMV_ROW_LOOK)) CamDebug(&GameGbl.cam);
  // The page runs before the START that closes it.
  if (MapVMsw) MapVConf(&GameGbl.cam);
  if (p.trg & PAD_START) {
    MapVMsw = ~MapVMsw;
    // Closing the page ends what OneBlock and LookType had changed, just as moving off their rows
    // does.
    if (!MapVMsw) {
      y_oneblock_back(&VpmInfo);
      y_looktype_back();
    }
  }

  MapvTitle(S, MapName);
  tsCamMonitor(&GameGbl.cam);
  CamCalMatrix(&GameGbl.cam);
  // Needs scr_z of this frame's camera, and sets up cvpm, which tsDrawMap_VO uses to pick the
  // blocks.
  y_vp_init(&cvpm, 0, GameGbl.cam.scr_z, 1.0f, 65536.0f, 1024, 1024, 1024);
  tsMainWork();
  tsSetMapREG();
  draw_background(w);
  draw_map(w);
  if (w->mvm_mtex) {
    rvVT_Exec();
    tsSetMapREG();
    tsDrawMTex();
    rvP1Flush(p1_ot + EN_P1OT_OBJ);
  }

  // The wait makes the count printed next include the drawing and not just the building of the
  // lists.
  sceGsSyncPath(0, 0);
  DevPrint(S, 1, 6, "Work = %d", static_cast<int>(*T0_COUNT));
  rvSetMeter();
  rvDrawWorkMeter();
  DevPrint(S, 1, 3, "Packet %x", static_cast<int>(16 * (p1_packet - start)));
  UgPFontFlush(static_cast<u16>(GameGbl.kpd[1].trg & PAD_SELECT));

  GameGbl.inter = SyncV();
  DevHalfOffsets(&GameGbl.db, GameGbl.fr, GameGbl.inter);
  sceGsSwapDBuffDc(&GameGbl.db, static_cast<int>(GameGbl.fr));
  GameGbl.fr += 1;
  rvResetMeter();
  FlushCache(0);
  sceGsSyncPath(0, 0);
  // With a mirror pending the path is held back; mirror_step sends it at the start of the next
  // frame, after the mirror itself where that is redrawn.
  if (!tsmirflush) rvPathFlush();

  if (p.trg & PAD_SELECT) {
    SysGbl.fmode = SysGbl.smode = 0;
    sceGsSyncPath(0, 0);
  }
  return 0;
}

}  // namespace tsmapv
