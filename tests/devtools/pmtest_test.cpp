// The Pomel test modes: the logo's GS environment, the logo opening's rings,
// the host pictures mkhost writes and their loader, the debug camera, and
// the title prototype entered and left through its menu row.
#include "devtools/tests/pmtest.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "devtools/pmtitle.h"
#include "platform/console.h"
#include "platform/gs/gs.h"
#include "platform/hostfs/hostfs.h"
#include "render/gspacket.h"
#include "render/screnv.h"
#include "system/pad.h"
#include "tests/common/frame_picture.h"
#include "tests/common/globals_guard.h"
#include "tests/devtools/booted.h"
#include "tools/lib/host_files.h"
#include "world/k_math.h"

namespace fs = std::filesystem;

namespace {

// A temporary host folder.
class HostFolder {
 public:
  // mkdtemp writes the final name over the X's, so the template has to be a writable array.
  // Setting the root makes "host0:" names resolve inside the new folder.
  HostFolder() {
    char tmpl[] = "/tmp/pw_pmtest_XXXXXX";
    root_ = mkdtemp(tmpl);
    platform::console().hostfs->set_root(root_.string());
  }
  ~HostFolder() { fs::remove_all(root_); }
  void write(const std::string& name, const std::vector<uint8_t>& bytes) const {
    // An ofstream does not create folders, so the parents of names such as "dat/st01/x" are made
    // first.
    fs::create_directories((root_ / name).parent_path());
    std::ofstream(root_ / name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  }
  void write_devtools_files() const {
    for (const tools::HostFile& f : tools::devtools_host_files()) write(f.path, f.data);
  }

 private:
  fs::path root_;
};

TEST(TitleGsEnv, TheLogoPacketWords) {
  testutil::GlobalsGuard guard{LogoGsEnv};
  TitleLogoInit();
  // Twelve quadwords as pairs of 64-bit words: the DMA tag, the GIF tag, then ten register writes,
  // each with its value first and the register's address second. The DMA count of 11 is the GIF
  // tag plus the ten writes.
  const u64 want[24] = {
      0x7000000B,
      0,  // END, QWC 11
      0x100000000000000A,
      0xE,  // GIF tag: 10 A+D writes
      0x2005B40665322A20,
      SCE_GS_TEX0_2,
      0x60,
      SCE_GS_TEX1_2,
      0x310A7,
      SCE_GS_TEST_2,
      0x8000000044,
      SCE_GS_ALPHA_2,
      0x3A00008C,
      SCE_GS_ZBUF_2,
      1,
      SCE_GS_FBA_2,
      0,
      SCE_GS_FBA_1,
      0x4000000040,
      SCE_GS_TEXA,
      5,
      SCE_GS_CLAMP_2,
      0x80808080,
      SCE_GS_RGBAQ,
  };
  u64 got[24];
  std::memcpy(got, LogoGsEnv, sizeof got);
  for (int i = 0; i < 24; ++i) EXPECT_EQ(got[i], want[i]) << "word " << i;
}

class LogoRings : public testutil::FramePicture {
 protected:
  testutil::GlobalsGuard rings_{CirRange, CirRange2, CirPos};
};

TEST_F(LogoRings, TheRingsGrowTogetherUpToTheirBoundAndTheLastStaysAtTheCentre) {
  // Equal starting radii take out the stagger of the opening, so the first fifteen rings move as
  // one. Three calls reach 24, which is 8 a call, and a hundred more run into PM_RING_MAX.
  std::memset(CirRange, 0, sizeof CirRange);
  GameGbl.kpd[0].trg = 0;
  for (int f = 1; f <= 3; ++f) CircleDraw();
  for (int i = 0; i < 15; ++i) EXPECT_EQ(CirRange2[i], 24.0f) << i;
  EXPECT_EQ(CirRange2[15], 0.0f);
  for (int f = 0; f < 100; ++f) CircleDraw();
  for (int i = 0; i < 15; ++i) EXPECT_EQ(CirRange[i], PM_RING_MAX) << i;
  EXPECT_EQ(CirRange[15], 0.0f);
}

TEST_F(LogoRings, TriangleRestartsTheOpeningWithTheOuterRingsLater) {
  GameGbl.kpd[0].trg = PAD_TRIANGLE;
  CircleDraw();
  // The trigger is cleared by hand because no pad is read here; left set, it would restart the
  // rings on each later call.
  GameGbl.kpd[0].trg = 0;
  for (int i = 0; i < 15; ++i) {
    // The restart puts ring i at -(2 + i) * i and the same call already adds 8: ring 0 is at 8,
    // ring 1 at 5, ring 2 at 0 and ring 3 at -7. CirRange keeps the negative value as a delay,
    // while CirRange2 holds it at 0 until the ring is due.
    const float r = static_cast<float>(8 - (2 + i) * i);
    EXPECT_EQ(CirRange[i], r) << i;
    EXPECT_EQ(CirRange2[i], r < 0 ? 0.0f : r) << i;
  }
  for (int f = 0; f < 20; ++f) CircleDraw();
  // Twenty-one calls of 8 make 168: ring 1 stands at 168 - 3 = 165, ring 14 at 168 - 224 = -56 and
  // so still waiting.
  EXPECT_EQ(CirRange[1], 8 * 21 - 3);
  EXPECT_EQ(CirRange[14], 8 * 21 - 16 * 14);
}

TEST_F(LogoRings, AStripPacketIsALineStripOfColourUvAndPosition) {
  auto* packet = reinterpret_cast<u_long128*>(gspk::scratchpad());
  const float vec[2][4] = {{1800, 2000, 5, 1}, {1900, 2010, 5, 1}};
  const int rgb[2][4] = {{128, 0, 0, 128}, {0, 128, 0, 128}};
  const int uv[2][4] = {{16, 32, 0, 0}, {48, 64, 0, 0}};
  DrawStripSp(packet, vec, rgb, uv, 2);
  // Fourteen words are seven of the packet's eight quadwords: the two tags, the first vertex's
  // three registers and the second's colour and UV. The second position is not copied.
  u64 w[14];
  std::memcpy(w, packet, sizeof w);
  EXPECT_EQ(w[0] & 0xffff, 7u) << "QWC 3n + 1";
  EXPECT_EQ(w[0] >> 28 & 7, 7u) << "END";
  EXPECT_EQ(w[2] & 0x7fff, 2u) << "NLOOP";
  // PRIM sits in bits 47 to 57 of the GIF tag. The low three bits of 0x34A are 2, a line strip; it
  // also sets Gouraud shading, blending, UV coordinates and context 2.
  EXPECT_EQ(w[2] >> 47 & 0x7ff, 0x34Au) << "PRIM";
  EXPECT_EQ(w[2] >> 60, 3u) << "NREG";
  EXPECT_EQ(w[3], 0x431u) << "RGBAQ, UV, XYZF2";
  EXPECT_EQ(w[4], 128u) << "the first colour's red";
  EXPECT_EQ(w[6], 16u | u64{32} << 32) << "its UV";
  EXPECT_EQ(w[8], u64{1800 * 16} | u64{2000 * 16} << 32) << "its position in 12.4";
}

TEST(TitleRingPoints, AnEllipseOfHalvedHeight) {
  float p[64][4];
  GetCirclePos(p, 64, 2048, 2048, 100);
  EXPECT_FLOAT_EQ(p[0][0], 2148);
  EXPECT_FLOAT_EQ(p[0][1], 2048);
  // Point 16 of 64 is a quarter of the way round. Its offset is 46 for a radius of 100, a little
  // under half.
  EXPECT_NEAR(p[16][1], 2048 + 46, 0.01);
  EXPECT_FLOAT_EQ(p[32][0], 2048 + 100 * _cos(3.141592f)) << "the game's own cosine";
  float stq[64][4];
  TitleXy2Stq(stq, p, 0, 0, 0, 0);
  // The point lies 100 right of the centre 2048; adding half the 640 width gives 420, and 420 /
  // 512 * 0.8 is 0.65625. Down the frame, 0 + 112 over 224 gives a half, scaled to 0.38671875.
  EXPECT_FLOAT_EQ(stq[0][0], (100 + 320) / 512.0f * 0.8f);
  EXPECT_FLOAT_EQ(stq[0][1], 112 / 224.0f * 0.7734375f);
  EXPECT_EQ(stq[0][2], 1.0f);
}

class PictureLoad : public testutil::FramePicture {
 protected:
  HostFolder host_;
  // One static buffer serves the whole fixture, so its contents carry over from one test to the
  // next.
  alignas(16) static u8 buf_[PM_DATA_BYTES];
};
alignas(16) u8 PictureLoad::buf_[PM_DATA_BYTES];

TEST_F(PictureLoad, TheHostFolderPicturesLoadWhereTheirPacketsSampleThem) {
  host_.write_devtools_files();
  testutil::begin_capture();
  EXPECT_TRUE(PmLoadPictures(PmTitleFiles, 3, buf_, PM_DATA_BYTES));
  testutil::end_capture();
  const auto logo = tools::proto_logo_images();
  gs::Gs& g = *platform::console().gs;
  u32 first;
  std::memcpy(&first, logo[0].pixels.data(), 4);
  EXPECT_EQ(g.memory().read(gs::Psm::CT32, 11680, 1, 0, 0), first) << "the logo's palette";
  // Width 8 counts units of 64 pixels, so a row is 512 texels and the sample is byte 100 * 512 +
  // 256 = 51456 of the picture.
  const int x = 256, y = 100;
  EXPECT_EQ(g.memory().read(gs::Psm::T8, 10784, 8, x, y), logo[1].pixels[y * 512 + x]) << "the logo";
}

TEST_F(PictureLoad, ALargeOrMalformedFileIsRefusedAndSendsNothing) {
  host_.write_devtools_files();
  host_.write("bad.gms", std::vector<uint8_t>{1, 0, 0, 0, 8, 0, 0, 0, 0x10, 0, 0, 0x20, 0, 0, 0, 0});
  const char* const bad[1] = {"host0:bad.gms"};
  const char* const logo[1] = {PmTitleFiles[0]};
  const char* const missing[1] = {"host0:pomel/data/none.gms"};
  // One case for each way to fail: a malformed file, a good file over the limit passed in, and a
  // file that is not there. The 4096 is only the limit; buf_ itself keeps its full size.
  const struct {
    const char* const* names;
    int cap;
    const char* says;
  } cases[] = {
      {bad, PM_DATA_BYTES, "refused"},
      {logo, 4096, "refused"},
      {missing, PM_DATA_BYTES, "cannot open"},
  };
  for (const auto& c : cases) {
    testutil::begin_capture();
    EXPECT_FALSE(PmLoadPictures(c.names, 1, buf_, c.cap)) << c.names[0];
    const std::string out = testutil::end_capture();
    EXPECT_NE(out.find(c.says), std::string::npos) << out;
  }
}

TEST(DebugCamera, HeldButtonsTurnAndMoveItAndNoneLeavesTheMatricesAlone) {
  testutil::GlobalsGuard guard{Scr, GameGbl, DbCameraRot, DbCameraTra};
  SfxInitDebugCamera();
  // The fill is a pattern to recognise: if it survives the call, the matrix was not rebuilt. The
  // camera reads the second pad, kpd[1].
  std::memset(Scr.WvMtx, 0x11, sizeof Scr.WvMtx);
  GameGbl.kpd[1].lvl = PAD_START | PAD_SELECT | PAD_L1 | PAD_L2;  // none of the camera's
  SfxDebugCameraWork();
  u8 bytes[sizeof Scr.WvMtx];
  std::memset(bytes, 0x11, sizeof bytes);
  EXPECT_EQ(std::memcmp(Scr.WvMtx, bytes, sizeof bytes), 0);
  GameGbl.kpd[1].lvl = PAD_CROSS | PAD_RIGHT | PAD_R2;
  SfxDebugCameraWork();
  // One call with the buttons held turns by 3 degrees, about 0.05236 radians, and moves by 1 on x
  // and on z.
  EXPECT_NEAR(DbCameraRot[0], 3.0f * 3.141592f / 180.0f, 1e-6);
  EXPECT_EQ(DbCameraTra[0], 1.0f);
  EXPECT_EQ(DbCameraTra[2], 1.0f);
  EXPECT_NE(std::memcmp(Scr.WvMtx, bytes, sizeof bytes), 0);
}

// The title prototype from its Pomel menu row, on the booted game.
TEST(TitlePrototype, RunsOnItsOwnPoolAndGivesTheGamesBackOnLeaving) {
  devtest::boot_quietly();
  HostFolder host;
  host.write_devtools_files();
  testutil::GlobalsGuard guard{CirRange, CirRange2, CirPos, DbCameraRot, DbCameraTra};
  // From zero, and at 8 a frame, the ten frames after TitleInit bring the first ring to exactly
  // 80.
  std::memset(CirRange, 0, sizeof CirRange);
  // The game's own pool and its count are noted before TitleInit swaps both, to compare after
  // leaving.
  const auto pool = SysGbl.objwork;
  const s32 count = SysGbl.n_objw;
  SysGbl.nmode = 6;
  SysGbl.nsmode = 1;
  SysGbl.fmode = 3;
  SysGbl.smode = 0;
  testutil::main_frame();  // TitleInit
  ASSERT_EQ(SysGbl.smode, 1);
  EXPECT_EQ(SysGbl.objwork.get(), PmTestObjWork);
  EXPECT_EQ(SysGbl.n_objw, 128);
  for (int i = 0; i < 10; ++i) testutil::main_frame();
  EXPECT_EQ(CirRange2[0], 80.0f);
  for (int i = 0; i < 20; ++i) testutil::main_frame();  // the pad settles after its connection
  testutil::main_frame(PAD_SELECT);
  testutil::main_frame();
  EXPECT_EQ(SysGbl.fmode, 3) << "SELECT alone does not leave";
  // START goes down a frame before SELECT joins it, so leaving needs both held and not both
  // pressed in the same frame.
  testutil::main_frame(PAD_START);
  testutil::main_frame(PAD_START | PAD_SELECT);
  EXPECT_EQ(SysGbl.fmode, 0);
  EXPECT_EQ(SysGbl.smode, 0);
  EXPECT_EQ(SysGbl.objwork.get(), pool.get());
  EXPECT_EQ(SysGbl.n_objw, count);
}

}  // namespace
