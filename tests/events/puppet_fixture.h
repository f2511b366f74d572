// Scenes made by the script assembler, placed in main memory and run by the
// puppet system one frame at a time.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "effects/framework/cvpteffect.h"
#include "events/tsevent.h"
#include "events/tspall.h"
#include "render/packet.h"
#include "render/sfxobj.h"
#include "system/cdqueue.h"
#include "system/gamework.h"
#include "system/memory.h"
#include "system/se.h"
#include "system/sndrpc.h"
#include "system/sound.h"
#include "tests/common/console_capture.h"
#include "tests/common/game_memory.h"
#include "tests/common/globals_guard.h"
#include "tools/lib/ptasm.h"

namespace testutil {

// Bytes copied into the main buffer; their console address.
inline u32 to_main(const std::vector<uint8_t>& bytes) {
  const u32 a = getBuff(1, static_cast<int>(bytes.size()), nullptr, nullptr);
  std::memcpy(ee_ptr<void>(a), bytes.data(), bytes.size());
  return a;
}

class PuppetTest : public testing::Test {
 protected:
  void SetUp() override {
    // The area's program buffers anew, and the scenes' effect table in them:
    // an earlier test's blocks may lie in memory since reused.
    testutil::format_game_memory();
    cvPtEffectManagerInitialize();
    rvInitDma();  // the fades and the wipe draw through the GIF channel
    // The disc queue without a disc: a scene start resets the voice clips,
    // which flushes the queue's voice-clip requests.
    cD = &CdData;
    cQ = &CdData.Cue;
    cQ->Num = cQ->Exe = cQ->Reg = 0;
    ts_cold_start();
    tspt_deb = 1;
    ts_ptcall_getbuff();
    ppwaku.gms = 0xffffffffu;  // no frame picture left by an earlier stage load
    GameGbl.pirwen = nullptr;
    GameGbl.kpd[0] = kPadDATA{};
    GameGbl.cam.mode = CAM_MODE_ROUTE;
    // No model data: a stage an earlier test loaded may have left its pack.
    SetSfxData(nullptr);
    // The sound commands key sounds into a frame's packet.
    ySeInitGrp();
    SndData.Pk = SndPacket + 2;
    SndData.PkNum = 0;
  }
  void TearDown() override {
    ts_cold_start();
    tspt_pack = tspt_call = tspt_mini_addr = 0xffffffffu;
    tspt_pack_size = tspt_mini_size = 0;
  }

  // The puppet pack of these scene sources, made the area's.
  void use_pack(const std::vector<std::string>& sources) {
    std::vector<std::vector<uint8_t>> scripts;
    for (const std::string& s : sources) scripts.push_back(tools::pt_assemble_or_throw(s));
    const std::vector<uint8_t> pack = tools::puppet_pack(scripts);
    tspt_pack = to_main(pack);
    tspt_pack_size = static_cast<u32>(pack.size());
  }

  // Scene 0 of these sources started as an area-start scene; its console
  // lines.
  std::string start(const std::vector<std::string>& sources) {
    use_pack(sources);
    begin_capture();
    ts_pt_set(TSPT_AREA, 0, 0, 0);
    EXPECT_EQ(ts_start_gpt(0, TSPT_AREA), 1);
    return end_capture();
  }

  // One frame as the trigger objects and the frame's draw run it; the exit
  // code.
  int frame() {
    const int r = ts_pall_work();
    if (ts_pt_check()) ts_pall_aftdraw();
    return r;
  }
  // Frames until the scene ends or `limit` have run; the exit code (0 when it
  // did not end) and in *frames the frames run.
  int run(int limit, int* frames = nullptr) {
    for (int f = 1; f <= limit; ++f) {
      if (const int r = frame()) {
        if (frames) *frames = f;
        return r;
      }
    }
    if (frames) *frames = limit;
    return 0;
  }

  static u32 flags() { return static_cast<u32>(ppsys.flag); }
  static TS_CALL* pool() { return ts_pcall_pool(&ppsys); }

  GlobalsGuard globals_{GameGbl, cD, cQ, SndData, SfxDataPtr};
};

}  // namespace testutil
