/*
 * Checks the chain helpers against one known three-step chain. build() writes that chain afresh
 * into a static buffer and gives its start address. One test reads the steps back as text and
 * compares the chain with its right shape; the other compares it with shapes that are wrong in one
 * place and looks at the failure text. The expected strings must match the text of vif_text to the
 * letter.
 */
#include "tests/render/chain_shape.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/ee/memory.h"
#include "tests/platform/packet_builder.h"

namespace {

using dma::TagId;
using testutil::Builder;
using testutil::chain_is;
using testutil::vifcode;

// The chain takes 7 of these 16 quadwords: three tags and two payloads of 2.
alignas(16) uint32_t g_chain[64];

const std::string kNop = "NOP (cmd 0x00) num 0 imm 0x0000";
const std::string kDirect2 = "DIRECT (cmd 0x50) num 0 imm 0x0002";
const std::string kUnpack = "UNPACK V4-32 num 1 addr 0x10";

// CNT 2 whose tag carries NOP and DIRECT 2 (the payload is the DIRECT's
// data); CNT 2 of STCYCL, UNPACK V4-32 of 1 and its data, two NOPs; END.
uint32_t build() {
  std::memset(g_chain, 0, sizeof g_chain);
  Builder b(g_chain);
  b.tag(TagId::Cnt, 2, 0, 0, vifcode(0x50, 0, 2)).words({1, 2, 3, 4, 5, 6, 7, 8});
  // UNPACK V4-32 of 1 takes four words, the 9s, so the two zeros that fill up QWC 2 are read as
  // codes again.
  b.tag(TagId::Cnt, 2).words({vifcode(0x01, 0, 0x0101), vifcode(0x6c, 1, 0x10), 9, 9, 9, 9, 0, 0});
  b.tag(TagId::End, 0);
  return b.start();
}

TEST(ChainShape, StepsListTheVifcodesAndSkipTheirData) {
  const auto steps = testutil::chain_steps(build());
  ASSERT_EQ(steps.size(), 3u);
  EXPECT_EQ(testutil::to_string(steps[0]), "CNT 2: " + kNop + "; " + kDirect2);
  EXPECT_EQ(testutil::to_string(steps[1]), "CNT 2: " + kNop + "; " + kNop + "; STCYCL (cmd 0x01) num 0 imm 0x0101; " +
                                               kUnpack + "; " + kNop + "; " + kNop);
  // The empty list leaves the second step's codes unchecked. END has no payload, so its two NOPs
  // are the zero upper half of its tag.
  EXPECT_TRUE(chain_is(build(), {{"CNT", 2, {kNop, kDirect2}}, {"CNT", 2, {}}, {"END", 0, {kNop, kNop}}}));
}

TEST(ChainShape, AMismatchNamesTheStepAndTheField) {
  struct Case {
    const char* name;
    std::vector<testutil::StepShape> want;
    std::string message;  // the start of the failure
  } cases[] = {
      {"tag", {{"CNT", 2, {}}, {"REF", 2, {}}, {"END", 0, {}}}, "step 1 (REF 2): the tag is CNT, expected REF"},
      {"qwc", {{"CNT", 3, {}}, {"CNT", 2, {}}, {"END", 0, {}}}, "step 0 (CNT 3): QWC is 2, expected 3"},
      {"vifcode",
       {{"CNT", 2, {kNop, "DIRECT (cmd 0x50) num 0 imm 0x0003"}}, {"CNT", 2, {}}, {"END", 0, {}}},
       "step 0 (CNT 2: " + kNop + "; DIRECT (cmd 0x50) num 0 imm 0x0003): VIFcode 1 is '" + kDirect2 +
           "', expected 'DIRECT (cmd 0x50) num 0 imm 0x0003'"},
      {"vifcode count",
       {{"CNT", 2, {kNop}}, {"CNT", 2, {}}, {"END", 0, {}}},
       "step 0 (CNT 2: " + kNop + "): 2 VIFcodes, expected 1"},
      {"steps", {{"CNT", 2, {}}, {"CNT", 2, {}}}, "3 steps, expected 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const testing::AssertionResult r = chain_is(build(), c.want);
    ASSERT_FALSE(r);
    const std::string msg = r.message();
    // With position 0, rfind matches only at the very start, so the difference reported must be
    // the expected one.
    EXPECT_EQ(msg.rfind(c.message, 0), 0u) << msg;
    // The chain as it is follows, one step a line.
    EXPECT_NE(msg.find("; the chain is:\n  0: CNT 2: " + kNop + "; " + kDirect2 + "\n  1: CNT 2: "), std::string::npos)
        << msg;
  }
}

}  // namespace
