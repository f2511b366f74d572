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

// The first 32 bytes (four instructions) of a microprogram image's code.
struct MicroDescriptor {
  uint32_t magic;         // kMicroMagic
  uint32_t instructions;  // length of the program in micro memory
  char name[24];          // the kernel, zero-terminated
};
static_assert(sizeof(MicroDescriptor) == 32);
constexpr uint32_t kMicroMagic = 0x314b5557;  // "WUK1"

// Writes a microprogram image at out: a REF tag over the image's body (so a
// chain links it by copying its first quadword), whose VIFcodes and body load
// the descriptor and zero filler, `instructions` long, at micro address
// load_addr (in instructions), in MPGs of at most 256 instructions. Returns
// the bytes written; out must be 16-byte aligned in console memory.
size_t write_micro_image(void* out, const char* kernel, uint32_t instructions, uint32_t load_addr = 0);
// The size write_micro_image needs: the REF tag, the code and one NOP and
// MPG between MPG pieces, in whole quadwords.
constexpr size_t micro_image_bytes(uint32_t instructions) {
  const uint32_t pieces = (instructions + 255) / 256;
  const uint32_t body = instructions * 8 + 8 * (pieces - 1);
  return 16 + (body + 15) / 16 * 16;
}

// The EE's windows onto the units' memories.
constexpr uint32_t kVu0Micro = 0x11000000, kVu0Data = 0x11004000;
constexpr uint32_t kVu1Micro = 0x11008000, kVu1Data = 0x1100c000;

// The same image sent as a block of its own: its tag a CNT over the body,
// an END tag behind it. out needs micro_image_bytes(instructions) + 16
// bytes; returns the bytes written.
size_t write_micro_block(void* out, const char* kernel, uint32_t instructions, uint32_t load_addr = 0);

class Vu {
 public:
  explicit Vu(int unit);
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
  uint8_t* data_;
  uint8_t* micro_;
  uint32_t data_qwords_;
  uint32_t micro_instr_;
  std::vector<Program> programs_;
  uint32_t loading_next_ = 0;  // where the rest of the program being loaded continues
  uint32_t loading_end_ = 0;
};

}  // namespace vu

// VCALLMS: the EE starts a VU0 microprogram at a byte address of micro memory.
// The call runs to its end before it returns, so the EE's next register move
// sees the program's results, as the interlocked moves would.
void vcallms(uint32_t byte_addr);
// Macro-mode moves between the EE and VU0's registers: QMTC2 / QMFC2 copy a
// quadword into or out of vf0-vf31, CTC2 / CFC2 an integer register vi0-vi15
// (16 bits). vf0 and vi0 are constants: writes to them are lost.
void qmtc2(const void* q16, uint32_t vf);
void qmfc2(void* q16, uint32_t vf);
void ctc2(uint32_t value, uint32_t vi);
uint32_t cfc2(uint32_t vi);
// VRINIT R, fs: VU0's random-number register takes the 23 fraction bits of f.
void vrinit(float f);
// VRGET: the register as a float in [1, 2).
float vrget();
