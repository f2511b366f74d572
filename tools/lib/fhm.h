// FHM containers: a u32 count, u32 offsets from the container start, then
// the entries.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace tools {

class FhmWriter {
 public:
  // Entries start on multiples of `align` bytes (a multiple of 4).
  explicit FhmWriter(uint32_t align = 16) : align_(align) {}

  // Adds an entry; `tag` (0 to 3) goes into the offset's two low bits, which
  // readers mask off. Returns the entry's index.
  int add(std::span<const uint8_t> data, uint32_t tag = 0);
  // Adds an empty entry: a 64-byte block of -1.
  int add_empty();

  size_t size() const { return entries_.size(); }
  std::vector<uint8_t> build() const;

 private:
  struct Entry {
    std::vector<uint8_t> data;
    uint32_t tag;
  };
  uint32_t align_;
  std::vector<Entry> entries_;
};

// The entries in order, each 16-byte aligned.
std::vector<uint8_t> fhm_pack(const std::vector<std::vector<uint8_t>>& entries);

}  // namespace tools
