// The object-model pass: the program and its attributes, pieces, lights and
// the models of the area's pack.
#include "render/vpo.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/dma/chain.h"
#include "render/map.h"
#include "render/mapdraw.h"
#include "render/packet.h"
#include "render/vu/vu1obj.h"
#include "render/vu1chr.h"
#include "system/memory.h"
#include "tests/common/game_memory.h"
#include "tests/render/chain_shape.h"
#include "tests/render/map_fixture.h"
#include "tools/lib/fhm.h"
#include "tools/lib/vpa_writer.h"

namespace {

// The second word of the image's first quadword is the address its REF tag carries, so a walk of
// the chain can tell which program was loaded by comparing addresses.
u32 image_addr(const u_long128* img) {
  u32 w[2];
  std::memcpy(w, img, 8);
  return w[1];
}

tools::Piece piece() {
  tools::Piece p;
  tools::PieceQuad q;
  q.v = {tools::MapVertex{-1, -1, 0, 0, 0}, tools::MapVertex{1, -1, 0, 1, 0}, tools::MapVertex{-1, 1, 0, 0, 1},
         tools::MapVertex{1, 1, 0, 1, 1}};
  p.quads.push_back(q);
  return p;
}

// The object model sits in slot 0 and is relocated once in SetUp, so the tests must not decode it
// again. Character models go to slot 1 and up to leave it intact.
class VpoPass : public testing::Test {
 protected:
  void SetUp() override {
    testutil::format_game_memory();
    rvInitDma();
    rvPathReset();
    ts_objtype = TS_NOW_VPO;
    sceVu0UnitMatrix(m_);
    model_ = testutil::place_bytes(tools::build_vpo_model({piece(), piece()}), 0);
    DecodeVpo2(model_, &info_);
  }
  // Both globals outlive the test, and the memory they would point to is formatted again by the
  // next SetUp.
  void TearDown() override { ts_obcvpf = ts_obcvpo = TS_NONE; }
  // The REF addresses of slot `slot` after linking the run there.
  static std::vector<u32> refs(int slot) {
    // The flush links the packets gathered so far into the slot; without it the walk from the
    // slot's head would miss them.
    rvP1Flush(p1_ot + slot);
    std::vector<u32> out;
    dma::ChainWalker w("test", {ee_addr(p1_ot + slot)});
    dma::ChainStep s;
    while (w.next(s))
      if (s.tag.id() == dma::TagId::Ref) out.push_back(s.madr);
    return out;
  }
  static int count(const std::vector<u32>& r, u32 a) {
    int n = 0;
    for (u32 x : r) n += x == a;
    return n;
  }
  // A VX model with one skinned part, decoded.
  static TSVU1OBJ* vx_model(int slot) {
    tools::VxPart p;
    for (int i = 0; i < 3; ++i) p.strip.push_back(tools::VxVertex{float(i), 0, 0, 0, 0, -1, 0, 0, 0});
    static TSVU1OBJ o[4];
    const tools::Bytes vx = tools::build_vx({p}, 1.0f);
    // The model goes to slot + 1 because slot 0 holds the fixture's object model. The record is
    // static, so the returned pointer outlives the call.
    ts_decode_pmVU1(&o[slot], testutil::place_bytes(vx, 1 + slot), nullptr, static_cast<u32>(vx.size()), 0);
    return &o[slot];
  }
  FMATRIX m_;
  u32* model_ = nullptr;
  VPOINFO info_{};
};

// ts_objtype names the program taken to be in VU1, and a draw sends its own only when that
// differs. The object program goes out three times: at tsDrawVpo_st and after each of the two
// character draws. The character program goes out twice, because an object draw lies between.
TEST_F(VpoPass, CharacterModelBetweenTwoPiecesMakesTheSecondResendTheProgram) {
  static FMATRIX joints[2];
  sceVu0UnitMatrix(joints[0]);
  sceVu0UnitMatrix(joints[1]);
  tsDrawVpo_st();
  tsDrawVpoi(m_, &info_, 0);
  ts_draw_pmVU1(vx_model(0), 1, joints, joints + 1, joints);
  EXPECT_EQ(ts_objtype, TS_NOW_SVX);
  tsDrawVpoi(m_, &info_, 1);
  // tsDrawVpo checks the program too: after a character model its MSCAL
  // 0x0C would reach the character program.
  ts_draw_pmVU1(vx_model(0), 1, joints, joints + 1, joints);
  tsDrawVpo(m_, model_, 0);
  tsDrawVpo_end();
  const std::vector<u32> r = refs(EN_P1OT_OBJ);
  EXPECT_EQ(count(r, image_addr(ts_vu1_vpo)), 3);
  EXPECT_EQ(count(r, image_addr(ts_vu1c_mp)), 2);
  const u32 piece0 = reinterpret_cast<u32*>(info_.dmatag.get())[1];
  const u32 piece1 = reinterpret_cast<u32*>(info_.dmatag.get() + 1)[1];
  // Piece 0 is drawn by tsDrawVpoi and again by tsDrawVpo. Both use the address relocated in
  // SetUp, so the two REFs carry the same value.
  EXPECT_EQ(count(r, piece0), 2);
  EXPECT_EQ(count(r, piece1), 1);
}

TEST_F(VpoPass, PassWithoutPiecesStillLinksProgramAndAttributesIntoSlotOne) {
  tsDrawVpo_st();
  tsDrawVpo_end();
  // tsDrawVpo_end has already linked the run, so the chain is walked without a flush here. NEXT
  // and END steps are dropped below, as they only join and close the chain.
  const auto steps = testutil::chain_steps(ee_addr(p1_ot + EN_P1OT_OBJ));
  std::vector<std::string> shape;
  for (const auto& s : steps)
    if (s.id != "NEXT" && s.id != "END") shape.push_back(s.id + " " + std::to_string(s.qwc));
  // The program, the fog distance and colour, the attributes ending in MSCAL 2.
  ASSERT_EQ(shape.size(), 4u);
  EXPECT_EQ(shape[0].substr(0, 3), "REF");
  EXPECT_EQ(shape[1], "CNT 4");
  EXPECT_EQ(shape[2], "CNT 3");
  EXPECT_EQ(shape[3], "CNT 12");
  for (const auto& s : steps) {
    if (s.id == "CNT" && s.qwc == 12) {
      EXPECT_EQ(s.vif.back(), "MSCAL (cmd 0x14) num 0 imm 0x0002");
    }
  }
}

// The unpack addresses appear in hex in the decoded codes: 904 is 0x388 and 900 is 0x384. The 12
// of the MSCAL is itself hex, 0x0012.
TEST_F(VpoPass, LightsGoTo904And900WithMscal12) {
  FMATRIX nl, lc;
  sceVu0UnitMatrix(nl);
  sceVu0UnitMatrix(lc);
  // Pretends a character model was drawn last, so that tsDrawVpoLt has to load the object program
  // before its lights.
  ts_objtype = TS_NOW_SVX;
  tsDrawVpoLt(nl, lc);
  EXPECT_EQ(ts_objtype, TS_NOW_VPO) << "the program is loaded first";
  tsDrawVpo_end();
  std::vector<std::string> codes;
  for (const auto& s : testutil::chain_steps(ee_addr(p1_ot + EN_P1OT_OBJ)))
    for (const auto& v : s.vif) codes.push_back(v);
  const auto has = [&codes](const std::string& c) {
    for (const auto& v : codes)
      if (v.find(c) != std::string::npos) return true;
    return false;
  };
  EXPECT_TRUE(has("addr 0x388")) << "904";
  EXPECT_TRUE(has("addr 0x384")) << "900";
  EXPECT_TRUE(has("imm 0x0012"));
}

// An answer needs both the pack and the VPOINFO array, and an index from 0 to the pack's model
// count less one. With two models, 1 is the last valid index, while 2 and -1 give null.
TEST_F(VpoPass, GetVpoinfoAnswersOnlyForModelsOfThePack) {
  tools::FhmWriter w;
  w.add(tools::build_vpo_model({piece()}));
  w.add(tools::build_vpo_model({piece()}));
  ts_obcvpf = ee_addr(testutil::place_bytes(w.build(), 2));
  EXPECT_EQ(tsget_vpoinfo(0), nullptr) << "no VPOINFO array";
  static VPOINFO arr[2];
  ts_obcvpo = ee_addr(arr);
  EXPECT_EQ(tsget_vpoinfo(1), &arr[1]);
  EXPECT_EQ(tsget_vpoinfo(2), nullptr);
  EXPECT_EQ(tsget_vpoinfo(-1), nullptr);
  ts_obcvpf = TS_NONE;
  EXPECT_EQ(tsget_vpoinfo(0), nullptr);
}

}  // namespace
