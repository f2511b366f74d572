// The VPA assembler and the layout of the animation set it feeds.
#include "tools/lib/vpa_writer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>

#include "render/vpa.h"
#include "render/vu/vpopiece.h"

namespace {

// Gives the bit pattern of a float, since a program is a list of u32 words. A plain cast would
// convert the value instead, turning 0.5 into 0.
u32 fw(float f) {
  u32 b;
  std::memcpy(&b, &f, 4);
  return b;
}

TEST(VpaAssembler, ReadsNamesWithOrWithoutPrefixAndTypesOperands) {
  EXPECT_EQ(tools::vpa_assemble("VPA_PAT 1, VPA_TIME 10\nPAT 0; TIME 10; JMP -8"),
            (std::vector<u32>{VPA_PAT, 1, VPA_TIME, 10, VPA_PAT, 0, VPA_TIME, 10, VPA_JMP, static_cast<u32>(-8)}));
  // VCL operands are stored as float bits even when written without a point, so "0" and "-1"
  // become 0.0f and -1.0f, while ROT keeps its operands as integers.
  EXPECT_EQ(tools::vpa_assemble("VCL 0.5 0 -1; ROT 65530 3; CAMY; END"),
            (std::vector<u32>{VPA_VCL, fw(0.5f), fw(0.0f), fw(-1.0f), VPA_ROT, 65530, 3, VPA_CAMY, VPA_END}));
  // An unknown name, a missing operand, one operand too many and one too few.
  for (const char* bad : {"WAIT 3", "PAT", "PAT 1 2", "VCL 1 2"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(tools::vpa_assemble(bad), std::invalid_argument);
  }
}

TEST(VpaSet, TableRecordsAndPositionRecordsLineUp) {
  tools::Piece p;
  p.quads.resize(1);
  tools::VpaAnimation a;
  a.program = tools::vpa_assemble("TIME 5");
  a.places = {{4, {{1, 2, 3}, {4, 5, 6}}, false}, {6, {{7, 8, 9}, {10, 11, 12}}, true}};
  const tools::Bytes b = tools::build_vpa_set({p, p}, {a});
  const auto w = [&b](size_t byte) {
    u32 v;
    std::memcpy(&v, b.data() + byte, 4);
    return v;
  };
  EXPECT_EQ(w(0), 2u);
  EXPECT_EQ(w(8), 2u) << "version";
  const u32 table = w(12);
  EXPECT_EQ(w(table), 1u);
  const u32 rec = w(table + 4);
  EXPECT_EQ(w(rec), 2u) << "block entries";
  EXPECT_EQ(w(rec + 8), 4u);
  EXPECT_EQ(w(rec + 12), 2u);
  EXPECT_EQ(w(rec + 16), 6u);
  EXPECT_EQ(w(rec + 20), 1u) << "the repeated form counts one record";
  EXPECT_EQ(w(rec + 24), static_cast<u32>(VPA_TIME));
  const u32 pos = w(rec + 4);
  // Two plain records, then one of the repeated form with a count of 2.
  EXPECT_EQ(w(pos + 32) & 0xffff, 2u);
  EXPECT_NE(w(pos + 44), 0u);
  EXPECT_EQ(w(pos + 12), 0u);
  VPAPOSQW q;
  std::memcpy(&q, b.data() + w(pos + 16 + 4), 16);
  EXPECT_EQ(q.unpack, VPAPOS_UNPACK);
  EXPECT_EQ(q.x, 4.0f);
  // Position records are 16 bytes apart, and their second word is the offset of the data. The
  // plain record at pos + 16 leads to {4, 5, 6}. The repeated one at pos + 32 leads to a run of
  // 16-byte entries, so 16 bytes further on is its second position, {10, 11, 12}.
  std::memcpy(&q, b.data() + w(pos + 32 + 4) + 16, 16);
  EXPECT_EQ(q.x, 10.0f);
}

TEST(VpaPiece, TooManyQuadsAreRefused) {
  tools::Piece p;
  // The limit is inclusive: VPOPC_MAX_QUADS quads still build, and one more throws.
  p.quads.resize(VPOPC_MAX_QUADS + 1);
  EXPECT_THROW(tools::build_piece(p), std::invalid_argument);
  p.quads.resize(VPOPC_MAX_QUADS);
  EXPECT_EQ(tools::build_piece(p).size() % 16, 0u);
}

}  // namespace
