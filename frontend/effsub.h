// The EE's side of the VU0 effect microprogram (render/vu/vu0eff.h): its
// registers set once, then points projected one call at a time.
#pragma once

#include "platform/vu/libvu0.h"

// vf16-vf19 the matrix, vf9 the window, vi4 the outside word, vi5 the
// outside flags, vf11 the colour parameters.
void RegisterInit_EFF(const sceVu0FMATRIX m, const sceVu0FVECTOR clip, int adc, int mac, const sceVu0FVECTOR param);
// RTP_KUMO over count pairs (in1[i], in2[i]): out1[i] and out2[i] their
// screen points, out3[i] the pair's colour, out4[i] the scratch result.
void RotTransPers_EFF(sceVu0IVECTOR* out1, sceVu0IVECTOR* out2, sceVu0IVECTOR* out3, sceVu0FVECTOR* out4,
                      const sceVu0FVECTOR* in1, const sceVu0FVECTOR* in2, int count);
// The program's first routine over count points: their screen points.
void RtpNum(sceVu0IVECTOR* out, const sceVu0FVECTOR* in, int count);
// The square root of |x| through VU0's Q register.
float _Sqrt(float x);
