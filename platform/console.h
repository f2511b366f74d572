// The console: one instance owning every unit of the platform layer, made
// with its settings; each unit is handed its part of them and the console
// itself, through which it reaches the units beside it. The game's platform
// calls reach the current instance through console().
#pragma once

#include <memory>

#include "platform/settings.h"

namespace timer {
class Timers;
}
namespace kernel {
class Kernel;
}
namespace dma {
class Dmac;
}
namespace vif {
class Vif;
}
namespace vu {
class Vu;
}
namespace gif {
class Gif;
}
namespace gs {
class Gs;
}
namespace ipu {
class Ipu;
}
namespace iop {
class Iop;
}
namespace spu2 {
class Spu2;
}
namespace cdvd {
class Cdvd;
}
namespace padlib {
class Pads;
}
namespace display {
class Display;
}
namespace hostfs {
class HostFs;
}

namespace platform {

class Console {
  Settings settings_;  // first: the units are made from it

 public:
  explicit Console(const Settings& settings = {});
  ~Console();
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  const Settings& settings() const { return settings_; }

  std::unique_ptr<timer::Timers> timers;
  std::unique_ptr<kernel::Kernel> kernel;
  std::unique_ptr<dma::Dmac> dmac;
  std::unique_ptr<vif::Vif> vif0, vif1;
  std::unique_ptr<vu::Vu> vu0, vu1;
  std::unique_ptr<gif::Gif> gif;
  std::unique_ptr<gs::Gs> gs;
  std::unique_ptr<ipu::Ipu> ipu;
  std::unique_ptr<iop::Iop> iop;
  std::unique_ptr<spu2::Spu2> spu2;
  std::unique_ptr<cdvd::Cdvd> cdvd;
  std::unique_ptr<padlib::Pads> pads;
  std::unique_ptr<display::Display> display;
  std::unique_ptr<hostfs::HostFs> hostfs;
};

// The current console; made on first use, with the default settings.
Console& console();

// Replaces the current console with a fresh one made with settings (every
// unit in its reset state). The program's entry calls it with the settings
// of its command line; tests call it before each test.
void reset_console(const Settings& settings = {});

}  // namespace platform
