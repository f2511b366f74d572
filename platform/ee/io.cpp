/*
 * Routes each hardware register access to the unit that owns the address. unit_of sorts the
 * address into a unit by range, and the access functions switch on the result and call that unit
 * on the current console. The IPU and the GS are reached through 64-bit calls, the other register
 * units through 32-bit ones, and the FIFOs only through the 128-bit functions. An address with no
 * owner for the width asked for ends in no_register, which does not return.
 */
#include "platform/ee/io.h"

#include <cstring>

#include "platform/console.h"
#include "platform/dma/dmac.h"
#include "platform/ee/memory.h"
#include "platform/gif/gif.h"
#include "platform/gs/gs.h"
#include "platform/ipu/ipu.h"
#include "platform/kernel/kernel.h"
#include "platform/timer/timers.h"
#include "platform/vif/vif.h"

namespace ee {
namespace {

enum class Unit { Timers, Ipu, Gif, Vif0, Vif1, Vif0Fifo, Vif1Fifo, GifFifo, IpuFifo, Dmac, Intc, GsPriv, None };

// Each unit's registers run up to the next unit's first one.
Unit unit_of(uint32_t a) {
  // The limits are the register names' own addresses, so 0x10003c10 lies between VIF1_STAT and
  // VIF0_FIFO and belongs to VIF1. Gaps between registers also go to the unit below them.
  if (a >= T0_COUNT.addr && a < IPU_CMD.addr) return Unit::Timers;
  if (a >= IPU_CMD.addr && a < GIF_CTRL.addr) return Unit::Ipu;
  if (a >= GIF_CTRL.addr && a < VIF0_STAT.addr) return Unit::Gif;
  if (a >= VIF0_STAT.addr && a < VIF1_STAT.addr) return Unit::Vif0;
  if (a >= VIF1_STAT.addr && a < VIF0_FIFO.addr) return Unit::Vif1;
  if (a >= VIF0_FIFO.addr && a < VIF1_FIFO.addr) return Unit::Vif0Fifo;
  if (a >= VIF1_FIFO.addr && a < GIF_FIFO.addr) return Unit::Vif1Fifo;
  if (a >= GIF_FIFO.addr && a < IPU_out_FIFO.addr) return Unit::GifFifo;
  if (a >= IPU_out_FIFO.addr && a < D0_CHCR.addr) return Unit::IpuFifo;
  if (a >= D0_CHCR.addr && a < I_STAT.addr) return Unit::Dmac;
  // These two lie above I_STAT, inside the interrupt controller's range, so they must be tested
  // before it.
  if (a == D_ENABLER.addr || a == D_ENABLEW.addr) return Unit::Dmac;
  if (a >= I_STAT.addr && a < 0x10010000) return Unit::Intc;
  if (a >= GS_PMODE.addr && a < 0x12002000) return Unit::GsPriv;
  return Unit::None;
}

[[noreturn]] void no_register(const char* what, uint32_t a) {
  fatal("%s of address 0x%08x: no hardware register there", what, a);
}

}  // namespace

uint32_t io_read32(uint32_t a) {
  auto& c = platform::console();
  switch (unit_of(a)) {
    case Unit::Timers:
      return c.timers->io_read32(a);
    case Unit::Ipu:
      // Reads the aligned 64-bit register and picks the half: for 0x10002014 it reads 0x10002010
      // and shifts right by 32.
      return static_cast<uint32_t>(c.ipu->io_read64(a & ~7u) >> ((a & 4) * 8));
    case Unit::Gif:
      return c.gif->io_read32(a);
    case Unit::Vif0:
      return c.vif0->io_read32(a);
    case Unit::Vif1:
      return c.vif1->io_read32(a);
    case Unit::Dmac:
      return c.dmac->io_read32(a);
    case Unit::Intc:
      return c.kernel->io_read32(a);
    case Unit::GsPriv:
      return static_cast<uint32_t>(c.gs->priv_read64(a & ~7u) >> ((a & 4) * 8));
    default:
      no_register("32-bit read", a);
  }
}

void io_write32(uint32_t a, uint32_t v) {
  auto& c = platform::console();
  switch (unit_of(a)) {
    case Unit::Timers:
      c.timers->io_write32(a, v);
      return;
    case Unit::Ipu:
      // The value is widened with zero upper bits, and the address goes on unaligned.
      c.ipu->io_write64(a, v);
      return;
    case Unit::Gif:
      c.gif->io_write32(a, v);
      return;
    case Unit::Vif0:
      c.vif0->io_write32(a, v);
      return;
    case Unit::Vif1:
      c.vif1->io_write32(a, v);
      return;
    case Unit::Dmac:
      c.dmac->io_write32(a, v);
      return;
    case Unit::Intc:
      c.kernel->io_write32(a, v);
      return;
    case Unit::GsPriv:
      c.gs->priv_write64(a, v);
      return;
    default:
      no_register("32-bit write", a);
  }
}

uint64_t io_read64(uint32_t a) {
  auto& c = platform::console();
  switch (unit_of(a)) {
    case Unit::Ipu:
      return c.ipu->io_read64(a);
    case Unit::GsPriv:
      return c.gs->priv_read64(a);
    default:
      // Two separate accesses, in no fixed order, supply the low word from a and the high word
      // from a + 4; both must be readable registers.
      return io_read32(a) | static_cast<uint64_t>(io_read32(a + 4)) << 32;
  }
}

void io_write64(uint32_t a, uint64_t v) {
  auto& c = platform::console();
  switch (unit_of(a)) {
    case Unit::Ipu:
      c.ipu->io_write64(a, v);
      return;
    case Unit::GsPriv:
      c.gs->priv_write64(a, v);
      return;
    default:
      // The upper 32 bits are dropped here; nothing is written to a + 4.
      io_write32(a, static_cast<uint32_t>(v));
      return;
  }
}

void io_write128(uint32_t a, const void* q) {
  auto& c = platform::console();
  switch (unit_of(a)) {
    case Unit::Vif0Fifo:
      c.vif0->fifo_write(q);
      return;
    case Unit::Vif1Fifo:
      c.vif1->fifo_write(q);
      return;
    case Unit::GifFifo:
      c.gif->fifo_write(q);
      return;
    case Unit::IpuFifo:
      // Both IPU FIFOs fall in this range, so the address goes along to tell them apart.
      c.ipu->fifo_write(a, q);
      return;
    default:
      no_register("128-bit write", a);
  }
}

void io_read128(uint32_t a, void* q) {
  auto& c = platform::console();
  switch (unit_of(a)) {
    case Unit::IpuFifo:
      c.ipu->fifo_read(a, q);
      return;
    default:
      no_register("128-bit read", a);
  }
}

}  // namespace ee
