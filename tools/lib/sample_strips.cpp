/*
 * Builds one 32 x 32 32-bit picture in code, colour and alpha fading together, and returns it
 * encoded for effect texture slot 24.
 */
#include "tools/lib/sample_strips.h"

#include <algorithm>
#include <cmath>

#include "platform/graph/gstypes.h"
#include "tools/lib/picture.h"

namespace tools {

std::vector<EffectTexture> sample_strip_textures() {
  constexpr int kSide = 32;
  GimPicture p;
  p.psm = SCE_GS_PSMCT32;
  p.w = p.h = kSide;
  for (int y = 0; y < kSide; ++y) {
    // Across the band: a smooth bump; along it: a faint ripple.
    const float across = std::sin(3.1415927f * (static_cast<float>(y) + 0.5f) / kSide);
    for (int x = 0; x < kSide; ++x) {
      // Three whole waves span the 32 columns, so the ripple, 0.7 to 1, meets itself at the side
      // edges.
      const float ripple = 0.85f + 0.15f * std::sin(6.2831853f * 3.0f * static_cast<float>(x) / kSide);
      const float k = across * across * ripple;
      const float c[4] = {255.0f * k, 200.0f * k, 120.0f * k, 128.0f * k};
      // The cast truncates: in row 0 k is at most about 0.0024, so even red, 0.6, becomes 0.
      for (float v : c) p.pixels.push_back(static_cast<uint8_t>(std::clamp(v, 0.0f, 255.0f)));
    }
  }
  return {{24, write_gim(p)}};
}

}  // namespace tools
