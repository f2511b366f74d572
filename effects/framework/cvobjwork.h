// Particle pools: fixed blocks of particles with a free-slot search and a
// high-water mark (CObjwork), growable sets of blocks (CObjworkS) and the
// emitter template whose phase handlers run every live particle once a frame
// and release the emitter when its last particle is gone (CObjParticle).
#pragma once

#include <new>

#include "effects/framework/cvobject.h"
#include "effects/framework/cvtypes.h"
#include "effects/framework/ksl.h"
#include "platform/dma/libdma.h"
#include "render/packet.h"
#include "system/debugtext.h"

class CGifPacket;

// The base of every particle and of every emitter kept in a block.
struct CObject {
  u16 m_stat0;  // 0 free, 1 live

  bool IsReserved() const { return m_stat0 != 0; }
  void Reserve() { m_stat0 = 1; }
  void Delete() { m_stat0 = 0; }
};

// One fixed block of particles. The elements from m_begin up to m_free have
// been handed out at least once; live ones are those with m_stat0 set.
template <class T>
class CObjwork : public ksl::vector<T, ksl::allocator<T> > {
 public:
  EEPtr<T> m_free;

  // n free elements.
  void Reset(int n) {
    alignas(T) unsigned char raw[sizeof(T)] = {};
    T* def = new (raw) T;  // emitter types set up an empty block list here
    def->m_stat0 = 0;
    this->reserve(n);
    this->resize(n, *def);  // nothing when the block could not be had
    m_free = this->m_begin;
    def->~T();
  }

  // Claims the first free element from the hint on (elements before it are
  // not seen), else the one at the high-water mark; 0 when the block is full.
  // A hint at or past the mark claims the element at the mark and moves the
  // mark on: claiming the hinted element itself would leave a live element
  // above the mark, which the mark would hand out a second time on reaching
  // it.
  T* Search(T* hint) {
    T* p = hint;
    T* const free = m_free;
    while (p < free && p->m_stat0 != 0) ++p;
    if (p >= free) {
      p = free;
      if (free == this->m_end.get()) return nullptr;
      m_free = free + 1;
    }
    p->m_stat0 = 1;
    return p;
  }
  T* Search() { return Search(this->m_begin); }

  // The next live element after p, below the high-water mark; 0 when none.
  T* Next(T* p) const {
    T* const free = m_free;
    for (++p; p < free; ++p) {
      if (p->m_stat0 != 0) return p;
    }
    return nullptr;
  }
  T* Begin() const {
    T* const free = m_free;
    for (T* p = this->m_begin; p < free; ++p) {
      if (p->m_stat0 != 0) return p;
    }
    return nullptr;
  }

  // Func of every live element, for the particle types whose step has no
  // argument.
  void Func() {
    for (T* p = Begin(); p; p = Next(p)) p->Func();
  }

  // Starts a copy of the block into the scratchpad at dst and fills out with
  // a header for the copy; does not wait for the copy.
  void CopyToSPAD(void* dst, CObjwork<T>* out) {
    sceDmaSync(DmaChtoSPR, 0, 0);
    const u32 bytes = this->m_begin ? static_cast<u32>(this->m_end.raw() - this->m_begin.raw()) : 0;
    if (bytes) {
      DmaChtoSPR->sadr = ee_addr(dst) | 0x80000000u;
      DmaChtoSPR->madr = this->m_begin.raw();
      DmaChtoSPR->qwc = (bytes + 15) / 16;
      DmaChtoSPR->chcr = 0x100;
    }
    T* const base = static_cast<T*>(dst);
    out->m_begin = base;
    out->m_end = base + (this->m_end.get() - this->m_begin.get());
    out->m_free = base + (m_free.get() - this->m_begin.get());
    out->m_capacity = this->m_capacity;
  }

  // A map of the block on debug screen 5: "0" live, "-" free, 50 a row, at
  // most five rows.
  void Dump(int x, int y) const {
    const int n = this->m_begin ? this->size() : 0;
    for (int i = 0; i < n && i < 250; ++i) {
      const T* p = this->m_begin.get() + i;
      UgPrint(5, static_cast<short>(x + i % 50), static_cast<short>(y + i / 50), scr_p[5], const_cast<char*>("%s"),
              p->m_stat0 != 0 ? "0" : "-");
    }
  }
};

// A growable set of blocks. The block list is the first member, so the list's
// sentinel sits at the start of the object.
template <class T>
class CObjworkS {
 public:
  typedef ksl::list<CObjwork<T> > LIST;
  typedef typename LIST::node NODE;

  LIST m_objlist;
  EEPtr<NODE> m_current;
  int count;

  CObjworkS() { m_objlist.Init(); }
  // Frees the nodes (the blocks they own are not freed here) and the
  // sentinel's block when it has one.
  ~CObjworkS() {
    m_objlist.free();
    m_objlist.m_terminate.m_param.free();
  }

  // total elements in blocks of sub, the last holding the remainder. A node
  // that cannot be had ends the list there; the blocks made so far stay.
  void Reset(int total, int sub) {
    m_objlist.Init();
    m_current = nullptr;
    if (sub <= 0) return;
    int remaining = total;
    do {
      CObjwork<T> empty;
      std::memset(static_cast<void*>(&empty), 0, sizeof empty);
      const bool added = m_objlist.push_back(empty);
      if (!added) break;
      m_objlist.m_terminate.m_prev->m_param.Reset(remaining < sub ? remaining : sub);
      remaining -= sub;
    } while (remaining > 0);
  }

  // The first free element over all blocks in list order, or 0; m_current
  // stays on the block that gave it.
  T* Search() {
    for (m_current = m_objlist.first(); m_current.get() != m_objlist.sentinel(); m_current = m_current->m_next) {
      if (T* p = m_current->m_param.Search()) return p;
    }
    return nullptr;
  }

  // Walk over the live elements of all blocks, block after block.
  T* Begin() {
    count = 0;
    for (m_current = m_objlist.first(); m_current.get() != m_objlist.sentinel(); m_current = m_current->m_next) {
      if (T* p = m_current->m_param.Begin()) return p;
    }
    return nullptr;
  }
  T* Next(T* p) {
    if (!m_current || m_current.get() == m_objlist.sentinel()) return nullptr;
    if (T* n = m_current->m_param.Next(p)) return n;
    for (m_current = m_current->m_next; m_current.get() != m_objlist.sentinel(); m_current = m_current->m_next) {
      if (T* n = m_current->m_param.Begin()) return n;
    }
    return nullptr;
  }
  void Func() {
    for (T* p = Begin(); p; p = Next(p)) p->Func();
  }

  // Releases every block and node.
  void free() {
    if (m_objlist.m_begin) {
      for (NODE* n = m_objlist.m_begin; n != m_objlist.sentinel(); n = n->m_next) n->m_param.free();
    }
    m_objlist.free();
  }
};

// An emitter's bounding box for its visibility test.
struct CClipBox {
  CFVector m_min, m_max;  // in local coordinates
  s16 m_enable;           // 0: no test
  s16 m_level;            // sampling depth of the test
  EEPtr<CFMatrix> m_lwm;  // local to world; null: a move to the record's posi

  bool Enable() const { return m_enable != 0; }
  CFMatrix* Lwm() const { return m_lwm.get(); }
  void SetMin(float x, float y, float z) { m_min.Set(x, y, z, 1.0f); }
  void SetMax(float x, float y, float z) { m_max.Set(x, y, z, 1.0f); }
  void SetEnable(int on) { m_enable = static_cast<s16>(on); }
  void SetLwm(CFMatrix* lwm) { m_lwm = lwm; }
  // Visible through wsm: the camera inside the box placed at posi (or by
  // m_lwm), or a corner of the box or of its copies shrunk towards the
  // local origin (m_level of them) on the screen in front of the camera.
  // Always true when the test is off. The debug boxes below belong to the
  // emitters that use them; nothing here defines them yet.
  bool Check(CFMatrix* wsm, const float* posi);
  void MakePacket(CGifPacket* pp, CFMatrix* wsm);
  void MakePacketSub(CGifPacket* pp, CFMatrix* wsm, CFVector* min, CFVector* max, int level);
};

// The base of a particle emitter: its particles in a set of blocks, its
// parameters (handed to every particle's step) and its clip box.
template <class T>
class CObjParticle : public CObjworkS<T> {
 public:
  typename T::CCommand m_command;
  CClipBox m_clipbox;
  bool m_clip;

  // One pass: the step of every live particle; returns how many were live
  // when visited, counting those the step frees.
  int Pass() {
    int live = 0;
    for (T* p = this->Begin(); p; p = this->Next(p)) {
      p->Func(&m_command);
      ++live;
    }
    this->count = live;
    return live;
  }

  void OnInit(_objwork* objw) {
    Pass();
    objw->bun0 = 1;
  }
  void OnMain(_objwork*) { Pass(); }
  // Runs on while any particle was live in this pass; in the first frame
  // without one, releases the blocks, the nodes, the emitter and the record.
  void OnDelete(_objwork* objw) {
    if (Pass() != 0) return;
    this->free();
    Delete(Heap(), this);
    cvEraseObjwork(objw);
  }
};
