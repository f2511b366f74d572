#include <gtest/gtest.h>
#include <sndfile.h>
#include <unistd.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/spu2/adpcm.h"
#include "platform/spu2/libsd.h"
#include "platform/spu2/spu2.h"
#include "tools/lib/adpcm_encoder.h"

namespace {

spu2::Spu2& spu() { return *platform::console().spu2; }

std::vector<int16_t> decode_all(const std::vector<uint8_t>& adpcm) {
  std::vector<int16_t> out;
  int32_t old = 0, older = 0;
  for (size_t b = 0; b < adpcm.size(); b += spu2::kBlockBytes) {
    int16_t s[spu2::kBlockSamples];
    spu2::decode_block(&adpcm[b], s, old, older);
    out.insert(out.end(), s, s + spu2::kBlockSamples);
  }
  return out;
}

// Puts data in sound memory at addr and sets a voice to play it at full
// volume with an instant attack and a held sustain.
void setup_voice(int core, int v, uint32_t addr, const std::vector<uint8_t>& data, uint16_t pitch,
                 uint16_t adsr1 = 0x000f, uint16_t adsr2 = 0x1fc0) {
  std::copy(data.begin(), data.end(), spu().mem(addr, static_cast<uint32_t>(data.size())));
  const uint16_t e = static_cast<uint16_t>(SD_VOICE(v) | core);
  sceSdSetAddr(SD_VA_SSA | e, addr);
  sceSdSetParam(SD_VP_PITCH | e, pitch);
  sceSdSetParam(SD_VP_ADSR1 | e, adsr1);
  sceSdSetParam(SD_VP_ADSR2 | e, adsr2);
  sceSdSetParam(SD_VP_VOLL | e, 0x3fff);
  sceSdSetParam(SD_VP_VOLR | e, 0x3fff);
  sceSdSetParam(SD_P_MVOLL | core, 0x3fff);
  sceSdSetParam(SD_P_MVOLR | core, 0x3fff);
}

std::vector<int16_t> mix_frames(int frames) {
  std::vector<int16_t> out(static_cast<size_t>(frames) * 2);
  spu().mix(out.data(), frames);
  return out;
}

// Upward zero crossings of the left channel.
int crossings(const std::vector<int16_t>& stereo) {
  int n = 0;
  for (size_t i = 2; i < stereo.size(); i += 2) n += stereo[i - 2] < 0 && stereo[i] >= 0;
  return n;
}

TEST(Adpcm, EncoderOutputDecodesWithinTheBound) {
  // A tone, a chord with a loud transient and a quiet passage.
  std::vector<std::vector<int16_t>> signals = {tools::sine(440.0, 0.5, 44100, 12000.0)};
  auto chord = tools::sine(261.6, 0.5, 44100, 9000.0);
  const auto fifth = tools::sine(392.0, 0.5, 44100, 9000.0);
  for (size_t i = 0; i < chord.size(); ++i)
    chord[i] = static_cast<int16_t>(chord[i] + fifth[i] * (i < 2000 ? 1.5 : 1.0));
  signals.push_back(chord);
  signals.push_back(tools::sine(1000.0, 0.2, 44100, 300.0));
  for (const auto& x : signals) {
    const auto y = decode_all(tools::adpcm_encode(x));
    ASSERT_GE(y.size(), x.size());
    double err = 0, sig = 0;
    int worst = 0;
    for (size_t i = 0; i < x.size(); ++i) {
      err += double(y[i] - x[i]) * (y[i] - x[i]);
      sig += double(x[i]) * x[i];
      worst = std::max(worst, std::abs(y[i] - x[i]));
    }
    // The stated bound: 30 dB signal to noise, no sample off by more than
    // 3% of full scale.
    EXPECT_GT(10 * std::log10(sig / err), 30.0);
    EXPECT_LT(worst, 1000);
  }
}

TEST(Spu2Voice, LoopFlagsRepeatFromTheLoopStartAndOneShotsStop) {
  // Five blocks of steps: block b holds 1000 * (b + 1).
  std::vector<int16_t> x;
  for (int b = 0; b < 5; ++b) x.insert(x.end(), spu2::kBlockSamples, static_cast<int16_t>(1000 * (b + 1)));
  const auto looped = tools::adpcm_encode(x, 2 * spu2::kBlockSamples);
  EXPECT_EQ(looped[1], 0);
  EXPECT_EQ(looped[2 * 16 + 1], spu2::kLoopStart | spu2::kLoopRepeat);
  EXPECT_EQ(looped[3 * 16 + 1], spu2::kLoopRepeat);
  EXPECT_EQ(looped[4 * 16 + 1], spu2::kLoopEnd | spu2::kLoopRepeat);

  setup_voice(0, 0, 0x2000, looped, 0x1000);
  sceSdSetSwitch(SD_S_KON | SD_CORE_0, 1);
  // One pass (140 samples), then the loop goes round blocks 2-4.
  mix_frames(5 * 28 + 10);
  EXPECT_EQ(sceSdGetSwitch(SD_S_ENDX | SD_CORE_0) & 1, 1u);
  EXPECT_EQ(sceSdGetAddr(SD_VA_LSAX | SD_CORE_0), 0x2000u + 2 * 16);
  EXPECT_EQ(sceSdGetAddr(SD_VA_NAX | SD_CORE_0), 0x2000u + 2 * 16);
  mix_frames(3 * 28 * 4);
  EXPECT_TRUE(spu().sounding(0, 0));

  const auto once = tools::adpcm_encode(x);
  EXPECT_EQ(once[4 * 16 + 1], spu2::kLoopEnd);
  setup_voice(1, 3, 0x4000, once, 0x1000);
  sceSdSetSwitch(SD_S_KON | SD_CORE_1, 1 << 3);
  mix_frames(5 * 28 - 4);
  EXPECT_TRUE(spu().sounding(1, 3));
  EXPECT_EQ(sceSdGetSwitch(SD_S_ENDX | SD_CORE_1), 0u);
  mix_frames(8);
  EXPECT_FALSE(spu().sounding(1, 3));
  EXPECT_EQ(sceSdGetSwitch(SD_S_ENDX | SD_CORE_1), 1u << 3);
  // Key-on clears the end flag.
  sceSdSetSwitch(SD_S_KON | SD_CORE_1, 1 << 3);
  EXPECT_EQ(sceSdGetSwitch(SD_S_ENDX | SD_CORE_1), 0u);
}

TEST(Spu2Voice, PitchSetsTheSourceRate) {
  // 48 source samples a period: 1000 Hz when played at 48000 Hz. The loop
  // is 98 periods, a whole number of blocks.
  auto wave = tools::sine(1000.0, 0.1, 48000, 10000.0);
  wave.resize(4704);
  const auto tone = tools::adpcm_encode(wave, 0);
  struct Case {
    uint16_t pitch;
    int hz;
  } cases[] = {{0x1000, 1000}, {0x0800, 500}, {0x2000, 2000}, {0x0c00, 750}};
  for (const auto& c : cases) {
    platform::reset_console();
    setup_voice(0, 5, 0x8000, tone, c.pitch);
    sceSdSetSwitch(SD_S_KON | SD_CORE_0, 1 << 5);
    const auto out = mix_frames(spu2::kRate);
    EXPECT_NEAR(crossings(out), c.hz, 1) << "pitch 0x" << std::hex << c.pitch;
  }
}

TEST(Spu2Envelope, StagesFollowTheRegisters) {
  struct Case {
    uint16_t adsr1, adsr2;
    int attack;   // samples until the level is full
    int sustain;  // the level decay ends at or below
    int release;  // samples from full to silence after key off (no decay)
  } cases[] = {
      // linear attack shift 0 step 0: +14336 a sample
      {0x000f, 0x1fca, 3, 0x8000, 2048},
      // linear attack shift 11 step 3: +4 a sample; release shift 11: -8
      {0x2f0f, 0x1fcb, 8192, 0x8000, 4096},
      // linear attack shift 13: +7 every 4 samples
      {0x340f, 0x1fc0, 18724, 0x8000, 2},
      // exponential attack: 4 times slower above 0x6000
      {0xaf0f, 0x1fc0, 14333, 0x8000, 2},
      // decay to sustain level 3 (0x2000), then held
      {0x0003, 0x1fc0, 3, 0x2000, -1},
  };
  for (const auto& c : cases) {
    spu2::Envelope e;
    e.adsr1 = c.adsr1;
    e.adsr2 = c.adsr2;
    e.key_on();
    int n = 0;
    while (e.phase == spu2::Phase::Attack && n < 100000) {
      e.step();
      ++n;
    }
    EXPECT_EQ(n, c.attack) << std::hex << c.adsr1;
    for (int i = 0; i < 200 && e.phase == spu2::Phase::Decay; ++i) e.step();
    EXPECT_EQ(e.phase, spu2::Phase::Sustain);
    EXPECT_LE(e.level, c.sustain);
    const int held = e.level;
    for (int i = 0; i < 1000; ++i) e.step();
    EXPECT_EQ(e.level, held) << "sustain shift 31 holds";
    if (c.release < 0) continue;
    e.key_off();
    n = 0;
    while (e.phase != spu2::Phase::Off && n < 100000) {
      e.step();
      ++n;
    }
    EXPECT_EQ(n, c.release) << std::hex << c.adsr2;
  }
}

TEST(Spu2Output, KeyOnKeyOffWavFollowsTheEnvelope) {
  const std::string path = "/tmp/pw_spu2_envelope_" + std::to_string(getpid()) + ".wav";
  ASSERT_TRUE(spu().open_wav(path));
  // A held 1 kHz tone: linear attack of 8192 samples, key off after 30
  // fields, linear release of 4096 samples.
  auto wave = tools::sine(1000.0, 0.1, 48000, 16000.0);
  wave.resize(4704);
  setup_voice(0, 0, 0x3000, tools::adpcm_encode(wave, 0), 0x1000, 0x2f0f, 0x1fcb);
  sceSdSetSwitch(SD_S_KON | SD_CORE_0, 1);
  for (int f = 0; f < 30; ++f) spu().mix_field();
  sceSdSetSwitch(SD_S_KOFF | SD_CORE_0, 1);
  for (int f = 0; f < 20; ++f) spu().mix_field();
  spu().finish();

  SF_INFO info{};
  SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(info.samplerate, 48000);
  EXPECT_EQ(info.channels, 2);
  std::vector<int16_t> s(static_cast<size_t>(info.frames) * 2);
  sf_readf_short(f, s.data(), info.frames);
  sf_close(f);
  unlink(path.c_str());
  // 50 fields of 800.8 frames.
  EXPECT_EQ(info.frames, 50 * 4004 / 5);

  const int off = 30 * 4004 / 5;  // frame of the key off
  // Peak of a 48-frame window (one period) against the envelope's level.
  auto peak = [&](int at) {
    int p = 0;
    for (int i = at; i < at + 48; ++i) p = std::max(p, std::abs(int{s[2 * i]}));
    return p;
  };
  auto expect_level = [&](int at, double level) {
    const double full = 16000.0 * 0x3fff / 0x4000 * 0x3fff / 0x4000;
    EXPECT_NEAR(peak(at), full * level, 16000.0 * 0.03) << "frame " << at;
  };
  expect_level(2048, (2048 + 24) * 4.0 / 32767);
  expect_level(4096, (4096 + 24) * 4.0 / 32767);
  expect_level(12000, 1.0);
  expect_level(off + 1024, (32767 - 8.0 * (1024 + 24)) / 32767);
  expect_level(off + 3000, (32767 - 8.0 * (3000 + 24)) / 32767);
  EXPECT_EQ(peak(off + 4200), 0);
}

}  // namespace
