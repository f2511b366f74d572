/*
 * Fills a placement record and a one-row parameter table from the header's constants; both start
 * zeroed, so a field not set here reads as zero.
 */
#include "tools/lib/sample_fireworks.h"

namespace tools {

ZAKO_SHUTUGEN sample_fireworks_record() {
  ZAKO_SHUTUGEN r{};
  r.heroot = kA0FireworksHeroot;
  r.stat = 0x4001;
  r.myrootno = -1;
  r.posi[0] = kA0FireworksX;
  r.posi[1] = kA0FireworksY;
  r.posi[2] = kA0FireworksZ;
  r.posi[3] = 1.0f;
  r.dis = -1;
  r.ydis = -1;
  r.option = 0;
  r.index = kA0FireworksIndex;
  return r;
}

std::vector<EFCT_FIRE10> sample_fireworks_rows() {
  EFCT_FIRE10 row{};
  row.zgene.bake = -1;
  row.zgene.nbake = 0;
  row.wait = kA0FireworksWait;
  return {row};
}

}  // namespace tools
