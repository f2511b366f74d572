/*
 * Produces the gem pictures and models, the gimmicks' hit maps and the item lists, and gathers
 * them into stage words and item sections. sample_stage_words pairs each gem's texture with its
 * model, both chosen by the same flag so that their GS blocks agree. Hit maps all pass through
 * solid_box_hit_map, which treats the box as a tiny world area. sample_items places items by route
 * distance, and sample_item_section encodes that list.
 */
#include "tools/lib/sample_items.h"

#include <algorithm>
#include <cmath>

#include "stage/uggim.h"
#include "tools/lib/hitmap_writer.h"
#include "tools/lib/sample_world.h"
#include "tools/lib/sample_yard3.h"

namespace tools {

namespace {

constexpr int kGemSize = 32;
constexpr int kGemFacets = 6;  // around the middle, above and below

using V = std::array<float, 3>;
V sub(const V& a, const V& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }

// A face's flat normal, pointing away from the gem's axis.
std::array<float, 3> outward(const V& a, const V& b, const V& c) {
  // The corners must not lie on one line, or the length is zero and the division fails.
  const V u = sub(b, a), v = sub(c, a);
  V n = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
  const float len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  for (float& x : n) x /= len;
  const float mid_x = (a[0] + b[0] + c[0]) / 3, mid_z = (a[2] + b[2] + c[2]) / 3;
  // Upper and lower facets list the waist corners in the same order, so their cross products face
  // opposite ways round the axis; comparing with the facet's horizontal midpoint turns the inward
  // ones out.
  if (n[0] * mid_x + n[2] * mid_z < 0)
    for (float& x : n) x = -x;
  return n;
}

ItemRecord item_at(double x, double y, double z, int kind) {
  ItemRecord r;
  r.si = SI_WORK{{static_cast<float>(x), static_cast<float>(y), static_cast<float>(z), 1.0f}, {0, 0, 0, 0}};
  r.kind = kind;
  return r;
}

// An item of area 0 above route 0's top stretch at route distance cnt.
ItemRecord a0_item(int cnt, int kind) {
  // With y down, subtracting the lift raises the item above the track.
  return item_at(sample::a0_x_at_route_distance(cnt), sample::kA0TopY - sample::kA0ItemLift, 0, kind);
}

}  // namespace

Bytes solid_box_hit_map(const sample::Vec3& lo, const sample::Vec3& hi) {
  // Going through solid_triangles gives the gimmicks the same triangulation as an area's boxes.
  sample::Area a;
  sample::Box b;
  b.lo = lo;
  b.hi = hi;
  b.attr = sample::kAttrPlain;
  a.boxes.push_back(b);
  std::vector<HitTriangle> tris;
  for (const sample::Triangle& t : sample::solid_triangles(a)) tris.push_back({t.p, t.attr});
  return build_hit_map(tris);
}

GmsImage sample_gem_texture(bool blue) {
  // Bands across the facets, brighter toward a highlight up and left.
  return ct32_square(blue ? kGemBlueBlock : kGemGoldBlock, kGemSize, [blue](int x, int y) {
    // The bands vary between 0.5 and 1.0, and the glint fades to nothing 8 texels from (10, 9).
    // There the sum passes 1 and is capped, so gold gives its full colour, 0x8028c8fa.
    const double band = 0.75 + 0.25 * std::cos((x + y) * 0.6);
    const double glint = std::max(0.0, 1.0 - std::hypot(x - 10.0, y - 9.0) / 8.0);
    const double k = std::min(1.0, band + glint * 0.6);
    const auto c = [k](int full) { return static_cast<uint32_t>(std::min(255, static_cast<int>(full * k))); };
    return c(blue ? 60 : 250) | c(blue ? 130 : 200) << 8 | c(blue ? 250 : 40) << 16 | 0x80u << 24;
  });
}

std::vector<Piece> sample_gem(bool blue) {
  Piece p;
  p.tex0 = ct32_tex0(blue ? kGemBlueBlock : kGemGoldBlock, 5);
  const double pi = 3.14159265358979;
  const V bottom = {0, 0, 0}, top = {0, -kGemHeight, 0};
  for (int k = 0; k < kGemFacets; ++k) {
    // A facet's second angle is computed like the next one's first, so neighbours share their
    // corners. Facet 0 runs from (0, -34, 24) to about (20.8, -34, 12).
    const double a0 = 2 * pi * k / kGemFacets, a1 = 2 * pi * (k + 1) / kGemFacets;
    const V e0 = {static_cast<float>(kGemRadius * std::sin(a0)), -kGemHeight / 2,
                  static_cast<float>(kGemRadius * std::cos(a0))};
    const V e1 = {static_cast<float>(kGemRadius * std::sin(a1)), -kGemHeight / 2,
                  static_cast<float>(kGemRadius * std::cos(a1))};
    // Each facet a triangle: a strip whose last corner repeats.
    for (const V& apex : {top, bottom}) {
      PieceQuad q;
      // The top apex takes the texture's upper edge and the bottom one its lower edge; the waist
      // lies at 0.5 for both.
      const float t = apex[1] < 0 ? 0.0f : 1.0f;
      q.v = {MapVertex{apex[0], apex[1], apex[2], 0.5f, t}, MapVertex{e0[0], e0[1], e0[2], 0.0f, 0.5f},
             MapVertex{e1[0], e1[1], e1[2], 1.0f, 0.5f}, MapVertex{e1[0], e1[1], e1[2], 1.0f, 0.5f}};
      q.n = outward(apex, e0, e1);
      p.quads.push_back(q);
    }
  }
  return {p};
}

Bytes sample_platform_hit_map() { return solid_box_hit_map({-100, 0, -50}, {100, 20, 50}); }
Bytes sample_box_hit_map() { return solid_box_hit_map({-24, -48, -24}, {24, 0, 24}); }
Bytes sample_swollen_hit_map() { return solid_box_hit_map({-30, 0, -30}, {30, 10, 30}); }
Bytes sample_slab_hit_map() {
  const auto& s = sample::kY3SlabSize;
  return solid_box_hit_map({-s[0] / 2, 0, -s[2] / 2}, {s[0] / 2, s[1], s[2] / 2});
}

std::array<Bytes, ZAKO_STAGE_ENTRIES> sample_stage_words() {
  // Entries are filled by enumerator, so the order of these statements does not matter.
  std::array<Bytes, ZAKO_STAGE_ENTRIES> w;
  w[UG_STAGE_GMS_A] = build_gms({sample_gem_texture(false)});
  w[UG_STAGE_GMS_B] = build_gms({sample_gem_texture(true)});
  w[UG_STAGE_VPO_G] = build_vpo_model(sample_gem(false));
  w[UG_STAGE_VPO_B] = build_vpo_model(sample_gem(true));
  w[UG_STAGE_HPO] = sample_platform_hit_map();
  w[UG_STAGE_HPO3] = sample_swollen_hit_map();
  w[UG_STAGE_HPO2] = sample_box_hit_map();
  w[UG_STAGE_HPO0] = sample_slab_hit_map();
  return w;
}

// An area other than 0 or 1 yields an empty list, from which a section is still built.
std::vector<ItemRecord> sample_items(int area) {
  using namespace sample;
  std::vector<ItemRecord> out;
  if (area == 0) {
    // Gems come first, evenly spaced: number i sits at the first distance plus i steps.
    for (int i = 0; i < kA0Gems; ++i) out.push_back(a0_item(kA0GemFirstCnt + i * kA0GemStep, 0));
    out.push_back(a0_item(kA0BigGemCnt, 1));
    out.push_back(a0_item(kA0HeartCnt, 2));
    out.push_back(a0_item(kA0BigHeartCnt, 3));
    out.push_back(a0_item(kA0ExtraLifeCnt, 5));
  } else if (area == 1) {
    // Here the distance is used directly as x and the track is taken at y = 0; the lift is shared
    // with area 0, so changing it moves both areas' items.
    out.push_back(item_at(kA1ItemCnt, -kA0ItemLift, 0, 8));
  }
  return out;
}

Bytes sample_item_section(int area) { return build_item_section(sample_items(area)); }

}  // namespace tools
