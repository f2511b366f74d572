// The effect package's vectors and matrices. Both keep the VU0 library's
// layout, so they can be handed to its routines as they stand.
#pragma once

#include "platform/vu/libvu0.h"

// Four components with the views x/r/s/u, y/g/t/v, z/b/q and w/a.
template <class T>
struct alignas(16) CVector {
  union {
    T x;
    T r;
    T s;
    T u;
  };
  union {
    T y;
    T g;
    T t;
    T v;
  };
  union {
    T z;
    T b;
    T q;
  };
  union {
    T w;
    T a;
  };

  T* Ptr() { return &x; }
  const T* Ptr() const { return &x; }
  operator T*() { return &x; }              // NOLINT(google-explicit-constructor)
  operator const T*() const { return &x; }  // NOLINT(google-explicit-constructor)
  void Set(T x0, T y0, T z0, T w0) {
    x = x0;
    y = y0;
    z = z0;
    w = w0;
  }
};
typedef CVector<float> CFVector;
typedef CVector<int> CIVector;
static_assert(sizeof(CFVector) == 16 && sizeof(CIVector) == 16);

// Four rows; row i is the image of axis i and row 3 the translation.
template <class T>
struct alignas(16) CMatrix {
  typedef T Row4[4];

  T m[4][4];

  operator Row4*() { return m; }              // NOLINT(google-explicit-constructor)
  operator const Row4*() const { return m; }  // NOLINT(google-explicit-constructor)
  CVector<T>& Row(int i) { return *reinterpret_cast<CVector<T>*>(m[i]); }
};
typedef CMatrix<float> CFMatrix;
static_assert(sizeof(CFMatrix) == 64);

// The first 384 bytes of every effect's scratchpad layout: work vectors and
// matrices. Each effect extends it with its own areas.
struct SPAD_TYPE {
  CFVector vf0, vf1, vf2, vf3;
  CIVector vi0, vi1, vi2, vi3;
  CFMatrix lsm, lsm2, lsm3, mat;
};
static_assert(sizeof(SPAD_TYPE) == 384);
