#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/spu2/spu2.h"
#include "tests/system/iop_link.h"
#include "tools/lib/adpcm_encoder.h"

namespace {

// A sector of streamed ADPCM of a sine with the given period in samples.
std::vector<u8> sector_of(int period) {
  auto data = tools::adpcm_encode_stream(tools::sine(44100.0 / period, 0.1, 44100, 12000.0));
  data.resize(2048);
  return data;
}

// Upward zero crossings of one side of a stereo capture, from frame a to b.
int crossings(const std::vector<int16_t>& s, int side, size_t a, size_t b) {
  int n = 0;
  for (size_t i = a + 1; i < b; ++i) n += s[2 * (i - 1) + side] < 0 && s[2 * i + side] >= 0;
  return n;
}

void stream_frame() {
  yLoopTop();
  ySndPkSetMVol(0x3fff, 0x3fff);
  ySndPkSend();
  yStrInfo();
  platform::vertical_blank();
}

TEST(Pw2Music, ThePairPlaysFromTheBuffersTheDriverAsksFor) {
  testutil::start_link();
  std::vector<int16_t> out;
  platform::console().spu2->set_capture(&out);
  // Four channels interleaved by sector; pair 1 is channels 2 and 3.
  const int periods[4] = {84, 42, 28, 21};
  auto* song = ee_ptr<u8>(0x01000000);
  for (int s = 0; s < 256; ++s) {
    const auto sec = sector_of(periods[s % 4]);
    std::memcpy(song + s * 2048, sec.data(), 2048);
  }
  yTrans2IOP(static_cast<u32>(BgmData.iopAddr[0]), song, 0x80000);
  CdData.BGMplay = 1;
  BgmData.bgmVol = 1.0f;
  BgmData.bgmCh = 1;
  BgmData.bgmChMax = 2;
  BgmData.Command = STRCMD_BGM_PLAY | STRCMD_BGM_SETCH;
  BgmData.iopOK[0] = 1;
  stream_frame();
  yLoopTop();
  EXPECT_EQ(BgmData.iopNext, 1);
  yTrans2IOP(static_cast<u32>(BgmData.iopAddr[1]), song, 0x80000);
  BgmData.iopOK[1] = 1;
  ySndPkSend();
  yStrInfo();
  platform::vertical_blank();

  int freed_at = -1;
  for (int f = 2; f < 330 && freed_at < 0; ++f) {
    yLoopTop();
    if (BgmData.iopNext == 0) freed_at = f;
    if (f < 200) {
      EXPECT_EQ(BgmData.iopNext, 1) << "frame " << f;
    }
    ySndPkSend();
    yStrInfo();
    platform::vertical_blank();
  }
  // Buffer 0 holds 64 sectors a channel: 229376 samples, 312 fields at
  // 44.1 kHz, less what the voices had read ahead into their rings.
  EXPECT_GE(freed_at, 285);
  EXPECT_LE(freed_at, 314);
  // One second in the middle: 1575 Hz on the left, 2100 Hz on the right.
  const size_t a = 48000, b = 96000;
  EXPECT_NEAR(crossings(out, 0, a, b), 1575, 40);
  EXPECT_NEAR(crossings(out, 1, a, b), 2100, 50);
}

TEST(Pw2Clips, AClipIsFedHalfByHalfAndTheChannelGoesIdle) {
  testutil::start_link();
  std::vector<int16_t> out;
  platform::console().spu2->set_capture(&out);
  const int c = 2;
  const u32 size = 0x4000 * 2 + 0x1000;
  auto clip = tools::adpcm_encode_stream(tools::sine(1000.0, 3.0, 22050, 10000.0));
  clip.resize(size + 0x4000, 0);
  auto* src = ee_ptr<u8>(0x01000000);
  std::memcpy(src, clip.data(), clip.size());
  // As the voice-clip stream does: half 0 before the start, then each half
  // the driver asks for.
  yTrans2IOP(static_cast<u32>(PptData.iopAddr[c][0]), src, 0x4000);
  u32 offset = 0x4000;
  int bf = 1, fed = 1;
  PptData.pptPlay[c] = static_cast<s32>(size);
  PptData.pptVol[c] = 1.0f;
  stream_frame();
  std::vector<int> asked;
  int idle_at = -1;
  for (int f = 1; f < 220 && idle_at < 0; ++f) {
    yLoopTop();
    const int want = PptData.iopNext[c];
    if (asked.empty() || asked.back() != want) asked.push_back(want);
    if (want < 0) idle_at = f;
    if (want == bf && offset < size) {
      yTrans2IOP(static_cast<u32>(PptData.iopAddr[c][bf]), src + offset, 0x4000);
      offset += 0x4000;
      bf ^= 1;
      ++fed;
    }
    ySndPkSend();
    yStrInfo();
    platform::vertical_blank();
  }
  EXPECT_EQ(fed, 3);
  EXPECT_EQ(asked, (std::vector<int>{1, 0, 1, -1}));
  // 36864 bytes: 64512 samples of 22050 Hz, 175 fields.
  EXPECT_GE(idle_at, 174);
  EXPECT_LE(idle_at, 178);
  EXPECT_NEAR(crossings(out, 0, 24000, 72000), 1000, 20);
  EXPECT_EQ(crossings(out, 0, out.size() / 2 - 1000, out.size() / 2), 0);
}

}  // namespace
