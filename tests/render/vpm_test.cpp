/*
 * Checks the routines that turn a model's stored offsets into addresses, and those that tell
 * beforehand whether its offsets stay inside its bytes. Each test builds a byte image, places a
 * copy in fixture memory and compares the decoded words with the untouched image plus the copy's
 * address. Relocation writes into the model itself, so a model is relocated once and read
 * afterwards with the S variants, which only fill the info record.
 */
#include "render/vpm.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "tests/render/map_fixture.h"
#include "tools/lib/vpm_writer.h"

namespace {

using tools::MapBlock;

// Two blocks; the second has a translucent pass.
std::vector<uint8_t> two_blocks() {
  // The first block has no translucent quads but still gets its pair of tags, so two blocks give
  // four tags.
  std::vector<MapBlock> b(2);
  b[0].opaque.quads.push_back(testutil::floor_quad(0, 0, 100, 100, 0));
  b[1].opaque.quads.push_back(testutil::floor_quad(500, 0, 600, 100, 0));
  b[1].translucent.quads.push_back(testutil::wall_quad(500, -100, 600, 0, 50));
  return tools::build_vpm(b);
}

// Reads from the image before relocation, so the result is still an offset from the model's start;
// memcpy spares the byte buffer any alignment demand.
u32 word(const std::vector<uint8_t>& b, size_t byte) {
  u32 w;
  std::memcpy(&w, b.data() + byte, 4);
  return w;
}

TEST(VpmDecode, EmptyModelRelocatesOnlyTheBlockHeadOffset) {
  const std::vector<uint8_t> bytes = {0, 0, 0, 0, 0, 0, 0, 0, 16, 0, 0, 0, 7, 0, 0, 0};
  u32* m = testutil::place_bytes(bytes);
  vpmINFO info{};
  DecodeVpm2(m, &info);
  EXPECT_EQ(m[2], ee_addr(m) + 16);
  EXPECT_EQ(m[3], 7u) << "no zone word";
  EXPECT_EQ(info.vpm_zone_num, 0u);
  EXPECT_EQ(info.vpm_block_num, 0u);
  EXPECT_EQ(info.block_head_ptr.raw(), ee_addr(m) + 16);
  EXPECT_EQ(info.clip_head_ptr.get(), m + 3);
}

// Expected values are the offset in the image plus base. VpmInfo is the global record DecodeVpm
// fills, while DecodeVpm2 is handed one.
TEST(VpmDecode, RelocationAddsTheModelsAddressToZonesAndBothTagsOfEveryBlock) {
  const auto bytes = two_blocks();
  u32* m = testutil::place_bytes(bytes);
  const u32 base = ee_addr(m);
  VpmInfo.vpm_data_top = nullptr;
  DecodeVpm(m);
  EXPECT_EQ(VpmInfo.vpm_data_top.get(), nullptr) << "DecodeVpm leaves vpm_data_top";
  EXPECT_EQ(VpmInfo.vpm_zone_num, 1u);
  EXPECT_EQ(VpmInfo.vpm_block_num, 2u);
  EXPECT_EQ(VpmInfo.block_head_ptr.raw(), base + word(bytes, 8));
  for (int i = 0; i < VPM_ZONE_WORDS; ++i) EXPECT_EQ(m[3 + i], base + word(bytes, 12 + 4 * i));
  const u32 head = word(bytes, 8);
  // Tags are 16 bytes apart and the address is a tag's second word: t = 3, the second block's
  // translucent tag, has it at byte head + 52.
  for (u32 t = 0; t < 4; ++t) {
    EXPECT_EQ(m[(head + 16 * t) / 4 + 1], base + word(bytes, head + 16 * t + 4)) << t;
    EXPECT_EQ(m[(head + 16 * t) / 4], word(bytes, head + 16 * t)) << "the tag's QWC and ID stay";
  }

  // The record-only decoder reads the relocated model as it stands.
  vpmINFO again{};
  DecodeVpmS(m, &again);
  EXPECT_EQ(again.block_head_ptr.raw(), VpmInfo.block_head_ptr.raw());
  EXPECT_EQ(again.vpm_data_top.get(), m);
  EXPECT_EQ(m[2], base + head) << "not relocated a second time";

  vpmINFO second{};
  u32* m2 = testutil::place_bytes(bytes, 1);
  DecodeVpm2(m2, &second);
  EXPECT_EQ(second.vpm_data_top.get(), m2) << "DecodeVpm2 sets vpm_data_top";
  mINFO layer{};
  u32* m3 = testutil::place_bytes(bytes, 2);
  DecodeVpmMini(m3, &layer);
  EXPECT_EQ(layer.vpm_block_num, 2u);
  EXPECT_EQ(layer.block_head_ptr.raw(), ee_addr(m3) + head);
  EXPECT_EQ(layer.vpm_data_top.get(), m3);
}

// The header and two tags take 48 bytes, so the pieces start at 48 and, after the first one's 32
// bytes, at 80. A second DecodeVpo2 adds base to words that already hold addresses.
TEST(VpmDecode, Vpo2DecodedTwiceAddsItsAddressTwice) {
  const auto bytes = tools::build_vpo2({std::vector<uint8_t>(32, 1), std::vector<uint8_t>(16, 2)}, {0, 2, 0});
  u32* m = testutil::place_bytes(bytes);
  const u32 base = ee_addr(m);
  VPOINFO info{};
  DecodeVpo2(m, &info);
  EXPECT_EQ(info.ntag, 2u);
  EXPECT_EQ(info.dmatag.get(), reinterpret_cast<u_long128*>(m + 4));
  EXPECT_EQ(info.data_top.get(), m);
  EXPECT_EQ(m[5], base + 48);
  EXPECT_EQ(m[9], base + 80);
  for (int i = 0; i < 3; ++i) DecodeVpo2S(m, &info);
  EXPECT_EQ(m[5], base + 48) << "the record-only decoder relocates nothing";
  DecodeVpo2(m, &info);
  EXPECT_EQ(m[5], 2 * base + 48);
}

// Each case breaks one rule on its own copy. The bytes are little-endian: adding 0x40 to b[9]
// moves the head table by 0x4000, and 0x20 in a tag's fourth byte makes its ID 2, NEXT.
TEST(VpmDecode, ModelsReachingOutsideTheirBytesDoNotFit) {
  const auto good = two_blocks();
  const u32 head = word(good, 8);
  const struct {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> spoil;
    u32 size_less;  // bytes cut from the end
    int fits;
  } cases[] = {
      {"as written", [](auto&) {}, 0, 1},
      {"more zones than bytes", [](auto& b) { b[0] = 200; }, 0, 0},
      {"more blocks than heads", [](auto& b) { b[4] = 3; }, 0, 0},
      {"head table past the end", [](auto& b) { b[9] += 0x40; }, 0, 0},
      {"zone offset past the end", [](auto& b) { b[13] = 0x7f; }, 0, 0},
      {"tag data past the end", [](auto&) {}, 16, 0},
      {"tag offset off a quadword", [&](auto& b) { b[head + 4] += 4; }, 0, 0},
      {"a NEXT tag", [&](auto& b) { b[head + 3] = 0x20; }, 0, 0},
  };
  for (const auto& c : cases) {
    auto b = good;
    c.spoil(b);
    const u32* m = testutil::place_bytes(b);
    EXPECT_EQ(VpmFits(m, static_cast<u32>(b.size()) - c.size_less), c.fits) << c.what;
  }
  // One word further on, the pointer is off a quadword; the size drops by 4 so that the range
  // still ends at the same byte.
  EXPECT_EQ(VpmFits(testutil::place_bytes(good) + 1, static_cast<u32>(good.size()) - 4), 0) << "off a quadword";

  const auto vpo = tools::build_vpo2({std::vector<uint8_t>(32, 1)});
  EXPECT_EQ(Vpo2Fits(testutil::place_bytes(vpo), static_cast<u32>(vpo.size())), 1);
  // The last 16 bytes are the piece's second quadword, so the cut leaves its tag reaching past the
  // end.
  EXPECT_EQ(Vpo2Fits(testutil::place_bytes(vpo), static_cast<u32>(vpo.size()) - 16), 0);
  auto many = vpo;
  // Nine tags behind the 16-byte header would need 160 bytes, more than this one-piece model has.
  many[0] = 9;
  EXPECT_EQ(Vpo2Fits(testutil::place_bytes(many), static_cast<u32>(many.size())), 0);
  auto next = vpo;
  next[19] = 0x20;  // the piece's tag a NEXT
  EXPECT_EQ(Vpo2Fits(testutil::place_bytes(next), static_cast<u32>(next.size())), 0);
}

}  // namespace
