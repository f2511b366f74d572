/*
 * Serialises lists of flat or curved mirrors into one byte image: a header, an optional scale
 * table, one fixed-size record per mirror, then geometry that each record points to by its offset
 * from the start of the image. Both builders place the record area from the mirror count first,
 * then move a geometry offset forward mirror by mirror. Writes go to absolute offsets in a buffer
 * that grows on demand, so a record can be written before or after its geometry.
 */
#include "tools/lib/mirror_writer.h"

#include <cmath>
#include <cstring>
#include <stdexcept>

#include "render/mirror.h"

namespace tools {

namespace {

template <class T>
void put(Bytes& b, size_t at, const T& v) {
  // Bytes skipped by a write past the end become zero, which is what fills the alignment gaps.
  if (b.size() < at + sizeof v) b.resize(at + sizeof v);
  std::memcpy(b.data() + at, &v, sizeof v);
}

void put_vec(Bytes& b, size_t at, const Vec4& v) { put(b, at, v); }

size_t align16(size_t n) { return (n + 15) & ~size_t{15}; }

// Header and scale table; returns where the records start.
size_t head(Bytes& out, s32 code, size_t n, int version, const std::vector<std::array<float, 2>>& scales) {
  put(out, 0, code);
  put(out, 4, static_cast<s32>(n));
  put(out, 8, static_cast<s32>(version));
  put(out, 12, s32{0});
  size_t at = TS_MIR_HEAD_BYTES;
  if (version == 1) {
    for (const auto& s : scales) {
      put(out, at, s);
      at += TS_MIR_SCALE_BYTES;
    }
  }
  return at;
}

}  // namespace

Bytes build_flat_mirrors(const std::vector<FlatMirror>& mirrors, int version) {
  Bytes out;
  std::vector<std::array<float, 2>> scales;
  for (const FlatMirror& m : mirrors) scales.push_back({m.scalex, m.scaley});
  const size_t rec = head(out, TS_MIR_FLAT, mirrors.size(), version, scales);
  size_t geo = align16(rec + mirrors.size() * sizeof(P2M_HEADF));
  for (size_t i = 0; i < mirrors.size(); ++i) {
    const FlatMirror& m = mirrors[i];
    const P2M_HEADF h{static_cast<u32>(geo), static_cast<u32>(m.outline.size()), m.rx, m.ry, m.len};
    put(out, rec + i * sizeof h, h);
    put_vec(out, geo, m.normal);
    put_vec(out, geo + 16, m.centre);
    for (size_t k = 0; k < m.outline.size(); ++k) put_vec(out, geo + 32 + 16 * k, m.outline[k]);
    // Two vectors and whole 16-byte outline points keep geo aligned: four points take 96 bytes.
    geo += 32 + 16 * m.outline.size();
  }
  out.resize(align16(out.size()));
  return out;
}

Bytes build_curved_mirrors(const std::vector<CurvedMirror>& mirrors, int version) {
  Bytes out;
  std::vector<std::array<float, 2>> scales;
  for (const CurvedMirror& m : mirrors) scales.push_back({m.scalex, m.scaley});
  const size_t rec = head(out, TS_MIR_CURVED, mirrors.size(), version, scales);
  size_t geo = align16(rec + mirrors.size() * sizeof(P2M_HEADC));
  for (size_t i = 0; i < mirrors.size(); ++i) {
    const CurvedMirror& m = mirrors[i];
    const size_t poly = m.facets.size(), count = m.vertices.size();
    size_t at = geo;
    // The expression (at += 16) - 16 yields the current slot and leaves at on the next one.
    for (const CurvedFacet& f : m.facets) put_vec(out, (at += 16) - 16, f.normal);
    for (const CurvedFacet& f : m.facets) put_vec(out, (at += 16) - 16, f.centre);
    for (const Vec4& v : m.vertices) put_vec(out, (at += 16) - 16, v);
    for (const CurvedFacet& f : m.facets) {
      // One count in the record serves the vertices and the facet outlines, so the lengths must
      // agree.
      if (f.outline.size() != count) throw std::invalid_argument("a facet outline of one offset per vertex");
      for (const auto& o : f.outline) {
        for (float c : o) {
          // An offset of 1.5 is stored as 24; the reach is -2048 to just under 2048.
          const float s = std::round(c * 16.0f);
          if (s < -32768.0f || s > 32767.0f) throw std::invalid_argument("a facet outline offset beyond s16");
          put(out, at, static_cast<s16>(s));
          at += 2;
        }
      }
    }
    // An outline offset takes 6 bytes, so one facet of four vertices uses 24 bytes, padded to 32
    // before the table.
    const size_t table = align16(at);
    for (size_t p = 0; p < poly; ++p) {
      const P2M_HC2 h{m.facets[p].rx, m.facets[p].ry, m.facets[p].len};
      put(out, table + p * sizeof h, h);
    }
    const P2M_HEADC h{static_cast<u32>(geo), static_cast<u32>(count), static_cast<u32>(poly), static_cast<u32>(table)};
    put(out, rec + i * sizeof h, h);
    geo = align16(table + poly * sizeof(P2M_HC2));
  }
  out.resize(align16(out.size()));
  return out;
}

}  // namespace tools
