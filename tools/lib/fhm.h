// FHM containers: a u32 count, u32 offsets from the container start, then
// the entries (each 16-byte aligned).
#pragma once

#include <cstdint>
#include <vector>

namespace tools {

std::vector<uint8_t> fhm_pack(const std::vector<std::vector<uint8_t>>& entries);

}  // namespace tools
