/*
 * Draws object-model pieces by queuing VIF1 work in p1_packet: a matrix upload, an MSCAL that
 * latches it, then the piece's DMA tag. tsDrawVpo_st comes first, lights affect only later pieces,
 * and tsDrawVpo_end flushes the run. ts_objtype tells each draw whether to reload the program.
 */
#include "render/vpo.h"

#include "platform/kernel/kernel.h"
#include "render/gspacket.h"
#include "render/map.h"
#include "render/mapdraw.h"
#include "render/packet.h"
#include "render/vu/vpopiece.h"
#include "render/vu/vu1obj.h"

namespace {

// The VPO program and its attributes, when another program is loaded.
void ensure_vpo() {
  if (ts_objtype != TS_NOW_VPO) tsDrawVpo_st();
}

void draw_piece(FMATRIX m, u_long128* tag, int entry) {
  rvMakeUnpackVif1(&p1_packet, m, VU1M_WSM, 4);
  // The tag must follow this MSCAL, because the MSCNT ending its data resumes the program where
  // the MSCAL stopped.
  ts_dmavif(gspk::VIF_FLUSHE, gspk::vif_mscal(entry));
  rvAddRef(tag);
  FlushCache(0);
}

}  // namespace

void tsDrawVpo_st() {
  ts_objtype = TS_NOW_VPO;
  // Linked before the attributes, whose closing MSCAL runs in this program.
  rvAddRef(ts_vu1_vpo);
  tsSetClipRoadParams();
  tsInitAtrVu1mIv(TS_MAP_GIFTAG_LO, TS_MAP_GIFTAG_HI, VU1VPO_ENTRY_SETUP, &tsmapst);
}

void tsDrawVpoi(FMATRIX m, VPOINFO* info, int piece) {
  if (!info || !info->dmatag) return;
  ensure_vpo();
  draw_piece(m, info->dmatag.get() + piece, VU1VPO_ENTRY_INFO);
}

// The program is checked here too: after a character model, MSCAL 0x0C
// would land in the character program.
void tsDrawVpo(FMATRIX m, u32* model, int piece) {
  if (!model) return;
  ensure_vpo();
  // Tags start one quadword into the model, so piece 2 is at byte 16 + 32 = 48.
  draw_piece(m, reinterpret_cast<u_long128*>(model + 4) + piece, VU1VPO_ENTRY_RAW);
}

void tsDrawVpoLt(FMATRIX normal_light, FMATRIX light_colour) {
  ensure_vpo();
  rvMakeUnpackVif1(&p1_packet, normal_light, VU1M_NLIGHT, 4);
  rvMakeUnpackVif1(&p1_packet, light_colour, VU1M_LCOL, 4);
  // Uploaded lights take effect only once this entry latches them.
  ts_dmavif(gspk::VIF_FLUSHE, gspk::vif_mscal(VU1VPO_ENTRY_LIGHT));
  FlushCache(0);
}

void tsDrawVpo_end() { rvP1Flush(p1_ot + EN_P1OT_OBJ); }

VPOINFO* tsget_vpoinfo(int n) {
  if (ts_obcvpf == TS_NONE || ts_obcvpo == TS_NONE || ts_obcvpf == 0 || ts_obcvpo == 0) return nullptr;
  const u32 count = *ee_ptr<u32>(ts_obcvpf);
  // Negative n is rejected before the unsigned comparison; a count of 3 admits 0 to 2.
  if (n < 0 || static_cast<u32>(n) >= count) return nullptr;
  return ee_ptr<VPOINFO>(ts_obcvpo) + n;
}
