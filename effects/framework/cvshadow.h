// Blob shadows. During the frame's logic characters ask for a shadow under
// them; the request finds the ground with a ray against the area's hit map
// and keeps one placement matrix. The effect draw pass draws them all and
// forgets them: each is a small cone-shaped mesh drawn into an off-screen
// work buffer with the scene's depth test, then subtracted from the frame
// through one textured sprite over its screen rectangle.
#pragma once

#include "effects/framework/cvgifpacket.h"
#include "effects/framework/cvtypes.h"

struct tagSFXOBJ;

// A model's shadow settings, scaled by its largest scale component. Type 0:
// none; 1: placed without ground search; other: placed on the ground found.
class CShadowParam {
 public:
  float m_size;
  float m_offset;
  float m_range;
  int m_type;

  void Set(tagSFXOBJ* sfxobj);
};

// The unit mesh: two rings of N points in the x-z plane, radius 1 at y 0
// and 0.5 at y 0.5, and the apex (0, 1, 0), which is built when drawing.
template <int N>
class CShadowModel {
 public:
  static constexpr int N_CIRCLE = N;
  static constexpr int ALPHA_V = 64;  // alpha step from the rim inward
  // The mesh's quadwords: three tags, the outer fan, the band and the cap.
  static constexpr int PACKET_SIZE = 3 + 2 * (N + 2 * N + 2 + N + 2);

  CFVector m_point[2][N];
  CIVector m_color[3];

  void Init();
  // Appends the outer disc, the cone band and the cap, projected with lsm,
  // and gives their screen rectangle (left, top, right, bottom in 12.4).
  // False when a point leaves the 16-bit window or none lies in the guard
  // box: the shadow is not drawn.
  bool MakePacket(CGifPacket* pp, CFMatrix* lsm, int* rect);

 private:
  struct Out;
  bool MakePacketSub00(Out& o, CFMatrix* lsm);
  bool MakePacketSub01(Out& o, CFMatrix* lsm);
  bool MakePacketSub1(Out& o, CFMatrix* lsm);
  bool Project(Out& o, CFMatrix* lsm, CFVector& p, const CIVector& color);
  static void UpdateDrawRect(int* rect, const CIVector& xyz);
};

extern CShadowModel<16> shadow_model;

// This frame's placements (model to world) and how many are in use.
constexpr int SHADOW_MAX = 128;
extern CFMatrix matrix_table[SHADOW_MAX];
extern int draw_num;

// The mesh of the area, and the table emptied.
void cvInitializeShadow();
void cvClearShadowMatrixTable();
// A flat shadow under posi for the model's settings.
void cvSetShadow(float* posi, tagSFXOBJ* sfxobj);
// The same with the disc's axis turned to the direction vy.
void cvSetShadow2(float* posi, float* vy, tagSFXOBJ* sfxobj);
// A shadow at v0 one unit lower, its axis v1 - v0; shape is not read.
void cvDrawShadow(float* v0, float* v1, tagSFXOBJ* sfxobj, int shape);
// Caller-made placements: axes vx, vy (w 0; scaled in place by scale) and
// their normalised cross product, at posi; or a whole matrix.
void cvSetShadowEx(float* posi, float* vx, float* vy, float* scale, int shape);
void cvSetShadowMatrix(float (*lwm)[4], int shape);
// Every shadow of the table, with last frame's world-to-screen matrix.
void cvDrawAllShadows();
