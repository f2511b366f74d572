/*
 * Lets stream code run inside the process with no drive or IOP behind it. Pushes append to a deque
 * that the two flushes thin by request type, keeping the order of the rest, while the drive and
 * sound calls give fixed answers.
 */
#include "fuzz/stream_link.h"

#include <algorithm>

#include "system/bgm.h"
#include "system/cdqueue.h"
#include "system/sndrpc.h"
#include "system/sound.h"

yCDDATA CdData;
ySNDDATA SndData;

namespace fuzzlink {

std::deque<Request> queue;
u32 stream_area = 0x40000;
void (*on_request)(const Request&) = nullptr;
void (*on_piece)(const void*, u32) = nullptr;

}  // namespace fuzzlink

int yCdCuePush(s32 lsn, s32 sectors, u32 addr, s32 type, s32 time) {
  const fuzzlink::Request r{lsn, sectors, addr, type, time};
  // The hook runs before the capacity test, so it also sees a request that a full queue then
  // refuses with 0.
  if (fuzzlink::on_request) fuzzlink::on_request(r);
  if (fuzzlink::queue.size() >= static_cast<size_t>(kCdCueSize)) return 0;
  fuzzlink::queue.push_back(r);
  return 1;
}

void yCdCueFlushBGM() {
  std::erase_if(fuzzlink::queue,
                [](const fuzzlink::Request& r) { return r.type == CDREAD_BGM || r.type == CDREAD_BGM2; });
}

void yCdCueFlushPPT() {
  std::erase_if(fuzzlink::queue, [](const fuzzlink::Request& r) { return r.type == CDREAD_PPT; });
}

int sceCdBreak() { return 1; }
int sceCdDiskReady(int) { return SCECdComplete; }
int sceCdSearchFile(sceCdlFILE*, const char*) { return 1; }
u32 yRpc(u32) { return fuzzlink::stream_area; }
int yRpcSync() { return 0; }
void ySndRpcRet() {}
void yStrInfo() {}

void yTrans2IOP(u32, const void* from, u32 size) {
  if (fuzzlink::on_piece) fuzzlink::on_piece(from, size);
}
