#include "system/stagedata.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/ee/memory.h"
#include "system/memory.h"
#include "tools/lib/fhm.h"

namespace {

using Bytes = std::vector<uint8_t>;

u32* words(Bytes& b) { return reinterpret_cast<u32*>(b.data()); }
u8* at(Bytes& b, size_t off) { return b.data() + off; }

// Three packs: a plain one, an empty one, and one whose offset carries tag bits.
Bytes three_packs() {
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
u32* place(const Bytes& b, u32 at) {
  std::memcpy(ee_ptr<void>(at), b.data(), b.size());
  return ee_ptr<u32>(at);
}

TEST(Fhm, EmptyEntriesGiveNullFromTheDataAccessors) {
  u32* const saved[2] = {GameDataTop, SysDataTop};
  GameDataTop = place(three_packs(), MAIN_BUFF_START);
  SysDataTop = place(three_packs(), MAIN_BUFF_START + 0x1000);
  u8* const stage = reinterpret_cast<u8*>(GameDataTop);
  EXPECT_EQ(reinterpret_cast<u8*>(yGetDataAddr(0)), stage + 16);
  EXPECT_EQ(yGetDataAddr(1), nullptr);
  EXPECT_EQ(reinterpret_cast<u8*>(GetFHMAddress(GameDataTop, 1)), stage + 32) << "the plain accessor gives it";
  EXPECT_EQ(yGetDataAddr(3), nullptr) << "past the count";
  EXPECT_EQ(reinterpret_cast<u8*>(yGetSysDataAddr(2)), reinterpret_cast<u8*>(SysDataTop) + 96);
  EXPECT_EQ(yGetSysDataAddr(1), nullptr);
  SysDataTop = nullptr;
  EXPECT_EQ(yGetSysDataAddr(0), nullptr) << "before the resident data are read";
  GameDataTop = saved[0];
  SysDataTop = saved[1];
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
      continue;
    }
    ASSERT_NE(e, nullptr) << k.i << " in " << k.size;
    EXPECT_EQ(reinterpret_cast<u8*>(e), at(c, k.offset));
    EXPECT_EQ(n, k.entry_size) << k.i;
  }
  // Sizes run to the nearest larger offset, whatever the order of entries.
  u32 swapped[2] = {words(c)[1], words(c)[3]};
  words(c)[1] = swapped[1];
  words(c)[3] = swapped[0];
  ASSERT_NE(GetFHMEntry(words(c), size, 2, &n), nullptr);
  EXPECT_EQ(n, 16u);
  // A count whose table would not fit is refused.
  words(c)[0] = 0x40000000;
  EXPECT_EQ(GetFHMEntry(words(c), size, 0, &n), nullptr);
}

}  // namespace
