/*
 * Brings an area's map, backgrounds, mirrors, animations and textures from the host into memory
 * and sets up what the viewers need to draw them. Names are built by tsHostName and tsHostBgName;
 * load then takes a new block for a file, while the map model goes through tsReadBounded into the
 * fixed buffer of tsGetMapBuf. Size checks come before the decoding of models and the upload of
 * textures. Results are left in globals where TS_NONE, or 0 for mirrors, means absent. A viewer
 * resets memory first, takes the map buffer next, and then loads.
 */
#include "devtools/viewers/tsload.h"

#include <cstdio>
#include <cstring>

#include "effects/framework/cveffect.h"
#include "events/tsevent.h"
#include "events/tsobcon.h"
#include "events/tspall.h"
#include "events/tspfade.h"
#include "platform/graph/libgraph.h"
#include "platform/hostfs/hostfs.h"
#include "render/map.h"
#include "render/mapanm.h"
#include "render/mapbg.h"
#include "render/mirror.h"
#include "render/packet.h"
#include "render/vpa.h"
#include "render/vpm.h"
#include "render/vpo.h"
#include "system/gamesound.h"
#include "system/gamework.h"
#include "system/hostload.h"
#include "system/memory.h"
#include "system/stagecheck.h"
#include "world/drawof.h"
#include "world/objfunc.h"
#include "world/route.h"

u32 ts_gmsdata = TS_NONE, ts_gmsdatab = TS_NONE;
s32 ts_gmsdata_size, ts_gmsdatab_size;

namespace tsmapv {
char MapName[256];
}  // namespace tsmapv

namespace {

constexpr int kNameBytes = 128;

// A host file whole in a new main-buffer block: its address and bytes, or
// TS_NONE when it does not open.
u32 load(char* name, s32* size) {
  // Starts at -1 so that a block returned without a size being written still counts as a file that
  // did not open. The caller's size is then 0.
  int got = -1;
  const u32 a = getBuff(0, 0, name, &got);
  *size = a == TS_NONE || got < 0 ? 0 : got;
  return a == TS_NONE || got < 0 ? TS_NONE : a;
}

// Uploads a texture file whose chain stays inside it.
bool upload_gms(u32 a, s32 size, const char* name) {
  if (!rvGmsFits(ee_ptr<void>(a), static_cast<u32>(size))) {
    std::printf("%s: not a texture chain, not loaded\n", name);
    return false;
  }
  rvLoadGms(ee_ptr<void>(a));
  return true;
}

// Steps 1 and 7: the texture file of a stem uploaded and given back.
void load_gms_once(char* name, const char* line) {
  s32 size;
  const u32 a = load(name, &size);
  if (a == TS_NONE) return;
  if (upload_gms(a, size, name)) {
    std::printf("%s", line);
    // The upload reads from the block, so it must be over before freeBuff gives the block back.
    // The name is the key for the release, which also happens when the file was refused.
    sceGsSyncPath(0, 0);
  }
  freeBuff(0, 0, name);
}

// A map model read from a host file, relocated into info when it fits.
bool vpm_ok(u32 a, s32 size, const char* name) {
  if (VpmFits(ee_ptr<u32>(a), static_cast<u32>(size))) return true;
  std::printf("%s: not a map model, not decoded\n", name);
  return false;
}

void load_bg_layers() {
  char name[kNameBytes];
  tscntbg = 0;
  for (int d = 0; d < TS_BG_LAYERS; ++d) {
    tsHostBgName(name, d, ".vpm");
    s32 size;
    const u32 a = load(name, &size);
    // Layers have to be numbered without gaps: with files for digits 0 and 2 only, the loop stops
    // at 1 and tscntbg is 1. A refused model ends the list in the same way.
    if (a == TS_NONE || !vpm_ok(a, size, name)) break;
    DecodeVpmMini(ee_ptr<u32>(a), &tsbgi[d]);
    std::printf("DecodeBg %s\n", name);
    tscntbg += 1;
  }
  for (int d = 0; d < TS_BG_LAYERS; ++d) {
    // Entries past the last layer are reset too, so none keeps an address from an earlier area.
    // Unlike a missing model, a missing .bin does not end the loop.
    tsbgbin[d] = TS_NONE;
    if (d >= tscntbg) continue;
    tsHostBgName(name, d, ".bin");
    s32 size;
    tsbgbin[d] = load(name, &size);
    if (tsbgbin[d] != TS_NONE) std::printf("Get BG_ANM %s\n", name);
  }
}

// One mirror data file of the map stem: its address and bytes, or 0.
void load_mirror(const char* ext, const char* line, u32* addr, u32* bytes) {
  char name[kNameBytes];
  s32 size;
  *addr = *bytes = 0;
  tsHostName(name, "/map", ext);
  const u32 a = load(name, &size);
  if (a == TS_NONE) return;
  std::printf(line, name);
  *addr = a;
  *bytes = static_cast<u32>(size);
}

void load_mirrors() {
  // A mirror that is not there has address 0 here, not TS_NONE, and the map viewer's mirror_ver1
  // tests for that 0.
  load_mirror(".mrf", "FlatMirror %s Read\n", &hfm_addr, &hfm_size);
  load_mirror(".mrc", "CurveMirror %s Read\n", &hcm_addr, &hcm_size);
}

// Area 0x0B00's two mirror maps.
void load_m1100() {
  // Stays TS_NONE until both models have been checked and decoded, so a set tsm1100 means that
  // both halves are usable.
  tsm1100 = TS_NONE;
  if (GameGbl.vision != 0x0B00) return;
  const u32 rec = getBuff(1, V1100MIR_BUFF_BYTES, const_cast<char*>("m1100"), nullptr);
  auto* m = ee_ptr<V1100MIR>(rec);
  char name[kNameBytes];
  tsHostName(name, "/m", "a.vpm");
  s32 sa, sb;
  m->addrA = load(name, &sa);
  const bool a_ok = m->addrA != TS_NONE && vpm_ok(m->addrA, sa, name);
  // The name ends in "a.vpm", five characters, so the search starts exactly on that 'a' and cannot
  // hit an earlier one in the path.
  std::strchr(name + std::strlen(name) - 5, 'a')[0] = 'b';
  m->addrB = load(name, &sb);
  const bool b_ok = m->addrB != TS_NONE && vpm_ok(m->addrB, sb, name);
  if (!a_ok || !b_ok) return;
  DecodeVpm2(ee_ptr<u32>(m->addrA), &m->infoA);
  DecodeVpm2(ee_ptr<u32>(m->addrB), &m->infoB);
  tsm1100 = rec;
  std::printf("Decode m1100 mir !\n");
}

void load_vpa() {
  char name[kNameBytes];
  tsHostName(name, "/anm", ".vpa");
  s32 size;
  const u32 a = load(name, &size);
  // Cleared before the tests, so a missing or refused file leaves an empty set, and infovpa_size
  // is nonzero only after decoding.
  infovpa = VPAINFO{};
  infovpa_size = 0;
  if (a == TS_NONE) return;
  if (!Vpo2Fits(ee_ptr<u32>(a), static_cast<u32>(size))) {
    std::printf("%s: not an animation set, not decoded\n", name);
    return;
  }
  DecodeVpo2(ee_ptr<u32>(a), &infovpa.vpoi);
  infovpa_size = static_cast<u32>(size);
  std::printf("VPA: %s OK\n", name);
}

void load_mtex() {
  char name[kNameBytes];
  tsHostName(name, "/map", ".mt");
  s32 size;
  const u32 a = load(name, &size);
  // Set again only for a model that passed the check; tsInitWorkDeb relies on this before it
  // touches ts_mtexi.
  ts_mt_addr = TS_NONE;
  if (a == TS_NONE || !vpm_ok(a, size, name)) return;
  ts_mt_addr = a;
  DecodeVpm2(ee_ptr<u32>(a), &ts_mtexi);
  std::printf("Decode MovieTex VPM !!!!\n");
}

}  // namespace

void tsHostBase(char* out) {
  std::strcpy(out, "host0:./dat/st");
  ts_stage_no(out, 1);
}

void tsHostName(char* out, const char* stem, const char* ext) {
  tsHostBase(out);
  std::strcat(out, stem);
  // With 0 the area's four digits are appended, with 1, as in tsHostBase, just the stage's two.
  // The out buffer must hold the whole path; callers here pass 128 bytes.
  ts_stage_no(out, 0);
  std::strcat(out, ext);
}

void tsHostBgName(char* out, int digit, const char* ext) {
  // The digit is kept to one character, so layer 3 gives "/bg3"; the last 0 ends the string.
  const char bg[5] = {'/', 'b', 'g', static_cast<char>('0' + digit % 10), 0};
  tsHostName(out, bg, ext);
}

int tsReadBounded(char* name, void* buf, int cap) {
  int fd;
  // This open serves only to learn the length, and the file is closed again before read_file opens
  // it by name. A file that does not open still goes on to read_file, which supplies the console
  // line and the result.
  const int len = yFileOpenSize(name, &fd);
  if (len >= 0) {
    sceClose(fd);
    if (len > cap) {
      std::printf("%s: %d bytes, more than the %d its buffer holds: refused\n", name, len, cap);
      return -1;
    }
  }
  return read_file(name, buf);
}

void tsDataLoad() {
  char name[kNameBytes];
  tsHostBgName(name, 0, ".gms");
  load_gms_once(name, "LoadBgGms....ok\n");
  load_bg_layers();
  load_mirrors();
  load_m1100();
  tsHostName(name, "/anm", ".gms");
  load_gms_once(name, "LoadAnmGms....ok\n");
  load_vpa();
  load_mtex();
  char base[kNameBytes];
  tsHostBase(base);
  tsLoadObcData(base);
  tsPtMiniDataLoad(base);
  char pack[kNameBytes];
  tsHostName(pack, "/tsp", ".fhm");
  s32 size;
  tspt_pack = load(pack, &size);
  // The size is taken only with a valid address, so an absent pack has 0 bytes.
  tspt_pack_size = tspt_pack == TS_NONE ? 0 : static_cast<u32>(size);
}

void tsMapFileRead() {
  std::strcpy(tsmapv::MapName, "Map");
  ts_stage_no(tsmapv::MapName, 0);
  char name[kNameBytes];
  tsHostName(name, "/map", ".gms");
  // This block is not given back after the upload: the map viewer's palette lists point into it
  // and edit it in place.
  ts_gmsdata = load(name, &ts_gmsdata_size);
  if (ts_gmsdata != TS_NONE && upload_gms(ts_gmsdata, ts_gmsdata_size, name)) {
    std::printf("LoadGms....ok\n");
    sceGsSyncPath(0, 0);
  }
  tsHostBgName(name, 0, ".gms");
  // Only kept in memory, not uploaded: tsDataLoad has already sent the layer 0 textures and freed
  // its own copy.
  ts_gmsdatab = load(name, &ts_gmsdatab_size);

  tsHostName(name, "/map", ".vpm");
  // tsGetMapBuf must have run before this, as it sets data_buff.
  char* buf = VpmInfo.data_buff.get();
  const int size = tsReadBounded(name, buf, TS_MAP_BUFF_BYTES);
  // Without a map model there is nothing to decode: no blocks are drawn.
  VpmInfo.vpm_block_num = VpmInfo.vpm_zone_num = 0;
  VpmInfo.block_head_ptr = nullptr;
  if (size >= 0 && vpm_ok(ee_addr(buf), size, name)) {
    DecodeVpm(reinterpret_cast<u32*>(buf));
    VpmInfo.vpm_data_top = reinterpret_cast<u32*>(buf);
    std::printf("DecodeVpm....ok\n");
  }

  tsHostName(name, "/map", ".rt");
  s32 rsize;
  const u32 rt = load(name, &rsize);
  if (rt == TS_NONE) return;
  if (rvRouteTableFits(ee_ptr<u32>(rt), static_cast<u32>(rsize))) {
    InitMichi(ee_ptr<u32>(rt));
  } else {
    std::printf("%s: not a route table, not loaded\n", name);
  }
}

void tsInitWorkDeb() {
  ts_bginit();
  ts_anmVPM_allinit();
  ts_vision_anmVPM_set();
  ts_mir_set();
  ts_anmVPA_init();
  ts_ptcall_getbuff();
  ts_set_vpmfog(&VpmInfo);
  // ts_mtexi holds a decoded model only when ts_mt_addr is set, so tsDataLoad has to come before
  // this function.
  if (ts_mt_addr != TS_NONE) ts_set_vpmfog(&ts_mtexi);
  ts_scrst_init(&tsmapst);
  ts_scrst_init(&tsbgst);
  ts_pfade_sinit();
}

void ts_ugmem_reset() {
  memoryStageFormat();
  memoryAreaptrSet();
  memoryAreaFormat();
}

u32 tsGetMapBuf() {
  // The size matches the cap given to tsReadBounded for the map model; the two must stay equal, or
  // a read could pass the end of the buffer.
  const u32 a = getBuff(1, TS_MAP_BUFF_BYTES, const_cast<char*>("map"), nullptr);
  VpmInfo.data_buff = ee_ptr<char>(a);
  return a;
}

void init_yelnikN() { yInitStage0(); }

void ts_rov_init_allobj() { InitAllObjWork(SysGbl.objwork.get(), SysGbl.n_objw); }

void ts_rov_work_allobj() {
  // While paused the objects are neither sorted nor run, but the draw functions below do not test
  // the flag.
  if (GameGbl.pause_flag) return;
  SortObjWork(SysGbl.objwork.get(), SysGbl.n_objw);
  ObjFunc(SysGbl.objwork.get());
}

void ts_rov_draw_allobj() {
  tsDrawVpo_st();
  DrawObjFunc(SysGbl.objwork.get());
  tsDrawVpo_end();
}

void ts_rov_draw_effobj() {
  if (ts_corvyoff) return;
  cvEff2Begin();
  DrEffObjFunc(SysGbl.objwork.get());
  cvEff2End();
}

void ts_rov_dummyVK() {
  const u32 a = getmem(static_cast<int>(sizeof(OBJWORK)));
  if (a == TS_NONE) return;
  auto* o = ee_ptr<OBJWORK>(a);
  InitObjWork(o);
  // An object at the origin with w = 1 stands in for GameGbl.pirwen in a mode that creates no real
  // one. When getmem fails, the pointer keeps its former value.
  o->posi[0] = o->posi[1] = o->posi[2] = 0.0f;
  o->posi[3] = 1.0f;
  GameGbl.pirwen = o;
}

// The write pointer is the uncached alias of the half: the same memory here.
int ts_packet_used() { return static_cast<int>(16 * (p1_packet - p1_packet_top)); }

void ts_packet_afure() {
  // The pointers count 16-byte quadwords, so 0x1000 of them are 0x10000 bytes: exactly the budget,
  // and not yet reported.
  const int used = ts_packet_used();
  if (used > TS_PACKET_BUDGET) std::printf("!!!! Packet Buff Over %x > %x\n", used, TS_PACKET_BUDGET);
}
