// VIF1 DMA throughput: UNPACK V4-32 into VU1 memory and chain walking, each
// beside a plain memcpy of the same bytes in the same run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "platform/console.h"
#include "platform/dma/chain.h"
#include "platform/dma/libdma.h"
#include "platform/ee/memory.h"
#include "platform/vu/vu.h"

namespace {

constexpr int kPackets = 64;  // UNPACKs of 256 quadwords (4 KB) each
constexpr int kUnpackQwc = 256;
constexpr int kWalkTags = 8192;  // CNT tags of one NOP quadword each

alignas(64) uint32_t g_unpack_chain[(kPackets * (kUnpackQwc + 1) + 2) * 4];
alignas(64) uint32_t g_walk_chain[(kWalkTags * 2 + 1) * 4];
alignas(64) uint8_t g_dest[16384];

uint32_t vifcode(uint32_t cmd, uint32_t num, uint32_t imm) { return cmd << 24 | (num & 0xff) << 16 | imm; }

void put_tag(uint32_t* q, dma::TagId id, uint32_t qwc, uint32_t c0, uint32_t c1) {
  const uint64_t t = dma::make_tag(id, qwc);
  std::memcpy(q, &t, 8);
  q[2] = c0;
  q[3] = c1;
}

// CNT (STCYCL), then per packet a CNT whose tag carries UNPACK V4-32 of 256
// quadwords into the four 4 KB quarters of VU1 memory in turn, then END.
void build_unpack_chain() {
  uint32_t* q = g_unpack_chain;
  put_tag(q, dma::TagId::Cnt, 0, vifcode(0x01, 0, 0x0404), 0);
  q += 4;
  for (int p = 0; p < kPackets; ++p) {
    put_tag(q, dma::TagId::Cnt, kUnpackQwc, 0, vifcode(0x6c, 0, (p % 4) * kUnpackQwc));
    q += 4;
    for (int i = 0; i < kUnpackQwc * 4; ++i) q[i] = static_cast<uint32_t>(p * 7919 + i);
    q += kUnpackQwc * 4;
  }
  put_tag(q, dma::TagId::End, 0, 0, 0);
}

void build_walk_chain() {
  uint32_t* q = g_walk_chain;
  for (int i = 0; i < kWalkTags; ++i) {
    put_tag(q, dma::TagId::Cnt, 1, 0, 0);
    std::memset(q + 4, 0, 16);  // four VIF NOPs
    q += 8;
  }
  put_tag(q, dma::TagId::End, 0, 0, 0);
}

void send_vif1(const void* chain) {
  sceDmaChan* d = sceDmaGetChan(1);
  d->chcr = 0x40;  // tag transfer
  sceDmaSend(d, chain);
}

// The same bytes copied the same way: 4 KB blocks into a 16 KB area.
void memcpy_unpack_bytes() {
  const uint32_t* q = g_unpack_chain + 8;
  for (int p = 0; p < kPackets; ++p) {
    std::memcpy(g_dest + (p % 4) * 4096, q, 4096);
    q += (kUnpackQwc + 1) * 4;
  }
  benchmark::ClobberMemory();
}

double seconds_of(void (*fn)(), int reps) {
  const auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < reps; ++i) fn();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Sends the chain on VIF1 over and over: bytes per second, and the fraction
// of a memcpy of the same bytes timed in the same run just before.
void measure(benchmark::State& state, const void* chain, double bytes, void (*reference)()) {
  const double memcpy_bps = bytes * 2000 / seconds_of(reference, 2000);
  const auto t0 = std::chrono::steady_clock::now();
  for (auto _ : state) send_vif1(chain);
  const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  const double iterations = static_cast<double>(state.iterations());
  state.SetBytesProcessed(static_cast<int64_t>(iterations * bytes));
  state.counters["memcpy_bytes_per_second"] = memcpy_bps;
  state.counters["of_memcpy"] = bytes * iterations / secs / memcpy_bps;
}

void BM_Vif1UnpackV4_32(benchmark::State& state) {
  platform::reset_console();
  build_unpack_chain();
  measure(state, g_unpack_chain, double{kPackets} * kUnpackQwc * 16, memcpy_unpack_bytes);
}
BENCHMARK(BM_Vif1UnpackV4_32);

void BM_MemcpySameBytesAsUnpack(benchmark::State& state) {
  build_unpack_chain();
  for (auto _ : state) memcpy_unpack_bytes();
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kPackets * kUnpackQwc * 16);
}
BENCHMARK(BM_MemcpySameBytesAsUnpack);

void memcpy_walk_bytes() {
  static std::vector<uint8_t> to(sizeof g_walk_chain);
  std::memcpy(to.data(), g_walk_chain, sizeof g_walk_chain);
  benchmark::ClobberMemory();
}

void BM_Vif1ChainWalk(benchmark::State& state) {
  platform::reset_console();
  build_walk_chain();
  measure(state, g_walk_chain, sizeof g_walk_chain, memcpy_walk_bytes);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * (kWalkTags + 1));  // tags
}
BENCHMARK(BM_Vif1ChainWalk);

void BM_MemcpySameBytesAsChain(benchmark::State& state) {
  build_walk_chain();
  for (auto _ : state) memcpy_walk_bytes();
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * sizeof g_walk_chain));
}
BENCHMARK(BM_MemcpySameBytesAsChain);

}  // namespace

int main(int argc, char** argv) {
  ee::map_address_space();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
