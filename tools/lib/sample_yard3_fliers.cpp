/*
 * Adds two fliers, two fixed objects and a spawner with three kinds of children to a placement
 * section that already holds the yard's records. Parameter rows are filled first and then appended
 * to their sub-tables, and each returned row number goes into whatever refers to it. That fixes
 * the order: children before the spawner's row, the spawner's row before its record. The records
 * come last, numbered on from those already in the table.
 */
#include "tools/lib/sample_yard3_fliers.h"

#include "stage/gimfix.h"
#include "stage/zalc.h"
#include "stage/zfly.h"
#include "stage/zwalk34.h"
#include "tools/lib/sample_yard3.h"

namespace tools {

namespace {

using namespace sample;

// Appends records to sub-table k; the index of the first.
template <class T>
s16 append(PlacementSection& s, TekiSection k, const std::vector<T>& rows) {
  return s.append(k, rows);
}

// The defaults name no hero route; passing a route and a distance ties the birth to the hero's
// progress instead, as the first cactus and the walker do on route 0.
ZAKO_BORN born(s16 herootno = -1, s32 heroot = 0) {
  ZAKO_BORN z{};
  z.herootno = herootno;
  z.heroot = heroot;
  z.bake = -1;
  return z;
}

ZAKO_SHUTUGEN yard_record(u16 stat, int species, int cnt, s16 row, float y) {
  // The index 0 is only a placeholder; add_yard3_fliers overwrites it once it knows where the
  // records land.
  return yard3_record(stat, species, cnt, row, 0, y);
}

// A record placed at its world point rather than on route 0 (route 0 runs
// along x).
ZAKO_SHUTUGEN world(ZAKO_SHUTUGEN r, float z = 0.0f) {
  r.myrootno = -1;
  // Route distance can serve as world x only because route 0 is straight and starts at x 0. The
  // height set earlier in posi[1] is kept.
  r.posi[0] = static_cast<float>(r.myroot);
  r.posi[2] = z;
  return r;
}

}  // namespace

void add_yard3_fliers(PlacementSection& s) {
  ZAKO_FLY00 f0{};
  f0.zgene = born();
  f0.posi[0] = kY3Fly0Cnt + kY3Fly0Ahead;
  // Subtracting raises the point, as y points down.
  f0.posi[1] = kY3Fly0Y - kY3Fly0Up;
  f0.posi[3] = 1.0f;
  f0.time = kY3Fly0Time;
  f0.wait = kY3Fly0Wait;
  ZAKO_FLY01 f1{};
  f1.zgene = born();
  f1.rno = 0;
  f1.mcn = kY3Fly1To;
  f1.ofs = static_cast<s32>(kY3Fly1Y);
  f1.dummy = 1;
  f1.time = kY3Fly1Time;
  f1.type = 1;
  GIMM_FIX00 c0{};
  c0.zgene = born(0, kY3CactusTrigger);
  c0.zgene.look = 1;
  GIMM_FIX00 c1{};
  c1.zgene = born();
  c1.pad0 = 30;
  ZAKO_WALK34 sp{};
  sp.zgene = born();
  // Equals the number of child rows appended for sp.tbl, just as ntbl2 equals the single scope row
  // behind sp.tbl2. Change count and rows together.
  sp.ntbl = 3;
  sp.nage = 3;
  sp.wait = kY3SpawnWait;
  sp.time = kY3SpawnTime;
  sp.res0 = 1;
  sp.ntbl2 = 1;
  sp.res1 = kY3SpawnMost;
  HERO_ROOT_HANI scope{};
  scope.root1 = kY3ScopeFrom;
  scope.root2 = kY3ScopeTo;
  scope.rootno0 = 0;
  ZAKO_JALC00 jump{};
  jump.zgene = born();
  jump.pad0 = -1;
  jump.juryoku = 0.5f;
  jump.time = kY3ChildTime;
  jump.posi[0] = kY3SpawnCnt + kY3JumpAhead;
  jump.posi[2] = kY3JumpSide;
  jump.posi[3] = 1.0f;
  ZAKO_FALC00 fly{};
  fly.zgene = born();
  fly.pad2 = -1;
  fly.time = kY3ChildTime;
  fly.juryoku = 1;
  fly.posi[0] = kY3SpawnCnt;
  fly.posi[1] = kY3SpawnY - kY3FlyUp;
  fly.posi[3] = 1.0f;
  ZAKO_WALC00 walk{};
  walk.zgene = born(0, kY3WalkerWakes);
  walk.walkpara.walkspd = 0x1000;
  walk.walkpara.jumphigh = 40;
  walk.walkpara.jumptime = 20;
  walk.walkpara.target0 = walk.walkpara.target1 = -1;
  walk.walkpara.tachido = -1;
  walk.myrootno = -1;
  walk.test = 1;

  const s16 fly0 = append(s, TS_ZAKO_FLY00, std::vector<ZAKO_FLY00>{f0});
  const s16 fly1 = append(s, TS_ZAKO_FLY01, std::vector<ZAKO_FLY01>{f1});
  // Both rows go in with one call, so they are neighbours: fix is the first cactus and fix + 1 the
  // second.
  const s16 fix = append(s, TS_GIMM_FIX00, std::vector<GIMM_FIX00>{c0, c1});
  sp.tbl2 = append(s, TS_HERO_ROOT_HANI, std::vector<HERO_ROOT_HANI>{scope});
  const s16 j = append(s, TS_ZAKO_JALC00, std::vector<ZAKO_JALC00>{jump});
  const s16 f = append(s, TS_ZAKO_FALC00, std::vector<ZAKO_FALC00>{fly});
  const s16 w = append(s, TS_ZAKO_WALC00, std::vector<ZAKO_WALC00>{walk});
  ZAKO_SHUTUGEN2 kids[3] = {};
  // Columns are stat, row in that kind's sub-table, and species. Each stat must stay paired with
  // the row from its own sub-table.
  const s16 kinds[3][3] = {{0x803, j, kY3JumperSpecies}, {0x804, f, kY3FlyerSpecies}, {0x805, w, kY3WalkerSpecies}};
  for (int i = 0; i < 3; ++i) {
    kids[i].stat = kinds[i][0];
    kids[i].option = kinds[i][1];
    kids[i].tekipic = kinds[i][2];
  }
  sp.tbl = append(s, TS_ZAKOSHUTUGEN2, std::vector<ZAKO_SHUTUGEN2>{kids[0], kids[1], kids[2]});
  // The row is copied here, so tbl and tbl2 must be filled in before this.
  const s16 spawner = append(s, TS_ZAKO_WALK34, std::vector<ZAKO_WALK34>{sp});

  std::vector<ZAKO_SHUTUGEN> recs = {
      world(yard_record(0x801, kY3Fly0Species, kY3Fly0Cnt, fly0, kY3Fly0Y)),
      yard_record(0x802, kY3Fly1Species, kY3Fly1Cnt, fly1, kY3Fly1Y),
      yard_record(0x200A, kY3CactusSpecies, kY3Cactus0Cnt, fix, kY3CactusDepth),
      world(yard_record(0x200A, kY3CactusVpoSpecies, kY3Cactus1Cnt, static_cast<s16>(fix + 1), kY3CactusVpoY),
            kY3CactusVpoSide),
      yard_record(UG_SPAWNER_TYPE, 0, kY3SpawnCnt, spawner, kY3SpawnY),
  };
  const Bytes& t = s.tables.at(TS_ZAKOSHUTUGEN);
  // Converts the table's byte size to a record count, and must be read before the append below.
  // With 6 records present, the five new ones become 6 to 10.
  const auto first = static_cast<s16>(t.size() / sizeof(ZAKO_SHUTUGEN));
  // Out-flag numbers follow the records'.
  for (size_t i = 0; i < recs.size(); ++i) recs[i].index = static_cast<s16>(first + i);
  append(s, TS_ZAKOSHUTUGEN, recs);
  // List 0 gets the same numbers as the records' index fields.
  for (size_t i = 0; i < recs.size(); ++i) s.lists[0].push_back(static_cast<int16_t>(first + i));
}

}  // namespace tools
