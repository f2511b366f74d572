// VU0 and VU1: data memory, micro memory and the microprogram kernels.
//
// The game's microprograms are C++ kernels. A microprogram image is still a
// DMA packet with an MPG, but its code starts with a descriptor that names
// the kernel; micro memory remembers which kernel was loaded where, and a
// call (MSCAL, MSCALF, MSCNT, VCALLMS) runs the kernel loaded at that address
// over the unit's data memory and registers. A call where nothing is loaded
// stops the program, as a drawer that forgot to re-link its program would
// fail on the console.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/vu/libvu.h"

namespace platform {
class Console;
}

namespace vu {

class Vu;

// A kernel runs one call of its microprogram. entry is the called
// instruction's offset from the program's load address (in 8-byte
// instructions), so one kernel can offer several entry points.
using Kernel = void (*)(Vu& vu, uint32_t entry);

// Makes a kernel known by the name its images' descriptors carry.
void register_kernel(const char* name, Kernel kernel);
struct KernelRegistrar {
  KernelRegistrar(const char* name, Kernel kernel) { register_kernel(name, kernel); }
};

class Vu {
 public:
  // VU0 or VU1 of con (VU1 kicks its GIF).
  Vu(int unit, platform::Console& con);
  // Power-on state: memories cleared, nothing loaded.
  void reset();
  // The device reset: registers and the running state; data and micro memory
  // (and what is loaded there) stay.
  void reset_unit();
  int unit() const { return unit_; }

  // Data memory: VU0 4 KB (256 quadwords), VU1 16 KB (1024); it lies at the
  // EE's window address, so code that copies the window sees it.
  uint8_t* data() const { return data_; }
  uint32_t data_qwords() const { return data_qwords_; }
  // Quadword qaddr, wrapping as the unit's addressing does.
  uint8_t* qword(uint32_t qaddr) const { return data_ + static_cast<size_t>(qaddr & (data_qwords_ - 1)) * 16; }
  float* vf_at(uint32_t qaddr) const { return reinterpret_cast<float*>(qword(qaddr)); }
  int32_t* vi_at(uint32_t qaddr) const { return reinterpret_cast<int32_t*>(qword(qaddr)); }

  uint8_t* micro() const { return micro_; }
  uint32_t micro_instructions() const { return micro_instr_; }

  // MPG: `count` instructions (8 bytes each) to micro address addr.
  void load_micro(uint32_t addr, const void* code, uint32_t count);
  // MSCAL / MSCALF / VCALLMS: runs the program loaded at instruction addr.
  void call(uint32_t addr);
  // MSCNT: continues where the last call left off (tpc).
  void resume();
  // The kernel name loaded over instruction addr, or null.
  const char* loaded_at(uint32_t addr) const;

  // XGKICK (VU1): sends the GIF packet at data quadword qaddr on path 1.
  void xgkick(uint32_t qaddr) const;

  // Registers. top and itop are latched by the VIF at each call (XTOP,
  // XITOP); a kernel that stops part-way sets tpc for MSCNT.
  float vf[32][4] = {};
  uint16_t vi[16] = {};
  uint32_t top = 0;
  uint32_t itop = 0;
  uint32_t tpc = 0;
  uint32_t r = 0;  // R, the random-number register: 23 fraction bits

 private:
  struct Program {
    uint32_t addr;
    uint32_t size;
    Kernel kernel;
    std::string name;
  };
  const Program* program_at(uint32_t addr) const;
  void drop_overlapping(uint32_t addr, uint32_t count);

  int unit_;
  platform::Console& con_;
  uint8_t* data_;
  uint8_t* micro_;
  uint32_t data_qwords_;
  uint32_t micro_instr_;
  std::vector<Program> programs_;
  uint32_t loading_next_ = 0;  // where the rest of the program being loaded continues
  uint32_t loading_end_ = 0;
};

}  // namespace vu
