// The game's sound calls driven frame by frame against the IOP driver and
// the sound processor, measured on the mix.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <sndfile.h>

#include "platform/console.h"
#include "platform/spu2/spu2.h"
#include "system/bgm.h"
#include "system/ppt.h"
#include "system/se.h"
#include "tests/common/console_capture.h"
#include "tests/system/snd_frames.h"
#include "tools/lib/adpcm_encoder.h"
#include "tools/lib/music_pack.h"

namespace {

std::vector<u8> read_bytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// A disc whose music pack holds one short song of silence with two
// markers: burst A at the start of the loop point's sector, burst B at the
// loop point itself (0.25 s: 3 sectors and 256 bytes into each channel).
// The rest of the disc is the sample disc's.
struct MixFixture : testing::Test {
  static constexpr int kChSize = 130;                            // sectors per channel
  static constexpr int kSongSamples = kChSize * 2048 / 16 * 28;  // 465920
  static constexpr int kMarkA = 3 * 2048 / 16 * 28;              // 10752
  static constexpr int kMarkB = (3 * 2048 + 256) / 16 * 28;      // 11200

  std::string dir = "/tmp/pw_mix_" + std::to_string(getpid());
  std::string wav_path;
  yBGMTBL saved_row{};
  float saved_loop = 0;
  std::vector<int16_t> fields;  // the same mix, to find where each field starts

  void SetUp() override {
    saved_row = BgmTable[0];
    saved_loop = BgmLoopSecond[0];
    BgmTable[0] = {0, kChSize, 2};
    BgmLoopSecond[0] = 0.25f;
    std::vector<int16_t> song(kSongSamples, 0);
    for (int at : {kMarkA, kMarkB}) {
      for (int i = 0; i < 200; ++i)
        song[at + i] = static_cast<int16_t>(20000 * std::cos(2 * M_PI * 2000 * i / 44100.0));
    }
    const auto ch = tools::adpcm_encode_stream(song);
    const auto pack = tools::write_music_pack({tools::MusicSong{{ch, ch}}}, BgmTable, 1);
    const std::string sample = PW_SAMPLE_DISC;
    ASSERT_TRUE(tools::write_iop_modules(dir));
    for (const char* name : {"PWDATA.BIN", "PPTPACK.BIN"}) {
      const auto bytes = read_bytes(sample + "/PIRWEN2/" + name);
      ASSERT_FALSE(bytes.empty());
      ASSERT_TRUE(tools::write_file(dir + "/PIRWEN2/" + name, bytes.data(), bytes.size()));
    }
    ASSERT_TRUE(tools::write_file(dir + "/PIRWEN2/BGMPACK.BIN", pack.data(), pack.size()));
    testutil::begin_capture();
    testutil::start_link(dir.c_str());
    ySndBankSetMain();
    ySndSetMVol(1.0f);
    testutil::end_capture();
    // As --dump-sound does: the mix goes to a WAV file from the next field.
    wav_path = dir + "/mix.wav";
    ASSERT_TRUE(platform::console().spu2->open_wav(wav_path));
    platform::console().spu2->set_capture(&fields);
  }
  // The WAV file, read back once the run has ended.
  std::vector<int16_t> wav() {
    platform::console().spu2->finish();
    SF_INFO info{};
    SNDFILE* f = sf_open(wav_path.c_str(), SFM_READ, &info);
    EXPECT_NE(f, nullptr);
    if (!f) return {};
    EXPECT_EQ(info.samplerate, 48000);
    EXPECT_EQ(info.channels, 2);
    std::vector<int16_t> s(static_cast<size_t>(info.frames) * 2);
    sf_readf_short(f, s.data(), info.frames);
    sf_close(f);
    return s;
  }
  void TearDown() override {
    BgmTable[0] = saved_row;
    BgmLoopSecond[0] = saved_loop;
    ASSERT_EQ(std::system(("rm -rf '" + dir + "'").c_str()), 0);
  }
};

TEST_F(MixFixture, SongLoopsAtItsSeamWhileAnEffectAndAClipPlay) {
  constexpr int kEffectFrame = 90, kClipFrame = 200, kFrames = 720;
  static const u32 clips[] = {1, 0};
  std::vector<size_t> field_start;
  testutil::begin_capture();
  for (int f = 0; f < kFrames; ++f) {
    testutil::sound_frame([&] {
      if (f == 0) yBgmPlay(0, 0);
      if (f == kEffectFrame) ySeKeyOn(se_pack(60, 0, 0, 0, SEFLAG_NODIST | SEFLAG_NOPAN), nullptr, 0);
      if (f == kClipFrame) {
        yPptSetList(clips);
        yPptReq();
      }
      field_start.push_back(fields.size() / 2);
    });
  }
  testutil::end_capture();
  const std::vector<int16_t> out = wav();
  ASSERT_EQ(out.size(), fields.size());
  auto field_of = [&](size_t sample) {
    return static_cast<int>(std::upper_bound(field_start.begin(), field_start.end(), sample) - field_start.begin()) - 1;
  };
  const auto on = testutil::onsets(out, 0, 1500, 150);
  // A and B of the first pass, the effect, the clip's syllables, then B
  // again at the seam.
  ASSERT_GE(on.size(), 5u);
  const double out_per_source = 4096.0 / 0x0eb3;  // the driver plays music at 44.1 kHz
  EXPECT_NEAR(static_cast<double>(on[1] - on[0]), (kMarkB - kMarkA) * out_per_source, 3.0);
  EXPECT_EQ(field_of(on[2]), kEffectFrame);
  // The clip is read from the disc first; its first syllable starts 0.05 s in.
  EXPECT_GT(field_of(on[3]), kClipFrame);
  EXPECT_LE(field_of(on[3]), kClipFrame + 12);
  // The seam: after the song's last byte comes the loop point, so B sounds
  // again exactly a song less the loop point after its first time, and A
  // (448 samples before the loop point) does not.
  const size_t seam = on.back();
  EXPECT_NEAR(static_cast<double>(seam - on[1]), (kSongSamples - kMarkB) * out_per_source, 3.0);
  EXPECT_LT(on[on.size() - 2] + 48000, seam);
}

}  // namespace
