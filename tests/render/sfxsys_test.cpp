/*
 * Checks the model system's start-up and loading against fake hardware: the page allocator over
 * the work buffer, container offsets, the VU0 program upload, packets to the GS, host files and
 * GIM textures. The allocator tests look straight into MemFlag, the table GetMem and OpenMem
 * share, so they depend on its layout as well as on the addresses returned. Packet tests create a
 * GsTrace just before the call and then read the register writes it recorded. Several tests build
 * their input at the same address, kDataBase, so they must write it before use and cannot rely on
 * what an earlier test left there.
 */
#include "render/sfxsys.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/graph/gstypes.h"
#include "platform/hostfs/hostfs.h"
#include "platform/vu/vu.h"
#include "render/screnv.h"
#include "render/vu/sfxvu0.h"
#include "system/hostfile.h"
#include "system/stageinit.h"
#include "tests/common/console_capture.h"
#include "tests/platform/gs_trace.h"
#include "tests/render/chain_shape.h"
#include "tests/render/sfx_fixture.h"

namespace {

using testutil::GsTrace;
using testutil::GsWrite;
using W = std::vector<GsWrite>;

const u_int kPage = SFX_PAGE_BYTES;

class ModelMemory : public sfxtest::ModelTest {};

TEST(ModelMemoryAlign, UnitAlignRoundsUpToWholePages) {
  // Both sides of a page bound: 4096 stays and 4097 goes to 8192. Zero stays zero, so an empty
  // request does not turn into a page.
  const struct { u_int in, out; } cases[] = {{4096, 4096}, {4097, 8192}, {0, 0}, {1, 4096}, {8191, 8192}};
  for (const auto& c : cases) EXPECT_EQ(UnitAlign(c.in), c.out) << c.in;
}

// A used page's MemFlag holds the number of pages left in its run, itself included, and a free
// page holds 0. Three pages followed by two therefore read 3, 2, 1, 2, 1, 0. The second request,
// 8192 - 100 bytes, is rounded up to two pages.
TEST_F(ModelMemory, RunsAreTakenFirstFitAndFreedFromTheirStart) {
  const u_int base = SfxWorkBuff;
  const u_int a = GetMem(3 * kPage);
  const u_int b = GetMem(2 * kPage - 100);
  EXPECT_EQ(a, base);
  EXPECT_EQ(b, base + 3 * kPage);
  EXPECT_EQ(std::vector<int>(MemFlag, MemFlag + 6), (std::vector<int>{3, 2, 1, 2, 1, 0}));

  // Page 4 is the second page of b's run. Freeing from there must change nothing, or the run would
  // be cut and page 3 would still claim two pages.
  OpenMem(ee_ptr<int>(b + kPage));  // not the start of its run
  EXPECT_EQ(MemFlag[3], 2);
  OpenMem(ee_ptr<int>(a));
  EXPECT_EQ(GetMem(3 * kPage), base) << "three pages reuse pages 0 to 2";
  OpenMem(ee_ptr<int>(a));
  // The free hole at pages 0 to 2 is one page too short and pages 3 and 4 still belong to b, so
  // the search goes on to page 5.
  EXPECT_EQ(GetMem(4 * kPage), base + 5 * kPage) << "four pages go after page 4";
  EXPECT_EQ(std::vector<int>(MemFlag + 5, MemFlag + 9), (std::vector<int>{4, 3, 2, 1}));
}

TEST_F(ModelMemory, RequestsThatFitNoRunGetZero) {
  EXPECT_EQ(GetMem(0), 0u);
  // The first page of a run stores the whole length, and a signed byte ends at 127, so 128 pages
  // are refused even though the table has room.
  EXPECT_EQ(GetMem(128 * kPage), 0u) << "a run length must fit a signed byte";
  // Four runs of 127 take pages 0 to 507 and leave four pages. A run of five would need page 512,
  // past the table's end, while a run of four fits exactly.
  for (int i = 0; i < 4; ++i) ASSERT_NE(GetMem(127 * kPage), 0u);
  EXPECT_EQ(GetMem(5 * kPage), 0u) << "pages past 511 count as used";
  EXPECT_EQ(GetMem(4 * kPage), SfxWorkBuff + 508 * kPage);
  EXPECT_EQ(GetMem(1), 0u);

  testutil::begin_capture();
  EXPECT_EQ(CheckMem(), 512);
  // The counts are printed in hexadecimal: 512 pages are 200.
  EXPECT_EQ(testutil::end_capture(), "200 / 200\n");
}

TEST_F(ModelMemory, AShorterWorkBufferKeepsItsRunsInside) {
  // The 100 bytes over are no whole page and are dropped. Runs of six and four then fill the ten
  // pages, and even one byte more gets zero.
  SfxWorkMemLimit(10 * kPage + 100);  // ten whole pages
  EXPECT_EQ(GetMem(11 * kPage), 0u);
  EXPECT_EQ(GetMem(6 * kPage), SfxWorkBuff);
  EXPECT_EQ(GetMem(4 * kPage), SfxWorkBuff + 6 * kPage);
  EXPECT_EQ(GetMem(1), 0u);
  // Starting again both frees the runs and lifts the limit: eleven pages from the base need both.
  WorkMemInit();
  EXPECT_EQ(GetMem(11 * kPage), SfxWorkBuff) << "a fresh start has the whole table";
}

TEST_F(ModelMemory, AWorkBufferOffItsPageLosesThePartialPage) {
  // The start is rounded up to the next page bound, because runs are handed out as whole aligned
  // pages.
  SfxSystemInit(PsfxWorkBuff + 1);
  EXPECT_EQ(SfxWorkBuff, ee_addr(PsfxWorkBuff) + kPage);
}

TEST_F(ModelMemory, AreaStartPrintsItsNoticeAndForgetsEveryModel) {
  // Put a page, the pause and the screen distance into a state that differs from the fresh one, so
  // that the checks after the second init can fail if it skips one of them.
  ASSERT_NE(GetMem(kPage), 0u);
  SetObjAllPause(1);
  Scr.SrcZ = 1.0f;
  testutil::begin_capture();
  SfxSystemInit(PsfxWorkBuff);
  EXPECT_EQ(testutil::end_capture(), "\x8f\x89\x8a\xfa\x89\xbb\n");
  EXPECT_EQ(MemFlag[0], 0);
  EXPECT_EQ(SfxAllPause, 0);
  EXPECT_EQ(Scr.SrcZ, 640.0f);
  EXPECT_EQ(pDma.Gif.get(), sceDmaGetChan(SCE_DMA_GIF));
  EXPECT_EQ(pDma.ToSpr.get(), sceDmaGetChan(SCE_DMA_toSPR));
}

TEST(ModelContainers, FadrIgnoresTheLowTwoBitsOfAnOffset) {
  // Entry n is read from word n + 1 and added to the container's own address. Entry 1 holds 0x103,
  // which becomes 0x100 once the low two bits are cleared; entry 0 holds 0x10 and is used
  // unchanged.
  int* c = ee_ptr<int>(sfxtest::kDataBase);
  c[0] = 2;
  c[1] = 0x10;
  c[2] = 0x103;
  EXPECT_EQ(Fadr(c, 1), ee_ptr<int>(sfxtest::kDataBase + 0x100));
  EXPECT_EQ(Fadr(c, 0), ee_ptr<int>(sfxtest::kDataBase + 0x10));
}

TEST(ModelProgram, Vu0ProgTransLoadsTheModelProgramAtAddressZero) {
  Vu0ProgTrans();
  EXPECT_EQ(testutil::chain_shape(ee_addr(Vu0Prg)), (std::vector<std::string>{"CNT 117", "END 0"}));
  const char* loaded = platform::console().vu0->loaded_at(0);
  ASSERT_NE(loaded, nullptr);
  EXPECT_STREQ(loaded, kSfxVu0Name);
  // The last address of the program must belong to the same upload, which shows that the whole
  // length arrived and not just its start.
  EXPECT_STREQ(platform::console().vu0->loaded_at(kSfxVu0Size - 1), kSfxVu0Name);
  // 0x045 is the from-memory direction 1, chain mode 4 and tag transfer 0x40. The mask also keeps
  // 0x100, the running bit, which must be clear once the transfer is over.
  EXPECT_EQ(sceDmaGetChan(SCE_DMA_VIF0)->chcr & 0x1ffu, 0x045u) << "chain with tag transfer, finished";
}

TEST(ModelGsPackets, AlphaEnvClearSendsItsFiveRegisters) {
  GsTrace t;
  AlphaEnvClear();
  // The list is compared in order, so a change in the sequence of the writes fails as well as a
  // wrong value.
  EXPECT_EQ(t.writes, (W{{SCE_GS_TEST_2, 0x50003},
                         {SCE_GS_ALPHA_2, 0x7F00000044},
                         {SCE_GS_FBA_1, 0},
                         {SCE_GS_TEXA, 0x7F0000007F},
                         {SCE_GS_FBA_2, 0}}));
  // Six quadwords are one GIF tag and five register writes. Bit 31 of the address marks the
  // scratchpad for the DMA controller.
  EXPECT_EQ(testutil::chain_shape((ee::kScratchBase + 0x2200) | 0x80000000u), (std::vector<std::string>{"REFE 6"}));
}

// Two by two pixels of 32 bits are the 16 bytes given. The recorded image must equal them, and one
// BITBLTBUF write means one transfer for the one picture.
TEST(ModelGsPackets, GmsLoadSendsATransferChain) {
  tools::GmsImage im;
  im.dbp = 0x3400;
  im.psm = SCE_GS_PSMCT32;
  im.w = im.h = 2;
  im.pixels = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  const tools::Bytes gms = tools::build_gms({im});
  auto* at = ee_ptr<u_long128>(sfxtest::kDataBase);
  std::memcpy(at, gms.data(), gms.size());
  GsTrace t;
  GmsLoad(at);
  EXPECT_EQ(t.image, im.pixels);
  EXPECT_EQ(t.values_of(SCE_GS_BITBLTBUF).size(), 1u);
}

// Gives the host file system a root of its own with one nine-byte file in it. The process id in
// the directory's name keeps test programs running at the same time from deleting each other's
// files.
class HostLoads : public testing::Test {
 protected:
  void SetUp() override {
    root_ = std::filesystem::temp_directory_path() / ("sfxsys_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(root_);
    platform::console().hostfs->set_root(root_.string());
    std::ofstream(root_ / "model.bin", std::ios::binary) << "MODELDATA";
  }
  void TearDown() override { std::filesystem::remove_all(root_); }

  std::filesystem::path root_;
};

TEST_F(HostLoads, ReadFileTakesSimNamesFromTheHost) {
  struct Case {
    const char* name;
    int want;
    const char* printed;
  } cases[] = {
      {"sim:model.bin", 9, ""},
      {"sim/model.bin", 9, ""},
      {"host0:model.bin", 9, ""},
      {"sim:missing.bin", -1, "File not found.\n"},
  };
  for (const Case& c : cases) {
    auto* buf = ee_ptr<char>(sfxtest::kDataBase);
    // The file has no terminator, so the zeros behind its nine bytes end the string compared
    // below. Clearing also keeps one case's data from passing for the next one's.
    std::memset(buf, 0, 16);
    // A std::string gives the writable char pointer the call takes, which the const name of the
    // case cannot.
    std::string name = c.name;
    testutil::begin_capture();
    EXPECT_EQ(ReadFile(name.data(), ee_ptr<u_long128>(sfxtest::kDataBase)), c.want) << c.name;
    EXPECT_EQ(testutil::end_capture(), c.printed) << c.name;
    if (c.want > 0) {
      EXPECT_EQ(std::string(buf), "MODELDATA") << c.name;
    }
  }
}

// Success is 0 here, where ReadFile gives the length; a missing file is -1 in both.
TEST_F(HostLoads, DataReadReadsTheWholeFile) {
  auto* buf = ee_ptr<char>(sfxtest::kDataBase);
  std::memset(buf, 0, 16);
  std::string name = "host0:model.bin", missing = "host0:none.bin";
  EXPECT_EQ(DataRead(name.data(), buf), 0);
  EXPECT_EQ(std::string(buf), "MODELDATA");
  EXPECT_EQ(DataRead(missing.data(), buf), -1);
}

// A GIM picture: header (page, buffer width, format, place, size), pixels,
// and for an indexed format the CLUT header and colours.
std::vector<u8> gim(u16 page, u8 bw, u8 psm, u16 x, u16 y, u16 w, u16 h, const GIMCLUT* clut) {
  GIMHEADER hd{};
  hd.magic = GIM_MAGIC;
  hd.page = page;
  hd.bw = bw;
  hd.psm = psm;
  hd.x = x;
  hd.y = y;
  hd.w = w;
  hd.h = h;
  std::vector<u8> out(sizeof hd);
  std::memcpy(out.data(), &hd, sizeof hd);
  // The pixel bytes are cut down to a multiple of 16, so 40 bytes would become 32. The CLUT header
  // is appended directly behind them.
  out.resize(out.size() + static_cast<size_t>(h * UgGimRowBytes(w, psm, bw)) / 16 * 16, 0x11);
  if (clut) {
    const size_t at = out.size();
    out.resize(at + sizeof *clut);
    std::memcpy(out.data() + at, clut, sizeof *clut);
    // Four bytes a colour: a 16 by 16 CLUT adds 1024 bytes. With a null clut the file ends at its
    // pixels.
    out.resize(out.size() + static_cast<size_t>(clut->w * clut->h * 4), 0x22);
  }
  return out;
}

// A page of 0 in the file leaves the place to the caller's pbp; another value is used as it
// stands. The expected tex0 is put together field by field: width and height as powers of two, so
// 16 by 8 gives 4 and 3. The fixed CLUT at (8, 16) lies in block column 1, row 2, which the GS
// numbers 9 within a 32-bit page. The placed one goes 64 * 64 / 16 / 4 = 64 blocks after the
// pixels, at 0x2040.
TEST(GimLoads, TexturesTakeTheirPlaceTheirSizeAndTheirClutBlock) {
  const GIMCLUT fixed_clut{0x3a00, 1, SCE_GS_PSMCT32, 0, 8, 16, 16, 16};
  const GIMCLUT placed_clut{0, 1, SCE_GS_PSMCT32, 0, 0, 0, 16, 16};
  struct Case {
    const char* name;
    std::vector<u8> file;
    s16 caller_pbp;
    s16 pbp, cbp;
    u64 tex0;
    std::vector<u64> bitblt_dbp;
  } cases[] = {
      {"fixed, indexed, CLUT at (8, 16)",
       gim(0x3800, 2, SCE_GS_PSMT8, 0, 32, 100, 32, &fixed_clut),
       0,
       0x3800,
       0x3a00,
       // TW 7 (100 has more bits than 64), TH 6 (32 + 32), CLUT block 0x3a00 + 9.
       0x3800 | u64{2} << 14 | u64{SCE_GS_PSMT8} << 20 | u64{7} << 26 | u64{6} << 30 | u64{1} << 35 |
           u64{0x3a09} << 37 | u64{1} << 61,
       {0x3800, 0x3a00}},
      {"placed, indexed: the CLUT behind the pixels",
       gim(0, 2, SCE_GS_PSMT8, 0, 0, 64, 64, &placed_clut),
       0x2000,
       0x2000,
       0x2000 + 64 * 64 / 16 / 4,
       0x2000 | u64{2} << 14 | u64{SCE_GS_PSMT8} << 20 | u64{6} << 26 | u64{6} << 30 | u64{1} << 35 |
           u64{0x2000 + 64} << 37 | u64{1} << 61,
       {0x2000, 0x2040}},
      {"placed, 32-bit: no CLUT",
       gim(0, 1, SCE_GS_PSMCT32, 0, 0, 16, 8, nullptr),
       0x2100,
       0x2100,
       0,
       0x2100 | u64{1} << 14 | u64{4} << 26 | u64{3} << 30 | u64{1} << 35 | u64{1} << 61,
       {0x2100}},
  };
  for (Case& c : cases) {
    auto* at = ee_ptr<int>(sfxtest::kDataBase);
    std::memcpy(at, c.file.data(), c.file.size());
    GIMINFO info{};
    // pbp is input as well as output, so it must be set before the load.
    info.pbp = c.caller_pbp;
    GsTrace t;
    GimLoad(at, &info);
    EXPECT_EQ(info.flag, 1) << c.name;
    EXPECT_EQ(info.pbp, c.pbp) << c.name;
    EXPECT_EQ(info.cbp, c.cbp) << c.name;
    EXPECT_EQ(info.tex0, c.tex0) << c.name << std::hex << " got " << info.tex0;
    std::vector<u64> dbp;
    // The destination block is the 14-bit field from bit 32 of BITBLTBUF. The list keeps the order
    // of the transfers: pixels first, then the CLUT.
    for (const u64 v : t.values_of(SCE_GS_BITBLTBUF)) dbp.push_back((v >> 32) & 0x3fff);
    EXPECT_EQ(dbp, c.bitblt_dbp) << c.name;
  }
}

}  // namespace
