// The sound processor: 2 MB of sound memory and two cores of 24 voices that
// play ADPCM with pitch, ADSR envelopes and volumes, mixed to 48 kHz stereo.
// One field's worth of samples is mixed per vertical blank; the mix goes to
// a WAV file (--dump-sound) and, in a window, to the host's audio device.
//
// Addresses are byte addresses of sound memory. Voice volumes and master
// volumes are 15-bit signed values (0x3fff full, negative inverts); pitch is
// 4.12 fixed point (0x1000 plays 48000 source samples per second). Playback
// interpolates linearly between source samples.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/settings.h"
#include "platform/spu2/adpcm.h"

namespace spu2 {

constexpr uint32_t kMemBytes = 0x200000;
constexpr int kCores = 2;
constexpr int kVoicesPerCore = 24;
constexpr int kRate = 48000;

enum class Phase : uint8_t { Off, Attack, Decay, Sustain, Release };

// The ADSR envelope of one voice: level 0..0x7fff, stepped once per sample.
struct Envelope {
  Phase phase = Phase::Off;
  int32_t level = 0;
  int32_t counter = 0;
  uint16_t adsr1 = 0, adsr2 = 0;

  void key_on();
  void key_off();
  inline void step();
  // True while the level cannot change (a sustain whose rate never steps).
  bool steady() const { return phase == Phase::Sustain && ((adsr2 >> 8) & 0x1f) >= 27; }
};

namespace detail {
// One rate step of the envelope: the counter advances by 0x8000 >> (shift -
// 11) per sample and at 0x8000 the level moves by step << (11 - shift).
inline void rate_step(Envelope& e, int shift, int step, bool exp, bool decrease) {
  const int32_t limit = exp && !decrease && e.level > 0x6000 ? 0x20000 : 0x8000;
  e.counter += 0x8000 >> std::max(0, shift - 11);
  if (e.counter < limit) return;
  e.counter -= limit;
  int32_t s = step << std::max(0, 11 - shift);
  if (exp && decrease) s = (s * e.level) >> 15;
  e.level = std::clamp(e.level + s, 0, 0x7fff);
}

}  // namespace detail

inline void Envelope::step() {
  switch (phase) {
    case Phase::Off:
      return;
    case Phase::Attack:
      detail::rate_step(*this, (adsr1 >> 10) & 0x1f, 7 - ((adsr1 >> 8) & 3), (adsr1 & 0x8000) != 0, false);
      if (level >= 0x7fff) {
        phase = Phase::Decay;
        counter = 0;
      }
      return;
    case Phase::Decay: {
      // Decay falls exponentially to the sustain level (SL + 1) * 0x800.
      const int32_t target = ((adsr1 & 0x0f) + 1) * 0x800;
      if (level > target) detail::rate_step(*this, (adsr1 >> 4) & 0x0f, -8, true, true);
      if (level <= target) {
        phase = Phase::Sustain;
        counter = 0;
      }
      return;
    }
    case Phase::Sustain: {
      const bool down = (adsr2 & 0x4000) != 0;
      const int st = (adsr2 >> 6) & 3;
      detail::rate_step(*this, (adsr2 >> 8) & 0x1f, down ? -(8 - st) : 7 - st, (adsr2 & 0x8000) != 0, down);
      return;
    }
    case Phase::Release:
      detail::rate_step(*this, adsr2 & 0x1f, -8, (adsr2 & 0x20) != 0, true);
      if (level <= 0) phase = Phase::Off;
      return;
  }
}

struct Voice {
  // Registers.
  int16_t voll = 0, volr = 0;
  uint16_t pitch = 0;
  uint32_t ssa = 0, lsa = 0, nax = 0;
  Envelope env;
  // Decoder.
  int16_t block[kBlockSamples] = {};
  int index = kBlockSamples;  // next sample of block
  uint8_t flags = 0;          // flags of the block being played
  uint32_t block_addr = 0;
  int32_t old = 0, older = 0;
  int32_t cur = 0, next = 0;  // the source samples around the play position
  uint32_t counter = 0;       // 12-bit fraction of the play position
};

class Spu2 {
 public:
  // Outputs as settings asks, opened at the first field mixed.
  explicit Spu2(const platform::SoundSettings& settings = {});
  ~Spu2();
  Spu2(const Spu2&) = delete;
  Spu2& operator=(const Spu2&) = delete;
  void reset();

  // Sound memory; stops the program on a range outside it.
  uint8_t* mem(uint32_t addr, uint32_t size);

  Voice& voice(int core, int v) { return voices_[check(core, v)]; }
  void key_on(int core, uint32_t mask);
  void key_off(int core, uint32_t mask);
  uint32_t endx(int core) const { return endx_[core & 1]; }
  void clear_endx(int core, uint32_t mask) { endx_[core & 1] &= ~mask; }
  // A voice sounds from key on until its release ends or its data ended
  // without repeat.
  bool sounding(int core, int v) const { return voices_[check(core, v)].env.phase != Phase::Off; }
  void set_master(int core, int16_t l, int16_t r) {
    mvoll_[core & 1] = l;
    mvolr_[core & 1] = r;
  }
  int16_t master(int core, int side) const { return side ? mvolr_[core & 1] : mvoll_[core & 1]; }

  // Mixes frames stereo frames (interleaved left, right).
  void mix(int16_t* out, int frames);
  // Mixes one field's worth (800 or 801 frames, 48000 per 59.94 fields) and
  // sends it to the outputs.
  void mix_field();
  // The run ends: the WAV file and the audio device are closed.
  void finish();

  // Outputs. A WAV file gets every field mixed from now on.
  bool open_wav(const std::string& path);
  void open_audio_device();
  // Every field mixed is also appended here (tests).
  void set_capture(std::vector<int16_t>* out) { capture_ = out; }
  uint64_t fields() const { return fields_; }

 private:
  static int check(int core, int v);
  void render_voice(Voice& v, int core, int index, int32_t* acc, int frames);
  void fetch(Voice& v, int core, int index);

  std::vector<uint8_t> mem_;
  std::array<Voice, kCores * kVoicesPerCore> voices_{};
  uint32_t endx_[kCores] = {};
  int16_t mvoll_[kCores] = {}, mvolr_[kCores] = {};
  uint64_t fields_ = 0;
  platform::SoundSettings settings_;
  bool outputs_set_ = false;
  std::vector<int16_t>* capture_ = nullptr;
  std::vector<int32_t> acc_;
  std::vector<int16_t> field_;

  struct Wav;
  std::unique_ptr<Wav> wav_;
  struct Audio;
  std::unique_ptr<Audio> audio_;
};

}  // namespace spu2
