#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/spu2/spu2.h"
#include "tests/common/console_capture.h"
#include "tests/system/iop_link.h"

namespace {

int rd16(int at) { return static_cast<int16_t>(SndPacket[at] | SndPacket[at + 1] << 8); }

void empty_packet() {
  SndData.Pk = SndPacket + 2;
  SndData.PkNum = 0;
}

TEST(SndPacket, CommandsAreEncodedAsTheDriverReadsThem) {
  std::memset(&SndData, 0, sizeof SndData);
  empty_packet();
  ySndPkSetVol(5, 1.5f, -2.0f);
  ySndPkSetMVol(0x8123, 0x7fff);
  ySndPkSetPitch(7, 0x1234);
  ySndPkKeyOn(2 * 3 + 1, 3, 1, 9, 60, 0.5f, 0.25f);
  EXPECT_EQ(SndData.PkNum, 5);
  const u8 want[] = {SNDCMD_VOL,     5,    0x00, 0x40, 0x00, 0xc0,   // 16384, -16384
                     SNDCMD_MVOLALL, 0x23, 0x01, 0xff, 0x7f,         // high bit masked
                     SNDCMD_PITCH,   7,    0x34, 0x12,               //
                     SNDCMD_KEYON,   7,    3,    1,    9,    60,     //
                     SNDCMD_VOL,     7,    0x00, 0x20, 0x00, 0x10};  // 8192, 4096
  EXPECT_EQ(std::memcmp(SndPacket + 2, want, sizeof want), 0);
  EXPECT_EQ(SndData.KeyonV[1], 1 << 3);
  EXPECT_EQ(ySndPkGetSize(), 32);  // 2 + 27 bytes, rounded up to 16
}

TEST(SndPacket, AFullPacketStopsTakingCommandsForTheFrame) {
  testutil::start_link();
  testutil::begin_capture();
  for (int i = 0; i < 100; ++i) ySndPkKeyOn(0, 3, 0, 0, 60, 1.0f, 1.0f);  // 12 bytes each
  ySndPkSetMVol(0x3fff, 0x3fff);
  const std::string out = testutil::end_capture();
  // 85 key-ons (1022 bytes) fit; the 86th key-on and its volume are the
  // first to be refused.
  EXPECT_EQ(out, "\n\n\n\n!!!!!!!!!!!!!!!!SNDPACKET OVER=1034!!!!!!!!!!!!!!!!\n\n\n\n");
  EXPECT_EQ(SndData.PkNum, 85 * 2);
  EXPECT_EQ(SndData.Pk.get() - SndPacket, 2 + 85 * 12);
  EXPECT_LE(ySndPkGetSize(), kSndPacketSize);
  ySndPkSend();
  // The next frame's packet takes commands again.
  ySndPkSetMVol(0, 0);
  EXPECT_EQ(SndData.PkNum, 1);
}

// Fills the packet with one-byte commands until `room` bytes are left.
void fill_to_within(int room) {
  while (SndData.Pk.get() - SndPacket < kSndPacketSize - room) ySndPkKeyOffAll();
}

// Commands that belong together go into the packet's last bytes whole or not
// at all: a key-on with its volume (12 bytes), the reverb settings of both
// cores (18 bytes).
TEST(SndPacket, PairedCommandsAtThePacketsEndAreWholeOrAbsent) {
  struct Case {
    const char* name;
    int room;
    void (*append)();
    int bytes;  // 0: refused
  } cases[] = {
      {"key-on with 12 bytes left", 12, [] { ySndPkKeyOn(2, 3, 0, 1, 60, 1.0f, 1.0f); }, 12},
      {"key-on with 11 bytes left", 11, [] { ySndPkKeyOn(2, 3, 0, 1, 60, 1.0f, 1.0f); }, 0},
      {"key-on with 6 bytes left", 6, [] { ySndPkKeyOn(2, 3, 0, 1, 60, 1.0f, 1.0f); }, 0},
      {"reverb with 18 bytes left", 18, ySndPkEffect, 18},
      {"reverb with 9 bytes left", 9, ySndPkEffect, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testutil::start_link();
    fill_to_within(c.room);
    const int count = SndData.PkNum;
    const u8* const at = SndData.Pk;
    testutil::begin_capture();
    c.append();
    const std::string out = testutil::end_capture();
    EXPECT_EQ(SndData.Pk.get() - at, c.bytes);
    if (c.bytes) {
      EXPECT_EQ(SndData.PkNum, count + 2);
      EXPECT_EQ(SndData.Pk.get(), SndPacket + kSndPacketSize);
      EXPECT_EQ(out, "");
      const int second = at[0] == SNDCMD_KEYON ? 6 : 9;
      EXPECT_EQ(at[second], at[0] == SNDCMD_KEYON ? SNDCMD_VOL : SNDCMD_EFFECT);
      EXPECT_EQ(at[second + 1], at[0] == SNDCMD_KEYON ? 2 : 1);  // the same voice; core 1
    } else {
      EXPECT_EQ(SndData.PkNum, count);
      EXPECT_EQ(SndData.KeyonV[0], 0);
      char want[96];
      std::snprintf(want, sizeof want, "\n\n\n\n!!!!!!!!!!!!!!!!SNDPACKET OVER=%d!!!!!!!!!!!!!!!!\n\n\n\n",
                    kSndPacketSize - c.room + (c.append == ySndPkEffect ? 18 : 12));
      EXPECT_EQ(out, want);
    }
    ySndPkSend();
  }
}

TEST(SndPacket, AFrameOfOnlyTheMasterVolumeSendsSixteenBytes) {
  testutil::start_link();
  yLoopTop();
  ySndPkSetMVol(0x3fff, 0x3fff);
  EXPECT_EQ(ySndPkGetSize(), 16);
  ySndPkSend();
  EXPECT_EQ(rd16(0), 1);
  EXPECT_EQ(SndData.PkNum, 0);
  EXPECT_EQ(SndData.Pk.get(), SndPacket + 2);
  EXPECT_EQ(yRpcSync(), 1);  // the no-wait call is served at this check
  EXPECT_EQ(yRpcSync(), 0);
  EXPECT_EQ(platform::console().spu2->master(0, 0), 0x3fff);
}

TEST(SndRpc, StatusReplyFillsVoiceStatAndTheWantedBuffers) {
  testutil::start_link();
  // The main bank is archive file 198: an FHM whose entry 2 is the pack.
  auto* file = ee_ptr<u32>(0x01000000);
  yCdReadDataBlock(kFileMainBank, file);
  testutil::upload_bank(ee_ptr<u32>(ee_addr(file) + (file[3] & ~3u)), 0);

  testutil::link_frame();
  EXPECT_EQ(SndData.VoiceStat[0], 0);
  EXPECT_EQ(BgmData.iopNext, 0);
  for (int c = 0; c < 4; ++c) EXPECT_EQ(PptData.iopNext[c], -1);

  // Program 0 (a 0.15 s blip) on core 0 voice 3; core 1 voice 16 belongs to
  // the streams and is refused by the driver.
  ySndPkSetMVol(0x3fff, 0x3fff);
  ySndPkKeyOn(3 << 1, 3, 0, 0, 60, 1.0f, 1.0f);
  ySndPkKeyOn(16 << 1 | 1, 3, 0, 0, 60, 1.0f, 1.0f);
  ySndPkSend();
  // Keyed-on voices count as busy before the driver says so.
  EXPECT_EQ(SndData.VoiceStat[0], 1 << 3);
  EXPECT_EQ(SndData.VoiceStat[1], 1 << 16);
  yCdMain();
  platform::vertical_blank();
  int busy_frames = 0;
  for (int f = 0; f < 30; ++f) {
    yLoopTop();
    if (SndData.VoiceStat[0] & (1 << 3)) ++busy_frames;
    EXPECT_EQ(SndData.VoiceStat[1], 0);
    ySndPkSend();
    yCdMain();
    platform::vertical_blank();
  }
  // 0.15 s of 44.1 kHz data played at 48 kHz: 8 to 9 fields, then silent.
  EXPECT_GE(busy_frames, 8);
  EXPECT_LE(busy_frames, 10);
}

TEST(SndRpc, StreamRequestsReachTheDriverInOneRecordEach) {
  testutil::start_link();
  PptData.pptPlay[2] = 0x4000;
  PptData.pptStop[1] = 1;
  BgmData.Command = STRCMD_BGM_STOP;
  yStrInfo();
  const auto* si = reinterpret_cast<const STRINFO*>(RpcArg);
  EXPECT_EQ(si->PPTsize[2], 0x4000);
  EXPECT_EQ(si->PPTstop[1], 1);
  EXPECT_EQ(si->Command, STRCMD_BGM_STOP);
  EXPECT_EQ(BgmData.Command, 0);
  EXPECT_EQ(PptData.pptPlay[2], 0);
  yStrInfo();
  EXPECT_EQ(si->PPTsize[2], 0);
  EXPECT_EQ(si->PPTstop[1], 0);
  EXPECT_EQ(si->Command, 0);
  EXPECT_EQ(si->eeCnt, CdData.eeCnt);
}

TEST(SndRpc, MusicVolumeFollowsTheFadeAndTheMute) {
  testutil::start_link();
  CdData.BGMplay = 1;
  BgmData.bgmVol = 1.0f;
  const auto* si = reinterpret_cast<const STRINFO*>(RpcArg);
  struct Case {
    int fadeFlag, fadeCnt, fadeMax, mute;
    int vol;
  } cases[] = {
      {0, 0, 0, 0, static_cast<int>(118.0f / 127.0f * 16367.0f)},
      {3, 0, 0, 0, 0},  // waiting for the next song
      {0, 0, 0, 1, 0},  // muted
      {2, 30, 60, 0, static_cast<int>(ySndFader2(0.5f) * 118.0f / 127.0f * 16367.0f)},
  };
  for (const auto& c : cases) {
    BgmData.fadeFlag = c.fadeFlag;
    BgmData.fadeCnt = c.fadeCnt;
    BgmData.fadeMax = c.fadeMax;
    BgmData.bgmMute = c.mute;
    yStrInfo();
    EXPECT_EQ(si->BGMvol, c.vol) << c.fadeFlag << " " << c.mute;
  }
}

}  // namespace
