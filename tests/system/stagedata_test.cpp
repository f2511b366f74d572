/*
 * Builds small containers and stage blocks with the tool writers and reads them back, by raw
 * address, by size-checked entry and through the accessors that work on the loaded files. Those
 * accessors read the globals GameDataTop, SysDataTop and their sizes, so a test that sets them
 * saves the old values first and puts them back at the end. The last test looks at the writers
 * instead, comparing the records they lay out with the expected flags and offsets.
 */
#include "system/stagedata.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/ee/memory.h"
#include "system/memory.h"
#include "tests/common/place.h"
#include "tools/lib/fhm.h"
#include "tools/lib/stagedata_writer.h"

namespace {

using Bytes = std::vector<uint8_t>;

u32* words(Bytes& b) { return reinterpret_cast<u32*>(b.data()); }
u8* at(Bytes& b, size_t off) { return b.data() + off; }

// Three packs: a plain one, an empty one, and one whose offset carries tag bits.
Bytes three_packs() {
  // The count and three offsets fill 16 bytes, so entry 0 starts at 16, entry 1 at 32 and entry 2
  // at 96. The tag 3 sits in the low bits of the last offset, which is therefore stored as 99.
  tools::FhmWriter w;
  w.add(Bytes{1, 2, 3, 4, 5});
  w.add_empty();
  w.add(Bytes{9, 9, 9, 9}, 3);
  return w.build();
}

TEST(Fhm, EntriesAreFoundThroughMaskedOffsets) {
  Bytes c = three_packs();
  u32* p = words(c);
  EXPECT_EQ(GetFHMNum(p), 3);
  EXPECT_EQ(p[3] & 3, 3u) << "the writer keeps the tag bits";
  EXPECT_EQ(reinterpret_cast<u8*>(GetFHMAddress(p, 0)), at(c, 16));
  EXPECT_EQ(reinterpret_cast<u8*>(GetFHMAddress(p, 1)), at(c, 32));
  EXPECT_EQ(reinterpret_cast<u8*>(GetFHMAddress(p, 2)), at(c, 96)) << "low bits masked off";
  EXPECT_EQ(*reinterpret_cast<u8*>(GetFHMAddress(p, 2)), 9);
}

// The data files lie in main memory.
using testutil::place;

TEST(Fhm, EmptyEntriesGiveNullFromTheDataAccessors) {
  u32* const saved[2] = {GameDataTop, SysDataTop};
  const u32 saved_size[2] = {GameDataSize, SysDataSize};
  GameDataTop = place(three_packs(), MAIN_BUFF_START);
  // The second copy starts 0x1000 bytes further on, so the two files do not overlap and an address
  // tells which one an accessor used.
  SysDataTop = place(three_packs(), MAIN_BUFF_START + 0x1000);
  GameDataSize = SysDataSize = static_cast<u32>(three_packs().size());
  u8* const stage = reinterpret_cast<u8*>(GameDataTop);
  EXPECT_EQ(reinterpret_cast<u8*>(yGetDataAddr(0)), stage + 16);
  // Entry 1 has a valid offset and a range of its own, so null here means that its content counts
  // as empty, not that it lies out of range.
  EXPECT_EQ(yGetDataAddr(1), nullptr);
  EXPECT_EQ(reinterpret_cast<u8*>(GetFHMAddress(GameDataTop, 1)), stage + 32) << "the plain accessor gives it";
  EXPECT_EQ(yGetDataAddr(3), nullptr) << "past the count";
  EXPECT_EQ(reinterpret_cast<u8*>(yGetSysDataAddr(2)), reinterpret_cast<u8*>(SysDataTop) + 96);
  EXPECT_EQ(yGetSysDataAddr(1), nullptr);
  SysDataTop = nullptr;
  EXPECT_EQ(yGetSysDataAddr(0), nullptr) << "before the resident data are read";
  GameDataTop = saved[0];
  SysDataTop = saved[1];
  GameDataSize = saved_size[0];
  SysDataSize = saved_size[1];
}

TEST(Fhm, CheckedEntriesStayInsideTheContainer) {
  Bytes c = three_packs();
  const u32 size = static_cast<u32>(c.size());
  u32 n = 0;
  struct Case {
    int i;
    u32 size;
    ptrdiff_t offset;  // -1: refused
    u32 entry_size;
  };
  // An entry's size is the distance to the next offset: 32 - 16 = 16 for entry 0 and 96 - 32 = 64
  // for entry 1, while entry 2 runs to the container's end. The table needs 16 bytes, so a size of
  // 15 is one too few.
  const Case cases[] = {
      {0, size, 16, 16},
      {1, size, 32, 64},
      {2, size, 96, size - 96},
      {3, size, -1, 0},
      {-1, size, -1, 0},
      {0, 15, -1, 0} /* the offset table does not fit */,
      {2, 96, 96, 0} /* an entry may end at the container's end */,
      {2, 95, -1, 0},
  };
  for (const Case& k : cases) {
    u32* e = GetFHMEntry(words(c), k.size, k.i, &n);
    if (k.offset < 0) {
      EXPECT_EQ(e, nullptr) << k.i << " in " << k.size;
      // A refused entry has no size to compare, so n is left unchecked.
      continue;
    }
    ASSERT_NE(e, nullptr) << k.i << " in " << k.size;
    EXPECT_EQ(reinterpret_cast<u8*>(e), at(c, k.offset));
    EXPECT_EQ(n, k.entry_size) << k.i;
  }
  // Sizes run to the nearest larger offset, whatever the order of entries.
  u32 swapped[2] = {words(c)[1], words(c)[3]};
  // Entry 2 now starts at 16 and entry 0 at 96, so the nearest offset above entry 2 is entry 1's
  // 32, which gives 16 bytes.
  words(c)[1] = swapped[1];
  words(c)[3] = swapped[0];
  ASSERT_NE(GetFHMEntry(words(c), size, 2, &n), nullptr);
  EXPECT_EQ(n, 16u);
  // A count whose table would not fit is refused.
  words(c)[0] = 0x40000000;
  // At 4 bytes an offset, 0x40000000 entries need 2^32 bytes, which wraps to 0 in 32 bits; a check
  // that multiplied in that width would let this count pass.
  EXPECT_EQ(GetFHMEntry(words(c), size, 0, &n), nullptr);
}

TEST(Fhm, StageDataEntriesAreCheckedAgainstTheFileSize) {
  u32* const saved = GameDataTop;
  const u32 saved_size = GameDataSize;
  const Bytes file = three_packs();
  GameDataTop = place(file, MAIN_BUFF_START);
  u8* const stage = reinterpret_cast<u8*>(GameDataTop);
  u32 n = 0;
  GameDataSize = static_cast<u32>(file.size());
  EXPECT_EQ(reinterpret_cast<u8*>(yGetDataEntry(0, &n)), stage + 16);
  EXPECT_EQ(n, 16u);
  EXPECT_EQ(yGetDataEntry(1, &n), nullptr) << "empty";
  EXPECT_EQ(reinterpret_cast<u8*>(yGetDataEntry(2, &n)), stage + 96);
  EXPECT_EQ(yGetDataEntry(3, &n), nullptr) << "past the count";
  // 64 falls inside entry 1, which spans 32 to 96, so the offset of entry 2 is already beyond the
  // file.
  GameDataSize = 64;  // a file cut short: entry 2 lies past its end
  EXPECT_EQ(yGetDataEntry(2, &n), nullptr);
  EXPECT_EQ(yGetDataAddr(2), nullptr) << "the accessor checks the size too";
  GameDataTop = saved;
  GameDataSize = saved_size;
}

// The camera, light and route-link blocks carry the end marks their readers
// stop at, whatever flags the caller left in the records.
TEST(StageDataWriter, ListBlocksCarryTheirEndMarks) {
  rvCamMNG sel{};
  // Every low bit is set so that the expected values below show the selector flags being replaced,
  // not merged. In the rvCamNOR records only CAMNOR_LAST is managed by the writer and the bit 2
  // survives.
  sel.flg = 0xff;
  rvCamNOR nor{};
  nor.flg = CAMNOR_LAST | 2;
  Bytes cam = tools::camera_block({{sel, sel}, {sel}}, {nor, nor});
  ASSERT_EQ(cam.size(), 8 + 3 * sizeof(rvCamMNG) + 2 * sizeof(rvCamNOR));
  const auto* m = reinterpret_cast<const rvCamMNG*>(cam.data() + 8);
  EXPECT_EQ(m[0].flg, 0);
  // Records 0 and 1 form the first list and record 2 the second, so record 1 ends a list and
  // record 2 ends both its list and the block.
  EXPECT_EQ(m[1].flg, CAMMNG_ROUTE_END);
  EXPECT_EQ(m[2].flg, CAMMNG_ROUTE_END | CAMMNG_ALL_END);
  const auto* nr = reinterpret_cast<const rvCamNOR*>(m + 3);
  EXPECT_EQ(nr[0].flg, 2);
  EXPECT_EQ(nr[1].flg, CAMNOR_LAST | 2);
  EXPECT_FALSE(FHMBlockAbsent(reinterpret_cast<const u32*>(cam.data()), static_cast<u32>(cam.size())));

  Bytes light = tools::light_block({{rvLgtMNG{}}, {rvLgtMNG{}, rvLgtMNG{}}}, {LgtWorkDat{}});
  ASSERT_EQ(light.size(), 8 + 3 * sizeof(rvLgtMNG) + sizeof(LgtWorkDat));
  const auto* k = reinterpret_cast<const rvLgtMNG*>(light.data() + 8);
  EXPECT_EQ(k[0].flg, LGT_ROUTE_END);
  EXPECT_EQ(k[1].flg, 0);
  EXPECT_EQ(k[2].flg, LGT_ROUTE_END | LGT_ALL_END);

  RT_CONN start{};
  start.ortn = 3;
  RT_CONN link{};
  link.mode = RTCONN_LINK;
  Bytes links = tools::route_link_block(start, {{link}, {}});
  const auto* w = reinterpret_cast<const u32*>(links.data());
  EXPECT_EQ(w[0], RTCONN_VERSION);
  EXPECT_EQ(reinterpret_cast<const RT_CONN*>(links.data() + 16)->ortn, 3);
  const auto* c = reinterpret_cast<const RT_CONN*>(links.data() + 48);
  // The areas' records start at byte 48, after the header and the start record at 16. The first
  // area gives its link and an end mark, the empty second area gives an end mark alone, and one
  // final mark closes the block: four records.
  ASSERT_EQ(links.size(), 48 + 4 * sizeof(RT_CONN));
  EXPECT_EQ(c[0].mode, RTCONN_LINK);
  EXPECT_EQ(c[1].mode, RTCONN_AREA_END);
  EXPECT_EQ(c[2].mode, RTCONN_AREA_END);
  EXPECT_EQ(c[3].mode, RTCONN_ALL_END);
}

}  // namespace
