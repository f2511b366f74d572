#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "effects/framework/cvobjwork.h"
#include "tests/effects/framework/effect_fixture.h"

namespace {

// A particle that lives `life` steps and counts its steps in the command.
struct CParticleTest : CObject {
  struct CCommand {
    int steps;
  };
  s16 life;
  void Func(CCommand* c) {
    c->steps += 1;
    if (--life <= 0) m_stat0 = 0;
  }
};

// A particle of 20 bytes, as the scratchpad copy rounds it.
struct CParticle20 : CObject {
  u8 body[18];
};
static_assert(sizeof(CParticle20) == 20);

class Pools : public testutil::EffectWorld {};

template <class T>
std::vector<T*> search_all(CObjwork<T>& b, int n) {
  std::vector<T*> got;
  for (int i = 0; i < n; ++i) got.push_back(b.Search());
  return got;
}

TEST_F(Pools, SearchHandsOutTheBlockInOrderThenReusesFromTheHint) {
  CObjwork<CParticleTest> b;
  b.Reset(4);
  const auto got = search_all(b, 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(got[i], b.begin() + i) << i;
  EXPECT_EQ(b.Search(), nullptr) << "full";
  EXPECT_EQ(b.m_free.get(), b.end());

  got[0]->m_stat0 = 0;
  EXPECT_EQ(b.Search(got[1]), nullptr) << "free elements before the hint are not seen";
  EXPECT_EQ(b.Search(), got[0]);
  b.free();
}

// A hint at or past the high-water mark claims the element at the mark and
// moves the mark on: handing out the hinted element itself would leave it
// above the mark, to be handed out again when the mark reaches it.
TEST_F(Pools, AHintPastTheMarkClaimsTheElementAtTheMarkSoNoneIsHandedOutTwice) {
  CObjwork<CParticleTest> b;
  b.Reset(4);
  b.Search();
  std::vector<CParticleTest*> all = {b.begin()};
  for (const int hint : {1, 3}) {  // at the mark, past it
    b.begin()[1].m_stat0 = 0;
    b.m_free = b.begin() + 1;
    CParticleTest* const p = b.Search(b.begin() + hint);
    EXPECT_EQ(p, b.begin() + 1) << hint;
    EXPECT_EQ(b.m_free.get(), b.begin() + 2) << hint;
    if (hint == 3) all.push_back(p);
  }
  while (CParticleTest* p = b.Search()) all.push_back(p);
  EXPECT_EQ(all, (std::vector<CParticleTest*>{b.begin(), b.begin() + 1, b.begin() + 2, b.begin() + 3}));
  b.free();
}

TEST_F(Pools, WalksStopAtTheHighWaterMark) {
  CObjwork<CParticleTest> b;
  b.Reset(5);
  search_all(b, 3);
  b.begin()[1].m_stat0 = 0;
  b.begin()[4].m_stat0 = 1;  // set but never handed out
  std::vector<CParticleTest*> seen;
  for (CParticleTest* p = b.Begin(); p; p = b.Next(p)) seen.push_back(p);
  EXPECT_EQ(seen, (std::vector<CParticleTest*>{b.begin(), b.begin() + 2}));
  EXPECT_EQ(b.Next(b.begin() + 2), nullptr);
  b.free();
}

TEST_F(Pools, SetsOfBlocksSplitTheTotal) {
  struct Case {
    int total, sub;
    std::vector<int> blocks;
  };
  const Case cases[] = {{50, 25, {25, 25}}, {30, 25, {25, 5}}, {3, 8, {3}}};
  for (const Case& c : cases) {
    CObjworkS<CParticleTest> s;
    s.Reset(c.total, c.sub);
    std::vector<int> sizes;
    for (auto* n = s.m_objlist.first(); n != s.m_objlist.sentinel(); n = n->m_next) sizes.push_back(n->m_param.size());
    EXPECT_EQ(sizes, c.blocks) << c.total << "/" << c.sub;
    EXPECT_EQ(s.m_objlist.size(), static_cast<int>(c.blocks.size()));
    // Searches fill the blocks in list order, each element once.
    int found = 0;
    while (s.Search()) ++found;
    EXPECT_EQ(found, c.total);
    s.free();
  }
}

TEST_F(Pools, AFailedAllocationLeavesAnEmptyBlock) {
  CObjwork<CParticle20> b;
  testutil::begin_capture();
  b.Reset(1000);  // 20000 bytes: more than the largest pool block
  EXPECT_EQ(testutil::end_capture(), "buffer size over! 0x4e20hbyte?.\n");
  EXPECT_EQ(b.begin(), nullptr);
  EXPECT_EQ(b.capacity(), 0);
  EXPECT_EQ(b.Search(), nullptr);
  EXPECT_EQ(b.Begin(), nullptr);
}

TEST_F(Pools, EmitterIsReleasedTheFrameAfterItsLastParticleDies) {
  using Emitter = CObjParticle<CParticleTest>;
  auto* e = ee_ptr<Emitter>(getmem(sizeof(Emitter)));
  e->Reset(4, 2);
  e->m_command.steps = 0;
  const s16 lives[] = {1, 2, 2};
  for (s16 life : lives) e->Search()->life = life;
  _objwork* objw = &ObjWorkBuff[0];
  objw->stat0 = 6;
  objw->bun0 = 0;

  e->OnInit(objw);
  EXPECT_EQ(objw->bun0, 1);
  EXPECT_EQ(e->m_command.steps, 3);
  objw->bun0 = 2;
  e->OnDelete(objw);  // the pass in which the last particle dies
  EXPECT_EQ(objw->stat0, 6);
  EXPECT_EQ(e->m_command.steps, 5);
  e->OnDelete(objw);
  EXPECT_EQ(objw->stat0, 0);
  // The emitter went back to its pool last, after its blocks and nodes.
  EXPECT_EQ(getmem(sizeof(Emitter)), ee_addr(e));
}

TEST_F(Pools, ScratchpadCopyMovesWholeQuadwords) {
  CObjwork<CParticle20> b;
  b.Reset(3);
  search_all(b, 2);
  auto* bytes = reinterpret_cast<u8*>(b.begin());
  for (int i = 0; i < 64; ++i) bytes[i] = static_cast<u8>(i + 1);  // 60 of the block, 4 beyond
  u8* spad = ee_ptr<u8>(ee::kScratchBase + 0x1000);
  std::memset(spad, 0xee, 80);
  CObjwork<CParticle20>* out = ee_ptr<CObjwork<CParticle20>>(ee::kScratchBase + 0x3000);
  b.CopyToSPAD(spad, out);
  sceDmaSync(DmaChtoSPR, 0, 0);
  EXPECT_EQ(std::memcmp(spad, bytes, 64), 0) << "four quadwords";
  EXPECT_EQ(spad[64], 0xee);
  EXPECT_EQ(out->m_begin.raw(), ee_addr(spad));
  EXPECT_EQ(out->m_end.raw(), ee_addr(spad) + 60);
  EXPECT_EQ(out->m_free.raw(), ee_addr(spad) + 40);
  EXPECT_EQ(out->m_capacity, 3);
  b.free();
}

TEST_F(Pools, DumpMapsLiveAndFreeElements) {
  CObjwork<CParticleTest> b;
  b.Reset(53);
  search_all(b, 53);
  b.begin()[1].m_stat0 = 0;
  b.Dump(2, 7);
  EXPECT_EQ(screen_text(5, 2, 7), "0-" + std::string(48, '0'));
  EXPECT_EQ(screen_text(5, 2, 8), "000");
  b.free();
}

}  // namespace
