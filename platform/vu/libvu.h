// What the game's code uses of the vector units: microprogram images, the
// EE's windows onto the units' memories, VCALLMS and the macro-mode moves
// between the EE and VU0. The units themselves (and the kernels that run as
// their microprograms) are in platform/vu/vu.h.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vu {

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
