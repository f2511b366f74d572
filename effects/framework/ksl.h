// A minimal vector and list over the program buffer's block pools. Their
// pointers are 4-byte console addresses, so the containers keep their sizes
// inside effect objects and in scratchpad copies.
#pragma once

#include <cstring>

#include "effects/framework/cvobject.h"
#include "system/memory.h"

namespace ksl {

template <class T>
class allocator {
 public:
  // n elements from the block pools, or null when the pool has none.
  static T* allocate(int n) {
    const u32 mem = getmem(n * static_cast<int>(sizeof(T)));
    return cvMemFailed(mem) ? nullptr : ee_ptr<T>(mem);
  }
  static void deallocate(T* p) {
    if (p) freemem(p);
  }
};

template <class T, class A = allocator<T> >
class vector {
 public:
  typedef T* iterator;

  EEPtr<T> m_begin;
  EEPtr<T> m_end;
  s32 m_capacity;

  ~vector() {
    if (m_begin) A::deallocate(m_begin);
  }

  void reserve(int n) {
    m_begin = A::allocate(n);
    if (m_begin) {
      m_end = m_begin;
      m_capacity = n;
    } else {
      m_end = nullptr;
      m_capacity = 0;
    }
  }
  // n copies of value; the memory is raw, so the copies are made bytewise.
  void resize(int n, const T& value) {
    if (!m_begin) return;
    m_end = m_begin.get() + n;
    for (T* p = m_begin; p < m_end.get(); ++p) std::memcpy(static_cast<void*>(p), &value, sizeof(T));
  }
  void free() {
    if (m_begin) A::deallocate(m_begin);
    m_begin = nullptr;
    m_end = nullptr;
    m_capacity = 0;
  }
  T* begin() const { return m_begin; }
  T* end() const { return m_end; }
  int size() const { return static_cast<int>(m_end.get() - m_begin.get()); }
  int capacity() const { return m_capacity; }
  T& at(int i) const { return m_begin[i]; }
  T& operator[](int i) const { return m_begin[i]; }
};

template <class T>
struct list_node {
  T m_param;
  EEPtr<list_node> m_prev;
  EEPtr<list_node> m_next;
};

// The sentinel is the list's first member, so a walk ends where the node
// pointer equals the list's own address.
template <class T, class A = allocator<list_node<T> > >
class list {
 public:
  typedef list_node<T> node;

  class iterator {
   public:
    EEPtr<node> m_ptr;
    T& operator*() const { return m_ptr->m_param; }
    T* operator->() const { return &m_ptr->m_param; }
    bool operator==(const iterator& o) const { return m_ptr.raw() == o.m_ptr.raw(); }
  };

  node m_terminate;
  EEPtr<node> m_begin;  // 0 while the list holds no node
  EEPtr<node> m_end;    // always &m_terminate
  s32 m_capacity;

  // Empties the list without freeing anything.
  void Init() {
    std::memset(static_cast<void*>(&m_terminate), 0, sizeof m_terminate);
    m_begin = nullptr;
    m_end = &m_terminate;
    m_capacity = 0;
  }
  // Appends a copy of value; false when no node could be had.
  bool push_back(const T& value) {
    node* n = A::allocate(1);
    if (n == nullptr) return false;
    std::memcpy(static_cast<void*>(&n->m_param), &value, sizeof(T));
    n->m_next = &m_terminate;
    if (!m_begin) {
      n->m_prev = nullptr;
      m_begin = n;
    } else {
      n->m_prev = m_terminate.m_prev;
      m_terminate.m_prev->m_next = n;
    }
    m_terminate.m_prev = n;
    m_capacity += 1;
    return true;
  }
  // Frees every node (not what the nodes' values own).
  void free() {
    if (m_begin) {
      for (node* n = m_begin; n != &m_terminate;) {
        node* next = n->m_next;
        A::deallocate(n);
        n = next;
      }
    }
    m_begin = nullptr;
    m_capacity = 0;
    m_terminate.m_prev = nullptr;
  }
  node* first() const { return m_begin ? m_begin.get() : const_cast<node*>(&m_terminate); }
  node* sentinel() const { return const_cast<node*>(&m_terminate); }
  int size() const { return m_capacity; }
  int capacity() const { return m_capacity; }
};

}  // namespace ksl
