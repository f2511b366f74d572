// The whole game on the GS thread and its drawers: stage 1 area 0 with the
// hero running, headless; the fields it dumps come out byte for byte the
// same on every run and for every thread count.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/common/damaged_disc.h"

namespace {

std::vector<std::string> stage1_fields(int threads) {
  testutil::TempDir dir;
  const testutil::Run r = testutil::run_program(
      {"--area", "0x0100", "--headless", "--frames", "200", "--dump-frames", dir.path(), "--every", "4", "--input",
       PW_SOURCE_DIR "/tests/data/hold-right.input", "--gs-threads", std::to_string(threads)},
      {}, 240);
  EXPECT_EQ(r.exit_code, 0) << r.err;
  std::vector<std::string> fields;
  for (int f = 0;; f += 4) {
    char name[32];
    std::snprintf(name, sizeof name, "/field-%06d.png", f);
    std::ifstream in(dir.path() + name, std::ios::binary);
    if (!in) break;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    fields.push_back(bytes.str());
  }
  return fields;
}

TEST(GsGameThreads, Stage1FieldsAreTheSameOnEveryRunAndThreadCount) {
  const std::vector<std::string> inline_fields = stage1_fields(0);
  ASSERT_EQ(inline_fields.size(), 50u);
  for (const int threads : {3, 8}) {
    SCOPED_TRACE(testing::Message() << threads << " threads");
    const std::vector<std::string> fields = stage1_fields(threads);
    ASSERT_EQ(fields.size(), inline_fields.size());
    for (size_t i = 0; i < fields.size(); ++i) EXPECT_TRUE(fields[i] == inline_fields[i]) << "field " << i * 4;
  }
}

}  // namespace
