// VX character models: decoding, the packets of a draw and the joint
// matrices in VU1 memory.
#include "render/vu1chr.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/dma/chain.h"
#include "platform/graph/libgraph.h"
#include "platform/vu/vu.h"
#include "render/map.h"
#include "render/packet.h"
#include "render/vu/vu1obj.h"
#include "render/vu/vxpart.h"
#include "system/memory.h"
#include "tests/common/console_capture.h"
#include "tests/common/game_memory.h"
#include "tests/render/map_fixture.h"
#include "tools/lib/vpa_writer.h"

namespace {

// Gives the address in the image's leading tag, which the REF that loads the program shows as its
// madr.
u32 image_addr(const u_long128* img) {
  u32 w[2];
  std::memcpy(w, img, 8);
  return w[1];
}

// Four strip vertices at the corners of a unit square, (0,0), (1,0), (0,1) and (1,1), all bound to
// the same joint.
tools::VxPart part(u32 joint) {
  tools::VxPart p;
  for (int i = 0; i < 4; ++i) p.strip.push_back(tools::VxVertex{float(i & 1), float(i >> 1), 0, 0, 0, -1, 0, 0, joint});
  return p;
}

// VX data placed in slot and decoded without a texture.
u32* decode(TSVU1OBJ* o, const tools::Bytes& vx, int slot) {
  u32* d = testutil::place_bytes(vx, slot);
  ts_decode_pmVU1(o, d, nullptr, static_cast<u32>(vx.size()), 0);
  return d;
}

tools::Bytes texture() {
  tools::GmsImage g;
  g.dbp = 0x3C00;
  g.psm = 0;
  g.w = g.h = 4;
  g.pixels.assign(64, 0x40);
  return tools::build_vx_texture(g);
}

// Each matrix carries its joint number in its translation row, ls_ in x as j and lc_ in y as 1000
// + j, so a value found in VU1 memory names the joint and the set it came from. There are 70
// joints to go past the limit of 64.
class VxModel : public testing::Test {
 protected:
  void SetUp() override {
    testutil::format_game_memory();
    sceGsResetPath();
    rvInitDma();
    rvPathReset();
    // Makes the first character draw of a test find another program current and send its own.
    ts_objtype = TS_NOW_VPO;
    for (int j = 0; j < 70; ++j) {
      sceVu0UnitMatrix(ls_[j]);
      sceVu0UnitMatrix(lc_[j]);
      ls_[j][3][0] = static_cast<float>(j);
      lc_[j][3][1] = static_cast<float>(1000 + j);
    }
    sceVu0UnitMatrix(col_);
  }
  static std::vector<std::string> shape() {
    rvP1Flush(p1_ot + EN_P1OT_OBJ);
    std::vector<std::string> out;
    dma::ChainWalker w("test", {ee_addr(p1_ot + EN_P1OT_OBJ)});
    dma::ChainStep s;
    while (w.next(s)) {
      const std::string id = dma::tag_name(s.tag.id());
      if (id != "NEXT" && id != "END") out.push_back(id + " " + std::to_string(s.qwc));
    }
    return out;
  }
  static FMATRIX ls_[70], lc_[70], col_;
};
FMATRIX VxModel::ls_[70], VxModel::lc_[70], VxModel::col_;

TEST_F(VxModel, DecodeRelocatesTheSkinnedPartsAndPreparesTheTexture) {
  tools::Bytes vx = tools::build_vx({part(0), part(1)}, 2.5f);
  u32* d = testutil::place_bytes(vx, 0);
  const tools::Bytes t = texture();
  u32* g = testutil::place_bytes(t, 1);
  // Read before decoding, because ts_decode_pmVU1 moves the count into the record and clears the
  // first two words of the image.
  const u32 qwc = g[0];
  TSVU1OBJ o{};
  ts_decode_pmVU1(&o, d, g, static_cast<u32>(vx.size()), static_cast<u32>(t.size()));
  EXPECT_EQ(o.skin_num, 2);
  EXPECT_EQ(o.fix_num, 0);
  EXPECT_EQ(o.scale, 2.5f);
  EXPECT_EQ(o.qwc, qwc);
  EXPECT_EQ(qwc * 16, t.size());
  EXPECT_EQ(g[0], 0u);
  EXPECT_EQ(g[1], 0u);
  // The tags follow the 16-byte header and one 16-byte record for each of the two parts.
  EXPECT_EQ(ee_addr(o.dma_skin.get()), ee_addr(d) + 16 + 32);
  // The tags lead to the parts' material inside the data.
  const u32* tag = reinterpret_cast<const u32*>(o.dma_skin.get() + 1);
  EXPECT_GT(tag[1], ee_addr(d));
  EXPECT_LT(tag[1], ee_addr(d) + vx.size());
}

// With no parts found there is nothing to skin, so the two joints passed to the draw send no
// matrices. The attribute packet's 176 bytes are 11 quadwords, of which the tag itself is one,
// hence CNT 10.
TEST_F(VxModel, DataThatIsNotVxSendsColoursProgramTextureAndAttributesOnly) {
  alignas(16) static u32 junk[16] = {0x1234, 3};
  const tools::Bytes t = texture();
  u32* g = testutil::place_bytes(t, 1);
  TSVU1OBJ o{};
  ts_decode_pmVU1(&o, junk, g, sizeof junk, static_cast<u32>(t.size()));
  EXPECT_EQ(o.skin_num + o.fix_num, 0);
  ts_draw_pmVU1(&o, 2, ls_, lc_, &col_);
  const auto s = shape();
  ASSERT_EQ(s.size(), 4u);
  EXPECT_EQ(s[0], "CNT 5");
  EXPECT_EQ(s[1].substr(0, 3), "REF");
  EXPECT_EQ(s[2], "REF " + std::to_string(o.qwc));
  EXPECT_EQ(s[3], "CNT 10") << "the 176-byte attribute packet";
}

TEST_F(VxModel, TwoModelsInARowLoadTheProgramOnce) {
  TSVU1OBJ a{}, b{};
  decode(&a, tools::build_vx({part(0)}, 1), 0);
  // A slot of its own, as the first model's data must still be in place when both are drawn.
  decode(&b, tools::build_vx({part(0)}, 1), 1);
  ts_draw_pmVU1(&a, 1, ls_, lc_, &col_);
  ts_draw_pmVU1(&b, 1, ls_, lc_, &col_);
  rvP1Flush(p1_ot + EN_P1OT_OBJ);
  int loads = 0;
  dma::ChainWalker w("test", {ee_addr(p1_ot + EN_P1OT_OBJ)});
  dma::ChainStep s;
  while (w.next(s)) loads += s.tag.id() == dma::TagId::Ref && s.madr == image_addr(ts_vu1c_mp);
  EXPECT_EQ(loads, 1);
}

// Matrix j takes the four quadwords from 4 * j in the first block and from 256 + 4 * j in the
// second. Joint 63 ends at 255, so a 65th joint would write over the start of the second block; a
// count of 70 must therefore give the same result as 64.
TEST_F(VxModel, SixtyFourJointsFillBothMatrixBlocksAndMoreAreCut) {
  TSVU1OBJ o{};
  decode(&o, tools::build_vx({part(63)}, 1), 0);
  for (const int joints : {64, 70}) {
    SCOPED_TRACE(joints);
    rvPathReset();
    // Resetting the path does not touch this marker, so it is set back by hand to start both
    // rounds alike.
    ts_objtype = TS_NOW_VPO;
    ts_draw_pmVU1(&o, joints, ls_, lc_, &col_);
    int uploads = 0;
    for (const auto& x : shape()) uploads += x == "CNT 5";
    EXPECT_EQ(uploads, 1 + 2 * 64) << "the light colours and two matrices a joint, 64 joints at most";
    // Up to here the packets were only built and walked. They have to be sent and the path has to
    // finish before VU1 memory is read.
    rvPathFlush();
    sceGsSyncPath(0, 0);
    const vu::Vu& vu1 = *platform::console().vu1;
    for (int j = 0; j < 64; ++j) {
      // Row 3 of a matrix is its translation, where SetUp put the joint number.
      EXPECT_EQ(vu1.vf_at(4 * j + 3)[0], static_cast<float>(j)) << j;
      EXPECT_EQ(vu1.vf_at(256 + 4 * j + 3)[1], static_cast<float>(1000 + j)) << j;
    }
  }
}

// One bad word drops the whole model, even when the other part is intact: both counts become 0 and
// the tag pointer stays null. A bad texture costs only the texture.
TEST_F(VxModel, DamagedVxDataKeepsNoPartsAndADamagedTextureIsNotSent) {
  // Two parts: header 16, records at 16 and 32, tags at 48 and 64, then the
  // first part's material.
  const tools::Bytes good = tools::build_vx({part(0), part(1)}, 1);
  const u32 size = static_cast<u32>(good.size());
  u32 material;
  // Taken from the image before relocation, so it is an offset from the data's start and can be
  // used to place damage in the material.
  std::memcpy(&material, good.data() + 48 + 4, 4);
  struct Case {
    const char* what;
    u32 at, value;
  } model_cases[] = {
      {"part table past the data", 2, 1000},  // parts_num (u16 at 2, with vif_pnt_fix 0)
      {"tag past the data", 16 + 12, size},
      {"two parts sharing a tag", 32 + 12, 48},
      {"a tag that is not a REF", 48, 0x10000000u | 8},
      {"material past the data", 48 + 4, size - 16},
      {"a tag whose upper words are VIF codes", 48 + 12, 0x6C000000u},
      {"an unknown VIF code in the material", material, 0x08000000u},
      {"material unpacked over the joint matrices", material + 4, 0x6C000000u | 3u << 16 | 0},
  };
  // Each case overwrites the four bytes at c.at. A record's last word is its tag's offset, so
  // writing 48 at 32 + 12 gives the second part the first one's tag. The last case unpacks three
  // quadwords to address 0, where joint 0's matrix lies.
  for (const Case& c : model_cases) {
    SCOPED_TRACE(c.what);
    tools::Bytes vx = good;
    std::memcpy(vx.data() + c.at, &c.value, 4);
    TSVU1OBJ o{};
    testutil::begin_capture();
    decode(&o, vx, 0);
    const std::string out = testutil::end_capture();
    EXPECT_EQ(o.skin_num + o.fix_num, 0);
    EXPECT_FALSE(o.dma_skin);
    EXPECT_NE(out.find("parts outside"), std::string::npos) << out;
  }

  const tools::Bytes tex = texture();
  const u32 tqwc = static_cast<u32>(tex.size() / 16);
  Case texture_cases[] = {
      {"more quadwords than the image holds", 0, tqwc + 1},
      {"no DIRECT behind the count", 12, 0x08000000u},
      {"a GIF tag whose data run past the image", 16 + 16 * 5, 0x8000u | 200},
  };
  // The third case gives the GIF tag in the sixth quadword an NLOOP of 200 with EOP set, far more
  // data than a 4 by 4 image carries.
  for (const Case& c : texture_cases) {
    SCOPED_TRACE(c.what);
    tools::Bytes t = tex;
    std::memcpy(t.data() + c.at, &c.value, 4);
    u32* g = testutil::place_bytes(t, 1);
    const tools::Bytes vx = good;
    // Placed afresh in every round, because the decoder relocates the model in place.
    u32* d = testutil::place_bytes(vx, 0);
    TSVU1OBJ o{};
    testutil::begin_capture();
    ts_decode_pmVU1(&o, d, g, size, static_cast<u32>(t.size()));
    const std::string out = testutil::end_capture();
    EXPECT_EQ(o.skin_num, 2) << "the model is drawn without its texture";
    EXPECT_EQ(o.gms, 0u);
    // An accepted image has its count cleared, so a count still standing shows that the refused
    // one was not written to.
    EXPECT_EQ(g[0], c.at == 0 ? c.value : tqwc) << "the image is left as it stands";
    EXPECT_NE(out.find("texture image outside"), std::string::npos) << out;
  }
}

}  // namespace
