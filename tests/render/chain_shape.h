// The shape of a DMA chain, so that a test of a packet builder reads like the
// packet: chain_shape gives "ID QWC" lines; chain_steps adds the VIFcodes of
// each step (the tag's upper half, then its payload); chain_is compares a
// chain with the shape expected and names the step and the field that
// differ.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/dma/chain.h"
#include "platform/vif/vifcode.h"

namespace testutil {

inline std::vector<std::string> chain_shape(uint32_t tadr) {
  std::vector<std::string> out;
  dma::ChainWalker w("test", {tadr});
  dma::ChainStep s;
  while (w.next(s)) out.push_back(std::string(dma::tag_name(s.tag.id())) + " " + std::to_string(s.qwc));
  return out;
}

// A VIFcode without its raw word: "UNPACK V4-32 num 4 addr 0x384",
// "DIRECT (cmd 0x50) num 0 imm 0x0002".
inline std::string vif_text(vif::VifCode c) {
  const std::string d = vif::describe(c);
  return d.substr(d.find(' ') + 1);
}

struct StepShape {
  std::string id;                // "CNT", "REF", ...
  uint32_t qwc = 0;              //
  std::vector<std::string> vif;  // vif_text of each VIFcode that starts in the step
};

inline std::string to_string(const StepShape& s) {
  std::string out = s.id + " " + std::to_string(s.qwc);
  for (size_t i = 0; i < s.vif.size(); ++i) out += (i ? "; " : ": ") + s.vif[i];
  return out;
}

// The chain's steps with their VIFcodes, read as a VIF reads the chain: with
// tag transfer (tte) the tag's upper two words come first, and data that a
// code announces is skipped, across steps too (UNPACK sizes follow the
// STCYCL codes seen; the cycle starts as 1/1).
inline std::vector<StepShape> chain_steps(uint32_t tadr, bool tte = true) {
  std::vector<StepShape> out;
  dma::ChainWalker w("test", {tadr});
  dma::ChainStep s;
  uint64_t skip = 0;
  vif::Cycle cycle{1, 1};
  while (w.next(s)) {
    StepShape step{dma::tag_name(s.tag.id()), s.qwc, {}};
    std::vector<uint32_t> words;
    if (tte) {
      words.push_back(static_cast<uint32_t>(s.tag_hi));
      words.push_back(static_cast<uint32_t>(s.tag_hi >> 32));
    }
    for (uint32_t i = 0; i < s.qwc * 4; ++i) {
      uint32_t v;
      std::memcpy(&v, s.data + i * 4, 4);
      words.push_back(v);
    }
    for (uint32_t v : words) {
      if (skip) {
        --skip;
        continue;
      }
      const vif::VifCode c{v};
      step.vif.push_back(vif_text(c));
      if (c.cmd() == vif::kStcycl) cycle = {c.imm() & 0xff, c.imm() >> 8};
      skip = vif::data_words(c, cycle);
    }
    out.push_back(std::move(step));
  }
  return out;
}

// Success when the chain at tadr has exactly the steps expected; otherwise
// the first step and field that differ, and the whole chain as it is. A
// step expected with no VIFcodes has them not checked.
inline testing::AssertionResult chain_is(uint32_t tadr, const std::vector<StepShape>& want, bool tte = true) {
  const std::vector<StepShape> got = chain_steps(tadr, tte);
  auto fail = [&](const std::string& what) {
    std::string all;
    for (size_t i = 0; i < got.size(); ++i) all += "\n  " + std::to_string(i) + ": " + to_string(got[i]);
    return testing::AssertionFailure() << what << "; the chain is:" << all;
  };
  for (size_t i = 0; i < want.size() && i < got.size(); ++i) {
    const std::string at = "step " + std::to_string(i) + " (" + to_string(want[i]) + ")";
    if (got[i].id != want[i].id) return fail(at + ": the tag is " + got[i].id + ", expected " + want[i].id);
    if (got[i].qwc != want[i].qwc) {
      return fail(at + ": QWC is " + std::to_string(got[i].qwc) + ", expected " + std::to_string(want[i].qwc));
    }
    if (want[i].vif.empty()) continue;
    for (size_t k = 0; k < want[i].vif.size() && k < got[i].vif.size(); ++k) {
      if (got[i].vif[k] != want[i].vif[k]) {
        return fail(at + ": VIFcode " + std::to_string(k) + " is '" + got[i].vif[k] + "', expected '" + want[i].vif[k] +
                    "'");
      }
    }
    if (got[i].vif.size() != want[i].vif.size()) {
      return fail(at + ": " + std::to_string(got[i].vif.size()) + " VIFcodes, expected " +
                  std::to_string(want[i].vif.size()));
    }
  }
  if (got.size() != want.size()) {
    return fail(std::to_string(got.size()) + " steps, expected " + std::to_string(want.size()));
  }
  return testing::AssertionSuccess();
}

}  // namespace testutil
