// The console: one instance owning every unit of the platform layer. The
// game's platform calls reach the current instance through console().
#pragma once

#include <memory>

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
 public:
  Console();
  ~Console();
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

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

// The current console; made on first use.
Console& console();

// Replaces the current console with a fresh one (every unit in its reset
// state). Tests call it before each test.
void reset_console();

}  // namespace platform
