/*
 * Loads the map renderer's stage pack, selects one area's entries from it and runs the map's
 * per-frame work and drawing. tsStageDataLoad finds the containers and has tsStageDecode relocate
 * the area models in place; tsAreaInit then loads the area's images, resets the area globals and
 * fills them from the relocated entries. Entry lookups carry the byte size of their container, and
 * a missing or dummy entry is skipped by the loaders. tsMainWork advances animation and scrolling,
 * while tsMainDraw issues the passes in a fixed order. Restart bits are gathered in ts_resTmp and
 * made lasting by ts_restart_keep.
 */
#include "render/map.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "events/tsevent.h"
#include "events/tsobcon.h"
#include "events/tspall.h"
#include "events/tspfade.h"
#include "events/tspflag.h"
#include "platform/kernel/kernel.h"
#include "render/mapanm.h"
#include "render/mapbg.h"
#include "render/mapdraw.h"
#include "render/mirror.h"
#include "render/packet.h"
#include "render/vpa.h"
#include "render/vpclip.h"
#include "render/water.h"
#include "system/gamework.h"
#include "system/memory.h"
#include "system/stagedata.h"

u32 tsd_pack = TS_NONE;
u32 tsg_pack = TS_NONE;
u32 tsf_pack = TS_NONE;
MAPVWORK mapvw;
TSSCRST tsmapst, tsbgst;
u32 ts_mt_addr = TS_NONE;
vpmINFO ts_mtexi;
u32 ts_obcvpf = TS_NONE;
u32 ts_obcvpo = TS_NONE;
u32 ts_obcdata = TS_NONE;
s32 ts_objtype;
s32 ts_resKeep, ts_resTmp;
s32 tscntbg;
mINFO tsbgi[TS_BG_LAYERS];
u32 tsbgbin[TS_BG_LAYERS];
u32 hfm_addr, hfm_size;
u32 hcm_addr, hcm_size;
VPAINFO infovpa;
u32 infovpa_size;
u32 tsm1100 = TS_NONE;

namespace {

// Bytes of the containers behind tsd_pack, tsg_pack and tsf_pack: every
// entry is read inside its container.
u32 tsd_size, tsg_size, tsf_size;

// An entry of a container and its bytes (up to the next entry).
struct Entry {
  // A null p goes with size 0, so an empty entry can be passed on as a container and yields empty
  // entries again.
  u32* p = nullptr;
  u32 size = 0;
};

Entry entry_of(u32* c, u32 size, int i) {
  Entry e;
  if (c) e.p = GetFHMEntry(c, size, i, &e.size);
  if (!e.p) e.size = 0;
  return e;
}
Entry entry_of(const Entry& c, int i) { return entry_of(c.p, c.size, i); }

// The entry count of a container whose offset table fits its bytes, else 0.
u32 count_of(const Entry& c) {
  if (!c.p || c.size < 4) return 0;
  // Widened to 64 bits so that a corrupt count cannot wrap the size test. Three entries need 4 +
  // 12 = 16 bytes; a container of 12 bytes claiming three counts as empty.
  const u64 n = c.p[0];
  return 4 + 4 * n <= c.size ? static_cast<u32>(n) : 0;
}

// Missing, too short to hold anything, or the dummy record.
bool absent(const Entry& e) { return e.p == nullptr || e.size < TS_DUMMY_BYTES || ts_check_dmy(e.p); }

// A model that relocation would carry outside its entry is not touched; it
// becomes the dummy record, so that every later reader skips it.
void make_dummy(const Entry& e, int area, int index) {
  std::printf("tsData area %d entry %d: data outside its entry, used as dummy\n", area, index);
  e.p[0] = TS_DUMMY_W0;
  e.p[1] = TS_DUMMY_W1;
}

// The fit test has to come before DecodeVpmTag, which changes the data in place. A false result
// tells the caller that the entry is now the dummy record.
bool relocate_vpm(const Entry& e, int area, int index) {
  if (!VpmFits(e.p, e.size)) {
    make_dummy(e, area, index);
    return false;
  }
  DecodeVpmTag(e.p);
  return true;
}

bool relocate_vpo(const Entry& e, int area, int index) {
  if (!Vpo2Fits(e.p, e.size)) {
    make_dummy(e, area, index);
    return false;
  }
  DecodeVpo2Tag(e.p);
  return true;
}

Entry tsd_entry() { return Entry{ee_ptr<u32>(tsd_pack), tsd_size}; }

// Masks with 0x7f, so the top bit of the stage byte is ignored here.
int stage_of_vision() { return (GameGbl.vision >> 8) & 0x7f; }

void load_gms(const Entry& e, int area, int i) {
  // A DMA chain starts on a quadword.
  if ((ee_addr(e.p) & 15) != 0) {
    std::printf("tsAreaGmsSet area %d image %d: not on a quadword\n", area, i);
    return;
  }
  std::printf("tsAreaGmsSet area %d image %d\n", area, i);
  rvLoadGms(e.p);
  // Waits for the transfer to finish before the next image is started or the caller goes on.
  sceGsSyncPath(0, 0);
}

}  // namespace

void tsStageDataLoad() {
  // Cleared before anything can fail, so an early return leaves no address of the previous stage
  // behind.
  tsf_pack = tsg_pack = tsd_pack = TS_NONE;
  tsd_size = tsg_size = tsf_size = 0;
  ppwaku.gms = TS_NONE;
  ts_pflag_initSt();
  ts_restart_clear();

  // The path serves only the error messages below; the data itself comes from yGetDataEntry.
  char name[96] = "host0:../../../../main/image/data1/st";
  ts_stage_no(name, 1);
  std::strcat(name, "/03_tamsel.bin");

  u32 size = 0;
  u32* pack = yGetDataEntry(DATA_TAMSEL, &size);
  if (pack == nullptr) {
    std::printf("No tsData !!!!\n");
    return;
  }
  const Entry sp{pack, size};
  std::printf("tsData %x %d ==== Read\n", ee_addr(pack), static_cast<int>(pack[0]));
  // The count is taken as signed, so one with the top bit set turns negative and is rejected
  // below. Larger counts are cut to TSPKS_NUM.
  const int n = static_cast<s32>(pack[0]) > TSPKS_NUM ? TSPKS_NUM : static_cast<s32>(pack[0]);
  if (n <= 0) {
    std::printf("tsData %s Error !!!!!!!\n", name);
    return;
  }
  // Optional entries are looked up only if the pack counts enough of them: a count of 3 allows the
  // image and waku entries but not the fog entry.
  if (n >= 4) {
    const Entry fog = entry_of(sp, TSPKS_FOG);
    if (!absent(fog)) {
      tsf_pack = ee_addr(fog.p);
      tsf_size = fog.size;
    }
  }
  if (n >= 3) {
    const Entry gms = entry_of(sp, TSPKS_GMS);
    if (!absent(gms)) {
      tsg_pack = ee_addr(gms.p);
      tsg_size = gms.size;
    }
  }
  if (n >= 2) {
    const Entry waku = entry_of(sp, TSPKS_WAKU);
    if (!absent(waku)) ppwaku.gms = ee_addr(waku.p);
  }
  const Entry data = entry_of(sp, TSPKS_DATA);
  if (data.p == nullptr) {
    std::printf("tsData %s Error !!!!!!!\n", name);
    // tsd_pack is still TS_NONE at this point, so tsAreaInit finds neither images nor data to set
    // up.
    tsf_pack = tsg_pack = TS_NONE;
    return;
  }
  tsd_pack = ee_addr(data.p);
  tsd_size = data.size;
  // Needs both tsd_pack and tsd_size, and must run before tsAreaDataSet, which reads the models
  // without relocating them itself.
  tsStageDecode();
  std::printf("tsData %x %x ==== OK\n", tsd_pack, tsg_pack);
}

void tsStageDecode() {
  if (tsd_pack == TS_NONE) return;
  const Entry d = tsd_entry();
  const u32 n = count_of(d);
  for (u32 i = 0; i < n; ++i) {
    const Entry ap = entry_of(d, static_cast<int>(i));
    const u32 cnt = count_of(ap);
    // An area with too few entries is passed over as a whole; tsAreaDataSet applies the same test
    // and reports it.
    if (cnt < static_cast<u32>(TSPK_NUM)) continue;
    const int area = static_cast<int>(i);
    for (int l = TSPK_BGVPM0; l < TSPK_BGVPM0 + TS_BG_LAYERS; ++l) {
      // Background layers have to be consecutive. A layer that does not fit becomes a dummy, so
      // tsAreaDataSet later stops at the same layer and does not reach the unrelocated ones behind
      // it.
      const Entry e = entry_of(ap, l);
      if (absent(e) || !relocate_vpm(e, area, l)) break;
    }
    if (const Entry e = entry_of(ap, TSPK_VPA); !absent(e)) relocate_vpo(e, area, TSPK_VPA);
    if (const Entry e = entry_of(ap, TSPK_VPO); !absent(e)) {
      const u32 models = count_of(e);
      for (u32 j = 0; j < models; ++j) {
        // A dummy model is neither relocated nor decoded.
        const Entry m = entry_of(e, static_cast<int>(j));
        if (!absent(m)) relocate_vpo(m, area, TSPK_VPO);
      }
    }
    if (const Entry e = entry_of(ap, TSPK_MTEX); !absent(e)) relocate_vpm(e, area, TSPK_MTEX);
    if (cnt != static_cast<u32>(TSPK_NUM) && stage_of_vision() == 11) ts_decode_st11(ap.p, area);
  }
}

// Handles the two extra maps that only area 0 of stage 11 carries. The pack must be the one found
// at that index and have exactly TSPK_NUM_1100 entries.
void ts_decode_st11(u32* area_pack, int index) {
  if (index != 0) return;
  const Entry ap = entry_of(tsd_entry(), index);
  if (ap.p != area_pack || count_of(ap) != static_cast<u32>(TSPK_NUM_1100)) return;
  for (const int i : {TSPK_1100MA, TSPK_1100MB}) {
    const Entry e = entry_of(ap, i);
    if (!absent(e)) relocate_vpm(e, index, i);
  }
}

// The reset runs even without a data pack, so nothing of the previous area stays selected. It has
// to precede tsAreaDataSet, which counts tscntbg up from 0 and writes only the entries it finds.
void tsAreaInit() {
  const int area = GameGbl.vision & 0xff;
  if (tsg_pack != TS_NONE) tsAreaGmsSet(area);
  tsAreaDataInit();
  if (tsd_pack != TS_NONE) tsAreaDataSet(area);
}

void tsAreaGmsSet(int area) {
  const Entry g{ee_ptr<u32>(tsg_pack), tsg_size};
  // As an unsigned number a negative area also fails this test.
  if (static_cast<u32>(area) >= count_of(g)) return;
  const Entry t = entry_of(g, area);
  // A pack short of its three images counts the missing ones as dummies.
  const u32 n = count_of(t);
  for (int i = TSGPK_BGGMS; i < TSGPK_NUM; ++i) {
    if (static_cast<u32>(i) >= n) continue;
    const Entry e = entry_of(t, i);
    if (!absent(e)) load_gms(e, area, i);
  }
}

int tsAreaDataInit() {
  tscntbg = 0;
  hfm_addr = hcm_addr = 0;
  hfm_size = hcm_size = 0;
  tsm1100 = TS_NONE;
  infovpa.vpoi.data_top = nullptr;
  infovpa_size = 0;
  ts_mt_addr = ts_obcvpf = ts_obcdata = ts_obcvpo = TS_NONE;
  tspt_mini_addr = tspt_pack = TS_NONE;
  tspt_mini_size = tspt_pack_size = 0;
  return -1;
}

void tsAreaDataSet(int area) {
  const Entry d = tsd_entry();
  if (static_cast<u32>(area) >= count_of(d)) return;
  const Entry p = entry_of(d, area);
  const u32 cnt = count_of(p);
  if (cnt < static_cast<u32>(TSPK_NUM)) {
    std::printf("Pack == Error !!\n");
    return;
  }
  for (int i = 0; i < TS_BG_LAYERS; ++i) {
    const Entry e = entry_of(p, TSPK_BGVPM0 + i);
    // Stops at the first gap, so tscntbg is both the layer count and the end of the valid part of
    // tsbgi.
    if (absent(e)) break;
    DecodeVpmMiniS(e.p, &tsbgi[i]);
    std::printf("Pack == DecodeBg %d\n", i);
    tscntbg += 1;
  }
  for (int i = 0; i < TS_BG_LAYERS; ++i) {
    const Entry e = entry_of(p, TSPK_BGANM0 + i);
    tsbgbin[i] = TS_NONE;
    // An animation is kept only for a layer that was decoded above; the other slots are set to
    // TS_NONE, which clears those of the previous area.
    if (i < tscntbg && !absent(e)) {
      tsbgbin[i] = ee_addr(e.p);
      std::printf("Pack == Get BG_ANM %d\n", i);
    }
  }
  // The mirror data's sizes are the distances to the following entries.
  const auto distance = [&](const Entry& e, int next) {
    const u32 a = ee_addr(e.p), b = ee_addr(entry_of(p, next).p);
    // With e at 0x1000 and the next entry at 0x1800 the size is 0x800. If the next entry lies
    // before e or farther away than e.size, e.size is used.
    return b >= a && b - a <= e.size ? b - a : e.size;
  };
  if (const Entry e = entry_of(p, TSPK_MRF); !absent(e)) {
    hfm_addr = ee_addr(e.p);
    hfm_size = distance(e, TSPK_MRC);
    std::printf("Pack == FlatMirror\n");
  }
  if (const Entry e = entry_of(p, TSPK_MRC); !absent(e)) {
    hcm_addr = ee_addr(e.p);
    hcm_size = distance(e, TSPK_VPA);
    std::printf("Pack == CurveMirror\n");
  }
  if (const Entry e = entry_of(p, TSPK_VPA); !absent(e)) {
    infovpa.vpoi.data_top = e.p;
    infovpa_size = e.size;
    DecodeVpo2S(e.p, &infovpa.vpoi);
    std::printf("Pack == VPA Decode\n");
  } else {
    std::printf("Pack == VPA Dummy !!\n");
  }
  if (const Entry e = entry_of(p, TSPK_VPO); !absent(e)) {
    ts_obcvpf = ee_addr(e.p);
    const u32 n = count_of(e);
    // One record for each model. With no models or no buffer ts_obcvpo stays TS_NONE although
    // ts_obcvpf is set, so the two have to be tested separately.
    const u32 buf =
        n ? getBuff(1, static_cast<int>(n * sizeof(VPOINFO)), const_cast<char*>("obcvpo"), nullptr) : TS_NONE;
    if (buf != TS_NONE) {
      ts_obcvpo = buf;
      auto* info = ee_ptr<VPOINFO>(buf);
      for (u32 j = 0; j < n; ++j) {
        const Entry m = entry_of(e, static_cast<int>(j));
        if (absent(m)) {
          // An absent model still takes its slot, cleared, so that record j belongs to model j.
          info[j] = VPOINFO{};
        } else {
          DecodeVpo2S(m.p, &info[j]);
        }
      }
    }
    std::printf("Pack == VPO Decode %d\n", static_cast<int>(n));
  } else {
    std::printf("Pack == VPO Dummy !!\n");
  }
  if (const Entry e = entry_of(p, TSPK_MTEX); !absent(e)) {
    ts_mt_addr = ee_addr(e.p);
    DecodeVpmS(e.p, &ts_mtexi);
    std::printf("Pack == MTexVPM\n");
  }
  if (const Entry e = entry_of(p, TSPK_MINIP); !absent(e)) {
    tspt_mini_addr = ee_addr(e.p);
    tspt_mini_size = e.size;
    std::printf("Pack == MiniPuppet\n");
  } else {
    std::printf("Pack == MiniPuppet Dummy !!\n");
  }
  if (const Entry e = entry_of(p, TSPK_PUPPET); !absent(e)) {
    tspt_pack = ee_addr(e.p);
    tspt_pack_size = e.size;
    std::printf("Pack == Puppet\n");
  } else {
    std::printf("Pack == Puppet Dummy !!\n");
  }
  // Both the area code and the exact entry count must match before the two extra entries are read.
  if (cnt >= 20 && GameGbl.vision == 0x0B00 && cnt == static_cast<u32>(TSPK_NUM_1100)) {
    const u32 buf = getBuff(1, V1100MIR_BUFF_BYTES, const_cast<char*>("m1100"), nullptr);
    if (buf == TS_NONE) return;
    tsm1100 = buf;
    auto* m = ee_ptr<V1100MIR>(buf);
    const Entry a = entry_of(p, TSPK_1100MA);
    // Set before the test so that a missing map reads as none. infoA is filled only when addrA
    // holds an address, and the same goes for infoB and addrB.
    m->addrA = TS_NONE;
    if (!absent(a)) {
      m->addrA = ee_addr(a.p);
      std::printf("Pack == m1100a !!\n");
      DecodeVpmS(a.p, &m->infoA);
    }
    const Entry b = entry_of(p, TSPK_1100MB);
    m->addrB = TS_NONE;
    if (!absent(b)) {
      m->addrB = ee_addr(b.p);
      std::printf("Pack == m1100b !!\n");
      DecodeVpmS(b.p, &m->infoB);
    }
  }
}

// Leaves the area's view settings in mapvw. tsInitWork copies the fog from there into VpmInfo, so
// a read after that call does not reach VpmInfo by itself.
void MapConfFileRead() {
  const int area = GameGbl.vision & 0xff;
  const Entry f{ee_ptr<u32>(tsf_pack), tsf_size};
  if (tsf_pack != TS_NONE && static_cast<u32>(area) < count_of(f)) {
    const Entry e = entry_of(f, area);
    // A record shorter than MAPVWORK is treated as missing, which keeps the copy inside the entry.
    if (!absent(e) && e.size >= sizeof(MAPVWORK)) {
      std::memcpy(&mapvw, e.p, sizeof mapvw);
      std::printf("Read config file\n");
      return;
    }
  }
  std::printf("not config file\n");
  // The fallback sets only the fog and the three colour parts of bgt and bgu; the other fields of
  // mapvw keep their earlier values.
  mapvw.fog_near = 2000;
  mapvw.fog_far = 20000;
  mapvw.fog_col[0] = mapvw.fog_col[1] = mapvw.fog_col[2] = 0;
  for (u8* c : {mapvw.bgt, mapvw.bgu}) c[MAPV_RED] = c[MAPV_BLUE] = c[MAPV_GREEN] = 0;
}

void tsInitWork() {
  ts_bginit();
  ts_anmVPM_allinit();
  ts_vision_anmVPM_set();
  ts_mir_set();
  ts_anmVPA_init();
  ts_ptcall_getbuff();
  ts_init_obcon();
  ts_set_vpmfog(&VpmInfo);
  tsPtMini_init();
  if (tspt_flag == 0) ts_pt_fclear();
  ts_scrst_init(&tsmapst);
  ts_scrst_init(&tsbgst);
  ts_pfade_sinit();
}

void tsMainWork() {
  y_vp_init(&cvpm, 0, GameGbl.cam.scr_z, 0.0f, 65536.0f, 1024, 1024, 1024);
  ts_bg_workclip();
  // A pause stops animation, mirror work and scrolling, while the viewport and the background
  // clipping above are still refreshed each frame.
  if (GameGbl.pause_flag) return;
  ts_anmVPM_work();
  ts_mir_work();
  ts_anmVPA_work();
  ts_scrst_work(&tsmapst);
  ts_scrst_work(&tsbgst);
}

void tsMainDraw() {
  y_vp_init(&cvpm, 0, GameGbl.cam.scr_z, 0.0f, 65536.0f, 1024, 1024, 1024);
  tsSetMapREG();
  tsDrawBG();
  tsDrawAnmMap();
  tsDrawMap();
  // Water is drawn unless ts_pt_check reports nonzero with tspt_wq at 0. The movie-texture map
  // depends on the same condition and also needs an address from the area load.
  const bool water = ts_pt_check() == 0 || tspt_wq != 0;
  if (water) rvWQ_Exec();
  // The map registers are set a second time, after the water pass and before the passes that
  // follow it.
  tsSetMapREG();
  if (water && ts_mt_addr != TS_NONE) tsDrawMTex();
  ts_anmVPA_draw();
  rvP1Flush(p1_ot + EN_P1OT_MAP);
  ts_objtype = TS_NOW_VPO;
}

void tsAreaEnd() {
  // The copy has to see the area flags before ts_pflag_initAr runs. tsStageEnd keeps the same
  // order one level up, with the stage flags.
  ts_pflag_EndCopy(ptflag_ar, ptflag_st);
  ts_pflag_initAr();
}

void tsStageEnd() {
  ts_pflag_EndCopy(ptflag_st, ptflag_buff);
  ts_pflag_initSt();
}

void ts_restart_clear() { ts_resTmp = ts_resKeep = 0; }
void ts_restart_Tmpclear() { ts_resTmp = 0; }
// Only the low five bits of id count, so 33 shares a bit with 1. The shift is unsigned because bit
// 31 does not fit a signed 1.
void ts_restart_set(int id) { ts_resTmp |= static_cast<s32>(1u << (id & 31)); }

// Makes the pending bits lasting and ends the area. ts_restart_Tmpclear drops them instead and
// leaves ts_resKeep alone.
void ts_restart_keep() {
  ts_resKeep |= ts_resTmp;
  ts_resTmp = 0;
  tsAreaEnd();
}

// Pending and kept bits count alike, so a part reads as set from ts_restart_set onwards.
int ts_restart_check(int id) {
  const u32 bit = 1u << (id & 31);
  return ((static_cast<u32>(ts_resKeep) | static_cast<u32>(ts_resTmp)) & bit) != 0 ? 1 : 0;
}

void ts_stage_no(char* name, int fg) {
  static const char* const digits[16] = {"0", "1", "2", "3", "4", "5", "6", "7",
                                         "8", "9", "a", "b", "c", "d", "e", "f"};
  const int v = GameGbl.vision;
  // 2560 is 10 * 256, so this is the tens digit of the stage. For 0x0B03 the two stage digits are
  // 1 and 1, and with fg 0 the name gains 1103.
  std::strcat(name, digits[(v / 2560) % 10]);
  std::strcat(name, digits[(v >> 8) % 10]);
  if (fg) return;
  std::strcat(name, digits[(v >> 4) & 15]);
  std::strcat(name, digits[v & 15]);
}

// Reads 8 bytes, so the caller must know the entry is long enough; absent tests the size first.
int ts_check_dmy(const void* addr) {
  u32 w[2];
  std::memcpy(w, addr, 8);
  return w[0] == TS_DUMMY_W0 && w[1] == TS_DUMMY_W1 ? 1 : 0;
}

void ts_set_vpmfog(vpmINFO* info) {
  info->fog_near = mapvw.fog_near;
  info->fog_far = mapvw.fog_far;
  for (int i = 0; i < 3; ++i) info->fog_col[i] = mapvw.fog_col[i];
}

// Two environments alternate with the parity of the frame counter: odd frames use draw02, even
// ones draw12.
sceGsDrawEnv2* ts_get_draw2() { return (GameGbl.fr & 1) ? &GameGbl.db.draw02 : &GameGbl.db.draw12; }

void ts_scrst_init(TSSCRST* st) { std::memset(st, 0, sizeof *st); }

// Whole turns are dropped and the sign is kept: 1.25 becomes 0.25, -1.0 becomes 0, and 5.5 goes
// through fmod to 0.5.
void ts_scrst_work(TSSCRST* st) {
  const auto wrap = [](float v) {
    // Far outside, subtracting 1.0 no longer changes the value.
    if (std::fabs(v) >= 2.0f) v = std::fmod(v, 1.0f);
    while (v >= 1.0f) v -= 1.0f;
    while (v <= -1.0f) v += 1.0f;
    return v;
  };
  st->s = wrap(st->s + st->spds);
  st->t = wrap(st->t + st->spdt);
}
