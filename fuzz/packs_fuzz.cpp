// The music and voice-clip pack tables on any rows: the streams turn a song
// row and clip rows into disc reads while the driver asks for buffers as the
// input says. Every read the streams queue must have a sector count that
// fits where it goes: a music read inside one of the three 512 KB music
// buffers, a clip read inside its 256 KB slot; every piece fed to the
// driver comes from inside a slot.
//
// The streams are linked with the disc queue, the drive and the sound link
// as they see them (stream_link.h); the drive serves one request a frame, as
// the queue's frame step does.
#include <cstdint>
#include <cstring>

#include "fuzz/stream_link.h"
#include "system/bgm.h"
#include "system/cdqueue.h"
#include "system/ppt.h"
#include "system/sndrpc.h"
#include "system/sound.h"

namespace {

constexpr u32 kStreamArea = 0x40000;  // IOP address of the driver's stream area

void music_read_fits(const fuzzlink::Request& r) {
  if (r.sectors < 0 || r.sectors > kBgmFill) __builtin_trap();
  for (int i = 0; i < 3; ++i) {
    const u32 lo = kStreamArea + static_cast<u32>(i) * kBgmBufferBytes;
    if (r.addr >= lo && r.addr < lo + kBgmBufferBytes) {
      if (r.addr + static_cast<u32>(r.sectors) * 2048 > lo + kBgmBufferBytes) __builtin_trap();
      return;
    }
  }
  if (r.sectors != 0) __builtin_trap();
}

void clip_read_fits(const fuzzlink::Request& r) {
  const u32 lo = ee_addr(SndTempBuff);
  if (r.addr < lo || (r.addr - lo) % kPptSlotBytes != 0 || r.addr - lo >= sizeof SndTempBuff) __builtin_trap();
  if (r.sectors <= 0 || r.sectors * 2048 > kPptSlotBytes) __builtin_trap();
}

void request_fits(const fuzzlink::Request& r) {
  if (r.type == CDREAD_PPT) {
    clip_read_fits(r);
  } else {
    music_read_fits(r);
  }
}

void piece_fits(const void* from, u32 size) {
  const auto* p = static_cast<const u8*>(from);
  if (p < SndTempBuff || p + size > SndTempBuff + sizeof SndTempBuff) __builtin_trap();
}

s32 rd32(const uint8_t*& p, const uint8_t* end) {
  s32 v = 0;
  if (end - p >= 4) std::memcpy(&v, p, 4);
  p += end - p >= 4 ? 4 : end - p;
  return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const uint8_t* p = data;
  const uint8_t* const end = data + size;
  auto& queue = fuzzlink::queue;
  queue.clear();
  fuzzlink::stream_area = kStreamArea;
  fuzzlink::on_request = request_fits;
  fuzzlink::on_piece = piece_fits;
  CdData = yCDDATA{};
  // A song row as the song table holds them: 2 or 4 channels of at least
  // a buffer's fill each, looping from a point inside the song. Clip rows
  // are taken as they come: the clip table's reader refuses what no slot
  // can take.
  BgmTable[0].start = rd32(p, end) & 0xffffff;
  BgmTable[0].chsize = kBgmFill + (rd32(p, end) & 0xfffff);
  BgmTable[0].chnum = (rd32(p, end) & 1) ? 4 : 2;
  const float song_seconds = static_cast<float>(BgmTable[0].chsize - kBgmFill) / kBgmSectorsPerSecond;
  BgmLoopSecond[0] = static_cast<float>(rd32(p, end) & 0xffff) / 65536.0f * song_seconds;
  for (int i = 0; i < 4; ++i) {
    PptTable[i].top = rd32(p, end);
    PptTable[i].nsector = rd32(p, end);
  }
  std::memset(&BgmData, 0, sizeof BgmData);
  std::memset(&PptData, 0, sizeof PptData);
  BgmData.Fp.lsn = 1000;
  PptData.Fp.lsn = 5000;
  for (int i = 0; i < 3; ++i) BgmData.iopAddr[i] = static_cast<s32>(kStreamArea + i * kBgmBufferBytes);
  yPptInit(static_cast<s32>(kStreamArea));
  for (int i = 0; i < 4; ++i) PptData.iopNext[i] = -1;
  yBgmWorkClear();
  yBgmPlay(0, 0);
  static u32 list[9] = {8, 0, 1, 2, 3, 0x10000, 1, 2, 3};
  yPptSetList(list);

  // A frame a byte: which music buffer and clip halves the driver wants,
  // and now and then a song change, a stand-by song or its relay.
  for (int frame = 0; p < end && frame < 2000; ++frame, ++p) {
    const uint8_t b = *p;
    BgmData.iopNext = b & 1;
    for (int c = 0; c < 4; ++c) {
      if (PptData.eeStat[c] == 3) PptData.iopNext[c] = (b >> (1 + c)) & 1;
    }
    if ((b & 0xe0) == 0xe0) yBgmFadeNext(2, 0, b & 1, 2, 1.0f);
    if ((b & 0xe0) == 0xc0) yBgmStandby(0);
    if ((b & 0xe0) == 0xa0) yBgmRelay(b & 1);
    if (CdData.dataStat == 2) {
      CdData.dataStat = 0;
      CdData.dataFlag = 0;
    }
    if (CdData.dataStat == 1) {
      CdData.dataStat = 2;
    } else if (CdData.dataStat == 0 && !queue.empty() && queue.front().time <= CdData.eeCnt) {
      CdData.dataFlag = queue.front().type;
      CdData.dataStat = 1;
      queue.pop_front();
    }
    yBgmMain();
    yPptMain();
    CdData.eeCnt += 1;
  }
  return 0;
}
