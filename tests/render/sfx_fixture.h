// Model data from the tools' writers placed in main memory, the model system
// started on the game's work buffer, and small motions for the motion tests.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "platform/ee/memory.h"
#include "render/screnv.h"
#include "render/sfxobj.h"
#include "render/sfxsys.h"
#include "system/stageinit.h"
#include "tests/common/place.h"
#include "tools/lib/model_writer.h"
#include "tools/lib/sample_models.h"

namespace sfxtest {

// Data land in main memory one after another from here, 16-byte aligned.
constexpr u32 kDataBase = 0x01000000;

class ModelTest : public testing::Test {
 protected:
  void SetUp() override {
    data_ = testutil::Placer(kDataBase);
    SfxSystemInit(PsfxWorkBuff);
    Vu0ProgTrans();
  }

  template <class T = int>
  T* place(const tools::Bytes& b) {
    return data_.place<T>(b);
  }

  // A model object of one model container.
  SFXOBJ* build(const tools::Bytes& model) { return SetSfxObject(place(model)); }

  // Placed at pos without rotation; the camera of ScreenInit looks along +z.
  static void place_at(SFXOBJ* o, float x, float y, float z) {
    FVECTOR rot = {0, 0, 0, 0}, pos = {x, y, z, 1};
    SetBaseMatrix(o, &rot, &pos, 0);
  }

 private:
  testutil::Placer data_{kDataBase};
};

// A quad of one rigid part, for models whose look does not matter.
inline tools::GeomPart quad_part(uint64_t tex0 = 0) {
  tools::GeomPart p;
  p.type = SFX_PARTS_FIX;
  p.tex0 = tex0;
  p.verts = {{-8, -8, 0}, {8, -8, 0}, {-8, 8, 0}, {8, 8, 0}};
  p.norms = {{0, 0, -4096}};
  p.uvs = {{0, 0}, {16, 0}, {0, 16}, {16, 16}};
  p.strips = {{{0, 0, 0}, {0, 1, 1}, {0, 2, 2}, {0, 3, 3}}};
  return p;
}

inline tools::Bytes quad_geometry(int parts = 1) {
  tools::Geometry g;
  for (int i = 0; i < parts; ++i) g.parts.push_back(quad_part());
  return tools::build_geometry(g);
}

// A chain of n joints, joint j the child of j - 1, each 10 below its parent.
inline std::vector<tools::MotionJoint> chain_joints(int n) {
  std::vector<tools::MotionJoint> j(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) j[static_cast<size_t>(i)] = {i - 1, {0.0f, -10.0f, 0.0f}, {}};
  return j;
}

// A raw action of `frames` frames over n joints: joint j turns about x by
// key(f, j) units at frame f; no translation tracks.
inline int16_t ramp_key(int f, int j) { return static_cast<int16_t>(256 * f + 64 * j); }
inline tools::ActionData ramp_action(int frames, int joints, bool stop) {
  tools::ActionData a;
  a.name = "ramp";
  a.frames = frames;
  a.stop = stop;
  for (int f = 0; f < frames; ++f) {
    std::vector<tools::Key3> row;
    for (int j = 0; j < joints; ++j) row.push_back({ramp_key(f, j), 0, 0});
    a.rot.push_back(row);
  }
  return a;
}

// A model of one sub-model with the given motion container.
inline tools::Bytes moving_model(const tools::Bytes& motion, int parts = 1) {
  tools::SubModel s;
  s.geometry = quad_geometry(parts);
  s.motion = motion;
  return tools::build_model({tools::build_sub_model(s)});
}

// The rotation-translation matrix of angles (x, y, z) in pi / 32768 units
// applied X, then Y, then Z, computed apart from the model code.
inline void key_matrix(FMATRIX m, const tools::Key3& r, float tx, float ty, float tz) {
  const float k = 3.141592f / 32768.0f;
  FVECTOR rot = {r[0] * k, r[1] * k, r[2] * k, 0};
  FMATRIX unit;
  sceVu0UnitMatrix(unit);
  sceVu0RotMatrix(m, unit, rot);
  m[3][0] = tx;
  m[3][1] = ty;
  m[3][2] = tz;
  m[3][3] = 1.0f;
}

inline void expect_matrix_near(const FMATRIX a, const FMATRIX b, float eps, const char* what) {
  for (int r = 0; r < 4; ++r) {
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(a[r][i], b[r][i], eps) << what << " [" << r << "][" << i << "]";
  }
}

}  // namespace sfxtest
