// The enemy group's sound requests: objects write requests into the four
// slots of their work record, and the species' sound set turns the pending
// ones into key-on, key-off and pitch calls once per frame.
#pragma once

#include "platform/ee/eetypes.h"
#include "stage/ugitemse.h"
#include "world/objwork.h"

// A slot below this holds no pending or looping request and is free.
constexpr u32 UG_SE_BUSY = 0x40000000u;
constexpr u32 UG_SE_NUMBER = 0xffffu;

// The request calls answer the slot index, or -1.
int UgSeOnReq(OBJWORK* objw, int se_no);
int UgSeOnReqOnly(OBJWORK* objw, int se_no);
int UgSeOffReq(OBJWORK* objw, int se_no);
// pit is kept in the slot's sedat; the sound sets key with pitch 0.
int UgSePitReq(OBJWORK* objw, int se_no, int pit);
int UgSeClrReq(OBJWORK* objw, int se_no);

// Services the slot rq with packed sound word spt at pos: pad is the
// pitch, type 1 a looping sound.
void UgSeRequset(u64 spt, float* pos, int pad, int type, s32* rq);

// A row of a sound set: request number, looping (held), packed word.
struct UG_SE_ROW {
  u16 req;
  bool loop;
  u64 word;
};
// Services every slot of bufc at sebuf that holds the request of one of
// the n rows, with pitch 0.
void UgSeRunRows(const UG_SE_ROW* rows, int n, float* pos, s32* sebuf, int bufc);
// The species' sound set (and for a captured enemy also its own set), once
// per frame after the object's state function; nothing for a free slot.
void UgZSe(OBJWORK* objw, int tekipic);
