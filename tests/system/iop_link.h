// Test set-up of the IOP link as the boot makes it: the sample disc, the IOP
// rebooted with its modules (the game's driver among them), the RPC client
// bound, the disc queue and the sound start-up.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "platform/cdvd/cdvd.h"
#include "platform/console.h"
#include "platform/iop/sif.h"
#include "platform/vblank.h"
#include "system/bgm.h"
#include "system/cdqueue.h"
#include "system/main.h"
#include "system/ppt.h"
#include "system/sndrpc.h"
#include "system/sound.h"
#include "tools/lib/disc_layout.h"

namespace testutil {

// The stream start-up looks for the music and voice-clip packs on every
// disc: a test disc gets a sector of each.
inline bool write_stream_packs(const std::string& dir) {
  const std::vector<u8> sector(2048, 0);
  return tools::write_file(dir + "/PIRWEN2/BGMPACK.BIN", sector.data(), sector.size()) &&
         tools::write_file(dir + "/PIRWEN2/PPTPACK.BIN", sector.data(), sector.size());
}

inline void start_link(const char* disc = PW_SAMPLE_DISC) {
  std::memset(&SndData, 0, sizeof SndData);
  std::memset(&BgmData, 0, sizeof BgmData);
  std::memset(&PptData, 0, sizeof PptData);
  std::memset(&CdData, 0, sizeof CdData);
  platform::console().cdvd->insert(disc);
  sceSifRebootIop(IopReplaceImage);
  for (const char* m : LoadModuleList) sceSifLoadModule(m, 0, nullptr);
  yRpcInit();
  yRpc(0x08000000);
  yCdInit();
  ySndInit();
  // The start-up's commands (master volume, reverb off) leave in a packet of
  // their own, so that a test starts on an empty one.
  ySndPkSend();
}

// Uploads a bank pack (FHM: header, body) as the bank upload does.
inline void upload_bank(const u32* pack, int id) {
  const auto* base = reinterpret_cast<const u8*>(pack);
  const u8* hd = base + (pack[1] & ~3u);
  const u8* bd = base + (pack[2] & ~3u);
  u32 hdsize, bdsize;
  std::memcpy(&hdsize, hd + 28, 4);
  std::memcpy(&bdsize, hd + 32, 4);
  yTrans2IOP(static_cast<u32>(SndData.iopBankAddr) + id * 0x8000, hd, hdsize);
  reinterpret_cast<u32*>(RpcArg)[0] = static_cast<u32>(id);
  yRpc(0x21000003);
  for (u32 at = 0; at < bdsize; at += 0x10000) {
    const u32 n = bdsize - at < 0x10000 ? bdsize - at : 0x10000;
    yTrans2IOP(static_cast<u32>(SndData.iopBankAddr) + 0x10000, bd + at, n);
    yRpc(0x20000004);
  }
}

// One frame of the main loop's link work: status at the top, the packet
// and the disc step at the end, then the vertical blank.
inline void link_frame() {
  yLoopTop();
  ySndPkSend();
  yCdMain();
  platform::vertical_blank();
}

}  // namespace testutil
