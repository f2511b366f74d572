/*
 * Assembles short puppet scripts with the script assembler and reads the produced bytes back
 * through at(), checking record sizes, operand places, label distances and error texts. Later
 * tests move from bytes to behaviour: packs are built, compared with the sample stage files,
 * copied to main memory and played frame by frame through the puppet fixture. A scene is played by
 * setting tspt_pack and its size, requesting the scene, starting its pack entry and then calling
 * run(). The last test works on lip tracks alone and compares their keys with the syllable times
 * they come from.
 */
#include "tools/lib/ptasm.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "events/tsptcmd.h"
#include "render/vpm.h"
#include "system/stagedata.h"
#include "tests/events/puppet_fixture.h"
#include "tools/lib/message_font.h"
#include "tools/lib/route_writer.h"
#include "tools/lib/sample_models.h"
#include "tools/lib/sample_scenes.h"
#include "tools/lib/sample_sounds.h"
#include "tools/lib/sample_stages.h"
#include "world/objfunc.h"
#include "world/route.h"

namespace {

// Copies the value out, so an offset need not suit T's alignment. There is no bounds check, so the
// tests assert the size or the success of the assembly before they read.
template <class T>
T at(const std::vector<uint8_t>& code, uint32_t off) {
  T v;
  std::memcpy(&v, code.data() + off, sizeof v);
  return v;
}

TEST(ScriptAssembler, RecordsFollowTheirShapes) {
  const auto r = tools::pt_assemble(R"(
start:  CMD_POS     0 1.5 -2 0x10      # PT128A
        CMD_FLAGJ   1 0 start 0x80000000
        CMD_COL     30 1 2 3 4
        CMD_K_RTMV  100 0 -4096
        CMD_END
  )");
  ASSERT_TRUE(r.ok()) << r.errors[0];
  // The five records follow each other without gaps, at offsets 0, 16, 28, 36 and 44; the reads
  // below rely on these places.
  ASSERT_EQ(r.code.size(), 16u + 12 + 8 + 8 + 4);
  EXPECT_EQ(at<u16>(r.code, 0), CMD_POS);
  EXPECT_EQ(at<float>(r.code, 4), 1.5f);
  EXPECT_EQ(at<float>(r.code, 8), -2.0f);
  EXPECT_EQ(at<float>(r.code, 12), 16.0f);
  EXPECT_EQ(at<u16>(r.code, 16), CMD_FLAGJ);
  EXPECT_EQ(at<u16>(r.code, 18), 1);
  // A label operand is counted from the start of its own record in 4-byte words: (0 - 16) / 4 =
  // -4.
  EXPECT_EQ(at<s16>(r.code, 22), -4) << "back to start, in words";
  EXPECT_EQ(at<u32>(r.code, 24), 0x80000000u);
  EXPECT_EQ(at<u16>(r.code, 28), CMD_COL);
  EXPECT_EQ(at<u16>(r.code, 30), 30);
  // The four colour operands are single bytes in script order, so 1 2 3 4 read as one
  // little-endian word gives 0x04030201.
  EXPECT_EQ(at<u32>(r.code, 32), 0x04030201u);
  EXPECT_EQ(at<u16>(r.code, 36), CMD_K_RTMV);
  EXPECT_EQ(at<u8>(r.code, 38), 100);
  EXPECT_EQ(at<s32>(r.code, 40), -4096);
  EXPECT_EQ(at<u16>(r.code, 44), CMD_END);
  EXPECT_EQ(r.labels.at("start"), 0u);
}

// An operand written &label points at a link word placed after all the code, and that word holds
// the 32-bit distance on to the data. A plain label operand is a single 16-bit distance.
TEST(ScriptAssembler, DataReferencesTakeTwoSteps) {
  const auto r = tools::pt_assemble(R"(
        CMD_MES_DATA &text
        CMD_MES_DATA &text       # shares the link word
        CMD_LP_DATA  list        # one step
text:   .u16 1 2 0xffff
list:   .u32 1 0xdeadbeef
        .f32 0.5
  )");
  ASSERT_TRUE(r.ok()) << r.errors[0];
  const uint32_t text = r.labels.at("text"), list = r.labels.at("list");
  EXPECT_EQ(text, 12u);
  // The three 16-bit values of text end at 18, so two bytes of padding come before list.
  EXPECT_EQ(list, 20u) << "a label starts on a 4-byte boundary";
  EXPECT_EQ(r.code.size(), 32u + 4) << "one link word after everything";
  for (uint32_t rec : {0u, 4u}) {
    // Both records must meet at the link word at 32: the one at 0 holds 8 words, the one at 4
    // holds 7.
    const uint32_t p = rec + at<s16>(r.code, rec + 2) * 4;
    EXPECT_EQ(p, 32u);
    // The distance is negative here, (12 - 32) / 4 = -5 words, and the unsigned sum wraps round to
    // give 12.
    EXPECT_EQ(p + at<u32>(r.code, p) * 4, text);
  }
  EXPECT_EQ(8 + at<s16>(r.code, 10) * 4, static_cast<int>(list));
  EXPECT_EQ(at<u16>(r.code, 16), 0xffff);
  EXPECT_EQ(at<u32>(r.code, 24), 0xdeadbeefu);
  EXPECT_EQ(at<float>(r.code, 28), 0.5f);
}

// In data statements the distance counts from the start of the statement, not from the word that
// holds it. The third statement begins at 12, so b at 24 is stored as 3 although its slot is at
// 14.
TEST(ScriptAssembler, DataWordsTakeLabelsCountedFromTheirStatement) {
  const auto r = tools::pt_assemble(R"(
        CMD_END
list:   .u32 2 &a       # a link word's distance
        .u16 3 b        # b's
        .u16 &a 0       # the same link word
a:      .u16 1 2
b:      .u32 0
  )");
  ASSERT_TRUE(r.ok()) << r.errors[0];
  ASSERT_EQ(r.code.size(), 28u + 4);
  EXPECT_EQ(at<u32>(r.code, 4), 2u);
  EXPECT_EQ(at<u32>(r.code, 8), (28u - 4) / 4) << "from the statement at 4 to the link word";
  EXPECT_EQ(at<u16>(r.code, 14), (24 - 12) / 4);
  EXPECT_EQ(at<u16>(r.code, 16), (28 - 16) / 4);
  EXPECT_EQ(28 + at<s32>(r.code, 28) * 4, 20) << "the link word reaches a";

  // The .u8 leaves the next statement at offset 1, from which a distance in whole words cannot
  // reach an aligned label.
  const auto bad = tools::pt_assemble(".u8 1\n.u16 b\nb: .u32 0");
  ASSERT_FALSE(bad.ok());
  EXPECT_EQ(bad.errors[0], "line 2: .u16: a label operand needs the statement on a 4-byte boundary");
}

// Each source holds one mistake. The message carries the line counted from 1, blank lines
// included, and a failed assembly returns no code.
TEST(ScriptAssembler, ErrorsNameTheirLines) {
  const struct {
    const char* src;
    const char* error;
  } cases[] = {
      {"CMD_NOPE 1", "line 1: unknown command CMD_NOPE"},
      {"\nCMD_POS 0 1 2", "line 2: CMD_POS (PT128A) takes 4 operands, got 3"},
      {"CMD_JMP nowhere", "line 1: undefined label nowhere"},
      {"a: CMD_END\n\na: CMD_END", "line 3: label a defined twice (first on line 1)"},
      {"CMD_TIME 70000", "line 1: CMD_TIME: 70000 is not a 16-bit value"},
      {"CMD_COL 0 256 0 0 0", "line 1: CMD_COL: 256 is not a byte"},
      {"CMD_POS 0 x 0 0", "line 1: CMD_POS: x is not a number"},
      {"CMD_PTSEV", "line 1: CMD_PTSEV has no record"},
      {".u16 70000", "line 1: .u16: 70000 does not fit"},
      {".word 1", "line 1: unknown directive .word"},
      {"CMD_MES_DATA &gone", "line 1: undefined label gone"},
  };
  for (const auto& c : cases) {
    const auto r = tools::pt_assemble(c.src);
    ASSERT_FALSE(r.ok()) << c.src;
    EXPECT_EQ(r.errors[0], c.error);
    EXPECT_TRUE(r.code.empty());
  }
  // The 32768 data words put far more than 32767 words ahead, past the largest distance a signed
  // 16-bit operand can hold.
  std::string far = "CMD_JMP far\n";
  for (int i = 0; i < 32768; ++i) far += ".u32 0\n";
  far += "far: CMD_END\n";
  const auto r = tools::pt_assemble(far);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.errors[0], "line 1: CMD_JMP: far is out of reach");
  EXPECT_THROW(tools::pt_assemble_or_throw("CMD_NOPE"), std::invalid_argument);
  EXPECT_TRUE(tools::pt_assemble("CMD_POS\n# nothing else").ok()) << "no operands: a record of zeros";
}

// A command's code is its group times 256 plus its index in the group, so index 7 of group 3 is
// 0x0307. Commands are assembled by bare name, which works because a record without operands is
// filled with zeros.
TEST(ScriptAssembler, EveryCommandOfTheTablesAssembles) {
  for (int g = 0; g < PT_GROUPS; ++g) {
    for (int i = 0; i < kPtCmdGroups[g].count; ++i) {
      const PtCmdInfo& c = kPtCmdGroups[g].cmds[i];
      // Names of this shape have no record, and the assembler refuses them.
      if (c.shape == PTS_NONE) continue;
      const auto r = tools::pt_assemble(c.name);
      ASSERT_TRUE(r.ok()) << c.name;
      ASSERT_EQ(r.code.size(), kPtShapes[c.shape].size) << c.name;
      EXPECT_EQ(at<u16>(r.code, 0), g * 256 + i) << c.name;
    }
  }
}

TEST(ScriptAssembler, APackHoldsEachSceneWithItsFont) {
  const std::vector<uint8_t> a = {1, 0, 0, 0}, b = {1, 0, 2, 0, 1, 0, 0, 0};
  std::vector<uint8_t> pack = tools::puppet_pack({a, b});
  auto* p = reinterpret_cast<u32*>(pack.data());
  // Two scenes make four entries: scene n lies at 2n and its font at 2n + 1.
  ASSERT_EQ(GetFHMNum(p), 4);
  u32 size = 0;
  EXPECT_EQ(std::memcmp(GetFHMEntry(p, static_cast<u32>(pack.size()), 2, &size), b.data(), b.size()), 0);
  // The size reported for an entry may exceed the bytes put in, so it is checked as a lower bound.
  EXPECT_GE(size, b.size());
  const std::vector<uint8_t> font = tools::placeholder_font_gms();
  EXPECT_EQ(std::memcmp(GetFHMAddress(p, 3), font.data(), font.size()), 0);
}

using SampleScenes = testutil::PuppetTest;

TEST_F(SampleScenes, EveryScenePlaysToItsEndAndLiesInItsAreaPack) {
  const struct {
    int vision;
    int scene;
    int frames;  // 0: ends by itself, its pages held by time, within 900
  } cases[] = {
      {0x0100, 0, tools::sample::kA0Scene0CamFrame + 1},
      {0x0100, 1, 0},
      {0x0101, 0, tools::sample::kA1Scene0Walk + 3},
      {0x1e01, 0, tools::sample::kTitleSceneFrames + 1},
  };
  const auto files = tools::sample_stage_files();
  for (const auto& c : cases) {
    const std::vector<uint8_t> pack = tools::sample_puppet_pack(c.vision);
    ASSERT_EQ(GetFHMNum(reinterpret_cast<u32*>(const_cast<uint8_t*>(pack.data()))),
              2 * tools::sample_scene_count(c.vision));
    // Entry 18 of the area's pack in the renderer's pack of the stage's
    // second file.
    std::vector<uint8_t> tsd = files.at(tools::stage_file_no(c.vision >> 8, 1)).packs[DATA_TAMSEL];
    // n is passed down through the nested packs: each lookup takes the size of the enclosing entry
    // and replaces it with the size of the entry found.
    u32 n = 0;
    u32* areas = GetFHMEntry(reinterpret_cast<u32*>(tsd.data()), static_cast<u32>(tsd.size()), 0, &n);
    ASSERT_NE(areas, nullptr);
    u32* area = GetFHMEntry(areas, n, c.vision & 0xff, &n);
    ASSERT_NE(area, nullptr);
    ASSERT_EQ(GetFHMNum(area), 19);
    u32* entry = GetFHMEntry(area, n, 18, &n);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(std::memcmp(entry, pack.data(), pack.size()), 0) << std::hex << c.vision;
    if (c.vision == 0x0100) {
      const std::vector<uint8_t> font = tools::message_font_gms();
      u32 fsize = 0;
      const u32* f = GetFHMEntry(reinterpret_cast<u32*>(const_cast<uint8_t*>(pack.data())),
                                 static_cast<u32>(pack.size()), 2 * c.scene + 1, &fsize);
      ASSERT_GE(fsize, font.size());
      EXPECT_EQ(std::memcmp(f, font.data(), font.size()), 0) << "our message font";
    }

    tspt_pack = testutil::to_main(pack);
    tspt_pack_size = static_cast<u32>(pack.size());
    // The request takes the scene number, while the start below takes the pack entry, which is
    // twice that number because fonts lie between the scenes.
    ts_pt_set(TSPT_AREA, static_cast<s16>(c.scene), 0, 0);
    testutil::begin_capture();
    ASSERT_EQ(ts_start_gpt(2 * c.scene, TSPT_AREA), 1);
    int frames = 0;
    // Area 1's actor waits for the hero: one already at its distance.
    if (c.vision == 0x0101) {
      _objwork& hero = ObjWorkBuff[0];
      hero = _objwork{};
      const std::vector<u8> table =
          tools::build_route_table({tools::route_from_points({{0, 0, 0}, {1000, 0, 0}}, false)});
      InitMichi(ee_ptr<u32>(testutil::to_main(table)));
      SetRouteNo(&hero.rtw, 0);
      // The hero stands on a straight route 1000 long, and his route counter is in fixed point,
      // hence the factor FX12_ONE.
      hero.rtw.mcn = tools::sample::kA1Scene0WaitCnt * FX12_ONE;
      GameGbl.pirwen = &hero;
    }
    // run() gives 0 when the limit is reached, so an exit code of 1 also shows that the scene
    // ended in time.
    EXPECT_EQ(run(c.frames == 0 ? 900 : 400, &frames), 1) << std::hex << c.vision << " " << c.scene;
    // Cleared so that the next case starts without a hero.
    GameGbl.pirwen = nullptr;
    if (c.frames == 0) {
      // The capture is closed on this path too, because the next case begins its own.
      testutil::end_capture();
      continue;
    }
    const std::string out = testutil::end_capture();
    EXPECT_EQ(frames, c.frames) << std::hex << c.vision << " " << c.scene;
    EXPECT_EQ(out.find("stops"), std::string::npos) << out;
  }
}

TEST_F(SampleScenes, AreaOneHasOneMiniPuppetOnItsRoute) {
  EXPECT_TRUE(tools::sample_mini_table(0x0100).empty());
  const std::vector<uint8_t> t = tools::sample_mini_table(0x0101);
  ASSERT_FALSE(t.empty());
  const auto files = tools::sample_stage_files();
  std::vector<uint8_t> tsd = files.at(tools::stage_file_no(1, 1)).packs[DATA_TAMSEL];
  u32 n = 0;
  u32* areas = GetFHMEntry(reinterpret_cast<u32*>(tsd.data()), static_cast<u32>(tsd.size()), 0, &n);
  ASSERT_NE(areas, nullptr);
  u32* area = GetFHMEntry(areas, n, 1, &n);
  ASSERT_NE(area, nullptr);
  u32* entry = GetFHMEntry(area, n, TSPK_MINIP, &n);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(std::memcmp(entry, t.data(), t.size()), 0);

  tspt_mini_addr = testutil::to_main(t);
  tspt_mini_size = static_cast<u32>(t.size());
  ASSERT_EQ(ee_ptr<u32>(tspt_mini_addr)[0], 1u);
  u32 esize = 0;
  u8* e = reinterpret_cast<u8*>(GetFHMEntry(ee_ptr<u32>(tspt_mini_addr), tspt_mini_size, 0, &esize));
  ASSERT_NE(e, nullptr);
  // An entry starts with the route record that triggers it; the script follows directly, which is
  // why the start below is given e plus the record's size.
  const PT96A* rec = reinterpret_cast<const PT96A*>(e);
  EXPECT_EQ(rec->code, 0x0307);
  EXPECT_EQ(rec->us1, 0) << "route 0";
  EXPECT_GT(rec->ss0, 0) << "at or beyond";
  // The counter is stored shifted left by 12 bits, the same fixed point as the hero's route
  // counter.
  EXPECT_EQ(rec->ui0, static_cast<u32>(tools::sample::kA1MiniCnt) << 12);
  ASSERT_EQ(ts_start_ptmini(0, e + sizeof(PT96A)), 1);
  int frames = 0;
  EXPECT_EQ(run(100, &frames), 1);
  EXPECT_EQ(frames, tools::sample::kA1MiniFrames + 1);
}

TEST(SampleLipTracks, TheMouthOpensAtTheMiddleOfEachSyllable) {
  // Fields per second, about 59.94. A syllable at 1.0 s lasting 0.5 s has its middle at 1.25 s,
  // which is field 74.9 and rounds to 75.
  constexpr double kFields = 60000.0 / 1001.0;
  for (int clip = 0; clip < 3; ++clip) {
    const std::vector<tools::VoiceSyllable> syl = tools::sample_voice_syllables(clip);
    ASSERT_FALSE(syl.empty()) << clip;
    const tools::Bytes t = tools::sample_lip_track(clip);
    // A track is a 16-bit key count in a 4-byte header, then four bytes a key: its length in
    // frames and its target.
    const int n = at<s16>(t, 0);
    ASSERT_GE(t.size(), 4u + 4u * static_cast<size_t>(n));
    // Where each key starts, and the fields at which the mouth begins to
    // close: the keys whose target is the open mouth.
    std::vector<int> closing;
    int field = 0;
    for (int k = 0; k < n; ++k) {
      const int frames = at<s16>(t, 4 + 4 * k), target = at<s16>(t, 6 + 4 * k);
      ASSERT_GT(frames, 0) << clip << " key " << k;
      // Recorded before the key's own length is added, so the value is the field where the key
      // starts.
      if (target == tools::kSampleMouthOpen) closing.push_back(field);
      field += frames;
    }
    ASSERT_EQ(closing.size(), syl.size()) << clip;
    for (size_t i = 0; i < syl.size(); ++i)
      EXPECT_EQ(closing[i], static_cast<int>(std::lround((syl[i].at + syl[i].length / 2) * kFields)))
          << clip << " " << i;
    EXPECT_EQ(at<s16>(t, 6 + 4 * (n - 1)), tools::kSampleMouthShut) << "it ends shut";
    // The key lengths add up to one field more than the rounded end of the last syllable.
    EXPECT_EQ(field - 1, static_cast<int>(std::lround((syl.back().at + syl.back().length) * kFields)));
  }
  EXPECT_TRUE(tools::sample_voice_syllables(3).empty());
}

}  // namespace
