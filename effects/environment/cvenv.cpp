#include "effects/environment/cvenv.h"

#include <cstring>

// Pending: the rain and the ripples.
void cvDeleteRainA() {}
void cvInitCameraEffect() {}
void cvSetKiryuA() {}
int cvDeleteKiryuA() { return 2; }
void cvObjHamonA(_objwork*) {}
void cvAttachPoolA_Sfxobj(tagSFXOBJ*, int, float, float) {}
void cvDetachPoolA_Sfxobj(tagSFXOBJ*, int) {}
void cvAttachPoolA_Objwork(_objwork*, float, float) {}
void cvDetachPoolA_Objwork(_objwork*) {}
void cvAttachPoolA_Pirwen(_objwork*, tagSFXOBJ*) {}

// Pending: the splashes, the waterfalls, the drifting particles, the rain
// and the thunderstorm.
void cvRegistShibukiA(float*, float, float, float) {}
void cvLoadTakiA(char*) {}
_objwork* cvSetTakiB(CBasicModel::CHeader*) { return nullptr; }
void cvSetShibukiB(float*) {}
void cvSetHoushiA() {}
void cvSetRainA() {}
void cvSetLightningA() {}

CObjPoolA* CObjPoolA::m_instance;
CObjShizukuA* CObjShizukuA::m_instance;
CObjHamonB* CObjHamonB::m_instance;

namespace {

// Binds a singleton of class T with no handlers; null when no record or
// memory was free.
template <class T>
T* make_singleton() {
  _objwork* objw;
  T* obj;
  if (!CObjectManager<T, CGlobalContainer>::Build(objw, obj)) return nullptr;
  std::memset(static_cast<void*>(obj), 0, sizeof(T));
  T::m_objw = objw;
  T::m_instance = obj;
  return obj;
}

template <class T>
void enable() {
  if (T::Live(T::m_instance) == nullptr) make_singleton<T>();
}

}  // namespace

void CObjPoolA::Init() {
  SetColor(80, 80, 80, 64);
  m_patch_num = 0;
}

CObjPoolA* CObjPoolA::Make() {
  CObjPoolA* pool = make_singleton<CObjPoolA>();
  if (pool == nullptr) return nullptr;
  CObjectManager<CObjPoolA, CGlobalContainer>::SetDrEff(m_objw);
  pool->Init();
  return pool;
}

void cvSetPoolA(float* posi, float* normal, float scale, int alpha_spd, int tex) {
  CObjPoolA* pool = CObjPoolA::Live(CObjPoolA::m_instance);
  if (pool == nullptr) pool = CObjPoolA::Make();
  if (pool == nullptr) return;
  if (pool->m_patch_num >= CObjPoolA::N_PATCH) return;
  CObjPoolA::CPatch& p = pool->m_patch[pool->m_patch_num++];
  std::memcpy(&p.m_posi, posi, sizeof p.m_posi);
  std::memcpy(&p.m_normal, normal, sizeof p.m_normal);
  p.m_scale = scale;
  p.m_alpha_spd = alpha_spd;
  p.m_tex = tex;
}

void CObjShizukuA::Enable() { enable<CObjShizukuA>(); }
void CObjHamonB::Enable() { enable<CObjHamonB>(); }
