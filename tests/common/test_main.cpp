// The shared test main: every test runs on the game thread, whose stack lies
// in main memory, with a fresh console.
#include <gtest/gtest.h>

#include "platform/console.h"
#include "platform/host/game_thread.h"

namespace {

class FreshConsole : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo&) override { platform::reset_console(); }
};

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  testing::UnitTest::GetInstance()->listeners().Append(new FreshConsole);
  return host::run_on_game_thread([] { return RUN_ALL_TESTS(); });
}
