// The driver's streams: music from the three 512 KB music buffers and voice
// clips from their 16 KB half-buffers, each played by a voice of core 1
// from a ring of two 4 KB halves in sound memory.
//
// - The vertical-blank handler watches where each stream voice reads; when
//   the voice has moved into the other half of its ring, the half it left
//   is refilled from the stream (silence when the stream has nothing yet).
//   The ring's first block carries the loop-start flag and its last the
//   loop-end-and-repeat flags, so the voice circles through the ring.
// - Music: channels are interleaved sector by sector in a buffer; the pair
//   BGMch plays channels 2 BGMch and 2 BGMch + 1. A buffer flagged in BGMok
//   holds 256 sectors; its seam values are taken with the flag: with
//   BGMfinetop 0, play starts BGMfine bytes into each channel; otherwise
//   each channel plays BGMfinetop bytes, then continues BGMfine bytes into
//   the loop sector that follows. Buffers play 0, 1, 0, ...; a buffer is
//   wanted again once it has been played. Command bit 1 (and bit 32, whose
//   standby buffer the main side leaves empty) restarts at buffer 0; bit 4
//   stops; bits 8 and 16 take BGMch (the play position is kept); bit 2
//   holds the voices for the frame.
// - The wanted buffer (music) and half (clips) in the status: the next one
//   in turn while it is free, else the one filled last, which the main side
//   then does not refill. A clip half counts as filled at the stream record
//   following the status that asked for it (the main side copies it in
//   between). A clip starts with its half 0 filled (PPTsize), plays its
//   bytes and ends on a block flagged end-without-repeat; the channel is
//   idle (-1) once its voice has stopped.
#include <algorithm>
#include <cstring>

#include "platform/iop/iopkernel.h"
#include "platform/spu2/adpcm.h"
#include "platform/spu2/libsd.h"
#include "system/iopdrv/pw2drv.h"

namespace pw2 {

namespace {

constexpr uint16_t kMusicPitch = 0x0eb3;  // 44100 Hz
constexpr uint16_t kClipPitch = 0x075a;   // 22050 Hz
constexpr uint16_t kStreamAdsr1 = 0x000f;
constexpr uint16_t kStreamAdsr2 = 0x1fca;  // sustain held, quick release
constexpr uint32_t kSector = 2048;

struct Ring {
  int voice;
  int half;  // half the voice was last seen in
  bool on;
};

struct Music {
  bool waiting;  // for buffer 0 after a play command
  bool paused;
  int ch, chmax;
  int filled[2];
  int next_fill;
  int buf;      // buffer being played
  int32_t pos;  // bytes into each channel of buf; -1 not started
  bool past_seam;
  int32_t finetop[2], fine[2];
  Ring ring[2];
};

struct Clip {
  bool active;
  bool ended;  // its last block is in the ring
  int filled[2];
  int next_fill;
  int asked;  // half asked for at the last status, -1 none
  int buf;
  uint32_t pos;
  uint32_t remaining;  // bytes not yet put in the ring
  Ring ring;
};

struct Streams {
  Music m;
  Clip c[kClipChannels];
  bool clips_paused;
};

Streams S;

uint16_t entry(int voice, uint16_t reg) { return static_cast<uint16_t>(reg | SD_VOICE(voice) | SD_CORE_1); }
uint32_t ring_addr(int voice) { return kRingBase + static_cast<uint32_t>(voice - kClipVoice0) * 2 * kRingHalf; }
// Halves are built in the driver's staging buffer and sent to sound memory.
uint8_t* stage(int i) { return static_cast<uint8_t*>(iop_mem(staging_area() + i * kRingHalf, kRingHalf)); }
void send_half(int i, int voice, int half) {
  sceSdVoiceTrans(0, SD_TRANS_MODE_WRITE, staging_area() + i * kRingHalf, ring_addr(voice) + half * kRingHalf,
                  kRingHalf);
}

void silence(uint8_t* p, uint32_t n) { std::memset(p, 0, n); }

// Sets the ring flags of a freshly written half.
void ring_flags(uint8_t* half, int which) {
  for (uint32_t b = 0; b < kRingHalf; b += spu2::kBlockBytes) half[b + 1] = spu2::kLoopRepeat;
  if (which == 0) half[1] = spu2::kLoopRepeat | spu2::kLoopStart;
  if (which == 1) half[kRingHalf - spu2::kBlockBytes + 1] = spu2::kLoopRepeat | spu2::kLoopEnd;
}

void voice_start(Ring& r, uint16_t pitch) {
  sceSdSetAddr(entry(r.voice, SD_VA_SSA), ring_addr(r.voice));
  sceSdSetAddr(entry(r.voice, SD_VA_LSAX), ring_addr(r.voice));
  sceSdSetParam(entry(r.voice, SD_VP_ADSR1), kStreamAdsr1);
  sceSdSetParam(entry(r.voice, SD_VP_ADSR2), kStreamAdsr2);
  sceSdSetParam(entry(r.voice, SD_VP_PITCH), pitch);
  sceSdSetSwitch(SD_S_KON | SD_CORE_1, 1u << r.voice);
  r.half = 0;
  r.on = true;
}

void voice_stop(Ring& r) {
  if (r.on) sceSdSetSwitch(SD_S_KOFF | SD_CORE_1, 1u << r.voice);
  r.on = false;
}

int ring_half_now(const Ring& r) {
  const uint32_t nax = sceSdGetAddr(entry(r.voice, SD_VA_NAX));
  return nax >= ring_addr(r.voice) + kRingHalf ? 1 : 0;
}

// ---- music

int32_t music_ch_bytes() { return static_cast<int32_t>(kMusicBuffer / (2 * std::max(S.m.chmax, 1))); }

// n bytes of each of the pair's channels into l and r.
void music_read(uint8_t* l, uint8_t* r, uint32_t n) {
  Music& m = S.m;
  const int chnum = 2 * std::max(m.chmax, 1);
  const int32_t per_ch = music_ch_bytes();
  while (n > 0) {
    if (!m.filled[m.buf]) {
      silence(l, n);
      silence(r, n);
      return;
    }
    if (m.pos < 0) {
      m.pos = m.finetop[m.buf] == 0 ? m.fine[m.buf] : 0;
      m.past_seam = false;
    }
    int32_t end = per_ch;
    if (m.finetop[m.buf] != 0 && !m.past_seam) end = m.finetop[m.buf];
    const int32_t in_sector = static_cast<int32_t>(kSector - m.pos % kSector);
    const uint32_t chunk = static_cast<uint32_t>(std::min({static_cast<int32_t>(n), end - m.pos, in_sector}));
    if (chunk > 0) {
      const uint32_t sector = static_cast<uint32_t>(m.pos) / kSector;
      const uint32_t within = static_cast<uint32_t>(m.pos) % kSector;
      const uint32_t base = stream_area() + static_cast<uint32_t>(m.buf) * kMusicBuffer;
      const int cl = std::min(2 * m.ch, chnum - 2);
      for (int side = 0; side < 2; ++side) {
        const uint32_t at = base + (sector * chnum + static_cast<uint32_t>(cl + side)) * kSector + within;
        std::memcpy(side ? r : l, iop_mem(at, chunk), chunk);
      }
      l += chunk;
      r += chunk;
      n -= chunk;
      m.pos += static_cast<int32_t>(chunk);
    }
    if (m.pos >= end) {
      if (end != per_ch) {
        m.past_seam = true;
        m.pos = m.finetop[m.buf] + m.fine[m.buf];
      } else {
        m.filled[m.buf] = 0;
        m.buf ^= 1;
        m.pos = -1;
      }
    }
  }
}

void music_fill(int half) {
  uint8_t* l = stage(0);
  uint8_t* r = stage(1);
  music_read(l, r, kRingHalf);
  ring_flags(l, half);
  ring_flags(r, half);
  send_half(0, kMusicVoiceL, half);
  send_half(1, kMusicVoiceR, half);
}

void music_reset() {
  Music& m = S.m;
  voice_stop(m.ring[0]);
  voice_stop(m.ring[1]);
  const int ch = m.ch, chmax = m.chmax;
  m = Music{};
  m.ch = ch;
  m.chmax = chmax;
  m.pos = -1;
  m.ring[0].voice = kMusicVoiceL;
  m.ring[1].voice = kMusicVoiceR;
}

void music_start() {
  Music& m = S.m;
  m.waiting = false;
  music_fill(0);
  music_fill(1);
  voice_start(m.ring[0], kMusicPitch);
  voice_start(m.ring[1], kMusicPitch);
}

// ---- voice clips

// Fills out with the clip's next n bytes; returns the offset just past the
// clip's last byte when it ends here, else 0.
uint32_t clip_read(Clip& c, int ch, uint8_t* out, uint32_t n) {
  uint32_t done = 0;
  while (done < n) {
    if (c.remaining == 0 || !c.filled[c.buf]) {
      silence(out + done, n - done);
      return 0;
    }
    const uint32_t chunk = std::min({n - done, kClipHalf - c.pos, c.remaining});
    const uint32_t at = stream_area() + kClipAreaOffset + static_cast<uint32_t>(2 * ch + c.buf) * kClipHalf + c.pos;
    std::memcpy(out + done, iop_mem(at, chunk), chunk);
    done += chunk;
    c.pos += chunk;
    c.remaining -= chunk;
    if (c.remaining == 0) {
      c.ended = true;
      silence(out + done, n - done);
      return done;
    }
    if (c.pos >= kClipHalf) {
      c.filled[c.buf] = 0;
      c.buf ^= 1;
      c.pos = 0;
    }
  }
  return 0;
}

void clip_fill(Clip& c, int ch, int half) {
  uint8_t* p = stage(0);
  const uint32_t end = clip_read(c, ch, p, kRingHalf);
  ring_flags(p, half);
  // The clip's last block stops the voice.
  if (end >= spu2::kBlockBytes) p[end - spu2::kBlockBytes + 1] = spu2::kLoopEnd;
  send_half(0, c.ring.voice, half);
}

void clip_stop(Clip& c) {
  voice_stop(c.ring);
  const int voice = c.ring.voice;
  c = Clip{};
  c.asked = -1;
  c.ring.voice = voice;
}

void clip_start(Clip& c, int ch, uint32_t size) {
  clip_stop(c);
  c.active = true;
  c.remaining = size;
  c.filled[0] = 1;
  c.next_fill = 1;
  clip_fill(c, ch, 0);
  clip_fill(c, ch, 1);
  voice_start(c.ring, kClipPitch);
}

// The buffer or half wanted next (see the top of the file).
int32_t want(const int filled[2], int next_fill) { return filled[next_fill] ? next_fill ^ 1 : next_fill; }

}  // namespace

void str_reset() {
  S = Streams{};
  S.m.chmax = 1;
  music_reset();
  for (int i = 0; i < kClipChannels; ++i) {
    S.c[i].ring.voice = kClipVoice0 + i;
    clip_stop(S.c[i]);
  }
}

void str_info(const STRINFO& si) {
  Music& m = S.m;
  for (int i = 0; i < kClipChannels; ++i) {
    Clip& c = S.c[i];
    if (c.active && c.asked >= 0) {
      c.filled[c.asked] = 1;
      c.next_fill = c.asked ^ 1;
    }
    c.asked = -1;
  }

  m.chmax = std::clamp<int>(si.BGMchmax, 1, 2);
  if (si.Command & STRCMD_BGM_STOP) music_reset();
  if (si.Command & (STRCMD_BGM_PLAY | STRCMD_BGM_RELAY)) {
    music_reset();
    m.waiting = true;
  }
  if (si.Command & (STRCMD_BGM_SETCH | STRCMD_BGM_CHANGECH)) m.ch = si.BGMch;
  for (int b = 0; b < 2; ++b) {
    if (!si.BGMok[b]) continue;
    m.filled[b] = 1;
    m.finetop[b] = si.BGMfinetop[b];
    m.fine[b] = si.BGMfine[b];
    m.next_fill = b ^ 1;
    if (m.waiting && b == 0) music_start();
  }
  m.paused = (si.Command & STRCMD_BGM_PAUSE) != 0;
  const uint16_t bgm_vol = static_cast<uint16_t>(std::clamp(si.BGMvol, 0, 0x3fff));
  sceSdSetParam(entry(kMusicVoiceL, SD_VP_VOLL), bgm_vol);
  sceSdSetParam(entry(kMusicVoiceL, SD_VP_VOLR), 0);
  sceSdSetParam(entry(kMusicVoiceR, SD_VP_VOLL), 0);
  sceSdSetParam(entry(kMusicVoiceR, SD_VP_VOLR), bgm_vol);
  for (auto& r : m.ring) {
    if (r.on) sceSdSetParam(entry(r.voice, SD_VP_PITCH), m.paused ? 0 : kMusicPitch);
  }

  S.clips_paused = (si.Command & STRCMD_PPT_PAUSE) != 0;
  for (int i = 0; i < kClipChannels; ++i) {
    Clip& c = S.c[i];
    if ((si.Command & STRCMD_PPT_CLEAR) || si.PPTstop[i]) clip_stop(c);
    if (si.PPTsize[i] > 0) clip_start(c, i, static_cast<uint32_t>(si.PPTsize[i]));
    const uint16_t v = static_cast<uint16_t>(std::clamp(si.PPTvol[i], 0, 0x3fff));
    sceSdSetParam(entry(c.ring.voice, SD_VP_VOLL), v);
    sceSdSetParam(entry(c.ring.voice, SD_VP_VOLR), v);
    if (c.ring.on) sceSdSetParam(entry(c.ring.voice, SD_VP_PITCH), S.clips_paused ? 0 : kClipPitch);
  }
}

void str_status(int32_t* music_want, int32_t clip_want[kClipChannels]) {
  *music_want = want(S.m.filled, S.m.next_fill);
  for (int i = 0; i < kClipChannels; ++i) {
    Clip& c = S.c[i];
    if (!c.active) {
      clip_want[i] = -1;
      continue;
    }
    clip_want[i] = want(c.filled, c.next_fill);
    c.asked = !c.ended && !c.filled[c.next_fill] ? c.next_fill : -1;
  }
}

void str_tick() {
  Music& m = S.m;
  if (m.ring[0].on) {
    const int h = ring_half_now(m.ring[0]);
    if (h != m.ring[0].half) {
      music_fill(m.ring[0].half);
      m.ring[0].half = m.ring[1].half = h;
    }
  }
  for (int i = 0; i < kClipChannels; ++i) {
    Clip& c = S.c[i];
    if (!c.active) continue;
    if (!sceSdVoiceSounding(kStreamCore, c.ring.voice)) {
      clip_stop(c);
      continue;
    }
    const int h = ring_half_now(c.ring);
    if (h != c.ring.half) {
      if (!c.ended) clip_fill(c, i, c.ring.half);
      c.ring.half = h;
    }
  }
}

}  // namespace pw2
