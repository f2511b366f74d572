// VU0 as the EE drives a micro-mode program: its registers through the
// macro-mode moves, its data memory filled by a VIF0 chain from the
// scratchpad, and VCALLMS running the kernel loaded there.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/console.h"
#include "platform/dma/chain.h"
#include "platform/dma/libdma.h"
#include "platform/ee/memory.h"
#include "platform/vu/vu.h"

namespace {

// A kernel that doubles vf2 into vf1 and counts vi1 up: what the EE reads
// back after VCALLMS is the program's result.
void doubler(vu::Vu& vu, uint32_t) {
  for (int i = 0; i < 4; ++i) vu.vf[1][i] = 2.0f * vu.vf[2][i];
  vu.vi[1] = static_cast<uint16_t>(vu.vi[1] + 1);
}
const vu::KernelRegistrar g_doubler("test_doubler", doubler);

void load(const char* kernel) {
  alignas(16) static u_long128 image[16];
  vu::write_micro_image(image, kernel, 4, 0);
  alignas(16) static u_long128 chain[2];
  std::memcpy(chain, image, 16);
  const uint64_t end = dma::make_tag(dma::TagId::End, 0);
  std::memcpy(&chain[1], &end, 8);
  sceDmaChan* vif0 = sceDmaGetChan(SCE_DMA_VIF0);
  vif0->chcr = 0x40;
  sceDmaSend(vif0, chain);
}

TEST(Vu0MacroMoves, QuadwordsAndIntegersReachTheRegisters) {
  const float in[4] = {1.5f, -2.0f, 3.25f, 7.0f};
  qmtc2(in, 2);
  float out[4];
  qmfc2(out, 2);
  EXPECT_EQ(std::memcmp(in, out, 16), 0);

  qmtc2(in, 0);
  qmfc2(out, 0);
  EXPECT_EQ(out[0], 0.0f) << "vf0 stays (0, 0, 0, 1)";
  EXPECT_EQ(out[3], 1.0f);

  ctc2(0x12345, 3);
  EXPECT_EQ(cfc2(3), 0x2345u) << "the integer registers are 16 bits";
  ctc2(9, 0);
  EXPECT_EQ(cfc2(0), 0u) << "vi0 stays 0";
}

TEST(Vu0MacroMoves, VcallmsRunsTheProgramBeforeTheNextMove) {
  load("test_doubler");
  const float v[4] = {1, 2, 3, 4};
  qmtc2(v, 2);
  ctc2(40, 1);
  vcallms(0);
  vcallms(8);
  float out[4];
  qmfc2(out, 1);
  EXPECT_EQ(out[3], 8.0f);
  EXPECT_EQ(cfc2(1), 42u);
}

TEST(Vu0MacroMovesDeathTest, ControlRegistersAreNotModelled) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(ctc2(1, 20), "CTC2: vi20 is a control register");
  EXPECT_DEATH(cfc2(28), "CFC2: vi28 is a control register");
}

// A chain in the scratchpad whose tags carry the VIFcodes: V3-16 signed
// positions to VU0 quadword 0 by a REF, V4-8 unsigned weights to 0x80 by a
// REFE, each from main memory.
TEST(Vu0Data, AVif0ChainFromTheScratchpadUnpacksIntoDataMemory) {
  alignas(16) static int16_t pos[8 * 3];
  alignas(16) static uint8_t wt[4 * 4];
  for (int i = 0; i < 24; ++i) pos[i] = static_cast<int16_t>(i % 2 ? -100 * i : 100 * i);
  for (int i = 0; i < 16; ++i) wt[i] = static_cast<uint8_t>(200 + i);
  uint32_t* spr = ee_ptr<uint32_t>(ee::kScratchBase + 0x2200);
  const uint64_t ref = dma::make_tag(dma::TagId::Ref, 3, ee_addr(pos));
  const uint64_t refe = dma::make_tag(dma::TagId::Refe, 1, ee_addr(wt));
  std::memcpy(spr, &ref, 8);
  spr[2] = 0x01000101;                // STCYCL 1/1
  spr[3] = 0x69000000 | 8 << 16 | 0;  // UNPACK V3-16, 8 elements, to 0
  std::memcpy(spr + 4, &refe, 8);
  spr[6] = 0x01000101;
  spr[7] = 0x6E000000 | 4 << 16 | 0x4080;  // UNPACK V4-8 unsigned, 4 elements, to 0x80
  sceDmaChan* vif0 = sceDmaGetChan(SCE_DMA_VIF0);
  vif0->chcr = 0x40;
  sceDmaSend(vif0, 0x80002200u);
  EXPECT_EQ(vif0->chcr & 0x100u, 0u);

  const vu::Vu& vu0 = *platform::console().vu0;
  EXPECT_EQ(vu0.vi_at(0)[0], 0);
  EXPECT_EQ(vu0.vi_at(0)[1], -100);
  EXPECT_EQ(vu0.vi_at(7)[1], 2200);
  EXPECT_EQ(vu0.vi_at(7)[2], -2300) << "signed halves";
  EXPECT_EQ(vu0.vi_at(0x80)[0], 200);
  EXPECT_EQ(vu0.vi_at(0x83)[3], 215) << "unsigned bytes";
}

}  // namespace
