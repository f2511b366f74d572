/*
 * Turns lists of vertices into the bytes of a strip model, and makes a few simple shapes to feed
 * it. The model writer runs over the vertices once for the bounding box, then has the group writer
 * turn each group into a record of whole quadwords and joins the records behind the header.
 * Positions stay whole units, while normals and texture coordinates become 16-bit fixed point. A
 * coordinate that does not fit its field throws instead of wrapping.
 */
#include "tools/lib/strip_writer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "effects/framework/cvstrip.h"

namespace tools {

namespace {

// One is 4096, so 0.5 becomes 2048 and -1 becomes -4096. The signed 16-bit result reaches from -8
// to just under 8; 8.0 itself gives 32768 and throws.
int16_t fixed12(float v) {
  const long q = std::lround(static_cast<double>(v) * 4096.0);
  if (q < -32768 || q > 32767) throw std::out_of_range("a strip vertex value past 12 fraction bits");
  return static_cast<int16_t>(q);
}

int16_t unit(int v) {
  if (v < -32768 || v > 32767) throw std::out_of_range("a strip vertex position past 16 bits");
  return static_cast<int16_t>(v);
}

CPacketStrip::CPacked packed(const StripPoint& p) {
  CPacketStrip::CPacked v{};
  v.m_cache = p.cache;
  v.m_x = unit(p.x);
  v.m_y = unit(p.y);
  v.m_z = unit(p.z);
  v.m_nx = fixed12(p.nx);
  v.m_ny = fixed12(p.ny);
  v.m_nz = fixed12(p.nz);
  v.m_s = fixed12(p.s);
  v.m_t = fixed12(p.t);
  v.m_r = p.r;
  v.m_g = p.g;
  v.m_b = p.b;
  v.m_a = p.a;
  return v;
}

template <class T>
void put(Bytes& out, size_t at, const T& v) {
  std::memcpy(out.data() + at, &v, sizeof v);
}

StripPoint point(int x, int y, int z, float nx, float ny, float nz, float s, float t) {
  StripPoint p;
  p.x = x;
  p.y = y;
  p.z = z;
  p.nx = nx;
  p.ny = ny;
  p.nz = nz;
  p.s = s;
  p.t = t;
  return p;
}

}  // namespace

Bytes build_strip_group(const StripGroup& g) {
  // The buffer is sized once from this sum and put checks no bounds, so CPacketStrip::Bytes has to
  // cover the two-byte count and the vertices written for each strip below.
  size_t len = CBasicModel::STRIP_OFFSET;
  for (const StripPoints& s : g.strips) len += CPacketStrip::Bytes(static_cast<int>(s.size()));
  const size_t qwc = (len + 15) / 16;
  if (qwc > 0xffff || g.strips.size() > 0x7fff) throw std::length_error("a strip group too long for its size field");
  Bytes out(qwc * 16, 0);
  CBasicModel head{};
  head.m_size = static_cast<u16>(qwc);
  head.m_id = g.id;
  head.m_texid = static_cast<s8>(g.texid);
  head.m_gs_alpha = g.gs_alpha;
  head.m_gs_test = g.gs_test;
  head.m_gs_tex0 = g.gs_tex0;
  head.m_strip_num = static_cast<s16>(g.strips.size());
  // The copy stops at STRIP_OFFSET because the first strip's count starts right there.
  std::memcpy(out.data(), &head, CBasicModel::STRIP_OFFSET);
  size_t at = CBasicModel::STRIP_OFFSET;
  for (const StripPoints& s : g.strips) {
    if (s.size() > 0x7fff) throw std::length_error("a strip too long for its count");
    put(out, at, static_cast<int16_t>(s.size()));
    at += 2;
    for (const StripPoint& p : s) {
      put(out, at, packed(p));
      at += sizeof(CPacketStrip::CPacked);
    }
  }
  return out;
}

Bytes build_strip_model(uint32_t type, const std::vector<StripGroup>& groups) {
  CBasicModel::CHeader h{};
  h.m_type = type;
  h.m_group_num = static_cast<u16>(groups.size());
  // The first vertex seeds both ends of the box. Starting from the zeroed header would pull 0 into
  // it: x from 5 to 9 would give 0 to 9. Without vertices the box stays zero.
  bool any = false;
  for (const StripGroup& g : groups) {
    for (const StripPoints& s : g.strips) {
      for (const StripPoint& p : s) {
        const int16_t x = unit(p.x), y = unit(p.y), z = unit(p.z);
        h.m_minx = any ? std::min(h.m_minx, x) : x;
        h.m_miny = any ? std::min(h.m_miny, y) : y;
        h.m_minz = any ? std::min(h.m_minz, z) : z;
        h.m_maxx = any ? std::max(h.m_maxx, x) : x;
        h.m_maxy = any ? std::max(h.m_maxy, y) : y;
        h.m_maxz = any ? std::max(h.m_maxz, z) : z;
        any = true;
      }
    }
  }
  Bytes out(CBasicModel::CHeader::TOP, 0);
  std::memcpy(out.data(), &h, sizeof h);
  for (const StripGroup& g : groups) {
    const Bytes b = build_strip_group(g);
    out.insert(out.end(), b.begin(), b.end());
  }
  return out;
}

// The corners run round the edge, as a fan needs them; a zigzag strip order would fold the square.
StripGroup strip_quad(int half) {
  StripGroup g;
  g.strips = {{point(-half, -half, 0, 0, 0, -1, 0, 0), point(half, -half, 0, 0, 0, -1, 1, 0),
               point(half, half, 0, 0, 0, -1, 1, 1), point(-half, half, 0, 0, 0, -1, 0, 1)}};
  return g;
}

StripGroup strip_box(int hx, int hy, int hz) {
  // Each face: its normal axis and sign, and the two axes it spans.
  struct Face {
    int axis, sign;
  };
  constexpr Face kFaces[] = {{0, 1}, {0, -1}, {1, 1}, {1, -1}, {2, 1}, {2, -1}};
  const int h[3] = {hx, hy, hz};
  constexpr int kCorner[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  StripGroup g;
  for (const Face& f : kFaces) {
    // For axis 2 the spanned axes are 0 and 1. With half sizes 2, 3, 4 the face {0, -1} lies at x
    // = -2 and starts at the corner (-2, -3, -4).
    const int a = (f.axis + 1) % 3, b = (f.axis + 2) % 3;
    StripPoints s;
    for (const auto& c : kCorner) {
      int v[3];
      float n[3] = {0, 0, 0};
      v[f.axis] = f.sign * h[f.axis];
      v[a] = c[0] * h[a];
      v[b] = c[1] * h[b];
      n[f.axis] = static_cast<float>(f.sign);
      s.push_back(point(v[0], v[1], v[2], n[0], n[1], n[2], (c[0] + 1) * 0.5f, (c[1] + 1) * 0.5f));
    }
    g.strips.push_back(s);
  }
  return g;
}

StripGroup strip_fan(int n, int radius) {
  StripGroup g;
  StripPoints s = {point(0, 0, 0, 0, 0, -1, 0.5f, 0.5f)};
  for (int k = 0; k <= n; ++k) {
    // k % n brings the last point back to angle 0, so it equals the first exactly and the disc
    // closes without a seam. n must not be 0.
    const double a = 2.0 * M_PI * (k % n) / n;
    const double c = std::cos(a), si = std::sin(a);
    StripPoint p = point(static_cast<int>(std::lround(radius * c)), static_cast<int>(std::lround(radius * si)), 0, 0, 0,
                         -1, static_cast<float>(0.5 + 0.5 * c), static_cast<float>(0.5 + 0.5 * si));
    p.a = 0;
    s.push_back(p);
  }
  g.strips = {s};
  return g;
}

StripGroup strip_grid(int cols, int rows, int cell) {
  if (cols < 1 || rows < 1 || 2 * cols + 1 > 255) throw std::invalid_argument("a strip grid of 1 to 127 columns");
  StripGroup g;
  // A strip alternates upper and lower row, so a lower vertex is met again 2 cols + 1 vertices
  // later as the next strip's upper one. With 2 columns a strip has 6 vertices, and vertex 6
  // repeats vertex 1: distance 5. The field's limit of 255 sets the 127 columns.
  const uint8_t repeat = static_cast<uint8_t>(2 * cols + 1);
  for (int j = 0; j < rows; ++j) {
    StripPoints s;
    for (int i = 0; i <= cols; ++i) {
      for (int row = j; row <= j + 1; ++row) {
        StripPoint p = point(i * cell, row * cell, 0, 0, 0, -1, static_cast<float>(i) / static_cast<float>(cols),
                             static_cast<float>(row) / static_cast<float>(rows));
        if (row == j && j > 0) p.cache = repeat;
        s.push_back(p);
      }
    }
    g.strips.push_back(s);
  }
  return g;
}

}  // namespace tools
