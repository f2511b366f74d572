/*
 * Runs the area effect writers and reads their bytes back, partly through the game's record types.
 * Each test wraps the written bytes in a Block, which gives them the alignment those types need,
 * and then follows counts and offsets from the block's rows to its sections. The splines, the rows
 * with their models and splash points, and the sample gate model are covered.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <vector>

#include "effects/framework/cvdata.h"
#include "effects/framework/cvxsi.h"
#include "tools/lib/effect_writer.h"
#include "tools/lib/sample_area_effects.h"
#include "tools/lib/strip_writer.h"

namespace {

// The block's bytes as the reader sees them: copied to a quadword-aligned
// buffer, read through the records.
struct Block {
  // Rounds the size up to whole quadwords, so 24 bytes take two. The vector's elements start as
  // zeros, so the rest of the last quadword reads as 0.
  explicit Block(const std::vector<uint8_t>& b) : words((b.size() + 15) / 16) {
    std::memcpy(words.data(), b.data(), b.size());
  }
  template <class T>
  const T& at(size_t off) const {
    // The offset is in bytes and is not checked against the size. It must suit T's alignment.
    return *reinterpret_cast<const T*>(reinterpret_cast<const uint8_t*>(words.data()) + off);
  }
  struct alignas(16) Quad {
    uint8_t b[16];
  };
  std::vector<Quad> words;
};

TEST(AreaEffectWriter, SplinesAreHalfUnits) {
  const auto bytes = tools::build_effect_splines({{{1, -2, 3}}, {{0, 0, 0}, {-100, 200, 16383}}});
  // The spline count comes first, then for each spline its point count and its coordinates
  // doubled: -2 becomes -4 and 16383 becomes 32766.
  const std::vector<int16_t> want = {2, 1, 2, -4, 6, 2, 0, 0, 0, -200, 400, 32766};
  ASSERT_EQ(bytes.size(), 2 * want.size());
  const Block b(bytes);
  for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(b.at<int16_t>(2 * i), want[i]) << i;
  // Doubled, 16384 would be 32768, one more than an int16_t holds.
  EXPECT_THROW(tools::build_effect_splines({{{16384, 0, 0}}}), std::out_of_range);
  EXPECT_THROW(tools::build_effect_splines({std::vector<tools::EffectPoint>(21)}), std::invalid_argument);
}

TEST(AreaEffectWriter, RowsNameTheirSectionsOnQuadwords) {
  tools::AreaEffects a;
  // The second model is left empty to see that it keeps its place in the count with an offset of
  // 0.
  a.models = {tools::build_strip_model(XSI_TAG_OBJ, {tools::strip_quad(4)}), {}};
  a.splash = {{1, 2, 3}};
  const Block b(tools::build_area_effect_block({tools::AreaEffects{}, a}));
  const auto r0 = b.at<CVEFFROW>(CVEFF_ROW_TOP);
  // The offsets are joined with OR, so a single one that isn't zero fails the check.
  EXPECT_EQ(r0.model | r0.fire | r0.smoke | r0.shibuki | r0.taki, 0u) << "an empty row";
  const auto r1 = b.at<CVEFFROW>(CVEFF_ROW_TOP + sizeof(CVEFFROW));
  EXPECT_EQ(r1.fire | r1.smoke | r1.taki, 0u);
  ASSERT_NE(r1.model, 0u);
  EXPECT_EQ(r1.model % 16, 0u);
  EXPECT_EQ(b.at<uint32_t>(r1.model), 2u);
  // Model offsets count from the start of the model section, not of the block, hence r1.model + m0
  // below.
  const uint32_t m0 = b.at<uint32_t>(r1.model + 4);
  EXPECT_EQ(m0 % 16, 0u);
  EXPECT_EQ(b.at<uint32_t>(r1.model + m0), XSI_TAG_OBJ);
  EXPECT_EQ(b.at<uint32_t>(r1.model + 8), 0u) << "the empty model";
  const auto t = b.at<CVEFFTABLE>(r1.shibuki);
  EXPECT_EQ(t.m_size, 16);
  EXPECT_EQ(t.m_count, 1);
  // The one point starts 32 bytes into the section and its fourth float, 12 bytes on, is filled in
  // as 1 although only x, y and z were given.
  EXPECT_EQ(b.at<float>(r1.shibuki + 32 + 12), 1.0f) << "w";
}

TEST(AreaEffectWriter, StageOneGateHasThreeGroupsStandingOnTheFloor) {
  const Block m(tools::sample_gate_model());
  const auto& h = m.at<CBasicModel::CHeader>(0);
  EXPECT_EQ(h.m_type, XSI_TAG_OBJ);
  EXPECT_EQ(h.m_group_num, 3);
  // Here y grows downwards, so the largest y is the foot. With a height of 120 the top lies at
  // -320.
  EXPECT_EQ(h.m_maxy, -200) << "its foot on area 0's top stretch";
  EXPECT_EQ(h.m_maxy - h.m_miny, 120);
}

}  // namespace
