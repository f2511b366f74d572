// The bosses' sound calls over the sound service: a one-shot sound passes no
// voice record; a sound that is stopped later, or must not be started twice,
// keeps a dvSndData in its owner's work record.
#pragma once

#include <cstddef>

#include "platform/vu/libvu0.h"

struct dvSndData {
  u64 n_snd;   // sound word last started through this record
  int f_used;  // 1 while the sound counts as playing
  int n_obj;   // the sound service's sound-effect object
  int pitch;   // last pitch set, in cents
};
static_assert(sizeof(dvSndData) == 24);
static_assert(offsetof(dvSndData, f_used) == 8 && offsetof(dvSndData, n_obj) == 12 && offsetof(dvSndData, pitch) == 16);

// The sound service's result. With no record the sound starts at once. With
// a record in use (f_used 1) nothing starts and the answer is 1, even when
// the sound has ended by itself: only dvSoundSEKeyOFF frees the record.
int dvSoundSEKeyON(u64 n_se, FVECTOR pos, int reserve, dvSndData* sdat);
// Fades the record's sound out and frees the record; a free record: nothing.
void dvSoundSEKeyOFF(dvSndData* sdat);
