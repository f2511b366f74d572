#include "tools/lib/sample_sounds.h"

#include <cmath>

#include "tools/lib/adpcm_encoder.h"
#include "tools/lib/fhm.h"
#include "tools/lib/sndbank_writer.h"

namespace tools {

namespace {

// A tone with a short decay, for menu and hit sounds.
std::vector<int16_t> blip(double hz, double seconds) {
  auto s = sine(hz, seconds, 44100, 12000.0);
  for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<int16_t>(s[i] * (1.0 - double(i) / double(s.size())));
  return s;
}

}  // namespace

std::vector<uint8_t> main_bank_pack() {
  std::vector<BankTone> tones(4);
  tones[0].samples = blip(880.0, 0.15);
  tones[1].samples = blip(440.0, 0.3);
  tones[2].samples = blip(220.0, 0.5);
  // A held tone that loops until it is keyed off.
  tones[3].samples = sine(441.0, 0.2, 44100, 8000.0);
  tones[3].loop_start = 0;
  tones[3].adsr1 = 0x1a0f;  // a soft attack
  tones[3].adsr2 = 0x1fcd;  // a slow release
  const Bank b = write_bank(tones);
  return fhm_pack({b.hd, b.bd});
}

}  // namespace tools
