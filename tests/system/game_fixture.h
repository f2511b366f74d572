// The game booted on the sample disc without its main loop, so that a test
// can drive the game's steps one call at a time.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "effects/environment/cvlightninga.h"
#include "effects/environment/cvraina.h"
#include "effects/framework/cvsupport.h"
#include "events/tsevent.h"
#include "events/tspall.h"
#include "frontend/lmjob.h"
#include "platform/cdvd/cdvd.h"
#include "platform/console.h"
#include "platform/display/display.h"
#include "platform/pad/pads.h"
#include "system/gamestep.h"
#include "system/gamework.h"
#include "system/main.h"
#include "system/memory.h"
#include "system/modes.h"
#include "system/pad.h"
#include "system/steptrace.h"
#include "tests/common/console_capture.h"
#include "world/route.h"

namespace testutil {

// The pixels of `with` that differ from `without` (the others 0), and how
// many they are: what an object drew into frames played with and without it.
inline display::Image picture_difference(const display::Image& with, const display::Image& without, int* drawn) {
  display::Image diff(with.width, with.height);
  *drawn = 0;
  for (int y = 0; y < with.height; ++y) {
    for (int x = 0; x < with.width; ++x) {
      const bool mine = with.at(x, y) != without.at(x, y);
      diff.at(x, y) = mine ? with.at(x, y) : 0;
      *drawn += mine;
    }
  }
  return diff;
}

// The program's boot on the sample disc, with the area code set to vision.
inline void boot_game(int vision) {
  platform::console().cdvd->insert(PW_SAMPLE_DISC);
  // A run of the program before this one may have stopped the readout.
  platform::console().display->set_keep_picture(true);
  game::boot(0, nullptr);
  // Without the event scenes the program's boot turns on: the tests drive
  // the game's steps alone, and those about scenes turn them on.
  tspt_deb = 0;
  GameGbl.vision = vision;
  // The effects' generator as a console just switched on holds it, so that
  // two boots in one process play the same flames and flashes.
  rndnum = 0;
}

// GameInit, then GameLoad until the stage is in; returns the load frames.
inline int load_stage(int max_frames = 100) {
  GameInit(&SysGbl);
  int frames = 0;
  while (SysGbl.smode == 1 && frames < max_frames) {
    yLoopTop();
    GameLoad(&SysGbl);
    ++frames;
  }
  return frames;
}

// Stage 1 area 0 rains under a storm: for the tests that measure its
// picture, both are taken away at once (records freed and forgotten).
inline void clear_weather() {
  for (int i = 0; i < SysGbl.n_objw; ++i) {
    _objwork& o = SysGbl.objwork[i];
    if (o.stat0 == 6 && (o.stat1 == CObjRainA::STAT1 || o.stat1 == CObjLightningA::STAT1)) o.stat0 = 0;
  }
  CObjRainA::Initialize();
  CObjLightningA::Initialize();
}

// One frame of the program's main loop with pad 1 holding `buttons`, its
// console output dropped.
inline void main_frame(u16 buttons = 0) {
  padlib::Input in = platform::console().pads->input(0);
  in.buttons = buttons;
  platform::console().pads->set_input(0, in);
  begin_capture();
  yLoopTop();
  MainFunc();
  end_capture();
}

inline void play_frame() {
  yLoopTop();
  GameMain(&SysGbl);
}

// The boot into area `vision`, its stage loaded and its first frame played
// without the vision-start caption.
inline void start_stage_area(int vision) {
  boot_game(vision);
  load_stage();
  play_frame();
  td_jobcnt_next0 = TD_JOB_IDLE;
  lmTD_Change_Job();
}

// The hero put at cnt whole units along his route, then one frame played.
inline void hero_to(int cnt) {
  _objwork* hero = GameGbl.pirwen;
  SetMichinori(&hero->rtw, cnt * FX12_ONE);
  MichiPosi(&hero->rtw, hero->posi);
  play_frame();
}

// The calls the steps make while it lives, as "name(arguments)".
class StepTrace {
 public:
  StepTrace() {
    calls().clear();
    tops().clear();
    rvStepTrace = [](const char* call) {
      calls().emplace_back(call);
      tops().push_back(buffstartptr);
    };
  }
  ~StepTrace() { rvStepTrace = nullptr; }
  StepTrace(const StepTrace&) = delete;
  StepTrace& operator=(const StepTrace&) = delete;

  // The names of the calls, in order.
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const std::string& c : calls()) out.push_back(c.substr(0, c.find('(')));
    return out;
  }
  int count(const std::string& name) const {
    int n = 0;
    for (const std::string& s : names()) n += s == name;
    return n;
  }
  bool has(const std::string& name) const { return count(name) > 0; }
  // The main buffer's top when the first call of that name began; 0 when
  // there was none.
  u32 buff_top_at(const std::string& name) const {
    const std::vector<std::string> n = names();
    for (size_t i = 0; i < n.size(); ++i) {
      if (n[i] == name) return tops()[i];
    }
    return 0;
  }

 private:
  static std::vector<u32>& tops() {
    static std::vector<u32> t;
    return t;
  }
  static std::vector<std::string>& calls() {
    static std::vector<std::string> c;
    return c;
  }
};

// True when `want` appears in `seen` in this order, other names between.
inline bool in_order(const std::vector<std::string>& seen, const std::vector<std::string>& want) {
  size_t k = 0;
  for (const std::string& s : seen) {
    if (k < want.size() && s == want[k]) ++k;
  }
  return k == want.size();
}

}  // namespace testutil
