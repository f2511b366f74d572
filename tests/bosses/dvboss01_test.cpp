/*
 * Tests the first boss apart from the game loop: its spawn, its pace, its action scripts, its hits
 * and its changes of form. The setter makes the boss, one step sets it up, and after that the
 * sub-state in bun1 picks script rows whose timers and ball behaviours carry the body along. Only
 * one frame in four runs this logic, the others building the surface, so most tests count in steps
 * of four frames. Many put the boss straight into a sub-state or set its damage beforehand to
 * reach a late part of the fight quickly.
 */
#include "bosses/dvboss01.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "bosses/dvgbl.h"
#include "bosses/dvmeta.h"
#include "platform/console.h"
#include "platform/hostfs/hostfs.h"
#include "render/sfxsys.h"
#include "system/hostfile.h"
#include "system/memory.h"
#include "system/stageinit.h"
#include "tests/bosses/boss1_fixture.h"
#include "tools/lib/picture.h"
#include "tools/lib/sample_boss1.h"
#include "tools/lib/sample_models.h"
#include "world/objfunc.h"

namespace {

namespace fs = std::filesystem;
using boss1test::Boss1Stage;

// ---- Spawn.

TEST_F(Boss1Stage, SpawnSetsEveryStartingValue) {
  // A placed enemy of the area, ended by the spawn.
  OBJWORK* placed = enemy(1, 300);
  // Has to stop the test on failure, since the checks below read through boss and w.
  ASSERT_NE(spawn(), nullptr);
  EXPECT_TRUE(ended(placed));

  EXPECT_EQ(boss->stat0, DV_FAMILY);
  EXPECT_EQ(boss->stat1, dvBOSS_01);
  EXPECT_EQ(boss->bun0, dv1INIT);
  EXPECT_EQ(w->hit_damage, 0);
  EXPECT_EQ(w->hit_max, 6);
  EXPECT_EQ(w->hit_2nd, 3);
  EXPECT_EQ(w->hit_3rd, 5);
  EXPECT_FLOAT_EQ(w->fall_g, 0.4f);
  // Route 1's first point, then route 0 half way round.
  EXPECT_FLOAT_EQ(w->rt1_round, boss1test::kFloor1);
  EXPECT_FLOAT_EQ(w->rt1_c_leng, boss1test::kRoute1Radius);
  EXPECT_EQ(w->rt_max, GetRouteLength(GetMichiAdrs(0)) * 4096);
  EXPECT_GT(w->rt_max, 4000 * 4096);
  EXPECT_EQ(boss->rtw.rtn, 0);
  // The stored position is fixed point like rt_max, so half of rt_max is the point opposite the
  // route's start.
  EXPECT_EQ(GetMichinori(&boss->rtw), w->rt_max / 2);

  EXPECT_FLOAT_EQ(w->meta_pos[1], -100.0f);
  EXPECT_FLOAT_EQ(w->meta_node, 200.0f);
  EXPECT_FLOAT_EQ(w->meta_disp, 0.75f);
  EXPECT_EQ(w->meta_num, 10);
  EXPECT_EQ(w->meta_size, 60);
  for (const float s : {w->meta_div_x, w->meta_div_y, w->meta_div_z}) EXPECT_FLOAT_EQ(s, 40.0f);
  const float col[3] = {0.2f, 0.2f, 0.6f}, lvec[3] = {1.5f, -1.5f, 0.5f};
  for (int c = 0; c < 3; ++c) {
    EXPECT_FLOAT_EQ(w->light_col[c], col[c]);
    EXPECT_FLOAT_EQ(w->light_vec[c], lvec[c]);
  }
  EXPECT_FLOAT_EQ(w->deb_head_scale, 1.5f);
  EXPECT_FLOAT_EQ(w->deb_weak_scale, 1.25f);
  EXPECT_EQ(w->deb_meta_mode, dvM_DRAW_TEX);
  EXPECT_EQ(w->deb_tex, 13);
  EXPECT_FLOAT_EQ(w->hit_range, 80.0f);
  EXPECT_EQ(w->fl_parts, dvM_FL_PARTS_NORMAL);
  EXPECT_FLOAT_EQ(w->r_spd_atk2, 0.00785398f);
  EXPECT_EQ(w->j_wait, 30);
  EXPECT_EQ(w->j_counter_max, 5);
  EXPECT_EQ(w->rot_jump_inter_max, 40);
  EXPECT_EQ(w->rot_1st, 0.0f);
  EXPECT_EQ(w->p_vu1, 0);
  EXPECT_EQ(w->meta_draw_now, 0);
  EXPECT_EQ(w->meta_n_strip_ok, 0);

  // The grid and the strip buffers, one after the other in the main buffer.
  EXPECT_EQ(w->ms0.raw(), w->mb.raw() + DV_META_MB_BYTES);
  EXPECT_EQ(w->ms1.raw(), w->ms0.raw() + DV_META_MS_BYTES);
  // The main buffer's pointer stands right behind the second strip buffer, so nothing else was
  // taken after the three blocks.
  EXPECT_EQ(buffstartptr, w->ms1.raw() + DV_META_MS_BYTES);

  for (int i = 0; i < DV_META_BALLS; ++i) {
    const dvMetaData& m = w->meta[i];
    EXPECT_EQ(m.mode, 0) << i;
    EXPECT_FLOAT_EQ(m.rr, i == 0 ? 120.0f : 140.0f) << i;
    EXPECT_EQ(m.pos[0], 0.0f);
    EXPECT_EQ(m.pos[1], i == 0 ? -200.0f : 0.0f) << i;
    EXPECT_GE(m.spd[1], 2.0f) << i;
    EXPECT_LE(m.spd[1], 4.0f) << i;
    // Ball 0 carries the head, ball 1 the weak point, balls 2 to 5 the nails; 6 to 19 carry
    // nothing. Only the nails start with an offset from their ball.
    const int role = i == 0 ? dvM_PARTS_HEAD : i == 1 ? dvM_PARTS_WEAK : i <= 5 ? dvM_PARTS_NAIL : dvM_PARTS_NONE;
    EXPECT_EQ(m.f_parts, role) << i;
    EXPECT_EQ(m.p_off, role == dvM_PARTS_NAIL ? 60.0f : 0.0f) << i;
    EXPECT_EQ(m.p_off_def, m.p_off) << i;
  }
}

TEST_F(Boss1Stage, SetUpStepHandsOverTheCallbacksAndTheFirstPose) {
  ASSERT_NE(spawn(), nullptr);
  // One frame is enough, because a fresh boss starts at phase 0, the phase that runs the logic.
  frames(1);
  EXPECT_EQ(boss->bun0, dv1MAIN);
  EXPECT_EQ(boss->bun1, dvMSUB_POSE_INIT);
  EXPECT_EQ(boss->Draw.get(), &dvDrawBoss01);
  EXPECT_EQ(boss->DrMir.get(), &dvDrawMir01);
  EXPECT_EQ(boss->DrEff.get(), &dvDrawEff01);
  EXPECT_EQ(w->meta_action_n, dvM_ACT_NULL);
  EXPECT_EQ(w->meta_action_p_next, 2);
  // Frames 2 to 4 finish the surface and frame 5 runs the next step, so four more calls hold
  // exactly one main step.
  frames(4);  // the first main step: the default pose facing the hero
  EXPECT_EQ(boss->bun1, dvMSUB_POSE);
  EXPECT_EQ(w->pose_tbl.get(), dv_g_def_pose);
  EXPECT_EQ(w->meta_action_n, dvM_ACT_DEF_POSE);
  EXPECT_EQ(w->meta_action_p_opt0, 10);
  EXPECT_EQ(w->meta_action_p_timer, 9) << "set to 10, and counted once in its own step";
  EXPECT_FLOAT_EQ(w->meta_action_p_fopt0, dvVecRotPirwenRe(0.0f));
  EXPECT_FLOAT_EQ(w->meta[2].rot[0], 0.314f);
}

// Adds what the setter loads from outside the stage: a host folder for the test textures, the
// boss's models and an empty texture table. With these a test can make the spawn fail at a chosen
// point and count what it gives back.
class Boss1Gate : public Boss1Stage {
 protected:
  void SetUp() override {
    Boss1Stage::SetUp();
    // mkdtemp writes the folder's name into this array, so it cannot be a string constant.
    char tmpl[] = "/tmp/pw_boss1_XXXXXX";
    root_ = mkdtemp(tmpl);
    fs::create_directories(root_ / "debugdata");
    platform::console().hostfs->set_root(root_.string());
    // The boss's models in the model work area.
    SfxSystemInit(PsfxWorkBuff);
    std::map<int, tools::PackModel> models;
    tools::add_boss1_models(models);
    pack_ = tools::build_model_pack(models);
    // The pack is copied into the main buffer because SetSfxData takes an address in the console's
    // memory, not a host pointer.
    const u32 at = getBuff(1, static_cast<int>(pack_.size()), nullptr, nullptr);
    std::memcpy(ee_ptr<void>(at), pack_.data(), pack_.size());
    SetSfxData(ee_ptr<u8>(at));
    // Emptied so that the first picture loaded takes row 0, the case the gate refuses.
    std::memset(texinfo, 0, sizeof texinfo);
    UgTexAllocInit(8000);
  }
  void TearDown() override {
    // Drops the pointer to the pack before the stage under it is taken down.
    SetSfxData(nullptr);
    fs::remove_all(root_);
    Boss1Stage::TearDown();
  }
  void write_test_texture(int n) {
    tools::GimPicture p;
    p.psm = SCE_GS_PSMCT32;
    p.w = p.h = 8;
    // 8 x 8 pixels of 4 bytes each, 256 bytes in all, the size the 32-bit format needs.
    p.pixels.assign(8 * 8 * 4, 0x40);
    const std::vector<uint8_t> gim = tools::write_gim(p);
    std::ofstream(root_ / "debugdata" / ("test" + std::to_string(n) + ".gim"), std::ios::binary)
        .write(reinterpret_cast<const char*>(gim.data()), static_cast<std::streamsize>(gim.size()));
  }
  // Pages in use in the model work area; the same count before and after a failed spawn shows that
  // its models were released.
  static int model_pages() {
    int n = 0;
    for (const s8 f : MemFlag) n += f != 0;
    return n;
  }
  fs::path root_;
  tools::Bytes pack_;
};

// The debugdata folder stays empty here, so the texture loads find no file; the models must be
// there all the same.
TEST_F(Boss1Gate, MissingTexturesLetTheSpawnGoOn) {
  ASSERT_NE(spawn(), nullptr);
  EXPECT_NE(w->sfx_head.get(), nullptr);
  EXPECT_NE(w->sfx_weak.get(), nullptr);
  for (const auto& n : w->sfx_nail) EXPECT_NE(n.get(), nullptr);
}

TEST_F(Boss1Gate, ATextureOnRowZeroMakesNoBossAndGivesEverythingBack) {
  write_test_texture(1);
  const u32 top = buffstartptr;
  const int pages = model_pages();
  // Taken and released at once, only to learn which slot and block come next. If the failed spawn
  // kept either, the same request afterwards would give another one.
  OBJWORK* probe = dvGetObjworkMem(DV_BOSS01_BLOCK);  // the slot and block the spawn will take
  ASSERT_NE(probe, nullptr);
  dvDeleteObjwork(probe);
  EXPECT_EQ(spawn(), nullptr);
  EXPECT_EQ(model_pages(), pages) << "the models were erased";
  EXPECT_EQ(buffstartptr, top) << "no surface buffers";
  EXPECT_EQ(probe->stat0, 0);
  OBJWORK* again = dvGetObjworkMem(DV_BOSS01_BLOCK);
  EXPECT_EQ(again, probe) << "the slot is free again";
  EXPECT_EQ(again->Work.get(), probe->Work.get()) << "and so is its block";
  // Later rows pass the gate.
  dvDeleteObjwork(again);
  write_test_texture(2);
  write_test_texture(3);
  EXPECT_NE(spawn(), nullptr);
}

TEST_F(Boss1Gate, TooLittleMainBufferMakesNoBoss) {
  const int pages = model_pages();
  // The surface needs one grid and two strip buffers, one strip buffer shown while the other is
  // built.
  const u32 need = DV_META_MB_BYTES + 2 * DV_META_MS_BYTES;
  // The blocks would end exactly at MAIN_BUFF_END, which is refused: their end has to lie below
  // it. Starting one lower, as further down, is the highest start that passes.
  buffstartptr = MAIN_BUFF_END - need;  // one granule short
  EXPECT_EQ(spawn(), nullptr);
  // The room is checked before anything is taken, so the pointer has not moved.
  EXPECT_EQ(buffstartptr, MAIN_BUFF_END - need);
  EXPECT_EQ(model_pages(), pages);
  // No half-made boss may stay in the pool, where it would still be found as an object of the
  // stage.
  for (const OBJWORK& o : ObjWorkBuff) EXPECT_FALSE(o.stat0 == DV_FAMILY && o.stat1 == dvBOSS_01);
  buffstartptr = MAIN_BUFF_END - 1 - need;
  EXPECT_NE(spawn(), nullptr) << "just enough";
}

// ---- Pace.

TEST_F(Boss1Stage, LogicRunsOnlyInTheFrameARebuildStarts) {
  spawn_in(dvMSUB_NULL);
  // Twelve frames hold three steps, in frames 1, 5 and 9, so the timer goes from 20 to 19, 18 and
  // 17 and holds each value for four frames.
  dvSetActParam(boss, dvM_ACT_2ND_POSE03);  // 20 steps to row 11
  std::vector<int> timers;
  for (int f = 0; f < 12; ++f) {
    const int phase = w->meta_draw_now;
    frames(1);
    timers.push_back(w->meta_action_p_timer);
    EXPECT_EQ(w->meta_draw_now, (phase + 1) % 4);
  }
  EXPECT_EQ(timers, (std::vector<int>{19, 19, 19, 19, 18, 18, 18, 18, 17, 17, 17, 17}));
}

TEST_F(Boss1Stage, TheShownBufferFlipsEveryFourFramesOnceFinished) {
  ASSERT_NE(spawn(), nullptr);
  struct Seen {
    int disp, ok, building;
  };
  std::vector<Seen> seen;
  for (int f = 0; f < 12; ++f) {
    frames(1);
    seen.push_back({w->disp_ms, w->meta_n_strip_ok, w->meta_n_strip});
    // Phase 3 is reached after the third frame of a cycle, one frame before the buffers change
    // over.
    if (w->meta_draw_now == 3) {
      // Half built: the cursor lies in the hidden buffer.
      const dvMetaStrip* hidden = w->disp_ms ? w->ms0 : w->ms1;
      EXPECT_GE(w->next_ms.get(), hidden);
      // The end itself is allowed, as the cursor points behind the last strip written.
      EXPECT_LE(w->next_ms.get(), hidden + DV_META_STRIPS);
    }
  }
  for (int f = 0; f < 3; ++f) {
    EXPECT_EQ(seen[f].ok, 0) << f << ": nothing is shown before the first cycle ends";
    EXPECT_EQ(seen[f].disp, 0) << f;
  }
  EXPECT_EQ(seen[0].building, 0);
  EXPECT_EQ(seen[1].building, 0);
  EXPECT_GT(seen[3].ok, 0);
  for (int f = 3; f < 12; ++f) {
    // Frames 3 to 6 are cycle 0 and show buffer 1, 7 to 10 are cycle 1 and show buffer 0, and
    // frame 11 shows buffer 1 again.
    const int cycle = (f - 3) / 4;  // flips in frames 3, 7 and 11
    EXPECT_EQ(seen[f].disp, (cycle + 1) % 2) << f;
    EXPECT_EQ(seen[f].ok, seen[3 + 4 * cycle].ok) << f << ": the count changes with the flip only";
  }
  // At the flip the count of the strips just built becomes the count shown.
  EXPECT_EQ(seen[3].ok, seen[3].building);
}

// ---- Scripts.

TEST_F(Boss1Stage, ScriptRowsStartAndChainByTheirTimers) {
  spawn_in(dvMSUB_NULL);
  // Starting a row only loads its timer; the step that follows counts it to 0 and starts the next
  // row within the same step.
  dvSetActParam(boss, dvM_ACT_EXP00);  // time 1
  steps(1);
  EXPECT_EQ(w->meta_action_n, dvM_ACT_EXP01) << "a row of time 1 lasts one step";
  EXPECT_EQ(w->meta_action_p_timer, 2);
  steps(2);
  EXPECT_EQ(w->meta_action_n, dvM_ACT_RET_SEL);
  // A timer of 0 is not counted, so the script does not leave this row by itself; a ball's
  // behaviour has to start the next one.
  EXPECT_EQ(w->meta_action_p_timer, 0);
  steps(1);
  EXPECT_EQ(w->meta_action_n, dvM_ACT_RET10) << "started by the return-select behaviour";
  dvSetActParam(boss, dvM_ACT_2ND_POSE05);
  steps(5);
  EXPECT_EQ(w->meta_action_n, dvM_ACT_2ND_POSE05) << "a row of time 0 stays";
}

TEST_F(Boss1Stage, ASubStateThatStartsARowAndSetsItsTimerLosesAStep) {
  spawn_in(dvMSUB_BATTERY_INIT_PRE);
  steps(1);
  EXPECT_EQ(boss->bun1, dvMSUB_BATTERY_INIT);
  EXPECT_EQ(w->meta_action_n, dvM_ACT_DEF_POSE);
  EXPECT_EQ(w->pose_tbl.get(), dv_g_bat_pose);
  // The table gives this row a time of 32 and an opt0 of 30. The sub-state starts the row first
  // and then sets both to 10; in the other order the row's start would overwrite them.
  EXPECT_EQ(w->meta_action_p_opt0, 10) << "the balls read the overridden value";
  EXPECT_EQ(w->meta_action_p_timer, 9);
  // Eight steps take the timer from 9 to 1, still in the same row; the ninth brings it to 0 and
  // starts the next.
  steps(8);
  EXPECT_EQ(w->meta_action_n, dvM_ACT_DEF_POSE);
  steps(1);
  EXPECT_EQ(w->meta_action_n, dvM_ACT_DEF_POSE01) << "ten steps after the start, its own included";
  EXPECT_EQ(w->cam_set, 1);
}

TEST_F(Boss1Stage, ARowsModesReplaceBehavioursOnlyWhereItNamesOne) {
  ASSERT_NE(spawn(), nullptr);
  for (dvMetaData& m : w->meta) {
    // A mode and a stage the row does not name, so that a ball left alone can be told from one
    // that was restarted.
    m.mode = dvM_JUMP;
    m.sub = 3;
  }
  w->fl_act_end = 1;
  dvSetActParam(boss, dvM_ACT_BAT_FIRE00);  // balls 6 to 9 bounce on a level
  EXPECT_EQ(w->fl_act_end, 0);
  EXPECT_EQ(w->meta_action_n, dvM_ACT_BAT_FIRE00);
  EXPECT_EQ(w->meta_action_p_next, dvM_ACT_BAT_FIRE01);
  EXPECT_EQ(w->meta_action_p_timer, 1);
  EXPECT_FLOAT_EQ(w->meta_action_p_fopt0, -5.0f);
  for (int i = 0; i < DV_META_BALLS; ++i) {
    // A zero in the row's mode list means that the ball keeps its behaviour and the stage it has
    // reached.
    const bool named = i >= 6 && i <= 9;
    EXPECT_EQ(w->meta[i].mode, named ? dvM_JUMP_P : dvM_JUMP) << i;
    EXPECT_EQ(w->meta[i].sub, named ? 0 : 3) << i;
  }
  // The same mode named again restarts it.
  w->meta[7].sub = 1;
  dvSetActParam(boss, dvM_ACT_BAT_FIRE00);
  EXPECT_EQ(w->meta[7].sub, 0);
  // A row outside the table starts nothing.
  dvSetActParam(boss, DV_META_ACTIONS);
  EXPECT_EQ(w->meta_action_n, dvM_ACT_BAT_FIRE00);
}

TEST(Boss1Scripts, TheTableAndThePoses) {
  // Rows are looked up by their number, so each must sit at the index it names; a row inserted or
  // left out would shift all those behind it.
  for (int r = 0; r < DV_META_ACTIONS; ++r) EXPECT_EQ(dv_g_meta_action[r].mode, r);
  const struct {
    int row, next, time, opt0, opt1, opt2;
    float fopt0, fopt1;
    int ball, mode;
  } rows[] = {
      {dvM_ACT_DEF, 0, 0, 0, 0, 0, 0, 0, 0, dvM_JUMPH},
      {dvM_ACT_DEF_POSE, 3, 32, 30, 0, 0, 0, 0, 0, dvM_DEF_POSE},
      {dvM_ACT_2ND_POSE04, 12, 1, 0, 0, 0, 0.00785398f, -3, 7, dvM_ROTYJ},
      {dvM_ACT_EXP11, 0, 0, 7, 0, 0, 0, 0, 19, dvM_JUMP},
      {dvM_ACT_RET09, 37, 30, 0, 0, 0, -20, -1000, 0, dvM_RET0},
      {dvM_ACT_ANGER03, 54, 15, 2, 3, 15, 0.25f, 0, 4, dvM_ANGER_ARM},
      {dvM_ACT_ANGER15, 63, 1, 35, 4, 0, 0.1570796f, 0.04f, 3, dvM_ANGER_ARM2},
      {dvM_ACT_ANGER16, 1, 34, 15, 5, 0, 12, 0, 0, dvM_ANGER_H},
  };
  for (const auto& c : rows) {
    const dvMETA_ACTION& a = dv_g_meta_action[c.row];
    EXPECT_EQ(a.next, c.next) << c.row;
    EXPECT_EQ(a.time, c.time) << c.row;
    EXPECT_EQ(a.opt0, c.opt0) << c.row;
    EXPECT_EQ(a.opt1, c.opt1) << c.row;
    EXPECT_EQ(a.opt2, c.opt2) << c.row;
    EXPECT_FLOAT_EQ(a.fopt0, c.fopt0) << c.row;
    EXPECT_FLOAT_EQ(a.fopt1, c.fopt1) << c.row;
    EXPECT_EQ(a.meta_mode[c.ball], c.mode) << c.row;
  }
  int named = 0;
  for (const int m : dv_g_meta_action[dvM_ACT_ANGER00].meta_mode) named += m != 0;
  EXPECT_EQ(named, 10);
  // A pose reads twenty rows: the last-form pose lends balls 10 to 19 the
  // anger offsets.
  EXPECT_EQ(dv_g_atklast_pose + DV_POSE_ROWS, dv_g_anger_pose);
  EXPECT_EQ(dv_g_def_pose + DV_POSE_ROWS, dv_g_def_j_pose00);
  // Read past the pose's own rows on purpose: row 12 here is row 2 of the anger pose. The order in
  // which the two tables are laid out must therefore be kept.
  EXPECT_FLOAT_EQ(dv_g_atklast_pose[12][0], 172.0f);
  EXPECT_FLOAT_EQ(dv_g_atklast_pose[12][2], -4.0f);
  EXPECT_FLOAT_EQ(dv_g_bat_pose[1][1], -38.0f);
  EXPECT_FLOAT_EQ(dv_g_def_j_pose02[3][1], -450.0f);
}

// ---- Hits.

TEST_F(Boss1Stage, AThrowIntoTheWeakPointOverridesTheSubState) {
  // The sub-state in force decides which hit follows: those of the first form lead to
  // dvMSUB_HIT_INIT, those from the first anger on to dvMSUB_HIT2_INIT.
  const struct {
    int from, to;
    int damage;  // after the next step
  } cases[] = {
      {dvMSUB_BATTERY_INIT, dvMSUB_HIT_INIT, 1}, {dvMSUB_NULL, dvMSUB_HIT_INIT, 1},
      {dvMSUB_HIT_END, dvMSUB_HIT_INIT, 1},      {dvMSUB_ANGER_1ST, dvMSUB_HIT2_INIT, 1},
      {dvMSUB_2ND_ATK, dvMSUB_HIT2_INIT, 1},     {dvMSUB_EXPL_END, dvMSUB_HIT2_INIT, 1},
  };
  const u32 top = buffstartptr;
  for (const auto& c : cases) {
    if (boss) dvDeleteObjwork(boss);
    // Clears what the last case left in the pool, but keeps the hero and the bullet, which the
    // stage set up once for all cases.
    for (OBJWORK& o : ObjWorkBuff) {
      if (&o != hero && &o != bullet) InitObjWork(&o);
    }
    // Each spawn takes its surface buffers anew, so the pointer goes back or the cases would use
    // up the main buffer.
    buffstartptr = top;
    spawn_in(c.from);
    // The weak point's position is worked out within a step, so one has to run before an enemy can
    // be placed by it.
    steps(1);
    // Below the weak point, out of every body ball's reach.
    OBJWORK* e = captured(w->pos_weak, 0, -70, 0);
    steps(1);
    EXPECT_TRUE(ended(e)) << c.from;
    EXPECT_EQ(boss->bun1, c.to) << c.from;
    // The throw only changes the sub-state. The damage is counted when that sub-state runs, one
    // step later.
    EXPECT_EQ(w->hit_damage, 0) << c.from;
    steps(1);
    EXPECT_EQ(w->hit_damage, c.damage) << c.from;
  }
}

TEST_F(Boss1Stage, TheFirstHitBurstsAndCoarsensTheSurface) {
  spawn_in(dvMSUB_BATTERY_INIT);
  steps(1);
  captured(w->pos_weak, 0, -70, 0);
  // The first step takes the throw and the second runs dvMSUB_HIT_INIT, which starts the burst and
  // sets the coarse grid.
  steps(2);
  EXPECT_EQ(boss->bun1, dvMSUB_HIT);
  EXPECT_EQ(w->meta_action_n, dvM_ACT_EXP01) << "the burst's first row, of time 1, ends in the step that starts it";
  EXPECT_EQ(w->cam_set, 3);
  for (const float s : {w->meta_div_x, w->meta_div_y, w->meta_div_z}) EXPECT_FLOAT_EQ(s, 50.0f);
  // 90 counted down: the late camera on the 91st step.
  for (int s = 0; s < 90; ++s) {
    // Held at 0 so that the script's end cannot leave dvMSUB_HIT before the camera's countdown is
    // over.
    w->fl_act_end = 0;
    steps(1);
  }
  EXPECT_EQ(w->cam_set, 3);
  w->fl_act_end = 0;
  steps(1);
  EXPECT_EQ(w->cam_set, 4);
  // Stands in for the behaviour that reports the end of the return; the sub-state moves on only
  // when it sees this flag.
  w->fl_act_end = 1;
  steps(1);
  EXPECT_EQ(boss->bun1, dvMSUB_HIT_END);
  steps(1);
  // The fine grid comes back in dvMSUB_HIT_END, one step after the hit proper is left.
  for (const float s : {w->meta_div_x, w->meta_div_y, w->meta_div_z}) EXPECT_FLOAT_EQ(s, 40.0f);
  EXPECT_EQ(boss->bun1, dvMSUB_BATTERY_INIT_PRE) << "back to the battery below three hits";
}

TEST_F(Boss1Stage, TheBodyEndsThrownEnemiesWithoutDamage) {
  spawn_in(dvMSUB_NULL);
  // Both balls are drawn far to the sides, so that a throw at them cannot also count as one at the
  // weak point.
  w->meta[3].pos[0] = 400;  // a body ball away from the weak point
  w->meta[14].pos[0] = -400;
  steps(1);
  // A ball's reach is 0.7 of its radius. With the starting radius of 140 that is 98, so this enemy
  // at 97 is caught and the next one at 99 is not.
  OBJWORK* body = captured(w->meta[3].pos, 0, 0, w->meta[3].rr * 0.7f - 1);
  OBJWORK* outside = captured(w->meta[3].pos, 0, 0, w->meta[3].rr * 0.7f + 1);
  OBJWORK* outer = captured(w->meta[14].pos);
  OBJWORK* flying = captured(w->meta[3].pos, 0, 0, 0, BLN_STEP_HELD);
  steps(1);
  EXPECT_TRUE(ended(body));
  EXPECT_FALSE(ended(outside));
  EXPECT_FALSE(ended(outer)) << "balls 10 to 19 are not tested";
  EXPECT_FALSE(ended(flying)) << "only thrown enemies";
  EXPECT_EQ(w->hit_damage, 0);
  EXPECT_EQ(boss->bun1, dvMSUB_NULL);
}

TEST_F(Boss1Stage, AHiddenWeakPointStaysHittableWhereItWas) {
  spawn_in(dvMSUB_NULL);
  steps(1);
  const FVECTOR last = {w->pos_weak[0], w->pos_weak[1], w->pos_weak[2], 1};
  w->fl_parts = dvM_FL_PARTS_OFF;
  // The ball moves away, but with the parts off its position is no longer copied to the weak
  // point.
  w->meta[1].pos[0] = 300;
  steps(1);
  // Twelve bytes are the three coordinates; the fourth component is not compared.
  EXPECT_EQ(std::memcmp(w->pos_weak, last, 12), 0);
  captured(last, 0, -70, 0);
  steps(1);
  EXPECT_EQ(boss->bun1, dvMSUB_HIT_INIT);
}

// ---- Parts.

TEST_F(Boss1Stage, PartsSitOnTheirBallsFacingOutward) {
  spawn_in(dvMSUB_NULL);
  w->meta[0].pos[0] = 100;  // the head ball out along +x, tilted
  w->meta[0].rot[0] = 0.3f;
  w->meta[1].pos[2] = 100;  // the weak ball along +z
  w->meta[2].pos[0] = -50;
  w->meta[2].p_off = 60;
  steps(1);
  // Heading -pi/2 faces +x: the head 30 out, tipped by its tilt.
  EXPECT_NEAR(w->meta[0].rot[1], -1.5707963f, 1e-5f);
  // The head stands 30 from its ball along the heading, tipped by the tilt: 100 + 30 cos 0.3 =
  // 128.66 across and -200 + 30 sin 0.3 = -191.13 in height.
  EXPECT_NEAR(w->pos_head[0], 100 + 30 * std::cos(0.3f), 1e-3f);
  EXPECT_NEAR(w->pos_head[1], -200 + 30 * std::sin(0.3f), 1e-3f);
  // The weak point stands 60 out, from z 100 to 160, with no p_off of its own; the nail's p_off of
  // 60 takes it from x -50 to -110.
  EXPECT_NEAR(w->pos_weak[2], 160, 1e-3f);
  EXPECT_NEAR(w->pos_nail[0][0], -110, 1e-3f);
  EXPECT_EQ(std::memcmp(w->rot_nail[0], w->meta[2].rot, 16), 0);
  // In the second form the head keeps the heading its behaviour gave it.
  w->fl_parts = dvM_FL_PARTS_EXP_INIT;
  // A heading that does not match the ball's position at x 100, so a recomputed one would show.
  w->meta[0].rot[1] = 0.5f;
  steps(1);
  EXPECT_FLOAT_EQ(w->meta[0].rot[1], 0.5f);
}

// ---- Form changes, with the behaviours carrying each burst and return.

class Boss1Forms : public Boss1Stage {
 protected:
  // Notes the main buffer's pointer before the first spawn, so that hit() can take a boss away and
  // make another on the same memory.
  void SetUp() override {
    Boss1Stage::SetUp();
    top_ = buffstartptr;
  }
  // Steps while the sub-state is one of those given; the steps taken.
  int steps_while(std::initializer_list<int> states, int limit = 400) {
    // The limit ends the loop when the sub-state is never left; the caller then gets limit itself
    // as the count.
    int n = 0;
    while (n < limit && std::find(states.begin(), states.end(), boss->bun1) != states.end()) {
      steps(1);
      ++n;
    }
    return n;
  }
  // A fresh boss hit in sub-state `at` with `before` hits already taken,
  // stepped until the hit's sub-states are left.
  int hit(int before, int at) {
    // dvDeleteObjwork ends the boss, and the pointer is set back for the buffers of the new one.
    if (boss) {
      dvDeleteObjwork(boss);
      buffstartptr = top_;
    }
    spawn_in(at);
    // Set after the spawn, which starts the count at 0. The hit's first step adds one, so before =
    // 2 makes this the third hit.
    w->hit_damage = before;
    if (at == dvMSUB_HIT_INIT) return steps_while({dvMSUB_HIT_INIT, dvMSUB_HIT, dvMSUB_HIT_END});
    return steps_while({dvMSUB_HIT2_INIT, dvMSUB_HIT2, dvMSUB_HIT2_END});
  }
  u32 top_ = 0;
};

TEST_F(Boss1Forms, TheFirstTwoHitsReturnToTheBattery) {
  for (const int before : {0, 1}) {
    SCOPED_TRACE(before);
    const int n = hit(before, dvMSUB_HIT_INIT);
    // Fewer steps than the limit means that the burst and the return ended by themselves, without
    // the flag being set by hand.
    EXPECT_LT(n, 400);
    EXPECT_EQ(boss->bun1, dvMSUB_BATTERY_INIT_PRE);
    EXPECT_EQ(w->hit_damage, before + 1);
    EXPECT_EQ(w->meta_action_n, dvM_ACT_RET1B) << "the return has reported its end";
  }
}

TEST_F(Boss1Forms, TheThirdHitStartsTheFirstAnger) {
  // Two hits and this one make 3, the value of hit_2nd, at which the second form begins.
  hit(2, dvMSUB_HIT_INIT);
  ASSERT_EQ(boss->bun1, dvMSUB_ANGER_1ST);
  OBJWORK* placed = enemy(1, 300);
  // Set to 1 beforehand, as a flag already at 0 would not show that the anger clears it.
  w->fl_jigen[0] = w->fl_jigen[1] = 1;
  steps(1);
  EXPECT_EQ(boss->bun1, dvMSUB_ANGER_1ST_WAIT);
  EXPECT_EQ(w->fl_jigen[0], 0);
  EXPECT_EQ(w->fl_jigen[1], 0);
  EXPECT_TRUE(ended(placed));
  EXPECT_EQ(w->meta_action_n, dvM_ACT_ANGER00);
  EXPECT_EQ(w->cam_set, 6);
  // Rows 50 to 56: the arms rise, go out, spin and spread, the head rages.
  steps_while({dvMSUB_ANGER_1ST_WAIT}, 300);
  EXPECT_EQ(boss->bun1, dvMSUB_2ND_POSE);
  EXPECT_EQ(w->meta_action_n, dvM_ACT_ANGER06);
}

TEST_F(Boss1Forms, TheFifthHitStartsTheLastAngerAndTheFourthTheSweepAgain) {
  // Four hits lie between hit_2nd at 3 and hit_3rd at 5, so the second form simply goes on; the
  // next call reaches 5 and with it the last anger.
  hit(3, dvMSUB_HIT2_INIT);
  EXPECT_EQ(boss->bun1, dvMSUB_2ND_POSE);
  EXPECT_EQ(w->hit_damage, 4);
  hit(4, dvMSUB_HIT2_INIT);
  ASSERT_EQ(boss->bun1, dvMSUB_ANGER_LAST);
  steps(1);
  EXPECT_EQ(w->meta_action_n, dvM_ACT_ANGER10);
  EXPECT_EQ(w->cam_set, 10);
}

TEST_F(Boss1Forms, TheSixthHitEndsTheFightWithExplosionsForEver) {
  spawn_in(dvMSUB_HIT2_INIT);
  // One below hit_max, so this hit makes 6 and leads to the end instead of to dvMSUB_HIT2.
  w->hit_damage = 5;
  steps(1);
  EXPECT_EQ(w->hit_damage, 6);
  EXPECT_EQ(boss->bun1, dvMSUB_EXPL_INIT);
  steps(1);
  EXPECT_EQ(boss->bun1, dvMSUB_EXPL_WAIT);
  EXPECT_EQ(w->meta_action_n, dvM_ACT_EXP11) << "row 22 lasts one step";
  EXPECT_EQ(w->cam_set, 11);
  steps(75);
  EXPECT_EQ(boss->bun1, dvMSUB_EXPL_WAIT);
  steps(1);
  EXPECT_EQ(boss->bun1, dvMSUB_EXPL) << "76 steps later";
  EXPECT_EQ(w->cam_set, 12);
  // No step count ends this sub-state; the run only shows that its counter keeps rising and
  // nothing else takes over.
  steps(300);
  EXPECT_EQ(boss->bun1, dvMSUB_EXPL);
  EXPECT_EQ(boss->reg0, 299);
  EXPECT_EQ(boss->stat0, DV_FAMILY) << "the boss stays";
  // A hit during the end passes through the hit and restarts the end.
  captured(w->pos_weak, 0, -70, 0);
  steps(1);
  EXPECT_EQ(boss->bun1, dvMSUB_HIT2_INIT);
  steps(1);
  // The damage has already reached hit_max, so the new hit goes straight back to the start of the
  // end, with no burst and return between.
  EXPECT_EQ(boss->bun1, dvMSUB_EXPL_INIT);
  steps(1);
  EXPECT_EQ(w->meta_action_n, dvM_ACT_EXP11);
}

}  // namespace
