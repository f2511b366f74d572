// The end screen of the sample disc's stage 1, run headless as a user would
// (--area 0x01ee) with its fields and sound written out: the end picture
// fades in, its sound starts when the count-down ends, and START fades it out
// to the title.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/display/image.h"
#include "tests/common/damaged_disc.h"
#include "tools/lib/sample_stages.h"

namespace {

using testutil::run_program;

// The panel of one colour in the middle of the end picture, and the field's
// point that shows it.
constexpr int kProbeX = 320, kProbeY = 224;

std::vector<int16_t> wav_samples(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::vector<char> b((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  size_t at = 12;
  while (at + 8 <= b.size()) {
    uint32_t n = 0;
    std::memcpy(&n, &b[at + 4], 4);
    if (std::memcmp(&b[at], "data", 4) == 0) {
      std::vector<int16_t> s(std::min<size_t>(n, b.size() - at - 8) / 2);
      std::memcpy(s.data(), &b[at + 8], s.size() * 2);
      return s;
    }
    at += 8 + n + (n & 1);
  }
  return {};
}

struct EndRun {
  std::vector<int> red;    // the probe's red by field
  std::vector<bool> loud;  // the field's sound is not silent
  int areas = 0;           // areas set up
  // The first field with sound from `from` up to `to`; -1 none.
  int first_sound(int from, int to) const {
    for (int f = from; f < to && f < static_cast<int>(loud.size()); ++f)
      if (loud[f]) return f;
    return -1;
  }
};

EndRun run_end_screen(const std::string& script_text, int frames) {
  testutil::TempDir dir;
  const std::string script = dir.path() + "/keys", wav = dir.path() + "/sound.wav";
  std::ofstream(script) << script_text;
  const testutil::Run r = run_program({"--area", "0x01ee", "--headless", "--frames", std::to_string(frames),
                                       "--dump-frames", dir.path(), "--dump-sound", wav, "--input", script},
                                      {}, 240);
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EndRun out;
  for (size_t at = r.out.find("Init Area OK!!"); at != std::string::npos; at = r.out.find("Init Area OK!!", at + 1))
    ++out.areas;
  for (int f = 0;; ++f) {
    char name[32];
    std::snprintf(name, sizeof name, "/field-%06d.png", f);
    display::Image im;
    if (!display::read_png(dir.path() + name, im)) break;
    out.red.push_back(static_cast<int>(im.at(kProbeX, kProbeY) & 0xff));
  }
  const std::vector<int16_t> s = wav_samples(wav);
  // 48 kHz stereo: about 800 frames a field.
  out.loud.assign(s.size() / 1600 + 1, false);
  for (size_t i = 0; i < s.size(); ++i)
    if (s[i] > 64 || s[i] < -64) out.loud[i / 1600] = true;
  return out;
}

// The first field from `from` whose probe is at least `red`; -1 none.
int first_at_least(const EndRun& r, int red, size_t from = 0) {
  for (size_t f = from; f < r.red.size(); ++f)
    if (r.red[f] >= red) return static_cast<int>(f);
  return -1;
}

TEST(EndScreenRun, ThePictureFadesInTheSoundStartsAndStartFadesOutToTheTitle) {
  const int panel = static_cast<int>(tools::sample_end_picture_pixel(kProbeX, kProbeY) & 0xff);
  const int full = panel * 127 / 128;  // alpha 127 once 0.1 of the 30 frames is left
  // START pressed well after the fade-in.
  const EndRun r = run_end_screen("150 1 hold start\n156 1 hold\n", 260);
  ASSERT_GT(r.red.size(), 240u);
  const int begin = first_at_least(r, 8);
  const int top = first_at_least(r, full - 2);
  ASSERT_GE(begin, 0);
  ASSERT_GT(top, begin);
  EXPECT_NEAR(top - begin, 28, 4) << "a 30-frame fade";
  for (int f = begin + 1; f <= top; ++f) EXPECT_GE(r.red[f], r.red[f - 1]) << f;
  EXPECT_NEAR(r.red[top + 20], full, 3);
  EXPECT_NEAR(r.first_sound(0, 150), top, 4) << "the sound when the count-down ends";

  // START: the picture fades out over 30 frames, then the title follows.
  EXPECT_NEAR(r.red[150], full, 3);
  const int gone = [&] {
    for (size_t f = 150; f < r.red.size(); ++f)
      if (r.red[f] < 8) return static_cast<int>(f);
    return -1;
  }();
  ASSERT_GT(gone, 150);
  EXPECT_NEAR(gone - 150, 30, 6);
  EXPECT_EQ(r.areas, 2) << "the end screen, then the title's area";
}

TEST(EndScreenRun, StartDuringTheFadeInFadesOutFromThereWithNoSound) {
  // A first run shows when the fade begins; the second presses START half way.
  const EndRun plain = run_end_screen("", 80);
  const int begin = first_at_least(plain, 8);
  ASSERT_GT(begin, 0);
  const int press = begin + 12;
  const EndRun r =
      run_end_screen(std::to_string(press) + " 1 hold start\n" + std::to_string(press + 4) + " 1 hold\n", press + 90);
  ASSERT_GT(r.red.size(), static_cast<size_t>(press + 60));
  int peak = 0;
  for (const int v : r.red) peak = std::max(peak, v);
  const int panel = static_cast<int>(tools::sample_end_picture_pixel(kProbeX, kProbeY) & 0xff);
  EXPECT_LT(peak, panel * 3 / 4) << "the fade-in stopped part way";
  EXPECT_LT(r.red[press + 50], 8) << "faded out";
  EXPECT_EQ(r.first_sound(0, press + 30), -1) << "no sound up to the title";
}

}  // namespace
