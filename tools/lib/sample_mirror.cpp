/*
 * Works out the sample stage's mirror records from the wall and arc dimensions of sample_world.h,
 * then packs them as bytes. The record functions hold all the geometry; the two byte functions
 * only hand their result to the writers. An area without a mirror of the asked kind gives no
 * records, and so empty bytes.
 */
#include "tools/lib/sample_mirror.h"

#include <cmath>

#include "tools/lib/sample_world.h"

namespace tools {

namespace {

constexpr double kPi = 3.14159265358979;

Vec4 point(const sample::Vec3& p) {
  return {static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2]), 1.0f};
}

}  // namespace

std::vector<FlatMirror> sample_flat_mirror_records(int area) {
  if (area != 1) return {};
  using namespace sample;
  FlatMirror m;
  m.normal = {0, 0, -1, 0};
  m.centre = point({(kA1MirrorX0 + kA1MirrorX1) / 2, kA1MirrorTopY / 2, kA1MirrorZ});
  m.outline = {point({kA1MirrorX0, kA1MirrorTopY, kA1MirrorZ}), point({kA1MirrorX1, kA1MirrorTopY, kA1MirrorZ}),
               point({kA1MirrorX1, 0, kA1MirrorZ}), point({kA1MirrorX0, 0, kA1MirrorZ})};
  // The plane's angle: facing -z is half a turn from facing +z.
  m.ry = static_cast<float>(kPi);
  // Half the wall's width and height; len is their diagonal, the distance from the centre to a
  // corner (300 and 400 would give 500).
  const double hw = (kA1MirrorX1 - kA1MirrorX0) / 2, hh = -kA1MirrorTopY / 2;
  m.len = static_cast<float>(std::sqrt(hw * hw + hh * hh));
  return {m};
}

std::vector<CurvedMirror> sample_curved_mirror_records(int area) {
  if (area != 0) return {};
  using namespace sample;
  const auto cols = a0_curved_mirror_columns();
  CurvedMirror m;
  // The columns are the strip's upright edges: facet p lies between columns p and p + 1, so there
  // must be one more column than facets.
  for (const auto& c : cols) {
    m.vertices.push_back(point(c[0]));
    m.vertices.push_back(point(c[1]));
  }
  const double step = kA0CMirFacetDeg * kPi / 180;
  const double chord = 2 * kA0CMirRadius * std::sin(step / 2);
  const double height = kA0CMirFootY - kA0CMirTopY;
  for (int p = 0; p < kA0CMirFacets; ++p) {
    // The facet's middle angle, counted from the strip's centre: four facets would lie at -1.5,
    // -0.5, 0.5 and 1.5 steps before the yaw.
    const double mid = (p + 0.5 - kA0CMirFacets / 2.0) * step + kA0CMirYawDeg * kPi / 180;
    CurvedFacet f;
    // Facing the route, away from the arc's centre.
    const double nx = std::sin(mid), nz = -std::cos(mid);
    f.normal = {static_cast<float>(nx), 0, static_cast<float>(nz), 0};
    sample::Vec3 c{0, 0, 0};
    for (int k = 0; k < 2; ++k)
      for (int e = 0; e < 2; ++e)
        for (int i = 0; i < 3; ++i) c[i] += cols[static_cast<size_t>(p + k)][static_cast<size_t>(e)][i] / 4;
    f.centre = point(c);
    f.ry = static_cast<float>(kPi - mid);
    f.len = static_cast<float>(std::sqrt(chord * chord + height * height) / 2);
    // The whole strip unfolded into this facet's plane about its centre.
    const double tx = std::cos(mid), tz = std::sin(mid);
    for (size_t k = 0; k < cols.size(); ++k) {
      // The facet's own columns fall at -0.5 and 0.5 chords, the next one at 1.5.
      const double along = (static_cast<double>(k) - p - 0.5) * chord;
      for (int e = 0; e < 2; ++e) {
        const double dy = cols[k][static_cast<size_t>(e)][1] - c[1];
        f.outline.push_back({static_cast<float>(tx * along), static_cast<float>(dy), static_cast<float>(tz * along)});
      }
    }
    m.facets.push_back(f);
  }
  m.scalex = m.scaley = kA0CMirScale;
  return {m};
}

Bytes sample_flat_mirrors(int area) {
  const auto m = sample_flat_mirror_records(area);
  return m.empty() ? Bytes{} : build_flat_mirrors(m, 0);
}

Bytes sample_curved_mirrors(int area) {
  const auto m = sample_curved_mirror_records(area);
  return m.empty() ? Bytes{} : build_curved_mirrors(m, 1);
}

}  // namespace tools
