// The area's mirror data on any bytes: a camera (x, y, z and yaw, four
// floats), the flat mirror data's length (4 bytes), the flat mirror data
// ('F'), then the curved mirror data ('C'), each in bytes of its own. The
// data are read as at area start, then on frames seen from the camera and
// from points around it the mirror is chosen, its camera built and its
// surface packet drawn and sent. No reader reaches outside the bytes of its
// data, and a mirror chosen is one of the area's records.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "fuzz/placed.h"
#include "platform/graph/libgraph.h"
#include "platform/host/game_thread.h"
#include "render/gsenv.h"
#include "render/map.h"
#include "render/mapbg.h"
#include "render/mirror.h"
#include "render/packet.h"
#include "system/gamework.h"
#include "system/memory.h"
#include "world/camera.h"

namespace {

float word_f(const uint8_t* p) {
  float f;
  std::memcpy(&f, p, 4);
  return std::isfinite(f) ? f : 0.0f;
}

void look_from(float x, float y, float z, float yaw) {
  GameGbl.cam.posi[0] = x;
  GameGbl.cam.posi[1] = y;
  GameGbl.cam.posi[2] = z;
  GameGbl.cam.posi[3] = 1;
  GameGbl.cam.ang[0] = 0;
  GameGbl.cam.ang[1] = yaw;
  GameGbl.cam.ang[2] = 0;
  GameGbl.cam.scr_z = 300;
  CamCalMatrix(&GameGbl.cam);
}

void check_choice() {
  const void* m = hfmcam.mir.get();
  if (hfmcam.type == TS_MIR_FLAT && (m < &hfmirbuf[0] || m >= &hfmirbuf[hfmircnt])) __builtin_trap();
  if (hfmcam.type == TS_MIR_CURVED && m != &hcmirbuf[0]) __builtin_trap();
}

int run(const uint8_t* data, size_t size) {
  constexpr size_t kHead = 20;
  if (size < kHead) return 0;
  memorySysFormat();
  sceGsResetPath();
  rvInitDma();
  rvGsInitEnv();
  rvPathReset();
  GameGbl = GAME_WORK{};
  u32 flat_n;
  std::memcpy(&flat_n, data + 16, 4);
  if (flat_n > size - kHead) flat_n = static_cast<u32>(size - kHead);
  const fuzz::Placed flat(data + kHead, flat_n);
  const fuzz::Placed curved(data + kHead + flat_n, size - kHead - flat_n);
  hfm_addr = flat.size() ? flat.addr() : 0;
  hfm_size = flat.size();
  hcm_addr = curved.size() ? curved.addr() : 0;
  hcm_size = curved.size();
  tsm1100 = TS_NONE;
  tscntdrawbg = 0;
  ts_mir_set();
  const float x = word_f(data), y = word_f(data + 4), z = word_f(data + 8), yaw = word_f(data + 12);
  constexpr float kAround[][2] = {{0, 0}, {-150, 0.3f}, {150, -0.3f}, {0, 0.8f}, {0, -0.8f}};
  for (const auto& [dx, dyaw] : kAround) {
    look_from(x + dx, y, z, yaw + dyaw);
    ts_mir_work();
    check_choice();
    if (ts_check_mir()) tsDrawMirT();
  }
  hfm_addr = hfm_size = hcm_addr = hcm_size = 0;
  ts_mir_set();
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 0x40000) return 0;
  return host::run_on_game_thread([&] { return run(data, size); });
}
