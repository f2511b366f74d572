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

template <class T>
T at(const std::vector<uint8_t>& b, size_t off) {
  T v;
  std::memcpy(&v, b.data() + off, sizeof v);
  return v;
}

TEST(AreaEffectWriter, SplinesAreHalfUnits) {
  const auto b = tools::build_effect_splines({{{1, -2, 3}}, {{0, 0, 0}, {-100, 200, 16383}}});
  const std::vector<int16_t> want = {2, 1, 2, -4, 6, 2, 0, 0, 0, -200, 400, 32766};
  ASSERT_EQ(b.size(), 2 * want.size());
  for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(at<int16_t>(b, 2 * i), want[i]) << i;
  EXPECT_THROW(tools::build_effect_splines({{{16384, 0, 0}}}), std::out_of_range);
  EXPECT_THROW(tools::build_effect_splines({std::vector<tools::EffectPoint>(21)}), std::invalid_argument);
}

TEST(AreaEffectWriter, RowsNameTheirSectionsOnQuadwords) {
  tools::AreaEffects a;
  a.models = {tools::build_strip_model(XSI_TAG_OBJ, {tools::strip_quad(4)}), {}};
  a.splash = {{1, 2, 3}};
  const auto b = tools::build_area_effect_block({tools::AreaEffects{}, a});
  const auto r0 = at<CVEFFROW>(b, CVEFF_ROW_TOP);
  EXPECT_EQ(r0.model | r0.fire | r0.smoke | r0.shibuki | r0.taki, 0u) << "an empty row";
  const auto r1 = at<CVEFFROW>(b, CVEFF_ROW_TOP + sizeof(CVEFFROW));
  EXPECT_EQ(r1.fire | r1.smoke | r1.taki, 0u);
  ASSERT_NE(r1.model, 0u);
  EXPECT_EQ(r1.model % 16, 0u);
  EXPECT_EQ(at<uint32_t>(b, r1.model), 2u);
  const uint32_t m0 = at<uint32_t>(b, r1.model + 4);
  EXPECT_EQ(m0 % 16, 0u);
  EXPECT_EQ(at<uint32_t>(b, r1.model + m0), XSI_TAG_OBJ);
  EXPECT_EQ(at<uint32_t>(b, r1.model + 8), 0u) << "the empty model";
  const auto t = at<CVEFFTABLE>(b, r1.shibuki);
  EXPECT_EQ(t.m_size, 16);
  EXPECT_EQ(t.m_count, 1);
  EXPECT_EQ(at<float>(b, r1.shibuki + 32 + 12), 1.0f) << "w";
}

TEST(AreaEffectWriter, StageOneGateHasThreeGroupsStandingOnTheFloor) {
  const auto m = tools::sample_gate_model();
  const auto h = at<CBasicModel::CHeader>(m, 0);
  EXPECT_EQ(h.m_type, XSI_TAG_OBJ);
  EXPECT_EQ(h.m_group_num, 3);
  EXPECT_EQ(h.m_maxy, -200) << "its foot on area 0's top stretch";
  EXPECT_EQ(h.m_maxy - h.m_miny, 120);
}

}  // namespace
