// The shape of a DMA chain as a list of "ID QWC" lines, so that a test of a
// packet builder reads like the packet.
#pragma once

#include <string>
#include <vector>

#include "platform/dma/chain.h"

namespace testutil {

inline std::vector<std::string> chain_shape(uint32_t tadr) {
  std::vector<std::string> out;
  dma::ChainWalker w("test", {tadr});
  dma::ChainStep s;
  while (w.next(s)) out.push_back(std::string(dma::tag_name(s.tag.id())) + " " + std::to_string(s.qwc));
  return out;
}

}  // namespace testutil
