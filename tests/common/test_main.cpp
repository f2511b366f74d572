// The shared test main: every test runs on the game thread, whose stack lies
// in main memory, with a fresh console. A program runs all its tests in one
// process (shuffled under ctest), so a failure says which case it was and
// how to run that case again alone, and a case that ends the program early
// (a fatal stop, a sanitizer's report, an exit) is named and fails the run.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/console.h"
#include "platform/host/game_thread.h"

#if defined(__SANITIZE_ADDRESS__)
#define PW_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PW_TEST_ASAN 1
#endif
#endif
#ifdef PW_TEST_ASAN
#include <sanitizer/common_interface_defs.h>
#endif

namespace {

const char* program = "test";
// The case that runs; empty between cases.
std::string running;

std::string full_name(const testing::TestInfo& t) { return std::string(t.test_suite_name()) + "." + t.name(); }

// The case that runs is ending the program: say which, and how to repeat it.
void ends_program(const char* how) {
  if (running.empty() || testing::internal::InDeathTestChild()) return;
  std::fflush(stdout);
  std::fprintf(stderr, "[  FAILED  ] %s %s before the program's other tests ran\n", running.c_str(), how);
  std::fprintf(stderr, "Repeat it: %s --gtest_filter=%s\n", program, running.c_str());
  std::fflush(stderr);
}

class Cases : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo& t) override {
    platform::reset_console();
    running = full_name(t);
  }
  void OnTestEnd(const testing::TestInfo&) override { running.clear(); }
  void OnTestProgramEnd(const testing::UnitTest& u) override {
    std::string failed;
    for (int i = 0; i < u.total_test_suite_count(); ++i) {
      const testing::TestSuite& s = *u.GetTestSuite(i);
      for (int j = 0; j < s.total_test_count(); ++j) {
        const testing::TestInfo& t = *s.GetTestInfo(j);
        if (t.result()->Failed()) failed += (failed.empty() ? "" : ":") + full_name(t);
      }
    }
    if (failed.empty()) return;
    std::printf("Repeat the failed tests alone: %s --gtest_filter=%s\n", program, failed.c_str());
    if (GTEST_FLAG_GET(shuffle)) {
      std::printf("Repeat this run's order: %s --gtest_shuffle --gtest_random_seed=%d\n", program, u.random_seed());
    }
    std::fflush(stdout);
  }
};

}  // namespace

// The game's exits (a fatal stop, the end of a run) reach here (the test
// programs link with --wrap=_Exit); inside a case they end the whole
// program, which must not pass for the cases that did not run.
extern "C" [[noreturn]] void __real__Exit(int code);
extern "C" [[noreturn]] void __wrap__Exit(int code) {
  const bool in_case = !running.empty() && !testing::internal::InDeathTestChild();
  if (in_case) {
    char how[48];
    std::snprintf(how, sizeof how, "ended the program (exit code %d)", code);
    ends_program(how);
  }
  __real__Exit(in_case && code == 0 ? 1 : code);
}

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
  if (argc > 0) program = argv[0];
  testing::UnitTest::GetInstance()->listeners().Append(new Cases);
  std::atexit([] {
    if (running.empty() || testing::internal::InDeathTestChild()) return;
    ends_program("ended the program (exit)");
    std::fflush(nullptr);
    __real__Exit(1);
  });
#ifdef PW_TEST_ASAN
  __sanitizer_set_death_callback([] { ends_program("stopped on a sanitizer's report"); });
#endif
  return host::run_on_game_thread([] { return RUN_ALL_TESTS(); });
}
