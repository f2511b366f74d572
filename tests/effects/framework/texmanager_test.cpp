/*
 * Checks how effect pictures get from a texture block into the texture table and how slots then
 * lead to them. The path is block, Load, table entry, m_texID, and from there the rectangle, clamp
 * and size getters. The slot manager is one shared instance, so the fixture and the stage loader
 * put known values into its slots before loading. The block comes from the tools' writer, from the
 * sample disc's stages, or, in the last test, from a hand-built stage file with a spoiled pack.
 */
#include <gtest/gtest.h>

#include <vector>

#include "effects/framework/cveffect.h"
#include "effects/framework/cvtexmanager.h"
#include "platform/graph/gstypes.h"
#include "render/gspacket.h"
#include "system/hostfile.h"
#include "tests/effects/framework/effect_fixture.h"
#include "tests/system/game_fixture.h"
#include "tests/system/picture_memory.h"
#include "tools/lib/effect_writer.h"
#include "tools/lib/picture.h"
#include "tools/lib/sample_stages.h"

namespace {

using tools::EffectTexture;

// Each byte of the pixels is 0x40, so the pictures of a test differ in size only; the width tells
// which one a slot ended up with.
std::vector<uint8_t> picture(int w, int h) {
  tools::GimPicture p;
  p.psm = SCE_GS_PSMCT32;
  p.w = w;
  p.h = h;
  p.pixels.assign(static_cast<size_t>(w * h * 4), 0x40);
  return tools::write_gim(p);
}

class TextureSlots : public testutil::EffectWorld {
 protected:
  // The font takes table entry 0, so the first picture a test loads becomes entry 1. The slots are
  // cleared because an earlier test's entries would otherwise still be there.
  void SetUp() override {
    EffectWorld::SetUp();
    testutil::load_debug_font();
    for (int& id : CTexManager::Instance()->m_texID) id = 0;
  }
  // Loads a block written by the tools' writer.
  static void load(const std::vector<EffectTexture>& textures) {
    auto* block = reinterpret_cast<u8*>(testutil::in_memory(tools::build_effect_texture_block(textures)));
    const auto* head = reinterpret_cast<const CVTEXBLOCK*>(block);
    CTexManager::Instance()->Load(block + head->tex_pack, reinterpret_cast<s8*>(block + head->slot_map));
  }
};

TEST_F(TextureSlots, TheLastPictureNamingASlotWins) {
  // All three pictures are uploaded, as entries 1, 2 and 3. Slot 20 is first given 1 and then 3,
  // so its width is 32 and not 8.
  load({{20, picture(8, 8)}, {19, picture(16, 8)}, {20, picture(32, 8)}});
  EXPECT_EQ(cvGetTexIndex(20), 3);
  EXPECT_EQ(cvGetTexIndex(19), 2);
  EXPECT_EQ(CTexManager::Instance()->Pw(20), 32);
  EXPECT_EQ(cvGetTexIndex(16), 0) << "a slot no picture names";
  EXPECT_EQ(cvGetTexIndex(62), 0);
  EXPECT_EQ(cvGetTexIndex(-1), 0);
}

TEST_F(TextureSlots, SlotNumbersOutsideTheTableAreSkipped) {
  testutil::begin_capture();
  load({{62, picture(8, 8)}, {-3, picture(8, 8)}, {5, picture(8, 8)}});
  EXPECT_EQ(testutil::end_capture(),
            "corvy > texture 0 names slot 62: skipped\ncorvy > texture 1 names slot -3: skipped\n");
  EXPECT_EQ(cvGetTexIndex(5), 1) << "skipped pictures are not uploaded";
  EXPECT_EQ(texinfo[2].flag, 0);
}

// The getters work from the table entry alone, so it is filled by hand. TW = 8 stands for 2^8 =
// 256 texels, which makes x = 64 / 256 = 0.25 and w = 32 / 256 = 0.125.
TEST_F(TextureSlots, RectangleAndRegionsOfAPictureInItsPage) {
  // 32 x 16 texels at (64, 0) in a 256 x 256 page.
  sceGsTex0 t{};
  t.TW = 8;
  t.TH = 8;
  texinfo[9].tex0 = gspk::reg(t);
  texinfo[9].px = 64;
  texinfo[9].py = 0;
  texdeb[9].pw = 32;
  texdeb[9].ph = 16;
  CTexManager* tm = CTexManager::Instance();
  tm->m_texID[7] = 9;

  CTexManager::FENV f;
  tm->Get(&f, 7);
  EXPECT_EQ(f.x, 0.25f);
  EXPECT_EQ(f.y, 0.0f);
  EXPECT_EQ(f.w, 0.125f);
  EXPECT_EQ(f.h, 0.0625f);
  EXPECT_EQ(f.tw, 256.0f);
  EXPECT_EQ(f.th, 256.0f);
  CTexManager::IENV i;
  tm->Get(&i, 7);
  EXPECT_EQ(i.x, 64);
  EXPECT_EQ(i.w, 32);
  EXPECT_EQ(i.th, 256);

  // Region clamp holds the first and last texel: 64 and 64 + 32 - 1 = 95 across, 0 and 15 down.
  const auto clamp = std::bit_cast<sceGsClamp>(tm->RegionClamp(7));
  EXPECT_EQ(clamp.WMS, 2u);
  EXPECT_EQ(clamp.WMT, 2u);
  EXPECT_EQ(clamp.MINU, 64u);
  EXPECT_EQ(clamp.MAXU, 95u);
  EXPECT_EQ(clamp.MINV, 0u);
  EXPECT_EQ(clamp.MAXV, 15u);
  // Region repeat holds a mask and an offset instead: u becomes (u & 31) | 64. This needs a size
  // that is a power of two and an offset whose bits lie outside the mask.
  const auto repeat = std::bit_cast<sceGsClamp>(tm->RegionRepeat(7));
  EXPECT_EQ(repeat.WMS, 3u);
  EXPECT_EQ(repeat.MINU, 31u);
  EXPECT_EQ(repeat.MAXU, 64u);
  EXPECT_EQ(repeat.MINV, 15u);
  EXPECT_EQ(repeat.MAXV, 0u);
  // A slot without a picture reads the table's first row.
  EXPECT_EQ(tm->Texinfo(8), &texinfo[0]);
}

// The stages of the sample disc, loaded by the game's steps; the slots of
// an earlier stage are forgotten first.
void load_sample_stage(int vision) {
  testutil::begin_capture();
  testutil::boot_game(vision);
  // A 7 in each slot shows whether the stage load clears them; zeros would look the same with or
  // without the clearing.
  for (int& id : CTexManager::Instance()->m_texID) id = 7;
  testutil::load_stage();
  testutil::end_capture();
}

TEST(StageTextureSlots, TheBootStageFillsNone) {
  load_sample_stage(0x1e00);
  for (int s = 0; s < CTexManager::TOTALNUM; ++s) EXPECT_EQ(cvGetTexIndex(s), 0) << s;
}

TEST(StageTextureSlots, StageOneFillsItsSlots) {
  load_sample_stage(0x100);
  // Pictures in pack order from table entry 1 on (entry 0 is the font); the
  // last picture naming a slot wins.
  const auto textures = tools::sample_effect_textures();
  std::vector<int> want(CTexManager::TOTALNUM, 0);
  // Later pictures overwrite earlier ones of the same slot, as the load does.
  for (size_t i = 0; i < textures.size(); ++i) want[textures[i].slot] = static_cast<int>(i) + 1;
  EXPECT_EQ(want[17], 2) << "the sparkle";
  EXPECT_NE(want[0], 0) << "the bubble";
  for (int s = 5; s <= 11; ++s) EXPECT_NE(want[s], 0) << "debris and soft band " << s;
  EXPECT_NE(want[22], 0) << "the ring band";
  EXPECT_NE(want[26], 0) << "the banner";
  EXPECT_NE(want[27], 0) << "the gate's stone";
  for (int s = 0; s < CTexManager::TOTALNUM; ++s) EXPECT_EQ(cvGetTexIndex(s), want[s]) << s;
  EXPECT_EQ(CTexManager::Instance()->Pw(20), 32) << "the second picture of slot 20";
  const auto tex0 = std::bit_cast<sceGsTex0>(CTexManager::Instance()->Tex0(16));
  EXPECT_GE(tex0.TBP0, 8000u) << "inside the texture table's area";
}

TEST_F(TextureSlots, ABlockWhosePackLeavesItIsRefused) {
  const auto bytes = tools::build_effect_texture_block({{16, picture(8, 8)}});
  GameDataTop = testutil::in_memory(
      [&] {
        // A stage file whose entry 4 is the block, its count spoiled.
        std::vector<uint8_t> f(4 + 4 * 8, 0);
        // The file is a count of 8, eight offsets and the block. Each offset is 4 + 4 * 8 = 36, so
        // entry 4 finds the block there.
        f[0] = 8;
        const uint32_t at = static_cast<uint32_t>(f.size());
        for (int i = 0; i < 8; ++i) std::memcpy(&f[4 + 4 * i], &at, 4);
        f.insert(f.end(), bytes.begin(), bytes.end());
        const auto* head = reinterpret_cast<const CVTEXBLOCK*>(bytes.data());
        const uint32_t huge = 100000;
        std::memcpy(&f[at + head->tex_pack], &huge, 4);
        return f;
      }(),
      0x00300000);
  GameDataSize = 4 + 4 * 8 + static_cast<u32>(bytes.size());
  testutil::begin_capture();
  cvGimInit();
  EXPECT_EQ(testutil::end_capture(), "corvy > effect texture block not valid: no textures\n");
  EXPECT_EQ(cvGetTexIndex(16), 0);
  // Back to no stage file, so that nothing run later reads the spoiled block through these
  // globals.
  GameDataTop = nullptr;
  GameDataSize = 0;
}

}  // namespace
