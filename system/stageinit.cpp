/*
 * Sets up a stage and then its current area, handing each subsystem its part of the loaded data.
 * rvStageInit0 uploads texture images for two stages; rvStageInit1 finds the area table, resets
 * the object pool and later calls rvAreaInit. That releases the previous area's memory and, where
 * the game is on, has rvDecodeData unpack the area's block at rvDstAdr. GameGbl.vision steers it
 * all: its stage decides whether the game is off, its low byte picks the area. Data that are
 * absent or fail their check give way to an empty table, a cleared map or a flag, and set-up
 * carries on.
 */
#include "system/stageinit.h"

#include <cstdio>
#include <cstring>

#include "bosses/dvgbl.h"
#include "devtools/deb2p.h"
#include "devtools/ypacket.h"
#include "effects/framework/cveffect.h"
#include "frontend/lmmain.h"
#include "platform/kernel/kernel.h"
#include "platform/vu/libvu.h"
#include "render/filter.h"
#include "render/gsenv.h"
#include "render/hud.h"
#include "render/light.h"
#include "render/map.h"
#include "render/mapdraw.h"
#include "render/packet.h"
#include "render/sfxsys.h"
#include "render/vpm.h"
#include "render/water.h"
#include "render/wipe.h"
#include "stage/gimstage.h"
#include "stage/ugzako.h"
#include "system/debugtext.h"
#include "system/endscreen.h"
#include "system/gamesound.h"
#include "system/gamestep.h"
#include "system/gamework.h"
#include "system/hlz.h"
#include "system/memory.h"
#include "system/stagecheck.h"
#include "system/stagedata.h"
#include "system/steptrace.h"
#include "world/camdata.h"
#include "world/objfunc.h"
#include "world/raycrs.h"
#include "world/rivera.h"
#include "world/route.h"
#include "world/rtconn.h"

alignas(4096) int PsfxWorkBuff[PSFX_WORK_BYTES / 4];
u32* rvAreaTable;
u32 rvAreaTableSize;
u32 rvDstAdr;

namespace {

constexpr int kFirstGameOffStage = 30;
constexpr s32 kFlagGameOff = 4;
constexpr s32 kFlagEndScreen = 7;  // no map, no object drawing, game off
// Bits of rvDG.flag, set when the data are absent and cleared when they are installed. Nothing
// here resets the word between areas, so both outcomes have to write their bit.
constexpr s32 kDGNoRouteLinks = 0x4, kDGNoCamera = 0x8, kDGNoLight = 0x10;

bool game_off_stage() { return VisionStage(GameGbl.vision) >= kFirstGameOffStage; }
// The area is the low byte of the vision: 0x1503 is area 3 of stage 21.
int area_no() { return GameGbl.vision & 0xff; }

// Installed when an area's route table is missing or does not fit its entry.
u32 no_routes[1] = {0};
// Installed when an area's hit map is missing or broken: a grid without cells.
u32 no_hit_map[8] = {};

u32* route_table(u32* block, u32 size) {
  u32 n = 0;
  u32* t = GetFHMEntry(block, size, AREA_ROUTE, &n);
  if (rvRouteTableFits(t, n)) return t;
  std::printf("area %02x: no route table\n", area_no());
  // A static table rather than null, so InitMichi gets a readable address in either case.
  return no_routes;
}

// Entry i of the area block HLZ-decoded to `to`, bounded by the entry and by
// the end of main memory. A block that is missing or does not decode counts
// as absent: a console line, and null.
u8* decode_entry(u32* block, u32 size, int i, u8* to, const char* what) {
  u32 n = 0;
  u32* src = GetFHMEntry(block, size, i, &n);
  if (src) {
    // The decoder's work area is the scratchpad, so whatever a caller keeps there is lost at each
    // decode.
    auto* wk = ee_ptr<HLZWork>(ee::kScratchBase);
    const u32 room = MAIN_BUFF_END - ee_addr(to);
    if (u8* end = RV_STEP(HLZDecode(reinterpret_cast<u8*>(src), n, to, room, wk))) return end;
  }
  std::printf("area %02x: no %s\n", area_no(), what);
  return nullptr;
}

u8* align16(u8* p) { return ee_ptr<u8>((ee_addr(p) + 15) & ~15u); }

void clear_map() {
  VpmInfo.block_list[0] = 0;
  VpmInfo.block_head_ptr = nullptr;
  VpmInfo.vpm_zone_num = 0;
  VpmInfo.vpm_block_num = 0;
}

// Claims a pool slot for a family-1 object of the given type.
_objwork* claim(int type, int bun0) {
  // With no slot to give the result is null, and the caller must skip its own assignments.
  _objwork* o = SearchOBJWORK(SysGbl.objwork, SysGbl.n_objw);
  if (o == nullptr) return nullptr;
  o->stat0 = 1;
  o->stat1 = static_cast<s16>(type);
  o->bun0 = static_cast<s16>(bun0);
  o->bun1 = 0;
  o->prty = 128;
  return o;
}

// Each clear belongs to the half selected just before it, so the four calls must stay in these
// pairs.
void both_halves_cleared() {
  RV_STEP(rvGsSetNormalFZ2_0());
  RV_STEP(rvWipeEffBClear());
  RV_STEP(rvGsSetNormalFZ2_1());
  RV_STEP(rvWipeEffBClear());
}

}  // namespace

// The images are entry 0 of the pack and go up as they lie, without decoding. If they are absent,
// off a quadword or do not fit, a console line is printed and the stage goes on without them.
void rvStageInit0() {
  const int stage = VisionStage(GameGbl.vision);
  if (stage != 1 && stage != 5) return;
  u32 size = 0, n = 0;
  u32* pack = yGetDataEntry(DATA_ROVIK, &size);
  u32* gms = pack ? GetFHMEntry(pack, size, 0, &n) : nullptr;
  // A DMA chain starts on a quadword.
  if (gms == nullptr || FHMIsEmpty(gms) || (ee_addr(gms) & 15) != 0 || !rvGmsFits(gms, n)) {
    std::printf("rvStageInit0: no texture images\n");
    return;
  }
  RV_STEP(rvLoadGms(gms));
  // The upload reads the images from the data file's memory; waiting here means it has finished
  // with them on return.
  RV_STEP(sceGsSyncPath(0, 0));
}

// The order matters: the area table and the hero must be in place before rvAreaInit, which decodes
// from the one and manages route connections for the other.
void rvStageInit1() {
  both_halves_cleared();
  GameGbl.flag = 0;
  if (game_off_stage()) {
    GameGbl.flag = kFlagGameOff;
    std::printf("GameOff\n");
  }
  RV_STEP(InitAllObjWork(SysGbl.objwork, SysGbl.n_objw));

  // A stage without its game-flow pack (or whose pack lies outside the file)
  // has no area to decode.
  rvAreaTable = nullptr;
  rvAreaTableSize = 0;
  GameGbl.area_max = 0;
  u32 pack_size = 0;
  u32* pack = RovikPackAdr ? yGetDataEntry(DATA_ROVIK, &pack_size) : nullptr;
  // With RovikPackAdr null both sides are null and nothing is printed. The message is for a
  // recorded address that differs from the one found in the stage data; the pack then counts as
  // absent.
  if (pack != RovikPackAdr) {
    std::printf("rvStageInit1: the game-flow pack is not in the stage data\n");
    pack = nullptr;
  }
  if (pack) {
    u32 n = 0;
    u32* table = GetFHMEntry(pack, pack_size, GFP_AREA_TABLE, &n);
    if (table && !FHMIsEmpty(table) && GetFHMNum(table) >= 1) {
      rvAreaTable = table;
      rvAreaTableSize = n;
      // Entry 0 holds the route links and the areas follow it, so a table of 4 entries gives
      // area_max 3: areas 0 to 2.
      GameGbl.area_max = GetFHMNum(table) - 1;
    }
    // n goes in by value as the table's size and comes back as the size of the links.
    u32* links = table ? GetFHMEntry(table, n, 0, &n) : nullptr;
    if (FHMBlockAbsent(links, n)) {
      rvDG.flag |= kDGNoRouteLinks;
    } else {
      rvDG.flag &= ~kDGNoRouteLinks;
      RV_STEP(rvRtConnInit(links, n));
    }
    RV_STEP(SetSfxData(GetFHMEntry(pack, pack_size, GFP_MODEL, nullptr)));
  }
  RV_STEP(UgZakoInitStage());
  RV_STEP(yInitStage1());
  RV_STEP(lmStageInit1());
  if (pack) RV_STEP(GimStageInit(GameGbl.vision));
  RV_STEP(tsStageDataLoad());
  RV_STEP(cvStageInitB());
  RV_STEP(dv_InitGbl());
  if (!game_off_stage()) {
    if (_objwork* hero = claim(1, 0)) {
      GameGbl.pirwen = hero;
      GameGbl.pirLife[0] = 3;
    }
    if (_objwork* kazd = claim(2, 0)) GameGbl.kazd = kazd;
  }
  RV_STEP(memoryAreaptrSet());
  RV_STEP(rvAreaInit());
  if (!game_off_stage()) RV_STEP(rvSetRtConn(GameGbl.pirwen));
  RV_STEP(InitStageGScreen());
  RV_STEP(rvVisionStartInit());
  GameGbl.Re_st_rtn = -1;
  GameGbl.Re_st_mcn = 0;
  GameGbl.Re_st_pirmode = 0;
  GameGbl.Re_st_height = 0;
  GameGbl.filter_cnt = 0.0f;
  GameGbl.filter_type = 1;
  GameGbl.reverse_cnt = 0.0f;
  // Effects that draw from VU0's random register repeat at every stage start.
  vrinit(123.4f);
}

void rvAreaInit() {
  const bool game_off = game_off_stage();
  const bool end_screen = VisionIsEndScreen(GameGbl.vision);
  UgZakoFuncOn = 1;
  // Assigned whole, not or-ed, so the end-screen bits of an earlier area do not linger.
  GameGbl.flag = game_off ? kFlagGameOff : 0;
  if (end_screen) UgZakoFuncOn = 0;
  RV_STEP(memoryAreaFormat());
  // The previous area's map lay in the memory just released.
  clear_map();
  RV_STEP(SfxSystemInit(PsfxWorkBuff));
  if (!game_off) {
    // The decoded size is known only afterwards, so 16 bytes are claimed first to fix the address
    // and the rest once the end is known. 1000 decoded bytes claim 984 more; with nothing decoded
    // the size is 0 and only the marker stays.
    rvDstAdr = getBuff(1, 16, nullptr, nullptr);
    const u8* end = RV_STEP(rvDecodeData(rvAreaTable, ee_ptr<u32>(rvDstAdr)));
    const int size = static_cast<int>(ee_addr(end) - rvDstAdr);
    std::printf("=============================================\n\nDecode = %d\n", size);
    // The marker allocation already covers the first 16 bytes.
    if (size > 16) getBuff(1, size - 16, nullptr, nullptr);
  }
  // Writes the data cache back to main memory, which is what DMA reads.
  FlushCache(0);
  FlushCache(0);
  RV_STEP(CamInit(&GameGbl.cam));
  // Relies on rvDecodeData having settled the camera flag above, and follows CamInit so that the
  // route mode is not overwritten by it.
  if (!(rvDG.flag & kDGNoCamera)) GameGbl.cam.mode = CAM_MODE_ROUTE;
  // Wipes all of yG, so the GIF channel and the packet data have to be filled in after it.
  std::memset(static_cast<void*>(&yG), 0, sizeof yG);
  yG.dmaGif = sceDmaGetChan(2);
  RV_STEP(yPkInit(&yG.PkData));
  RV_STEP(yPkSetBp(10000));
  RV_STEP(MapConfFileRead());
  RV_STEP(_rvLightInit());
  GameGbl.fr = 0;
  if (!end_screen) {
    RV_STEP(tsAreaInit());
    RV_STEP(tsInitWork());
  }
  if (!game_off) RV_STEP(UgZakoInitArea());
  if (!end_screen) RV_STEP(cvAreaInit());
  RV_STEP(dv_InitGblArea());
  RV_STEP(lmAreaInit());
  RV_STEP(UgSetIDprofile());
  RV_STEP(UgDefaultSysInit(640, 224, 12, 6));
  RV_STEP(UgPrintSysInit(1, 640, 224, 12, 6));
  RV_STEP(UgPrintSysInit(2, 640, 224, 12, 8));
  if (ugDebData.debp) ugDebData.debp->ugzcom_mode = 0;
  UgDebugGameMode = 0;
  RV_STEP(RvDeb2PTblInit());
  RV_STEP(UgDebugGame2pConSet(1, RvDeb2PTbl));
  RV_STEP(UgDebugGame2pConSet(2, UgDebugGame));
  RV_STEP(YsDeb2PTblInit());
  RV_STEP(UgDebugGame2pConSet(3, YsDeb2PTbl));
  RV_STEP(UgDebugGame2pConSet(4, camtest));
  RV_STEP(CvDeb2PTblInit());
  RV_STEP(UgDebugGame2pConSet(5, CvDeb2PTbl));
  RV_STEP(DvDeb2PTblInit());
  RV_STEP(UgDebugGame2pConSet(6, DvDeb2PTbl));
  GameGbl.pause_flag = 0;
  GameGbl.non_pause_flag = 0;
  GameGbl.init_vision = 0;
  GameGbl.pause_flag2 = 0;
  GameGbl.wipe.outtime = 0;
  GameGbl.wipe.next_vision = 0;
  RV_STEP(GimAreaInit(GameGbl.vision));
  // The boot and title areas of stage 30 draw no HUD.
  if (!(game_off && GameGbl.vision < 0x1e05)) RV_STEP(InitGScreen());
  RV_STEP(rvWQ_InitWave());
  RV_STEP(yGameAreaStart(0));
  if (!game_off && !end_screen) {
    RV_STEP(rvSetRivera());
    RV_STEP(rvRtConnMng(GameGbl.pirwen));
  }
  RV_STEP(rvSetFilterObj(2, 30, 0));
  RV_STEP(rvPathReset());
  FlushCache(0);
  RV_STEP(tsInitAtrMain());
  RV_STEP(rvPathFlush());
  // The packets sent by rvPathFlush must have left the VIF1 channel before the path is reset for
  // new ones.
  RV_STEP(sceDmaSync(DmaChVIF1, 0, 0));
  RV_STEP(rvPathReset());
  if (game_off) RV_STEP(InitAllObjWork(SysGbl.objwork, SysGbl.n_objw));
  if (end_screen) {
    // Empties the pool before rvSetTaiEndObj, since the other order would throw away the end
    // screen's own object.
    RV_STEP(InitAllObjWork(SysGbl.objwork, SysGbl.n_objw));
    RV_STEP(rvSetTaiEndObj(4, 30, 0));
    GameGbl.flag |= kFlagEndScreen;
    // Comes last to replace the route mode that may have been chosen after CamInit.
    GameGbl.cam.mode = CAM_MODE_HANDY;
  }
  std::printf("Init Area OK!!\n");
}

// Images, map and hit map share one buffer. Say dst is 0x100000: the images are decoded there and
// uploaded, then the map overwrites them and ends at 0x101235. The hit map starts at the next
// quadword, 0x101240, and if it takes 0x200 bytes the result is 0x101440.
u8* rvDecodeData(u32* table, u32* dst) {
  u8* const out = reinterpret_cast<u8*>(dst);
  const int area = area_no();
  // An area number beyond the table returns dst itself, which the caller sees as size 0. The end
  // screen's 0xee (238) takes this way unless the table is that long.
  if (table == nullptr || area >= GameGbl.area_max) return out;
  u32 size = 0;
  u32* block = GetFHMEntry(table, rvAreaTableSize, area + 1, &size);
  if (block == nullptr) {
    std::printf("area %02x: no block in the area table\n", area);
    return out;
  }

  if (u8* gms_end = decode_entry(block, size, AREA_GMS, out, "texture images")) {
    if (rvGmsFits(dst, static_cast<u32>(gms_end - out))) {
      RV_STEP(rvLoadGms(dst));
      // The map is decoded over these images next, so their transfer has to be complete first.
      RV_STEP(sceGsSyncPath(0, 0));
    } else {
      std::printf("area %02x: the texture images are not a packet of CNT tags closed by END\n", area);
    }
  }

  u8* map_end = decode_entry(block, size, AREA_MAP, out, "map data");
  VpmInfo.data_buff = reinterpret_cast<char*>(dst);
  // A map whose tables or tags reach outside its decoded bytes is not drawn.
  if (map_end && !VpmFits(dst, static_cast<u32>(map_end - out))) {
    // map_end keeps its value here, so the hit map still goes behind the rejected bytes.
    std::printf("area %02x: map data do not fit their entry\n", area);
    clear_map();
  } else if (map_end) {
    std::printf("dst:0x%x  radr:0x%x\n", ee_addr(out), ee_addr(map_end));
    RV_STEP(DecodeVpm(dst));
    VpmInfo.vpm_data_top = reinterpret_cast<u32*>(VpmInfo.data_buff.get());
  } else {
    // Nothing was decoded, so the hit map takes the map's place at the start of the buffer.
    map_end = out;
    clear_map();
  }

  // Routes, camera and light are not compressed: they are looked up in the block and passed on
  // from there, taking no room in dst.
  GameGbl.route_max = RV_STEP(InitMichi(route_table(block, size)));

  // The hit map follows the map data on a quadword, so its words are aligned.
  u8* const hit = align16(map_end);
  u8* hit_end = decode_entry(block, size, AREA_HIT, hit, "hit map");
  if (hit_end && !ChkHitMap(reinterpret_cast<u32*>(hit), static_cast<u32>(hit_end - hit))) {
    std::printf("area %02x: the hit map does not fit its %u bytes; none installed\n", area,
                static_cast<u32>(hit_end - hit));
    RV_STEP(InitHitPoly(no_hit_map));
  } else if (hit_end) {
    RV_STEP(InitHitPoly(reinterpret_cast<u32*>(hit)));
  } else {
    // Goes back to the map's own end, so the padding before the hit map is not counted in the size
    // returned.
    hit_end = map_end;
    RV_STEP(InitHitPoly(no_hit_map));
  }

  u32 n = 0;
  u32* cam = GetFHMEntry(block, size, AREA_CAMERA, &n);
  // A block that fails its check counts as none.
  if (FHMBlockAbsent(cam, n) || !CamDataCheck(reinterpret_cast<int*>(cam), n)) {
    RV_STEP(CamDataNone());
    rvDG.flag |= kDGNoCamera;
  } else {
    RV_STEP(CamDataInit(reinterpret_cast<int*>(cam)));
    rvDG.flag &= ~kDGNoCamera;
  }
  u32* light = GetFHMEntry(block, size, AREA_LIGHT, &n);
  // The lookup has just rewritten n, so it is now the light block's size, no longer the camera's.
  if (FHMBlockAbsent(light, n) || !LgtDataCheck(light, n)) {
    RV_STEP(LgtDataNone());
    rvDG.flag |= kDGNoLight;
  } else {
    RV_STEP(LgtDataInit(light));
    rvDG.flag &= ~kDGNoLight;
  }
  return hit_end;
}

void rvVisionStartInit() { rvVisionStart_Flag = 0; }
