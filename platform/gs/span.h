// The span functions: the inner loops of drawing, specialised by the state
// combinations that decide their work (texture filter and coordinates,
// shading, blending, depth format), with one general path for the rest.
#pragma once

#include <cstdint>

#include "platform/gs/rasterizer.h"

namespace gs {

// Draws pixels x0 .. x1 - 1 of row y, already clipped to the scissor, with
// the attributes of pixel x0 and their steps in at.
void draw_span(const DrawState& s, LocalMemory& mem, const TextureCache::View& tex, int y, int x0, int x1,
               const Rasterizer::Span& at);

// The eight-pixel forms of the common span functions run on CPUs with
// AVX2 (and where the state's wide is set) and give the general ones'
// results.
bool wide_spans_available();

// Asks the cache for the lines of row y's pixels x0 .. x1 - 1 (frame and
// depth), ahead of drawing them.
void prefetch_span(const DrawState& s, const LocalMemory& mem, int y, int x0, int x1);

// Fills [x0, x1) x [y0, y1) with one colour (RGBA, fog applied) and depth
// by whole pages and blocks where the state lets every pixel get the same
// value; false (nothing drawn) when it does not.
bool fill_rect(const DrawState& s, LocalMemory& mem, int x0, int y0, int x1, int y1, uint32_t rgba, uint32_t z);

}  // namespace gs
