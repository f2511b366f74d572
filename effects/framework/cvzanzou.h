// A trail of a moving point's last N world positions, newest at m_tailtop,
// and its ribbon: a camera-facing band through the points that fades and
// narrows from the newest point to the oldest.
#pragma once

#include "effects/framework/cvgifpacket.h"
#include "effects/framework/cvtypes.h"

// A ring of a point's last N values of type T, newest at m_tailtop.
template <class T, int N>
struct CTrailRing {
  T m_tail[N];
  s16 m_tailtop;

  // Every entry p.
  void Init(const T& p) {
    for (T& t : m_tail) t = p;
    m_tailtop = 0;
  }
  // One step back, p stored there as the newest.
  void Update(const T& p) {
    m_tailtop = static_cast<s16>((m_tailtop + N - 1) % N);
    m_tail[m_tailtop] = p;
  }
  // Entry k from the newest.
  const T& At(int k) const { return m_tail[(m_tailtop + k) % N]; }
};

// World positions.
template <int N>
struct CZanzou2 : CTrailRing<CFVector, N> {};

// The ribbon of a trail's points (newest first) in colour rgb: per point an
// edge, a centre and an edge vertex, the centre alpha at the newest point
// falling by alpha / n (rounded up) a point, the edges 0; the half-width the
// screen size of width at the newest point, shrinking by a 1/n of it a
// point. Each segment is one Gouraud, blended strip of six vertices; a
// segment none of whose points lies in the window, or one that does not fit
// the GS's range, is written with its kicks off. Appends n - 1 closed tags.
void cvZanzouRibbon(CGifPacket* pp, const CFVector* const* points, int n, const CIVector& rgb, int alpha, float width);

template <int N>
void cvZanzouMakePacket(CGifPacket* pp, const CZanzou2<N>& z, const CIVector& rgb, int alpha, float width) {
  const CFVector* points[N];
  for (int k = 0; k < N; ++k) points[k] = &z.At(k);
  cvZanzouRibbon(pp, points, N, rgb, alpha, width);
}
