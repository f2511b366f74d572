// What the screen shows: readout after each vertical blank.
#pragma once

#include <cstdint>

namespace display {

class Display {
 public:
  Display();
  void reset();
  // Reads out the displayed buffer (and writes or shows it).
  void vblank(uint64_t field);
  // The run ends: outputs are closed.
  void finish();
};

}  // namespace display
