// The EE timers and the video timing: virtual time counted in fields.
//
// Every counter runs on virtual time (262.5 lines a field) except timer 0
// counting horizontal blanks under real load (the program's runs): its
// COUNT then advances with the host time spent since it was last written,
// 15,734 a second, capped at one field (262), so that the work meter shows
// what a frame really costs however long the host took.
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

  // Lines of virtual time since boot.
  double lines_now() const;

  // The host clock (seconds) that real load reads; null puts back the
  // steady clock. Tests turn real load on with a clock of their own.
  using HostClock = double (*)();
  void set_real_load(bool on, HostClock clock = nullptr);
  static constexpr uint32_t kRealLoadCap = 262;  // lines of one field, whole

 private:
  struct Counter {
    uint32_t mode = 0;
    uint32_t comp = 0;
    uint32_t hold = 0;
    double base = 0;      // ticks at which COUNT was 0 (while counting)
    uint32_t frozen = 0;  // COUNT while not counting; under real load, COUNT at the last write
    double host_at = 0;   // host seconds of the last write (real load)
  };
  double ticks(int n) const;
  bool real_load_count(int n) const;
  double host_now() const;

  Counter t_[4];
  uint64_t field_ = 0;
  bool real_load_ = false;
  HostClock clock_ = nullptr;
};

}  // namespace timer
