// The wave mesh's world: the water driver's world with a wave started on
// planes written by our wave writer, the game's camera, and a trace of what
// reaches the GS.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "effects/water/nobbwave.h"
#include "platform/console.h"
#include "platform/gs/gs.h"
#include "render/gspacket.h"
#include "system/gamework.h"
#include "tests/effects/water/movie_fixture.h"
#include "tests/render/map_fixture.h"
#include "tools/lib/wave_writer.h"

namespace testutil {

class WaveWorld : public MovieWorld {
 protected:
  void SetUp() override {
    MovieWorld::SetUp();
    rvPathReset();
    wqWaveGlobal = {};
    std::srand(1);  // the wave table's phases
    GameGbl.pause_flag = 0;
    // The eye at the origin looking down +z, the water below it.
    turn_camera(0, 0, 0, 0, 0, 582);
    wqWaveGlobal.pause = 0;
  }
  void TearDown() override {
    platform::console().gs->trace = nullptr;
    MovieWorld::TearDown();
  }

  // A plane 200 below the eye and 1500 ahead, 1000 x 600 units either way.
  static nobbWaveParam fixture_plane() { return tools::wave_plane(0, 200, 1500, 1000, 600); }

  // Starts the wave on the planes, as the driver does.
  static nobbWaveStruct* start(const std::vector<nobbWaveParam>& planes, wqDataPtr* request = nullptr) {
    wqDataPtr local{};
    wqDataPtr& data = request ? *request : local;
    data.wave_data_buf = place(tools::build_wave_data(planes));
    begin_capture();
    nobbWaveStruct* w = nobbWaveInit(&data);
    end_capture();
    wqWaveGlobal.wave_flag = 1;
    wqWaveGlobal.nobbstruct = w;
    return w;
  }

  // GS register writes while f runs.
  struct Write {
    u32 reg;
    u64 value;
  };
  template <class F>
  static std::vector<Write> trace(F f) {
    std::vector<Write> out;
    platform::console().gs->trace = [&out](u32 reg, u64 value) { out.push_back({reg, value}); };
    f();
    platform::console().gs->trace = nullptr;
    return out;
  }
  // Sends the quadwords from `from` to `to` on VIF1 as a chain ended by an
  // END tag.
  static void send(u_long128* from, u_long128* to) {
    gspk::dma_tag(to, gspk::DMA_END, 0);
    rvDmaSendVif1(from);
    sceDmaSync(DmaChVIF1, 0, 0);
  }
  // The frame's planes through VIF1.
  static void run_frame() {
    alignas(16) static u_long128 chain[4096];
    send(chain, nobbExecWave(chain));
  }
};

}  // namespace testutil
