// The reflection plane: a flat quad in the world onto which a second
// texture is mapped as the surroundings mirrored in it. Pass 1 writes the
// surface's alpha into the frame's alpha channel through its own texture;
// pass 2 blends the reflection into those pixels, its texture coordinates
// taken from the directions in which the camera mirrored in the plane sees
// the corners.
#pragma once

#include "effects/framework/cvgifpacket.h"
#include "effects/framework/cvmodel.h"
#include "effects/framework/cvtexmanager.h"
#include "effects/framework/cvtypes.h"

class CReflection : public CBillBoard {
 public:
  // Both passes: state (four writes and a tag) and four vertices with their
  // tag each.
  static constexpr int PACKET_SIZE = 2 * ((4 + 1) + (1 + 3 * N_VERTEX));
  // The reflection texture spans this many image widths over the view
  // directions.
  static constexpr float SPAN = 3.0f;

  // One placed surface: the corners in the world (top-left, top-right,
  // bottom-left, bottom-right) and its plane, n in x, y, z and -n . p0 in w.
  class CParam {
   public:
    static constexpr int N_VERTEX = 4;
    CFVector m_plane;
    CFVector m_point[N_VERTEX];

    // The model's unit quad placed by lwm (model to world).
    void Init(CReflection& model, CMatrix<float>& lwm);
    // Corners given in the world; model is not read.
    void Init(CReflection& model, CVector<float>* vtx);
    CFVector& Plane() { return m_plane; }
    CFVector& Point(int i) { return m_point[i]; }

   private:
    void MakePlane();
  };

  // The reflection texture; the billboard's own fields are the surface's.
  u64 m_tex0;
  u64 m_clamp;  // the users set it
  s16 m_texid;
  CTexManager::FENV m_fenv;  // its picture in page coordinates

  // The surface from slot id_base, the reflection from slot id_reflect;
  // TEX0 values as the slots hold them, neither CLAMP set.
  void Init(int id_base, int id_reflect);
  // Appends both passes of the surface to pp: wsm world to screen, camera
  // the camera's world position, ci0 the colour (its A the reflection's
  // strength). False when the surface is not drawn: a corner outside the
  // 16-bit screen or none inside the guard box; then only pass 1's state
  // is in the packet.
  bool MakePacket(CGifPacket* pp, CParam* param, CMatrix<float>* wsm, CVector<float>* camera, CVector<int>* ci0);
};
