// The game's IOP sound and stream driver.
//
// How it works inside, where the main processor leaves it open:
// - Start-up takes its areas from the IOP heap: the RPC receive buffer, the
//   sound bank area (header slot of bank 0 at 0, of bank 1 at 32 KB, the
//   64 KB body window at 64 KB) and the stream area (music buffers 0-2 of
//   512 KB, then the voice-clip halves). It registers server 0x12346 and a
//   vertical-blank handler that keeps the stream voices fed.
// - Banks: a header stays in its slot and is read there at each key-on;
//   the main bank's body goes to sound memory from 0x11000, the stage
//   bank's body right after it (4 KB aligned). A body piece that would pass
//   the end of sound memory is cut, with a console line.
// - Key-on: program -> the split holding the note -> its sample set -> the
//   first sample whose velocity range holds 127 -> its Vagi entry. The voice
//   starts at the entry's body offset with the sample's ADSR; its pitch is
//   the entry's rate relative to 48 kHz, moved by the note's distance from
//   the sample's base note plus the program's and split's transpose, and by
//   the detunes, counted in cents. Its volume is the following volume
//   command times the program's and the sample's volume (of 127).
// - Voices: the main processor allocates; a key-on names the voice. Only
//   the voices of its masks (sound command 2) take effect commands, so the
//   stream voices (core 1, 16-21) are never disturbed. The status reports a
//   voice busy from its key-on until its release or its data end.
// - Reverb: the settings and the return volume are kept; the sound
//   processor model has no reverb unit, so they do not change the mix.
// - Streams: see pw2str.cpp.
#include "system/iopdrv/pw2drv.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/iop/iopkernel.h"
#include "platform/iop/sif.h"
#include "platform/spu2/libsd.h"
#include "platform/spu2/spu2.h"
#include "system/iopdrv/sndbank.h"

namespace pw2 {

namespace {

constexpr int kRecvSize = kSndPacketSize + 16;
constexpr int kReplySize = 128;

struct Bank {
  int ready;           // a header was accepted
  uint32_t body_base;  // sound memory
  uint32_t body_size;
  uint32_t loaded;  // body bytes moved so far
};

struct VoiceInfo {
  uint16_t base_pitch;
  int16_t gain;  // program x sample volume, 0..0x4000
};

struct Driver {
  uint32_t recv, reply, bank_area, stream_area, staging;
  sceSifServeData sd;
  sceSifQueueData qd;
  uint32_t mask[2];
  int cur_bank;  // bank whose body the pieces fill
  Bank bank[2];
  VoiceInfo voice[2][24];
  int eff_mode[2], eff_depth[2][2], eff_delay[2], eff_feed[2], evol;
};

Driver D;

uint16_t rd16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

// The bank's header in its slot: its own size, cut to the slot.
bool header_view(int bank, const uint8_t*& hd, uint32_t& size) {
  if (!D.bank[bank].ready) return false;
  hd = static_cast<const uint8_t*>(iop_mem(D.bank_area + bank * kBankSlotSize, kBankSlotSize));
  const auto* head = reinterpret_cast<const sndbank::Head*>(hd + sndbank::kHeadAt);
  size = std::min<uint32_t>(head->headerSize, kBankSlotSize);
  return true;
}

bool find_tone(int bank, int program, int note, sndbank::Tone& t) {
  const uint8_t* hd = nullptr;
  uint32_t size = 0;
  return header_view(bank, hd, size) && sndbank::find_tone(hd, size, D.bank[bank].body_size, program, note, t);
}

bool se_voice(uint8_t v, int& core, int& voice) {
  core = v & 1;
  voice = (v >> 1) & 0x1f;
  return voice < 24 && (D.mask[core] >> voice & 1);
}

uint16_t entry(int core, int voice, uint16_t reg) {
  return static_cast<uint16_t>(reg | SD_VOICE(voice) | (core ? SD_CORE_1 : SD_CORE_0));
}

void key_on(uint8_t v, int bank, int program, int note) {
  int core, voice;
  if (!se_voice(v, core, voice)) return;
  sndbank::Tone t;
  if (bank < 0 || bank > 1 || !find_tone(bank, program, note, t)) {
    std::printf("PW2: no tone for bank %d program %d note %d\n", bank, program, note);
    return;
  }
  const double semis = note - t.smpl->baseNote + t.prog->transpose + t.split->transpose +
                       (t.smpl->detune + t.prog->detune + t.split->detune) / 100.0;
  const double pitch = t.vagi->rate * 4096.0 / spu2::kRate * std::pow(2.0, semis / 12.0);
  VoiceInfo& vi = D.voice[core][voice];
  vi.base_pitch = static_cast<uint16_t>(std::clamp(std::lround(pitch), 0L, 0x3fffL));
  vi.gain = static_cast<int16_t>(t.prog->volume * t.smpl->volume * 0x4000 / (127 * 127));
  const uint32_t addr = D.bank[bank].body_base + t.vagi->offset;
  sceSdSetAddr(entry(core, voice, SD_VA_SSA), addr);
  sceSdSetAddr(entry(core, voice, SD_VA_LSAX), addr);
  sceSdSetParam(entry(core, voice, SD_VP_ADSR1), t.smpl->adsr1);
  sceSdSetParam(entry(core, voice, SD_VP_ADSR2), t.smpl->adsr2);
  sceSdSetParam(entry(core, voice, SD_VP_PITCH), vi.base_pitch);
  sceSdSetParam(entry(core, voice, SD_VP_VOLL), 0);
  sceSdSetParam(entry(core, voice, SD_VP_VOLR), 0);
  sceSdSetSwitch(static_cast<uint16_t>(SD_S_KON | core), 1u << voice);
}

// A volume command's side (-16384..16384) times the tone's gain, as a 15-bit
// register value.
uint16_t voice_vol(int side, int gain) {
  const int v = std::clamp(side * gain / 0x4000, -0x4000, 0x3fff);
  return static_cast<uint16_t>(v) & 0x7fff;
}

void play_packet(const uint8_t* p, int size) {
  if (size < 2) return;
  const uint8_t* end = p + size;
  int n = rd16(p);
  p += 2;
  auto need = [&](int bytes) { return end - p >= bytes; };
  for (; n > 0 && need(1); --n) {
    int core, voice;
    switch (*p) {
      case SNDCMD_KEYON:
        if (!need(6)) return;
        key_on(p[1], p[3], p[4], p[5]);
        p += 6;
        break;
      case SNDCMD_KEYOFF:
        if (!need(2)) return;
        if (se_voice(p[1], core, voice)) sceSdSetSwitch(static_cast<uint16_t>(SD_S_KOFF | core), 1u << voice);
        p += 2;
        break;
      case SNDCMD_KEYOFFALL:
        for (int c = 0; c < 2; ++c) sceSdSetSwitch(static_cast<uint16_t>(SD_S_KOFF | c), D.mask[c]);
        p += 1;
        break;
      case SNDCMD_PITCH:
        if (!need(4)) return;
        if (se_voice(p[1], core, voice)) {
          const uint32_t pitch = uint32_t{D.voice[core][voice].base_pitch} * rd16(p + 2) / 4096;
          sceSdSetParam(entry(core, voice, SD_VP_PITCH), static_cast<uint16_t>(std::min<uint32_t>(pitch, 0x3fff)));
        }
        p += 4;
        break;
      case SNDCMD_VOL:
        if (!need(6)) return;
        if (se_voice(p[1], core, voice)) {
          const int gain = D.voice[core][voice].gain;
          sceSdSetParam(entry(core, voice, SD_VP_VOLL), voice_vol(static_cast<int16_t>(rd16(p + 2)), gain));
          sceSdSetParam(entry(core, voice, SD_VP_VOLR), voice_vol(static_cast<int16_t>(rd16(p + 4)), gain));
        }
        p += 6;
        break;
      case SNDCMD_MVOL:
        p += 1;
        break;
      case SNDCMD_MVOLALL:
        if (!need(5)) return;
        for (int c = 0; c < 2; ++c) {
          sceSdSetParam(static_cast<uint16_t>(SD_P_MVOLL | c), rd16(p + 1) & 0x7fff);
          sceSdSetParam(static_cast<uint16_t>(SD_P_MVOLR | c), rd16(p + 3) & 0x7fff);
        }
        p += 5;
        break;
      case SNDCMD_EFFECT: {
        if (!need(9)) return;
        const int c = p[1] & 1;
        D.eff_mode[c] = p[2];
        D.eff_depth[c][0] = rd16(p + 3);
        D.eff_depth[c][1] = rd16(p + 5);
        D.eff_delay[c] = p[7];
        D.eff_feed[c] = p[8];
        p += 9;
        break;
      }
      case SNDCMD_EVOL:
        if (!need(3)) return;
        D.evol = rd16(p + 1);
        p += 3;
        break;
      default:
        std::printf("PW2: bad sound command %d\n", *p);
        return;
    }
  }
}

void accept_header(int bank) {
  if (bank < 0 || bank > 1) return;
  Bank& b = D.bank[bank];
  const auto* h = static_cast<const uint8_t*>(iop_mem(D.bank_area + bank * kBankSlotSize, kBankSlotSize));
  const auto* head = reinterpret_cast<const sndbank::Head*>(h + sndbank::kHeadAt);
  b.ready = sndbank::is_header(h, kBankSlotSize);
  if (!b.ready) {
    std::printf("PW2: bank %d header is not a sound bank\n", bank);
    return;
  }
  if (head->headerSize > kBankSlotSize) std::printf("PW2: bank %d header of %u bytes is cut\n", bank, head->headerSize);
  b.body_size = head->bodySize;
  b.loaded = 0;
  b.body_base = bank == 0 ? kMainBodyBase : (D.bank[0].body_base + D.bank[0].body_size + 0xfff) & ~0xfffu;
  D.cur_bank = bank;
}

void body_piece() {
  Bank& b = D.bank[D.cur_bank];
  if (!b.ready || b.loaded >= b.body_size) return;
  uint32_t n = std::min(kBodyPiece, b.body_size - b.loaded);
  const uint32_t dst = b.body_base + b.loaded;
  if (dst >= spu2::kMemBytes || n > spu2::kMemBytes - dst) {
    std::printf("PW2: bank %d body does not fit in sound memory\n", D.cur_bank);
    n = dst >= spu2::kMemBytes ? 0 : spu2::kMemBytes - dst;
  }
  if (n) sceSdVoiceTrans(0, SD_TRANS_MODE_WRITE, D.bank_area + kBankWindow, dst, n);
  b.loaded += std::min(kBodyPiece, b.body_size - b.loaded);
}

void status(int32_t* w) {
  for (int c = 0; c < 2; ++c) {
    uint32_t busy = 0;
    for (int v = 0; v < 24; ++v) {
      if ((D.mask[c] >> v & 1) && sceSdVoiceSounding(c, v)) busy |= 1u << v;
    }
    w[c] = static_cast<int32_t>(busy);
  }
  str_status(&w[2], &w[3]);
}

void* serve(unsigned int cmd, void* data, int size) {
  auto* reply = static_cast<int32_t*>(iop_mem(D.reply, kReplySize));
  std::memset(reply, 0, kReplySize);
  const auto* arg = static_cast<const int32_t*>(data);
  const int fn = rpc_function(cmd);
  switch (rpc_service(cmd)) {
    case 0:
      if (fn == 1) status(reply);
      break;
    case 1:
      if (fn == 0) reply[0] = static_cast<int32_t>(D.stream_area);
      if (fn == 1 && size >= static_cast<int>(sizeof(STRINFO))) str_info(*static_cast<const STRINFO*>(data));
      break;
    case 2:
      switch (fn) {
        case 0:
          reply[0] = static_cast<int32_t>(D.bank_area);
          break;
        case 1:
          play_packet(static_cast<const uint8_t*>(data), size);
          break;
        case 2:
          D.mask[0] = static_cast<uint32_t>(arg[0]) & 0xffffff;
          D.mask[1] = static_cast<uint32_t>(arg[1]) & 0xffffff & ~(0xffu << kClipVoice0);
          break;
        case 3:
          accept_header(arg[0]);
          break;
        case 4:
          body_piece();
          break;
        default:
          break;
      }
      break;
    default:
      break;
  }
  return reply;
}

int vblank(void*) {
  str_tick();
  return 1;
}

const bool kRegistered = iop::register_module(kModuleName, &start);

}  // namespace

uint32_t bank_area() { return D.bank_area; }
uint32_t stream_area() { return D.stream_area; }
uint32_t staging_area() { return D.staging; }
uint32_t bank_body_base(int bank) { return D.bank[bank & 1].body_base; }
uint32_t bank_body_loaded(int bank) { return D.bank[bank & 1].loaded; }

int start(int, char**) {
  (void)kRegistered;
  D = Driver{};
  D.recv = AllocSysMemory(0, kRecvSize, nullptr);
  D.reply = AllocSysMemory(0, kReplySize, nullptr);
  D.bank_area = AllocSysMemory(0, kBankAreaSize, nullptr);
  D.stream_area = AllocSysMemory(0, kStreamAreaSize, nullptr);
  D.staging = AllocSysMemory(0, 2 * kRingHalf, nullptr);
  if (!D.recv || !D.reply || !D.bank_area || !D.stream_area || !D.staging) {
    std::printf("PW2: not enough IOP memory\n");
    return 1;
  }
  sceSdInit(0);
  str_reset();
  sceSifInitRpc(0);
  sceSifSetRpcQueue(&D.qd, GetThreadIdIop());
  sceSifRegisterRpc(&D.sd, kSndRpcServer, &serve, iop_mem(D.recv, kRecvSize), kRecvSize, nullptr, nullptr, &D.qd);
  RegisterVblankHandler(0, 32, &vblank, nullptr);
  return 0;
}

}  // namespace pw2
