/*
 * Gives IOP code access to the sound processor by reading and writing its voices and cores
 * directly, keeping no state of its own. The register calls take the core and voice from the low
 * byte of the entry and choose the register by the high byte. A register that a call does not
 * handle ends in ee::fatal rather than being ignored. Sample data is copied into sound memory
 * separately, by sceSdVoiceTrans.
 */
#include "platform/spu2/libsd.h"

#include <cstring>

#include "platform/console.h"
#include "platform/ee/memory.h"
#include "platform/iop/iop.h"
#include "platform/iop/iopkernel.h"
#include "platform/spu2/spu2.h"

namespace {

spu2::Spu2& spu() { return *platform::console().spu2; }
int core_of(uint16_t e) { return e & 1; }
// The field can hold 0-31, more than a core has voices, hence the check. Entry 0x0205 splits into
// core 1, voice 2 and register 0x0200, the pitch.
int voice_of(uint16_t e) {
  const int v = (e >> 1) & 0x1f;
  if (v >= spu2::kVoicesPerCore) ee::fatal("libsd: entry 0x%04x names voice %d", e, v);
  return v;
}
// A 15-bit signed volume register value.
int16_t vol15(uint16_t v) { return static_cast<int16_t>(static_cast<int16_t>(v << 1) >> 1); }

}  // namespace

int sceSdInit(int) {
  auto& s = spu();
  for (int c = 0; c < spu2::kCores; ++c) {
    // The mask has 24 bits set, so one call keys off every voice it can name.
    s.key_off(c, 0xffffff);
    s.set_master(c, 0, 0);
  }
  return 0;
}

void sceSdSetParam(uint16_t entry, uint16_t value) {
  auto& s = spu();
  const int c = core_of(entry);
  // Master volumes belong to a core, so they are handled before voice_of runs, and voice bits in
  // such an entry are ignored.
  switch (entry & 0xff00) {
    case SD_P_MVOLL:
      // set_master takes both sides at once, so the other side is read back to keep it unchanged.
      s.set_master(c, vol15(value), s.master(c, 1));
      return;
    case SD_P_MVOLR:
      s.set_master(c, s.master(c, 0), vol15(value));
      return;
    default:
      break;
  }
  spu2::Voice& v = s.voice(c, voice_of(entry));
  switch (entry & 0xff00) {
    case SD_VP_VOLL:
      // vol15 drops bit 15 and takes bit 14 as the sign: 0x3fff is stored as 16383 and 0x4000 as
      // -16384.
      v.voll = vol15(value);
      break;
    case SD_VP_VOLR:
      v.volr = vol15(value);
      break;
    case SD_VP_PITCH:
      // Only 14 bits are kept, so a larger value wraps: 0x4001 is stored as 1.
      v.pitch = value & 0x3fff;
      break;
    case SD_VP_ADSR1:
      v.env.adsr1 = value;
      break;
    case SD_VP_ADSR2:
      v.env.adsr2 = value;
      break;
    default:
      ee::fatal("libsd: no parameter 0x%04x to set", entry);
  }
}

uint16_t sceSdGetParam(uint16_t entry) {
  auto& s = spu();
  const int c = core_of(entry);
  switch (entry & 0xff00) {
    case SD_P_MVOLL:
      // Undoes the sign extension, so the caller gets its 15 bits back: -16384 reads as 0x4000.
      return static_cast<uint16_t>(s.master(c, 0)) & 0x7fff;
    case SD_P_MVOLR:
      return static_cast<uint16_t>(s.master(c, 1)) & 0x7fff;
    default:
      break;
  }
  const spu2::Voice& v = s.voice(c, voice_of(entry));
  switch (entry & 0xff00) {
    case SD_VP_VOLL:
      return static_cast<uint16_t>(v.voll) & 0x7fff;
    case SD_VP_VOLR:
      return static_cast<uint16_t>(v.volr) & 0x7fff;
    case SD_VP_PITCH:
      return v.pitch;
    case SD_VP_ADSR1:
      return v.env.adsr1;
    case SD_VP_ADSR2:
      return v.env.adsr2;
    case SD_VP_ENVX:
      return static_cast<uint16_t>(v.env.level);
    default:
      ee::fatal("libsd: no parameter 0x%04x to read", entry);
  }
}

void sceSdSetSwitch(uint16_t entry, uint32_t value) {
  auto& s = spu();
  const int c = core_of(entry);
  switch (entry & 0xff00) {
    case SD_S_KON:
      s.key_on(c, value & 0xffffff);
      break;
    case SD_S_KOFF:
      s.key_off(c, value & 0xffffff);
      break;
    case SD_S_ENDX:
      s.clear_endx(c, value);
      break;
    default:
      ee::fatal("libsd: no switch 0x%04x", entry);
  }
}

uint32_t sceSdGetSwitch(uint16_t entry) {
  if ((entry & 0xff00) != SD_S_ENDX) ee::fatal("libsd: switch 0x%04x cannot be read", entry);
  return spu().endx(core_of(entry));
}

void sceSdSetAddr(uint16_t entry, uint32_t value) {
  spu2::Voice& v = spu().voice(core_of(entry), voice_of(entry));
  if (value >= spu2::kMemBytes) ee::fatal("libsd: address 0x%x lies outside sound memory", value);
  switch (entry & 0xff00) {
    case SD_VA_SSA:
      // Rounds down to the start of a 16-byte block: 0x1234 becomes 0x1230.
      v.ssa = value & ~15u;
      break;
    case SD_VA_LSAX:
      v.lsa = value & ~15u;
      break;
    default:
      ee::fatal("libsd: no address 0x%04x to set", entry);
  }
}

uint32_t sceSdGetAddr(uint16_t entry) {
  const spu2::Voice& v = spu().voice(core_of(entry), voice_of(entry));
  switch (entry & 0xff00) {
    case SD_VA_SSA:
      return v.ssa;
    case SD_VA_LSAX:
      return v.lsa;
    case SD_VA_NAX:
      // A block_addr of 0xffffffff means that there is no block address to report, and nax is
      // returned instead.
      return v.block_addr == 0xffffffffu ? v.nax : v.block_addr;
    default:
      ee::fatal("libsd: no address 0x%04x to read", entry);
  }
}

// The channel and mode are ignored: data goes from IOP memory to sound memory whatever they say.
int sceSdVoiceTrans(int, uint16_t, uint32_t iop_addr, uint32_t spu_addr, uint32_t size) {
  std::memcpy(spu().mem(spu_addr, size), platform::console().iop->mem(iop_addr, size), size);
  return static_cast<int>(size);
}

// The answer is constant because sceSdVoiceTrans copies everything before it returns, so no
// transfer is ever pending.
int sceSdVoiceTransStatus(int, int) { return 1; }

bool sceSdVoiceSounding(int core, int voice) { return spu().sounding(core, voice); }
