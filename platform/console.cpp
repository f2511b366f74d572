/*
 * Builds the units of a console in a fixed order and keeps the one current instance, which
 * console() makes on demand and reset_console replaces.
 */
#include "platform/console.h"

#include "platform/cdvd/cdvd.h"
#include "platform/display/display.h"
#include "platform/dma/dmac.h"
#include "platform/gif/gif.h"
#include "platform/gs/gs.h"
#include "platform/hostfs/hostfs.h"
#include "platform/iop/iop.h"
#include "platform/ipu/ipu.h"
#include "platform/kernel/kernel.h"
#include "platform/pad/pads.h"
#include "platform/spu2/spu2.h"
#include "platform/timer/timers.h"
#include "platform/vblank.h"
#include "platform/vif/vif.h"
#include "platform/vu/vu.h"

namespace platform {

// Units are made in the order the header declares them. Each may keep the reference to *this, but
// its constructor must not use a unit declared after it, whose pointer is still null.
Console::Console(const Settings& settings)
    : settings_(settings),
      timers(std::make_unique<timer::Timers>(settings_.timers)),
      kernel(std::make_unique<kernel::Kernel>()),
      dmac(std::make_unique<dma::Dmac>(*this)),
      vif0(std::make_unique<vif::Vif>(0, *this)),
      vif1(std::make_unique<vif::Vif>(1, *this)),
      vu0(std::make_unique<vu::Vu>(0, *this)),
      vu1(std::make_unique<vu::Vu>(1, *this)),
      gif(std::make_unique<gif::Gif>(*this)),
      gs(std::make_unique<gs::Gs>(settings_.gs)),
      ipu(std::make_unique<ipu::Ipu>(*this)),
      iop(std::make_unique<iop::Iop>(*this)),
      spu2(std::make_unique<spu2::Spu2>(settings_.sound)),
      cdvd(std::make_unique<cdvd::Cdvd>(*this)),
      pads(std::make_unique<padlib::Pads>(settings_.pads, *this)),
      display(std::make_unique<display::Display>(settings_.display, *this)),
      hostfs(std::make_unique<hostfs::HostFs>(settings_.hostfs)) {}

// Defined here because the header only forward-declares the units, and unique_ptr needs their full
// types to delete them.
Console::~Console() = default;

namespace {
std::unique_ptr<Console>& current() {
  static std::unique_ptr<Console> c;
  return c;
}
}  // namespace

Console& console() {
  auto& c = current();
  if (!c) c = std::make_unique<Console>();
  return *c;
}

// The old console is destroyed before the new one is built, so the two never coexist. Until the
// new one is stored, console() would make another, so unit constructors must use the reference
// they are handed.
void reset_console(const Settings& settings) {
  auto& c = current();
  c.reset();
  c = std::make_unique<Console>(settings);
  set_vblank_hook(nullptr);
}

}  // namespace platform
