// Boss 1's action scripts and pose tables, and the script row starter.
#include <initializer_list>

#include "bosses/dvboss01.h"
#include "bosses/dvmeta.h"

namespace {

// Balls first to last take behaviour mode.
struct Balls {
  // Both ends are inclusive, so {9, 9, dvM_RET0} names ball 9 alone. row() uses them as indices
  // into meta_mode without a check, so they must stay within the ball count.
  int first, last, mode;
};

// Builds one table entry. The empty braces zero meta_mode first, so a ball that no range covers
// keeps mode 0, dvM_NULL, which dvSetActParam takes as "leave this ball alone". Ranges are applied
// in order, so where two overlap the later one wins.
constexpr dvMETA_ACTION row(int n, int next, int time, int o0, int o1, int o2, float f0, float f1,
                            std::initializer_list<Balls> balls) {
  dvMETA_ACTION a{n, next, time, o0, o1, o2, f0, f1, {}};
  for (const Balls& b : balls) {
    for (int i = b.first; i <= b.last; ++i) a.meta_mode[i] = b.mode;
  }
  return a;
}

// Balls 10 to 19 hop on the floor while the body works.
constexpr Balls kOuterHop = {10, 19, dvM_JUMP};

}  // namespace

// Rows are found by position: dvSetActParam indexes the table and does not read n, so each row
// must sit at its own number, and inserting one shifts the targets of the next values after it.
// Scripts are chains through next: rows 27 to 36 put balls 9 down to 0 into dvM_RET0 one after
// another, and row 37 then gives balls 0 to 19 dvM_JUMP2 and names row 1 as its successor. A row
// may name itself, as 12 does.
const dvMETA_ACTION dv_g_meta_action[DV_META_ACTIONS] = {
    row(0, 2, 0, 0, 0, 0, 0, 0, {}),
    row(1, 0, 0, 0, 0, 0, 0, 0, {{0, 0, dvM_JUMPH}, {1, 19, dvM_JUMP}}),
    row(2, 3, 32, 30, 0, 0, 0, 0, {{0, 0, dvM_DEF_POSE}, {1, 9, dvM_STOP}}),
    row(3, 0, 0, 0, 0, 0, 0, 0, {{0, 0, dvM_ACT_END}}),
    row(4, 4, 0, 60, 0, 0, 0, 0, {{0, 0, dvM_DEF_POSE2}, {1, 9, dvM_STOP}}),
    row(5, 6, 60, 60, 0, 0, 0, 0, {{0, 0, dvM_DEF_POSE}, {1, 9, dvM_STOP}}),
    row(6, 0, 0, 0, 0, 0, 0, 0, {{0, 0, dvM_ACT_END}}),
    row(7, 8, 60, 60, 0, 0, 0, 0, {{0, 0, dvM_DEF_POSE}, {1, 9, dvM_STOP}}),
    row(8, 9, 11, 0, 0, 0, 0, 0, {{0, 0, dvM_GROW_NAIL}}),
    row(9, 10, 0, 0, 0, 0, 0, 0, {{0, 0, dvM_ACT_END}}),
    row(10, 11, 20, 0, 0, 0, 0, -50, {{1, 9, dvM_JUMP_P}}),
    row(11, 12, 1, 0, 0, 0, 0.00785398f, -3, {{1, 7, dvM_ROTYJ}, {8, 9, dvM_JUMP}}),
    row(12, 12, 0, 0, 0, 0, 0.00785398f, -5, {{1, 1, dvM_ROTYJ}}),
    row(13, 14, 20, 0, 0, 0, 0, -50, {{1, 9, dvM_JUMP_P}}),
    row(14, 15, 1, 0, 0, 0, 0.00785398f, -3, {{1, 7, dvM_ROTYJ}, {8, 9, dvM_JUMP}}),
    row(15, 15, 0, 0, 0, 0, 0.00785398f, -9, {{1, 1, dvM_ROTYJ}}),
    row(16, 17, 1, 0, 0, 0, -5, -5, {{6, 9, dvM_JUMP_P}}),
    row(17, 17, 0, 1, 0, 0, 0, 0, {{0, 0, dvM_FIRE}}),
    row(18, 0, 0, 30, 0, 0, 0, -10, {{0, 9, dvM_ROTYJONE}}),
    row(19, 20, 1, 0, 0, 0, 0, 0, {{0, 0, dvM_SHORT_NAIL}}),
    row(20, 21, 2, 3, 0, 0, 0, 0, {{0, 9, dvM_EXPL}, kOuterHop}),
    row(21, 0, 0, 0, 0, 0, 0, 0, {{0, 0, dvM_RET_SEL}}),
    row(22, 23, 1, 0, 0, 0, 0, 0, {{0, 0, dvM_SHORT_NAIL}}),
    row(23, 0, 0, 7, 0, 0, 0, 0, {{0, 9, dvM_EXPL2}, kOuterHop}),
    row(24, 25, 1, 0, 0, 0, 0, 0, {{0, 0, dvM_SHORT_NAIL}}),
    row(25, 26, 23, 7, 0, 0, 0, 0, {{0, 9, dvM_EXPL}, kOuterHop}),
    row(26, 0, 0, 0, 0, 0, 0, 0, {{0, 0, dvM_ACT_END}}),
    row(27, 28, 3, 0, 0, 0, -12, 0, {{9, 9, dvM_RET0}, kOuterHop}),
    row(28, 29, 3, 0, 0, 0, -12, -150, {{8, 8, dvM_RET0}, kOuterHop}),
    row(29, 30, 3, 0, 0, 0, -12, -300, {{7, 7, dvM_RET0}, kOuterHop}),
    row(30, 31, 3, 0, 0, 0, -12, -450, {{6, 6, dvM_RET0}, kOuterHop}),
    row(31, 32, 3, 0, 0, 0, -12, -600, {{5, 5, dvM_RET0}, kOuterHop}),
    row(32, 33, 3, 0, 0, 0, -12, -750, {{4, 4, dvM_RET0}, kOuterHop}),
    row(33, 34, 3, 0, 0, 0, -12, -900, {{3, 3, dvM_RET0}, kOuterHop}),
    row(34, 35, 3, 0, 0, 0, -12, -1000, {{2, 2, dvM_RET0}, kOuterHop}),
    row(35, 36, 3, 0, 0, 0, -20, -1000, {{1, 1, dvM_RET0}, kOuterHop}),
    row(36, 37, 30, 0, 0, 0, -20, -1000, {{0, 0, dvM_RET0}, kOuterHop}),
    row(37, 1, 15, 0, 0, 0, 0, 0, {{0, 19, dvM_JUMP2}}),
    row(38, 39, 2, 0, 0, 0, -8, 0, {{0, 0, dvM_RET1}, kOuterHop}),
    row(39, 40, 2, 0, 0, 0, -8, 0, {{1, 1, dvM_RET1}, kOuterHop}),
    row(40, 41, 2, 0, 0, 0, -8, 0, {{2, 2, dvM_RET1}, kOuterHop}),
    row(41, 42, 2, 0, 0, 0, -8, 0, {{3, 3, dvM_RET1}, kOuterHop}),
    row(42, 43, 2, 0, 0, 0, -8, 0, {{4, 4, dvM_RET1}, kOuterHop}),
    row(43, 44, 2, 0, 0, 0, -8, 0, {{5, 5, dvM_RET1}, kOuterHop}),
    row(44, 45, 2, 0, 0, 0, -8, 0, {{6, 6, dvM_RET1}, kOuterHop}),
    row(45, 46, 2, 0, 0, 0, -8, 0, {{7, 7, dvM_RET1}, kOuterHop}),
    row(46, 47, 2, 0, 0, 0, -8, 0, {{8, 8, dvM_RET1}, kOuterHop}),
    row(47, 48, 20, 0, 0, 0, -8, 0, {{9, 9, dvM_RET1}, kOuterHop}),
    row(48, 49, 30, 0, 0, 0, 0, 0, {{0, 19, dvM_JUMP2}}),
    row(49, 0, 0, 0, 0, 0, 0, 0, {{0, 0, dvM_ACT_END}}),
    row(50, 51, 7, 7, 0, 0, -130, 0, {{0, 1, dvM_STOP}, {2, 4, dvM_SETY}, {5, 9, dvM_STOP}}),
    row(51, 52, 1, 0, 3, 15, 0.25f, 0, {{2, 2, dvM_ANGER_ARM}}),
    row(52, 53, 1, 1, 3, 15, 0.25f, 0, {{3, 3, dvM_ANGER_ARM}}),
    row(53, 54, 15, 2, 3, 15, 0.25f, 0, {{4, 4, dvM_ANGER_ARM}}),
    row(54, 55, 1, 0, 0, 0, 0.1570796f, 0, {{2, 4, dvM_ROTY}}),
    row(55, 56, 1, 30, 60, 0, 0.1570796f, 0.05f, {{2, 4, dvM_ANGER_ARM2}}),
    row(56, 1, 30, 10, 2, 0, 15, 1, {{0, 0, dvM_ANGER_H}}),
    row(57, 58, 7, 7, 0, 0, -130, 0, {{0, 1, dvM_STOP}, {2, 4, dvM_SETY}, {5, 9, dvM_STOP}}),
    row(58, 59, 1, 0, 3, 15, 0.4f, 0, {{2, 2, dvM_ANGER_ARM}}),
    row(59, 60, 1, 1, 3, 15, 0.4f, 0, {{3, 3, dvM_ANGER_ARM}}),
    row(60, 61, 15, 2, 3, 15, 0.4f, 0, {{4, 4, dvM_ANGER_ARM}}),
    row(61, 62, 1, 0, 0, 0, 0.1570796f, 0, {{2, 4, dvM_ROTY}}),
    row(62, 63, 1, 35, 4, 0, 0.1570796f, 0.04f, {{2, 4, dvM_ANGER_ARM2}}),
    row(63, 1, 34, 15, 5, 0, 12, 0, {{0, 0, dvM_ANGER_H}}),
};

// The tables lie end to end with ten rows each, so adding or dropping a row moves all the tables
// behind it. dv_g_bat_pose, the fifth, starts at row 4 * 10 = 40. A row is four floats, 16 bytes,
// so the alignment of the block puts each row on a 16-byte boundary. The fourth value is 1
// throughout.
alignas(16) const float dv_g_pose_block[DV_POSE_TABLES * DV_POSE_ROWS][4] = {
    // dv_g_def_pose
    {88, -199, 0, 1},
    {-130, -90, 0, 1},
    {76, -30, 101, 1},
    {-101, -30, 82, 1},
    {-102, -30, -80, 1},
    {80, -30, -102, 1},
    {-12, -150, 0, 1},
    {18, -106, 0, 1},
    {-40, -116, 0, 1},
    {-40, -116, 0, 1},
    // dv_g_def_j_pose00
    {90, -322, 0, 1},
    {-72, -172, 0, 1},
    {70, -230, 60, 1},
    {70, -230, -60, 1},
    {50, -120, 60, 1},
    {50, -120, -60, 1},
    {-20, -250, -30, 1},
    {-20, -250, 30, 1},
    {-30, -52, 0, 1},
    {0, -10, 0, 1},
    // dv_g_def_j_pose01
    {0, -150, 0, 1},
    {-100, -68, 0, 1},
    {100, -200, 100, 1},
    {100, -200, -100, 1},
    {-100, -200, 100, 1},
    {-100, -200, -100, 1},
    {50, -100, 0, 1},
    {-50, -100, 0, 1},
    {0, -30, 20, 1},
    {0, -30, -20, 1},
    // dv_g_def_j_pose02
    {200, -320, 0, 1},
    {-90, -90, 0, 1},
    {142, -414, 0, 1},
    {20, -450, 0, 1},
    {-90, -420, 0, 1},
    {-150, -330, 0, 1},
    {-130, -230, 0, 1},
    {0, -230, 0, 1},
    {140, -250, 0, 1},
    {70, -144, 0, 1},
    // dv_g_bat_pose
    {0, -150, 0, 1},
    {-100, -38, 0, 1},
    {102, -30, 101, 1},
    {-101, -30, 102, 1},
    {-102, -30, -101, 1},
    {101, -30, -102, 1},
    {0, -30, 0, 1},
    {0, -30, 0, 1},
    {0, -30, 0, 1},
    {0, -30, 0, 1},
    // dv_g_atk2nd_pose
    {0, -175, 0, 1},
    {0, -66, 0, 1},
    {200, -120, 0, 1},
    {-100, -120, 170, 1},
    {-100, -120, -170, 1},
    {115, -57, 0, 1},
    {-57, -44, 100, 1},
    {-57, -15, -100, 1},
    {0, -64, 0, 1},
    {0, -32, 0, 1},
    // dv_g_atklast_pose
    {0, -210, 0, 1},
    {0, -66, 0, 1},
    {200, -120, 0, 1},
    {-100, -120, 170, 1},
    {-100, -120, -170, 1},
    {115, -57, 0, 1},
    {-57, -44, 100, 1},
    {-57, -15, -100, 1},
    {0, -64, 0, 1},
    {0, -32, 0, 1},
    // dv_g_anger_pose
    {0, -90, 0, 1},
    {0, -17, 0, 1},
    {172, -127, -4, 1},
    {-82, -129, 151, 1},
    {-83, -130, -137, 1},
    {0, -45, 0, 1},
    {0, -11, 100, 1},
    {0, -60, -100, 1},
    {0, -57, 0, 1},
    {0, -40, 0, 1},
};

// Starts script row next by copying its parameters into the boss work, where callers may still
// change them before they are used. An index outside the table returns before anything is written,
// so the running row carries on.
void dvSetActParam(OBJWORK* objw, int next) {
  if (next < 0 || next >= DV_META_ACTIONS) return;
  dvBoss01Data* w = dvBoss01Work(objw);
  const dvMETA_ACTION& a = dv_g_meta_action[next];
  // Cleared with each row start, so an end flag raised under an earlier row does not carry over
  // into this one.
  w->fl_act_end = 0;
  w->meta_action_n = next;
  w->meta_action_p_timer = a.time;
  w->meta_action_p_next = a.next;
  w->meta_action_p_opt0 = a.opt0;
  w->meta_action_p_opt1 = a.opt1;
  w->meta_action_p_opt2 = a.opt2;
  w->meta_action_p_fopt0 = a.fopt0;
  w->meta_action_p_fopt1 = a.fopt1;
  for (int i = 0; i < DV_META_BALLS; ++i) {
    // Mode 0 keeps both the ball's behaviour and its progress. That is how rows overlap: row 28
    // names ball 8 and balls 10 to 19, so ball 9 goes on with the dvM_RET0 that row 27 gave it.
    if (a.meta_mode[i] == 0) continue;
    w->meta[i].mode = a.meta_mode[i];
    // The new behaviour has to begin at its first state. This also restarts a ball that is given
    // the mode it already has, as balls 10 to 19 are by each of rows 27 to 36.
    w->meta[i].sub = 0;
  }
}

// Turns an action number into the first row of its script. Only the pose actions (1, 2 and the
// default) change pose_tbl; 3 to 8 leave the table chosen earlier in place.
void dvActSet(OBJWORK* objw, int mode) {
  dvBoss01Data* w = dvBoss01Work(objw);
  const auto pose = [&](const dvPoseRow* table, int r, float off) {
    w->pose_tbl = table;
    dvSetActParam(objw, r);
    // Has to follow dvSetActParam, which has just stored the row's own fopt0; done earlier, the
    // offset would be overwritten.
    w->meta_action_p_fopt0 = dvVecRotPirwenRe(off);
  };
  switch (mode) {
    case 1:
      pose(dv_g_bat_pose, dvM_ACT_BAT_POSE00, 0.0f);
      break;
    case 2:
      pose(dv_g_atk2nd_pose, dvM_ACT_2ND_POSE00, 1.0471973f);
      break;
    case 3:
      dvSetActParam(objw, dvM_ACT_EXP00);
      break;
    case 4:
      dvSetActParam(objw, dvM_ACT_ANGER00);
      break;
    case 5:
      dvSetActParam(objw, dvM_ACT_RET00);
      break;
    case 6:
      dvSetActParam(objw, dvM_ACT_RET10);
      break;
    case 7:
      dvSetActParam(objw, dvM_ACT_ROTYJONE);
      // Replaces the fopt0 that the row start just stored, so the order of these two lines
      // matters.
      w->meta_action_p_fopt0 = 0.0157080f;
      break;
    case 8:
      dvSetActParam(objw, dvM_ACT_EXP10);
      break;
    // Action 0 and any number outside 1 to 8 end up here, so an unknown request gives the default
    // pose.
    default:
      pose(dv_g_def_pose, dvM_ACT_DEF_POSE, 0.0f);
      break;
  }
}
