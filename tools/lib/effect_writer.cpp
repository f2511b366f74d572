/*
 * Serialises stage effect data into byte blocks whose sections are reached by offsets. Where a
 * block has offsets, room for them is reserved first, the sections are appended, and the values
 * are filled in once each position is known. The area block nests the other area builders' output:
 * its rows hold offsets from the block's start, while offsets inside a model pack count from that
 * pack's own start.
 */
#include "tools/lib/effect_writer.h"

#include <cstring>
#include <stdexcept>

#include "effects/framework/cvdata.h"
#include "effects/framework/cvtexmanager.h"

namespace tools {

namespace {

// Grows to the next multiple of 16 with zeros: 17 becomes 32, 16 stays.
void pad16(std::vector<uint8_t>& out) { out.resize((out.size() + 15) & ~size_t{15}, 0); }

// Overwrites in place, so the four bytes at that offset must already exist.
void put_u32(std::vector<uint8_t>& out, size_t at, uint32_t v) { std::memcpy(out.data() + at, &v, 4); }

}  // namespace

std::vector<uint8_t> build_effect_texture_block(const std::vector<EffectTexture>& textures) {
  std::vector<uint8_t> out(sizeof(CVTEXBLOCK), 0);
  pad16(out);
  CVTEXBLOCK head{};
  head.slot_map = static_cast<uint32_t>(out.size());
  for (const EffectTexture& t : textures) {
    if (t.slot < -128 || t.slot > 127) throw std::invalid_argument("an effect texture slot outside a signed byte");
    out.push_back(static_cast<uint8_t>(static_cast<int8_t>(t.slot)));
  }
  pad16(out);
  // Picture offsets count from here, not from the block's start. The pack itself starts on a
  // quadword, so a picture aligned in the block is aligned in the pack too.
  const size_t pack = out.size();
  head.tex_pack = static_cast<uint32_t>(pack);
  out.resize(pack + 4 + 4 * textures.size(), 0);
  put_u32(out, pack, static_cast<uint32_t>(textures.size()));
  for (size_t i = 0; i < textures.size(); ++i) {
    // The zero from the resize stays as the offset. The picture still has its slot byte and its
    // place in the count, so later indices do not move.
    if (textures[i].picture.empty()) continue;
    pad16(out);
    put_u32(out, pack + 4 + 4 * i, static_cast<uint32_t>(out.size() - pack));
    out.insert(out.end(), textures[i].picture.begin(), textures[i].picture.end());
  }
  pad16(out);
  // Copied last, when both offsets in the header are known.
  std::memcpy(out.data(), &head, sizeof head);
  return out;
}

namespace {

int16_t half_units(int v) {
  const int h = 2 * v;
  // Doubling leaves world units from -16384 to 16383.
  if (h < -32768 || h > 32767) throw std::out_of_range("a waterfall point past 16 bits of half units");
  return static_cast<int16_t>(h);
}

void put_s16(std::vector<uint8_t>& out, int16_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8));
}

// Appends a section on a quadword; its offset, or 0 for an empty one.
uint32_t append(std::vector<uint8_t>& out, const std::vector<uint8_t>& section) {
  if (section.empty()) return 0;
  pad16(out);
  const auto at = static_cast<uint32_t>(out.size());
  out.insert(out.end(), section.begin(), section.end());
  return at;
}

}  // namespace

std::vector<uint8_t> build_effect_table(const std::vector<EffectPosition>& records, int record_size) {
  // Both numbers go into signed 16-bit fields; the lower limit leaves room for the four floats of
  // a position.
  if (record_size < CVEFF_RECORD_MIN || record_size > 0x7fff || records.size() > 0x7fff)
    throw std::invalid_argument("an effect placement table's record size or count outside its fields");
  CVEFFTABLE head{};
  head.m_size = static_cast<s16>(record_size);
  head.m_count = static_cast<s16>(records.size());
  std::vector<uint8_t> out(sizeof head + records.size() * static_cast<size_t>(record_size), 0);
  std::memcpy(out.data(), &head, sizeof head);
  for (size_t i = 0; i < records.size(); ++i) {
    const float p[4] = {records[i].x, records[i].y, records[i].z, 1.0f};
    std::memcpy(out.data() + sizeof head + i * static_cast<size_t>(record_size), p, sizeof p);
  }
  return out;
}

std::vector<uint8_t> build_effect_model_pack(const std::vector<std::vector<uint8_t>>& models) {
  std::vector<uint8_t> out(4 + 4 * models.size(), 0);
  put_u32(out, 0, static_cast<uint32_t>(models.size()));
  // append finishes before put_u32 looks up the buffer, so a reallocation while appending does no
  // harm.
  for (size_t i = 0; i < models.size(); ++i) put_u32(out, 4 + 4 * i, append(out, models[i]));
  pad16(out);
  return out;
}

std::vector<uint8_t> build_effect_splines(const std::vector<std::vector<EffectPoint>>& splines) {
  if (splines.size() > 0x7fff) throw std::invalid_argument("too many waterfall splines");
  std::vector<uint8_t> out;
  // The count, then each spline's own count and its points, without padding: one spline of two
  // points takes 2 + 2 + 12 = 16 bytes.
  put_s16(out, static_cast<int16_t>(splines.size()));
  for (const auto& s : splines) {
    if (s.size() > static_cast<size_t>(CVEFF_TAKI_POINTS))
      throw std::invalid_argument("a waterfall spline longer than the reader's buffer");
    put_s16(out, static_cast<int16_t>(s.size()));
    for (const EffectPoint& p : s) {
      put_s16(out, half_units(p.x));
      put_s16(out, half_units(p.y));
      put_s16(out, half_units(p.z));
    }
  }
  return out;
}

std::vector<uint8_t> build_area_effect_block(const std::vector<AreaEffects>& areas) {
  std::vector<uint8_t> out(CVEFF_ROW_TOP + sizeof(CVEFFROW) * areas.size(), 0);
  // Rows are kept apart until the end because out may reallocate as it grows, which would break a
  // reference into it.
  std::vector<CVEFFROW> rows(areas.size());
  for (size_t a = 0; a < areas.size(); ++a) {
    const AreaEffects& e = areas[a];
    CVEFFROW& r = rows[a];
    // Tests the input, not the built bytes: even an empty list would build a pack with a count,
    // and so would get an offset.
    if (!e.models.empty()) r.model = append(out, build_effect_model_pack(e.models));
    if (!e.fire.empty()) r.fire = append(out, build_effect_table(e.fire));
    if (!e.smoke.empty()) r.smoke = append(out, build_effect_table(e.smoke));
    if (!e.splash.empty()) r.shibuki = append(out, build_effect_table(e.splash));
    if (!e.splines.empty()) r.taki = append(out, build_effect_splines(e.splines));
  }
  pad16(out);
  std::memcpy(out.data() + CVEFF_ROW_TOP, rows.data(), sizeof(CVEFFROW) * rows.size());
  return out;
}

}  // namespace tools
