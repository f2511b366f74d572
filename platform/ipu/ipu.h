// The image processing unit: its registers (CMD, CTRL, BP, TOP), its input
// FIFO fed by the toIPU channel (or the processor), its output FIFO drained
// by the fromIPU channel, and the commands BCLR, IDEC, BDEC, FDEC, SETVQ,
// PACK and SETTH over the intra decoder of intra.h.
//
// A command runs when it is written, as far as its input lets it: one that
// needs more bits than the input FIFO holds stays busy (BUSY set) until a
// transfer brings them, and a decode whose output nobody takes stays busy
// once the output FIFO is full, going on as the fromIPU channel drains it.
// A toIPU transfer hands over all it sends at once, so the input FIFO holds
// however much was sent (a BCLR drops all of it); its count fields show at
// most the hardware's 8 quadwords. A reset (CTRL.RST) drops both FIFOs and
// any command.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {
class Console;
}

namespace ipu {

class BitReader;
struct IntraParams;
struct Samples;

enum Command : int {
  kBclr = 0,
  kIdec = 1,
  kBdec = 2,
  kVdec = 3,
  kFdec = 4,
  kSetiq = 5,
  kSetvq = 6,
  kCsc = 7,
  kPack = 8,
  kSetth = 9,
};
const char* command_name(int code);

// IPU_CTRL: IFC 0-3, OFC 4-7, CBP 8-13, ECD 14 (error), SCD 15 (start code),
// IDP 16-17, AS 20, IVF 21, QST 22, MP1 23, PCT 24-26, RST 30 (write), BUSY 31.
struct Ctrl {
  uint32_t raw = 0;

  static constexpr uint32_t kEcd = 1u << 14, kScd = 1u << 15, kRst = 1u << 30, kBusy = 1u << 31;
  // The fields the processor writes: CBP, IDP, AS, IVF, QST, MP1, PCT and
  // bit 19, kept as written.
  static constexpr uint32_t kWritable = 0x07ff3f00u;

  uint32_t ifc() const { return raw & 15; }
  uint32_t ofc() const { return (raw >> 4) & 15; }
  uint32_t cbp() const { return (raw >> 8) & 63; }
  bool ecd() const { return raw & kEcd; }
  bool scd() const { return raw & kScd; }
  int idp() const { return static_cast<int>((raw >> 16) & 3); }
  bool as() const { return (raw >> 20) & 1; }
  bool ivf() const { return (raw >> 21) & 1; }
  bool qst() const { return (raw >> 22) & 1; }
  bool mp1() const { return (raw >> 23) & 1; }
  uint32_t pct() const { return (raw >> 24) & 7; }
  bool busy() const { return raw & kBusy; }
};
static_assert(sizeof(Ctrl) == 4);
// "IPU_CTRL IFC=2 OFC=0 CBP=0 ECD=0 SCD=1 IDP=0 AS=0 IVF=1 QST=0 MP1=0 PCT=1 BUSY=0"
std::string describe(Ctrl c);

class Ipu {
 public:
  // Quadwords the FIFOs hold on the hardware.
  static constexpr uint32_t kFifoQwc = 8;

  explicit Ipu(platform::Console& con);
  void reset();

  uint64_t io_read64(uint32_t addr);
  void io_write64(uint32_t addr, uint64_t value);
  // The processor's quadword accesses of the FIFOs (IPU_in_FIFO,
  // IPU_out_FIFO). Reading an empty output FIFO stops the program: the
  // processor would wait there.
  void fifo_write(uint32_t addr, const void* qword16);
  void fifo_read(uint32_t addr, void* qword16);

  // The channels' side: toIPU hands over qwc quadwords; fromIPU takes up to
  // what output_qwc() says is ready.
  void take_input(const uint8_t* p, uint32_t qwc);
  uint32_t output_qwc() const { return static_cast<uint32_t>((out_.size() - out_pos_) / 16); }
  void give_output(uint8_t* p, uint32_t qwc);
  // Lets a command that waits for room in the output FIFO go on.
  void wake() { advance(); }

  bool busy() const { return busy_; }
  // Why a busy command waits ("the input FIFO is short of data", ...), or null.
  const char* holdup() const { return busy_ ? wait_ : nullptr; }
  Ctrl ctrl() const;

 private:
  platform::Console& con_;
  enum class Step { Done, More, Input };
  enum class Phase { Macroblock, Increment, End };

  void start(uint32_t cmd);
  void advance();
  Step step();
  Step idec_step();
  Step bdec_step();
  Step pack_step();
  Step setvq_step();
  // One macroblock at the reader into s, the DC predictors stepped when it
  // decodes whole: More, or Input to wait for data, or Done with ECD set.
  Step macroblock(BitReader& r, const IntraParams& p, int qscale, bool field, Samples& s);
  Step fdec_step();
  void push_output(const uint8_t* p, uint32_t bytes);
  void drain();
  void compact_input();
  uint64_t input_bits() const { return uint64_t{in_len_} * 8; }
  uint64_t bits_left() const { return input_bits() > pos_ ? input_bits() - pos_ : 0; }
  uint32_t input_qwc() const;
  uint32_t peek32() const;
  void reset_predictors();

  // Input: in_len_ bytes, read from bit pos_; 8 zero bytes always follow.
  std::vector<uint8_t> in_;
  uint32_t in_len_ = 0;
  uint64_t pos_ = 0;
  std::vector<uint8_t> out_;
  size_t out_pos_ = 0;

  uint32_t mode_ = 0;  // CTRL's written fields
  bool ecd_ = false, scd_ = false;
  uint32_t data_ = 0;  // FDEC's result, read in CMD
  int th0_ = 0, th1_ = 0;
  uint16_t vq_[16] = {};
  int pred_[3] = {128, 128, 128};

  // The command in progress.
  bool busy_ = false;
  bool advancing_ = false;
  const char* wait_ = nullptr;
  int code_ = 0;
  uint32_t opt_ = 0;
  uint32_t skip_ = 0;  // FB bits still to skip
  Phase phase_ = Phase::Macroblock;
  int qscale_ = 0;
  uint32_t left_ = 0;  // PACK's macroblocks still to pack
};

}  // namespace ipu
