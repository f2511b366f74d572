/*
 * Turns the sound requests in an object's four slots into voices. A request marks a slot word;
 * UgZSe then picks the row set of the species, UgSeRunRows matches each slot by sound number, and
 * UgSeRequset starts, stops or re-pitches the voice and writes the new word back. After a start
 * the word carries the voice in bits 16 to 27, which is how a later stop or pitch request finds
 * it. The slots live in the work, so the object must have one.
 */
#include "stage/ugse.h"

#include "stage/ugdata.h"
#include "stage/ugzako.h"
#include "system/debugtext.h"
#include "system/se.h"

namespace {

s32* slots(OBJWORK* objw) { return static_cast<ZAKO_WORK*>(objw->Work.get())->seno; }
s32* pitches(OBJWORK* objw) { return static_cast<ZAKO_WORK*>(objw->Work.get())->sedat; }

// Only the slot word is masked, so se_no must be a bare number; with request bits in it nothing
// would match.
bool holds(s32 slot, int se_no) { return (static_cast<u32>(slot) & UG_SE_NUMBER) == static_cast<u32>(se_no); }

int first_holding(OBJWORK* objw, int se_no) {
  s32* s = slots(objw);
  for (int i = 0; i < 4; ++i)
    if (holds(s[i], se_no)) return i;
  return -1;
}

struct SeSet {
  const UG_SE_ROW* rows;
  int n;
};
template <size_t N>
constexpr SeSet set_of(const UG_SE_ROW (&r)[N]) {
  return {r, static_cast<int>(N)};
}

// These fill the loop field of the rows: a looping sound gets UG_SE_LOOP in its slot once started,
// a one-shot does not.
constexpr bool L = true, O = false;
// A row gives the request number, the loop flag and the 64-bit word passed to ySeKeyOn. Species
// rows start at 16, which keeps them apart from the balloon rows, all below 6.
constexpr UG_SE_ROW setZazSndEff[] = {{16, L, 0x4b04b000a00500}, {18, L, 0x6400002a08700}, {19, L, 0x6400002a08702},
                                      {23, O, 0x4b04b000a08800}, {24, O, 0xc80c802a1000d}, {25, O, 0xc80c802a1000d}};
constexpr UG_SE_ROW setGridzPSndEff[] = {{16, O, 0x3203200a08600}};
constexpr UG_SE_ROW setSasarunSndEff[] = {{16, O, 0x640c802a00400}};
constexpr UG_SE_ROW setTettonSndEff[] = {{17, L, 0x4b04b00da08200}};
constexpr UG_SE_ROW setBdrZazSndEff[] = {{16, L, 0x4b04b000a00500}, {18, L, 0x6400002a08700}, {19, L, 0x6400002a08702},
                                         {23, L, 0x4b04b000a08800}, {24, O, 0xc80c802a1000d}, {26, L, 0xc80c803a0a005},
                                         {27, L, 0xc80c803a0a004},  {28, L, 0xc80c803a0a003}, {29, L, 0xc80c803a0a004}};
constexpr UG_SE_ROW setKittonSndEff[] = {{17, L, 0x4b04b001a08300}};
constexpr UG_SE_ROW setJethimoSndEff[] = {{17, L, 0x4b04b00da08501}, {18, O, 0x4b04b00da08401},
                                          {19, L, 0x4b04b001a08402}, {20, L, 0x4b04b00da30201},
                                          {21, L, 0x4b04b00da30203}, {22, L, 0x4b04b011a00318}};
constexpr UG_SE_ROW setElbilSndEff[] = {
    {16, L, 0x4b04b001a08500}, {17, L, 0x4b04b00da08501}, {18, O, 0x4b04b00ca08502}};
constexpr UG_SE_ROW setSpindleSndEff[] = {{16, O, 0x4b04b000a08900}};
constexpr UG_SE_ROW setVolansSndEff[] = {{16, O, 0x6406402a08b00}, {17, O, 0x6406402a08b01}, {18, L, 0x6406403a08b02}};
constexpr UG_SE_ROW setOuguSndEff[] = {
    {16, O, 0x4b04b000a08e00}, {17, O, 0x4b04b000a08e01}, {18, L, 0x4b04b001a08e02}, {19, O, 0x4b04b000a08e03}};
constexpr UG_SE_ROW setOinkSndEff[] = {{16, O, 0x4b04b000a08d01}, {17, O, 0x4b04b000a08d00}, {18, O, 0x4b04b002a08d02}};
constexpr UG_SE_ROW setHopZazSndEff[] = {{16, O, 0x3200002a08701}};
constexpr UG_SE_ROW setGimWnd00SndEff[] = {{16, L, 0x4b04b00da00800}, {17, O, 0x4b04b00ca00801}};
constexpr UG_SE_ROW setTrnprnSndEff[] = {{16, O, 0x4b04b00ca00b00}};
constexpr UG_SE_ROW setGun00SndEff[] = {
    {16, O, 0x4b04b00ca00902}, {17, O, 0x4b04b00ca00901}, {18, O, 0x4b04b00ca00900}, {19, O, 0x4b04b00ca00903}};
constexpr UG_SE_ROW setGumiSndEff[] = {{16, O, 0x4b04b00ca00702}, {17, O, 0x4b04b000a00701}};
constexpr UG_SE_ROW setSabotenSndEff[] = {{16, O, 0x12c12c22a0a300}};
[[maybe_unused]] constexpr UG_SE_ROW setGum00SndEff[] = {{16, O, 0x4b04b00ca00702}};
constexpr SeSet kNone = {nullptr, 0};  // the missile's and the doors' sets
constexpr UG_SE_ROW setBalloonSndEff[] = {{0, O, 0x4b04b00ca10005},
                                          {2, O, 0x4b04b000a10007},
                                          {3, L, 0x4b04b001a30206},
                                          {4, O, 0x4b04b00ca10008},
                                          {5, O, 0x4b04b00ca10006}};

SeSet species_set(int tekipic) {
  switch (tekipic) {
    case 1:
    case 14:
    case 20:
    case 21:
    case 22:
    case 29:
    case 30:
    case 31:
    case 32:
      return set_of(setZazSndEff);
    case 8:
      return set_of(setGridzPSndEff);
    case 9:
    case 39:
    case 42:
      return set_of(setSasarunSndEff);
    case 11:
      return set_of(setTettonSndEff);
    case 12:
    case 13:
      return set_of(setBdrZazSndEff);
    case 18:
      return set_of(setKittonSndEff);
    case 19:
      return set_of(setJethimoSndEff);
    case 23:
      return set_of(setElbilSndEff);
    case 27:
    case 35:
      return set_of(setSpindleSndEff);
    case 28:
      return set_of(setVolansSndEff);
    case 33:
      return set_of(setOuguSndEff);
    case 37:
    case 38:
      return set_of(setOinkSndEff);
    case 44:
    case 45:
      return set_of(setHopZazSndEff);
    case 64:
      return set_of(setGimWnd00SndEff);
    case 65:
    case 70:
    case 71:
    case 84:
    case 85:
      return set_of(setTrnprnSndEff);
    case 66:
    case 67:
      return set_of(setGun00SndEff);
    case 69:
      return set_of(setGumiSndEff);
    default:
      // 72 to 81 share one row. A number such as 82 gets the empty set, for which UgSeRunRows does
      // nothing.
      if (tekipic >= 72 && tekipic <= 81) return set_of(setSabotenSndEff);
      return kNone;  // 130 the missile, 229 to 232 the doors, and the rest
  }
}

void run_set(OBJWORK* objw, const SeSet& set) { UgSeRunRows(set.rows, set.n, objw->posi, slots(objw), 4); }

}  // namespace

int UgSeOnReq(OBJWORK* objw, int se_no) {
  return UgSeOnReqI(objw->posi, static_cast<int>(static_cast<u32>(se_no) & UG_SE_NUMBER), slots(objw), 4);
}

int UgSeOnReqOnly(OBJWORK* objw, int se_no) {
  // -1 means a slot already holds this number, so calling again while it is held does not restart
  // the sound.
  if (first_holding(objw, se_no) >= 0) return -1;
  return UgSeOnReq(objw, se_no);
}

int UgSeOffReq(OBJWORK* objw, int se_no) { return UgSeOffReqI(objw->posi, se_no, slots(objw), 4); }

int UgSePitReq(OBJWORK* objw, int se_no, int pit) {
  const int i = first_holding(objw, se_no);
  if (i < 0) return -1;
  // The bit and the value share one index: sedat[i] belongs to seno[i].
  slots(objw)[i] = static_cast<s32>(static_cast<u32>(slots(objw)[i]) | UG_SE_PITCH);
  pitches(objw)[i] = pit;
  return i;
}

int UgSeClrReq(OBJWORK* objw, int se_no) {
  const int i = first_holding(objw, se_no);
  // The slot is emptied without a key-off, so a sounding voice is not stopped here and can no
  // longer be reached through this slot.
  if (i >= 0) slots(objw)[i] = 0;
  return i;
}

void UgSeRequset(u64 spt, float* pos, int pad, int type, s32* rq) {
  u32 w = static_cast<u32>(*rq);
  if (w & UG_SE_ON) {
    const int voice = ySeKeyOn(spt, pos, 0);
    UgDebPrintf("sereq %s %d\n", ugvagname(spt), voice);
    // The on bit drops out, the number stays for later matching, and voice 5 goes in as 0x50000.
    // The pitch bit is carried over because a pitch can only be set once the voice exists, just
    // below.
    w = (w & (UG_SE_NUMBER | UG_SE_PITCH)) | (static_cast<u32>(voice) & 0xfffu) << 16;
    if (type == 1) w |= UG_SE_LOOP;
    if (w & UG_SE_PITCH) {
      UgDebPrintf("ySePitch %x\n", pad);
      ySePitch(voice, pad);
      w &= ~UG_SE_PITCH;
    }
  } else if (w & UG_SE_OFF) {
    // The voice must be read before the word is cleared; 0 then marks the slot as empty.
    ySeKeyOff(ug_se_voice(w));
    w = 0;
  } else if (w & UG_SE_PITCH) {
    ySePitch(ug_se_voice(w), pad);
    w &= ~UG_SE_PITCH;
  }
  *rq = static_cast<s32>(w);
}

void UgSeRunRows(const UG_SE_ROW* rows, int n, float* pos, s32* sebuf, int bufc) {
  for (int i = 0; i < bufc; ++i) {
    for (int r = 0; r < n; ++r) {
      // An empty slot, 0, also matches a row numbered 0, but with no request bit set UgSeRequset
      // leaves it at 0.
      if (!holds(sebuf[i], rows[r].req)) continue;
      UgSeRequset(rows[r].word, pos, 0, rows[r].loop ? 1 : 0, &sebuf[i]);
      // A slot is run by one row at most; if a set listed a number twice, the first row would win.
      break;
    }
  }
}

void UgZSe(OBJWORK* objw, int tekipic) {
  // A removed object has stat0 0, and its work, with the slots in it, has been given back.
  if (objw->stat0 == 0) return;
  run_set(objw, species_set(tekipic));
  // The balloon set runs on the same four slots. It shares no number with a species set, so a slot
  // is handled at most once per call.
  if (objw->stat0 == 2 && (objw->stat1 == 0 || objw->stat1 == 1)) run_set(objw, set_of(setBalloonSndEff));
}
