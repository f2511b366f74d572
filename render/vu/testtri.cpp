#include "render/vu/testtri.h"

#include <cmath>
#include <cstring>

#include "platform/dma/chain.h"
#include "platform/ee/memory.h"
#include "platform/vu/vu.h"

namespace {

constexpr u_int kOut = 0x300;  // ITOP: where the GIF packet is built

u_int vif(u_int cmd, u_int num, u_int imm) { return cmd << 24 | (num & 0xff) << 16 | (imm & 0xffff); }

void vu1_test_tri(vu::Vu& vu, uint32_t entry) {
  if (entry != 0) ee::fatal("vu1_test_tri: no entry at +%u", entry);
  const u_int n = static_cast<u_int>(vu.vi_at(vu.top)[0]);
  if (n == 0 || n > 256) return;
  // Vertices with coordinates that are not finite are not drawn.
  for (u_int i = 0; i < n; ++i) {
    const float* p = vu.vf_at(vu.top + 2 + 2 * i);
    if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2])) return;
  }
  const u_long tag[2] = {static_cast<u_long>(n) | 1ul << 15 | 1ul << 46 | 0x0bul << 47 | 2ul << 60, 0x51};
  std::memcpy(vu.qword(vu.itop), tag, 16);
  for (u_int i = 0; i < n; ++i) {
    std::memcpy(vu.qword(vu.itop + 1 + 2 * i), vu.qword(vu.top + 1 + 2 * i), 16);
    const float* p = vu.vf_at(vu.top + 2 + 2 * i);
    const int32_t xyz[4] = {static_cast<int32_t>(p[0] * 16.0f), static_cast<int32_t>(p[1] * 16.0f),
                            static_cast<int32_t>(p[2]), 0};
    std::memcpy(vu.qword(vu.itop + 2 + 2 * i), xyz, 16);
  }
  vu.xgkick(vu.itop);
}

const vu::KernelRegistrar registrar(kVu1TestTriName, vu1_test_tri);

constexpr size_t kChainHead = 1 + 1 + 1 + 9 + 1;  // image link, set-up tag, CNT of 9, END

}  // namespace

size_t vu1TestTriChainQwords() { return kChainHead + vu::micro_image_bytes(kVu1TestTriSize) / 16; }

size_t vu1TestTriChain(u_long128* buf, const VU1TESTVTX v[3]) {
  u_int* w = reinterpret_cast<u_int*>(buf);
  std::memset(buf, 0, vu1TestTriChainQwords() * 16);
  // The program image lives behind the chain; the chain links it by a copy of
  // its first quadword.
  u_long128* image = buf + kChainHead;
  vu::write_micro_image(image, kVu1TestTriName, kVu1TestTriSize, 0);
  std::memcpy(buf, image, 16);

  // CNT 0: STCYCL 4/4 and ITOP in the tag.
  const u_long cnt0 = dma::make_tag(dma::TagId::Cnt, 0);
  std::memcpy(&w[4], &cnt0, 8);
  w[6] = vif(0x01, 0, 0x0404);
  w[7] = vif(0x04, 0, kOut);
  // CNT 9: BASE, OFFSET, UNPACK V4-32 of 7 quadwords (double-buffered), MSCAL 0.
  const u_long cnt9 = dma::make_tag(dma::TagId::Cnt, 9);
  std::memcpy(&w[8], &cnt9, 8);
  w[12] = vif(0x03, 0, 0x000);
  w[13] = vif(0x02, 0, 0x100);
  w[14] = 0;
  w[15] = vif(0x6c, 7, 0x8000);  // FLG: at TOPS
  const int head[4] = {3, 0, 0, 0};
  std::memcpy(&w[16], head, 16);
  for (int i = 0; i < 3; ++i) {
    const int c[4] = {v[i].r, v[i].g, v[i].b, v[i].a};
    const float p[4] = {v[i].x, v[i].y, v[i].z, 1.0f};
    std::memcpy(&w[20 + 8 * i], c, 16);
    std::memcpy(&w[24 + 8 * i], p, 16);
  }
  w[44] = vif(0x14, 0, 0);  // MSCAL 0
  const u_long end = dma::make_tag(dma::TagId::End, 0);
  std::memcpy(&w[48], &end, 8);
  return vu1TestTriChainQwords();
}
