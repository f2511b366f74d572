/*
 * Checks the sound calls at three depths: the number a call works out, the commands it leaves in
 * the sound packet, and the bytes and voices that end up in the driver and the sound processor.
 * Tests that follow commands run whole main-loop frames and decode the packet straight after each
 * one, since a sent packet can be read back only until something is appended. Tests of stage banks
 * build a stage data file in memory, point GameDataTop and GameDataSize at it and load it with
 * ySndBankSetStage, then compare the console text, SndData and the driver's memory. The link is
 * started before any bank is loaded or frame run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/iop/iop.h"
#include "platform/iop/iopkernel.h"
#include "platform/spu2/spu2.h"
#include "system/gamework.h"
#include "system/iopdrv/pw2drv.h"
#include "system/memory.h"
#include "system/stagedata.h"
#include "tests/common/console_capture.h"
#include "tests/system/snd_frames.h"
#include "tools/lib/fhm.h"
#include "tools/lib/sample_sounds.h"
#include "tools/lib/sndbank_writer.h"

namespace {

using testutil::snd_only;
using testutil::snd_sent;

// The expected values fit a law of 10^(1.5 * (v - 1)) times 16367, cut to an integer. At 0.5 that
// is 10^-0.75 = 0.17783, giving 2910. Just above zero it nears 10^-1.5, which is -30 dB and gives
// 517, so zero has to be a case of its own to be silent. Input above 1 is held at full.
TEST(SndFader, TheVolumeLawMapsOneToFullAndHalfToMinusFifteenDecibels) {
  testutil::start_link();
  const struct {
    float v;
    int fader;
  } cases[] = {{1.0f, 16367}, {0.5f, 2910}, {0.0f, 0}, {2.0f, 16367}, {1e-6f, 517}};
  for (const auto& c : cases) EXPECT_EQ(ySndFader(c.v), c.fader) << c.v;
  EXPECT_FLOAT_EQ(ySndFader2(1.0f), 1.0f);
  EXPECT_NEAR(ySndFader2(0.5f), 0.17783f, 1e-5f);
  EXPECT_EQ(ySndFader2(0.0f), 0.0f);
}

// The return moves by 0.1 a frame and is held at the area's own level instead of passing it: from
// 0.3 the next step would be 0.2, below 0.22, so 0.22 x 32767 = 7208 is sent. That makes nine
// volumes in twelve frames; the last three frames add none.
TEST(SndMain, AnAreasReverbReturnStepsDownFromFullAFrameAtATime) {
  testutil::start_link();
  GameGbl.vision = 0x0100;  // reverb mode 4 at 0.22
  ySndEffSetArea();
  std::vector<int> evol;
  std::vector<std::vector<testutil::SndCmd>> sent;
  for (int f = 0; f < 12; ++f) {
    testutil::sound_frame();
    // Read before the next frame starts, because new commands overwrite the sent packet from its
    // beginning.
    sent.push_back(snd_sent());
    for (const auto& c : snd_only(sent.back(), SNDCMD_EVOL)) evol.push_back(c.u16at(0));
  }
  // The settings go out once for each core, core 0 first, with the mode in the second byte and two
  // 16-bit depths after it.
  const auto effect = snd_only(sent[0], SNDCMD_EFFECT);
  ASSERT_EQ(effect.size(), 2u);
  for (int core = 0; core < 2; ++core) {
    EXPECT_EQ(effect[core].arg[0], core);
    EXPECT_EQ(effect[core].arg[1], 4);
    EXPECT_EQ(effect[core].u16at(2), 0x7fff);
    EXPECT_EQ(effect[core].u16at(4), 0x7fff);
  }
  // 0 with the settings, then 0.9 .. 0.3 and the area's 0.22 (x 32767), and
  // nothing more while it stays.
  EXPECT_EQ(evol, (std::vector<int>{0, 29490, 26213, 22936, 19660, 16383, 13106, 9830, 7208}));
  EXPECT_EQ(SndData.effMix, 3);
}

// An area that has no table entry must give mode 0 and volume 0 rather than read beyond the table.
// The same holds for yEfxSE, where an index too high or negative gives the result of entry (0, 0).
TEST(SndMain, ReverbOfAnAreaOutsideTheTableIsOff) {
  testutil::start_link();
  for (int vision : {0x0502, 0x3200, 0x0114, 0xff7f}) {
    GameGbl.vision = vision;
    ySndEffSetArea();
    EXPECT_EQ(SndData.effMode, 0) << std::hex << vision;
    EXPECT_EQ(SndData.effVol, 0.0f);
    EXPECT_EQ(SndData.effMix, 3);
  }
  EXPECT_EQ(yEfxSE(1, 20), yEfxSE(0, 0));
  EXPECT_EQ(yEfxSE(-1, 0), yEfxSE(0, 0));
}

// With a fade of 60, frame f sends the fader value of (61 - f) / 60: frame 1 is full, frame 30 is
// 31/60 and frame 59 is 2/60. Frame 60 sends 0 together with the key-off of all voices, frame 61
// is silent too, and frame 62 is back at full volume so that later sounds can be heard.
TEST(SndMain, AMasterFadeOutEndsInSilenceAndTwoQuietFrames) {
  testutil::start_link();
  ySndBankSetMain();
  ySndSetMVol(1.0f);
  ySndPkSetMVol(0x3fff, 0x3fff);
  ySndPkKeyOn(0, 3, 0, 3, 60, 1.0f, 1.0f);  // the held tone
  testutil::sound_frame();
  // Without a voice already sounding here, the check of its envelope at the end would prove
  // nothing.
  ASSERT_TRUE(platform::console().spu2->sounding(0, 0));
  ySndFadeOutAll(60);
  std::vector<int> mvol;
  std::vector<int> keyoff_all_at;
  for (int f = 1; f <= 64; ++f) {
    testutil::sound_frame();
    const auto sent = snd_sent();
    // Every frame of the fade must carry a master volume; at(0) throws if one has none.
    mvol.push_back(snd_only(sent, SNDCMD_MVOLALL).at(0).u16at(0));
    if (!snd_only(sent, SNDCMD_KEYOFFALL).empty()) keyoff_all_at.push_back(f);
  }
  EXPECT_EQ(mvol[0], 16367);
  EXPECT_EQ(mvol[29], ySndFader(31.0f / 60.0f));
  EXPECT_EQ(mvol[58], ySndFader(2.0f / 60.0f));
  EXPECT_EQ(mvol[59], 0);
  EXPECT_EQ(mvol[60], 0);
  EXPECT_EQ(mvol[61], 16367);
  EXPECT_EQ(keyoff_all_at, std::vector<int>{60});
  EXPECT_EQ(SndData.fadeFlag, 0);
  // The held tone was keyed off with everything else.
  const auto phase = platform::console().spu2->voice(0, 0).env.phase;
  // Four more frames have run since the key-off, so the release may already have finished; both
  // phases are accepted.
  EXPECT_TRUE(phase == spu2::Phase::Release || phase == spu2::Phase::Off);
}

// A stage data file whose entry 2 is a stage bank pack: a small bank whose
// body is replaced by a pattern of the given size (the header says so).
struct StageBank {
  // Kept after the file is written, as the reference for what arrives in sound memory.
  std::vector<u8> body;
  std::vector<u8> hd;
  // Fixed place in the game's memory. Each make() writes over the file of the one before.
  u32* file = ee_ptr<u32>(0x01000000);

  // Builds the file and makes it the current stage data. The sizes are patched into the bank
  // header at byte 28 (header) and byte 32 (body), because the bank was first written for a single
  // short tone. A nonzero header_size also stretches the header to that length, padded with 0xaa.
  void make(size_t body_size, std::vector<int16_t> table, u32 header_size = 0) {
    tools::BankTone tone;
    tone.samples.assign(28, 1000);
    tools::Bank b = tools::write_bank({tone});
    body.resize(body_size);
    // i * 7 alone repeats every 256 bytes, so all 64 KB pieces would look alike. Adding i / 65536
    // shifts each piece by one: byte 0 holds 0, byte 65536 holds 1 and byte 131072 holds 2, and a
    // piece sent twice or out of order shows up.
    for (size_t i = 0; i < body.size(); ++i) body[i] = static_cast<u8>(i * 7 + i / 65536);
    b.bd = body;
    const auto size = static_cast<u32>(body_size);
    std::memcpy(&b.hd[32], &size, 4);
    if (header_size) {
      b.hd.resize(header_size, 0xaa);
      std::memcpy(&b.hd[28], &header_size, 4);
    }
    hd = b.hd;
    // Entries 0 and 1 are fillers that put the pack at entry 2, where the stage load looks for it.
    const std::vector<u8> empty(16, 0xff);
    const auto bytes = tools::fhm_pack({empty, empty, tools::stage_bank_pack(b, table)});
    std::memcpy(file, bytes.data(), bytes.size());
    GameDataTop = file;
    GameDataSize = static_cast<u32>(bytes.size());
  }
};

// 150,000 bytes make two full pieces and a rest: 65,536 + 65,536 + 18,928. The size is chosen so
// that the short last piece leaves part of the second one visible in the transfer window, which
// starts 0x10000 bytes into the driver's bank area, after the two 32 KB header slots.
TEST(SndBank, AStageBankBodyGoesUpInPiecesOf64KB) {
  testutil::start_link();
  StageBank sb;
  sb.make(150000, {-1, 4, -1});
  testutil::begin_capture();
  ySndBankSetStage();
  const auto lines = testutil::lines_of(testutil::end_capture());
  EXPECT_EQ(lines, (std::vector<std::string>{"ySndBankSetStage ...",
                                             "tblnum=3 hdsize=" + std::to_string(sb.hd.size()) + " bdsize=150000",
                                             "ySndBankSetStage ... done"}));
  EXPECT_EQ(SndData.stageBank, 1);
  EXPECT_EQ(SndData.stageTblNum, 3);
  EXPECT_EQ(SndData.stageTbl[1], 4);
  EXPECT_EQ(SndData.stageTbl[3], -1);  // past the table: no program
  EXPECT_EQ(pw2::bank_body_loaded(1), 150000u);
  const u8* spu = platform::console().spu2->mem(pw2::bank_body_base(1), 150000);
  EXPECT_EQ(std::memcmp(spu, sb.body.data(), 150000), 0);
  // The window holds the last piece (18,928 bytes) over what is left of the
  // second (65,536 bytes from 65,536).
  const u8* window = platform::console().iop->mem(static_cast<u32>(SndData.iopBankAddr) + 0x10000, 0x10000);
  EXPECT_EQ(std::memcmp(window, sb.body.data() + 131072, 18928), 0);
  EXPECT_EQ(std::memcmp(window + 18928, sb.body.data() + 65536 + 18928, 65536 - 18928), 0);
}

TEST(SndBank, TheStageProgramTableKeepsAtMost1024Programs) {
  testutil::start_link();
  std::vector<int16_t> table(2000);
  for (size_t i = 0; i < table.size(); ++i) table[i] = static_cast<int16_t>(i % 7);
  StageBank sb;
  sb.make(64, table);
  // The pack already holds its own copy of the table, so the changed value has to be written there
  // as well. It lies 2 bytes of count plus 2 x 1023 bytes into the table's entry. 0x1234 cannot
  // come from i % 7, so finding it proves that slot 1023 was really filled from the pack.
  table[1023] = 0x1234;  // the last one kept
  std::memcpy(reinterpret_cast<u8*>(GetFHMAddress(yGetDataAddr(2), 2)) + 2 + 2 * 1023, &table[1023], 2);
  testutil::begin_capture();
  ySndBankSetStage();
  EXPECT_NE(testutil::end_capture().find("tblnum=1024 "), std::string::npos);
  EXPECT_EQ(SndData.stageTblNum, 1024);
  EXPECT_EQ(SndData.stageTbl[1023], 0x1234);
  EXPECT_EQ(SndData.stageTbl[1022], 1022 % 7);
}

TEST(SndBank, AHeaderLargerThanItsSlotIsCutToTheSlot) {
  testutil::start_link();
  // Bank 1's header slot follows bank 0's 32,768 bytes. This points into live driver memory, hence
  // the copy taken below before the second upload. Uncut, a 40,000-byte header would spill 7,232
  // bytes of 0xaa into this slot.
  const u8* slot1 = platform::console().iop->mem(static_cast<u32>(SndData.iopBankAddr) + 0x8000, 16);
  StageBank sb;
  sb.make(64, {0});
  ySndBankSetStage();
  const std::vector<u8> stage_header(slot1, slot1 + 16);
  // A main bank whose header claims 40,000 bytes: bank 1's slot stays.
  sb.make(64, {0}, 40000);
  testutil::begin_capture();
  u32 size = 0;
  u32* pack = yGetDataEntry(2, &size);
  ySndBankSet(pack, size, 0);
  EXPECT_NE(testutil::end_capture().find("header of 40000 bytes is cut to 32768"), std::string::npos);
  EXPECT_EQ(std::vector<u8>(slot1, slot1 + 16), stage_header);
}

// A pack from the disc is uploaded only when its parts lie inside it; one
// that fails is refused with its reason, and a stage then has no stage bank.
TEST(SndBank, APackIsTakenOnlyWhenItsPartsLieInsideIt) {
  tools::BankTone tone;
  tone.samples.assign(56, 500);
  const tools::Bank bank = tools::write_bank({tone});
  const std::vector<u8> good = tools::stage_bank_pack(bank, {-1, 0, -1});
  // A pack begins with its number of entries, followed by one offset per entry. The low two bits
  // of an offset are not part of the address and are masked off.
  auto word = [](std::vector<u8>& b, size_t at) -> u32& { return *reinterpret_cast<u32*>(&b[at]); };
  auto entry = [&](std::vector<u8>& b, int i) { return word(b, 4 + 4 * i) & ~3u; };
  // Each damage function spoils one thing in a fresh copy of the good pack and returns the size to
  // claim for it. For instance, moving entry 1 to 20 bytes after entry 0 leaves a header that ends
  // before its size fields at bytes 28 and 32. A null reason means the pack must pass.
  const struct {
    const char* what;
    int id;
    std::function<u32(std::vector<u8>&)> damage;  // gives the size to check
    const char* why;
  } cases[] = {
      {"whole, as a stage bank", 1, [](std::vector<u8>& b) { return static_cast<u32>(b.size()); }, nullptr},
      {"whole, as the main bank", 0, [](std::vector<u8>& b) { return static_cast<u32>(b.size()); }, nullptr},
      {"no entries", 1, [&](std::vector<u8>& b) { return word(b, 0) = 0, static_cast<u32>(b.size()); },
       "no bank header"},
      {"a header too short for its sizes", 0,
       [&](std::vector<u8>& b) { return word(b, 8) = word(b, 4) + 20, static_cast<u32>(b.size()); }, "no bank header"},
      {"a body size past the body", 0,
       [&](std::vector<u8>& b) { return word(b, entry(b, 0) + 32) += 1, static_cast<u32>(b.size()); },
       "the body's size runs past its entry"},
      {"a header size past the header", 0,
       [&](std::vector<u8>& b) { return word(b, entry(b, 0) + 28) = 0x7fffffff, static_cast<u32>(b.size()); },
       "the header's size runs past its entry"},
      {"a program table past its entry", 1,
       [&](std::vector<u8>& b) {
         *reinterpret_cast<s16*>(&b[entry(b, 2)]) = 0x7fff;
         // The claimed size stays true here. Only the count is wrong: 32,767 programs of two bytes
         // each, in an entry built for three.
         return static_cast<u32>(b.size());
       },
       "the stage program table runs past its entry"},
      {"a pack cut before its table", 1, [&](std::vector<u8>& b) { return entry(b, 2); }, "no stage program table"},
  };
  for (const auto& c : cases) {
    std::vector<u8> b = good;
    const u32 size = c.damage(b);
    // Copied into whole words, rounded up, so the check gets aligned data; the size passed on is
    // still the one in bytes.
    std::vector<u32> words((b.size() + 3) / 4);
    std::memcpy(words.data(), b.data(), b.size());
    ySNDPACK parts{};
    const char* why = ySndPackCheck(words.data(), size, c.id, &parts);
    if (c.why == nullptr) {
      EXPECT_EQ(why, nullptr) << c.what << ": " << why;
      EXPECT_EQ(parts.bdsize, static_cast<int>(bank.bd.size())) << c.what;
    } else {
      ASSERT_NE(why, nullptr) << c.what;
      EXPECT_STREQ(why, c.why) << c.what;
    }
  }

  testutil::start_link();
  StageBank sb;
  sb.make(64, {0, 1});
  *reinterpret_cast<s16*>(reinterpret_cast<u8*>(GetFHMAddress(yGetDataAddr(2), 2))) = 0x7fff;
  // Set beforehand so that the refusal has to clear it; a value left from the previous stage would
  // send stage sounds to a bank that was not loaded.
  SndData.stageBank = 1;
  testutil::begin_capture();
  ySndBankSetStage();
  EXPECT_EQ(testutil::end_capture(),
            "ySndBankSetStage ...\nySndBankSet: bank 1 refused: the stage program table runs past its entry\n"
            "NO STAGE BANK DATA\nySndBankSetStage ... done\n");
  EXPECT_EQ(SndData.stageBank, 0);
}

// Unlike a damaged pack, an entry with nothing in it is no error: the console shows no refusal
// line, only that there is no stage bank.
TEST(SndBank, AStageWithoutASoundPackHasNoStageBank) {
  testutil::start_link();
  const std::vector<u8> empty(16, 0xff);
  const auto bytes = tools::fhm_pack({empty, empty, empty});
  auto* file = ee_ptr<u32>(0x01000000);
  std::memcpy(file, bytes.data(), bytes.size());
  GameDataTop = file;
  GameDataSize = static_cast<u32>(bytes.size());
  SndData.stageBank = 1;
  testutil::begin_capture();
  ySndBankSetStage();
  EXPECT_EQ(testutil::end_capture(), "ySndBankSetStage ...\nNO STAGE BANK DATA\nySndBankSetStage ... done\n");
  EXPECT_EQ(SndData.stageBank, 0);
}

// Every stage-bank sound word that stage 1's play keys names a program of
// the sample stage bank: the environment, the wind slider, the boards and
// the blasts.
TEST(SndBank, StageOnesSoundWordsAllFindAProgram) {
  testutil::start_link();
  const std::vector<u8> empty(16, 0xff);
  const auto bytes = tools::fhm_pack({empty, empty, tools::stage1_bank_pack()});
  auto* file = ee_ptr<u32>(0x01000000);
  std::memcpy(file, bytes.data(), bytes.size());
  GameDataTop = file;
  GameDataSize = static_cast<u32>(bytes.size());
  testutil::begin_capture();
  ySndBankSetStage();
  testutil::end_capture();
  ASSERT_EQ(SndData.stageBank, 1);
  const struct {
    const char* what;
    u64 word;
  } words[] = {
      {"board rolling", 0x6412C0DA19F00},      {"board jump", 0x4B04B00CA19F04},
      {"board on snow", 0x4B04B00DA19F02},     {"board on ground 14", 0x4B04B00DA19F01},
      {"board on ground 5", 0x0B312C0DA19F03}, {"wind slider", 0x4B04B00CA09A05},
      {"blast", 0x001900C800A0A401},
  };
  for (const auto& w : words) {
    // The program number is bits 8 to 14 of the word. For "board rolling" the byte there is 0x9F,
    // and without its top bit that is 0x1F, program 31. All five board words give 31 and differ in
    // their low byte, while the wind slider gives 26 and the blast 36.
    const int program = static_cast<int>((w.word >> 8) & 0x7f);
    // Stops the test before a number past the table is used as an index. Inside the table, a
    // negative entry means that no program is assigned.
    ASSERT_LT(program, SndData.stageTblNum) << w.what;
    EXPECT_GE(SndData.stageTbl[program], 0) << w.what;
  }
}

// File 198 is an FHM whose entry 2 is the main bank's pack (an FHM of a
// standard header and its body); ySndBankSetMain sends both to the driver.
TEST(SndBank, TheMainBankComesFromArchiveFile198) {
  testutil::start_link();
  auto* file = ee_ptr<u32>(0x01000000);
  yCdReadDataBlock(kFileMainBank, file);
  ASSERT_GE(GetFHMNum(file), 3);
  u32* pack = GetFHMAddress(file, 2);
  const std::vector<u8> want = tools::main_bank_pack();
  EXPECT_EQ(std::memcmp(pack, want.data(), want.size()), 0) << "entry 2 is the main bank's pack";
  ASSERT_EQ(GetFHMNum(pack), 2);
  const auto* hd = reinterpret_cast<const u8*>(GetFHMAddress(pack, 0));
  const auto* bd = reinterpret_cast<const u8*>(GetFHMAddress(pack, 1));
  EXPECT_EQ(std::memcmp(hd, "IECSsreV", 8), 0);
  EXPECT_EQ(std::memcmp(hd + 0x10, "IECSdaeH", 8), 0);
  const int hdsize = JamGetHdSize(hd), bdsize = JamGetBdSize(hd);
  EXPECT_LE(hd + hdsize, bd) << "the header lies before the body";
  EXPECT_GT(bdsize, 0);
  // Copied before the load, so that the comparisons at the end do not depend on the file's memory
  // staying untouched.
  const std::vector<u8> header(hd, hd + hdsize), body(bd, bd + bdsize);

  const u32 top = buffstartptr;
  testutil::begin_capture();
  ySndBankSetMain();
  const auto lines = testutil::lines_of(testutil::end_capture());
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines.front(), "ySndBankSetMain ...");
  // Counted from the end, since other lines may come between the first line and the sizes.
  EXPECT_EQ(lines[lines.size() - 2], "hdsize=" + std::to_string(hdsize) + " bdsize=" + std::to_string(bdsize));
  EXPECT_EQ(lines.back(), "ySndBankSetMain ... done");
  EXPECT_EQ(buffstartptr, top);  // the 2 MB block is given back
  // The driver holds the header in its bank slot 0 and the body in sound memory.
  const auto* iop_hd = static_cast<const u8*>(iop_mem(pw2::bank_area(), static_cast<uint32_t>(hdsize)));
  EXPECT_TRUE(std::equal(header.begin(), header.end(), iop_hd));
  ASSERT_EQ(pw2::bank_body_loaded(0), static_cast<uint32_t>(bdsize));
  const u8* spu = platform::console().spu2->mem(pw2::bank_body_base(0), static_cast<uint32_t>(bdsize));
  EXPECT_TRUE(std::equal(body.begin(), body.end(), spu));
}

}  // namespace
