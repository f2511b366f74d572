/*
 * Adds the parameter rows of the winds and small gimmicks to area 3's placement section, with the
 * spawn records that point at them, and supplies the two pits and the door's collision box. Each
 * parameter kind has its own table, and a record names its row by position there. Row numbers are
 * therefore read from the table sizes first, and rows and records are appended only afterwards.
 */
#include "tools/lib/sample_yard3_winds.h"

#include "stage/gimgum.h"
#include "stage/gimwind.h"
#include "tools/lib/sample_items.h"
#include "tools/lib/sample_yard3.h"

namespace tools::sample {

void add_yard3_wind_pits(Area& a) {
  add_yard3_pit(a, kY3UpFrom, kY3UpTo, kY3UpPitDepth, kAttrPit);
  add_yard3_pit(a, kY3BallPitX0, kY3BallPitX1, kY3PitDepth, kAttrPit);
}

}  // namespace tools::sample

namespace tools {

namespace {

using namespace sample;

// Adds raw record bytes at the end of table k, so rows already there keep their numbers.
template <class T>
void append(PlacementSection& s, TekiSection k, const std::vector<T>& records) {
  const Bytes b = record_bytes(records);
  Bytes& t = s.tables.at(static_cast<size_t>(k));
  t.insert(t.end(), b.begin(), b.end());
}

// The row count of table k, which is also the number the next appended row will get.
int rows(const PlacementSection& s, TekiSection k, size_t size) {
  return static_cast<int>(s.tables.at(static_cast<size_t>(k)).size() / size);
}

}  // namespace

void add_yard3_winds(PlacementSection& s) {
  GIMM_WND00 whirl{};
  whirl.zgene = yard3_at_once();
  whirl.type = kY3WhirlRow;
  ITEM_JUMP00 hop{}, toss{};
  hop.zgene = toss.zgene = yard3_at_once();
  hop.type = 0;
  toss.type = 1;
  hop.spd = toss.spd = kY3ThrowSpeed;
  GIMM_WND10 up{};
  up.zgene = yard3_at_once();
  up.height = kY3UpHeight;
  up.tg0 = kY3UpFrom;
  up.tg1 = kY3UpTo;
  ITEM_SWIT00 sw{};
  // The door's swid below must hold the same number, or the switch would not open it.
  sw.out = kY3SwitchId;
  sw.cnt = 1;
  GIMM_DOOR00 door{};
  door.zgene = yard3_at_once();
  door.swid = kY3SwitchId;
  GIMM_GUM00 ball{};
  ball.zgene = yard3_at_once();
  // The ends are 4250 and 3950 on a pit from 4000 to 4300, so the near end hangs over solid
  // ground, 50 before the edge.
  ball.mcn1 = kY3BallEnd1;
  ball.ypos1 = kY3BallY;
  ball.wait = kY3BallWait;
  ball.move = 1;
  ball.time = kY3BallTime;
  ball.mcn0 = kY3BallEnd0;
  ball.ypos0 = kY3BallY;

  // Valid only until the appends below: called after them, it would give the number past the new
  // row.
  const auto row = [&s](TekiSection k, size_t size) { return static_cast<s16>(rows(s, k, size)); };
  const int first = rows(s, TS_ZAKOSHUTUGEN, sizeof(ZAKO_SHUTUGEN));
  std::vector<ZAKO_SHUTUGEN> placed = {
      yard3_record(0x2001, kY3WhirlSpecies, kY3WhirlCnt, row(TS_GIMM_WND00, sizeof whirl), 0),
      yard3_record(0x2000, kY3HopSpecies, kY3HopCnt, row(TS_ITEM_JUMP00, sizeof hop), 0),
      yard3_record(0x2000, kY3ThrowSpecies, kY3ThrowCnt, static_cast<s16>(row(TS_ITEM_JUMP00, sizeof hop) + 1), 0),
      yard3_record(0x2008, 0, (kY3UpFrom + kY3UpTo) / 2, row(TS_GIMM_WND10, sizeof up), 0),
      yard3_record(0x4101, 24, kY3SwitchCnt, row(TS_ITEM_SWIT00, sizeof sw), 0),
      yard3_record(0x2009, kY3DoorSpecies, kY3DoorCnt, row(TS_GIMM_DOOR00, sizeof door), 0),
      yard3_record(0x2002, kY3BallSpecies, kY3BallCnt, row(TS_GIMM_GUM00, sizeof ball), 0, kY3BallY),
  };
  // The cannon's flight passes over the usual spawn point of the whirlwind.
  placed[0].heroot = static_cast<u16>(kY3WhirlSpawn);
  // A record's index is its row in the whole table, not in this batch: with 10 records there
  // already, these seven become 10 to 16.
  for (size_t i = 0; i < placed.size(); ++i) {
    placed[i].index = static_cast<s16>(first + static_cast<int>(i));
    s.lists[0].push_back(placed[i].index);
  }
  append(s, TS_GIMM_WND00, std::vector<GIMM_WND00>{whirl});
  // The hop must stay first, as the throwing stand's record refers to the row after it.
  append(s, TS_ITEM_JUMP00, std::vector<ITEM_JUMP00>{hop, toss});
  append(s, TS_GIMM_WND10, std::vector<GIMM_WND10>{up});
  append(s, TS_ITEM_SWIT00, std::vector<ITEM_SWIT00>{sw});
  append(s, TS_GIMM_DOOR00, std::vector<GIMM_DOOR00>{door});
  append(s, TS_GIMM_GUM00, std::vector<GIMM_GUM00>{ball});
  append(s, TS_ZAKOSHUTUGEN, placed);
}

Bytes sample_yard3_door_hit_map() {
  // The origin is the middle of the door's foot and up is negative y: 40, 160, 120 gives (-20,
  // -160, -60) to (20, 0, 60).
  const auto& d = kY3DoorSize;
  return solid_box_hit_map({-d[0] / 2, -d[1], -d[2] / 2}, {d[0] / 2, 0, d[2] / 2});
}

}  // namespace tools
