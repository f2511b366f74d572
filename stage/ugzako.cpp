/*
 * Builds the enemy and item data of a stage and of each area, then drives the enemies from it
 * every frame. The stage start allocates the flag buffers and finds the placement block; the area
 * start points the current-area globals into those buffers, checks the area's three sections and
 * parses the placement section into tekidata and shutu. The stage start must run first, because
 * the area start uses its buffers and block. Sections are used in place through pointers into the
 * block, so the block must stay loaded while the area runs. A section that fails its check is left
 * out, and zakodataflag or itemdataflag at -1 tells the other code so.
 */
#include "stage/ugzako.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "render/map.h"
#include "stage/ugentry.h"
#include "stage/uggim.h"
#include "stage/ugmichi.h"
#include "stage/ugout.h"
#include "stage/ugrestart.h"
#include "stage/ugsub.h"
#include "system/debugtext.h"
#include "system/gamesound.h"
#include "system/gamework.h"
#include "system/memory.h"
#include "system/stagedata.h"
#include "world/objfunc.h"
#include "world/ugcam.h"

int UgZakoFuncOn;
UGDEBDATA ugDebData;
UGDEBDATAEX ugDebTestData;

u32* ZAKODataBuffTop;
u32 ZAKODataBuffSize;
u8* ZAKODataBuffp;
u8* ITEMDataBuffp;
u32 ITEMDataBuffSize;
// Both flags start at -1. The area start raises them to 1 before it reads the sections, and each
// failed check lowers the one it concerns.
int zakodataflag = -1;
int itemdataflag = -1;
TEKI_DATA tekidata;
EEPtr<s16> shutu[TEKI_SHUTU_SLOTS];

// Indexed by area number and filled at the stage start, so what is recorded in one area is still
// there when the hero returns to it within the stage.
u8* zoutflgBufp[ZAKO_AREAS];
s32* ioutflgBufp[ZAKO_AREAS];
u8* teki_shutugen;
u8* teki_Rshutugen;
s32* ugitemflag;
u32* UgSIDBufp;
u32* UgSTGBufp;
u8* siworkp;

// One-shot: the area start that finds it set runs the restore and clears it again, and a stage
// start drops it.
int ugRestartTrg;
int LastBalloonPic = -1;
int ugitemKeyflag, ugitemKeyID = -1, ugitemSwitchflag;
int UgDebDPcnt;
int UgDebHTcnt, UgDebM_Elf, UgM_ElfCnt;
int UgDebSwIDflag, UgDebSwIDtop;
int UgDebMichiCnt;

HITTBL2 ugkldmhitN = {3.0f, -16.0f, 15.0f, 0.0f};
HITTBL2 ugkldmhitB = {3.0f, -27.0f, 17.0f, 0.0f};
HITTBL2 ugkzathitN = {12.0f, 20.0f, 40.0f, 0.0f};
HITTBL2 ugkzathitB = {32.0f, 20.0f, 40.0f, 0.0f};
// The item cylinders by hit row (UgGetItemHitID): the small things of row 0
// (the small collectible, the breakable and touch targets of kinds 9 to 12)
// and rows 1 to 9 (the collectible, hearts, extras, the key), the switches
// of rows 10 to 13, the bubbles and touch targets of rows 14 to 16, the box
// and the rocks of row 17. Each reaches from 12 (16, 20, 24) units above
// the item up by twice that; dummy carries the row's first kind. In the
// slide modes every radius is 4 larger.
namespace {
constexpr float kItemSlideGrow = 4.0f;
constexpr HITTBL2 item_small(float kind, float grow) { return {12.0f + grow, -12.0f, 24.0f, kind}; }
constexpr HITTBL2 item_switch(float kind, float grow) { return {16.0f + grow, -16.0f, 32.0f, kind}; }
constexpr HITTBL2 item_bubble(float kind, float grow) { return {20.0f + grow, -20.0f, 40.0f, kind}; }
constexpr HITTBL2 item_box(float kind, float grow) { return {24.0f + grow, -24.0f, 48.0f, kind}; }
}  // namespace
// The position in this list is the hit row, while the first argument is the kind stored in dummy,
// and the two part after row 8: row 9 carries kind 17, row 13 kind 31 and row 17 kind 35. A new
// entry must therefore keep the order and raise UG_ITEM_HIT_ROWS.
#define UG_ITEM_ROWS(g)                                                                                         \
  {                                                                                                             \
    item_small(0, g), item_small(1, g), item_small(2, g), item_small(3, g), item_small(4, g), item_small(5, g), \
        item_small(6, g), item_small(7, g), item_small(8, g), item_small(17, g), item_switch(24, g),            \
        item_switch(25, g), item_switch(26, g), item_switch(31, g), item_bubble(32, g), item_bubble(33, g),     \
        item_bubble(34, g), item_box(35, g)                                                                     \
  }
HITTBL2 ugdefhittbl2I[UG_ITEM_HIT_ROWS] = UG_ITEM_ROWS(0.0f);
HITTBL2 ugdefhittbl2I2[UG_ITEM_HIT_ROWS] = UG_ITEM_ROWS(kItemSlideGrow);
#undef UG_ITEM_ROWS
// These three are switched together by select_hit_tables, so readers should go through the
// pointers and not name a table directly.
HITTBL2* ugkldmhit = &ugkldmhitN;
HITTBL2* ugkzathit = &ugkzathitN;
HITTBL2* ugitgthit = ugdefhittbl2I;

void UgDebPrintf(const char* fmt, ...) {
  if (fontDispID != 2) return;
  va_list ap;
  va_start(ap, fmt);
  std::vprintf(fmt, ap);
  va_end(ap);
}

namespace {

constexpr int kFirstGameOffStage = 30;
constexpr int kFlagBufferBytes = 256;
constexpr int kSwitchWords = 64;
constexpr int kItemRecordBytes = 8192;
constexpr int kZakoFamily2 = 2;
constexpr s16 kTypeItemManager = 0x1000;
constexpr s16 kTypeRestorer = 2;

u8* alloc(int bytes) { return ee_ptr<u8>(getBuff(1, bytes, nullptr, nullptr)); }

void select_hit_tables(bool slide) {
  ugkldmhit = slide ? &ugkldmhitB : &ugkldmhitN;
  ugkzathit = slide ? &ugkzathitB : &ugkzathitN;
  ugitgthit = slide ? ugdefhittbl2I2 : ugdefhittbl2I;
}

// Drops every pointer into the last area's sections, so an area that fails a later check is left
// with nulls and not with its predecessor's data.
void forget_area_data() {
  std::memset(static_cast<void*>(&tekidata), 0, sizeof tekidata);
  for (EEPtr<s16>& l : shutu) l = nullptr;
  ZAKODataBuffp = nullptr;
  ITEMDataBuffp = nullptr;
  ITEMDataBuffSize = 0;
  UgDebMichiCnt = UgInitMichi(nullptr);
}

// Copies the bytes, so p needs no particular alignment.
u16 read16(const u8* p) {
  u16 v;
  std::memcpy(&v, p, 2);
  return v;
}

u8* zako_entry(int entry, u32* size, const char* what) {
  u8* e = UgZakoEntry(entry, size);
  if (e == nullptr) UgDebPrintf("zako data: area %d has no %s\n", GameGbl.vision & 0xff, what);
  return e;
}

// The item section holds its head, itemcnt records (of which the import
// keeps 256), and the exist and kind words.
bool item_section_fits(const u8* sec, u32 size) {
  if (size < sizeof(ITEM_DATA_HEAD)) return false;
  ITEM_DATA_HEAD h;
  std::memcpy(&h, sec, sizeof h);
  if (h.itemcnt < 0) return false;
  // Computed in 64 bits, so a huge itemcnt cannot wrap round to a small need. A count of 0 is
  // accepted but still needs room for the head and both word tables.
  const u64 need = sizeof h + sizeof(SI_WORK) * static_cast<u64>(h.itemcnt) + 4 * (ITEM_EXIST_WORDS + ITEM_KIND_WORDS);
  return need <= size;
}

// An enemy route section: its count and offsets inside it, each leaving
// room for a segment.
bool route_section_fits(const u8* sec, u32 size) {
  if (size < 4) return false;
  u32 n;
  std::memcpy(&n, sec, 4);
  // Offsets past ROUTE_MAX are not checked, since the count is cut to that limit first.
  if (n > static_cast<u32>(ROUTE_MAX)) n = ROUTE_MAX;
  // The count word and the offsets must fit before the loop reads them: 3 routes need 4 + 12 = 16
  // bytes.
  if (4 + 4 * static_cast<u64>(n) > size) return false;
  for (u32 i = 0; i < n; ++i) {
    u32 off;
    std::memcpy(&off, sec + 4 + 4 * i, 4);
    // The test off > size comes before the subtraction, which would otherwise wrap to a large
    // unsigned value and pass.
    if ((off & 3) != 0 || off > size || size - off < sizeof(ROUTE)) return false;
  }
  return true;
}

// Steps 4 and 5 of the area start: the area's three entries and the parse.
void read_area(int a) {
  if (ZAKODataBuffTop == nullptr) {
    UgDebPrintf("zako data not found.\n");
    zakodataflag = itemdataflag = -1;
    return;
  }
  // The stage's own entries come first, then one run of ZAKO_AREA_ENTRIES for each area in order.
  const int first = ZAKO_STAGE_ENTRIES + ZAKO_AREA_ENTRIES * a;
  // The area's last entry must lie within the count in word 0, and the whole offset table within
  // the block.
  if (static_cast<u64>(first + ZAKO_AREA_ENTRIES) > ZAKODataBuffTop[0] ||
      4 + 4 * static_cast<u64>(ZAKODataBuffTop[0]) > ZAKODataBuffSize) {
    UgDebPrintf("zako data: no entries for area %d\n", a);
    zakodataflag = itemdataflag = -1;
    return;
  }
  u32 psize = 0, isize = 0, rsize = 0;
  u8* placement = zako_entry(first + ZAKO_AREA_PLACEMENT, &psize, "placement section");
  u8* items = zako_entry(first + ZAKO_AREA_ITEMS, &isize, "item section");
  u8* routes = zako_entry(first + ZAKO_AREA_ROUTES, &rsize, "route section");
  // An unfit item or route section is dropped by itself; the other sections of the area stay in
  // use.
  if (items && !item_section_fits(items, isize)) {
    UgDebPrintf("zako data: area %d item section does not fit\n", a);
    items = nullptr;
  }
  if (routes && !route_section_fits(routes, rsize)) {
    UgDebPrintf("zako data: area %d route section does not fit\n", a);
    routes = nullptr;
  }
  ZAKODataBuffp = placement;
  ITEMDataBuffp = items;
  ITEMDataBuffSize = items ? isize : 0;
  if (items == nullptr) itemdataflag = -1;
  // Runs with null as well when the route section is missing or unfit, so the route count always
  // belongs to this area.
  UgDebMichiCnt = UgInitMichi(reinterpret_cast<u32*>(routes));
  // Tested last, so an area without placements still keeps its items and routes.
  if (placement == nullptr) {
    zakodataflag = -1;
    return;
  }
  setTEKI_DATA(placement, psize);
}

// A family-2 object of the area, at step 0; a full pool leaves it out.
void claim(s16 type) {
  OBJWORK* o = SearchOBJWORK(SysGbl.objwork, SysGbl.n_objw);
  if (o == nullptr) return;
  InitObjWork(o);
  // The family and type select the job that will run the object, and bun0 at 0 starts that job at
  // its first step.
  o->stat0 = kZakoFamily2;
  o->stat1 = type;
  o->bun0 = 0;
}

}  // namespace

u8* UgZakoEntry(int entry, u32* size) {
  const u32* top = ZAKODataBuffTop;
  if (top == nullptr || ZAKODataBuffSize < 4 || entry < 0) return nullptr;
  const u32 n = top[0];
  const u64 header = 4 + 4 * static_cast<u64>(n);
  if (static_cast<u32>(entry) >= n || header > ZAKODataBuffSize) return nullptr;
  const u32 off = top[1 + entry];
  // An offset below header would point into the offset table itself, so it is refused along with
  // unaligned ones and those past the end.
  if ((off & 3) != 0 || off < header || off >= ZAKODataBuffSize) return nullptr;
  u32 next = ZAKODataBuffSize;
  // The entries need not be stored in order, so the end is the smallest offset above this one, or
  // the block's end. With offsets 64, 256 and 128 in a block of 512 bytes, entry 0 gets 64 bytes,
  // entry 1 gets 256 and entry 2 gets 128.
  for (u32 k = 0; k < n; ++k)
    if (top[1 + k] > off && top[1 + k] < next) next = top[1 + k];
  *size = next - off;
  return reinterpret_cast<u8*>(ee_ptr_add(const_cast<u32*>(top), off));
}

void UgZakoJobInit() {}

void UgZakoInitStage() {
  // Stages from 30 on switch the whole system off here; the area start and the frame job test the
  // same flag and return early.
  if (VisionStage(GameGbl.vision) >= kFirstGameOffStage) UgZakoFuncOn = 0;
  if (!UgZakoFuncOn) {
    UgDebSwIDflag = -1;
    zakodataflag = -1;
    return;
  }
  restartData.pirmode = -1;
  UgDebSwIDflag = -1;
  UgDebDPcnt = 0;
  LastBalloonPic = -1;
  DebmemFormat(2);
  UgDebSwIDtop = -1;
  UgSIDBufp = reinterpret_cast<u32*>(alloc(kFlagBufferBytes));
  UgSTGBufp = reinterpret_cast<u32*>(alloc(kFlagBufferBytes));
  siworkp = alloc(kItemRecordBytes);
  std::memset(UgSIDBufp, 0, kSwitchWords * 4);
  std::memset(UgSTGBufp, 0, kSwitchWords * 4);
  // Each area gets four buffers: the live out-flags and item flags, and a restart copy of each.
  // All are cleared here, so the copies are valid even before a restart point is saved.
  for (int a = 0; a < ZAKO_AREAS; ++a) {
    zoutflgBufp[a] = alloc(kFlagBufferBytes);
    std::memset(zoutflgBufp[a], 0, ZAKO_OUTFLAGS);
    restartData.zoutflgBufp[a] = alloc(kFlagBufferBytes);
    std::memset(restartData.zoutflgBufp[a].get(), 0, ZAKO_OUTFLAGS);
    ioutflgBufp[a] = reinterpret_cast<s32*>(alloc(kFlagBufferBytes));
    std::memset(ioutflgBufp[a], 0, ZAKO_ITEMFLAGS * 4);
    restartData.ioutflgBufp[a] = reinterpret_cast<s32*>(alloc(kFlagBufferBytes));
    std::memset(restartData.ioutflgBufp[a].get(), 0, ZAKO_ITEMFLAGS * 4);
  }
  // Zeroed first, so the last stage's size cannot stay behind if the lookup leaves it alone.
  ZAKODataBuffSize = 0;
  ZAKODataBuffTop = yGetDataEntry(DATA_UGRIN, &ZAKODataBuffSize);
  restartData.flag = 0;
  // The stage's models and hit models come from the block: without one
  // nothing reads it.
  if (ZAKODataBuffTop) {
    UgVpoStageInit();
    UgHpoInit();
  } else {
    UgDebPrintf("zako data not found.\n");
  }
  ugRestartTrg = 0;
  restartData.flag = 0;
}

void UgZakoInitArea() {
  if (!UgZakoFuncOn) {
    UgDebSwIDflag = -1;
    zakodataflag = -1;
    return;
  }
  if (ugDebData.debp) ugDebData.debp->UgDebugCamCurMode = 0;
  ugCwork.trgptr = nullptr;
  ugCwork.DirectCam = 0;
  // Must come before the checks below, because some of them leave without reading anything.
  forget_area_data();

  // The low byte of vision is the area number.
  const int a = GameGbl.vision & 0xff;
  // Areas 16 and above have no flag buffers, nor do stages whose start did
  // not make them.
  if (a >= ZAKO_AREAS || zoutflgBufp[a] == nullptr) {
    UgDebPrintf("zako data: area %d has no flag buffers\n", a);
    teki_shutugen = teki_Rshutugen = nullptr;
    ugitemflag = nullptr;
    zakodataflag = itemdataflag = -1;
  } else {
    teki_shutugen = zoutflgBufp[a];
    teki_Rshutugen = restartData.zoutflgBufp[a];
    ugitemflag = ioutflgBufp[a];
    // Set before read_area, which lowers them on failure; setting them afterwards would hide a
    // failed read.
    zakodataflag = itemdataflag = 1;
    read_area(a);
  }

  // Both objects are claimed even when the area has no data.
  claim(kTypeItemManager);
  claim(kTypeRestorer);
  if (ugDebData.debp) {
    UGDEBDATAEX& d = *ugDebData.debp;
    d.csr_keyhis = d.csr_dbkey = d.csr_wtkey = d.csr_dbcnt = 0;
  }
  ugitemKeyflag = 0;
  ugitemKeyID = -1;
  ugitemSwitchflag = 0;
  // Runs after the flag pointers are aimed at this area and the key and switch words are cleared;
  // clearing them later would wipe what the restart brings back.
  if (ugRestartTrg) {
    UgReStartJobMain();
    ugRestartTrg = 0;
  }
  // Placements still marked alive belong to enemies of the previous visit, so they return to 0 and
  // can come out again, while other marks are kept. This follows the restart so that restored
  // alive marks are reset too.
  if (teki_shutugen) {
    for (int i = 0; i < ZAKO_OUTFLAGS; ++i)
      if (teki_shutugen[i] == UG_OUT_ALIVE) teki_shutugen[i] = 0;
  }
  UgDebHTcnt = 0;
  UgDebM_Elf = 0;
  UgM_ElfCnt = 0;
  select_hit_tables(false);
  UgVpoAreaInit();
  // Only the area set is emptied here; the stage set in UgSIDBufp keeps its bits from area to
  // area.
  if (UgSTGBufp) std::memset(UgSTGBufp, 0, kSwitchWords * 4);
}

namespace {

// The TEKI_DATA member of each sub-table, in section order.
constexpr size_t kTekiField[TEKI_SECTIONS] = {
    offsetof(TEKI_DATA, zako_walk00),    offsetof(TEKI_DATA, zako_walk10),   offsetof(TEKI_DATA, zako_fly00),
    offsetof(TEKI_DATA, zako_fly01),     offsetof(TEKI_DATA, zako_jalc00),   offsetof(TEKI_DATA, zako_falc00),
    offsetof(TEKI_DATA, zako_walc00),    offsetof(TEKI_DATA, zako_walk11),   offsetof(TEKI_DATA, zako_fly11),
    offsetof(TEKI_DATA, hero_root_hani), offsetof(TEKI_DATA, zakoshutugen),  offsetof(TEKI_DATA, bake),
    offsetof(TEKI_DATA, zako_walk34),    offsetof(TEKI_DATA, zakoshutugen2), offsetof(TEKI_DATA, item_jump00),
    offsetof(TEKI_DATA, gimm_gum00),     offsetof(TEKI_DATA, gimm_wnd00),    offsetof(TEKI_DATA, gimm_wnd10),
    offsetof(TEKI_DATA, gimm_gun00),     offsetof(TEKI_DATA, misc_cam00),    offsetof(TEKI_DATA, misc_cam01),
    offsetof(TEKI_DATA, misc_cam02),     offsetof(TEKI_DATA, zako_walk02),   offsetof(TEKI_DATA, zako_walk01),
    offsetof(TEKI_DATA, efct_fire00),    offsetof(TEKI_DATA, efct_fire10),   offsetof(TEKI_DATA, item_sub00),
    offsetof(TEKI_DATA, item_swit00),    offsetof(TEKI_DATA, item_swit01),   offsetof(TEKI_DATA, gimm_base00),
    offsetof(TEKI_DATA, gimm_base10),    offsetof(TEKI_DATA, gimm_base11),   offsetof(TEKI_DATA, gimm_base12),
    offsetof(TEKI_DATA, gimm_door00),    offsetof(TEKI_DATA, gimm_fix00),    offsetof(TEKI_DATA, zako_walk04),
    offsetof(TEKI_DATA, zako_walk05),    offsetof(TEKI_DATA, zako_walk06),   offsetof(TEKI_DATA, zako_flic00),
};

// Undoes a half-finished parse: the tables and lists set so far are cleared, so nobody can use
// part of a section. Returns -1 so that the caller can return its result directly.
int misfit(const char* why, int at) {
  UgDebPrintf("setTEKI_DATA: %s at byte %d\n", why, at);
  std::memset(static_cast<void*>(&tekidata), 0, sizeof tekidata);
  for (EEPtr<s16>& l : shutu) l = nullptr;
  zakodataflag = -1;
  return -1;
}

}  // namespace

int setTEKI_DATA(u8* buf, u32 size) {
  if (size < 2) return misfit("no header", 0);
  // Word 0 counts the header's 16-bit words, itself included, which is why at least 1 +
  // TEKI_SECTIONS are required.
  const int n = static_cast<s16>(read16(buf));
  if (n < 1 + TEKI_SECTIONS) return misfit("a header too short for the table sizes", 0);
  // The tables start at the next multiple of 16 after the header: 40 words take 80 bytes and the
  // data starts at 80, while 41 words take 82 and it starts at 96.
  u32 at = (2 * static_cast<u32>(n) + 15) & ~15u;
  if (at > size) return misfit("a header past the section", 0);
  u32 shutugen_bytes = 0;
  for (int k = 0; k < TEKI_SECTIONS; ++k) {
    // Size k stands at byte 2 + 2k, after the count word. Sizes must be even, which keeps every
    // following table and list on a 16-bit boundary.
    const int sz = static_cast<s16>(read16(buf + 2 + 2 * k));
    if (sz < 0 || (sz & 1) != 0 || at + static_cast<u32>(sz) > size)
      return misfit("a table size that does not fit", 2 + 2 * k);
    // The tables lie end to end, and kTekiField gives the member for the k-th one, so its order
    // must match the header's. An empty table still gets a pointer, to the place where the next
    // one starts.
    auto* field = reinterpret_cast<EEPtr<void>*>(reinterpret_cast<u8*>(&tekidata) + kTekiField[k]);
    *field = buf + at;
    if (k == TS_ZAKOSHUTUGEN) shutugen_bytes = static_cast<u32>(sz);
    at += static_cast<u32>(sz);
  }
  // The division drops a partial record at the end, so the numbers tested below stay within whole
  // records.
  const s32 records = static_cast<s32>(shutugen_bytes / sizeof(ZAKO_SHUTUGEN));
  for (int i = 0; i < TEKI_LISTS; ++i) {
    // The lists follow the last table without padding or a length; each starts right after the
    // previous end mark. The words 3, 7, -1, -1 give a first list of two placements and an empty
    // second one.
    shutu[i] = reinterpret_cast<s16*>(buf + at);
    for (;;) {
      if (at + 2 > size) return misfit("a spawn list without its end", static_cast<int>(at));
      const s16 k = static_cast<s16>(read16(buf + at));
      at += 2;
      if (k == TEKI_LIST_END) break;
      // Checking each number here lets users of the lists index the records without a test of
      // their own.
      if (k < 0 || k >= records) return misfit("a placement number past the records", static_cast<int>(at - 2));
    }
  }
  return 1;
}

void UgZakoJobMain() {
  if (!UgZakoFuncOn) return;
  const OBJWORK* pir = GameGbl.pirwen;
  // Done before the data test, so the cylinders follow the hero's mode even in an area without
  // placements. Modes 2 and 3 take the larger tables; without a hero the normal ones apply.
  select_hit_tables(pir && (pir->bun1 == 2 || pir->bun1 == 3));
  if (zakodataflag == -1) return;
  // A pause holds back the camera work and the spawning, while UgCamDispTest below still runs.
  if (GameGbl.pause_flag == 0) {
    UgHandyCamMan();
    ZAKO_Out();
  }
  UgCamDispTest();
}

void UgSaveforReStart(int rno, int mcn, float ypos, int bun1, int dir) {
  UgDebPrintf("restart save'''''''''''''''''''''''''''''''''''''''''''''''''''''''''''''\n");
  RESTARTDATA& r = restartData;
  r.flag = 1;
  OBJWORK* pir = GameGbl.pirwen;
  // With rno -1 the position and mode come from the hero and the arguments mcn, ypos and bun1 are
  // ignored; dir is taken from the argument in both cases. Without a hero the arguments are stored
  // as given, -1 included.
  if (rno == -1 && pir) {
    r.rno = pir->rtw.rtn;
    // The shift drops the 12 fraction bits to give whole units: 0x5800 becomes 5.
    r.mcn = UgObjMcn(pir) >> 12;
    r.ypos = pir->posi[1];
    r.pirmode = pir->bun1;
  } else {
    r.rno = rno;
    r.mcn = mcn;
    r.ypos = ypos;
    r.pirmode = bun1;
  }
  r.vision = GameGbl.vision;
  r.ugitemKeyflag = ugitemKeyflag;
  r.ugitemSwitchflag = ugitemSwitchflag;
  r.UgDPcnt = UgDebDPcnt;
  r.pirdir = dir;
  // Takes the flags of every area, not just the current one, since a restart may follow changes
  // made in several areas.
  UgRestartCopyFlags(true);
  yPushRestart();
  ts_restart_keep();
  UgDebPrintf("restart save''''''''''''''''''''''''''''''''''''''''''''''''''''''''''end\n");
}
