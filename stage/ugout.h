// Placed objects: the spawner, the out-flags that remember each placement
// record, removal and distance retirement, and re-typing in place.
#pragma once

#include "stage/ugdata.h"
#include "world/objwork.h"

// Out-flag byte values: 0 may spawn, 1 alive; bit 0x10 killed; a high
// nibble of 0xE removed and may spawn again; any other high nibble never.
constexpr u8 UG_OUT_ALIVE = 0x01;
constexpr u8 UG_OUT_KILLED = 0x10;
constexpr u8 UG_OUT_REMOVED = 0xe0;
constexpr int UG_OUTFLAG_INIT_BYTES = 250;
// htblid values with any of bits 16 to 31 set are not placement records.
constexpr s64 UG_HTBLID_NOT_PLACED = 0xffff0000;

// The per-frame spawner.
void ZAKO_Out();

int UgOutFlagChk(int index);  // 1 may spawn, else -1
void UgOutFlagSet(int index);
void UgOutFlagDieSet(int index);
void UgROutFlagDieSet(int index);    // in the restart copy
int UgOutFlagClean(int index);       // the removal rule; 1
void UgOutFlagReset(OBJWORK* objw);  // the end of a placed fire
void UgOutFlagInit();

typedef void (*UGKILLFUNC)(OBJWORK*);

// Removes a placed object: its sounds, work, light block, models, draw
// callbacks and hit map record; frees its slot; applies the removal rule.
void UgFreeOBJWORK(OBJWORK* objw);
void UgKillObj(OBJWORK* objw, UGKILLFUNC ini);
// Range retirement against the work's ydis and xzdis.
int UgDistOut(OBJWORK* objw, UGKILLFUNC ini);  // 1 removed
int UgDistOutChk(OBJWORK* objw);               // -1 outside, 1 inside
int UgDistOutCheckY(OBJWORK* objw, int dis);   // the distance, or removed and -1
int UgDistOutCheckXZ(OBJWORK* objw, int dis);
int UgDisappearChk(OBJWORK* objw);  // -1 outside or freed, else 1

// Re-typing: the record among nbake from start whose trigger holds (or -1),
// and its application.
int UgZakoPoseCheck(int start, int nbake, OBJWORK* objw, ZAKO_WORK* zakow);
int UgZakoPoseCheckMini(int start, int nbake, OBJWORK* objw);
void UgPoseZako1(OBJWORK* objw, int bakeid);
int UgPoseZako(OBJWORK* objw, int bakeid);

// Whether the hero (pir) is in one of the ntbl hero-route ranges from record
// tbl, or for a negative ntbl within res0 of objw horizontally.
int UgCheckPirwenScope(int tbl, int ntbl, int res0, OBJWORK* objw, OBJWORK* pir);
int UgChkPirScope(int tbl, int ntbl, int res0, OBJWORK* objw);
