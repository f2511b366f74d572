/*
 * Decides whether a placed box is worth drawing: yes when the check is disabled, when the camera
 * is inside an unturned box, or when a tested corner lands on screen.
 */
#include "effects/feedback/cvfbdraw.h"
#include "effects/framework/cvobjwork.h"
#include "effects/framework/cvsupport.h"
#include "system/gamework.h"

bool CClipBox::Check(CFMatrix* wsm, const float* posi) {
  if (m_enable == 0) return true;
  CFMatrix lwm;
  if (CFMatrix* m = m_lwm.get()) {
    lwm = *m;
  } else {
    sceVu0UnitMatrix(lwm);
    for (int i = 0; i < 3; ++i) lwm.m[3][i] = posi[i];
  }
  // The camera inside the placed box (a box without a turn: only the
  // translation is undone).
  const float* cam = GameGbl.cam.posi;
  bool inside = true;
  for (int i = 0; i < 3; ++i) {
    const float local = cam[i] - lwm.m[3][i];
    inside = inside && local > m_min[i] && local < m_max[i];
  }
  // With a matrix set the inside test proves nothing, as it ignores the turn, so the corners
  // decide.
  if (inside && m_lwm.get() == nullptr) return true;

  CFMatrix lsm;
  sceVu0MulMatrix(lsm, *wsm, lwm);
  const int level = m_level > 0 ? m_level : 1;
  // Shrunken copies of the box are tested too: level 2 uses scales 1 and 1/3, level 3 uses 1, 0.6
  // and 0.2.
  const float step = 2.0f / static_cast<float>(2 * level - 1);
  for (int l = 0; l < level; ++l) {
    const float s = 1.0f - step * static_cast<float>(l);
    for (int k = 0; k < 8; ++k) {
      alignas(16) float p[4] = {(k & 1 ? m_max.x : m_min.x) * s, (k & 2 ? m_max.y : m_min.y) * s,
                                (k & 4 ? m_max.z : m_min.z) * s, 1.0f};
      CIVector v;
      cvVu0RotTransPers(v, lsm, p, 0);
      if (v.w > 0 && cvOnScreen(v)) return true;
    }
  }
  return false;
}
