/*
 * Turns quads and ready-made byte pieces into the images the map renderer loads. Quads pass
 * through map_blocks_from_quads into blocks; build_vpm writes each block's passes and points DMA
 * REF tags at them by byte offset from the start of the model. Those offsets are read from the
 * growing output, so the tables in front are sized first and filled in once the data behind them
 * has a place. The pack builders then nest finished images in FHM containers, where position gives
 * an entry its meaning.
 */
#include "tools/lib/vpm_writer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <stdexcept>
#include <tuple>

#include "platform/graph/gstypes.h"
#include "render/gspacket.h"
#include "render/vu/vpmblock.h"
#include "tools/lib/fhm.h"

namespace tools {

namespace {

// The count field of a VIF UNPACK has eight bits, with 0 standing for 256, so longer data need a
// second UNPACK.
constexpr uint32_t kMaxUnpack = 256;

// Copies the raw bytes of v, padding and host byte order included, so T must be trivially copyable
// and laid out exactly as the data want it.
template <class T>
void append(Bytes& out, const T& v) {
  const auto* p = reinterpret_cast<const uint8_t*>(&v);
  out.insert(out.end(), p, p + sizeof v);
}

// Overwrites in place and never grows the buffer; bytes at to at + 3 must already exist.
void put_u32(Bytes& out, size_t at, uint32_t v) { std::memcpy(out.data() + at, &v, 4); }

// Rounds up to a whole quadword: 20 bytes become 32, while 32 stay 32.
void pad16(Bytes& out) { out.resize((out.size() + 15) / 16 * 16, 0); }

// The address is relative to TOPS.
uint32_t unpack_code(uint32_t qwc, uint32_t addr) {
  return gspk::vif_unpack(gspk::UNPACK_V4_32, qwc, addr, false, true);
}

// The quadwords a pass unpacks: head, texture, room for the GIF tag, quads.
Bytes pass_words(const MapPass& p, const std::array<float, 3>& c) {
  Bytes q;
  append(q, VPMBLKHEAD{c[0], c[1], c[2], static_cast<u32>(p.quads.size())});
  append(q, VPMBLKTEX{p.tex0, p.tex0 ? static_cast<u64>(SCE_GS_TEX0_1) : 0});
  q.resize(q.size() + 16, 0);
  for (const MapQuad& m : p.quads) {
    VPMBLKQUAD b{};
    b.prim[0] = m.prim;
    // Splits the colour from the low byte up: 0x80402010 gives 0x10, 0x20, 0x40, 0x80.
    for (int i = 0; i < 4; ++i) b.rgba[i] = (m.rgba >> (8 * i)) & 0xff;
    for (int k = 0; k < 4; ++k) {
      b.v[k].s = m.v[k].s;
      b.v[k].t = m.v[k].t;
      b.v[k].x = m.v[k].x;
      b.v[k].y = m.v[k].y;
      b.v[k].z = m.v[k].z;
    }
    append(q, b);
  }
  return q;
}

// The VIF material of a pass: its quadwords behind one or two UNPACKs (FLG),
// then MSCNT in the last word of a quadword. A pass without quads carries
// only its head (the centre) and draws nothing.
Bytes pass_data(const MapPass& p, const std::array<float, 3>& c) {
  if (p.quads.size() > static_cast<size_t>(VPMBLK_MAX_QUADS))
    throw std::invalid_argument("a map pass of over 44 quads");
  const Bytes words = pass_words(p, c);
  const uint32_t total = static_cast<uint32_t>(words.size() / 16);
  Bytes out;
  // This word and the UNPACK code after it fill 8 bytes before the first data. One UNPACK
  // therefore ends at 8 modulo 16 and takes one padding word, two end at 12 and take none; MSCNT
  // then completes the quadword in both cases.
  append(out, uint32_t{0});
  for (uint32_t done = 0; done < total;) {
    // A total of 300 quadwords goes out as 256 to address 0, then 44 to address 256.
    const uint32_t n = std::min(total - done, kMaxUnpack);
    append(out, unpack_code(n, done));
    out.insert(out.end(), words.begin() + done * 16, words.begin() + (done + n) * 16);
    done += n;
  }
  while (out.size() % 16 != 12) append(out, uint32_t{0});
  append(out, gspk::VIF_MSCNT);
  return out;
}

}  // namespace

std::array<float, 3> map_block_centre(const MapBlock& b) {
  if (b.centre) return *b.centre;
  // The bounds start inverted, so the first vertex sets both ends and a block without vertices
  // stays recognisable below.
  float lo[3] = {INFINITY, INFINITY, INFINITY}, hi[3] = {-INFINITY, -INFINITY, -INFINITY};
  for (const MapPass* p : {&b.opaque, &b.translucent}) {
    for (const MapQuad& q : p->quads) {
      for (const MapVertex& v : q.v) {
        const float xyz[3] = {v.x, v.y, v.z};
        for (int i = 0; i < 3; ++i) {
          lo[i] = std::min(lo[i], xyz[i]);
          hi[i] = std::max(hi[i], xyz[i]);
        }
      }
    }
  }
  // Testing x is enough, since a vertex updates all three axes together.
  if (lo[0] > hi[0]) return {0, 0, 0};
  return {(lo[0] + hi[0]) / 2, (lo[1] + hi[1]) / 2, (lo[2] + hi[2]) / 2};
}

Bytes build_vpm(const std::vector<MapBlock>& blocks) {
  constexpr uint32_t kHeads = 48;  // header, one zone of eight words, padding
  Bytes out(kHeads + blocks.size() * VPM_BLOCK_HEAD_BYTES, 0);
  put_u32(out, 0, 1);
  put_u32(out, 4, static_cast<uint32_t>(blocks.size()));
  put_u32(out, 8, kHeads);
  // All the zone's words lead to the same table, which starts right behind the header.
  for (int i = 0; i < VPM_ZONE_WORDS; ++i) put_u32(out, 12 + 4 * i, kHeads);
  for (size_t k = 0; k < blocks.size(); ++k) {
    const MapBlock& b = blocks[k];
    const auto c = map_block_centre(b);
    uint32_t at[2] = {0, 0}, qwc[2] = {0, 0};
    const MapPass* passes[2] = {&b.opaque, &b.translucent};
    for (int t = 0; t < 2; ++t) {
      // Only the translucent pass may be left out; the opaque one is written even without quads
      // because its head carries the centre.
      if (t == 1 && b.translucent.quads.empty()) continue;
      const Bytes d = pass_data(*passes[t], c);
      at[t] = static_cast<uint32_t>(out.size());
      qwc[t] = static_cast<uint32_t>(d.size() / 16);
      out.insert(out.end(), d.begin(), d.end());
      pad16(out);
    }
    // An empty translucent pass: a REF of nothing.
    if (qwc[1] == 0) at[1] = at[0];
    // The tags are written after the inserts, with data() fetched anew, because growing the vector
    // can move its storage. Tag t sits 16 * t bytes into the block's head, and the 8 bytes behind
    // it keep their zeros.
    for (int t = 0; t < 2; ++t) {
      const uint64_t tag = gspk::dma_tag_u64(gspk::DMA_REF, static_cast<int>(qwc[t]), at[t]);
      std::memcpy(out.data() + kHeads + k * VPM_BLOCK_HEAD_BYTES + 16 * t, &tag, 8);
    }
  }
  return out;
}

std::vector<MapBlock> map_blocks_from_quads(const std::vector<MapQuad>& quads, const std::vector<uint64_t>& tex0_of,
                                            const std::vector<int>& texture_of, float cell) {
  if (quads.size() != texture_of.size()) throw std::invalid_argument("one texture index per quad");
  // Cells in first-seen order, so the blocks follow the quads' order.
  std::map<std::tuple<long, long, int, bool>, size_t> index;
  std::vector<std::vector<const MapQuad*>> groups;
  std::vector<uint64_t> group_tex;
  std::vector<bool> group_blend;
  for (size_t i = 0; i < quads.size(); ++i) {
    const MapQuad& q = quads[i];
    const bool blend = (q.prim & 0x40) != 0;
    // Flooring before rounding keeps the cells on both sides of zero apart: with a cell of 100, x
    // = 30 falls in cell 0 and x = -30 in cell -1. The divisor cell must not be 0.
    const auto key = std::make_tuple(std::lround(std::floor(q.v[0].x / cell)), std::lround(std::floor(q.v[0].z / cell)),
                                     texture_of[i], blend);
    auto it = index.find(key);
    if (it == index.end()) {
      it = index.emplace(key, groups.size()).first;
      groups.emplace_back();
      // at() throws std::out_of_range for a texture index outside tex0_of, a negative one
      // included.
      group_tex.push_back(tex0_of.at(static_cast<size_t>(texture_of[i])));
      group_blend.push_back(blend);
    }
    // The groups point into the caller's quads, which stay put until they are copied into the
    // blocks below.
    groups[it->second].push_back(&q);
  }
  std::vector<MapBlock> out;
  for (size_t g = 0; g < groups.size(); ++g) {
    // A group of 100 quads becomes blocks of 44, 44 and 12, each of which later gets a centre of
    // its own.
    for (size_t i = 0; i < groups[g].size(); i += VPMBLK_MAX_QUADS) {
      MapBlock b;
      MapPass& p = group_blend[g] ? b.translucent : b.opaque;
      p.tex0 = group_tex[g];
      for (size_t j = i; j < std::min(groups[g].size(), i + VPMBLK_MAX_QUADS); ++j) p.quads.push_back(*groups[g][j]);
      out.push_back(std::move(b));
    }
  }
  return out;
}

// The count and the three head words fill the first quadword, the tags follow, then the pieces.
// Two pieces of 32 and 16 bytes have their tags at 16 and 32 and their data at 48 and 80.
Bytes build_vpo2(const std::vector<Bytes>& pieces, const std::array<uint32_t, 3>& head) {
  Bytes out;
  append(out, static_cast<uint32_t>(pieces.size()));
  for (const uint32_t w : head) append(out, w);
  out.resize(16 + 16 * pieces.size(), 0);
  for (size_t i = 0; i < pieces.size(); ++i) {
    // Whole quadwords let QWC express the size exactly and keep the next piece's offset aligned.
    if (pieces[i].size() % 16 != 0) throw std::invalid_argument("a VPO2 piece of whole quadwords");
    const uint64_t tag =
        gspk::dma_tag_u64(gspk::DMA_REF, static_cast<int>(pieces[i].size() / 16), static_cast<u32>(out.size()));
    std::memcpy(out.data() + 16 + 16 * i, &tag, 8);
    out.insert(out.end(), pieces[i].begin(), pieces[i].end());
  }
  return out;
}

Bytes build_bg_animation(const std::vector<uint32_t>& program) {
  Bytes out;
  for (const uint32_t w : {0u, 8u, 0u, 0u}) append(out, w);
  for (const uint32_t w : program) append(out, w);
  pad16(out);
  return out;
}

Bytes ts_dummy() {
  Bytes out;
  append(out, TS_DUMMY_W0);
  append(out, TS_DUMMY_W1);
  return out;
}

namespace {

// An empty entry is replaced, not dropped, so the entries after it keep their index.
Bytes container(const std::vector<Bytes>& entries) {
  FhmWriter w;
  for (const Bytes& e : entries) w.add(e.empty() ? ts_dummy() : e);
  return w.build();
}

}  // namespace

Bytes build_area_pack(const std::vector<Bytes>& entries) {
  // Up to 19 entries or exactly 21 pass; 20 throws, as it fits neither form.
  if (entries.size() > static_cast<size_t>(TSPK_NUM_1100) ||
      (entries.size() > static_cast<size_t>(TSPK_NUM) && entries.size() != static_cast<size_t>(TSPK_NUM_1100)))
    throw std::invalid_argument("an area pack of 19 or 21 entries");
  std::vector<Bytes> all = entries;
  // Missing entries are added empty, and container writes them as dummies.
  all.resize(entries.size() > static_cast<size_t>(TSPK_NUM) ? TSPK_NUM_1100 : TSPK_NUM);
  return container(all);
}

Bytes build_texture_pack(const Bytes& bg, const Bytes& vpa, const Bytes& vpo) { return container({bg, vpa, vpo}); }

Bytes mapv_record(const MAPVWORK& v) {
  Bytes out;
  append(out, v);
  return out;
}

Bytes build_map_pack(const std::vector<Bytes>& area_packs, const Bytes& waku, const std::vector<Bytes>& texture_packs,
                     const std::vector<MAPVWORK>& views) {
  FhmWriter areas;
  for (const Bytes& a : area_packs) areas.add(a);
  std::vector<Bytes> records;
  for (const MAPVWORK& v : views) records.push_back(mapv_record(v));
  return container({areas.build(), waku, container(texture_packs), container(records)});
}

}  // namespace tools
