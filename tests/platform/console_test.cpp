// A console made with its own settings, beside the current one: each unit
// takes its part of them, and the units reach the ones of their own console.
#include <gtest/gtest.h>
#include <sndfile.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/console.h"
#include "platform/display/display.h"
#include "platform/gif/gif.h"
#include "platform/gs/gs.h"
#include "platform/gs/span.h"
#include "platform/hostfs/hostfs.h"
#include "platform/spu2/spu2.h"
#include "render/gspacket.h"

namespace {

class OwnConsole : public testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/pw_console_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
    s.display.dump_dir = dir;
    s.display.every = 2;
    s.sound.dump_file = dir + "/mix.wav";
    s.hostfs.root = dir;
    s.gs.wide_spans = false;
    s.frames = 77;
  }
  void TearDown() override { ASSERT_EQ(std::system(("rm -rf '" + dir + "'").c_str()), 0); }

  bool exists(const std::string& name) const { return access((dir + "/" + name).c_str(), F_OK) == 0; }

  std::string dir;
  platform::Settings s;
};

TEST_F(OwnConsole, EachUnitTakesItsSettings) {
  platform::Console c(s);
  EXPECT_EQ(c.settings().frames, 77);
  EXPECT_EQ(c.hostfs->root(), dir);
  EXPECT_FALSE(c.gs->wide_spans());
  // A reset goes back to what the console was made with.
  c.hostfs->set_root("/elsewhere");
  c.hostfs->reset();
  EXPECT_EQ(c.hostfs->root(), dir);
  c.gs->set_wide_spans(true);
  c.gs->reset();
  EXPECT_FALSE(c.gs->wide_spans());

  // Every second field is dumped; the mix goes to the WAV file.
  for (uint64_t f = 0; f < 3; ++f) {
    c.display->vblank(f);
    c.spu2->mix_field();
  }
  c.spu2->finish();
  EXPECT_TRUE(exists("field-000000.png"));
  EXPECT_FALSE(exists("field-000001.png"));
  EXPECT_TRUE(exists("field-000002.png"));
  SF_INFO info{};
  SNDFILE* f = sf_open(s.sound.dump_file.c_str(), SFM_READ, &info);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(info.frames, 2402);  // three fields at 48 kHz / 59.94
  sf_close(f);

  // The current console was not touched.
  EXPECT_TRUE(platform::console().gs->wide_spans() == gs::wide_spans_available());
  EXPECT_EQ(platform::console().hostfs->root(), "");
}

TEST_F(OwnConsole, ItsGifWritesItsOwnGs) {
  platform::Console c(s);
  alignas(16) u64 packet[4];
  gspk::ad(gspk::gif_ad(packet, 1, true), SCE_GS_RGBAQ, 0x12345678);
  c.gif->fifo_write(packet);
  c.gif->fifo_write(packet + 2);
  EXPECT_EQ(c.gs->regs().rgbaq.raw, 0x12345678u);
  EXPECT_NE(platform::console().gs->regs().rgbaq.raw, 0x12345678u);
}

}  // namespace
