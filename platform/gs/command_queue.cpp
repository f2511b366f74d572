/*
 * Passes commands in blocks from a producer to a consumer. The producer fills filling_ without the
 * lock, so pushes must come from one thread at a time; hand_over() queues it, next() takes it out,
 * and done() counts it and returns its storage for reuse.
 */
#include "platform/gs/command_queue.h"

#include <algorithm>
#include <cstring>

namespace gs {

void CommandQueue::push(Command::Kind kind, uint32_t arg, uint64_t value) {
  filling_.push_back(Command{kind, arg, value});
  if (filling_.size() >= kBlock) hand_over();
}

void CommandQueue::push_image(const uint8_t* data, size_t bytes) {
  while (bytes > 0) {
    // An image piece needs its header and at least one slot of data in the same block.
    if (filling_.size() + 1 >= kBlock) hand_over();
    const size_t n = std::min(bytes, (kBlock - 1 - filling_.size()) * sizeof(Command));
    filling_.push_back(Command{Command::Image, static_cast<uint32_t>(n), 0});
    const size_t at = filling_.size();
    // The bytes take up whole Command slots, rounded up, which the reader must step over.
    filling_.resize(at + (n + sizeof(Command) - 1) / sizeof(Command));
    std::memcpy(static_cast<void*>(&filling_[at]), data, n);
    data += n;
    bytes -= n;
    if (filling_.size() >= kBlock) hand_over();
  }
}

void CommandQueue::hand_over() {
  if (filling_.empty()) return;
  std::vector<Command> fresh;
  {
    std::unique_lock lk(m_);
    // Holds the producer back while kInFlight blocks are unfinished, which bounds the queue.
    finished_.wait(lk, [&] { return handed_ - completed_ < kInFlight; });
    ready_.push_back(std::move(filling_));
    ++handed_;
    if (!spare_.empty()) {
      fresh = std::move(spare_.back());
      spare_.pop_back();
    }
  }
  work_.notify_one();
  filling_ = std::move(fresh);
  filling_.clear();
  filling_.reserve(kBlock);
}

void CommandQueue::drain() {
  hand_over();
  std::unique_lock lk(m_);
  finished_.wait(lk, [&] { return completed_ == handed_; });
}

std::vector<Command> CommandQueue::next() {
  std::unique_lock lk(m_);
  work_.wait(lk, [&] { return !ready_.empty(); });
  std::vector<Command> b = std::move(ready_.front());
  ready_.pop_front();
  return b;
}

bool CommandQueue::idle() {
  std::lock_guard lk(m_);
  // True says only that no block is waiting; one taken by next() may still be in work.
  return ready_.empty();
}

void CommandQueue::done(std::vector<Command>&& block) {
  {
    std::lock_guard lk(m_);
    block.clear();
    spare_.push_back(std::move(block));
    ++completed_;
  }
  finished_.notify_all();
}

}  // namespace gs
