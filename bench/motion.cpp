// Posing a 47-joint model (decode, blend toward the next frame, world
// matrices, light and screen matrices per joint) beside plain 4 x 4 matrix
// products of the same count in the same run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstring>

#include "platform/console.h"
#include "platform/ee/memory.h"
#include "render/sfxobj.h"
#include "render/sfxsys.h"
#include "system/stageinit.h"
#include "tools/lib/model_writer.h"

namespace {

constexpr int kJoints = 47;
constexpr int kFrames = 60;
constexpr u32 kDataAt = 0x01000000;

// A tree of 47 joints (joint j hangs from (j - 1) / 2) playing a looping raw
// action with a translation track on the root.
tools::Bytes model_data() {
  std::vector<tools::MotionJoint> joints(kJoints);
  // Each parent index is lower than its child's, so joint 46 hangs from joint 22. The root needs
  // its own case because (0 - 1) / 2 truncates to 0, which would make it its own parent.
  for (int j = 0; j < kJoints; ++j)
    joints[static_cast<size_t>(j)] = {j == 0 ? -1 : (j - 1) / 2, {2.0f, -10.0f, 1.0f}, {0.5f, 0, 0}};
  tools::ActionData a;
  a.name = "bench";
  a.frames = kFrames;
  a.tra_flags = 1;
  for (int f = 0; f < kFrames; ++f) {
    std::vector<tools::Key3> row;
    for (int j = 0; j < kJoints; ++j) {
      // Frame and joint share one phase, and 60 frames make a full turn, so frame 59 leads
      // smoothly back into frame 0. Neighbouring joints are one frame's step apart.
      const double s = std::sin(6.283185 * (f + j) / kFrames);
      row.push_back({static_cast<int16_t>(4000 * s), static_cast<int16_t>(2000 * s), static_cast<int16_t>(1000 * j)});
    }
    a.rot.push_back(row);
    a.tra.push_back({{0, static_cast<int16_t>(10 * std::sin(f * 0.1)), 0}});
  }
  tools::Geometry g;
  tools::GeomPart p;
  p.verts = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  p.norms = {{0, 0, -4096}};
  p.uvs = {{0, 0}, {16, 0}, {0, 16}};
  p.strips = {{{0, 0, 0}, {0, 1, 1}, {0, 2, 2}}};
  g.parts = {p};
  tools::SubModel s;
  s.geometry = tools::build_geometry(g);
  s.motion = tools::build_motion_container(joints, {a});
  return tools::build_model({tools::build_sub_model(s)});
}

SFXOBJ* bench_model() {
  platform::reset_console();
  SfxSystemInit(PsfxWorkBuff);
  const tools::Bytes data = model_data();
  // The model is used at its emulated address, so the bytes are copied there before SetSfxObject
  // sees them; the local vector dies on return.
  std::memcpy(ee_ptr<void>(kDataAt), data.data(), data.size());
  SFXOBJ* o = SetSfxObject(ee_ptr<int>(kDataAt));
  FVECTOR rot = {0, 0.3f, 0, 0}, pos = {0, 0, 500, 1};
  SetBaseMatrix(o, &rot, &pos, 0);
  return o;
}

FMATRIX g_a[kJoints], g_b[kJoints], g_out[kJoints];

void mul_matrices() {
  for (int j = 0; j < kJoints; ++j) sceVu0MulMatrix(g_out[j], g_a[j], g_b[j]);
  // Nothing reads g_out, so without this the compiler could drop the products.
  benchmark::ClobberMemory();
}

double products_per_second() {
  // The operands are filled before the clock starts. BM_MatrixProducts47 relies on this filling
  // too, as mul_matrices only reads g_a and g_b.
  for (int j = 0; j < kJoints; ++j) {
    sceVu0UnitMatrix(g_a[j]);
    sceVu0UnitMatrix(g_b[j]);
    g_a[j][3][0] = static_cast<float>(j);
    g_b[j][0][1] = 0.5f;
  }
  constexpr int kReps = 20000;
  const auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < kReps; ++i) mul_matrices();
  const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  return kReps * double{kJoints} / secs;
}

void BM_PoseJoints47(benchmark::State& state) {
  SFXOBJ* o = bench_model();
  // The reference is timed before t0 is taken, so it adds nothing to the posing time.
  const double mul_rate = products_per_second();
  const auto t0 = std::chrono::steady_clock::now();
  for (auto _ : state) {
    GetMotion(o);
    benchmark::ClobberMemory();
  }
  const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  const double joints = static_cast<double>(state.iterations()) * kJoints;
  state.SetItemsProcessed(static_cast<int64_t>(joints));
  state.counters["matrix_products_per_second"] = mul_rate;
  // The cost of posing one joint, counted in matrix products: at 50 M products/s and 10 M joints/s
  // the counter reads 5.
  state.counters["products_per_joint"] = mul_rate / (joints / secs);
}
BENCHMARK(BM_PoseJoints47);

void BM_MatrixProducts47(benchmark::State& state) {
  // Called only to fill the operands; the rate it returns is dropped.
  products_per_second();
  for (auto _ : state) mul_matrices();
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kJoints);
}
BENCHMARK(BM_MatrixProducts47);

}  // namespace

int main(int argc, char** argv) {
  // Must come before the benchmarks run, since bench_model writes the model through ee_ptr.
  ee::map_address_space();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
