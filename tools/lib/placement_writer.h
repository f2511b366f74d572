// The placement block of a stage (stage file entry 1): the stage's eight
// entries, then each area's placement section, item section and enemy
// route section. Shares the game's records (stage/ugdata.h).
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "stage/ugdata.h"
#include "world/route.h"

namespace tools {

using Bytes = std::vector<uint8_t>;

template <class T>
Bytes record_bytes(const std::vector<T>& records) {
  Bytes out(records.size() * sizeof(T));
  if (!records.empty()) std::memcpy(out.data(), records.data(), out.size());
  return out;
}

// One area's placement section: the sub-tables by TekiSection (empty ones
// have size 0) and the spawn lists (the closing -1 is added).
struct PlacementSection {
  std::array<Bytes, TEKI_SECTIONS> tables;
  std::array<std::vector<int16_t>, TEKI_LISTS> lists;

  template <class T>
  void set(TekiSection k, const std::vector<T>& records) {
    tables.at(static_cast<size_t>(k)) = record_bytes(records);
  }
  // Appends records to sub-table k; the index of the first.
  template <class T>
  int16_t append(TekiSection k, const std::vector<T>& records) {
    Bytes& t = tables.at(static_cast<size_t>(k));
    const auto first = static_cast<int16_t>(t.size() / sizeof(T));
    const Bytes b = record_bytes(records);
    t.insert(t.end(), b.begin(), b.end());
    return first;
  }
};

// n is 40 (n and the 39 sizes), so the tables start at byte 80.
constexpr int kPlacementHeaderWords = 1 + TEKI_SECTIONS;
Bytes build_placement_section(const PlacementSection& section);
// One loose item of an item section: its record and kind (0 to 15).
struct ItemRecord {
  SI_WORK si;
  int kind = 0;
};
// An item section: the head (itemcnt, then the records', exist words' and
// kind words' bytes), the records, and the exist bits and kind nibbles of
// the first ITEM_MAX items (item i is placed). Throws on a kind out of range.
Bytes build_item_section(const std::vector<ItemRecord>& items);
// An item section without items: its head and zero exist and kind words.
Bytes build_item_section_empty();
// int32 n, then n offsets from the section's start, then the routes.
Bytes build_enemy_route_section(const std::vector<std::vector<ROUTE>>& routes);

// An area's three sections; an empty one is written as the empty form above.
struct PlacementArea {
  Bytes placement;
  Bytes items;
  Bytes routes;
};

// The block: entries 0 to 7 the stage's (an empty one written as the empty
// entry), then three per area, every entry on a 16-byte boundary so that
// the game's unmasked offsets and masked FHM reading agree.
Bytes build_placement_block(const std::vector<PlacementArea>& areas,
                            const std::array<Bytes, ZAKO_STAGE_ENTRIES>& stage = {});

}  // namespace tools
