// The animation set's reader: a damaged set, or a program that runs out of
// it, is read no further than the set's entry.
#include "render/vpa.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "render/map.h"
#include "render/vpm.h"
#include "system/memory.h"
#include "tests/common/console_capture.h"
#include "tests/common/game_memory.h"
#include "tests/render/map_fixture.h"
#include "tools/lib/vpa_writer.h"

namespace {

tools::Piece square() {
  tools::Piece p;
  tools::PieceQuad q;
  q.v = {tools::MapVertex{-1, -1, 0, 0, 0}, tools::MapVertex{1, -1, 0, 1, 0}, tools::MapVertex{-1, 1, 0, 0, 1},
         tools::MapVertex{1, 1, 0, 1, 1}};
  p.quads.push_back(q);
  return p;
}

u32 word_at(const tools::Bytes& b, u32 at) {
  u32 w;
  std::memcpy(&w, b.data() + at, 4);
  return w;
}
void set_word(tools::Bytes& b, u32 at, u32 w) { std::memcpy(b.data() + at, &w, 4); }

class VpaSet : public testutil::GameMemory {
 protected:
  void TearDown() override {
    infovpa = VPAINFO{};
    infovpa_size = 0;
    tsi_anm = nullptr;
  }
  // One animation on one block, its program as given.
  static tools::Bytes one(const std::string& program, bool places = true) {
    tools::VpaAnimation a;
    a.program = tools::vpa_assemble(program);
    if (places) a.places = {{3, {{0, 0, 0}}, false}};
    return tools::build_vpa_set({square()}, {a});
  }
  // The set placed with bytes of 0x7f behind it that are not its own, and
  // set up with `size` bytes; the console's lines.
  static std::string load(const tools::Bytes& set, u32 size) {
    tools::Bytes b = set;
    b.resize(set.size() + 4096, 0x7f);
    DecodeVpo2(testutil::place_bytes(b, 0), &infovpa.vpoi);
    infovpa_size = size;
    testutil::begin_capture();
    ts_anmVPA_init();
    return testutil::end_capture();
  }
  // Offsets of the animation table, the first animation record and its first
  // position record.
  static u32 table(const tools::Bytes& b) { return word_at(b, 12); }
  static u32 record(const tools::Bytes& b) { return word_at(b, table(b) + 4); }
  static u32 position(const tools::Bytes& b) { return word_at(b, record(b) + 4); }
};

TEST_F(VpaSet, DamagedSetHasNoAnimationsOrItsDamagedRecordStopped) {
  struct Case {
    const char* what;
    u32 (*at)(const tools::Bytes&);  // word changed
    u32 plus;
    u32 value;
    const char* line;
  } cases[] = {
      {"table past the set", [](const tools::Bytes&) { return 12u; }, 0, 0, "VPA table outside"},
      {"table count past the set", table, 0, 1000, "VPA table outside"},
      {"record past the set", table, 4, 0, "animation outside the set"},
      {"block entries past the set", record, 0, 100000, "animation outside the set"},
      {"position records past the set", record, 4, 0, "animation outside the set"},
      {"position data past the set", position, 4, 0, "animation outside the set"},
      {"a position record's tag a CALL", position, 0, 0x50000001u, "animation outside the set"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tools::Bytes b = one("TIME 10");
    // Offsets of 0 stand for "the set's end".
    set_word(b, c.at(b) + c.plus, c.value ? c.value : static_cast<u32>(b.size()));
    const std::string out = load(b, static_cast<u32>(b.size()));
    EXPECT_NE(out.find(c.line), std::string::npos) << out;
    if (infovpa.n > 0) {
      const ANMINFO& a = tsi_anm.get()[0];
      EXPECT_EQ(a.flag, 0u);
      EXPECT_FALSE(a.code);
      EXPECT_EQ(a.npos, 0u);
    }
  }
  // The sound set, for comparison: its record runs.
  const tools::Bytes b = one("TIME 10");
  load(b, static_cast<u32>(b.size()));
  ASSERT_EQ(infovpa.n, 1u);
  EXPECT_EQ(tsi_anm.get()[0].flag, VPA_FG_RUN);
}

TEST_F(VpaSet, SetWithoutPiecesGivesItsRecordsNoPattern) {
  tools::VpaAnimation a;
  a.program = tools::vpa_assemble("TIME 10");
  const tools::Bytes b = tools::build_vpa_set({}, {a});
  load(b, static_cast<u32>(b.size()));
  ASSERT_EQ(infovpa.n, 1u);
  EXPECT_FALSE(tsi_anm.get()[0].dmatag) << "the words after the header are not a piece's tag";
}

TEST_F(VpaSet, RecordWithoutBlockEntriesReadsNoPositionRecords) {
  tools::Bytes b = one("TIME 10", false);
  set_word(b, record(b) + 4, 0x7ffffff0u);  // an offset out of memory
  load(b, static_cast<u32>(b.size()));
  ASSERT_EQ(infovpa.n, 1u);
  EXPECT_EQ(tsi_anm.get()[0].flag, VPA_FG_RUN);
  EXPECT_FALSE(tsi_anm.get()[0].pos);
}

TEST_F(VpaSet, ProgramReadingOutsideTheSetEnds) {
  struct Case {
    const char* what;
    const char* program;
    int cut_words;  // the set's size ends this many words into the program
  } cases[] = {
      {"a jump out of the set", "ROTY 5; JMP 100000", 0},
      {"a jump before the set", "ROTY 5; JMP -100000", 0},
      {"operands past the set's end", "ROTY 5; ROTSY 7", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const tools::Bytes b = one(c.program, false);
    const u32 size = c.cut_words ? record(b) + 8 + 4 * static_cast<u32>(c.cut_words) : static_cast<u32>(b.size());
    load(b, size);
    ASSERT_EQ(infovpa.n, 1u);
    ANMINFO& a = tsi_anm.get()[0];
    testutil::begin_capture();
    ts_anmVPA_work();
    ts_anmVPA_work();
    testutil::end_capture();
    EXPECT_EQ(a.flag & VPA_FG_RUN, 0u);
    EXPECT_EQ(a.roty, 5);
    EXPECT_EQ(a.rotsy, 0) << "the bytes behind the set are not read";
  }
}

}  // namespace
