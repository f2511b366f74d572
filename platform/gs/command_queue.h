// The GS thread's input: the register writes, image data and privileged
// writes of the main processor, in the order it sent them. The producer
// fills a block of commands and hands it over whole; the GS thread runs the
// blocks in order. One producer, one consumer.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

namespace gs {

struct Command {
  enum Kind : uint32_t { Reg, Image, PrivWrite, Vblank, Stop };
  Kind kind;
  uint32_t arg;    // Reg: the register; Image: the bytes that follow; PrivWrite: the address
  uint64_t value;  // Reg, PrivWrite: the value; Vblank: the field's parity
};
static_assert(sizeof(Command) == 16);

class CommandQueue {
 public:
  static constexpr size_t kBlock = 4096;   // commands a block holds
  static constexpr size_t kInFlight = 32;  // blocks handed over and not yet run

  // Producer side.
  void push(Command::Kind kind, uint32_t arg, uint64_t value);
  // Image data, split over as many commands as it needs.
  void push_image(const uint8_t* data, size_t bytes);
  // Hands the block being filled over, then waits until the consumer has
  // run every command sent and reported it done.
  void drain();

  // Consumer side: the next block, waiting for one; it is run, then
  // given back with done().
  std::vector<Command> next();
  void done(std::vector<Command>&& block);
  // Whether no other block waits: the consumer then finishes the work it
  // holds back before it gives the block back, so that drain() sees it all.
  bool idle();

 private:
  void hand_over();

  std::vector<Command> filling_;
  std::mutex m_;
  std::condition_variable work_, finished_;
  std::deque<std::vector<Command>> ready_;
  std::vector<std::vector<Command>> spare_;
  uint64_t handed_ = 0, completed_ = 0;  // blocks
};

}  // namespace gs
