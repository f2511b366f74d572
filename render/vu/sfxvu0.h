// The model renderer's VU0 microprogram: the per-vertex position, light and
// specular routines of the vertex transform.
#pragma once

constexpr const char* kSfxVu0Name = "sfx_vu0";
constexpr int kSfxVu0Size = 233;  // instructions, loaded at micro address 0
