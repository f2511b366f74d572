/*
 * Takes the devices through one field in order: display, IOP and sound handle the field that ends,
 * then the timers advance and the GS, kernel and pads follow.
 */
#include "platform/vblank.h"

#include <cstdio>
#include <cstdlib>

#include "platform/console.h"
#include "platform/display/display.h"
#include "platform/gs/gs.h"
#include "platform/iop/iop.h"
#include "platform/kernel/kernel.h"
#include "platform/pad/pads.h"
#include "platform/spu2/spu2.h"
#include "platform/timer/timers.h"

namespace platform {
namespace {
std::function<void(uint64_t)>& hook() {
  static std::function<void(uint64_t)> h;
  return h;
}
}  // namespace

void set_vblank_hook(std::function<void(uint64_t)> h) { hook() = std::move(h); }

int vertical_blank() {
  auto& c = console();
  c.display->vblank(c.timers->field());
  c.iop->vblank();
  c.spu2->mix_field();
  c.timers->advance_field();
  const uint64_t field = c.timers->field();
  const bool odd = c.timers->odd_field();
  c.gs->vblank(odd);
  c.kernel->raise(2);
  c.pads->vblank();
  const int64_t limit = c.settings().frames;
  // A negative limit means no limit. The run ends before the hook is called for the last field.
  if (limit >= 0 && static_cast<int64_t>(field) >= limit) finish_run(0);
  if (hook()) hook()(field);
  return odd ? 1 : 0;
}

void finish_run(int code) {
  auto& c = console();
  c.spu2->finish();
  c.display->finish();
  // _Exit flushes no streams and runs no destructors, so open files are flushed here.
  std::fflush(nullptr);
  std::_Exit(code);
}

}  // namespace platform
