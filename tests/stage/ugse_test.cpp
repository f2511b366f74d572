/*
 * Tests sound requests as they pass through the four words of an enemy's work block. A request
 * call only marks a slot; UgZSe, run once per frame with a species number, starts, stops or
 * retunes the sound and rewrites the word. The top bits of a word hold its state and the low 16
 * bits the sound number, with the voice in between. Whether a request is serviced depends on the
 * set of sounds of the species.
 */
#include <gtest/gtest.h>

#include <string>

#include "stage/ugse.h"
#include "system/se.h"
#include "system/sndrpc.h"
#include "system/sound.h"
#include "tests/stage/zako_fixture.h"

namespace {

using testutil::ZakoStage;

// An enemy object of family stat0 with a cleared work block.
struct SeReq : ZakoStage {
  void SetUp() override {
    ZakoStage::SetUp();
    sound_ready();
    o = &ObjWorkBuff[5];
    InitObjWork(o);
    o->stat0 = 3;
    o->stat1 = 0x800;
    // getmem gives raw memory, so the block is cleared before use; leftover words would look like
    // busy sound slots.
    wp = ee_ptr<ZAKO_WORK>(getmem(ZAKO_WORK_BLOCK));
    o->Work = wp;
    w() = ZAKO_WORK{};
  }
  void TearDown() override {
    // Clears the pool slot before the base class tears down, so that the object does not keep a
    // pointer to its work block.
    InitObjWork(o);
    ZakoStage::TearDown();
  }
  u32 slot(int i) const { return static_cast<u32>(w().seno[i]); }
  std::string frame(int species) {
    return console([&] { UgZSe(o, species); });
  }
  OBJWORK* o = nullptr;
  ZAKO_WORK* wp = nullptr;
  ZAKO_WORK& w() const { return *wp; }
};

TEST_F(SeReq, FourRequestsFillTheSlotsAndAFifthFails) {
  for (int i = 0; i < 4; ++i) EXPECT_EQ(UgSeOnReq(o, 16 + i), i);
  EXPECT_EQ(UgSeOnReq(o, 30), -1);
  EXPECT_EQ(slot(2), 0x80000012u);
  // Serviced: the loops keep their slots busy, the one-shots free theirs.
  frame(1);
  // The mask keeps the two top bits and the sound number and drops the voice, which the test
  // cannot predict. The state moves from 0x8 for requested to 0x4 for a running loop.
  EXPECT_EQ(slot(0) & 0xc000ffffu, 0x40000010u);  // 16 loops
  EXPECT_EQ(slot(1), 0x80000011u);                // 17 is not in the set: held
  EXPECT_EQ(slot(2) & 0xc000ffffu, 0x40000012u);
  EXPECT_EQ(slot(3) & 0xc000ffffu, 0x40000013u);
  EXPECT_EQ(UgSeOnReq(o, 30), -1);
}

TEST_F(SeReq, AOneShotLeavesItsNumberAndVoiceInAFreeSlot) {
  ASSERT_EQ(UgSeOnReq(o, 23), 0);
  const std::string out = frame(1);
  EXPECT_NE(out.find("sereq "), std::string::npos) << out;
  // A finished one-shot leaves a word below the busy limit. The slot therefore counts as free even
  // though 23 is still in it, and the next request, 24, takes slot 0.
  EXPECT_LT(slot(0), UG_SE_BUSY);
  EXPECT_EQ(slot(0) & 0xffffu, 23u);
  // The number is still there: a request-only call refuses it; the slot is
  // free for any other request.
  EXPECT_EQ(UgSeOnReqOnly(o, 23), -1);
  EXPECT_EQ(UgSeOnReqOnly(o, 24), 0);
  EXPECT_EQ(UgSeOnReq(o, 25), 1);
}

TEST_F(SeReq, KeyOffReachesOnlyLoops) {
  UgSeOnReq(o, 23);  // one-shot
  UgSeOnReq(o, 16);  // loop
  // The order matters: the same call fails before the frame, while the key-on is still waiting,
  // and succeeds after it.
  EXPECT_EQ(UgSeOffReq(o, 16), -1) << "a pending key-on cannot be keyed off";
  frame(1);
  EXPECT_EQ(UgSeOffReq(o, 23), -1);
  EXPECT_EQ(UgSeOffReq(o, 16), 1);
  // The voice must be read now, because the next frame sets the word to 0. Until that frame the
  // voice is not fading, as the key-off has only been noted.
  const int voice = ug_se_voice(slot(1));
  ASSERT_GE(voice, 0);
  ASSERT_LT(voice, kSeObjs);
  EXPECT_EQ(SeObj[voice].Flag & static_cast<s32>(SEOBJ_FADING), 0);
  frame(1);
  EXPECT_EQ(slot(1), 0u);
  EXPECT_NE(SeObj[voice].Flag & static_cast<s32>(SEOBJ_FADING), 0);
}

TEST_F(SeReq, PitchIsKeptBesideTheSlotAndAppliedAsZero) {
  UgSeOnReq(o, 16);
  EXPECT_EQ(UgSePitReq(o, 16, -400), 0);
  // The pitch is stored in sedat under the same index as the slot, apart from the request word. It
  // remains -400 here, while the sound call in the next frame is given 0.
  EXPECT_EQ(w().sedat[0], -400);
  const std::string out = frame(1);
  EXPECT_NE(out.find("ySePitch 0\n"), std::string::npos) << out;
  EXPECT_EQ(slot(0) & UG_SE_PITCH, 0u);
  EXPECT_EQ(UgSePitReq(o, 99, 1), -1);
  EXPECT_EQ(UgSeClrReq(o, 16), 0);
  EXPECT_EQ(slot(0), 0u);
  EXPECT_EQ(UgSeClrReq(o, 16), -1);
}

TEST_F(SeReq, TheSetsFollowTheSpecies) {
  const struct {
    int species, req;
    bool serviced;
  } cases[] = {
      {20, 16, true},  {20, 20, false},  {12, 29, true},   {19, 22, true}, {75, 16, true},
      {82, 16, false}, {130, 16, false}, {229, 16, false}, {64, 17, true}, {8, 17, false},
  };
  for (const auto& c : cases) {
    // Clears the slots between rows, so each request lands in slot 0. A request outside the set of
    // the species keeps its UG_SE_ON bit.
    w() = ZAKO_WORK{};
    UgSeOnReq(o, c.req);
    frame(c.species);
    EXPECT_EQ((slot(0) & UG_SE_ON) == 0, c.serviced) << c.species << " " << c.req;
  }
}

// The catch sound 0 is serviced for types 0 and 1 but stays pending for type 2, whereas the
// species' own loop 16 plays for all three.
TEST_F(SeReq, ACapturedEnemyAlsoSoundsItsOwnSet) {
  for (int type : {0, 1, 2}) {
    w() = ZAKO_WORK{};
    o->stat0 = 2;
    o->stat1 = static_cast<s16>(type);
    UgSeOnReq(o, 0);   // catch
    UgSeOnReq(o, 16);  // the species' own
    frame(1);
    EXPECT_EQ((slot(0) & UG_SE_ON) == 0, type != 2) << type;
    EXPECT_EQ(slot(1) & UG_SE_ON, 0u) << type;
  }
  // A free object requests nothing.
  w() = ZAKO_WORK{};
  UgSeOnReq(o, 0);
  // Set after the request, so a word is waiting when the frame runs; with stat0 at 0 it must come
  // out untouched.
  o->stat0 = 0;
  frame(1);
  EXPECT_EQ(slot(0), 0x80000000u);
}

}  // namespace
