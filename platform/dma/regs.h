// DMA controller register values as named-field types over their raw 32-bit
// words, with printers that show every field.
#pragma once

#include <cstdint>
#include <string>

#include "platform/dma/chain.h"

namespace dma {

// CHCR fields as bit masks, for code that builds a whole value at once.
constexpr uint32_t kChcrDir = 0x1, kChcrMod = 0xc, kChcrAsp = 0x30, kChcrTte = 0x40, kChcrTie = 0x80, kChcrStr = 0x100;

enum class Mode : uint8_t { Normal = 0, Chain = 1, Interleave = 2, Reserved = 3 };
const char* mode_name(Mode m);

// Channel control: DIR 0 (1 from memory), MOD 2-3, ASP 4-5 (call depth),
// TTE 6 (tag transfer), TIE 7 (tag interrupt), STR 8 (busy), TAG 16-31 (bits
// 16-31 of the last tag read: its PCE, ID and IRQ).
struct Chcr {
  uint32_t raw = 0;

  bool dir() const { return raw & kChcrDir; }
  Mode mod() const { return static_cast<Mode>((raw >> 2) & 3); }
  uint32_t asp() const { return (raw >> 4) & 3; }
  bool tte() const { return raw & kChcrTte; }
  bool tie() const { return raw & kChcrTie; }
  bool str() const { return raw & kChcrStr; }
  uint32_t tag() const { return raw >> 16; }
  TagId tag_id() const { return static_cast<TagId>((raw >> 28) & 7); }

  void set_str(bool on) { raw = on ? raw | kChcrStr : raw & ~kChcrStr; }
  void set_asp(uint32_t depth) { raw = (raw & ~kChcrAsp) | (depth & 3) << 4; }
  // Keeps bits 16-31 of a tag's first word.
  void set_tag(const Tag& t) { raw = (raw & 0xffff) | (static_cast<uint32_t>(t.raw) & 0xffff0000u); }
};
static_assert(sizeof(Chcr) == 4);

// D_STAT: CIS 0-9 (channel done), SIS 13 (stall), MEIS 14 (MFIFO empty),
// BEIS 15 (bus error), CIM 16-25 (channel interrupt masks), SIM 29, MEIM 30.
// A write of 1 clears a status bit and toggles a mask bit.
struct Dstat {
  uint32_t raw = 0;

  static constexpr uint32_t kStatusBits = 0x0000e3ff, kMaskBits = 0x63ff0000;
  static constexpr uint32_t kSis = 1u << 13, kMeis = 1u << 14, kBeis = 1u << 15;

  bool cis(int ch) const { return (raw >> ch) & 1; }
  bool sis() const { return raw & kSis; }
  bool meis() const { return raw & kMeis; }
  bool beis() const { return raw & kBeis; }
  bool cim(int ch) const { return (raw >> (16 + ch)) & 1; }
  bool sim() const { return (raw >> 29) & 1; }
  bool meim() const { return (raw >> 30) & 1; }

  void set_cis(int ch) { raw |= 1u << ch; }
  void set_meis() { raw |= kMeis; }
  // The register write.
  void write(uint32_t value) { raw = (raw & ~(value & kStatusBits)) ^ (value & kMaskBits); }
};
static_assert(sizeof(Dstat) == 4);

// "CHCR DIR=1 MOD=CHAIN ASP=0 TTE=1 TIE=0 STR=1 TAG=0x7000 (END)"
std::string describe(Chcr c);
// "D_STAT CIS=0x004 SIS=0 MEIS=0 BEIS=0 CIM=0x000 SIM=0 MEIM=0"
std::string describe(Dstat s);

}  // namespace dma
