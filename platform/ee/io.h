// The EE's memory-mapped hardware registers.
//
// Game code writes registers the way the console's headers let it:
//   *T0_MODE = 0x83;   DPUT_D1_QWC(n);   u_int c = *T0_COUNT;
// Each register name is a small proxy whose accesses go to the unit that owns
// the address.
#pragma once

#include <cstdint>

#include "platform/ee/eetypes.h"

namespace ee {

// Stops the program when no unit has 32-bit registers at addr; the FIFO addresses count as such.
uint32_t io_read32(uint32_t addr);
// The owning unit handles the write before this returns, so a write that starts a DMA transfer may
// run all of it inside the call.
void io_write32(uint32_t addr, uint32_t value);
// One access for the IPU and the GS; elsewhere it is put together from the 32-bit registers at
// addr and addr + 4.
uint64_t io_read64(uint32_t addr);
// Only the IPU and the GS receive all 64 bits. Other units get the low 32.
void io_write64(uint32_t addr, uint64_t value);
// Accepts only the VIF0, VIF1, GIF and IPU FIFO addresses. The pointer must give 16 readable
// bytes.
void io_write128(uint32_t addr, const void* qword16);
// Only the IPU FIFO range can be read this way; the pointer must have room for 16 bytes.
void io_read128(uint32_t addr, void* qword16);

// A 32-bit register reference: reads and writes go to the bus.
template <uint32_t A>
struct IoRef32 {
  // Each conversion is a new read of the unit, so code that needs one consistent value should copy
  // it into a variable first.
  operator uint32_t() const { return io_read32(A); }  // NOLINT(google-explicit-constructor)
  // Const because the proxy has no state of its own to change. The result is the proxy, not v:
  // using it as a number reads the register back.
  const IoRef32& operator=(uint32_t v) const {
    io_write32(A, v);
    return *this;
  }
  // A read followed by a write of the whole word, which matters where writing 1 has an effect. If
  // D_STAT holds 0x00040004, |= 0x2 writes 0x00040006, and under the rule of Dstat::write that
  // also clears channel 2's status bit and toggles its mask bit off.
  const IoRef32& operator|=(uint32_t v) const { return *this = io_read32(A) | v; }
  // Has the same two accesses as |=, so bits that survive the mask are written back as 1.
  const IoRef32& operator&=(uint32_t v) const { return *this = io_read32(A) & v; }
};

// A register name: `*NAME` is the register.
template <uint32_t A>
struct IoReg32 {
  // Makes an empty proxy without touching the bus; the access happens when the proxy is converted
  // or assigned.
  IoRef32<A> operator*() const { return {}; }
  // Gives the bare address at compile time; unit_of builds its ranges from these.
  static constexpr uint32_t addr = A;
};

// The GS's privileged registers are 64 bits wide.
template <uint32_t A>
struct IoRef64 {
  // A 64-bit read, so a 32-bit variable on the receiving side keeps just the low half.
  operator uint64_t() const { return io_read64(A); }  // NOLINT(google-explicit-constructor)
  // Replaces the whole register. There is no |= or &= here, so changing single bits takes an
  // explicit read and write.
  const IoRef64& operator=(uint64_t v) const {
    io_write64(A, v);
    return *this;
  }
};
template <uint32_t A>
struct IoReg64 {
  IoRef64<A> operator*() const { return {}; }
  static constexpr uint32_t addr = A;
};

}  // namespace ee

// One use defines three things: PW_IOREG32(T0_MODE, 0x10000010) gives the name T0_MODE and the
// functions DPUT_T0_MODE and DGET_T0_MODE. All are inline, so the header can be included in many
// sources without duplicate definitions.
#define PW_IOREG32(name, addr)                                     \
  inline constexpr ee::IoReg32<addr> name{};                       \
  inline void DPUT_##name(uint32_t v) { ee::io_write32(addr, v); } \
  inline uint32_t DGET_##name() { return ee::io_read32(addr); }

// Timers
PW_IOREG32(T0_COUNT, 0x10000000)
PW_IOREG32(T0_MODE, 0x10000010)
PW_IOREG32(T0_COMP, 0x10000020)
PW_IOREG32(T0_HOLD, 0x10000030)
PW_IOREG32(T1_COUNT, 0x10000800)
PW_IOREG32(T1_MODE, 0x10000810)
PW_IOREG32(T1_COMP, 0x10000820)
PW_IOREG32(T1_HOLD, 0x10000830)
PW_IOREG32(T2_COUNT, 0x10001000)
PW_IOREG32(T2_MODE, 0x10001010)
PW_IOREG32(T2_COMP, 0x10001020)
PW_IOREG32(T3_COUNT, 0x10001800)
PW_IOREG32(T3_MODE, 0x10001810)
PW_IOREG32(T3_COMP, 0x10001820)

// Interrupt controller
PW_IOREG32(I_STAT, 0x1000f000)
PW_IOREG32(I_MASK, 0x1000f010)

// GIF
PW_IOREG32(GIF_CTRL, 0x10003000)
PW_IOREG32(GIF_MODE, 0x10003010)
PW_IOREG32(GIF_STAT, 0x10003020)
PW_IOREG32(GIF_TAG0, 0x10003040)
PW_IOREG32(GIF_TAG1, 0x10003050)
PW_IOREG32(GIF_TAG2, 0x10003060)
PW_IOREG32(GIF_TAG3, 0x10003070)

// VIF0 / VIF1
PW_IOREG32(VIF0_STAT, 0x10003800)
PW_IOREG32(VIF0_FBRST, 0x10003810)
PW_IOREG32(VIF0_ERR, 0x10003820)
PW_IOREG32(VIF0_MARK, 0x10003830)
PW_IOREG32(VIF0_CYCLE, 0x10003840)
PW_IOREG32(VIF0_MODE, 0x10003850)
PW_IOREG32(VIF0_NUM, 0x10003860)
PW_IOREG32(VIF0_MASK, 0x10003870)
PW_IOREG32(VIF0_CODE, 0x10003880)
PW_IOREG32(VIF0_ITOPS, 0x10003890)
PW_IOREG32(VIF0_ITOP, 0x100038d0)
PW_IOREG32(VIF1_STAT, 0x10003c00)
PW_IOREG32(VIF1_FBRST, 0x10003c10)
PW_IOREG32(VIF1_ERR, 0x10003c20)
PW_IOREG32(VIF1_MARK, 0x10003c30)
PW_IOREG32(VIF1_CYCLE, 0x10003c40)
PW_IOREG32(VIF1_MODE, 0x10003c50)
PW_IOREG32(VIF1_NUM, 0x10003c60)
PW_IOREG32(VIF1_MASK, 0x10003c70)
PW_IOREG32(VIF1_CODE, 0x10003c80)
PW_IOREG32(VIF1_ITOPS, 0x10003c90)
PW_IOREG32(VIF1_BASE, 0x10003ca0)
PW_IOREG32(VIF1_OFST, 0x10003cb0)
PW_IOREG32(VIF1_TOPS, 0x10003cc0)
PW_IOREG32(VIF1_ITOP, 0x10003cd0)
PW_IOREG32(VIF1_TOP, 0x10003ce0)
PW_IOREG32(VIF0_R0, 0x10003900)
PW_IOREG32(VIF0_R1, 0x10003910)
PW_IOREG32(VIF0_R2, 0x10003920)
PW_IOREG32(VIF0_R3, 0x10003930)
PW_IOREG32(VIF0_C0, 0x10003940)
PW_IOREG32(VIF0_C1, 0x10003950)
PW_IOREG32(VIF0_C2, 0x10003960)
PW_IOREG32(VIF0_C3, 0x10003970)
PW_IOREG32(VIF1_R0, 0x10003d00)
PW_IOREG32(VIF1_R1, 0x10003d10)
PW_IOREG32(VIF1_R2, 0x10003d20)
PW_IOREG32(VIF1_R3, 0x10003d30)
PW_IOREG32(VIF1_C0, 0x10003d40)
PW_IOREG32(VIF1_C1, 0x10003d50)
PW_IOREG32(VIF1_C2, 0x10003d60)
PW_IOREG32(VIF1_C3, 0x10003d70)

// DMA channels: CHCR +0, MADR +0x10, QWC +0x20, TADR +0x30, ASR0 +0x40, ASR1 +0x50, SADR +0x80
#define PW_DMA_CHANNEL(ch, base)     \
  PW_IOREG32(ch##_CHCR, base)        \
  PW_IOREG32(ch##_MADR, base + 0x10) \
  PW_IOREG32(ch##_QWC, base + 0x20)  \
  PW_IOREG32(ch##_TADR, base + 0x30) \
  PW_IOREG32(ch##_ASR0, base + 0x40) \
  PW_IOREG32(ch##_ASR1, base + 0x50) \
  PW_IOREG32(ch##_SADR, base + 0x80)
PW_DMA_CHANNEL(D0, 0x10008000)
PW_DMA_CHANNEL(D1, 0x10009000)
PW_DMA_CHANNEL(D2, 0x1000a000)
PW_DMA_CHANNEL(D3, 0x1000b000)
PW_DMA_CHANNEL(D4, 0x1000b400)
PW_DMA_CHANNEL(D5, 0x1000c000)
PW_DMA_CHANNEL(D6, 0x1000c400)
PW_DMA_CHANNEL(D7, 0x1000c800)
PW_DMA_CHANNEL(D8, 0x1000d000)
PW_DMA_CHANNEL(D9, 0x1000d400)
#undef PW_DMA_CHANNEL
PW_IOREG32(D_CTRL, 0x1000e000)
PW_IOREG32(D_STAT, 0x1000e010)
PW_IOREG32(D_PCR, 0x1000e020)
PW_IOREG32(D_SQWC, 0x1000e030)
PW_IOREG32(D_RBSR, 0x1000e040)
PW_IOREG32(D_RBOR, 0x1000e050)
PW_IOREG32(D_STADR, 0x1000e060)
PW_IOREG32(D_ENABLER, 0x1000f520)
PW_IOREG32(D_ENABLEW, 0x1000f590)

// IPU
PW_IOREG32(IPU_CMD, 0x10002000)
PW_IOREG32(IPU_CTRL, 0x10002010)
PW_IOREG32(IPU_BP, 0x10002020)
PW_IOREG32(IPU_TOP, 0x10002030)

// The FIFOs take and give whole quadwords (io_write128, io_read128).
namespace ee {
// Has no dereference operator, so *GIF_FIFO does not compile; callers pass addr to the 128-bit
// functions.
template <uint32_t A>
struct IoFifo128 {
  static constexpr uint32_t addr = A;
};
}  // namespace ee
// These addresses are also range limits in unit_of: each FIFO's range runs to the next one's
// address, so changing one moves its neighbour's end too.
inline constexpr ee::IoFifo128<0x10004000> VIF0_FIFO{};
inline constexpr ee::IoFifo128<0x10005000> VIF1_FIFO{};
inline constexpr ee::IoFifo128<0x10006000> GIF_FIFO{};
// The two IPU FIFOs are one quadword apart, and unit_of puts both in the same unit. This one opens
// the range, which ends at D0_CHCR.
inline constexpr ee::IoFifo128<0x10007000> IPU_out_FIFO{};
inline constexpr ee::IoFifo128<0x10007010> IPU_in_FIFO{};

// The 64-bit counterpart of PW_IOREG32. Its functions carry the full value, so a GS register is
// written in one call rather than in two halves.
#define PW_IOREG64(name, addr)                                     \
  inline constexpr ee::IoReg64<addr> name{};                       \
  inline void DPUT_##name(uint64_t v) { ee::io_write64(addr, v); } \
  inline uint64_t DGET_##name() { return ee::io_read64(addr); }
// GS privileged registers
PW_IOREG64(GS_PMODE, 0x12000000)
PW_IOREG64(GS_SMODE1, 0x12000010)
PW_IOREG64(GS_SMODE2, 0x12000020)
PW_IOREG64(GS_SRFSH, 0x12000030)
PW_IOREG64(GS_SYNCH1, 0x12000040)
PW_IOREG64(GS_SYNCH2, 0x12000050)
PW_IOREG64(GS_SYNCV, 0x12000060)
PW_IOREG64(GS_DISPFB1, 0x12000070)
PW_IOREG64(GS_DISPLAY1, 0x12000080)
PW_IOREG64(GS_DISPFB2, 0x12000090)
PW_IOREG64(GS_DISPLAY2, 0x120000a0)
PW_IOREG64(GS_EXTBUF, 0x120000b0)
PW_IOREG64(GS_EXTDATA, 0x120000c0)
PW_IOREG64(GS_EXTWRITE, 0x120000d0)
PW_IOREG64(GS_BGCOLOR, 0x120000e0)
PW_IOREG64(GS_CSR, 0x12001000)
PW_IOREG64(GS_IMR, 0x12001010)
PW_IOREG64(GS_BUSDIR, 0x12001040)
PW_IOREG64(GS_SIGLBLID, 0x12001080)
