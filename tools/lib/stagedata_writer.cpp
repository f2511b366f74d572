/*
 * Serializes stage data into the binary blocks the game loads: area blocks and tables, camera and
 * light data, route links, and minimal stand-alone versions of some maps. Containers are FHM
 * archives whose entries are found by position, so an absent part is written as an empty entry
 * rather than left out. The flat blocks are records copied byte for byte. Their lists carry no
 * counts, so the writers set end flags or end records themselves, and input that would leave no
 * record to flag is refused with an exception.
 */
#include "tools/lib/stagedata_writer.h"

#include <cstring>
#include <stdexcept>

#include "render/hitgrid.h"
#include "render/vpm.h"
#include "tools/lib/debugfont.h"
#include "tools/lib/fhm.h"
#include "tools/lib/frontend_pictures.h"
#include "tools/lib/hlz_writer.h"
#include "tools/lib/hud_pictures.h"

namespace tools {

namespace {

void add_or_empty(FhmWriter& w, const Bytes& b) {
  if (b.empty()) {
    w.add_empty();
  } else {
    w.add(b);
  }
}

// Copies the record's memory as it stands, padding included, so it suits only plain structs
// without pointers.
template <class T>
void append(Bytes& out, const T& rec) {
  const auto* p = reinterpret_cast<const uint8_t*>(&rec);
  out.insert(out.end(), p, p + sizeof rec);
}

void append_u32(Bytes& out, uint32_t v) { append(out, v); }

Bytes compressed(const Bytes& data) {
  auto z = hlz_compress(data);
  if (!z) throw std::length_error("an area entry too large for HLZ");
  return *z;
}

// The camera and light blocks: u32 (not read), u32 n = 0, then the key
// lists of routes 0, 1, ...; the last record of a list gets route_end, the
// last of all also all_end.
template <class Key>
Bytes route_lists(const std::vector<std::vector<Key>>& lists, u8 route_end, u8 all_end) {
  // The end flags sit on records, so a block without lists, or a list without keys, would have no
  // end.
  if (lists.empty()) throw std::invalid_argument("a block of route lists without lists");
  Bytes out;
  append_u32(out, 0);
  append_u32(out, 0);
  for (size_t r = 0; r < lists.size(); ++r) {
    if (lists[r].empty()) throw std::invalid_argument("an empty route list");
    for (size_t i = 0; i < lists[r].size(); ++i) {
      Key k = lists[r][i];
      // The caller's flags are dropped, so a stray end flag cannot cut a list short.
      k.flg = 0;
      if (i + 1 == lists[r].size()) k.flg |= route_end;
      // With lists of two and one keys, the second key gets route_end and the third both flags.
      if (i + 1 == lists[r].size() && r + 1 == lists.size()) k.flg |= all_end;
      append(out, k);
    }
  }
  return out;
}

}  // namespace

Bytes PackFile::build() const {
  FhmWriter w;
  for (const Bytes& p : packs) add_or_empty(w, p);
  return w.build();
}

Bytes build_area_block(const AreaBlock& a) {
  // The order here decides the entry numbers and must agree with the AREA_ constants.
  const Bytes* parts[AREA_ENTRIES] = {&a.textures, &a.map, &a.routes, &a.hit_map, &a.camera, &a.light};
  FhmWriter w;
  for (int i = 0; i < AREA_ENTRIES; ++i) {
    const bool packed = i == AREA_GMS || i == AREA_MAP || i == AREA_HIT;
    // An empty part skips compression, so it stays an empty entry instead of becoming a compressed
    // block of nothing.
    add_or_empty(w, packed && !parts[i]->empty() ? compressed(*parts[i]) : *parts[i]);
  }
  return w.build();
}

// The route links take entry 0, so the block of area i is entry i + 1.
Bytes build_area_table(const Bytes& route_links, const std::vector<Bytes>& blocks) {
  FhmWriter w;
  add_or_empty(w, route_links);
  for (const Bytes& b : blocks) add_or_empty(w, b);
  return w.build();
}

Bytes build_game_flow_pack(const Bytes& area_table, const Bytes& model_data, const Bytes& gimmick_pack) {
  FhmWriter w;
  add_or_empty(w, area_table);
  add_or_empty(w, model_data);
  add_or_empty(w, gimmick_pack);
  return w.build();
}

Bytes vpm_empty() {
  // A head with zero counts whose offset points just past itself, filled up to 16 bytes.
  Bytes out;
  append(out, VPMHEAD{0, 0, sizeof(VPMHEAD)});
  out.resize(16, 0);
  return out;
}

Bytes hit_map_empty() {
  Bytes out;
  append(out, TS_HPMK{});
  append_u32(out, 0);  // no occupied column
  return out;
}

// One entry, itself an archive without entries, so the outer level still has something to open.
Bytes map_pack_empty() {
  FhmWriter areas;
  FhmWriter pack;
  pack.add(areas.build());
  return pack.build();
}

Bytes camera_block(const std::vector<std::vector<rvCamMNG>>& lists, const std::vector<rvCamNOR>& normal,
                   const std::vector<rvCamFIX>& fixed) {
  if (normal.empty()) throw std::invalid_argument("camera data need a normal record");
  Bytes out = route_lists(lists, CAMMNG_ROUTE_END, CAMMNG_ALL_END);
  for (size_t i = 0; i < normal.size(); ++i) {
    rvCamNOR n = normal[i];
    // Cleared on each record and set on the last alone; the caller's other flag bits survive.
    n.flg &= ~CAMNOR_LAST;
    if (i + 1 == normal.size()) n.flg |= CAMNOR_LAST;
    append(out, n);
  }
  // The fixed records follow the normal ones directly, with no end mark or count.
  for (const rvCamFIX& f : fixed) append(out, f);
  return out;
}

Bytes light_block(const std::vector<std::vector<rvLgtMNG>>& lists, const std::vector<LgtWorkDat>& sets) {
  if (sets.empty()) throw std::invalid_argument("light data need a light set");
  Bytes out = route_lists(lists, LGT_ROUTE_END, LGT_ALL_END);
  for (const LgtWorkDat& s : sets) append(out, s);
  return out;
}

// One key at the start of each route selects the normal camera; routes must be at least 1, or
// route_lists throws.
Bytes camera_block_all_routes(int routes, const std::vector<rvCamNOR>& normal) {
  const std::vector<std::vector<rvCamMNG>> lists(static_cast<size_t>(routes), {rvCamMNG{0, 0, 0, 0, CAMMNG_NORMAL, 0}});
  return camera_block(lists, normal);
}

Bytes light_block_all_routes(int routes, const LgtWorkDat& set) {
  const std::vector<std::vector<rvLgtMNG>> lists(static_cast<size_t>(routes), {rvLgtMNG{0, LGT_NO_HEIGHT, 0, 0, 0, 0}});
  return light_block(lists, {set});
}

Bytes route_link_block(const RT_CONN& start, const std::vector<std::vector<RT_CONN>>& areas) {
  Bytes out;
  append_u32(out, RTCONN_VERSION);
  // The start link sits at byte 16 and the area lists begin at byte 48, with zeros filling the
  // gaps.
  out.resize(16, 0);
  append(out, start);
  out.resize(48, 0);
  RT_CONN end{};
  for (const auto& list : areas) {
    for (const RT_CONN& c : list) append(out, c);
    // An area without links still gets its end record, which keeps later areas in place. Two areas
    // with two and no links give link, link, area end, area end, all end.
    end.mode = RTCONN_AREA_END;
    append(out, end);
  }
  end.mode = RTCONN_ALL_END;
  append(out, end);
  return out;
}

Bytes sys_data_file() {
  PackFile f;
  f.set_pack(SYSDATA_DEBUG_FONT, debug_font_gim());
  f.set_pack(SYSDATA_FRONTEND, frontend_common_pack(hud_images()));
  return f.build();
}

}  // namespace tools
