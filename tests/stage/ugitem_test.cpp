/*
 * Checks the loose items of an area, which one manager object handles together, and the
 * single-item hit job that decides what a pick-up gives. For the manager tests a block with an
 * item section is started, the manager is looked up among the objects, and each frame runs it
 * once; its first frame imports the section's exist bits and kinds into global flag arrays. The
 * hit job is called directly with a position, a kind and a buffer of sound slots. Life, stock and
 * the gem and extra counters are globals, so the fixture sets them before each test. The last
 * tests cover the stone colours and the packing of the flags.
 */
#include "stage/ugitem.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "stage/ugitemse.h"
#include "stage/ugzako.h"
#include "stage/zballoon.h"
#include "tests/stage/zako_fixture.h"

namespace {

using testutil::ZakoStage;
using tools::Bytes;
using tools::ItemRecord;

ItemRecord item(float x, float y, float z, int kind) {
  ItemRecord r;
  r.si.pos[0] = x;
  r.si.pos[1] = y;
  r.si.pos[2] = z;
  r.si.pos[3] = 1.0f;
  r.kind = kind;
  return r;
}

// The hero on route 0 at x = 1000; an area whose item section holds the
// given items, and its item manager.
struct LooseItems : ZakoStage {
  static constexpr float kHeroX = 1000.0f;
  // Where an item's cylinder meets the hero's body.
  static constexpr float kChest = -12.0f;

  void SetUp() override {
    ZakoStage::SetUp();
    // Life must be above zero here, because without it no item is picked up at all.
    GameGbl.pirLife[0] = 2;
    GameGbl.pirZanki[0] = 5;
    UgDebDPcnt = 0;
    UgDebEXcnt = 0;
    std::memset(ugitemflagX, 0, sizeof ugitemflagX);
    // The collectibles key their words at once.
    sound_ready();
  }
  void TearDown() override {
    UgDebDPcnt = 0;
    UgDebEXcnt = 0;
    UgDebM_Elf = 0;
    ZakoStage::TearDown();
  }

  // The block of one area with these item section bytes.
  static Bytes block(const Bytes& section) {
    return tools::build_placement_block({{tools::build_placement_section({}), section, {}}});
  }
  std::string area(const Bytes& section) {
    std::string out = start(block(section));
    auto m = objects(0x1000, 2);
    // An EXPECT is used because an ASSERT cannot stand in a function that returns a value. If the
    // manager is missing it stays null, and frame() must not be called then.
    EXPECT_EQ(m.size(), 1u);
    manager = m.empty() ? nullptr : m[0];
    return out;
  }
  std::string frame() {
    return console([&] { I_Main(manager); });
  }
  bool collected(int i) const { return uggetItemFlag(i, ugitemflag) != 0; }
  bool near(int i) const { return uggetItemFlag(i, ugitemflagD) != 0; }

  OBJWORK* manager = nullptr;
};

// Clears item i's exist bit in section bytes.
void clear_exist(Bytes& section, int n_items, int i) {
  // The exist bits follow the head and all item records, 32 items to a word. Item 2 of 4 is bit 2
  // of the first word, while item 40 would be bit 8 of the second. The count must therefore be the
  // one the section was built with.
  const size_t at = sizeof(ITEM_DATA_HEAD) + sizeof(SI_WORK) * static_cast<size_t>(n_items) + 4 * (i / 32);
  u32 w;
  std::memcpy(&w, &section[at], 4);
  w &= ~(1u << (i % 32));
  std::memcpy(&section[at], &w, 4);
}

TEST_F(LooseItems, NearMeansWithin4096UnitsInclusiveAndOnlyPlacedItemsCount) {
  // Kind 4 is taken without contact by whatever item is tested.
  std::vector<ItemRecord> items = {item(kHeroX + 4096.0f, 0, 0, 4), item(kHeroX + 4096.01f, 0, 0, 4),
                                   item(kHeroX, 0, 0, 4), item(kHeroX - 4096.0f, 0, 0, 6)};
  Bytes s = tools::build_item_section(items);
  // Item 2 stands right on the hero, so only its missing exist bit can keep it from being near and
  // collected.
  clear_exist(s, 4, 2);
  area(s);
  frame();
  const struct {
    int i;
    bool near, got;
  } cases[] = {{0, true, true}, {1, false, false}, {2, false, false}, {3, true, true}};
  for (const auto& c : cases) {
    EXPECT_EQ(near(c.i), c.near) << "item " << c.i;
    EXPECT_EQ(collected(c.i), c.got) << "item " << c.i;
  }
  // Only item 0 is both placed, near and of kind 4. Item 3 is collected too, but kind 6 does not
  // count as an extra.
  EXPECT_EQ(UgDebEXcnt, 1);

  // Collected items are neither tested nor drawn again.
  frame();
  EXPECT_FALSE(near(0));
  EXPECT_EQ(UgDebEXcnt, 1);
}

TEST_F(LooseItems, TheAreaStartPrintsTheFlagsBeforeAndAfterTheImport) {
  area(tools::build_item_section({item(9000, 0, 0, 0), item(9000, 0, 0, 1)}));
  const std::string out = frame();
  // Two placed items set bits 0 and 1, so the first number goes from 0 to 3 with the import.
  EXPECT_EQ(out, "0-0\n3-0\n");
  EXPECT_EQ(manager->bun0, 1);
  EXPECT_EQ(uggetItemFlag2(1, ugitemflag2), 1);
  const float spin = manager->rot[1];
  frame();
  // The step is pi / 64, one full turn in 128 frames.
  EXPECT_NEAR(manager->rot[1] - spin, 0.0490874f, 1e-6f);
}

TEST_F(LooseItems, AnAreaWithoutAnItemSectionKeepsNoItemsOfTheLastArea) {
  area(tools::build_item_section({item(kHeroX + 100.0f, 0, 0, 0)}));
  frame();
  ASSERT_EQ(ugitemflagX[0], 1);
  ASSERT_TRUE(near(0));
  // The next area's item section is refused (too short for its head).
  const std::string out = area(Bytes(8, 0));
  ASSERT_EQ(itemdataflag, -1) << out;
  frame();
  EXPECT_EQ(ugitemflagX[0], 0);
  EXPECT_FALSE(near(0));
}

TEST_F(LooseItems, MoreThan256ItemsAreCutTo256WithALine) {
  std::vector<ItemRecord> items;
  for (int i = 0; i < 300; ++i) items.push_back(item(kHeroX + 100000.0f + static_cast<float>(i), 0, 0, 0));
  // Record 255 is the last one kept, and its own x value shows that the kept list reaches that
  // far. The other items lie far outside the 4096 units, so none is collected meanwhile.
  items[255].si.pos[0] = 1.0f;
  area(tools::build_item_section(items));
  const std::string out = frame();
  EXPECT_TRUE(has_line(out, "item data: 300 items, the first 256 kept")) << out;
  EXPECT_EQ(ee_ptr<SI_WORK>(static_cast<u32>(manager->reg0))[255].pos[0], 1.0f);
  // Word 7 covers items 224 to 255, all placed, so all its 32 bits are set and it reads as -1.
  // Word 8 would start with item 256, which is cut.
  EXPECT_EQ(ugitemflagX[7], -1);
  EXPECT_EQ(ugitemflagX[8], 0) << "the flags are read after all 300 records";
}

TEST_F(LooseItems, WithoutLifeNothingIsPickedUp) {
  // One item needs contact and the other does not, so both ways of collecting are shown to depend
  // on life. The second frame proves that a refused item stays available.
  area(tools::build_item_section({item(kHeroX, kChest, 0, 0), item(kHeroX, 0, 0, 4)}));
  GameGbl.pirLife[0] = 0;
  frame();
  EXPECT_FALSE(collected(0));
  EXPECT_FALSE(collected(1));
  EXPECT_EQ(UgDebDPcnt, 0);
  GameGbl.pirLife[0] = 1;
  frame();
  EXPECT_TRUE(collected(0));
  EXPECT_TRUE(collected(1));
  EXPECT_EQ(UgDebDPcnt, 1);
}

// ItemHitJob of one item at the hero (or far from it), with a thrown enemy
// of some strength on it when asked.
struct ItemHit : LooseItems {
  void SetUp() override {
    LooseItems::SetUp();
    // An empty section leaves only the items that the tests pass to the hit job themselves.
    area(tools::build_item_section({}));
  }
  void TearDown() override {
    if (bln) InitObjWork(bln);
    LooseItems::TearDown();
  }
  OBJWORK* thrown(float strength) {
    bln = SearchOBJWORK(SysGbl.objwork, SysGbl.n_objw);
    InitObjWork(bln);
    bln->stat0 = BLN_FAMILY;
    bln->stat1 = BLN_TYPE_NORMAL;
    bln->Work = ee_ptr<void>(getmem(ZAKO_WORK_BLOCK));
    std::memset(bln->Work.get(), 0, ZAKO_WORK_BLOCK);
    static_cast<ZAKO_WORK4*>(bln->Work.get())->flag = 1;
    bln->freg7 = strength;
    // Where its cylinder meets the stone's, which starts 24 above it.
    for (int k = 0; k < 3; ++k) bln->posi[k] = at[k];
    // Up is negative y, so the enemy hangs at -52, 40 above an item at -12.
    bln->posi[1] -= 40.0f;
    bln->posi[3] = 1.0f;
    return bln;
  }
  float at[4] = {kHeroX, kChest, 0.0f, 1.0f};
  // 500 units away is out of touch, yet kinds 4, 6 and 8 are still taken from here.
  float far[4] = {kHeroX + 500.0f, kChest, 0.0f, 1.0f};
  s32 sebuf[UG_ITEM_MAIN_SLOTS] = {};
  OBJWORK* bln = nullptr;
};

TEST_F(ItemHit, KindsGiveTheirPickUps) {
  // A double heart at life 2 leaves 3, and the stock stops at 99. A small gem adds 1 and a large
  // one 5, both doubled with the elf. The stock grows by one only when the gem count passes 100:
  // 95 + 10 = 105 and 99 + 5 = 104 do so, but 105 + 10 = 115 does not. A se_no of 0 means that no
  // slot is used.
  const struct {
    const char* what;
    int kind, life, stock, dp, elf;
    bool touching;
    int result, life_after, stock_after, dp_after, se_no;
  } cases[] = {
      {"double heart at 2", 3, 2, 5, 0, 0, true, UG_ITEM_GOT, 3, 5, 0, 2068},
      {"heart at 1", 2, 1, 5, 0, 0, true, UG_ITEM_GOT, 2, 5, 0, 2069},
      {"heart out of reach", 2, 1, 5, 0, 0, false, UG_ITEM_NONE, 1, 5, 0, 0},
      {"extra life at 99", 5, 2, 99, 0, 0, true, UG_ITEM_GOT, 2, 99, 0, 0},
      {"extra life at 5", 5, 2, 5, 0, 0, true, UG_ITEM_GOT, 2, 6, 0, 0},
      {"small gem", 0, 2, 5, 7, 0, true, UG_ITEM_COLLECTIBLE, 2, 5, 8, 0},
      {"small gem with the elf", 0, 2, 5, 7, 1, true, UG_ITEM_COLLECTIBLE, 2, 5, 9, 0},
      {"large gem with the elf from 95", 1, 2, 5, 95, 1, true, UG_ITEM_COLLECTIBLE, 2, 6, 105, 0},
      {"large gem with the elf from 105", 1, 2, 5, 105, 1, true, UG_ITEM_COLLECTIBLE, 2, 5, 115, 0},
      {"large gem from 99", 1, 2, 5, 99, 0, true, UG_ITEM_COLLECTIBLE, 2, 6, 104, 0},
      {"gem out of reach", 0, 2, 5, 7, 0, false, UG_ITEM_NONE, 2, 5, 7, 0},
      {"kind 6 far away", 6, 2, 5, 0, 0, false, UG_ITEM_GOT, 2, 5, 0, 2072},
      {"kind 8 far away", 8, 2, 5, 0, 0, false, UG_ITEM_GOT, 2, 5, 0, 2086},
      {"key", 17, 2, 5, 0, 0, true, UG_ITEM_GOT, 2, 5, 0, 2077},
      {"touch target", 10, 2, 5, 0, 0, true, UG_ITEM_TOUCHED, 2, 5, 0, 0},
      {"kind 39", 39, 2, 5, 0, 0, true, UG_ITEM_NONE, 2, 5, 0, 0},
      {"kind -1", -1, 2, 5, 0, 0, true, UG_ITEM_NONE, 2, 5, 0, 0},
      {"no life", 3, 0, 5, 0, 0, true, UG_ITEM_NO_LIFE, 0, 5, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    GameGbl.pirLife[0] = c.life;
    GameGbl.pirZanki[0] = c.stock;
    UgDebDPcnt = c.dp;
    UgDebM_Elf = c.elf;
    // With all slots free, the request of each case lands in slot 0, where it is checked.
    std::memset(sebuf, 0, sizeof sebuf);
    float pos[4];
    std::memcpy(pos, c.touching ? at : far, sizeof pos);
    EXPECT_EQ(ItemHitJob(pos, c.kind, 0, sebuf, UG_ITEM_MAIN_SLOTS), c.result);
    EXPECT_EQ(GameGbl.pirLife[0], c.life_after);
    EXPECT_EQ(GameGbl.pirZanki[0], c.stock_after);
    EXPECT_EQ(UgDebDPcnt, c.dp_after);
    EXPECT_EQ(static_cast<u32>(sebuf[0]), c.se_no ? (static_cast<u32>(c.se_no) | UG_SE_ON) : 0u);
  }
}

TEST_F(ItemHit, ASecondExtraAddsItsOwnSound) {
  EXPECT_EQ(ItemHitJob(far, 4, 0, sebuf, UG_ITEM_MAIN_SLOTS), UG_ITEM_GOT);
  EXPECT_EQ(ItemHitJob(far, 4, 0, sebuf, UG_ITEM_MAIN_SLOTS), UG_ITEM_GOT);
  EXPECT_EQ(UgDebEXcnt, 2);
  // The first extra takes slot 0. The second asks for 2090 again in slot 1 and adds 2091 in slot
  // 2, since the counter has then reached 2.
  const u32 want[] = {2090 | UG_SE_ON, 2090 | UG_SE_ON, 2091 | UG_SE_ON, 0};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(static_cast<u32>(sebuf[i]), want[i]) << i;
}

TEST_F(ItemHit, AStoneBreaksOnlyUnderTheStrengthItNeeds) {
  // type2 is the strength a stone needs, and reaching it is enough: 2.0 breaks a stone of 2, while
  // 1.9 does not.
  const struct {
    int type2;
    float strength;
    int result;
  } cases[] = {{2, 1.0f, UG_ITEM_NONE},   {2, 1.9f, UG_ITEM_NONE},   {2, 2.0f, UG_ITEM_BROKEN},
               {2, 3.0f, UG_ITEM_BROKEN}, {1, 1.0f, UG_ITEM_BROKEN}, {3, 2.0f, UG_ITEM_NONE}};
  for (const auto& c : cases) {
    thrown(c.strength);
    EXPECT_EQ(ItemHitJob(at, 37, c.type2, sebuf, UG_ITEM_MAIN_SLOTS), c.result)
        << "type2 " << c.type2 << " strength " << c.strength;
    // Each enemy is removed before the next case: the one of strength 3 would otherwise still be
    // there to break the stone that needs 3.
    InitObjWork(bln);
  }
  // The object is already cleared, and a null pointer keeps the tear-down from clearing its slot a
  // second time.
  bln = nullptr;
  EXPECT_EQ(ItemHitJob(at, 37, 2, sebuf, UG_ITEM_MAIN_SLOTS), UG_ITEM_NONE) << "nothing thrown";
}

TEST(ItemStone, BurstColoursFollowTheStrength) {
  // Strengths 1 to 3 give colours 0 to 2, and anything outside that range gives -1.
  const int want[][2] = {{0, -1}, {1, 0}, {2, 1}, {3, 2}, {4, -1}};
  for (const auto& w : want) EXPECT_EQ(UgItemStoneColour(w[0]), w[1]) << w[0];
}

TEST(ItemFlags, BitsAndNibblesAddressTheirWords) {
  s32 bits[ITEM_EXIST_WORDS] = {};
  // The counts sit on the edges of words: 31 is the top bit of word 0, 32 the lowest bit of word
  // 1, and 255 = 7 * 32 + 31 the top bit of word 7.
  for (int cnt : {0, 31, 32, 255}) {
    ugsetItemFlag(cnt, bits);
    EXPECT_EQ(uggetItemFlag(cnt, bits), 1) << cnt;
  }
  EXPECT_EQ(static_cast<u32>(bits[0]), 0x80000001u);
  EXPECT_EQ(bits[1], 1);
  EXPECT_EQ(static_cast<u32>(bits[7]), 0x80000000u);
  ugresetItemFlag(31, bits);
  EXPECT_EQ(bits[0], 1);
  EXPECT_EQ(uggetItemFlag(30, bits), 0);

  s32 kinds[ITEM_KIND_WORDS] = {};
  // Kinds take four bits each, eight to a word, lowest first, so item 9 is the second nibble of
  // word 1. The top nibble must come back as 15 and not be sign-extended to -1.
  kinds[0] = static_cast<s32>(0xf0000005u);
  kinds[1] = 0x00000030;
  EXPECT_EQ(uggetItemFlag2(0, kinds), 5);
  EXPECT_EQ(uggetItemFlag2(7, kinds), 15);
  EXPECT_EQ(uggetItemFlag2(9, kinds), 3);
}

}  // namespace
