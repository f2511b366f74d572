// Fixed models: a strip model of the area's model pack shown as an effect
// object where its data put it, drawn every frame in the effect pass; and
// the scene's scrolling model, whose texture slides through a window once
// the scene lets it, and which then removes itself.
#pragma once

#include "effects/framework/cvgifpacket.h"
#include "effects/framework/cvobject.h"
#include "effects/framework/cvobjwork.h"
#include "effects/framework/cvstrip.h"
#include "effects/framework/cvtypes.h"

class CObjFixedModel {
 public:
  static constexpr s16 STAT1 = 48;
  static const CvUpdateRow<CObjFixedModel> UpdateTable[CV_PHASES];

  // The scratchpad while a model is drawn: the packet from 0x280, the
  // group's copy from 0x2a80 (both model halves as one area).
  struct ModelBuffer {
    CGifPacket::CData buffer[2][144];
  };
  struct SPAD_TYPE : ::SPAD_TYPE {
    CGifPacket::CData padding[16];
    CGifPacket::CData buffer[2][320];
    ModelBuffer model;
  };

  EEPtr<CBasicModel::CHeader> m_header;
  CClipBox m_clipbox;

  // The model and its bounding box; the clip box is not consulted by the
  // draw.
  void Init(CBasicModel::CHeader* header);
  bool ClipCheck() { return true; }
  void OnInit(_objwork* objw);
  void OnMain(_objwork* objw);
  void OnDelete(_objwork* objw);
  void OnDrEff(_objwork* objw);

 protected:
  // Every group with its texture coordinates moved by offset and its
  // normals turned by lvm for the view fade.
  void DrawShifted(CFMatrix* lvm, CFVector* offset);
  // Every group, one packet each: copied to the scratchpad, its state, its
  // strips built by build (texture coordinates as the class wants them),
  // the effect pass's state restored, sent and waited for.
  template <class Build>
  void DrawGroups(Build build);
};
static_assert(sizeof(CObjFixedModel::SPAD_TYPE) == 15488);
// The packet buffers from 0x280, the model area from 0x2a80.
static_assert(sizeof(::SPAD_TYPE) + sizeof(CObjFixedModel::SPAD_TYPE::padding) == 0x280 &&
              0x280 + sizeof(CObjFixedModel::SPAD_TYPE::buffer) == CBasicModel::SPAD_MODEL);
static_assert(sizeof(CObjFixedModel::ModelBuffer) / 16 == CBasicModel::SPAD_MODEL_QWC);

class CObjPt0706_0Model : public CObjFixedModel {
 public:
  static constexpr s16 STAT1 = 49;
  static constexpr float V_INIT = 0.85f;
  static constexpr float SPEED = 0.0028333f;
  static const CvUpdateRow<CObjPt0706_0Model> UpdateTable[CV_PHASES];

  CFVector m_scroll[2];  // the texture window's start and end (x, y)

  void Init(CBasicModel::CHeader* header);
  // Lets the window slide: the record's run phase.
  static void StartScroll(_objwork* objw) { objw->bun0 = 1; }
  void OnInit(_objwork* objw);
  void OnMain(_objwork* objw);
  void OnDrEff(_objwork* objw);
};
static_assert(sizeof(CObjFixedModel) == 64 && sizeof(CObjPt0706_0Model) == 96);

typedef CObjectManager<CObjFixedModel, CGlobalContainer> CObjFixedModelManager;
typedef CObjectManager<CObjPt0706_0Model, CGlobalContainer> CObjPt0706_0ModelManager;

// A record of model class T showing the model at header, drawn in the
// effect pass; 0 when no record or memory was free.
template <class T>
_objwork* cvSetModelRecord(CBasicModel::CHeader* header) {
  _objwork* objw;
  T* obj;
  alignas(16) float posi[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  if (!CObjectManager<T, CGlobalContainer>::Build(objw, obj, posi)) return nullptr;
  CObjectManager<T, CGlobalContainer>::SetDrEff(objw);
  obj->Init(header);
  return objw;
}

// Starts the object showing the model; its record, or 0 when no record or
// memory was free.
_objwork* cvSetFixedModel(CBasicModel::CHeader* header);
// The same for a scene's scrolling model, which waits for StartScroll.
_objwork* cvSetPt0706_0Model(CBasicModel::CHeader* header);
