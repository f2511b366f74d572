/*
 * Moves the balls of the boss body, one behaviour step per call. dvMeta picks a behaviour by the
 * ball's mode, and the behaviour runs row sub of its own step table; a first row typically copies
 * the meta_action_p_ parameters from the boss work into the ball, and later rows count down and
 * move it. The opt and fopt fields are scratch whose meaning changes with the mode, so a behaviour
 * must begin at sub 0 to fill them. Some behaviours also write to other balls, the light colour or
 * the head's motions. Ends are reported through the shared fl_act_end, though many behaviours run
 * on until the mode is changed. World y grows downward, so negative speeds rise.
 */
#include "bosses/dvmeta.h"

#include <cmath>
#include <cstdint>
#include <iterator>

#include "bosses/dvgbl.h"
#include "bosses/dvgeom.h"
#include "bosses/dvtop.h"
#include "render/sfxmot.h"
#include "system/gamework.h"
#include "world/route.h"

namespace {

using Step = void (*)(OBJWORK*, dvMetaData*);

// A fiftieth of pi, 100 calls for a full turn; the head's spin below is half as fast.
constexpr float kSpin = 0.0628318f;
constexpr float kHeadSpin = 0.0314159f;

// Head motions of the behaviours.
constexpr int kHeadOpen = 3;
constexpr int kHeadSpit = 4;
constexpr int kHeadClose = 5;
constexpr int kHeadBite = 6;
// Nail motions.
constexpr int kNailGrow = 2;
constexpr int kNailShrink = 3;

dvBoss01Data* work(OBJWORK* objw) { return dvBoss01Work(objw); }

float wrap(float a) { return dvMetaWrap(a); }

// For a draw that is not negative the result runs from 0 to mod - 1; mod must not be 0.
int rnd(int mod) { return dvGetRand() % mod; }

// pos.y += spd.y, then the gravity.
void fall(const dvBoss01Data* w, dvMetaData* m) {
  m->pos[1] += m->spd[1];
  m->spd[1] += w->fall_g;
}

// A fall step with a fresh kick of -(5 + r mod 3) off the floor.
void hop(const dvBoss01Data* w, dvMetaData* m) {
  fall(w, m);
  // Only the speed is replaced, not the position: the ball stays below the floor until the kick
  // lifts it, and a new kick is drawn on each call until then.
  if (m->pos[1] > 0.0f) m->spd[1] = -static_cast<float>(5 + rnd(3));
}

// Bouncing on the level: a fall step, and below it the kick plus r mod 2.
void bounce(const dvBoss01Data* w, dvMetaData* m, float level, float kick) {
  fall(w, m);
  // kick is negative, so the random part weakens it: -10 becomes -10 or -9.
  if (m->pos[1] > level) m->spd[1] = kick + static_cast<float>(rnd(2));
}

bool is_nail(const dvMetaData* m) { return m->f_parts == dvM_PARTS_NAIL; }

void nail_grow(dvMetaData* m) {
  // fopt2 must hold the number of steps for full growth: p_off_def 60 with fopt2 20 adds 3 a call.
  // The last addition may pass the full value, so the caller sets the exact one at the end.
  if (is_nail(m) && m->p_off < m->p_off_def) m->p_off += m->p_off_def / m->fopt2;
}
void nail_shrink(dvMetaData* m) {
  // Halves the offset on each call, as in 60, 30, 15, so it fades quickly with no count to keep.
  if (is_nail(m)) m->p_off *= 0.5f;
}
void nail_spin(dvMetaData* m) {
  if (is_nail(m)) m->rot[2] = wrap(m->rot[2] + kSpin);
}

// The new row runs on the next call, because run has already picked this one. A step that must not
// lose a frame calls its successor itself.
void next(dvMetaData* m) { m->sub += 1; }

// A refused start: the behaviour ends at once and reports its end.
void refuse(OBJWORK* objw, dvMetaData* m, int end_sub) {
  // end_sub must be the index of the table's resting or reporting last row; it has to be changed
  // by hand when rows are added.
  work(objw)->fl_act_end = 1;
  m->sub = end_sub;
}

// One component of a random direction: +-(2 + (r mod mod) / div), plus when
// a fresh r mod 100 is below 51.
float random_axis(int mod, float div) {
  // With mod 1000 and div 100 the size runs from 2 to 11.99. The least size of 2 keeps the
  // vector's length above zero, which the callers divide by.
  const float v = 2.0f + static_cast<float>(rnd(mod)) / div;
  return rnd(100) < 51 ? v : -v;
}

// A random horizontal direction, normalised (y 0).
void random_flat(float* d, int mod, float div) {
  d[0] = random_axis(mod, div);
  d[2] = random_axis(mod, div);
  d[1] = 0.0f;
  const float len = std::sqrt(d[0] * d[0] + d[2] * d[2]);
  d[0] /= len;
  d[2] /= len;
}

void add3(float* p, const float* v) {
  for (int c = 0; c < 3; ++c) p[c] += v[c];
}
void negate3(float* v) {
  for (int c = 0; c < 3; ++c) v[c] = -v[c];
}
void scale3(float* out, const float* v, float k) {
  for (int c = 0; c < 3; ++c) out[c] = v[c] * k;
}

// The route point at distance d of the boss's route work (route 0), which
// keeps that distance.
void route_point(OBJWORK* objw, int d, float* p) {
  // This moves the boss's one shared route position, so its earlier distance is lost. p needs room
  // for four floats.
  SetMichinori(&objw->rtw, d);
  p[3] = 1.0f;
  MichiPosi(&objw->rtw, p);
}

// rt_now moved on by rt_spd round the loop, and the ball put on that route
// point scaled by fopt0.
void route_walk(OBJWORK* objw, dvMetaData* m) {
  const dvBoss01Data* w = work(objw);
  m->rt_now += m->rt_spd;
  // Takes off one lap at most, so rt_spd must be positive and no longer than the loop. With rt_max
  // 409600, a ball at 405504 moving 16384 reaches 421888 and continues from 12288.
  if (m->rt_now > w->rt_max) m->rt_now -= w->rt_max;
  float p[4];
  route_point(objw, m->rt_now, p);
  // Only x and z are written, which leaves the height free for a bounce.
  m->pos[0] = m->fopt0 * p[0];
  m->pos[2] = m->fopt0 * p[2];
}

// The resting row: the ball stays as it is until its mode or sub is changed.
void SubNothing(OBJWORK*, dvMetaData*) {}

// ---- dvM_SETXY
void dvMetaSubSetXY(OBJWORK* objw, dvMetaData* m) {
  const dvBoss01Data* w = work(objw);
  m->pos[0] = w->meta_action_p_fopt0;
  m->pos[1] = w->meta_action_p_fopt1;
  next(m);
}
const Step ObjMetaSubSetXYTbl[] = {dvMetaSubSetXY, SubNothing};

// ---- dvM_SETY
void dvMetaSubSetYInit(OBJWORK* objw, dvMetaData* m) {
  const dvBoss01Data* w = work(objw);
  if (w->meta_action_p_opt0 == 0) return refuse(objw, m, 2);
  // An even share of the way for each step: from -50 to -150 in 20 steps is -5 a call.
  m->spd[1] = (w->meta_action_p_fopt0 - m->pos[1]) / static_cast<float>(w->meta_action_p_opt0);
  m->opt0 = w->meta_action_p_opt0;
  m->fopt0 = w->meta_action_p_fopt0;
  next(m);
}
void dvMetaSubSetY(OBJWORK*, dvMetaData* m) {
  if (--m->opt0 == -1) {
    // Reached on the call after the last step; writing the target itself removes the rounding
    // gathered by the additions.
    m->pos[1] = m->fopt0;
    next(m);
  } else {
    m->pos[1] += m->spd[1];
  }
}
const Step ObjMetaSubSetYTbl[] = {dvMetaSubSetYInit, dvMetaSubSetY, SubNothing};

// ---- dvM_JUMP_P
void dvMetaSubJumpParamInit(OBJWORK* objw, dvMetaData* m) {
  const dvBoss01Data* w = work(objw);
  m->fopt0 = w->meta_action_p_fopt0;
  m->fopt1 = w->meta_action_p_fopt1;
  // The first jump starts with the plain kick; later ones get the random part from bounce.
  m->spd[1] = w->meta_action_p_fopt0;
  next(m);
}
void dvMetaSubJumpParam(OBJWORK* objw, dvMetaData* m) { bounce(work(objw), m, m->fopt1, m->fopt0); }
const Step ObjMetaSubJumpParamTbl[] = {dvMetaSubJumpParamInit, dvMetaSubJumpParam};

// ---- dvM_JUMP
void dvMetaSubJump(OBJWORK* objw, dvMetaData* m) { hop(work(objw), m); }
const Step ObjMetaSubJumpTbl[] = {dvMetaSubJump};

// ---- dvM_JUMP2: down to the floor, slide out up the bowl and back, hop.
void slide(dvMetaData* m) {
  m->pos[0] += m->spd[0];
  m->pos[2] += m->spd[2];
  // The height follows from the distance to the centre, not from a speed: -20 at radius 100 and
  // -80 at radius 200.
  m->pos[1] = -(m->pos[0] * m->pos[0] + m->pos[2] * m->pos[2]) / 500.0f;
}
void dvMetaSubJump2(OBJWORK* objw, dvMetaData* m) {
  fall(work(objw), m);
  if (m->pos[1] > 0.0f) next(m);
}
void dvMetaSubJump2Boyon(OBJWORK*, dvMetaData* m);
void dvMetaSubJump2BoyonInit(OBJWORK* objw, dvMetaData* m) {
  random_flat(m->spd, 1000, 100.0f);
  // Each step is 15 to 17.99 long, so ten steps starting at the centre end 150 to 179.9 away, at
  // least 45 up the bowl.
  const float k = 15.0f + static_cast<float>(rnd(300)) / 100.0f;
  m->spd[0] *= k;
  m->spd[2] *= k;
  m->opt0 = m->opt2 = 10;
  next(m);
  // The first slide happens in the same call, so the ball does not pause on the floor.
  dvMetaSubJump2Boyon(objw, m);
}
void dvMetaSubJump2Boyon(OBJWORK*, dvMetaData* m) {
  if (--m->opt0 == -1) {
    // The way back reuses the same step and the same count from opt2, so the ball returns to the x
    // and z it left.
    m->spd[0] = -m->spd[0];
    m->spd[2] = -m->spd[2];
    m->opt0 = m->opt2;
    next(m);
  } else {
    slide(m);
  }
}
void dvMetaSubJump2BoyonRet(OBJWORK*, dvMetaData* m) {
  if (--m->opt0 == -1) {
    next(m);
  } else {
    slide(m);
  }
}
void dvMetaSubJump2BoyonEnd(OBJWORK* objw, dvMetaData* m) { hop(work(objw), m); }
const Step ObjMetaSubJump2Tbl[] = {dvMetaSubJump2, dvMetaSubJump2BoyonInit, dvMetaSubJump2Boyon, dvMetaSubJump2BoyonRet,
                                   dvMetaSubJump2BoyonEnd};

// ---- dvM_JUMPH: the idle head, bouncing and reporting each bounce.
void dvMetaSubJumpHead1(OBJWORK* objw, dvMetaData* m) {
  dvBoss01Data* w = work(objw);
  // Sets the parts flag back to normal, which dvMetaSubShortNailInit had turned off.
  w->fl_parts = dvM_FL_PARTS_NORMAL;
  fall(w, m);
  if (m->pos[1] > -150.0f) {
    m->spd[1] = -static_cast<float>(3 + rnd(3));
    next(m);
  }
}
// A bounce at -180 on the way down, reported; true when it happened.
bool head_bounce(dvBoss01Data* w, dvMetaData* m) {
  fall(w, m);
  // Without the speed test, a ball still below -180 while rising would be kicked and reported a
  // second time.
  if (!(m->pos[1] > -180.0f && m->spd[1] > 0.0f)) return false;
  w->fl_act_end = 1;
  m->spd[1] = -static_cast<float>(2 + rnd(3));
  return true;
}
void dvMetaSubJumpHead2(OBJWORK* objw, dvMetaData* m) {
  if (head_bounce(work(objw), m)) next(m);
}
void dvMetaSubJumpHead3(OBJWORK* objw, dvMetaData* m) {
  dvBoss01Data* w = work(objw);
  if (!head_bounce(w, m)) return;
  SetActIp(w->sfx_head, kHeadBite);
  // Starts the cycle over: one bounce without a report, then two with one, the second of which
  // also starts the bite motion.
  m->sub = 0;
}
const Step ObjMetaSubJumpHeadTbl[] = {dvMetaSubJumpHead1, dvMetaSubJumpHead2, dvMetaSubJumpHead3};

// ---- dvM_RTMOVEJ
void dvMetaSubRtMoveJumpInit(OBJWORK* objw, dvMetaData* m) {
  const dvBoss01Data* w = work(objw);
  m->fopt1 = w->meta_action_p_fopt0;
  m->fopt2 = w->meta_action_p_fopt1;
  m->spd[1] = m->fopt0;
  // Neither fopt0 nor rt_now is set here: route_walk continues with the scale and distance an
  // earlier behaviour left in the ball, as dvMetaSubEmergeInit does.
  m->rt_spd = w->meta_action_p_opt0;
  next(m);
}
void dvMetaSubRtMoveJump(OBJWORK* objw, dvMetaData* m) {
  route_walk(objw, m);
  bounce(work(objw), m, m->fopt2, m->fopt1);
  nail_spin(m);
}
const Step ObjMetaSubRtMoveJumpTbl[] = {dvMetaSubRtMoveJumpInit, dvMetaSubRtMoveJump};

// ---- dvM_RTMOVE
void dvMetaSubRtMoveInit(OBJWORK*, dvMetaData* m) {
  // Four route units a call in 12-bit fractions. The scale and distance are those already in the
  // ball.
  m->rt_spd = 16384;
  next(m);
}
void dvMetaSubRtMove(OBJWORK* objw, dvMetaData* m) {
  route_walk(objw, m);
  m->rot[2] = wrap(m->rot[2] + kSpin);
}
const Step ObjMetaSubRtMoveTbl[] = {dvMetaSubRtMoveInit, dvMetaSubRtMove};

// ---- dvM_EMERGE and dvM_ANGER_ARM: out by fopt0 times a route point's
// vector in p_opt2 steps.
void dvMetaSubEmergeInit(OBJWORK* objw, dvMetaData* m) {
  dvBoss01Data* w = work(objw);
  if (w->meta_action_p_opt1 == 0) return refuse(objw, m, 2);
  m->fopt0 = w->meta_action_p_fopt0;
  // The distance is the share p_opt0 / p_opt1 of the loop, so 3 and 8 mean three eighths of the
  // way round. The product is taken in 64 bits because it can pass the int range: 4096000 times
  // 600 is over 2.4 billion.
  const auto d = static_cast<int>(static_cast<int64_t>(w->rt_max) * w->meta_action_p_opt0 / w->meta_action_p_opt1);
  float p[4];
  route_point(objw, d, p);
  // Remembers the route distance, so that a route behaviour can follow from the same point. A ball
  // that left the centre ends at fopt0 times that point, just where route_walk would put it.
  m->rt_now = GetMichinori(&objw->rtw);
  const auto n = static_cast<float>(w->meta_action_p_opt2);
  m->spd[0] = m->fopt0 * p[0] / n;
  m->spd[2] = m->fopt0 * p[2] / n;
  m->opt0 = w->meta_action_p_opt2;
  // This is the step count that nail_grow divides by.
  m->fopt2 = n;
  m->spd[1] = w->meta_action_p_fopt1;
  next(m);
}
void dvMetaSubEmerge(OBJWORK*, dvMetaData* m) {
  if (--m->opt0 == -1) {
    // Sets the full nail offset exactly, whatever the additions came to.
    m->p_off = m->p_off_def;
    next(m);
  } else {
    add3(m->pos, m->spd);
    nail_grow(m);
  }
}
const Step ObjMetaSubEmergeTbl[] = {dvMetaSubEmergeInit, dvMetaSubEmerge, SubNothing};

// ---- dvM_EXPL: gather, then flung away from the hero down to the outer
// floor.
void dvMetaSubExplosionInit(OBJWORK* objw, dvMetaData* m) {
  const dvBoss01Data* w = work(objw);
  if (w->meta_action_p_opt0 == 0) return refuse(objw, m, 4);
  m->opt0 = w->meta_action_p_opt0;
  // Brings x and z to the centre after opt0 moves, while the height follows its own kick of -5 to
  // about -7 and gravity.
  m->spd[0] = -m->pos[0] / static_cast<float>(m->opt0);
  m->spd[2] = -m->pos[2] / static_cast<float>(m->opt0);
  m->spd[1] = -(5.0f + static_cast<float>(rnd(1000)) / 500.0f);
  next(m);
}
void dvMetaSubExplosionInitWait(OBJWORK* objw, dvMetaData* m) {
  if (--m->opt0 == -1) return;
  fall(work(objw), m);
  m->pos[0] += m->spd[0];
  m->pos[2] += m->spd[2];
  nail_shrink(m);
  // The step is left on the call that makes the last move, so opt0 moves are made in all.
  if (m->opt0 == 0) next(m);
}
void dvMetaSubExplosion(OBJWORK* objw, dvMetaData* m);
void dvMetaSubExplosionInit2(OBJWORK* objw, dvMetaData* m) {
  // The hero's direction from the centre; a hero on the axis (or none)
  // takes the first direction drawn.
  float hero[3] = {0.0f, 0.0f, 0.0f};
  if (const OBJWORK* h = GameGbl.pirwen) {
    const float len = std::sqrt(h->posi[0] * h->posi[0] + h->posi[1] * h->posi[1] + h->posi[2] * h->posi[2]);
    if (len > 0.0f) scale3(hero, h->posi, 1.0f / len);
  }
  // Without a horizontal direction every dot product would be 0 and the loop below would never
  // end, so the test is switched off.
  const bool aim = hero[0] != 0.0f || hero[2] != 0.0f;
  float d[3];
  do {
    random_flat(d, 100, 10.0f);
  } while (aim && d[0] * hero[0] + d[2] * hero[2] >= 0.0f);
  // A speed of 30 to just under 34 a call across the floor, joined with an upward kick of 18.
  const float k = 30.0f + static_cast<float>(rnd(1200)) / 300.0f;
  m->spd[0] = d[0] * k;
  m->spd[2] = d[2] * k;
  m->spd[1] = -18.0f;
  next(m);
  dvMetaSubExplosion(objw, m);
}
void dvMetaSubExplosion(OBJWORK* objw, dvMetaData* m) {
  const dvBoss01Data* w = work(objw);
  // Flight lasts while the ball is above rt1_round. After that the call does nothing and sub stays
  // here; the resting row below is reached only through refuse.
  if (!(m->pos[1] < w->rt1_round)) return;
  fall(w, m);
  m->pos[0] += m->spd[0];
  m->pos[2] += m->spd[2];
  nail_shrink(m);
}
const Step ObjMetaSubExplosionTbl[] = {dvMetaSubExplosionInit, dvMetaSubExplosionInitWait, dvMetaSubExplosionInit2,
                                       dvMetaSubExplosion, SubNothing};

// ---- dvM_EXPL2: rise to the centre, then quiver out and back.
void dvMetaSubExplosion2PreInit(OBJWORK* objw, dvMetaData* m) {
  const dvBoss01Data* w = work(objw);
  const int n = w->meta_action_p_opt0;
  if (n == 0) return refuse(objw, m, 5);
  m->spd[0] = -m->pos[0] / static_cast<float>(n);
  m->spd[2] = -m->pos[2] / static_cast<float>(n);
  // Nothing adds gravity on the way up, so the rise is even: 20 steps lift the ball between 200
  // and 300.
  m->spd[1] = -(10.0f + static_cast<float>(rnd(1000)) / 200.0f);
  m->opt0 = n;
  next(m);
}
void dvMetaSubExplosion2Pre(OBJWORK*, dvMetaData* m) {
  if (--m->opt0 == -1) return next(m);
  add3(m->pos, m->spd);
  // A value above 140 loses 10 a call and any other becomes 140, so 165 goes 155, 145, 135, 140
  // and stays.
  m->rr = m->rr > 140.0f ? m->rr - 10.0f : 140.0f;
  nail_shrink(m);
}
void dvMetaSubExplosion2(OBJWORK*, dvMetaData* m);
void dvMetaSubExplosion2Init(OBJWORK* objw, dvMetaData* m) {
  float d[3];
  for (float& c : d) c = random_axis(1000, 100.0f);
  const float len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
  const float k = 15.0f + static_cast<float>(rnd(1000)) / 100.0f;
  // Dividing by the length makes the step exactly k long, 15 to 24.99, in any direction including
  // up and down.
  scale3(m->spd, d, k / len);
  m->opt0 = m->opt2 = 5;
  next(m);
  dvMetaSubExplosion2(objw, m);
}
void dvMetaSubExplosion2(OBJWORK*, dvMetaData* m) {
  m->opt0 -= 1;
  add3(m->pos, m->spd);
  if (m->opt0 != 0) return;
  // Five moves out are followed by the same five reversed, which bring the ball back to its
  // starting point.
  negate3(m->spd);
  m->opt0 = m->opt2;
  next(m);
}
void dvMetaSubExplosion2Ret(OBJWORK*, dvMetaData* m) {
  m->opt0 -= 1;
  add3(m->pos, m->spd);
  // Goes back to dvMetaSubExplosion2Init for a new direction, so the quiver lasts until the mode
  // is changed.
  if (m->opt0 == 0) m->sub -= 2;
}
const Step ObjMetaSubExplosion2Tbl[] = {dvMetaSubExplosion2PreInit, dvMetaSubExplosion2Pre, dvMetaSubExplosion2Init,
                                        dvMetaSubExplosion2,        dvMetaSubExplosion2Ret, SubNothing};

// ---- dvM_RET0 and dvM_RET1: back over the centre at height p_fopt1, down
// and hopping.
void return_flight(OBJWORK* objw, dvMetaData* m, bool slam);
void return_init(OBJWORK* objw, dvMetaData* m, bool first) {
  const dvBoss01Data* w = work(objw);
  m->spd[1] = w->meta_action_p_fopt0;
  // The result is used as the number of steps of the flight, so that x and z reach the centre when
  // the count runs out.
  int n = dvCalcInterPoint2RouteByY2(w->meta_action_p_fopt0, w->fall_g, m->pos[1], w->meta_action_p_fopt1);
  if (first) n = std::abs(n);
  // A flight of no steps would divide by zero: it takes one.
  if (n == 0) n = 1;
  m->spd[0] = -m->pos[0] / static_cast<float>(n);
  m->spd[2] = -m->pos[2] / static_cast<float>(n);
  m->opt0 = n;
  next(m);
  // The second form makes its first flight step in this same call; the first form waits for the
  // next one.
  if (!first) return_flight(objw, m, true);
}
void return_hop(const dvBoss01Data* w, dvMetaData* m) {
  fall(w, m);
  if (m->pos[1] > 0.0f) m->spd[1] = -static_cast<float>(2 + rnd(2));
}
void return_flight(OBJWORK* objw, dvMetaData* m, bool slam) {
  const dvBoss01Data* w = work(objw);
  if (--m->opt0 == -1) {
    // The speed is set before return_hop, so the slam already moves the ball 20 down in this call.
    if (slam) m->spd[1] = 20.0f;
    return_hop(w, m);
    next(m);
    return;
  }
  fall(w, m);
  m->pos[0] += m->spd[0];
  m->pos[2] += m->spd[2];
}
void dvMetaSubReturn0Init(OBJWORK* objw, dvMetaData* m) { return_init(objw, m, true); }
void dvMetaSubReturn0(OBJWORK* objw, dvMetaData* m) { return_flight(objw, m, false); }
void dvMetaSubReturn0End(OBJWORK* objw, dvMetaData* m) { return_hop(work(objw), m); }
const Step ObjMetaSubReturn0Tbl[] = {dvMetaSubReturn0Init, dvMetaSubReturn0, dvMetaSubReturn0End};
void dvMetaSubReturn1Init(OBJWORK* objw, dvMetaData* m) { return_init(objw, m, false); }
void dvMetaSubReturn1(OBJWORK* objw, dvMetaData* m) { return_flight(objw, m, true); }
void dvMetaSubReturn1End(OBJWORK* objw, dvMetaData* m) { return_hop(work(objw), m); }
const Step ObjMetaSubReturn1Tbl[] = {dvMetaSubReturn1Init, dvMetaSubReturn1, dvMetaSubReturn1End};

// ---- dvM_ANGER_ARM2: spinning about the centre while spreading, holding
// and drawing in.
void turn_saved(dvMetaData* m) { dvMetaTurnY(m->opos, m->fopt0); }
void dvMetaSubAngerArm2Init(OBJWORK* objw, dvMetaData* m) {
  const dvBoss01Data* w = work(objw);
  for (int c = 0; c < 4; ++c) m->opos[c] = m->pos[c];
  m->fopt0 = w->meta_action_p_fopt0;
  m->fopt1 = 1.0f;
  m->fopt2 = w->meta_action_p_fopt1;
  m->opt0 = m->opt1 = w->meta_action_p_opt0;
  // opt2 is the length of the hold, while opt1 keeps the spread's count for drawing in again.
  m->opt2 = w->meta_action_p_opt1;
  next(m);
}
void dvMetaSubAngerArm2Spread(OBJWORK*, dvMetaData* m) {
  turn_saved(m);
  if (--m->opt0 == -1) {
    m->opt0 = m->opt1;
    next(m);
    return;
  }
  scale3(m->pos, m->opos, m->fopt1);
  // The scale rises after use: with 0.05 and 20 steps the balls are placed at 1.0 up to 1.95, and
  // the hold then uses 2.0. Height is scaled along with x and z.
  m->fopt1 += m->fopt2;
}
void dvMetaSubAngerArm2Wait(OBJWORK*, dvMetaData* m) {
  turn_saved(m);
  scale3(m->pos, m->opos, m->fopt1);
  if (--m->opt2 == -1) next(m);
}
void dvMetaSubAngerArm2Shrink(OBJWORK*, dvMetaData* m) {
  turn_saved(m);
  if (--m->opt0 == -1) {
    // Ends on a scale of exactly 1, whatever the subtractions left in fopt1.
    scale3(m->pos, m->opos, 1.0f);
    next(m);
    return;
  }
  // Here the scale falls before use, mirroring the spread: 1.95 first and 1.0 last.
  m->fopt1 -= m->fopt2;
  scale3(m->pos, m->opos, m->fopt1);
}
void dvMetaSubAngerArm2End(OBJWORK*, dvMetaData* m) { dvMetaTurnY(m->pos, m->fopt0); }
const Step ObjMetaSubAngerArm2Tbl[] = {dvMetaSubAngerArm2Init, dvMetaSubAngerArm2Spread, dvMetaSubAngerArm2Wait,
                                       dvMetaSubAngerArm2Shrink, dvMetaSubAngerArm2End};

// ---- dvM_ANGER_H: the head rises while balls 5 to 9 swell and the surface
// reddens, holds, and sinks back.
constexpr int kSwellFirst = 5;
constexpr int kSwellLast = 9;
void swell(dvBoss01Data* w, dvMetaData* m, float by) {
  // Lifting the head by the same amount keeps it riding on the growing balls; a negative value
  // undoes both.
  m->pos[1] -= by;
  for (int i = kSwellFirst; i <= kSwellLast; ++i) w->meta[i].rr += by;
}
void dvMetaSubAngerHeadInit(OBJWORK* objw, dvMetaData* m) {
  dvBoss01Data* w = work(objw);
  m->opt0 = m->opt1 = w->meta_action_p_opt0;
  m->opt2 = w->meta_action_p_opt1;
  m->fopt0 = w->meta_action_p_fopt0;
  m->fopt1 = w->meta_action_p_fopt1;
  // Saves the sizes for dvMetaSubAngerHeadStop. The head must not be one of these balls, since
  // this would overwrite the fopt1 just set.
  for (int i = kSwellFirst; i <= kSwellLast; ++i) w->meta[i].fopt1 = w->meta[i].rr;
  next(m);
}
void dvMetaSubAngerHeadBig(OBJWORK* objw, dvMetaData* m) {
  dvBoss01Data* w = work(objw);
  if (--m->opt0 == -1) {
    // There is no return here, so the swell also runs on the switching call: a count of 20 gives
    // 21 swells. The shrinking step does the same, so the two cancel out.
    m->opt0 = m->opt2;
    next(m);
  }
  w->light_col[0] = std::fmin(w->light_col[0] + 0.05f, 1.0f);
  w->light_col[1] = std::fmax(w->light_col[1] - 0.05f, 0.0f);
  w->light_col[2] = std::fmax(w->light_col[2] - 0.05f, 0.0f);
  swell(w, m, m->fopt0);
}
void dvMetaSubAngerHeadNow(OBJWORK*, dvMetaData* m) {
  if (--m->opt0 == -1) {
    m->opt0 = m->opt1;
    next(m);
  }
}
void dvMetaSubAngerHeadSmall(OBJWORK* objw, dvMetaData* m) {
  dvBoss01Data* w = work(objw);
  if (--m->opt0 == -1) next(m);
  // The colour fades back to 0.3, 0.3, 1.0 only when p_fopt1 was exactly 1; with another value the
  // surface stays red.
  if (m->fopt1 == 1.0f) {
    w->light_col[0] = std::fmax(w->light_col[0] - 0.05f, 0.3f);
    w->light_col[1] = std::fmin(w->light_col[1] + 0.05f, 0.3f);
    w->light_col[2] = std::fmin(w->light_col[2] + 0.05f, 1.0f);
  }
  swell(w, m, -m->fopt0);
}
void dvMetaSubAngerHeadStop(OBJWORK* objw, dvMetaData* m) {
  dvBoss01Data* w = work(objw);
  // Restores the saved sizes, which removes rounding left by adding and subtracting.
  for (int i = kSwellFirst; i <= kSwellLast; ++i) w->meta[i].rr = w->meta[i].fopt1;
  next(m);
}
// As a last row this sets the flag again on every call until the mode or sub changes, so clearing
// the flag alone does not keep it clear.
void act_end(OBJWORK* objw, dvMetaData*) { work(objw)->fl_act_end = 1; }
const Step ObjMetaSubAngerHeadTbl[] = {dvMetaSubAngerHeadInit,  dvMetaSubAngerHeadBig,  dvMetaSubAngerHeadNow,
                                       dvMetaSubAngerHeadSmall, dvMetaSubAngerHeadStop, act_end};

// ---- dvM_FIRE: the head tilts back, dips and throws the two tops.
void dvMetaSubFireInit(OBJWORK* objw, dvMetaData* m) {
  // The closing wait goes to opt2 because opt0 is needed for the dip.
  m->opt2 = work(objw)->meta_action_p_opt0;
  next(m);
}
void dvMetaSubFireInit2(OBJWORK*, dvMetaData* m) {
  // From level the tilt takes three calls, the third cut off at a quarter turn. No later row tilts
  // the head back.
  m->rot[0] -= 0.6283184f;
  if (m->rot[0] < -1.570796f) {
    m->rot[0] = -1.570796f;
    next(m);
  }
}
void dvMetaSubFire0(OBJWORK* objw, dvMetaData* m) {
  m->fopt1 = m->pos[1];
  // The speed falls from 2 by 0.25 a call: the head sinks 9, comes up again and is 2 below its
  // start after 16 moves. fopt1 holds the height that is then restored.
  m->spd[1] = 2.0f;
  m->fopt0 = -0.25f;
  m->opt0 = 16;
  SetActIp(work(objw)->sfx_head, kHeadOpen);
  next(m);
}
void dvMetaSubFire1(OBJWORK* objw, dvMetaData* m) {
  dvBoss01Data* w = work(objw);
  if (--m->opt0 == -1) {
    // The first top is kept in the boss work because the second dvAttackTopSet call takes it as an
    // argument.
    w->p_top = dvAttackTopSet(objw, 1, nullptr);
    m->pos[1] = m->fopt1;
    next(m);
    return;
  }
  m->pos[1] += m->spd[1];
  m->spd[1] += m->fopt0;
}
void dvMetaSubFire2(OBJWORK* objw, dvMetaData* m) {
  dvBoss01Data* w = work(objw);
  // Each head motion waits for the one before it to end; starting the next at once would cut it
  // short.
  if (!dvCheckActEnd(w->sfx_head)) return;
  SetActIp(w->sfx_head, kHeadSpit);
  dvAttackTopSet(objw, -1, w->p_top);
  next(m);
}
void dvMetaSubFire3(OBJWORK* objw, dvMetaData* m) {
  dvBoss01Data* w = work(objw);
  if (!dvCheckActEnd(w->sfx_head)) return;
  SetActIp(w->sfx_head, kHeadClose);
  next(m);
}
void dvMetaSubFire4(OBJWORK*, dvMetaData* m) {
  if (--m->opt2 == -1) next(m);
}
const Step ObjMetaSubFireTbl[] = {dvMetaSubFireInit, dvMetaSubFireInit2, dvMetaSubFire0, dvMetaSubFire1,
                                  dvMetaSubFire2,    dvMetaSubFire3,     dvMetaSubFire4, act_end};

// ---- dvM_ROTY
void dvMetaSubRotYInit(OBJWORK* objw, dvMetaData* m) {
  m->fopt0 = work(objw)->meta_action_p_fopt0;
  next(m);
}
void turn_ball(OBJWORK*, dvMetaData* m) { dvMetaTurnY(m->pos, m->fopt0); }
const Step ObjMetaSubRotYTbl[] = {dvMetaSubRotYInit, turn_ball};

// ---- dvM_ROTYJ
void dvMetaSubRotYJumpInit(OBJWORK* objw, dvMetaData* m) {
  const dvBoss01Data* w = work(objw);
  m->fopt0 = w->meta_action_p_fopt0;
  m->fopt1 = -50.0f;
  // One value is both the first kick and the kick of the later bounces. The level they bounce at
  // is fixed at -50.
  m->fopt2 = m->spd[1] = w->meta_action_p_fopt1;
  next(m);
}
void dvMetaSubRotYJump(OBJWORK* objw, dvMetaData* m) {
  turn_ball(objw, m);
  bounce(work(objw), m, m->fopt1, m->fopt2);
  nail_spin(m);
}
const Step ObjMetaSubRotYJumpTbl[] = {dvMetaSubRotYJumpInit, dvMetaSubRotYJump};

// ---- dvM_ROTYJONE
void dvMetaSubRotYJumpOneInit(OBJWORK* objw, dvMetaData* m) {
  const dvBoss01Data* w = work(objw);
  m->fopt0 = w->meta_action_p_fopt0;
  m->spd[1] = w->meta_action_p_fopt1;
  // The starting height is the landing height, so p_fopt1 must be negative for the ball to leave
  // it.
  m->fopt1 = m->pos[1];
  next(m);
}
void dvMetaSubRotYJumpOne(OBJWORK* objw, dvMetaData* m) {
  turn_ball(objw, m);
  fall(work(objw), m);
  if (m->pos[1] > m->fopt1) {
    m->pos[1] = m->fopt1;
    next(m);
  }
  nail_spin(m);
}
// Puts one idle call between the landing and the report of the end.
void step_on(OBJWORK*, dvMetaData* m) { next(m); }
const Step ObjMetaSubRotYJumpOneTbl[] = {dvMetaSubRotYJumpOneInit, dvMetaSubRotYJumpOne, step_on, act_end};

// ---- dvM_HDROT: swinging to and fro about the centre.
void dvMetaSubHeadRotInit(OBJWORK* objw, dvMetaData* m) {
  m->fopt0 = work(objw)->meta_action_p_fopt0;
  m->opt0 = m->opt1 = work(objw)->meta_action_p_opt0;
  next(m);
}
void dvMetaSubHeadRotStart(OBJWORK* objw, dvMetaData* m) {
  turn_ball(objw, m);
  if (--m->opt1 != -1) return;
  // The first swing goes from the middle to one side, so later swings need double the count. A
  // count of 10 gives 11 turns out, then 21 back and 21 forth, between 11 steps on one side and 10
  // on the other.
  m->opt0 = m->opt1 = 2 * m->opt0;
  m->fopt0 = -m->fopt0;
  next(m);
}
void dvMetaSubHeadRot(OBJWORK* objw, dvMetaData* m) {
  turn_ball(objw, m);
  if (--m->opt1 != -1) return;
  m->opt1 = m->opt0;
  m->fopt0 = -m->fopt0;
}
const Step ObjMetaSubHeadRotTbl[] = {dvMetaSubHeadRotInit, dvMetaSubHeadRotStart, dvMetaSubHeadRot};

// ---- dvM_LAGJUMP and dvM_LAGJROT: the whole body jumps in waves. The
// behaviour's ball keeps the wave's count.
bool count_down(dvMetaData* m) {
  if (--m->opt1 != -1) return false;
  // Reloading the count lets the stages share one counter without setting it up. A count of 10
  // gives true on every eleventh call.
  m->opt1 = m->opt0;
  return true;
}
// spd.y += g, and opt2 = 1 once that changes its sign; only while opt2 is 0.
void extra_gravity(const dvBoss01Data* w, dvMetaData* b) {
  if (b->opt2 != 0) return;
  // Only a change of sign inside this call counts, so a ball that comes in already falling is not
  // marked. At speed -0.3 and gravity 0.5 it becomes 0.2 and is marked.
  const bool up = b->spd[1] < 0.0f;
  b->spd[1] += w->fall_g;
  if (up != (b->spd[1] < 0.0f)) b->opt2 = 1;
}
// Balls first to last not yet landed fall twice and land below their home
// height.
void land(const dvBoss01Data* w, dvMetaData* balls, int first, int last, int falls) {
  for (int i = first; i <= last; ++i) {
    dvMetaData* b = &balls[i];
    if (b->opt2 != 0) continue;
    // Several falls in one call make the ball drop faster without changing gravity.
    for (int f = 0; f < falls; ++f) fall(w, b);
    if (b->pos[1] > b->fopt2) {
      b->opt2 = 1;
      b->pos[1] = b->fopt2;
    }
  }
}
void lag_init(OBJWORK* objw, dvMetaData* m, bool rot) {
  dvBoss01Data* w = work(objw);
  m->spd[1] = w->meta_action_p_fopt0;
  if (rot) m->fopt0 = w->meta_action_p_fopt1;
  m->opt0 = m->opt1 = w->meta_action_p_opt0;
  for (dvMetaData& b : w->meta) {
    // The ball running the mode may be in this loop too: the fields written here are not the ones
    // that hold its counters and turn angle.
    b.spd[1] = m->spd[1];
    b.fopt2 = b.pos[1];
    b.opt2 = 0;
  }
  next(m);
}
void lag00(OBJWORK* objw, dvMetaData* m) {
  dvBoss01Data* w = work(objw);
  // Balls 0 and 1 leave first; the others wait for the stages below.
  fall(w, &w->meta[0]);
  fall(w, &w->meta[1]);
  if (count_down(m)) next(m);
}
void lag01(OBJWORK* objw, dvMetaData* m) {
  dvBoss01Data* w = work(objw);
  for (int i = 6; i < DV_META_BALLS; ++i) {
    fall(w, &w->meta[i]);
    // Gravity is added a second time, so these balls lose their upward speed sooner than the first
    // two.
    extra_gravity(w, &w->meta[i]);
  }
  if (count_down(m)) next(m);
}
void lag02(OBJWORK* objw, dvMetaData* m) {
  dvBoss01Data* w = work(objw);
  bool all = true;
  for (dvMetaData& b : w->meta) {
    // A marked ball gets no more gravity and drifts on at its last speed while the others reach
    // their turning point.
    b.pos[1] += b.spd[1];
    extra_gravity(w, &b);
    all = all && b.opt2 == 1;
  }
  if (!all) return;
  // opt2 meant past the top until now and means landed from here on, so it has to be cleared
  // before land reads it.
  for (dvMetaData& b : w->meta) b.opt2 = 0;
  next(m);
}
void lag03(OBJWORK* objw, dvMetaData* m) {
  dvBoss01Data* w = work(objw);
  land(w, w->meta, 2, 5, 2);
  if (count_down(m)) next(m);
}
void lag04(OBJWORK* objw, dvMetaData* m) {
  dvBoss01Data* w = work(objw);
  land(w, w->meta, 6, DV_META_BALLS - 1, 2);
  if (count_down(m)) next(m);
}
void lag05(OBJWORK* objw, dvMetaData*) {
  dvBoss01Data* w = work(objw);
  // Brings down whatever has not landed, including balls 0 and 1, which the two stages before
  // leave alone. No end is reported.
  land(w, w->meta, 0, DV_META_BALLS - 1, 1);
}
void turn_all(OBJWORK* objw, float by) {
  for (dvMetaData& b : work(objw)->meta) dvMetaTurnY(b.pos, by);
}
void dvMetaSubLagJumpInit(OBJWORK* objw, dvMetaData* m) { lag_init(objw, m, false); }
const Step ObjMetaSubLagJumpTbl[] = {dvMetaSubLagJumpInit, lag00, lag01, lag02, lag03, lag04, lag05};
void dvMetaSubLagJumpRotInit(OBJWORK* objw, dvMetaData* m) { lag_init(objw, m, true); }
// Wraps a lag stage so that the whole body turns first. The stages change heights only, so the
// turn does not interfere. The stage is a template argument because the table holds plain function
// pointers.
template <Step S>
void rot_then(OBJWORK* objw, dvMetaData* m) {
  turn_all(objw, m->fopt0);
  S(objw, m);
}
const Step ObjMetaSubLagJumpRotTbl[] = {dvMetaSubLagJumpRotInit, rot_then<lag00>, rot_then<lag01>, rot_then<lag02>,
                                        rot_then<lag03>,         rot_then<lag04>, rot_then<lag05>};

// ---- dvM_DEF_POSE and dvM_DEF_POSE2: into the pose of pose_tbl, turned by
// p_fopt0 and raised by p_fopt1, in n steps each.
constexpr int kPoseBlockRows = DV_POSE_TABLES * DV_POSE_ROWS;
// Row i of the pose; rows past the block's end repeat the pose's own.
const float* pose_row(const dvBoss01Data* w, int i) {
  const dvPoseRow* t = w->pose_tbl.get();
  // pose_tbl must point into dv_g_pose_block for this difference to mean anything. A row number
  // past the pose's own rows reads on into the next pose while the block still has one.
  const ptrdiff_t first = t - dv_g_pose_block;
  return first + i < kPoseBlockRows ? t[i] : t[i % DV_POSE_ROWS];
}
bool pose_init(OBJWORK* objw, dvMetaData* m) {
  dvBoss01Data* w = work(objw);
  const int n = w->meta_action_p_opt0;
  // Tested before anything is written, so a refused start leaves the balls as they were.
  if (n <= 0 || w->pose_tbl.get() == nullptr) return false;
  m->opt0 = n;
  m->fopt0 = w->meta_action_p_fopt0;
  m->fopt2 = static_cast<float>(n);
  const auto fn = static_cast<float>(n);
  for (int i = 0; i < DV_META_BALLS; ++i) {
    dvMetaData& b = w->meta[i];
    const float* r = pose_row(w, i);
    float t[4] = {r[0], r[1], r[2], r[3]};
    dvMetaTurnY(t, m->fopt0);
    t[1] += w->meta_action_p_fopt1;
    b.spd[0] = (t[0] - b.pos[0]) / fn;
    b.spd[2] = (t[2] - b.pos[2]) / fn;
    // x and z move evenly, but the height starts at double speed and loses an equal part each
    // step: a change of 100 in 10 steps begins with 20, then 18, and slows down to 2.
    b.spd[1] = 2.0f * (t[1] - b.pos[1]) / fn;
    b.acc[1] = -2.0f * (t[1] - b.pos[1]) / (fn * fn);
  }
  next(m);
  return true;
}
void pose_move(dvMetaData* b) {
  b->pos[0] += b->spd[0];
  b->pos[2] += b->spd[2];
  // The height moves before its speed is lowered, so the first step uses the full starting speed.
  b->pos[1] += b->spd[1];
  b->spd[1] += b->acc[1];
}
void dvMetaSubDefPoseInit(OBJWORK* objw, dvMetaData* m) {
  if (!pose_init(objw, m)) refuse(objw, m, 2);
}
void dvMetaSubDefPose(OBJWORK* objw, dvMetaData* m) {
  if (--m->opt0 == -1) return next(m);
  for (dvMetaData& b : work(objw)->meta) {
    pose_move(&b);
    // The step count comes from the ball running the mode, so all nails grow at the same pace
    // whatever their own fopt2 holds.
    if (is_nail(&b) && b.p_off < b.p_off_def) b.p_off = std::fmin(b.p_off + b.p_off_def / m->fopt2, b.p_off_def);
  }
}
const Step ObjMetaSubDefPoseTbl[] = {dvMetaSubDefPoseInit, dvMetaSubDefPose, SubNothing};

void dvMetaSubDefPose2Init(OBJWORK* objw, dvMetaData* m) {
  if (!pose_init(objw, m)) return refuse(objw, m, 2);
  // Balls take their turn one at a time from 9 down to 0. Their speeds were worked out together in
  // pose_init, so each must stay where it was until its turn.
  m->opt1 = 9;
  m->opt2 = m->opt0;
}
void dvMetaSubDefPose2(OBJWORK* objw, dvMetaData* m) {
  if (--m->opt0 == -1) {
    if (m->opt1 == 0) return next(m);
    m->opt1 -= 1;
    // Every ball gets the full count again, plus this switching call: 5 steps make 6 calls a ball
    // and 60 for all ten.
    m->opt0 = m->opt2;
    return;
  }
  dvMetaData* b = &work(objw)->meta[m->opt1];
  pose_move(b);
  if (!is_nail(b)) return;
  // A ball whose own step size was never set grows its nail at once.
  b->p_off = b->fopt2 > 0.0f ? b->p_off + b->p_off_def / b->fopt2 : b->p_off_def;
  if (b->p_off >= b->p_off_def) b->p_off = b->p_off_def;
}
const Step ObjMetaSubDefPose2Tbl[] = {dvMetaSubDefPose2Init, dvMetaSubDefPose2, act_end};

// ---- dvM_GROW_NAIL and dvM_SHORT_NAIL: the first three nails' motions.
void nail_motion(dvBoss01Data* w, int act) {
  for (int n = 0; n < 3; ++n) SetActIp(w->sfx_nail[n], act);
}
void dvMetaSubGrowNailInit(OBJWORK* objw, dvMetaData* m) {
  nail_motion(work(objw), kNailGrow);
  next(m);
}
const Step ObjMetaSubGrowNailTbl[] = {dvMetaSubGrowNailInit, SubNothing};
void dvMetaSubShortNailInit(OBJWORK* objw, dvMetaData* m) {
  dvBoss01Data* w = work(objw);
  // Among these behaviours only dvMetaSubJumpHead1 turns the parts back to normal.
  w->fl_parts = dvM_FL_PARTS_OFF;
  nail_motion(w, kNailShrink);
  next(m);
}
const Step ObjMetaSubShortNailTbl[] = {dvMetaSubShortNailInit, SubNothing};

// ---- dvM_ACT_END
void dvMetaSubActEndInit(OBJWORK* objw, dvMetaData* m) {
  act_end(objw, m);
  // Moves on to the resting row, so the end is reported once rather than on each call.
  next(m);
}
const Step ObjMetaSubActEndTbl[] = {dvMetaSubActEndInit, SubNothing};

// ---- The dispatchers: row sub of the sub-table; a sub past the table's end
// does nothing.
template <const auto& Table>
void run(OBJWORK* objw, dvMetaData* m) {
  // The length comes from the table's own type, so adding a row needs no count to be changed.
  constexpr int n = static_cast<int>(std::size(Table));
  if (m->sub >= 0 && m->sub < n) Table[m->sub](objw, m);
}

void dvMetaNull(OBJWORK*, dvMetaData*) {}
void dvMetaStop(OBJWORK*, dvMetaData*) {}
void dvMetaSetXY(OBJWORK* o, dvMetaData* m) { run<ObjMetaSubSetXYTbl>(o, m); }
void dvMetaSetY(OBJWORK* o, dvMetaData* m) { run<ObjMetaSubSetYTbl>(o, m); }
void dvMetaJumpParam(OBJWORK* o, dvMetaData* m) { run<ObjMetaSubJumpParamTbl>(o, m); }
void dvMetaJump(OBJWORK* o, dvMetaData* m) { run<ObjMetaSubJumpTbl>(o, m); }
void dvMetaJump2(OBJWORK* o, dvMetaData* m) { run<ObjMetaSubJump2Tbl>(o, m); }
void dvMetaJumpHead(OBJWORK* o, dvMetaData* m) {
  run<ObjMetaSubJumpHeadTbl>(o, m);
  // The spin is outside the step table, so it goes on through all the bounces.
  m->rot[1] = wrap(m->rot[1] + kHeadSpin);
}
void dvMetaRtMoveJump(OBJWORK* o, dvMetaData* m) { run<ObjMetaSubRtMoveJumpTbl>(o, m); }
void dvMetaRtMove(OBJWORK* o, dvMetaData* m) { run<ObjMetaSubRtMoveTbl>(o, m); }
void dvMetaEmerge(OBJWORK* o, dvMetaData* m) { run<ObjMetaSubEmergeTbl>(o, m); }
void dvMetaExplosion(OBJWORK* o, dvMetaData* m) { run<ObjMetaSubExplosionTbl>(o, m); }
void dvMetaExplosion2(OBJWORK* o, dvMetaData* m) { run<ObjMetaSubExplosion2Tbl>(o, m); }
void dvMetaReturnSelect(OBJWORK* o, dvMetaData* m) {
  // The ball is stopped before the new act is chosen; the other order would overwrite a mode the
  // act gave it.
  m->mode = dvM_STOP;
  dvSetActParam(o, dvM_ACT_RET10);
}
void dvMetaReturn0(OBJWORK* o, dvMetaData* m) { run<ObjMetaSubReturn0Tbl>(o, m); }
void dvMetaReturn1(OBJWORK* o, dvMetaData* m) { run<ObjMetaSubReturn1Tbl>(o, m); }
void dvMetaAngerArm(OBJWORK* o, dvMetaData* m) { run<ObjMetaSubEmergeTbl>(o, m); }
void dvMetaAngerArm2(OBJWORK* o, dvMetaData* m) { run<ObjMetaSubAngerArm2Tbl>(o, m); }
void dvMetaAngerHead(OBJWORK* o, dvMetaData* m) { run<ObjMetaSubAngerHeadTbl>(o, m); }
void dvMetaFire(OBJWORK* o, dvMetaData* m) { run<ObjMetaSubFireTbl>(o, m); }
void dvMetaRotY(OBJWORK* o, dvMetaData* m) { run<ObjMetaSubRotYTbl>(o, m); }
void dvMetaRotYJump(OBJWORK* o, dvMetaData* m) { run<ObjMetaSubRotYJumpTbl>(o, m); }
void dvMetaRotYJumpOne(OBJWORK* o, dvMetaData* m) { run<ObjMetaSubRotYJumpOneTbl>(o, m); }
void dvMetaHeadRot(OBJWORK* o, dvMetaData* m) { run<ObjMetaSubHeadRotTbl>(o, m); }
void dvMetaLagJump(OBJWORK* o, dvMetaData* m) { run<ObjMetaSubLagJumpTbl>(o, m); }
void dvMetaLagJumpRot(OBJWORK* o, dvMetaData* m) { run<ObjMetaSubLagJumpRotTbl>(o, m); }
void dvMetaDefPose(OBJWORK* o, dvMetaData* m) { run<ObjMetaSubDefPoseTbl>(o, m); }
void dvMetaDefPose2(OBJWORK* o, dvMetaData* m) { run<ObjMetaSubDefPose2Tbl>(o, m); }
void dvMetaGrowNail(OBJWORK* o, dvMetaData* m) { run<ObjMetaSubGrowNailTbl>(o, m); }
void dvMetaShortNail(OBJWORK* o, dvMetaData* m) { run<ObjMetaSubShortNailTbl>(o, m); }
void dvMetaActEnd(OBJWORK* o, dvMetaData* m) { run<ObjMetaSubActEndTbl>(o, m); }

}  // namespace

// The rows must stand in the order of the dvM_ mode values, since the mode is the index. dvMeta
// checks the range but not for a null row, so each mode needs an entry.
void (*const ObjMetaTbl[DV_META_MODES])(OBJWORK*, dvMetaData*) = {
    dvMetaNull,       dvMetaStop,         dvMetaSetXY,      dvMetaSetY,     dvMetaJumpParam,   dvMetaJump,
    dvMetaJump2,      dvMetaJumpHead,     dvMetaRtMoveJump, dvMetaRtMove,   dvMetaEmerge,      dvMetaExplosion,
    dvMetaExplosion2, dvMetaReturnSelect, dvMetaReturn0,    dvMetaReturn1,  dvMetaAngerArm,    dvMetaAngerArm2,
    dvMetaAngerHead,  dvMetaFire,         dvMetaRotY,       dvMetaRotYJump, dvMetaRotYJumpOne, dvMetaHeadRot,
    dvMetaLagJump,    dvMetaLagJumpRot,   dvMetaDefPose,    dvMetaDefPose2, dvMetaGrowNail,    dvMetaShortNail,
    dvMetaActEnd,
};

void dvMeta(OBJWORK* objw, dvMetaData* mm) {
  // The mode is read once, so a behaviour that changes it takes effect on the next call.
  if (mm->mode >= 0 && mm->mode < DV_META_MODES) ObjMetaTbl[mm->mode](objw, mm);
}
