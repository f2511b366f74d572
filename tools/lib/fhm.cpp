/*
 * Builds FHM containers in memory: add() copies entries into the writer, and build() lays them out
 * behind a count and offset table without changing the writer.
 */
#include "tools/lib/fhm.h"

#include <cstring>

#include "system/stagedata.h"

namespace tools {

namespace {

void pad_to(std::vector<uint8_t>& out, uint32_t align) {
  while (out.size() % align != 0) out.push_back(0);
}

void put_u32(std::vector<uint8_t>& out, size_t at, uint32_t v) { std::memcpy(out.data() + at, &v, 4); }

}  // namespace

int FhmWriter::add(std::span<const uint8_t> data, uint32_t tag) {
  entries_.push_back({std::vector<uint8_t>(data.begin(), data.end()), tag & ~FHM_OFFSET_MASK});
  return static_cast<int>(entries_.size()) - 1;
}

int FhmWriter::add_empty() { return add(std::vector<uint8_t>(FHM_EMPTY_BLOCK_BYTES, 0xff)); }

std::vector<uint8_t> FhmWriter::build() const {
  std::vector<uint8_t> out(4 + 4 * entries_.size(), 0);
  put_u32(out, 0, static_cast<uint32_t>(entries_.size()));
  for (size_t i = 0; i < entries_.size(); ++i) {
    pad_to(out, align_);
    // Padding has put out.size() on a multiple of align_, itself a multiple of 4, so the low bits
    // are free for the tag. Entries of 5 and 20 bytes at alignment 16 get offsets 16 and 32.
    put_u32(out, 4 + 4 * i, static_cast<uint32_t>(out.size()) | entries_[i].tag);
    out.insert(out.end(), entries_[i].data.begin(), entries_[i].data.end());
  }
  pad_to(out, align_);
  return out;
}

std::vector<uint8_t> fhm_pack(const std::vector<std::vector<uint8_t>>& entries) {
  FhmWriter w;
  for (const auto& e : entries) w.add(e);
  return w.build();
}

}  // namespace tools
