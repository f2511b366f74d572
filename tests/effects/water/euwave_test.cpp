// The spray: its start, the crest test and burst steps, the load shedding,
// the sort, the packet and what its VU1 program draws.
#include "effects/water/euwave.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/graph/gstypes.h"
#include "render/vpclip.h"
#include "render/vu/vu1m_spray.h"
#include "tests/effects/water/wave_fixture.h"

namespace {

using testutil::begin_capture;
using testutil::end_capture;

// Puts a spray over a wave plane. A test makes the water first if it needs heights, then the
// spray, and then either runs whole frames or calls single steps on the sources.
class Spray : public testutil::WaveWorld {
 protected:
  // The tests change the load value, so it is put back afterwards.
  testutil::GlobalsGuard spray_{SysGbl.proc_hcnt};

  void SetUp() override {
    WaveWorld::SetUp();
    GameGbl.vision = 0x0100;
    y_vp_init(&cvpm, 0, 582, 0, 65536, 1024, 1024, 1024);
    // No load: the burst steps below start to lose alpha at 181, so other tests see no shedding.
    SysGbl.proc_hcnt = 0;
  }
  // A plane whose height under the sources swings about y0.
  static nobbWaveStruct* water(float y0) {
    nobbWaveParam p = fixture_plane();
    p.trans[1] = y0;
    p.radiusx = 6;
    p.speedx = 10;
    p.speedz = 15;
    return start({p});
  }
  // n sources ahead of the eye on the plane, each of 6 particles.
  static std::vector<EuParam> sources(int n, float y = 200) {
    std::vector<EuParam> out;
    // Sources with a higher index lie farther off in z, so the order they are made in is not the
    // order the sort leaves them in.
    for (int i = 0; i < n; ++i) out.push_back(tools::spray_source(-300 + 40.0f * i, y, 1200 + 10.0f * i, 6, 60));
    return out;
  }
  static euWaveStruct* spray(const std::vector<EuParam>& src) {
    wqDataPtr data{};
    data.spray_data_buf = place(tools::build_spray_data(8, src));
    data.tex0[3] = gspk::tex0(0x2000, 1, 0, 5, 5, 0, 1);
    euWaveStruct* s = euWaveInit(&data);
    // euExecWave is given only the chain to fill, so the spray has to be reachable through the
    // wave globals.
    wqWaveGlobal.splash_flag = 1;
    wqWaveGlobal.eustruct = s;
    return s;
  }
  static void spray_frame() {
    alignas(16) static u_long128 chain[2048];
    send(chain, euExecWave(chain));
  }
  static size_t sprites(const std::vector<Write>& t) {
    // A GS sprite takes two vertices, so the vertex writes are halved.
    size_t n = 0;
    for (const Write& w : t) n += w.reg == SCE_GS_XYZF2;
    return n / 2;
  }
};

TEST_F(Spray, StartTakesTheAreasValues) {
  struct Case {
    int vision;
    s32 n_obj;
    u32 start, far, mid;
    float size;
  } cases[] = {{0x0100, 10, 0, 6, 5, 3000}, {0x0102, 10, 3, 7, 6, 7400}, {0x0101, 0, 0, 0, 0, 0}};
  for (const Case& c : cases) {
    GameGbl.vision = c.vision;
    euWaveStruct* s = spray(sources(10));
    // An area without spray still gets a struct; its n_obj of 0 is what says there is nothing to
    // run.
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->n_obj, c.n_obj) << std::hex << c.vision;
    EXPECT_EQ(s->start_obj, c.start);
    EXPECT_EQ(s->far, c.far);
    EXPECT_EQ(s->mid, c.mid);
    EXPECT_EQ(s->eu_ptcl_size, c.size);
  }
  // Read after the 0x0101 start: the data's own totals stand even where the area uses no sources.
  EXPECT_EQ(euData().n_far, 3);
  EXPECT_EQ(euData().n_mid, 6);
  EXPECT_EQ(euData().total_ptcl, 8);
}

TEST_F(Spray, ASourceBelowTheCrestHeightNeverBursts) {
  water(200);
  euWaveStruct* s = spray(sources(1));
  for (int f = 0; f < 200; ++f) {
    // The wave's counters are worked out from this count, so the water moves only if it is
    // advanced here.
    ++wqWaveGlobal.count;
    spray_frame();
    EXPECT_EQ(euSource(0)->sw, 0) << f;
    EXPECT_EQ(euSource(0)->fr, 60) << f;
  }
  EXPECT_EQ(s->n_obj, 1);
}

// The loop repeats the crest rule beside the code: a burst needs a height of at least 351 that is
// lower than the frame before. Heights are cut to whole numbers first, so a fall from 352.9 to
// 352.1 is no fall.
TEST_F(Spray, ABurstStartsOnTheFirstFallingFrameAtTheCrest) {
  nobbWaveStruct* w = water(345);
  euWaveStruct* s = spray(sources(4, 345));
  EuParam* p = euSource(1);
  int prev = p->pre_height;
  int burst = -1;
  for (int f = 0; f < 400 && burst < 0; ++f) {
    ++wqWaveGlobal.count;
    // The height query reads the current plane's counters, so they must be set for this frame
    // before it is asked.
    nobbSetCounterParam(w, 0);
    FVECTOR at = {p->pos[0], 0, p->pos[2], 1};
    const int hw = static_cast<int>(nobbGetWaveHeight(at));
    check_timing(1, s);
    const bool want = hw >= 351 && hw < prev;
    EXPECT_EQ(p->sw == 1, want) << f << " height " << hw << " before " << prev;
    if (want) burst = f;
    prev = hw;
  }
  ASSERT_GE(burst, 0) << "the crest passes";
  EXPECT_EQ(p->fr, p->start_fr);
  // Source 1 of 4 has 3 sources from itself to the end; the whole-number division 3 / 4 is 0, so
  // the burst keeps its 6 particles.
  EXPECT_EQ(p->ptcl, 6 - 3 / 4);
}

TEST_F(Spray, BurstStepsFadeAndShedUnderLoad) {
  euWaveStruct* s = spray(sources(10));
  struct Case {
    u32 load;
    int i;
    float alpha;  // less 120 - 0.4 * 4k
    int ptcl;
  } cases[] = {
      {231, 2, -8, 3}, {231, 7, -5, 6}, {186, 2, -5, 4}, {186, 6, -2, 6}, {181, 2, -1, 6}, {180, 2, 0, 6},
  };
  // The step changes the source, and source 2 comes up several times, so its state is set afresh
  // for each case. For source 2, k is 8: alpha is 120 - 0.4 * 32 = 107.2, and a load of 231 takes
  // 8 more, leaving 99.2. Low indices, the farthest after a sort, lose more than high ones.
  for (const Case& c : cases) {
    EuParam* p = euSource(c.i);
    p->sw = 1;
    p->fr = 10;
    p->ptcl = 6;
    SysGbl.proc_hcnt = c.load;
    increment_ptcl(c.i, s);
    const float k4 = 4.0f * (10 - c.i);
    EXPECT_EQ(p->fr, 11);
    EXPECT_FLOAT_EQ(p->color[3], 120.0f - 0.4f * k4 + c.alpha) << c.load << " " << c.i;
    EXPECT_FLOAT_EQ(p->color[0], 200.0f - k4);
    EXPECT_EQ(p->ptcl, c.ptcl) << c.load << " " << c.i;
  }
  // Paused: nothing moves. At its end the burst stops.
  EuParam* p = euSource(0);
  p->fr = 20;
  p->color[3] = 50;
  wqWaveGlobal.pause = 1;
  increment_ptcl(0, s);
  EXPECT_EQ(p->fr, 20);
  EXPECT_EQ(p->color[3], 50);
  // The pause is still on here: it holds a running burst, but one that has reached its last frame
  // is stopped all the same.
  p->fr = 60;
  increment_ptcl(0, s);
  EXPECT_EQ(p->sw, 0);
  EXPECT_EQ(p->color[3], 0);
}

TEST_F(Spray, CombSortPutsTheFarthestFirst) {
  spray(sources(12));
  const int dist[12] = {5, 90, 3, 3, 70, 11, 0, 42, 8, 100, 1, 64};
  for (int i = 0; i < 12; ++i) euSource(i)->dist = dist[i];
  // Both bounds are included. The value 3 occurs twice, so neighbours may be equal.
  combsort(0, 11);
  for (int i = 0; i + 1 < 12; ++i) EXPECT_GE(euSource(i)->dist, euSource(i + 1)->dist) << i;
  EXPECT_EQ(euSource(0)->dist, 100);
  FVECTOR a = {3, 100, 4, 1}, b = {0, -50, 0, 1};
  // The result is the squared distance without y: 3 * 3 + 4 * 4 = 25.
  EXPECT_EQ(calc_dist_vu0(a, b), 25) << "across the ground only";
}

TEST_F(Spray, InTheBoardAreaTheFirstThreeSortedSourcesAreLeftOut) {
  GameGbl.vision = 0x0102;
  water(200);
  spray(sources(5));
  // 77 marks sources the frame did not touch, since a processed one takes the water's height, near
  // 200. All five carry it, so the sort cannot disturb the check.
  for (int i = 0; i < 5; ++i) euSource(i)->pre_height = 77;
  alignas(16) static u_long128 buf[256];
  u_long128* end = euExecWave(buf);
  // Environment 7, common data 17, the program 1, the records' tag and
  // head 2, then 8 per source.
  EXPECT_EQ(end - buf, 7 + 17 + 1 + 2 + 8 * 2);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(euSource(i)->pre_height == 77, i < 3) << i;
}

TEST_F(Spray, ManySourcesGoUnderSeveralTags) {
  water(200);
  spray(sources(40));
  alignas(16) static u_long128 buf[1024];
  u_long128* end = euExecWave(buf);
  // Walk the cnt tags behind the program's ref.
  const u32* q = reinterpret_cast<const u32*>(buf + 7 + 17 + 1);
  int records = 0, tags = 0;
  while (reinterpret_cast<const u_long128*>(q) < end) {
    // The low 16 bits of a DMA tag are its quadword count. One quadword of it is the head and a
    // record takes 8, so at most 31 records fit in 255; the 40 records need two tags. The division
    // by 8 drops the head.
    const u32 qwc = q[0] & 0xffff;
    EXPECT_LE(qwc, 255u);
    records += static_cast<int>(qwc / 8);
    ++tags;
    q += 4 * (1 + qwc);
  }
  EXPECT_EQ(records, 40);
  EXPECT_EQ(tags, 2);
  EXPECT_EQ(reinterpret_cast<const u_long128*>(q), end);
  // And VU1 draws every one of them.
  EXPECT_NO_FATAL_FAILURE(spray_frame());
}

TEST_F(Spray, TheSameSourcesScatterAlikeEveryFrame) {
  water(200);
  spray(sources(3));
  for (int i = 0; i < 3; ++i) {
    EuParam* p = euSource(i);
    p->sw = 1;
    p->fr = 20;
    p->ptcl = 4;
    p->scale = 4500;
    for (int k = 0; k < 3; ++k) p->color[k] = 180;
    p->color[3] = 110;
  }
  // With frame counts and colours held still, a difference between the two traces could only come
  // from the scatter itself.
  wqWaveGlobal.pause = 1;  // the bursts stand
  const auto first = trace([] { spray_frame(); });
  const auto second = trace([] { spray_frame(); });
  // Two empty traces would also be equal, so something must have been drawn.
  ASSERT_GT(sprites(first), 0u);
  ASSERT_EQ(first.size(), second.size());
  for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(first[i].value, second[i].value) << i;
}

TEST_F(Spray, AnEndedBurstDrawsNothing) {
  water(200);
  spray(sources(3));
  EXPECT_EQ(sprites(trace([] { spray_frame(); })), 0u);
}

}  // namespace
