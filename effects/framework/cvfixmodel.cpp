/*
 * Shows strip models as effect objects driven by a phase number in the record's bun0, which
 * selects a row of UpdateTable: 0 sets up, 1 runs, 2 deletes. Drawing takes one group at a time
 * through the scratchpad, from a copy of the group to a GS packet. The plain model stays in its
 * run phase, while the scrolling one waits in phase 0 for StartScroll, slides its texture and then
 * deletes itself.
 */
#include "effects/framework/cvfixmodel.h"

#include "effects/framework/cveffect.h"
#include "platform/dma/libdma.h"
#include "system/gamework.h"

const CvUpdateRow<CObjFixedModel> CObjFixedModel::UpdateTable[CV_PHASES] = {
    &CObjFixedModel::OnInit, &CObjFixedModel::OnMain, &CObjFixedModel::OnDelete};
// The delete handler is the base class's, reached through the derived
// record's own row.
const CvUpdateRow<CObjPt0706_0Model> CObjPt0706_0Model::UpdateTable[CV_PHASES] = {
    &CObjPt0706_0Model::OnInit, &CObjPt0706_0Model::OnMain, &CObjFixedModel::OnDelete};

namespace {

CObjFixedModel::SPAD_TYPE* spad() { return ee_ptr<CObjFixedModel::SPAD_TYPE>(ee::kScratchBase); }

CFMatrix* world_to_screen() { return reinterpret_cast<CFMatrix*>(GameGbl.wsm); }

}  // namespace

void CObjFixedModel::Init(CBasicModel::CHeader* header) {
  m_header = header;
  m_clipbox.SetMin(header->m_minx, header->m_miny, header->m_minz);
  m_clipbox.SetMax(header->m_maxx, header->m_maxy, header->m_maxz);
  m_clipbox.m_enable = 1;
  m_clipbox.m_level = 1;
  m_clipbox.m_lwm = nullptr;
}

void CObjFixedModel::OnInit(_objwork* objw) { objw->bun0 = 1; }
void CObjFixedModel::OnMain(_objwork*) {}

// Delete frees this object, so nothing after it may touch a member; the record is erased last.
void CObjFixedModel::OnDelete(_objwork* objw) {
  Delete(Heap(), this);
  cvEraseObjwork(objw);
}

template <class Build>
void CObjFixedModel::DrawGroups(Build build) {
  SPAD_TYPE* sp = spad();
  CGifPacket pk;
  pk.Init(sp->buffer);
  CBasicModel::CHeader* header = m_header;
  if (header->m_group_num == 0) return;
  auto* copy = reinterpret_cast<CBasicModel*>(&sp->model);
  CBasicModel* g = header->Top();
  for (int i = 0; i < header->m_group_num; ++i, g = g->Next()) {
    sceDmaSync(DmaChtoSPR, 0, 0);
    DmaChtoSPR->sadr = ee_addr(copy) | 0x80000000u;
    DmaChtoSPR->madr = ee_addr(g);
    DmaChtoSPR->qwc = g->m_size;
    DmaChtoSPR->chcr = 0x100;
    // MakeDrawEnv and build read the copy, so it must have arrived in full; g still points at main
    // memory for Next().
    sceDmaSync(DmaChtoSPR, 0, 0);
    copy->MakeDrawEnv(&pk);
    build(copy, &pk);
    cvSetEff2GsEnv(&pk);
    pk.SendFromSPAD();
    // The next group reuses both the packet buffer and the model area, so this packet must be out
    // first.
    sceDmaSync(DmaChGIF, 0, 0);
    pk.Init(sp->buffer);
  }
}

void CObjFixedModel::OnDrEff(_objwork*) {
  DrawGroups([](CBasicModel* g, CGifPacket* pp) { g->MakePacket(pp, world_to_screen()); });
}

void CObjFixedModel::DrawShifted(CFMatrix* lvm, CFVector* offset) {
  DrawGroups([=](CBasicModel* g, CGifPacket* pp) { g->MakePacket(pp, world_to_screen(), lvm, offset); });
}

void CObjPt0706_0Model::Init(CBasicModel::CHeader* header) {
  CObjFixedModel::Init(header);
  m_scroll[0].x = 0.0f;
  m_scroll[0].y = V_INIT;
  m_scroll[1].x = 1.0f;
  m_scroll[1].y = 1.0f;
}

void CObjPt0706_0Model::OnInit(_objwork*) {}

void CObjPt0706_0Model::OnMain(_objwork* objw) {
  // Both ends move together, keeping the window 0.15 high. Going from 0.85 down by 0.0028333 a
  // frame takes about 300 frames; then phase 2 brings the table's OnDelete into play.
  if (SPEED < m_scroll[0].y) {
    m_scroll[0].y -= SPEED;
    m_scroll[1].y -= SPEED;
  } else {
    objw->bun0 = 2;
  }
}

void CObjPt0706_0Model::OnDrEff(_objwork*) {
  DrawGroups(
      [this](CBasicModel* g, CGifPacket* pp) { g->MakePacket(pp, world_to_screen(), &m_scroll[0], &m_scroll[1]); });
}

_objwork* cvSetFixedModel(CBasicModel::CHeader* header) { return cvSetModelRecord<CObjFixedModel>(header); }
_objwork* cvSetPt0706_0Model(CBasicModel::CHeader* header) { return cvSetModelRecord<CObjPt0706_0Model>(header); }
