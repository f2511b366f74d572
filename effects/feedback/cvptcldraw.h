// The draw pass of a particle effect: its command and model copied into the
// scratchpad, then block by block the next block copied into the other
// particle buffer while the current one is turned into a packet, each
// packet with at least one primitive sent from alternating packet buffers,
// and the effect pass's context-2 state restored after the last block.
//
// T, the particle class, provides CCommand, MODEL, N_BLOCK (the particles a
// buffer holds), PACKET_QWC (a packet buffer's quadwords) and
//   MakeDrawEnv(CGifPacket*, MODEL*)            the state packet, sent first;
//   OpenPacket(CGifPacket*, MODEL*)             a block's packet begins;
//   MakePacket(CCommand*, MODEL*, CGifPacket*)  one live particle, 1 if drawn;
//   ClosePacket(CGifPacket*, MODEL*, int n)     after n drawn particles (n > 0).
#pragma once

#include "effects/feedback/cvfbdraw.h"
#include "effects/framework/cveffect.h"
#include "effects/framework/cvobjwork.h"
#include "platform/dma/libdma.h"
#include "platform/ee/memory.h"

template <class T>
struct CParticleSpad : ::SPAD_TYPE {
  typename T::CCommand command;
  typename T::MODEL model;
  CObjwork<T> objwork[2];
  CGifPacket::CData buffer[2][T::PACKET_QWC];
  T particle[2][T::N_BLOCK];
};

template <class T>
void cvDrawParticles(CObjParticle<T>* obj, const typename T::MODEL* model) {
  typedef typename CObjworkS<T>::NODE NODE;
  auto* spad = ee_ptr<CParticleSpad<T>>(ee::kScratchBase);
  static_assert(sizeof(CParticleSpad<T>) <= ee::kScratchSize);
  sceDmaSync(DmaChGIF, 0, 0);
  cvCopyToSpad(&spad->command, &obj->m_command, sizeof(typename T::CCommand));
  cvCopyToSpad(&spad->model, model, sizeof(typename T::MODEL));

  // A block larger than a buffer is left out rather than copied past it.
  auto fits = [](NODE* n) { return !n->m_param.m_begin || n->m_param.size() <= T::N_BLOCK; };
  NODE* const end = obj->m_objlist.sentinel();
  NODE* node = obj->m_objlist.first();
  while (node != end && !fits(node)) node = node->m_next;
  int cur = 0;
  if (node != end) node->m_param.CopyToSPAD(spad->particle[cur], &spad->objwork[cur]);

  // The state goes out of packet buffer 0, so the first block's packet is
  // built in buffer 1 while it is sent.
  int pb = 0;
  CGifPacket pk;
  pk.Init(spad->buffer[pb]);
  T::MakeDrawEnv(&pk, &spad->model);
  sceDmaSync(DmaChGIF, 0, 0);
  pk.SendFromSPAD();
  pb ^= 1;

  while (node != end) {
    NODE* next = node->m_next;
    while (next != end && !fits(next)) next = next->m_next;
    if (next != end)
      next->m_param.CopyToSPAD(spad->particle[cur ^ 1], &spad->objwork[cur ^ 1]);
    else
      sceDmaSync(DmaChtoSPR, 0, 0);
    pk.Init(spad->buffer[pb]);
    T::OpenPacket(&pk, &spad->model);
    int n = 0;
    CObjwork<T>& block = spad->objwork[cur];
    for (T* p = block.Begin(); p; p = block.Next(p)) n += p->MakePacket(&spad->command, &spad->model, &pk);
    if (n > 0) {
      T::ClosePacket(&pk, &spad->model, n);
      sceDmaSync(DmaChGIF, 0, 0);
      pk.SendFromSPAD();
      pb ^= 1;
    }
    cur ^= 1;
    node = next;
  }

  sceDmaSync(DmaChGIF, 0, 0);
  pk.Init(spad->buffer[pb]);
  cvSetEff2GsEnv(&pk);
  pk.SendFromSPAD();
  sceDmaSync(DmaChGIF, 0, 0);
}
