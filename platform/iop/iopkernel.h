// What IOP code (the game's sound and stream driver) calls of the IOP: its
// memory by IOP address and the IOP kernel's calls.
#pragma once

#include <cstdint>

namespace iop {

// Start function of a module: returns 0 to stay resident, non-zero to unload.
using ModuleStart = int (*)(int argc, char** argv);

// Makes the module named name (the name its file carries) start through fn.
// Called by IOP code at program start-up.
bool register_module(const char* name, ModuleStart fn);

}  // namespace iop

// IOP memory as seen by IOP code: an IOP address as a host pointer to size
// bytes (stops the program when they leave IOP memory), and back.
void* iop_mem(uint32_t addr, uint32_t size);
template <class T>
inline T* iop_ptr(uint32_t addr) {
  return static_cast<T*>(iop_mem(addr, sizeof(T)));
}
uint32_t iop_addr(const void* p);

// IOP kernel calls for IOP code.
int RegisterVblankHandler(int edge, int priority, int (*handler)(void*), void* arg);
// A block of IOP memory (its IOP address), 0 when none is left.
uint32_t AllocSysMemory(int type, uint32_t size, void* addr);
int GetThreadIdIop();
