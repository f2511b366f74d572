// The scene threads' services: injected keys, text labels, voice clips with
// the text speed fitted to them and the lip tracks they start, effect
// controllers, light directions and the actors' draws.
#include "events/tsptsvc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "events/tspmes.h"
#include "events/tsptcmd.h"
#include "render/sfxmime.h"
#include "system/ppt.h"
#include "tests/events/actor_fixture.h"
#include "tools/lib/sample_models.h"

namespace {

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// ---- Injected keys.

TEST(PuppetKeys, KeyCodesMapToPadBitsByWholeValue) {
  // A code is matched as a whole and not bit by bit. 0x5 is 0x1 and 0x4 together, yet it gives 0
  // and not 0x9000. 0xC00 and 0x3000 are codes of their own, so 0x400 or 0x800 alone maps to
  // nothing.
  const struct {
    int code, pad;
  } cases[] = {
      {0x1, 0x1000}, {0x2, 0x4000}, {0x4, 0x8000}, {0x8, 0x2000}, {0x10, 0x20},   {0x20, 0x40},
      {0x40, 0x80},  {0x80, 0x10},  {0xC00, 0xC},  {0x3000, 0x3}, {0x4000, 0xA0}, {0x8000, 0x50},
      {0x5, 0},      {0x3, 0},      {0x400, 0},    {0x800, 0},    {0, 0},         {0x10000, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(ts_pkey_change(c.code), c.pad) << std::hex << c.code;
}

// ts_pkey_lvl works out the press from the frame before, so ts_pkey_frmSt has to open each frame.
// The level must also be given anew every frame: the third one gives none and drops to 0, which
// makes the fourth a fresh press.
TEST(PuppetKeys, AHeldKeyIsPressedOnItsFirstFrameOnly) {
  TS_PKEY k;
  ts_pkey_init(&k);
  EXPECT_EQ(k.trg | k.lvl | k.oldtrg | k.oldlvl | k.open, 0);
  std::vector<int> trg, lvl;
  for (const bool held : {true, true, false, true}) {
    ts_pkey_frmSt(&k);
    if (held) ts_pkey_lvl(&k, 0x10);
    trg.push_back(k.trg);
    lvl.push_back(k.lvl);
  }
  EXPECT_EQ(trg, (std::vector<int>{0x20, 0, 0, 0x20}));
  EXPECT_EQ(lvl, (std::vector<int>{0x20, 0x20, 0, 0x20}));
  // A press is a press on every frame it is made.
  ts_pkey_frmSt(&k);
  // The last frame above held this same key, so ts_pkey_trg, unlike ts_pkey_lvl, does not mask the
  // press with the old level. It leaves the level itself at 0.
  ts_pkey_trg(&k, 0x10);
  EXPECT_EQ(k.trg, 0x20);
  EXPECT_EQ(k.lvl, 0);
  ts_pkey_frmSt(&k);
  ts_pkey_trg(&k, 0x10);
  EXPECT_EQ(k.trg, 0x20);
}

// ---- Light directions.

TEST(PuppetLights, DirectionsOfTheirAngles) {
  // Angles are in degrees and the rows fit x = sin ax cos ay, y = sin ay, z = cos ax cos ay. For
  // {90, -90} the cosine of ay is 0, which takes x from 1 to 0 and leaves y at -1. Float sines and
  // cosines miss such zeros slightly, hence the tolerance below; the fourth component is compared
  // exactly.
  const struct {
    float ax, ay, x, y, z;
  } cases[] = {{0, 0, 0, 0, 1}, {90, 0, 1, 0, 0}, {0, 90, 0, 1, 0}, {180, 0, 0, 0, -1}, {90, -90, 0, -1, 0}};
  for (const auto& c : cases) {
    FVECTOR ang = {c.ax, c.ay, 0, 0}, out;
    ts_work_nlight(&out, &ang);
    EXPECT_NEAR(out[0], c.x, 1e-5) << c.ax << " " << c.ay;
    EXPECT_NEAR(out[1], c.y, 1e-5) << c.ax << " " << c.ay;
    EXPECT_NEAR(out[2], c.z, 1e-5) << c.ax << " " << c.ay;
    EXPECT_EQ(out[3], 0.0f);
  }
}

// ---- Effects.

TEST(PuppetEffects, TheScenesOwnEffectNumbers) {
  for (int id = 0; id < 80; ++id) {
    // ts_efc_why answers 0 for a number the scene handles itself and 1 for the rest, so the
    // expected value is the reverse of this flag.
    const bool own = id == 4 || id == 5 || id == 61 || id == 62 || id == 63 || id == 68 || id == 69;
    EXPECT_EQ(ts_efc_why(id), own ? 0 : 1) << id;
  }
}

class Services : public testutil::ActorTest {
 protected:
  // A scene that loads its voice and lip lists (`lists`, labels voices and
  // lips) while its thread a makes actor 1 with model 500.
  void start_with_lists(const std::string& lists) {
    // The lists go after thread a's CMD_END, where no thread runs into them as commands. Further
    // labels they need, such as a mouth track, can be defined in the same text.
    start({std::string(R"(
        CMD_CALL    a
        CMD_VC_DATA voices
        CMD_LP_DATA lips
        CMD_END
a:      CMD_TYPE    1 500 -1
        CMD_END
)") + lists});
  }
  // The tests below write straight into the voice tables and the request counter, so these are
  // guarded in addition to what the base fixture looks after.
  testutil::GlobalsGuard voice_{PptData, PptTable, ppmes, ts_ptvoice_reqcnt};
};

TEST_F(Services, EffectsStartAtTheThreadAndSevenAtItsFixedHeight) {
  start({"CMD_POS 0 10 20 30\nCMD_END"});
  frame();
  TS_CALL* th = &ppsys.sys;
  FVECTOR* at = ts_efc_ofs(th, 3);
  EXPECT_EQ((*at)[0], 10.0f);
  EXPECT_EQ((*at)[1], 20.0f);
  EXPECT_EQ((*at)[2], 30.0f);
  // Effect 7 keeps the thread's x of 10 but takes -272 and -130 in place of its y of 20 and z of
  // 30.
  at = ts_efc_ofs(th, 7);
  EXPECT_EQ((*at)[0], 10.0f);
  EXPECT_EQ((*at)[1], -272.0f);
  EXPECT_EQ((*at)[2], -130.0f);
}

TEST_F(Services, EffectControllersHoldEightAndFreeByNumber) {
  start({"CMD_POS 0 10 20 30\nCMD_END"});
  frame();
  TS_CALL* th = &ppsys.sys;
  testutil::begin_capture();
  // CMD_EFFECT records the effect in the thread itself, while CMD_ECONT takes a slot of the
  // scene's shared table. That is why the two are checked and freed separately.
  ts_call_efcon(th, &ppsys, 1, CMD_EFFECT);
  // Numbers 10 to 17 fill slots 0 to 7 in order, and 18 finds the table full. It must be dropped
  // without replacing one of the others.
  for (int id = 10; id < 19; ++id) ts_call_efcon(th, &ppsys, id, CMD_ECONT);  // nine
  ts_call_efcon(th, &ppsys, 0, CMD_ECONT);                                    // none
  const std::string out = testutil::end_capture();
  EXPECT_TRUE(has(out, "corvy efc 1 10.000000 20.000000 30.000000\n")) << out;
  EXPECT_EQ(th->efc, 1) << "the thread's own";
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(ppsys.econ[i].id, 10 + i) << i;
    EXPECT_EQ(ppsys.econ[i].y, 20.0f);
  }
  EXPECT_EQ(ts_search_ec(&ppsys, 18), nullptr) << "the ninth has no slot";
  // Freeing goes by effect number, not by slot: 12 sits in slot 2. An id of 0 marks a free slot,
  // so a search for 0 is how the next one is found.
  ts_call_efcdelE(&ppsys, 12);
  EXPECT_EQ(ppsys.econ[2].id, 0);
  EXPECT_EQ(ts_search_ec(&ppsys, 0), &ppsys.econ[2]) << "a free slot again";
  ts_call_efcdel(th, &ppsys);
  EXPECT_EQ(th->efc, 0);
  ts_del_econtALL(&ppsys);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(ppsys.econ[i].id, 0) << i;
}

// ---- Labels.

TEST_F(Services, ALabelFadesInOverItsFramesAndOutToBeFreed) {
  start({"CMD_END"});
  u16* text = ee_ptr<u16>(testutil::to_main(std::vector<uint8_t>(16, 0)));
  testutil::begin_capture();
  pt_set_mesp(nullptr, &ppsys, text, 10);
  const std::string out = testutil::end_capture();
  char want[64];
  std::snprintf(want, sizeof want, "MESP ON t 10 addr %x alpha 0\n", ee_addr(text));
  EXPECT_TRUE(has(out, want)) << out;
  ASSERT_NE(ppsys.mesp.get(), nullptr);
  // This reference points into the label block, so it must not be used once pt_free_mesp has
  // released the block at the end of the test.
  TSMESP& l = ppsys.mesp[0];
  std::vector<int> alpha;
  for (int f = 1; f <= 11; ++f) {
    pt_work_mesp(ppsys.mesp);
    alpha.push_back(l.alpha);
  }
  // Alpha is 128 * f / 10 rounded down: frame 1 gives 12 (12.8) and frame 6 gives 76 (76.8). The
  // eleventh step shows that it stays at 128 once the fade is over.
  EXPECT_EQ(alpha, (std::vector<int>{12, 25, 38, 51, 64, 76, 89, 102, 115, 128, 128}));

  pt_del_mesp(nullptr, &ppsys, text, 10);
  int freed = 0;
  // The loop runs two frames past the fade, so a label freed late shows its real frame and one
  // that is not freed leaves 0.
  for (int f = 1; f <= 12 && freed == 0; ++f) {
    pt_work_mesp(ppsys.mesp);
    if (l.flag == 0) freed = f;
  }
  EXPECT_EQ(freed, 10);

  // At once: shown whole, and gone.
  pt_set_mesp(nullptr, &ppsys, text, 0);
  EXPECT_EQ(l.alpha, 128);
  pt_del_mesp(nullptr, &ppsys, text, 0);
  EXPECT_EQ(l.flag, 0);

  testutil::begin_capture();
  pt_free_mesp(&ppsys);
  EXPECT_TRUE(has(testutil::end_capture(), "Free MesP!!!!\n"));
  EXPECT_EQ(ppsys.mesp.get(), nullptr);
}

TEST_F(Services, LabelsPastTheEighthOrWithoutABlockAreNotShown) {
  start({"CMD_END"});
  u16* text = ee_ptr<u16>(testutil::to_main(std::vector<uint8_t>(16, 0)));
  testutil::begin_capture();
  // Each label gets a different address, which lets the check below tell which label took which
  // slot.
  for (int i = 0; i < TS_MESP_NUM + 1; ++i) pt_set_mesp(nullptr, &ppsys, text + i, 0);
  testutil::end_capture();
  for (int i = 0; i < TS_MESP_NUM; ++i) EXPECT_EQ(ppsys.mesp[i].ptr.get(), text + i) << i;
  // With the block gone, the next pt_set_mesp has to allocate again, which is the call that must
  // fail below.
  pt_free_mesp(&ppsys);

  // No block of the pool the labels take is free.
  std::vector<u32> held;
  testutil::begin_capture();
  // Blocks of exactly the label block's size are taken until getmem reports failure, as 0xffffffff
  // or 0. The bound ends the loop should it go on succeeding. The addresses are kept so that all
  // of them can be given back.
  for (int i = 0; i < 100000; ++i) {
    const u32 a = getmem(TS_MESP_NUM * static_cast<int>(sizeof(TSMESP)));
    if (a == 0xffffffffu || a == 0) break;
    held.push_back(a);
  }
  pt_set_mesp(nullptr, &ppsys, text, 0);
  testutil::end_capture();
  EXPECT_EQ(ppsys.mesp.get(), nullptr);
  for (u32 a : held) freemem(ee_ptr<void>(a));
}

// ---- Voice clips.

// The voice starter on a message whose voice part is `cntv` characters
// long, for a clip of `sectors` sectors (`frames` frames), the message's
// wait of `hasv_in` frames taken off or not.
struct Fit {
  int sectors, cntv;
  bool wait;
  int hasv_in;
  // The expected results: the clip's length, the frames each character takes, and the wait left
  // after the text.
  int frames, time, hasv;
};

// With n = cntv - 1 and H half the frames rounded down, time is H / n and hasv is 2H - n * time.
// Five sectors are 10240 bytes, 48.8 frames, rounded up to 49. For 8 characters H is 24 and n is
// 7, so time is 3 and hasv is 48 - 21 = 27; the odd 49th frame is lost. When n is below 1 or above
// H, time is 1 and hasv is 0.
TEST_F(Services, TheTextSpeedFitsTheVoicePartToHalfTheClip) {
  // Frames of a clip: sectors × 2048 bytes at 210 bytes a frame.
  const Fit fits[] = {
      {4, 5, false, 0, 40, 5, 20},   // n 4 of H 20: 5 frames a character, the rest 20
      {4, 6, false, 0, 40, 4, 20},   //
      {4, 8, false, 0, 40, 2, 26},   // n 7: 2 a character, 40 - 14
      {4, 21, false, 0, 40, 1, 20},  // n 20 = H
      {4, 22, false, 0, 40, 1, 0},   // n 21 > H: one a character
      {5, 5, false, 0, 49, 6, 24},   // H 24 of 49
      {5, 8, false, 0, 49, 3, 27},   //
      {4, 6, true, 10, 40, 3, 15},   // the wait taken off first: 30 frames
      {8, 30, false, 0, 79, 1, 49},  // the sample scene's page
      {4, 1, false, 0, 40, 1, 0},    // n 0: no steps to share it
      {4, 0, false, 0, 40, 1, 0},    // n -1
  };
  // A little-endian count of 1 followed by voice number 5. The scene's pointer is set 4 bytes in,
  // past the count, which is kept in cntvc.
  const u32 list = testutil::to_main(std::vector<uint8_t>{1, 0, 0, 0, 5, 0, 0, 0});
  for (const Fit& c : fits) {
    PptTable[5] = {0, c.sectors};
    PptData.Fp.size = 0;
    ASSERT_EQ(yPptGetFrame(5), c.frames) << c.sectors;
    // Each call uses up its voice record, so the list is set up again for every row.
    ppsys.cntvc = 1;
    ppsys.addrvc = ee_ptr<u32>(list + 4);
    ppsys.cntlip = 0;
    TSPMOJI mes{};
    // 0x400 asks for the fit and 0x800 for the message's own wait to come off the clip first. The
    // call clears both, so a message is not fitted twice.
    mes.flag = 0x400 | (c.wait ? 0x800 : 0);
    mes.cntv = static_cast<s16>(c.cntv);
    mes.hasv = static_cast<s16>(c.hasv_in);
    testutil::begin_capture();
    ts_ptvoice_call(&ppsys, &mes);
    const std::string out = testutil::end_capture();
    const std::string row = std::to_string(c.sectors) + " sectors, cntv " + std::to_string(c.cntv);
    EXPECT_EQ(mes.time, c.time) << row;
    EXPECT_EQ(mes.wtime, c.time) << row;
    EXPECT_EQ(mes.hasv, c.hasv) << row;
    EXPECT_EQ(mes.flag & 0xc00, 0) << row;
    char line[64];
    // The traced length is the one after the wait: 30 for the row with 40 frames and a wait of 10.
    std::snprintf(line, sizeof line, "mesSpd %d %d Frm %dinter\n", c.time, c.hasv, c.frames - (c.wait ? c.hasv_in : 0));
    EXPECT_TRUE(has(out, line)) << row << "\n" << out;
    EXPECT_EQ(ppsys.cntvc, 0);
  }
}

TEST_F(Services, WithoutTheFitFlagTheSpeedStays) {
  PptTable[5] = {0, 4};
  const u32 list = testutil::to_main(std::vector<uint8_t>{1, 0, 0, 0, 5, 0, 0, 0});
  ppsys.cntvc = 1;
  ppsys.addrvc = ee_ptr<u32>(list + 4);
  TSPMOJI mes{};
  mes.cntv = 5;
  // Any value other than what the fit would give (5 for this clip and text) will do here, so that
  // a fit made by mistake shows. The voice itself is still requested.
  mes.time = mes.wtime = 3;
  testutil::begin_capture();
  ts_ptvoice_call(&ppsys, &mes);
  const std::string out = testutil::end_capture();
  EXPECT_EQ(mes.time, 3);
  EXPECT_FALSE(has(out, "mesSpd")) << out;
  EXPECT_TRUE(has(out, "=== deb : ReqID ")) << out;
}

TEST_F(Services, RequestsAreCountedAndAStopEndsTheLastRequestsSlot) {
  start({R"(
        CMD_VC_DATA voices
        CMD_END
voices: .u32 3 1 2 3
  )"});
  frame();
  ASSERT_EQ(ppsys.cntvc, 3);
  PptData.reqNum = 0;
  PptData.eeID = 0;
  TSPMOJI mes{};
  testutil::begin_capture();
  // Three records for four calls: the first three make requests 0, 1 and 2, and the fourth finds
  // the list empty. It reports that and leaves the request count at 3.
  for (int i = 0; i < 4; ++i) ts_ptvoice_call(&ppsys, &mes);
  std::string out = testutil::end_capture();
  EXPECT_TRUE(has(out, "=== deb : ReqID 0 <0> ===\n")) << out;
  EXPECT_TRUE(has(out, "=== deb : ReqID 2 <2> ===\n")) << out;
  EXPECT_TRUE(has(out, "!!!!!! Voice Over !!!!!!\n")) << out;
  EXPECT_TRUE(has(out, "!!!!!! Lips Over !!!!!!\n")) << out;
  EXPECT_EQ(ts_ptvoice_reqcnt, 3);
  EXPECT_EQ(ppsys.cntvc, 0);

  testutil::begin_capture();
  ts_ptvoice_stop(&ppsys);
  out = testutil::end_capture();
  EXPECT_TRUE(has(out, "=== deb : StopID 2 <3> ===\n")) << out;
  // The last request's slot is one less than the count, 3 - 1 = 2. The other three slots must stay
  // untouched, or a stop would cut off other voices.
  EXPECT_EQ(PptData.pptStop[2], 1);
  EXPECT_EQ(PptData.pptStop[0] + PptData.pptStop[1] + PptData.pptStop[3], 0);
}

TEST_F(Services, LipRecordsStartTheActorsMouthAndAreConsumedEitherWay) {
  // Every call takes one voice record and one lip record, so there are as many voices as lips. The
  // first two lip records are ones that cannot start, ahead of two good ones.
  start_with_lists(R"(
voices: .u32 4 1 1 1 1
lips:   .u32 4
        .u16 9 &mouth               # no actor 9
        .u16 1 0                    # no data
        .u16 1 &mouth
        .u16 1 &mouth
mouth:  .u16 2 0 3 0 5 1
  )");
  frame();
  SFXOBJ* o = model_of(thread(0));
  ASSERT_NE(o, nullptr);
  ASSERT_NE(o->pMime.get(), nullptr);
  ASSERT_EQ(ppsys.cntlip, 4);
  // Kept before the calls because they move addrlip. A record is two halfwords, an actor and its
  // track, so three records move it by 6.
  s16* first = ppsys.addrlip;
  TSPMOJI mes{};
  std::vector<int> left;
  std::vector<bool> lips;
  testutil::begin_capture();
  for (int i = 0; i < 3; ++i) {
    ts_ptvoice_call(&ppsys, &mes);
    left.push_back(ppsys.cntlip);
    lips.push_back((ppsys.flag & PSYS_LIPS) != 0);
  }
  testutil::end_capture();
  EXPECT_EQ(left, (std::vector<int>{3, 2, 1}));
  EXPECT_EQ(lips, (std::vector<bool>{false, false, true}));
  EXPECT_EQ(ppsys.addrlip.get(), first + 6);
  const s16* track = o->pMime->pVmime;
  ASSERT_NE(track, nullptr);
  EXPECT_EQ(track[0], 2) << "the mouth's keys";

  testutil::begin_capture();
  ts_ptlips_stop(&ppsys);
  const std::string out = testutil::end_capture();
  EXPECT_TRUE(has(out, "Lips stop 1\nLips stop end\n")) << out;
  // Stopping detaches the track from the model as well as clearing the scene's flag; a track left
  // attached would keep the mouth moving.
  EXPECT_EQ(o->pMime->pVmime.get(), nullptr);
  EXPECT_FALSE(ppsys.flag & PSYS_LIPS);
}

TEST_F(Services, LipDataRunningPastTheScriptIsNotStarted) {
  // The track claims 0x7fff keys but the script ends one halfword later. The length has to be
  // checked against the script before the track is attached, or playing it would read beyond the
  // script's data.
  start_with_lists(R"(
voices: .u32 1 1
lips:   .u32 1
        .u16 1 &mouth
mouth:  .u16 0x7fff 0
  )");
  frame();
  SFXOBJ* o = model_of(thread(0));
  ASSERT_NE(o, nullptr);
  TSPMOJI mes{};
  testutil::begin_capture();
  ts_ptvoice_call(&ppsys, &mes);
  const std::string out = testutil::end_capture();
  EXPECT_TRUE(has(out, "lip data of actor 1 lies outside the script\n")) << out;
  EXPECT_EQ(o->pMime->pVmime.get(), nullptr);
  EXPECT_EQ(ppsys.cntlip, 0) << "consumed";
}

// ---- The actors' draws.

TEST_F(Services, HiddenAndMirrorOnlyActorsAreLeftOutOfTheMainPass) {
  start({with_actor(kWalking)});
  frame();
  TS_CALL& a = thread(0);
  auto main_pass = [] {
    rvPathReset();
    ts_pall_draw();
  };
  auto mirror_pass = [] {
    rvPathReset();
    ts_ptmir_draw();
  };
  EXPECT_GT(kicks(main_pass), 0);
  a.flag |= PCALL_HIDE;
  EXPECT_EQ(kicks(main_pass), 0) << "hidden";
  // Each flag is cleared before the next is set, so that every count of zero has a single cause.
  a.flag &= ~PCALL_HIDE;
  a.flag |= PCALL_MIRONLY;
  EXPECT_EQ(kicks(main_pass), 0) << "mirror only";
  // The actor still carries its mirror flag here. The scene's count alone decides whether the
  // mirror pass draws, so the two must be kept in step.
  ppsys.mircnt = 0;
  EXPECT_EQ(kicks(mirror_pass), 0) << "no mirror actors counted";
  ppsys.mircnt = 1;
  EXPECT_GT(kicks(mirror_pass), 0);
  a.flag &= ~PCALL_MIRONLY;
  a.flag |= PCALL_MIR;
  EXPECT_GT(kicks(main_pass), 0);
  EXPECT_GT(kicks(mirror_pass), 0) << "and its mirror image";
}

TEST_F(Services, AMotionSteppedByTheCameraIsNotSteppedAgain) {
  start({with_actor(kWalking)});
  frame();
  TS_CALL& a = thread(0);
  // The new position serves as a probe: the model's translation becomes 40 when a call places the
  // actor. The first call just uses up PCALL_MOTDONE, and the second does the placing.
  a.pos.p[0] = 40.0f;
  a.flag |= PCALL_MOTDONE;
  ts_psys_motdrawM(&a, 0, 0);
  EXPECT_FALSE(a.flag & PCALL_MOTDONE) << "cleared";
  EXPECT_NE(a.hObj->Base.Trans[0], 40.0f) << "not placed again";
  ts_psys_motdrawM(&a, 0, 0);
  EXPECT_EQ(a.hObj->Base.Trans[0], 40.0f);
}

TEST_F(Services, TheViewersPauseReachesEveryActor) {
  start({R"(
        CMD_CALL a
        CMD_CALL b
        CMD_END
a:      CMD_TYPE 1 500 -1
        CMD_END
b:      CMD_TYPE 2 500 -1
        CMD_END
  )"});
  frame();
  EXPECT_EQ(ts_psys_debugP(&ppsys, 1), 0);
  EXPECT_EQ(model_of(thread(0))->Pause, 1);
  EXPECT_EQ(model_of(thread(1))->Pause, 1);
  // The selection names a single thread, so this resumes the second actor without going through
  // the whole scene as ts_psys_debugP does.
  HPVSEL sel{&thread(1), 1};
  ts_psys_debugMVP(&sel, 0);
  EXPECT_EQ(model_of(thread(1))->Pause, 0);
  TS_PSYS none{};
  // An empty thread list is marked by the raw value 0xffffffff, not by null, and gives -1 instead
  // of 0.
  none.call = EEPtr<TS_CALL>::from_raw(0xffffffffu);
  EXPECT_EQ(ts_psys_debugP(&none, 1), -1);
}

}  // namespace
