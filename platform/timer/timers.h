// The EE timers and the video timing: virtual time counted in fields.
#pragma once

#include <chrono>
#include <cstdint>

#include "platform/settings.h"

namespace timer {

constexpr double kFieldsPerSecond = 60000.0 / 1001.0;  // 59.94
constexpr double kLinesPerField = 262.5;
constexpr double kLinesPerSecond = kFieldsPerSecond * kLinesPerField;  // about 15734
constexpr double kBusClock = 147456000.0;

class Timers {
 public:
  explicit Timers(const platform::TimerSettings& settings = {});
  void reset();

  // One field has passed (the vertical-blank wait).
  void advance_field();
  uint64_t field() const { return field_; }
  // The field now being shown: false even, true odd.
  bool odd_field() const { return (field_ & 1) != 0; }

  // Timer registers: 0x10000000 + n * 0x800: COUNT +0, MODE +0x10, COMP +0x20, HOLD +0x30.
  uint32_t io_read32(uint32_t addr);
  void io_write32(uint32_t addr, uint32_t value);

  // Lines elapsed since boot: virtual time at the field start, plus (when
  // the settings' real_load is set) the host time spent since then.
  double lines_now() const;

 private:
  struct Counter {
    uint32_t mode = 0;
    uint32_t comp = 0;
    uint32_t hold = 0;
    double base = 0;      // ticks at which COUNT was 0 (while counting)
    uint32_t frozen = 0;  // COUNT while not counting
  };
  double ticks(int n) const;

  Counter t_[4];
  uint64_t field_ = 0;
  bool real_load_ = false;
  std::chrono::steady_clock::time_point field_start_;
};

}  // namespace timer
