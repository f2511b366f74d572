// A boss stage of the sample disc played by the game's own steps: the
// console reset, the game booted on the stage's vision with an optional pad
// script of tests/data, the stage loaded, then frames played; the boss of
// its type is found among the pool's objects as soon as it appears.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "bosses/dvgbl.h"
#include "platform/console.h"
#include "platform/pad/pads.h"
#include "system/gamework.h"
#include "tests/common/console_capture.h"
#include "tests/system/game_fixture.h"

namespace bosstest {

class ArenaGame : public testing::Test {
 protected:
  ArenaGame(int vision, s16 type) : vision_(vision), type_(type) {}

  void start(const char* script = nullptr) {
    platform::reset_console();
    if (script) {
      std::string error;
      ASSERT_TRUE(
          platform::console().pads->load_script_file(std::string(PW_SOURCE_DIR) + "/tests/data/" + script, &error))
          << error;
    }
    testutil::begin_capture();
    testutil::boot_game(vision_);
    testutil::load_stage();
    testutil::end_capture();
    ASSERT_EQ(SysGbl.smode, 2);
  }
  void play(int frames) {
    testutil::begin_capture();
    for (int f = 0; f < frames; ++f) {
      testutil::play_frame();
      if (!boss) {
        for (OBJWORK& o : ObjWorkBuff) {
          if (o.stat0 == DV_FAMILY && o.stat1 == type_) boss = &o;
        }
      }
      if (boss) on_frame();
    }
    testutil::end_capture();
  }
  // Called after each frame once the boss is there.
  virtual void on_frame() {}

  OBJWORK* boss = nullptr;

 private:
  int vision_;
  s16 type_;
};

}  // namespace bosstest
