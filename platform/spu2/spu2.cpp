/*
 * Mixes the voices of both cores into 16-bit stereo, one video field at a time. mix_field works
 * out the field's length and calls mix, which has render_voice add each sounding voice to its
 * core's accumulator; fetch supplies source samples, decoding a block of sound memory whenever the
 * last is used up. The finished field goes to whichever outputs are open: capture vector, WAV
 * file, audio device. The device's ring is shared with SDL's callback thread and needs its lock.
 */
#include "platform/spu2/spu2.h"

#include <SDL.h>
#include <sndfile.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>

#include "platform/ee/memory.h"

namespace spu2 {

namespace {

// Cannot be a real block address, since those are masked to 2 MB. It tells fetch to decode at nax
// without looking at the flags of an earlier block.
constexpr uint32_t kNoBlock = 0xffffffffu;

// Frames mixed by the end of field n: 48000 per 59.94 fields.
uint64_t frames_by_field(uint64_t n) { return n * 4004 / 5; }

}  // namespace

void Envelope::key_on() {
  phase = Phase::Attack;
  level = 0;
  counter = 0;
}

// A voice that is off stays off; moving it to Release would make mix render it again.
void Envelope::key_off() {
  if (phase != Phase::Off) {
    phase = Phase::Release;
    counter = 0;
  }
}

struct Spu2::Wav {
  SNDFILE* file = nullptr;
  ~Wav() {
    if (file) sf_close(file);
  }
};

// The host's audio device: its callback thread takes samples from a ring that
// the game thread fills once per field.
struct Spu2::Audio {
  SDL_AudioDeviceID dev = 0;
  std::mutex lock;
  std::deque<int16_t> ring;
  static constexpr size_t kMax = kRate / 4 * 2;  // a quarter second of stereo

  static void callback(void* self, Uint8* stream, int len) {
    auto* a = static_cast<Audio*>(self);
    auto* out = reinterpret_cast<int16_t*>(stream);
    const size_t n = static_cast<size_t>(len) / 2;
    std::lock_guard<std::mutex> g(a->lock);
    size_t i = 0;
    for (; i < n && !a->ring.empty(); ++i) {
      out[i] = a->ring.front();
      a->ring.pop_front();
    }
    // On an underrun the rest of the buffer must be zeroed, or the device would play whatever it
    // held.
    for (; i < n; ++i) out[i] = 0;
  }
  // Takes n samples, not frames. When the ring exceeds 24000 samples the oldest go first, which
  // keeps the delay within a quarter second.
  void push(const int16_t* s, size_t n) {
    std::lock_guard<std::mutex> g(lock);
    ring.insert(ring.end(), s, s + n);
    while (ring.size() > kMax) ring.pop_front();
  }
  ~Audio() {
    // Zero if opening failed; open_audio_device has then already left the subsystem. Closing the
    // device ends the callbacks before the ring and the lock are destroyed.
    if (dev) {
      SDL_CloseAudioDevice(dev);
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
  }
};

Spu2::Spu2(const platform::SoundSettings& settings) : mem_(kMemBytes, 0), settings_(settings) { reset(); }
Spu2::~Spu2() = default;

// Clears the sound state only: the field count and any open outputs carry on.
void Spu2::reset() {
  std::fill(mem_.begin(), mem_.end(), 0);
  voices_ = {};
  for (auto& v : voices_) v.block_addr = kNoBlock;
  std::fill(std::begin(endx_), std::end(endx_), 0);
  std::fill(std::begin(mvoll_), std::end(mvoll_), 0);
  std::fill(std::begin(mvolr_), std::end(mvolr_), 0);
}

int Spu2::check(int core, int v) {
  if (core < 0 || core >= kCores || v < 0 || v >= kVoicesPerCore) ee::fatal("SPU2: no voice %d of core %d", v, core);
  return core * kVoicesPerCore + v;
}

uint8_t* Spu2::mem(uint32_t addr, uint32_t size) {
  // Subtracting avoids the wrap that addr + size could suffer. 16 bytes at 0x1ffff0 just fit.
  if (addr > kMemBytes || size > kMemBytes - addr) {
    ee::fatal("SPU2: %u bytes at sound memory address 0x%06x lie outside its 2 MB", size, addr);
  }
  return mem_.data() + addr;
}

void Spu2::key_on(int core, uint32_t mask) {
  for (int i = 0; i < kVoicesPerCore; ++i) {
    if (!(mask & (1u << i))) continue;
    Voice& v = voice(core, i);
    v.env.key_on();
    v.nax = v.ssa & (kMemBytes - 1) & ~15u;
    v.block_addr = kNoBlock;
    // A used-up index makes the first fetch decode a block.
    v.index = kBlockSamples;
    v.old = v.older = 0;
    v.counter = 0;
    endx_[core] &= ~(1u << i);
    // Two fetches, because interpolation needs the samples on both sides of the play position from
    // the first frame.
    fetch(v, core, i);
    v.cur = v.next;
    fetch(v, core, i);
  }
}

void Spu2::key_off(int core, uint32_t mask) {
  for (int i = 0; i < kVoicesPerCore; ++i) {
    if (mask & (1u << i)) voice(core, i).env.key_off();
  }
}

// The next source sample of a voice into v.next. At a block's end its flags
// decide: a loop end sets the voice's end flag and either repeats from the
// loop address or mutes the voice.
void Spu2::fetch(Voice& v, int core, int index) {
  if (v.index >= kBlockSamples) {
    if (v.block_addr != kNoBlock) {
      if (v.flags & kLoopEnd) {
        endx_[core] |= 1u << index;
        if (v.flags & kLoopRepeat) {
          v.nax = v.lsa;
        } else {
          // Data without repeat ends at once, with no release; render_voice sees the phase and
          // stops.
          v.env.phase = Phase::Off;
          v.env.level = 0;
          v.next = 0;
          return;
        }
      } else {
        v.nax = v.block_addr + kBlockBytes;
      }
    }
    // Keeps the block inside sound memory, whatever lsa holds: running on to 0x200000 continues at
    // 0.
    v.nax &= (kMemBytes - 1) & ~15u;
    const uint8_t* b = mem_.data() + v.nax;
    v.block_addr = v.nax;
    v.flags = b[1];
    // A loop start in the data replaces the loop address set in the register.
    if (v.flags & kLoopStart) v.lsa = v.nax;
    decode_block(b, v.block, v.old, v.older);
    v.index = 0;
  }
  v.next = v.block[v.index++];
}

void Spu2::render_voice(Voice& v, int core, int index, int32_t* acc, int frames) {
  const uint32_t pitch = std::min<uint32_t>(v.pitch, 0x3fff);
  const int32_t vl = v.voll, vr = v.volr;
  // Tested once per call: a steady level needs no step per frame.
  const bool steady = v.env.steady();
  // The play position lives in locals: acc may alias nothing of the voice,
  // but the compiler cannot know that.
  int32_t cur = v.cur, next = v.next;
  uint32_t counter = v.counter;
  int32_t level = v.env.level;
  for (int i = 0; i < frames; ++i) {
    // Halfway (counter 0x800) between 100 and 200 this gives 100 + (100 * 0x800 >> 12) = 150.
    int32_t s = cur + (((next - cur) * static_cast<int32_t>(counter)) >> 12);
    s = (s * level) >> 15;
    acc[2 * i] += (s * vl) >> 14;
    acc[2 * i + 1] += (s * vr) >> 14;
    if (!steady) {
      v.env.step();
      level = v.env.level;
    }
    counter += pitch;
    // A high pitch crosses several source samples per frame: 0xfff + 0x3fff = 0x4ffe moves on by
    // four and leaves 0xffe.
    while (counter >= 0x1000) {
      counter -= 0x1000;
      cur = next;
      if (v.index < kBlockSamples) {
        next = v.block[v.index++];
      } else {
        fetch(v, core, index);
        next = v.next;
      }
    }
    if (v.env.phase == Phase::Off) break;
  }
  v.cur = cur;
  v.next = next;
  v.counter = counter;
}

void Spu2::mix(int16_t* out, int frames) {
  // Core 0's stereo frames come first, then core 1's, so each core gets its own master volume
  // below.
  acc_.assign(static_cast<size_t>(frames) * 4, 0);
  for (int core = 0; core < kCores; ++core) {
    int32_t* acc = acc_.data() + static_cast<size_t>(core) * frames * 2;
    for (int i = 0; i < kVoicesPerCore; ++i) {
      Voice& v = voices_[core * kVoicesPerCore + i];
      if (v.env.phase != Phase::Off) render_voice(v, core, i, acc, frames);
    }
  }
  const int32_t* a0 = acc_.data();
  const int32_t* a1 = acc_.data() + static_cast<size_t>(frames) * 2;
  for (int i = 0; i < frames; ++i) {
    // 24 loud voices times the master volume overflow 32 bits. Clamping waits until both cores are
    // summed, so that opposite peaks can cancel first.
    const int64_t l = (int64_t{a0[2 * i]} * mvoll_[0] >> 14) + (int64_t{a1[2 * i]} * mvoll_[1] >> 14);
    const int64_t r = (int64_t{a0[2 * i + 1]} * mvolr_[0] >> 14) + (int64_t{a1[2 * i + 1]} * mvolr_[1] >> 14);
    out[2 * i] = static_cast<int16_t>(std::clamp<int64_t>(l, -32768, 32767));
    out[2 * i + 1] = static_cast<int16_t>(std::clamp<int64_t>(r, -32768, 32767));
  }
}

void Spu2::mix_field() {
  if (!outputs_set_) {
    outputs_set_ = true;
    const std::string& file = settings_.dump_file;
    if (!file.empty() && !wav_ && !open_wav(file)) ee::fatal("cannot write the sound file \"%s\"", file.c_str());
    if (settings_.audio) open_audio_device();
  }
  // The difference of running totals loses no fraction: fields last 800, 801, 801, 801, 801
  // frames, 4004 in five.
  const int frames = static_cast<int>(frames_by_field(fields_ + 1) - frames_by_field(fields_));
  ++fields_;
  field_.resize(static_cast<size_t>(frames) * 2);
  mix(field_.data(), frames);
  if (capture_) capture_->insert(capture_->end(), field_.begin(), field_.end());
  if (wav_) sf_writef_short(wav_->file, field_.data(), frames);
  if (audio_) audio_->push(field_.data(), field_.size());
}

bool Spu2::open_wav(const std::string& path) {
  SF_INFO info{};
  info.samplerate = kRate;
  info.channels = 2;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
  if (!f) return false;
  wav_ = std::make_unique<Wav>();
  wav_->file = f;
  // Opened before the first field, this file takes the place of the outputs in the settings:
  // mix_field then skips them.
  outputs_set_ = true;
  return true;
}

void Spu2::open_audio_device() {
  if (audio_) return;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    std::fprintf(stderr, "pirwen2: no audio device (%s); sound goes on silently\n", SDL_GetError());
    return;
  }
  auto a = std::make_unique<Audio>();
  SDL_AudioSpec want{};
  want.freq = kRate;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = &Audio::callback;
  want.userdata = a.get();
  // With no changes allowed SDL converts for the hardware, so the callback can rely on the format
  // asked for.
  a->dev = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
  if (!a->dev) {
    std::fprintf(stderr, "pirwen2: cannot open the audio device (%s); sound goes on silently\n", SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  SDL_PauseAudioDevice(a->dev, 0);
  // Moving the pointer leaves the Audio object where it is, so the callback's userdata stays
  // valid.
  audio_ = std::move(a);
}

void Spu2::finish() {
  wav_.reset();
  audio_.reset();
}

}  // namespace spu2
