/*
 * Turns 16-bit samples into ADPCM blocks by exhaustive search: each block is tried with 5 filters
 * and 13 shifts, and the pair that decodes closest to the input is kept. The last two decoded
 * samples carry over from block to block, so blocks must be encoded in order. Both public encoders
 * share that pass, which leaves the flag byte, the second of each block, at 0; adpcm_encode fills
 * it in afterwards.
 */
#include "tools/lib/adpcm_encoder.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/spu2/adpcm.h"

namespace tools {

namespace {

// Encodes one block with the filter and shift that give the least squared
// error, decoding as the sound processor does.
void encode_block(const int16_t* x, uint8_t* out, int32_t& old, int32_t& older) {
  double best = std::numeric_limits<double>::max();
  uint8_t best_block[spu2::kBlockBytes] = {};
  for (int filter = 0; filter < 5; ++filter) {
    for (int shift = 0; shift <= 12; ++shift) {
      uint8_t b[spu2::kBlockBytes] = {};
      b[0] = static_cast<uint8_t>(filter << 4 | shift);
      const int f0 = spu2::kFilters[filter][0], f1 = spu2::kFilters[filter][1];
      // Each trial runs on copies, so a rejected one leaves the incoming state untouched.
      int32_t o = old, oo = older;
      double err = 0;
      for (int i = 0; i < spu2::kBlockSamples; ++i) {
        // Predicts from decoded samples, not from the input, so the search sees the same errors
        // the decoder will make.
        const int pred = (f0 * o + f1 * oo + 32) >> 6;
        // Inverts the decoder's scaling: a difference of 1000 at shift 2 gives 1000 * 4 / 4096 =
        // 0.98, so nibble 1, which decodes to 1024.
        const double want = (x[i] - pred) * std::ldexp(1.0, shift) / 4096.0;
        int nib = std::clamp(static_cast<int>(std::lround(want)), -8, 7);
        // Pick the nibble whose decoded value is nearest, clamping included.
        auto decoded = [&](int n) {
          const int s = static_cast<int16_t>(n << 12) >> shift;
          return std::clamp(s + pred, -32768, 32767);
        };
        for (int n : {nib - 1, nib + 1}) {
          if (n >= -8 && n <= 7 && std::abs(decoded(n) - x[i]) < std::abs(decoded(nib) - x[i])) nib = n;
        }
        const int v = decoded(nib);
        err += double(v - x[i]) * double(v - x[i]);
        oo = o;
        o = v;
        // Even samples go in the low nibble, odd ones in the high nibble.
        b[2 + i / 2] |= static_cast<uint8_t>((nib & 0x0f) << ((i & 1) * 4));
        // The error can only grow, so the trial is lost here. Its block is incomplete, but the
        // test below keeps it from being copied.
        if (err >= best) break;
      }
      if (err < best) {
        best = err;
        std::copy(b, b + spu2::kBlockBytes, best_block);
      }
    }
  }
  std::copy(best_block, best_block + spu2::kBlockBytes, out);
  int16_t dec[spu2::kBlockSamples];
  // Decoding the chosen block moves old and older on to the state the next block starts from.
  spu2::decode_block(out, dec, old, older);
}

std::vector<uint8_t> encode(const std::vector<int16_t>& samples) {
  // Empty input still gives one block, so blocks - 1 is a valid index for the callers.
  const size_t blocks = std::max<size_t>(1, (samples.size() + spu2::kBlockSamples - 1) / spu2::kBlockSamples);
  std::vector<int16_t> x(samples);
  x.resize(blocks * spu2::kBlockSamples, 0);
  std::vector<uint8_t> out(blocks * spu2::kBlockBytes, 0);
  int32_t old = 0, older = 0;
  for (size_t b = 0; b < blocks; ++b) {
    encode_block(&x[b * spu2::kBlockSamples], &out[b * spu2::kBlockBytes], old, older);
  }
  return out;
}

}  // namespace

std::vector<uint8_t> adpcm_encode(const std::vector<int16_t>& samples, int loop_start) {
  std::vector<uint8_t> out = encode(samples);
  const size_t blocks = out.size() / spu2::kBlockBytes;
  if (loop_start >= 0) {
    // Rounds down to a block and stays within the last one: with 28-sample blocks, sample 30 falls
    // in block 1.
    const size_t first = std::min(static_cast<size_t>(loop_start) / spu2::kBlockSamples, blocks - 1);
    for (size_t b = first; b < blocks; ++b) out[b * spu2::kBlockBytes + 1] = spu2::kLoopRepeat;
    out[first * spu2::kBlockBytes + 1] |= spu2::kLoopStart;
    out[(blocks - 1) * spu2::kBlockBytes + 1] |= spu2::kLoopEnd;
  } else {
    out[(blocks - 1) * spu2::kBlockBytes + 1] = spu2::kLoopEnd;
  }
  return out;
}

std::vector<uint8_t> adpcm_encode_stream(const std::vector<int16_t>& samples) { return encode(samples); }

std::vector<int16_t> sine(double hz, double seconds, int rate, double amplitude) {
  const auto n = static_cast<size_t>(seconds * rate);
  std::vector<int16_t> out(n);
  for (size_t i = 0; i < n; ++i) {
    out[i] = static_cast<int16_t>(std::lround(amplitude * std::sin(2 * M_PI * hz * static_cast<double>(i) / rate)));
  }
  return out;
}

}  // namespace tools
