/*
 * Checks the byte layout that the placement writer produces by reading values back from fixed
 * offsets in the returned buffers. The tests work outwards from one placement section to a block
 * whose offset table leads to such sections, and then take the item section by itself. Expected
 * offsets are written as sums of header, table and list sizes, so a changed record size or part
 * order shows up as a wrong value at a known place. Input that cannot be encoded has to throw
 * std::invalid_argument.
 */
#include "tools/lib/placement_writer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <vector>

#include "system/stagedata.h"
#include "tools/lib/route_writer.h"

namespace {

using tools::Bytes;

// Uses memcpy because an offset into a byte buffer need not be aligned for T. Nothing checks the
// range, so off + sizeof(T) has to stay within the buffer.
template <class T>
T at(const Bytes& b, size_t off) {
  T v;
  std::memcpy(&v, b.data() + off, sizeof v);
  return v;
}

TEST(PlacementWriter, SectionsHaveFortyHeaderWordsTablesFromByte80AndClosedLists) {
  tools::PlacementSection s;
  s.set(TS_ZAKO_WALK10, std::vector<u8>(6, 0xaa));
  s.set(TS_BAKE, std::vector<BAKE_PARA>(2));
  s.lists[0] = {3, 1};
  s.lists[64] = {2};
  const Bytes b = tools::build_placement_section(s);
  EXPECT_EQ(at<s16>(b, 0), 40);
  EXPECT_EQ(at<s16>(b, 2 + 2 * TS_ZAKO_WALK10), 6);
  // The header word gives the table's size in bytes, not its record count: two BAKE_PARA records
  // read as 64.
  EXPECT_EQ(at<s16>(b, 2 + 2 * TS_BAKE), 64);
  EXPECT_EQ(at<s16>(b, 2 + 2 * TS_ZAKO_FLIC00), 0);
  EXPECT_EQ(at<s16>(b, 78), 0) << "the header's padding";
  EXPECT_EQ(b[80], 0xaa);
  const size_t lists = 80 + 6 + 64;
  EXPECT_EQ(at<s16>(b, lists), 3);
  EXPECT_EQ(at<s16>(b, lists + 2), 1);
  EXPECT_EQ(at<s16>(b, lists + 4), -1);
  EXPECT_EQ(at<s16>(b, lists + 6), -1) << "list 1 is empty";
  // List 0 takes 6 bytes with its -1, lists 1 to 63 are a lone -1 of 2 bytes, and list 64 takes 4.
  // From 150 that makes 286.
  EXPECT_EQ(b.size(), lists + 6 + 63 * 2 + 4);
  EXPECT_EQ(at<s16>(b, b.size() - 4), 2);

  s.set(TS_ZAKO_WALK10, std::vector<u8>(5));
  EXPECT_THROW(tools::build_placement_section(s), std::invalid_argument) << "tables are of 16-bit words";
}

TEST(PlacementWriter, TheBlockHasEightStageEntriesThenThreePerAreaOn16ByteBoundaries) {
  const Bytes routes = tools::build_enemy_route_section({tools::route_from_points({{0, 0, 0}, {10, 0, 0}}, false)});
  const Bytes b = tools::build_placement_block({{}, {{}, {}, routes}});
  ASSERT_EQ(at<u32>(b, 0), 8u + 2 * 3);
  for (u32 i = 0; i < 14; ++i) {
    const u32 off = at<u32>(b, 4 + 4 * i);
    EXPECT_EQ(off % 16, 0u) << i;
    EXPECT_EQ(off, off & FHM_OFFSET_MASK) << "masked and unmasked agree";
  }
  for (int i = 0; i < 8; ++i) EXPECT_EQ(at<u32>(b, at<u32>(b, 4 + 4 * i)), FHM_EMPTY) << "stage entry " << i;
  // The eight stage offsets fill bytes 4 to 35, then an area takes 12 bytes: placement, items,
  // enemy routes. Area 1's item offset is therefore at 52.
  const u32 items = at<u32>(b, 36 + 12 * 1 + 4);
  EXPECT_EQ(at<s32>(b, items), 0) << "itemcnt";
  EXPECT_EQ(tools::build_item_section_empty().size(), 16u + 36 + 132);
  const u32 enemy = at<u32>(b, 36 + 12 * 1 + 8);
  EXPECT_EQ(at<s32>(b, enemy), 1);
  EXPECT_EQ(at<u32>(b, at<u32>(b, 36 + 8)), 0u) << "area 0 has no enemy routes";
  EXPECT_EQ(at<s16>(b, at<u32>(b, 36)), 40) << "an empty placement section";
}

TEST(PlacementWriter, ItemSectionsHoldRecordsThenExistBitsAndKindNibblesOfTheFirst256) {
  std::vector<tools::ItemRecord> items(300);
  for (size_t i = 0; i < items.size(); ++i) {
    items[i].si.pos[0] = static_cast<float>(i);
    items[i].kind = static_cast<int>(i % 16);
  }
  const Bytes b = tools::build_item_section(items);
  const ITEM_DATA_HEAD h = at<ITEM_DATA_HEAD>(b, 0);
  EXPECT_EQ(h.itemcnt, 300);
  EXPECT_EQ(h.sisize, 300 * 32);
  EXPECT_EQ(h.flagsize, 36);
  EXPECT_EQ(h.dispsize, 132);
  ASSERT_EQ(b.size(), 16u + 300 * 32 + 36 + 132);
  EXPECT_EQ(at<float>(b, 16 + 32 * 299), 299.0f);
  const size_t exist = 16 + 300 * 32, kinds = exist + 36;
  EXPECT_EQ(at<u32>(b, exist), 0xffffffffu);
  EXPECT_EQ(at<u32>(b, exist + 28), 0xffffffffu);
  EXPECT_EQ(at<u32>(b, exist + 32), 0u) << "items past 256 are not placed";
  // Item 0 sits in the lowest nibble, so kinds 0 to 7 read as 0x76543210.
  EXPECT_EQ(at<u32>(b, kinds), 0x76543210u);
  EXPECT_EQ(at<u32>(b, kinds + 4), 0xfedcba98u);
  EXPECT_EQ(at<u32>(b, kinds + 4 * 32), 0u);

  items.resize(1);
  // A kind has four bits, so 15 is the largest that fits.
  items[0].kind = 16;
  EXPECT_THROW(tools::build_item_section(items), std::invalid_argument);
}

}  // namespace
