#include "tools/lib/sample_fire.h"

#include <cmath>

#include "tools/lib/sample_world.h"

namespace tools {

ZAKO_SHUTUGEN sample_fire_record() {
  // Route 0 runs flat to x 1000, climbs the slope to x 2000 and runs flat
  // on along x.
  const double slope = std::hypot(sample::kA0SlopeEnd - sample::kA0SlopeStart, sample::kA0SlopeRise);
  const double x = sample::kA0SlopeEnd + (kA0FireCnt - (sample::kA0SlopeStart + slope));
  ZAKO_SHUTUGEN r{};
  r.heroot = kA0FireHeroot;
  r.stat = 0x4000;
  r.myrootno = -1;
  r.posi[0] = static_cast<float>(x);
  r.posi[1] = static_cast<float>(sample::kA0TopY);
  r.posi[2] = static_cast<float>(kA0FireBehind);
  r.posi[3] = 1.0f;
  r.dis = -1;
  r.ydis = -1;
  r.index = kA0FireIndex;
  return r;
}

}  // namespace tools
