// The game's memory as an area's start leaves it, for tests that run game
// code without booting the game: the main buffer formatted, the stage and
// area marks set at its start and the area part formatted (its console
// line swallowed).
#pragma once

#include <gtest/gtest.h>

#include "platform/ee/memory.h"
#include "system/memory.h"
#include "tests/common/console_capture.h"

namespace testutil {

// clear first zeroes main memory, as a console just switched on holds it.
inline void format_game_memory(bool clear = false) {
  if (clear) ee::clear_memory();
  begin_capture();
  memorySysFormat();
  memoryStageptrSet();
  memoryAreaptrSet();
  memoryAreaFormat();
  end_capture();
}

// A fixture whose tests start on freshly formatted game memory; a fixture
// built on it calls GameMemory::SetUp() first.
class GameMemory : public testing::Test {
 protected:
  void SetUp() override { format_game_memory(); }
};

}  // namespace testutil
