/*
 * Gives game code handles through which it drives the DMA controller. A handle is a block of
 * g_chan that stores no register values: each access works out from its own position in the array
 * which controller register it stands for, and goes there over ee::io_read32 or ee::io_write32.
 * The send calls need an idle channel, fill in the address and count, and write CHCR last, because
 * that write starts the transfer.
 */
#include "platform/dma/libdma.h"

#include "platform/console.h"
#include "platform/dma/dmac.h"
#include "platform/ee/io.h"
#include "platform/ee/memory.h"

namespace {

// The handles: one block per channel, in the program image.
sceDmaChan g_chan[dma::kChannels];

uint32_t raw_address(const volatile void* p) {
  const auto v = reinterpret_cast<uintptr_t>(p);
  if (v > 0xffffffffu) ee::bad_address(const_cast<const void*>(p));
  return static_cast<uint32_t>(v);
}

int index_of(const sceDmaChan* d) {
  const ptrdiff_t i = d - g_chan;
  if (i < 0 || i >= dma::kChannels) ee::fatal("DMA library: %p is not a channel handle", static_cast<const void*>(d));
  return static_cast<int>(i);
}

// TTE and TIE survive from the channel's present CHCR; the rest is rebuilt, so ASP returns to 0. A
// chain send (0x4) with TTE set writes 0x145.
void start(sceDmaChan* d, uint32_t mode_bits) {
  const uint32_t keep = static_cast<uint32_t>(d->chcr) & (dma::kChcrTte | dma::kChcrTie);
  d->chcr = dma::kChcrDir | mode_bits | keep | dma::kChcrStr;
}

}  // namespace

// Works only for registers inside g_chan. The qwc of handle 2 lies 0x140 bytes in: 0x140 / 0x90
// gives channel 2, remainder 0x20 the register offset.
uint32_t sceDmaReg::address() const {
  const auto here = reinterpret_cast<uintptr_t>(this);
  const auto base = reinterpret_cast<uintptr_t>(g_chan);
  const auto ch = static_cast<int>((here - base) / sizeof(sceDmaChan));
  return dma::channel_base(ch) + static_cast<uint32_t>((here - base) % sizeof(sceDmaChan));
}

sceDmaReg::operator uint32_t() const { return ee::io_read32(address()); }

const sceDmaReg& sceDmaReg::operator=(uint32_t v) const {
  ee::io_write32(address(), v);
  return *this;
}

uint32_t sceDmaReg::pointer_bits(const volatile void* p) { return raw_address(p); }

int sceDmaReset(int mode) {
  if (mode) platform::console().dmac->reset();
  return 0;
}

sceDmaChan* sceDmaGetChan(int id) { return id >= 0 && id < dma::kChannels ? &g_chan[id] : nullptr; }

int sceDmaSend(sceDmaChan* d, u_int tag) {
  index_of(d);
  if (sceDmaSync(d, 0, 0) != 0) return -1;
  d->qwc = 0;
  d->tadr = tag;
  start(d, 0x4);
  return 0;
}

int sceDmaSend(sceDmaChan* d, const volatile void* tag) { return sceDmaSend(d, raw_address(tag)); }

int sceDmaSendN(sceDmaChan* d, u_int addr, int qwc) {
  index_of(d);
  if (sceDmaSync(d, 0, 0) != 0) return -1;
  d->madr = addr;
  d->qwc = static_cast<uint32_t>(qwc);
  start(d, 0);
  return 0;
}

int sceDmaSendN(sceDmaChan* d, const volatile void* addr, int qwc) { return sceDmaSendN(d, raw_address(addr), qwc); }

int sceDmaSync(sceDmaChan* d, int mode, int timeout) {
  const int ch = index_of(d);
  auto& dmac = *platform::console().dmac;
  if (!dmac.busy(ch)) return 0;
  if (mode != 0) return 1;
  // Polling cannot help, as nothing in this call would release the channel, so any non-zero
  // time-out counts as expired at once.
  if (timeout != 0) return -1;
  const char* why = dmac.holdup(ch);
  ee::fatal("sceDmaSync: DMA %s can never end (%s): the console would wait here forever", dma::channel_name(ch),
            why ? why : "busy");
}

// With D_PCR 0x006 and D_STAT 0x004, bit 1 is left over and the result is 0; with no channel
// selected it is 1.
int CpCond0() { return (*D_PCR & 0x3ff & ~*D_STAT) == 0 ? 1 : 0; }

int DisableDmac(int channel) {
  const uint32_t bit = 1u << (16 + channel);
  const bool was = (*D_STAT & bit) != 0;
  if (was) *D_STAT = bit;  // writing a mask bit toggles it
  return was ? 1 : 0;
}

int EnableDmac(int channel) {
  const uint32_t bit = 1u << (16 + channel);
  const bool was = (*D_STAT & bit) != 0;
  // Skipped when already on, since the toggle would switch it off.
  if (!was) *D_STAT = bit;
  return was ? 1 : 0;
}
