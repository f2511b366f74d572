/*
 * Keeps the shared sound state and turns it into work for the sound driver. ySndInit has to run
 * first, since it sets the packet's write position, the bank area's address and the constants of
 * the volume law. After that, setters such as ySndFadeOutAll only change SndData; ySndMain, the
 * frame's step, advances the master fade and the reverb return, queues the volumes and sends the
 * packet. Banks bypass the packet: they are checked, copied to driver memory and announced by
 * blocking calls.
 */
#include "system/sound.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "system/bgm.h"
#include "system/cdqueue.h"
#include "system/gamework.h"
#include "system/memory.h"
#include "system/ppt.h"
#include "system/se.h"
#include "system/sndrpc.h"
#include "system/stagedata.h"

ySNDDATA SndData;
EEPtr<ySNDDATA> sD;

namespace {

// The areas' reverb. Every other area shares the "off" record.
constexpr EFXSE kEfxOff{0, 0.0f, 0, 0, 1, {}};
constexpr EFXSE efx(int mode, float vol) { return {mode, vol, 0, 0, 1, {}}; }
constexpr EFXSE kEfx1[] = {efx(4, 0.22f), efx(5, 0.6f), efx(4, 0.2f), efx(4, 0.6f), efx(4, 0.05f)};
constexpr EFXSE kEfx5[] = {efx(4, 0.15f), efx(3, 0.3f), kEfxOff, efx(3, 0.3f), efx(4, 0.3f), efx(4, 0.1f)};

struct EfxTable {
  const EFXSE* p[kSndStages][kEfxAreas];
};
constexpr EfxTable make_efx() {
  EfxTable t{};
  // Each slot gets the off record first, so a lookup never meets a null pointer; only stages 1 and
  // 5 are then overridden.
  for (auto& row : t.p) {
    for (auto& e : row) e = &kEfxOff;
  }
  for (int a = 0; a < 5; ++a) t.p[1][a] = &kEfx1[a];
  for (int a = 0; a < 6; ++a) t.p[5][a] = &kEfx5[a];
  return t;
}
constexpr EfxTable EfxSE = make_efx();

// The resets shared by the sound reset and the end of the master fade.
void stop_all() {
  yBgmReset();
  yPptReset();
  ySndPkKeyOffAll();
  ySeInitGrp();
}

}  // namespace

const EFXSE* yEfxSE(int stage, int area) {
  if (stage < 0 || stage >= kSndStages || area < 0 || area >= kEfxAreas) return &kEfxOff;
  return EfxSE.p[stage][area];
}

// The volume law: 1.0 is 0 dB, just above 0 is dBfader (-30 dB), 0 is silence.
int ySndFader(float v) {
  if (v == 0.0f) return 0;
  v = std::min(v, 1.0f);
  // With dBfader -30, v = 0.5 gives -15 dB on top of log10Volume, which is 16367 * 0.178, or 2910.
  const float db = (1.0f - v) * SndData.dBfader + SndData.log10Volume;
  return std::clamp(static_cast<int>(std::pow(10.0f, db / 20.0f)), -16384, 16383);
}

// The same law without log10Volume: it returns a factor (0.5 gives about 0.178) that the caller
// scales itself.
float ySndFader2(float v) {
  if (v == 0.0f) return 0.0f;
  v = std::min(v, 1.0f);
  return std::pow(10.0f, (1.0f - v) * SndData.dBfader / 20.0f);
}

void ySndInit() {
  sD = &SndData;
  // The first two bytes stay free for the command count, which ySndPkSend fills in. This must
  // precede the first ySndPk call below.
  SndData.Pk = SndPacket + 2;
  SndData.PkNum = 0;
  // Receive size code 1 in the command makes yRpc return the reply's first word, not the reply
  // buffer's address.
  SndData.iopBankAddr = static_cast<s32>(yRpc(0x24000000));
  auto* arg = reinterpret_cast<u32*>(RpcArg);
  arg[0] = 0xffffff;  // core 0: voices 0-23
  arg[1] = 0xffff;    // core 1: voices 0-15; 16-23 are the streams'
  yRpc(0x22000002);
  SndData.PkMax = 0;
  SndData.Stereo = 1;
  SndData.Mute = 0;
  SndData.stageBank = 0;
  SndData.dBfader = -30.0f;
  // Full volume in dB, so that ySndFader(1.0) comes out at 16367 before truncation. It and dBfader
  // must be set before a nonzero volume is converted.
  SndData.log10Volume = 20.0f * std::log10(16367.0f);
  ySndSetMVol(0.0f);
  ySndPkSetMVol(0, 0);
  SndData.effMode = SndData.effDepth = SndData.effDelay = SndData.effFeed = 0;
  SndData.effMix = 3;
  ySndPkEffect();
  SndData.effVolBak = 1.0f;
  SndData.effVol = 0.0f;
  ySndPkSetEVol(0);
  SndData.envNum = 0;
  ySeInitGrp();
  SndData.seMVol = 112.0f / 127.0f;
  SndData.seObjID = 0;
  SndData.bgmMVol = 118.0f / 127.0f;
  SndData.pptMVol = 58.0f / 127.0f;
  yStrInit();
}

void ySndReset() {
  std::printf("ySndReset ...\n");
  stop_all();
  ySndSetMVol(1.0f);
  // Drops a master fade in progress, which would otherwise go on lowering the volume just
  // restored.
  SndData.fadeFlag = 0;
  SndData.Mute = 0;
  std::printf("ySndReset ... done\n");
}

void ySndMain() {
  ySNDDATA& s = SndData;
  if (s.fadeFlag == 1) {
    // With fadeMax 60 the factor runs 1, 59/60 and so on. The 60th call works out 1/60 but
    // replaces it with 0 below, before the packet goes out.
    ySndSetMVol((s.fadeMax - s.fadeCnt) / s.fadeMax);
    s.fadeCnt += 1.0f;
    if (s.fadeCnt >= s.fadeMax) {
      s.fadeFlag = 2;
      s.fadeCnt = 0.0f;
      stop_all();
      ySndSetMVol(0.0f);
    }
  } else if (s.fadeFlag == 2) {
    s.fadeCnt += 1.0f;
    // Two packets go out at volume 0, the first with the key-offs from stop_all; the next call
    // restores full volume.
    if (s.fadeCnt >= 2.0f) {
      s.fadeFlag = 0;
      ySndSetMVol(1.0f);
    }
  }

  // Waits out a frame in which ySndPkEffect queued new reverb settings, then moves the return by
  // at most 0.1 a frame: from 1.0 to 0.22 it takes seven full steps to 0.3 and a last short one.
  // Landing on the target exactly ends the updates.
  if (!s.effChange && s.effVol != s.effVolBak) {
    const float d = s.effVol - s.effVolBak;
    if (std::fabs(d) <= 0.1f) {
      s.effVolBak = s.effVol;
    } else {
      s.effVolBak += d > 0.0f ? 0.1f : -0.1f;
    }
    ySndPkSetEVol(static_cast<int>(s.effVolBak * 32767.0f));
  }

  // A mute lasts one packet: MVol itself is not touched, so the next frame sends it again unless
  // ySndMute is called anew.
  if (s.Mute) {
    ySndPkSetMVol(0, 0);
    s.Mute = 0;
  } else {
    ySndPkSetMVol(s.MVol, s.MVol);
  }
  // Sent before the sound effect objects run, so commands they queue travel in the next frame's
  // packet.
  ySndPkSend();
  ySeObjMain();
  s.effChange = 0;
}

void ySndSetMVol(float volume) { SndData.MVol = ySndFader(volume); }

// A fade of no frames takes one, so that its factor stays defined.
void ySndFadeOutAll(int frames) {
  SndData.fadeFlag = 1;
  SndData.fadeCnt = 0.0f;
  SndData.fadeMax = static_cast<float>(std::max(frames, 1));
}

void ySndMute() { SndData.Mute = 1; }
void ySndSetStereo(int stereo) { SndData.Stereo = stereo; }

void ySndEffSetArea() {
  const EFXSE* e = yEfxSE(VisionStage(GameGbl.vision), GameGbl.vision & 0xff);
  ySNDDATA& s = SndData;
  s.effVol = e->vol;
  s.effVolBak = 1.0f;
  s.effMode = e->efx;
  s.effDepth = 0x7fff;
  s.effDelay = e->delay;
  s.effFeed = e->feed;
  // Bit 1 is set whatever the record holds; a dry of 1 gives 3, the value ySndInit starts with.
  s.effMix = e->dry | 2;
  ySndPkEffect();
  ySndPkSetEVol(0);
}

void ySndEffSetVol(int volume) { SndData.effVol = static_cast<float>(volume); }

int ySndBankSet(u32* pack, u32 size, int id) {
  ySNDDATA& s = SndData;
  ySNDPACK bank;
  // Checked before anything is changed, so a refused pack leaves the program table and the
  // driver's banks alone.
  if (const char* why = ySndPackCheck(pack, size, id, &bank)) {
    std::printf("ySndBankSet: bank %d refused: %s\n", id, why);
    return 0;
  }
  if (id != 0) {
    // The table holds 1024 programs; a longer one from the data is cut.
    const int n = std::min(bank.tblnum, 1024);
    s.stageTblNum = static_cast<s16>(n);
    std::memcpy(s.stageTbl, bank.tbl, static_cast<size_t>(n) * 2);
    // Clears what a longer table of an earlier stage left behind.
    std::fill(s.stageTbl + n, s.stageTbl + 1024, static_cast<s16>(-1));
    std::printf("tblnum=%d ", n);
  }
  int hdsize = bank.hdsize;
  const int bdsize = bank.bdsize;
  std::printf("hdsize=%d bdsize=%d\n", hdsize, bdsize);
  // A header larger than its slot would run into the next slot or the body
  // window: only the slot's worth goes up.
  if (hdsize > kBankSlot) {
    std::printf("ySndBankSet: header of %d bytes is cut to %d\n", hdsize, kBankSlot);
    hdsize = kBankSlot;
  }
  // Bank 0's header goes to offset 0 and bank 1's to 0x8000; the body window follows at 0x10000,
  // so id must be 0 or 1.
  yTrans2IOP(static_cast<u32>(s.iopBankAddr + id * kBankSlot), bank.hd, static_cast<u32>(hdsize));
  reinterpret_cast<u32*>(RpcArg)[0] = static_cast<u32>(id);
  yRpc(0x21000003);
  // A body of 0x18000 bytes goes up as 0x10000 and then 0x8000. Every piece uses the same window,
  // so the blocking call must return before the next piece overwrites it.
  for (int at = 0; at < bdsize; at += kBankPiece) {
    const int n = std::min(kBankPiece, bdsize - at);
    yTrans2IOP(static_cast<u32>(s.iopBankAddr + kBankWindow), bank.bd + at, static_cast<u32>(n));
    yRpc(0x20000004);
  }
  return 1;
}

// A main bank that fails its check stays absent: the game runs on silent.
void ySndBankSetMain() {
  std::printf("ySndBankSetMain ...\n");
  int ret = 0;
  const u32 adr = getBuff(1, kMainBankBlock, nullptr, &ret);
  // The file is read whole into the block: a larger one is refused.
  const u32 file_size = static_cast<u32>(yCdGetSize(kFileMainBank)) * 2048;
  if (file_size > kMainBankBlock) {
    std::printf("ySndBankSetMain: file %d does not fit in %d bytes\n", kFileMainBank, kMainBankBlock);
  } else {
    auto* file = ee_ptr<u32>(adr);
    yCdReadDataBlock(kFileMainBank, file);
    u32 size = 0;
    // Entry 2 is itself a container, the pack whose header and body ySndPackCheck looks up.
    u32* pack = GetFHMEntry(file, file_size, 2, &size);
    if (pack) {
      ySndBankSet(pack, size, 0);
    } else {
      std::printf("ySndBankSetMain: file %d holds no bank pack\n", kFileMainBank);
    }
  }
  // Every path comes through here. The block can go because yTrans2IOP waits for its transfers to
  // end.
  freeBuff(1, kMainBankBlock, nullptr);
  std::printf("ySndBankSetMain ... done\n");
}

void ySndBankSetStage() {
  std::printf("ySndBankSetStage ...\n");
  u32 size = 0;
  // Needs the stage file already read in at GameDataTop.
  u32* pack = yGetDataEntry(DATA_YELNIK, &size);
  if (pack && ySndBankSet(pack, size, 1)) {
    SndData.stageBank = 1;
  } else {
    SndData.stageBank = 0;
    std::printf("NO STAGE BANK DATA\n");
  }
  std::printf("ySndBankSetStage ... done\n");
}
