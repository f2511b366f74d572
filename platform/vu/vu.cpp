/*
 * Models a vector unit whose microprograms are native functions looked up by name. Kernels are
 * registered first; an image carrying a descriptor with the kernel's name is then built for DMA,
 * and loading it into micro memory binds that address range to the kernel. A call finds the range
 * covering its address and runs the kernel with the offset into it. The list of loaded programs
 * has to follow micro memory, so a load drops the programs it overlaps. The free functions at the
 * end act on VU0 of the current console.
 */
#include "platform/vu/vu.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <map>

#include "platform/console.h"
#include "platform/dma/chain.h"
#include "platform/ee/memory.h"
#include "platform/gif/gif.h"

namespace vu {
namespace {

// A function-local static is built on first use, so kernels can be registered during static
// initialisation in any order. The transparent comparator allows lookup by string_view.
std::map<std::string, Kernel, std::less<>>& kernels() {
  static std::map<std::string, Kernel, std::less<>> k;
  return k;
}

constexpr uint32_t kMpg = 0x4a000000;
constexpr uint32_t kMaxMpg = 256;  // instructions per MPG (NUM 0 means 256)

// A count of 256 wraps to 0 in the 8-bit NUM field, which MPG reads as 256.
uint32_t mpg_code(uint32_t addr, uint32_t count) { return kMpg | (count & 0xff) << 16 | (addr & 0xffff); }

}  // namespace

void register_kernel(const char* name, Kernel kernel) { kernels()[name] = kernel; }

size_t write_micro_image(void* out, const char* kernel, uint32_t instructions, uint32_t load_addr) {
  if (instructions < sizeof(MicroDescriptor) / 8)
    ee::fatal("microprogram image \"%s\": shorter than its descriptor", kernel);
  if (std::strlen(kernel) >= sizeof(MicroDescriptor::name)) ee::fatal("microprogram name \"%s\" is too long", kernel);
  // For 300 instructions: two pieces, a 2408-byte body rounded up to 151 quadwords, and 2432 bytes
  // with the tag.
  const size_t bytes = micro_image_bytes(instructions);
  auto* q = static_cast<uint8_t*>(out);
  // The zeros also serve as VIF NOPs, both in the tag's third word and ahead of later MPGs, and as
  // padding at the end.
  std::memset(q, 0, bytes);

  const uint32_t first = std::min(instructions, kMaxMpg);
  const uint64_t tag = dma::make_tag(dma::TagId::Ref, static_cast<uint32_t>(bytes / 16 - 1), ee_addr(q + 16));
  std::memcpy(q, &tag, 8);
  const uint32_t code = mpg_code(load_addr, first);
  // The first MPG sits in the tag's last word so that its code starts on the next quadword. It
  // reaches the VIF only when the channel transfers tags.
  std::memcpy(q + 12, &code, 4);

  MicroDescriptor d{};
  d.magic = kMicroMagic;
  d.instructions = instructions;
  std::strncpy(d.name, kernel, sizeof(d.name) - 1);
  std::memcpy(q + 16, &d, sizeof(d));

  // Further MPGs follow each chunk of code: a NOP and the MPG keep the next
  // chunk on an 8-byte boundary.
  uint8_t* at = q + 16 + first * 8;
  // For 300 instructions this runs once, writing an MPG of 44 at load_addr + 256. The word at `at`
  // stays zero as the NOP.
  for (uint32_t done = first; done < instructions;) {
    const uint32_t n = std::min(instructions - done, kMaxMpg);
    const uint32_t next = mpg_code(load_addr + done, n);
    std::memcpy(at + 4, &next, 4);
    at += 8 + n * 8;
    done += n;
  }
  return bytes;
}

size_t write_micro_block(void* out, const char* kernel, uint32_t instructions, uint32_t load_addr) {
  const size_t bytes = write_micro_image(out, kernel, instructions, load_addr);
  auto* q = static_cast<uint8_t*>(out);
  const uint32_t qwc = static_cast<uint32_t>(bytes / 16 - 1);
  const uint64_t cnt = dma::make_tag(dma::TagId::Cnt, qwc);
  // Replaces only the tag's low 8 bytes; the NOP and first MPG in the upper half must survive.
  std::memcpy(q, &cnt, 8);
  const uint64_t end[2] = {dma::make_tag(dma::TagId::End, 0), 0};
  std::memcpy(q + bytes, end, 16);
  return bytes + 16;
}

Vu::Vu(int unit, platform::Console& con) : unit_(unit), con_(con) {
  data_ = reinterpret_cast<uint8_t*>(static_cast<uintptr_t>(unit == 0 ? kVu0Data : kVu1Data));
  micro_ = reinterpret_cast<uint8_t*>(static_cast<uintptr_t>(unit == 0 ? kVu0Micro : kVu1Micro));
  data_qwords_ = unit == 0 ? 256 : 1024;
  micro_instr_ = unit == 0 ? 512 : 2048;
  reset();
}

void Vu::reset() {
  // data_ and micro_ point at fixed console addresses, so the mapping has to exist before they are
  // cleared.
  ee::map_address_space();
  std::memset(data_, 0, static_cast<size_t>(data_qwords_) * 16);
  std::memset(micro_, 0, static_cast<size_t>(micro_instr_) * 8);
  programs_.clear();
  loading_next_ = loading_end_ = 0;
  reset_unit();
}

// Clears registers only; memories and loaded programs stay.
void Vu::reset_unit() {
  std::memset(vf, 0, sizeof(vf));
  std::memset(vi, 0, sizeof(vi));
  vf[0][3] = 1.0f;  // vf0 is the constant (0, 0, 0, 1)
  top = itop = tpc = 0;
  r = 0;
}

const Vu::Program* Vu::program_at(uint32_t addr) const {
  for (const auto& p : programs_) {
    if (addr >= p.addr && addr < p.addr + p.size) return &p;
  }
  return nullptr;
}

const char* Vu::loaded_at(uint32_t addr) const {
  const Program* p = program_at(addr % micro_instr_);
  return p ? p->name.c_str() : nullptr;
}

void Vu::drop_overlapping(uint32_t addr, uint32_t count) {
  // Ranges are half-open: a load at 100 leaves a program covering 0 to 99 alone.
  std::erase_if(programs_, [&](const Program& p) { return p.addr < addr + count && addr < p.addr + p.size; });
}

void Vu::load_micro(uint32_t addr, const void* code, uint32_t count) {
  addr %= micro_instr_;
  const auto* src = static_cast<const uint8_t*>(code);
  for (uint32_t i = 0; i < count; ++i) std::memcpy(micro_ + ((addr + i) % micro_instr_) * 8, src + i * 8, 8);

  // Later pieces of a long program have no descriptor. Without this branch they would count as
  // plain code and drop the program they belong to. Only a load at exactly the expected address
  // qualifies.
  if (loading_end_ && addr == loading_next_ && program_at(addr)) {
    loading_next_ += count;  // the rest of a program loaded in several MPGs
    if (loading_next_ >= loading_end_) loading_end_ = 0;
    return;
  }
  loading_end_ = 0;
  drop_overlapping(addr, count);

  MicroDescriptor d;
  if (count * 8 < sizeof(d)) return;
  std::memcpy(&d, src, sizeof(d));
  if (d.magic != kMicroMagic) return;  // plain code: whatever was here is gone
  d.name[sizeof(d.name) - 1] = 0;
  const auto it = kernels().find(std::string_view(d.name));
  if (it == kernels().end()) {
    ee::fatal("VU%d: MPG at 0x%x loads microprogram \"%s\", which no kernel implements", unit_, addr, d.name);
  }
  const uint32_t size = std::max(d.instructions, count);
  // Clears the full range, including the part whose code has yet to arrive, so two programs can't
  // claim the same address.
  drop_overlapping(addr, size);
  programs_.push_back(Program{addr, size, it->second, d.name});
  // A 300-instruction program whose first MPG brought 256 expects the next at addr + 256 and is
  // complete at addr + 300.
  if (size > count) {
    loading_next_ = addr + count;
    loading_end_ = addr + size;
  }
}

void Vu::call(uint32_t addr) {
  addr %= micro_instr_;
  const Program* p = program_at(addr);
  if (!p) {
    ee::fatal("VU%d: microprogram call at 0x%x (byte 0x%x): no microprogram is loaded there", unit_, addr, addr * 8);
  }
  // Everything needed from p is taken before the kernel runs, because a micro memory load during
  // the run could invalidate the pointer.
  const Kernel k = p->kernel;
  const uint32_t entry = addr - p->addr;
  // Set before the run so that the kernel can move it; resume() starts from whatever value it
  // leaves.
  tpc = addr;
  k(*this, entry);
}

void Vu::resume() { call(tpc); }

void Vu::xgkick(uint32_t qaddr) const {
  if (unit_ != 1) ee::fatal("VU%d: XGKICK: only VU1 has path 1", unit_);
  con_.gif->xgkick(data_, data_qwords_, qaddr);
}

}  // namespace vu

// Micro memory is addressed in 8-byte instructions: byte 0x100 is instruction 0x20.
void vcallms(uint32_t byte_addr) { platform::console().vu0->call(byte_addr / 8); }

void qmtc2(const void* q16, uint32_t vf) {
  if (vf > 31) ee::fatal("QMTC2: no register vf%u", vf);
  if (vf != 0) std::memcpy(platform::console().vu0->vf[vf], q16, 16);
}

void qmfc2(void* q16, uint32_t vf) {
  if (vf > 31) ee::fatal("QMFC2: no register vf%u", vf);
  std::memcpy(q16, platform::console().vu0->vf[vf], 16);
}

void ctc2(uint32_t value, uint32_t vi) {
  if (vi > 15) ee::fatal("CTC2: vi%u is a control register, which is not modelled", vi);
  if (vi != 0) platform::console().vu0->vi[vi] = static_cast<uint16_t>(value);
}

uint32_t cfc2(uint32_t vi) {
  if (vi > 15) ee::fatal("CFC2: vi%u is a control register, which is not modelled", vi);
  return platform::console().vu0->vi[vi];
}

// Sign and exponent are discarded, so 3.0f stores 0x400000 and vrget() returns 1.5.
void vrinit(float f) { platform::console().vu0->r = std::bit_cast<uint32_t>(f) & 0x7fffff; }

// The OR supplies the exponent of 1.0. Reading doesn't advance the register, so repeated calls
// return the same value.
float vrget() { return std::bit_cast<float>(platform::console().vu0->r | 0x3f800000u); }
