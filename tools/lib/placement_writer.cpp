/*
 * Builds the sections bottom up as plain byte vectors, which the block builder then packs as FHM
 * entries. Each section builder turns records into bytes and works out the sizes and masks that
 * describe them, so callers hand over records alone. Unfit sizes and kinds throw before a section
 * is returned.
 */
#include "tools/lib/placement_writer.h"

#include <stdexcept>

#include "tools/lib/fhm.h"
#include "tools/lib/route_writer.h"

namespace tools {

namespace {

void put16(Bytes& out, int16_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8));
}

}  // namespace

Bytes build_placement_section(const PlacementSection& section) {
  Bytes out;
  put16(out, kPlacementHeaderWords);
  for (const Bytes& t : section.tables) {
    // Sizes go out as signed 16-bit words, and 0x7ffe is the largest even one that stays positive.
    if (t.size() > 0x7ffe || t.size() % 2 != 0) throw std::invalid_argument("placement table size");
    put16(out, static_cast<int16_t>(t.size()));
  }
  while (out.size() % 16 != 0) out.push_back(0);
  for (const Bytes& t : section.tables) out.insert(out.end(), t.begin(), t.end());
  for (const std::vector<int16_t>& list : section.lists) {
    for (int16_t k : list) put16(out, k);
    // An empty list still writes its end mark, so the lists behind it keep their order. A list
    // must not hold the mark's value itself.
    put16(out, TEKI_LIST_END);
  }
  return out;
}

Bytes build_item_section(const std::vector<ItemRecord>& items) {
  const auto n = static_cast<int32_t>(items.size());
  ITEM_DATA_HEAD head{n, n * static_cast<int32_t>(sizeof(SI_WORK)), 4 * ITEM_EXIST_WORDS, 4 * ITEM_KIND_WORDS};
  std::array<uint32_t, ITEM_EXIST_WORDS> exist{};
  std::array<uint32_t, ITEM_KIND_WORDS> kinds{};
  std::vector<SI_WORK> records;
  for (size_t i = 0; i < items.size(); ++i) {
    const ItemRecord& it = items[i];
    if (it.kind < 0 || it.kind > 15) throw std::invalid_argument("item kind");
    records.push_back(it.si);
    // Items past ITEM_MAX keep their record but get no exist bit or kind.
    if (i >= static_cast<size_t>(ITEM_MAX)) continue;
    exist[i / 32] |= 1u << (i % 32);
    // Eight kinds share a word: item 9 of kind 3 sets bits 4 to 7 of kinds[1] to 3, which is 0x30.
    kinds[i / 8] |= static_cast<uint32_t>(it.kind) << (4 * (i % 8));
  }
  Bytes out = record_bytes(std::vector<ITEM_DATA_HEAD>{head});
  const Bytes r = record_bytes(records);
  out.insert(out.end(), r.begin(), r.end());
  for (const auto& words :
       {std::vector<uint32_t>(exist.begin(), exist.end()), std::vector<uint32_t>(kinds.begin(), kinds.end())}) {
    const Bytes w = record_bytes(words);
    out.insert(out.end(), w.begin(), w.end());
  }
  return out;
}

Bytes build_item_section_empty() { return build_item_section({}); }

Bytes build_enemy_route_section(const std::vector<std::vector<ROUTE>>& routes) { return build_route_table(routes); }

Bytes build_placement_block(const std::vector<PlacementArea>& areas,
                            const std::array<Bytes, ZAKO_STAGE_ENTRIES>& stage) {
  FhmWriter w(16);
  for (const Bytes& e : stage) {
    // Empty entries still take their index, so the areas start behind the whole stage array: area
    // 2's items are entry 8 + 3 * 2 + 1 = 15.
    if (e.empty()) {
      w.add_empty();
    } else {
      w.add(e);
    }
  }
  for (const PlacementArea& a : areas) {
    w.add(a.placement.empty() ? build_placement_section({}) : a.placement);
    w.add(a.items.empty() ? build_item_section_empty() : a.items);
    w.add(a.routes.empty() ? build_enemy_route_section({}) : a.routes);
  }
  return w.build();
}

}  // namespace tools
