// The sample disc's sounds.
#pragma once

#include <cstdint>
#include <vector>

namespace tools {

// The main sound bank's pack (an FHM of header and body), as archive file
// 198 holds it in its entry 2.
std::vector<uint8_t> main_bank_pack();

}  // namespace tools
