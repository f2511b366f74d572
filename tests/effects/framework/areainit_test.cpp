/*
 * Checks what an area start builds for the effects: shared models, tables of directions, stones
 * and containers, held in static pointers. cvAreaInit takes the room for them from the area's main
 * buffer, so a new area must format that memory first, and the pointers of the area before must
 * then be set again or cleared. The tests compare two starts in a row, run the table makers on
 * their own, read the texture settings out of the finished models and shrink the buffer until a
 * model no longer fits.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "effects/environment/cvenv.h"
#include "effects/environment/cvenvpend.h"
#include "effects/feedback/cv_elvil_a.h"
#include "effects/feedback/cv_switch_a.h"
#include "effects/feedback/cvfbpend.h"
#include "effects/fire/cvbosshita.h"
#include "effects/fire/cvexp01.h"
#include "effects/fire/cvhanabi.h"
#include "effects/fire/cvsmokeb.h"
#include "effects/framework/cvareainit.h"
#include "effects/framework/cvcontainer.h"
#include "effects/framework/cveffect.h"
#include "effects/framework/cvlensflaer.h"
#include "effects/framework/cvtexmanager.h"
#include "platform/graph/gstypes.h"
#include "render/gspacket.h"
#include "system/hostfile.h"
#include "system/memory.h"
#include "tests/common/console_capture.h"
#include "tests/effects/framework/effect_fixture.h"

namespace {

class AreaInit : public testutil::EffectWorld {
 protected:
  void SetUp() override {
    EffectWorld::SetUp();
    // With the ids at 0 a slot counts as empty, and its model reads row 0. The rows set below are
    // the exceptions.
    for (int& id : CTexManager::Instance()->m_texID) id = 0;
    // Slot 51, the pool's first surface, in table row 5; slot 19, its
    // reflection, in row 6.
    texture_row(51, 5, 32, 0, 32, 32, 1);
    texture_row(19, 6, 0, 0, 64, 64, 1);
    texinfo[0].tex0 = 0x1234;  // what a slot without a picture reads
  }
  // The next area start, as the game's area set-up makes it: area memory,
  // block pools and object pool reset first.
  static std::string next_area() {
    testutil::begin_capture();
    // The order matters: cvAreaInit takes its blocks from the memory formatted here and its
    // records from the pool reset after it. Resetting either one later would take back what it had
    // just built.
    memoryAreaFormat();
    InitAllObjWork(ObjWorkBuff, OBJ_POOL_SIZE);
    cvAreaInit();
    return testutil::end_capture();
  }
  template <class T>
  static std::vector<u8> bytes(const T* p, int n = 1) {
    // Copies the raw bytes, because the next area start writes its models over the same addresses
    // and a kept pointer would compare a model with itself.
    const auto* b = reinterpret_cast<const u8*>(p);
    return std::vector<u8>(b, b + sizeof(T) * n);
  }
  // Length of the run of equal heights that begins at `from`. It relies on the points of a ring
  // lying next to each other in the table.
  static int ring_size(const CFVector* t, int n, int from) {
    int k = from;
    while (k < n && t[k].y == t[from].y) ++k;
    return k - from;
  }
};

TEST_F(AreaInit, TheEndScreenBuildsNothingAndForgetsTheAreaBefore) {
  next_area();
  ASSERT_NE(CParticleSmokeB::ptclModelData, nullptr);
  ASSERT_NE(CDistortionContainer::m_instance, nullptr);
  // Any pointer that is not null will do: it is there to be cleared and is not read through.
  CObjPoolA::m_instance = reinterpret_cast<CObjPoolA*>(CParticleSmokeB::ptclModelData);
  const u32 top = buffstartptr;
  const u16 rnd = rndnum;
  const int records = effect_records(62);

  GameGbl.vision = 0x01ee;
  // Called without the memory and pool resets of next_area, so that unchanged counters show that
  // nothing was taken.
  cvAreaInit();
  EXPECT_EQ(buffstartptr, top) << "no block taken";
  EXPECT_EQ(rndnum, rnd) << "no stone drawn";
  EXPECT_EQ(effect_records(62), records) << "no container made";
  const void* left[] = {CParticleSmokeB::ptclModelData,  CParticleExp01::ptclModelData2, CObjHanabiA::m_speed_tbl,
                        CObjBosshitA::m_speed_tbl,       CParticleElvilD::ptclModelData, CParticlePoolA::ptclModelData,
                        CParticleHamonB::ptclModelData,  CObjPoolA::m_instance,          flaerModelData,
                        CDistortionContainer::m_instance};
  for (const void* p : left) EXPECT_EQ(p, nullptr);
}

TEST_F(AreaInit, TwoAreaStartsGiveEqualModelsAndNewStones) {
  next_area();
  const auto smoke = bytes(CParticleSmokeB::ptclModelData);
  const auto pool = bytes(CParticlePoolA::ptclModelData, CParticlePoolA::N_MODEL);
  const auto hanabi = bytes(CObjHanabiA::m_speed_tbl, CObjHanabiA::N_SPEED);
  const auto bosshit = bytes(CObjBosshitA::m_speed_tbl, CObjBosshitA::N_SPEED);
  const auto stones = bytes(CObjRazodStoneA::m_speed_table, CObjRazodStoneA::N_SPEED);
  const auto* first = CParticleSmokeB::ptclModelData;

  const std::string said = next_area();
  // Also shows that a normal start prints none of these lines; the counts asked for further down
  // need fontDispID set to 5.
  EXPECT_EQ(said.find("corvy >"), std::string::npos) << said;
  EXPECT_EQ(CParticleSmokeB::ptclModelData, first) << "the same place in the area's memory";
  EXPECT_EQ(bytes(CParticleSmokeB::ptclModelData), smoke);
  EXPECT_EQ(bytes(CParticlePoolA::ptclModelData, CParticlePoolA::N_MODEL), pool);
  EXPECT_EQ(bytes(CObjHanabiA::m_speed_tbl, CObjHanabiA::N_SPEED), hanabi);
  EXPECT_EQ(bytes(CObjBosshitA::m_speed_tbl, CObjBosshitA::N_SPEED), bosshit);
  // The generator is not reset between the two starts, so the second table continues from where
  // the first one stopped.
  EXPECT_NE(bytes(CObjRazodStoneA::m_speed_table, CObjRazodStoneA::N_SPEED), stones)
      << "the generator carries on between areas";
}

TEST_F(AreaInit, BurstDirectionsAreUnitRingsWithinTheirBlocks) {
  struct Case {
    float s, c;
    int max, widest;
  };
  // The second angle of each case is twice the first. Thirteen steps of 0.2416609, or fourteen of
  // 0.2243994, make 3.14159, half a turn.
  for (const Case k : {Case{0.2416609f, 0.4833218f, 106, 12}, Case{0.2243994f, 0.4487989f, 125, 14}}) {
    // Eight spare places let a table that outgrows its block show as n > max; with exactly max
    // places the limit would hide it.
    std::vector<CFVector> t(k.max + 8);
    const int n = cvMakeSpeedTable(t.data(), k.max + 8, k.s, k.c);
    EXPECT_LE(n, k.max);
    EXPECT_GT(n, k.max - 20);
    EXPECT_EQ(ring_size(t.data(), n, 0), 1) << "the pole is one point";
    int widest = 0;
    // Jumps from ring to ring; the pole at the start counts as a ring of one.
    for (int i = 0; i < n; i += ring_size(t.data(), n, i)) widest = std::max(widest, ring_size(t.data(), n, i));
    EXPECT_EQ(widest, k.widest);
    for (int i = 0; i < n; ++i) {
      const CFVector& v = t[i];
      EXPECT_NEAR(std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z), 1.0, 0.03) << i << ": the series lose a little near pi";
      EXPECT_EQ(v.w, 0.0f);
    }
    EXPECT_EQ(cvMakeSpeedTable(t.data(), 10, k.s, k.c), 10) << "the block's end holds";
  }

  fontDispID = 5;
  // As large as the real block, so that the count worked out here is cut off at the same place as
  // the printed one.
  std::vector<CFVector> t(106);
  const std::string said = next_area();
  // Put back before the checks, so that the setting does not stay on for later tests.
  fontDispID = 0;
  EXPECT_NE(said.find("corvy > CObjHanabiA : particle num.." +
                      std::to_string(cvMakeSpeedTable(t.data(), 106, 0.2416609f, 0.4833218f)) + "\n"),
            std::string::npos)
      << said;
}

TEST_F(AreaInit, StonesComeFromThreeDrawsEach) {
  // A known state, so that the local copy of the generator can repeat the draws.
  rndnum = 7;
  CFVector v[2];
  cvMakeStoneTable(v, 2);
  u16 r = 7;
  auto draw = [&r] {
    r = static_cast<u16>(r * 109 + 1021);
    return static_cast<double>(r % 257) / 256.0;
  };
  for (const CFVector& got : v) {
    // Two angles between -pi and pi, then a length from 2 to 4. From state 7 the first draw is
    // 1784 % 257 = 242, or 0.9453, which makes a about 2.798. The angle a must come first, or the
    // numbers would go to the wrong places.
    const double a = draw() * 6.283184 - 3.141592, b = draw() * 6.283184 - 3.141592, t = draw() * 2 + 2;
    // The wide tolerance allows for approximate sines and cosines, whose error is multiplied by a
    // length of up to 4.
    EXPECT_NEAR(got.x, t * std::sin(b) * std::cos(a), 0.15);
    EXPECT_NEAR(got.y, t * (-std::sin(a) - 0.3), 0.15);
    EXPECT_NEAR(got.z, t * std::cos(b) * std::cos(a), 0.15);
    EXPECT_EQ(got.w, 0.0f);
  }
  // Equal states after two stones mean exactly six draws, three for each.
  EXPECT_EQ(rndnum, r);
}

TEST_F(AreaInit, ModelsReadTheirSlotsAndEmptySlotsReadRowZero) {
  next_area();
  // 0x1234 is the mark SetUp put into row 0. The model keeps its own slot number all the same, as
  // the next check shows.
  EXPECT_EQ(CParticleKiryuA::ptclModelData->m_tex0, 0x1234u) << "slot 16 is empty";
  EXPECT_EQ(CParticleKiryuA::ptclModelData->m_texid, 16);
  EXPECT_EQ(CParticleHoushiA::ptclModelData->m_tex0, 0x1234u);
  const int wind[4] = {37, 36, 38, 16};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(CParticleKazeA::ptclModelTable[i].m_texid, wind[i]);
  EXPECT_EQ(CParticleElvilC::ptclModelData->m_texid, 18);
  EXPECT_EQ(CParticleTakiA::ptclModelData->m_texid[0], 2);
  EXPECT_EQ(CParticleShizukuA::ptclModelData[1].m_texid, 0) << "room kept, only the first built";
  EXPECT_EQ(CParticleShizukuA::ptclModelData[0].m_texid, 53);
}

TEST_F(AreaInit, PoolSurfacesAreClampedAndTheirReflectionsRepeat) {
  next_area();
  const CTexManager& tm = *CTexManager::Instance();
  const CReflection& r = CParticlePoolA::ptclModelData->m_data[0];
  // Both reload their CLUT at every draw; the surface keeps its alpha.
  EXPECT_EQ(r.CBillBoard::m_tex0, tm.Tex0(51, 1, 0));
  // CReflection has an m_tex0 of its own that hides the one it inherits. The plain name is the
  // reflection's; the surface's has to be written with CBillBoard:: in front.
  EXPECT_EQ(r.m_tex0, tm.Tex0(19, 0, 0));
  EXPECT_EQ(std::bit_cast<sceGsTex0>(r.CBillBoard::m_tex0).TBP0, 0x2005u);
  EXPECT_EQ(r.CBillBoard::m_clamp, tm.RegionClamp(51));
  EXPECT_EQ(r.m_clamp, tm.RegionRepeat(19));
  EXPECT_EQ(CParticlePoolA::ptclModelData->m_data[2].CBillBoard::m_texid, 61);
  EXPECT_EQ(CParticlePoolA::ptclModelData[1].m_data[0].m_texid, 0) << "room for two more models";
}

TEST_F(AreaInit, AModelWithoutRoomIsLeftOutAndSaysSo) {
  const u32 keep = buffstartptr;
  // Leaves 0x100 bytes. Two billboards need 0x160, so 0xb0 each: the pair does not fit, but a
  // single one does.
  buffstartptr = MAIN_BUFF_END - 0x100;
  testutil::begin_capture();
  // Starts at a value that is not null, to show that a failed build clears the pointer and does
  // not merely leave it alone.
  CBillBoard* m = reinterpret_cast<CBillBoard*>(1);
  cvMakeBillBoards(m, "CParticleTest", {16, 16});
  cvInitLensFlaer(nullptr);
  const std::string said = testutil::end_capture();
  EXPECT_EQ(m, nullptr);
  EXPECT_EQ(flaerModelData, nullptr);
  EXPECT_EQ(buffstartptr, MAIN_BUFF_END - 0x100) << "nothing taken";
  EXPECT_NE(said.find("corvy > CParticleTest : no main buffer left for 0x160 bytes"), std::string::npos) << said;
  m = nullptr;
  cvMakeBillBoards(m, "CParticleTest", {16});
  EXPECT_NE(m, nullptr) << "one still fits";
  // Gives the buffer its real start back, which the tests that follow rely on.
  buffstartptr = keep;
}

}  // namespace
