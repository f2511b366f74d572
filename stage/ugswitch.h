// Switch ids and the switch event, and the switches that set them: the
// struck switch of one to three parts (type 0x4101: one-shot, timed and
// toggle parts) and the invisible proximity switch (type 0x4102).
//
// A switch id is a bit number 0 to 2047 in two sets of 64 words: the stage
// set (UgSIDBufp, cleared at stage start) and the area set (UgSTGBufp,
// cleared at every area start); every set or reset changes both. The event
// word holds the last change: id | 0x1000 after a set, the plain id after a
// reset; it starts at 0 and is never cleared.
#pragma once

#include "platform/ee/memory.h"
#include "platform/vu/libvu0.h"
#include "stage/ugdata.h"
#include "stage/ugmodel.h"
#include "world/objwork.h"

constexpr int UG_SWITCH_IDS = 2048;
constexpr int UG_SWITCH_SET = 0x1000;  // the event bit of a set
constexpr int UG_SWITCH_PARTS = 3;

// Part states of the one-shot and timed kinds that others test.
enum : int {
  UG_SW_STRUCK = 0,
  UG_SW_DONE = 32,    // a combined switch completed (timed parts run 32 to 37)
  UG_SW_STILL = 37,   // completed and still
  UG_SW_ON_SET = 64,  // found on at set-up
  UG_SW_STRIKE = 6,   // the ItemHitJob result of a strike
  UG_SW_SET_ON = 8,   // the UgSwitchMot result that shows a part on
};

// One part of a struck switch; three in the 192-byte block on the work's swd.
struct SW_WORK {
  UGHOLDER dsp;  // the base model's holder
  UGHOLDER dbp;  // the top model's holder: its actions and scale
  s32 type;      // species; the low byte is the kind, 24, 25 or 26
  s32 pad1;      // state
  FVECTOR pos;
  FVECTOR rot;  // w 1
  FVECTOR tmp;  // x frames, y time left, z frames since the strike, w the part's time
};
static_assert(sizeof(SW_WORK) == 64);
static_assert(offsetof(SW_WORK, type) == 8);
static_assert(offsetof(SW_WORK, pos) == 16);
static_assert(offsetof(SW_WORK, tmp) == 48);
constexpr int UG_SW_BLOCK = 192;
static_assert(sizeof(SW_WORK) * UG_SWITCH_PARTS == UG_SW_BLOCK);

// The switch's work: the enemy work's head, then the part block.
struct ITEM_WORKS {
  ZAKO_WORK_HEAD;
  EEPtr<SW_WORK> swd;
};
static_assert(offsetof(ITEM_WORKS, tekipic) == offsetof(ZAKO_WORK, tekipic));
static_assert(offsetof(ITEM_WORKS, seno) == offsetof(ZAKO_WORK, seno));
static_assert(offsetof(ITEM_WORKS, swd) == 128);
static_assert(sizeof(ITEM_WORKS) <= ZAKO_WORK_BLOCK);

extern int ugitemSwitchID;  // the event word

// The first id of group ID (0 to 8); -1 for any other group.
int UgGetSwIDTop(int ID);
// Set and reset in both sets, with the event; an id outside 0 to 2047 is
// ignored with a console line. The set returns id | 0x1000 (0 when ignored).
int UgSetSwitchID(int id);
void UgReSetSwitchID(int id);
// Resets id when bit id mod 32 of ugitemSwitchflag is set, else sets it.
void UgSwSwitchID(int id);
// Marks part idx (0 to 3) in *flag; when every one of max (1 to 4) parts is
// marked sets id and returns 2, else returns the full mask of max parts.
// max or idx out of range: nothing, 0.
int UgSetCSwitchID(int id, int* flag, int max, int idx);
// Clears part idx in *flag; the last one clears id (event = id).
void UgReSetCSwitchID(int id, int* flag, int max, int idx);
// The event word.
int UgGetSwitchID();
int UggetSwitchID();
// Bit id of the stage set, of the area set: 0 or 1 (0 outside 0 to 2047).
int UggetSwitchFlag(int id);
int UggetSwitchFlag2(int id);
// The same for id = UgGetSwIDTop(ID) + swid.
int UgGetSwitchFlag(int ID, int swid);
int UgGetSwitchFlag2(int ID, int swid);
// Sets id UgGetSwIDTop(ID) | swid in both sets; the event gets swid | 0x1000.
void UgSetSwitchFlag(int ID, int swid);

// Flag cnt of buf with flgbit bits per flag (always 1): word cnt / (32 /
// flgbit), bit cnt mod (32 / flgbit).
void ugsetBitFlag(int cnt, s32* buf, int flgbit);
void ugresetBitFlag(int cnt, s32* buf, int flgbit);
int uggetBitFlag(int cnt, s32* buf, int flgbit);
// The 4-bit field at bit (cnt mod (32 / flgbit)) * flgbit of that word.
int uggetBitFlag2(int cnt, s32* buf, int flgbit);

// The type steps.
void I_Swit00(OBJWORK* objw);
void I_Swit01(OBJWORK* objw);
// A part's starting look; one frame of a part's state machine for result
// ret (an ItemHitJob result, or UG_SW_SET_ON), part index id.
void UgSwitchMotInit(OBJWORK* objw, SW_WORK* swp);
void UgSwitchMot(OBJWORK* objw, ITEM_SWIT00* imov, SW_WORK* swp, int ret, int id);
// The parts of objw's block, null without one.
SW_WORK* UgSwitchParts(OBJWORK* objw);
// The number of parts of a record, 1 to 3 (any other count reads as 1).
int UgSwitchPartCount(const ITEM_SWIT00* rec);
// The switch's record, null when its option is outside the table.
ITEM_SWIT00* UgSwitchRecord(OBJWORK* objw);
