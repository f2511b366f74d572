// Builds DMA chains and VIF/GIF streams word by word in console memory.
// A builder knows how many words its buffer holds (an array's own size, or
// the bound it is given) and fails the test instead of writing past it.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "platform/dma/chain.h"
#include "platform/ee/memory.h"

namespace testutil {

class Builder {
 public:
  static constexpr size_t kUnbounded = SIZE_MAX;

  // The whole array, or the array from word at_word on.
  template <typename T, size_t N>
  explicit Builder(T (&buffer)[N], size_t at_word = 0)
      : Builder(reinterpret_cast<uint32_t*>(buffer) + at_word,
                sizeof buffer / 4 - std::min(at_word, sizeof buffer / 4)) {}
  // capacity_words words at base.
  static Builder with_capacity(void* base, size_t capacity_words) { return Builder(base, capacity_words); }
  // A buffer of unknown size: prefer the forms above.
  explicit Builder(void* base) : Builder(base, kUnbounded) {}

  Builder& word(uint32_t v) {
    if (pos_ >= cap_) {
      if (!overrun_) ADD_FAILURE() << "packet builder: word " << pos_ << " is past its buffer of " << cap_ << " words";
      overrun_ = true;
      ++pos_;
      return *this;
    }
    base_[pos_++] = v;
    return *this;
  }
  Builder& words(std::initializer_list<uint32_t> ws) {
    for (uint32_t v : ws) word(v);
    return *this;
  }
  Builder& f(float v) {
    uint32_t u;
    std::memcpy(&u, &v, 4);
    return word(u);
  }
  Builder& dword(uint64_t v) { return word(static_cast<uint32_t>(v)).word(static_cast<uint32_t>(v >> 32)); }
  // Pads with zero words (VIF NOPs) to the next quadword.
  Builder& pad() {
    while (pos_ & 3) word(0);
    return *this;
  }
  // A DMA tag on the next quadword, with two VIFcodes in its upper half.
  Builder& tag(dma::TagId id, uint32_t qwc, uint32_t addr = 0, uint32_t code0 = 0, uint32_t code1 = 0) {
    pad();
    return dword(dma::make_tag(id, qwc, addr)).word(code0).word(code1);
  }
  // A GIF tag.
  Builder& giftag(uint32_t nloop, bool eop, uint32_t flg, uint32_t nreg, uint64_t regs, bool pre = false,
                  uint32_t prim = 0) {
    pad();
    const uint64_t lo = (nloop & 0x7fff) | uint64_t{eop} << 15 | uint64_t{pre} << 46 | uint64_t{prim & 0x7ff} << 47 |
                        uint64_t{flg & 3} << 58 | uint64_t{nreg & 0xf} << 60;
    return dword(lo).dword(regs);
  }
  // An A+D quadword.
  Builder& ad(uint32_t reg, uint64_t value) { return dword(value).dword(reg); }

  uint32_t* at(size_t word_index) const { return base_ + word_index; }
  size_t pos() const { return pos_; }
  // Console address of word i (default: the next word).
  uint32_t addr(size_t i) const { return ee_addr(base_ + i); }
  uint32_t addr() const { return addr(pos_); }
  uint32_t start() const { return ee_addr(base_); }
  uint32_t qwords() const { return static_cast<uint32_t>((pos_ + 3) / 4); }

 private:
  Builder(void* base, size_t capacity_words) : base_(static_cast<uint32_t*>(base)), cap_(capacity_words) {}

  uint32_t* base_;
  size_t cap_;
  size_t pos_ = 0;
  bool overrun_ = false;
};

constexpr uint32_t vifcode(uint32_t cmd, uint32_t num = 0, uint32_t imm = 0) {
  return cmd << 24 | (num & 0xff) << 16 | (imm & 0xffff);
}

}  // namespace testutil
