// The common span functions eight pixels at a time, on CPUs with AVX2. Each
// gives exactly the result of the general span functions (span.cpp) for
// the states it takes; the pickers return nullptr for the others.
#pragma once

#include <cstdint>

#include "platform/gs/rasterizer.h"
#include "platform/gs/span_row.h"

namespace gs::wide {

// Stage 1: the source colours of n pixels (at most 128) from the span's
// index i0, advancing the colour, fog and UV accumulators in at.
using ShadeFn = void (*)(const DrawState& s, const TextureCache::View& tex, const Rasterizer::Span& start,
                         Rasterizer::Span& at, int i0, int n, uint32_t* out);
// Bilinear or nearest sampling with MODULATE or DECAL, any wrap mode.
ShadeFn pick_shade(const DrawState& s, bool linear, bool gouraud);

// Stage 2: tests and stores of n pixels (at most 128) of a 32-bit frame
// from x0 with colours col, advancing the depth accumulator z. zbuf is the
// depth format's width in bits, 0 when neither read nor written. The frame
// and depth rows must not share memory.
using WriteFn = void (*)(const DrawState& s, LocalMemory& mem, const Row& fr, const Row& zr, int x0, int n,
                         const uint32_t* col, int64_t& z, int64_t dz);
WriteFn pick_write(const DrawState& s, int zbuf);

}  // namespace gs::wide
