/*
 * Projects effect points on VU0 one program run at a time. RegisterInit_EFF must come first,
 * because the projection loops load only the points and rely on the matrix and parameters still
 * being in their registers.
 */
#include "frontend/effsub.h"

#include <cmath>

#include "platform/vu/libvu.h"
#include "render/vu/vu0eff.h"

void RegisterInit_EFF(const sceVu0FMATRIX m, const sceVu0FVECTOR clip, int adc, int mac, const sceVu0FVECTOR param) {
  for (unsigned k = 0; k < 4; ++k) qmtc2(m[k], VU0EFF_VF_MATRIX + k);
  qmtc2(clip, VU0EFF_VF_CLIP);
  ctc2(static_cast<uint32_t>(adc), VU0EFF_VI_ADC);
  ctc2(static_cast<uint32_t>(mac), VU0EFF_VI_MAC);
  qmtc2(param, VU0EFF_VF_PARAM);
}

void RotTransPers_EFF(sceVu0IVECTOR* out1, sceVu0IVECTOR* out2, sceVu0IVECTOR* out3, sceVu0FVECTOR* out4,
                      const sceVu0FVECTOR* in1, const sceVu0FVECTOR* in2, int count) {
  // Each pass reuses the same registers, so all four results are read back before the next pair is
  // loaded. A count of 0 writes nothing.
  for (int i = 0; i < count; ++i) {
    qmtc2(in1[i], VU0EFF_VF_IN1);
    qmtc2(in2[i], VU0EFF_VF_IN2);
    vcallms(VU0EFF_RTP_KUMO);
    qmfc2(out1[i], VU0EFF_VF_OUT1);
    qmfc2(out2[i], VU0EFF_VF_OUT2);
    qmfc2(out3[i], VU0EFF_VF_COLOR);
    qmfc2(out4[i], VU0EFF_VF_SCRATCH);
  }
}

void RtpNum(sceVu0IVECTOR* out, const sceVu0FVECTOR* in, int count) {
  for (int i = 0; i < count; ++i) {
    qmtc2(in[i], VU0EFF_VF_IN1);
    vcallms(VU0EFF_RTP);
    qmfc2(out[i], VU0EFF_VF_OUT1);
  }
}

// VSQRT takes the magnitude; the root is what VU0 leaves in Q.
float _Sqrt(float x) { return std::sqrt(std::fabs(x)); }
