// The DMA library: channel handles, sends and synchronisation, and the
// kernel's DMA interrupt switches.
#pragma once

#include <cstdint>

#include "platform/ee/eetypes.h"

// One register of a channel's block, occupying its 16-byte slot. Reads and
// writes go to the DMA controller, as they would on the hardware registers.
struct sceDmaReg {
  operator uint32_t() const;  // NOLINT(google-explicit-constructor)
  const sceDmaReg& operator=(uint32_t v) const;
  template <class T>
  const sceDmaReg& operator=(T* p) const {  // a console address
    return *this = pointer_bits(p);
  }
  const sceDmaReg& operator|=(uint32_t v) const { return *this = static_cast<uint32_t>(*this) | v; }
  const sceDmaReg& operator&=(uint32_t v) const { return *this = static_cast<uint32_t>(*this) & v; }
  sceDmaReg() = default;
  sceDmaReg(const sceDmaReg&) = delete;
  sceDmaReg& operator=(const sceDmaReg&) = delete;

 private:
  static uint32_t pointer_bits(const volatile void* p);
  uint32_t address() const;
  uint32_t slot_[4] = {};
};

// A channel's register block as sceDmaGetChan hands it out. The handle is a
// console address, so records may keep it in an EEPtr; the members are the
// channel's registers (chcr |= 0x40 sets tag transfer).
struct sceDmaChan {
  sceDmaReg chcr;  // +0x00
  sceDmaReg madr;  // +0x10
  sceDmaReg qwc;   // +0x20
  sceDmaReg tadr;  // +0x30
  sceDmaReg as0;   // +0x40
  sceDmaReg as1;   // +0x50
  sceDmaReg p0[2];
  sceDmaReg sadr;  // +0x80
};
static_assert(sizeof(sceDmaChan) == 0x90);

// Channel numbers.
enum {
  SCE_DMA_VIF0 = 0,
  SCE_DMA_VIF1 = 1,
  SCE_DMA_GIF = 2,
  SCE_DMA_fromIPU = 3,
  SCE_DMA_toIPU = 4,
  SCE_DMA_fromSPR = 8,
  SCE_DMA_toSPR = 9,
};

// Resets the DMA controller (mode 1): every channel idle, DMA enabled.
int sceDmaReset(int mode);
// The handle of channel id (0-9), or null.
sceDmaChan* sceDmaGetChan(int id);
// Starts a source chain at tag (a console address; bit 31 marks a
// scratchpad address). Tag transfer and the tag interrupt stay as the
// channel's CHCR has them. Returns 0.
int sceDmaSend(sceDmaChan* d, const volatile void* tag);
int sceDmaSend(sceDmaChan* d, u_int tag);
// Sends qwc quadwords from addr in normal mode. Returns 0.
int sceDmaSendN(sceDmaChan* d, const volatile void* addr, int qwc);
int sceDmaSendN(sceDmaChan* d, u_int addr, int qwc);
// mode 0 waits until the channel is idle and returns 0; mode 1 returns 1
// while it is busy, else 0. A transfer that can never end (path 3 masked, DMA
// held) stops the program when waited for without a time-out, since the
// console would hang there; with a time-out the wait returns -1.
int sceDmaSync(sceDmaChan* d, int mode, int timeout);

// The processor's DMA-end condition (coprocessor 0's condition, what the
// BC0F and BC0T branches test): 1 when every channel whose bit (0-9) is set
// in D_PCR has its end-of-transfer bit set in D_STAT.
int CpCond0();

// Kernel calls: switch the DMA controller's end-of-transfer interrupt of a
// channel off and on (D_STAT mask bits). Return 1 when it was on before.
int DisableDmac(int channel);
int EnableDmac(int channel);
