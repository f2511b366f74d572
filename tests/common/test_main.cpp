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

// The sanitizers' options of every test program, however it is started
// (ctest, by hand, under a debugger): no fake stacks (the game thread runs on
// a stack of its own in main memory) and no leak check at exit.
extern "C" __attribute__((used, visibility("default"))) const char* __asan_default_options() {
  return "detect_stack_use_after_return=0:detect_leaks=0";
}
extern "C" __attribute__((used, visibility("default"))) const char* __ubsan_default_options() {
  return "print_stacktrace=1";
}

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  testing::UnitTest::GetInstance()->listeners().Append(new FreshConsole);
  return host::run_on_game_thread([] { return RUN_ALL_TESTS(); });
}
