/*
 * Runs rvGmsFits and rvRouteTableFits on data from the tool writers. Each test first shows that
 * whole data pass, so a later refusal points to the damage. It then spoils a fresh copy of the
 * good bytes for each case and expects a refusal.
 */
#include "system/stagecheck.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/dma/chain.h"
#include "tools/lib/gms_writer.h"
#include "tools/lib/route_writer.h"

namespace {

// Copies bytes to a word-aligned buffer of exactly their size.
struct Words {
  std::vector<u32> w;
  u32 size;
  // The word count rounds up, so 13 bytes take 4 words, while size keeps the exact byte count
  // handed to the check.
  explicit Words(const std::vector<uint8_t>& b) : w((b.size() + 3) / 4), size(static_cast<u32>(b.size())) {
    std::memcpy(w.data(), b.data(), b.size());
  }
};

// Overwrites 8 bytes in place, so at + 8 must not exceed the size of b.
void put_tag(std::vector<uint8_t>& b, size_t at, uint64_t tag) { std::memcpy(&b[at], &tag, 8); }

TEST(StageCheck, ATexturePacketMustStayInsideItsBytes) {
  tools::GmsImage img;
  img.psm = 0;
  img.w = img.h = 8;
  img.pixels.assign(8 * 8 * 4, 7);
  const std::vector<uint8_t> gms = tools::build_gms({img, img});
  EXPECT_TRUE(rvGmsFits(gms.data(), static_cast<u32>(gms.size())));

  const struct {
    const char* what;
    void (*damage)(std::vector<uint8_t>&);
  } cases[] = {
      {"cut inside its data", [](std::vector<uint8_t>& b) { b.resize(b.size() - 40); }},
      {"a tag whose data runs past the end",
       [](std::vector<uint8_t>& b) { put_tag(b, 0, dma::make_tag(dma::TagId::Cnt, 0xffff)); }},
      {"a REF tag", [](std::vector<uint8_t>& b) { put_tag(b, 0, dma::make_tag(dma::TagId::Ref, 1, 0x100000)); }},
      {"a NEXT tag", [](std::vector<uint8_t>& b) { put_tag(b, 0, dma::make_tag(dma::TagId::Next, 0, 0x100000)); }},
      {"no END", [](std::vector<uint8_t>& b) { b.resize(b.size() - 16); }},
      {"empty", [](std::vector<uint8_t>& b) { b.clear(); }},
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> b = gms;
    c.damage(b);
    EXPECT_FALSE(rvGmsFits(b.data(), static_cast<u32>(b.size()))) << c.what;
  }
  // The size is nonzero here, so the refusal must come from the null pointer.
  EXPECT_FALSE(rvGmsFits(nullptr, 64));
}

TEST(StageCheck, ARouteTableMustHoldEveryRouteItNames) {
  const auto route = tools::route_from_points({{0, 0, 0}, {100, 0, 0}, {100, 0, 100}}, false);
  const std::vector<uint8_t> table = tools::build_route_table({route, route});
  Words ok(table);
  EXPECT_TRUE(rvRouteTableFits(ok.w.data(), ok.size));

  // Word 0 is the count and the words after it are byte offsets. 13 is no multiple of 4, and
  // 0x3fffffff offsets plus the count word take 2^32 bytes, which wraps to 0 in 32 bits. size_cut
  // shortens only the size passed on, not the buffer.
  const struct {
    const char* what;
    uint32_t word_index, value;
    uint32_t size_cut;
  } cases[] = {
      {"a route past the end", 2, 0x10000, 0},
      {"a route off its word", 1, 13, 0},
      {"a count whose offsets do not fit", 0, 0x3fffffff, 0},
      {"a table cut inside its last route", 0, 2, sizeof(ROUTE)},
      {"an empty entry", 0, 0xffffffffu, 0},
  };
  for (const auto& c : cases) {
    Words t(table);
    t.w[c.word_index] = c.value;
    t.size -= c.size_cut;
    EXPECT_FALSE(rvRouteTableFits(t.w.data(), t.size)) << c.what;
  }
}

}  // namespace
