// The disc queue, the drive and the sound link as the music and voice-clip
// streams see them, for programs that link the streams alone: requests are
// kept in order in a list, and each request and each piece sent to the IOP
// is shown to a hook.
#pragma once

#include <deque>

#include "platform/ee/eetypes.h"

namespace fuzzlink {

struct Request {
  s32 lsn, sectors;
  u32 addr;
  s32 type, time;
};

extern std::deque<Request> queue;
extern u32 stream_area;  // what the driver answers for its stream area
extern void (*on_request)(const Request&);
extern void (*on_piece)(const void* from, u32 size);

}  // namespace fuzzlink
