/*
 * Computes the EE counters from elapsed video time instead of ticking them. lines_now turns the
 * field count into lines, ticks scales these to a counter's clock source, and COUNT is the result
 * less the counter's base. Without real_load, time stands still between calls of advance_field.
 */
#include "platform/timer/timers.h"

#include <cmath>

#include "platform/ee/io.h"

namespace timer {
namespace {

// A counter's registers, as offsets from its COUNT; the counters lie 0x800
// apart.
constexpr uint32_t kCount = 0, kMode = T0_MODE.addr - T0_COUNT.addr, kComp = T0_COMP.addr - T0_COUNT.addr,
                   kHold = T0_HOLD.addr - T0_COUNT.addr;
static_assert(T1_COUNT.addr - T0_COUNT.addr == 0x800 && T3_MODE.addr - T3_COUNT.addr == kMode);

}  // namespace

Timers::Timers(const platform::TimerSettings& settings) : real_load_(settings.real_load) { reset(); }

void Timers::reset() {
  for (auto& c : t_) c = Counter{};
  field_ = 0;
  field_start_ = std::chrono::steady_clock::now();
}

void Timers::advance_field() {
  ++field_;
  field_start_ = std::chrono::steady_clock::now();
}

double Timers::lines_now() const {
  double lines = static_cast<double>(field_) * kLinesPerField;
  if (real_load_) {
    const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - field_start_;
    lines += spent.count() * kLinesPerSecond;
  }
  return lines;
}

// Ticks of counter n's clock source since boot.
double Timers::ticks(int n) const {
  const double lines = lines_now();
  switch (t_[n].mode & 3) {
    case 0:
      return lines / kLinesPerSecond * kBusClock;
    case 1:
      return lines / kLinesPerSecond * kBusClock / 16;
    case 2:
      return lines / kLinesPerSecond * kBusClock / 256;
    default:
      return lines;  // horizontal blanks
  }
}

uint32_t Timers::io_read32(uint32_t addr) {
  // Bits 11 and 12 select the counter: 0x10001810 is MODE of counter 3.
  const int n = (addr >> 11) & 3;
  const Counter& c = t_[n];
  switch (addr & 0x7f0) {
    case kCount: {
      // Mode bit 7 lets the counter run; without it COUNT stays at the stored value.
      if (!(c.mode & 0x80)) return c.frozen;
      const double t = std::floor(ticks(n) - c.base);
      // COUNT wraps at 16 bits: 65540 ticks read as 4.
      return static_cast<uint32_t>(static_cast<int64_t>(t)) & 0xffff;
    }
    case kMode:
      return c.mode;
    case kComp:
      return c.comp;
    case kHold:
      return c.hold;
    default:
      return 0;
  }
}

void Timers::io_write32(uint32_t addr, uint32_t value) {
  const int n = (addr >> 11) & 3;
  Counter& c = t_[n];
  switch (addr & 0x7f0) {
    case kCount:
      // Both forms are stored, so the value holds whether the counter is running or stopped.
      c.frozen = value & 0xffff;
      c.base = ticks(n) - c.frozen;
      break;
    case kMode: {
      // COUNT has to be read under the old mode, and the base below computed under the new one;
      // this way it keeps its value across a change of clock, a start or a stop.
      const uint32_t count = io_read32(addr & ~0x7f0u);
      // Flag bits (EQUF, OVFF) clear when written with 1.
      c.mode = (value & 0x3ff) | (c.mode & 0xc00 & ~value);
      c.frozen = count;
      c.base = ticks(n) - count;
      break;
    }
    case kComp:
      c.comp = value & 0xffff;
      break;
    case kHold:
      c.hold = value & 0xffff;
      break;
    default:
      break;
  }
}

}  // namespace timer
