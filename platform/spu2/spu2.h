// The sound processor.
#pragma once

#include <cstdint>

namespace spu2 {

class Spu2 {
 public:
  Spu2();
  void reset();
  // Mixes one field's worth of samples.
  void mix_field();
  // The run ends: outputs are closed.
  void finish();
};

}  // namespace spu2
