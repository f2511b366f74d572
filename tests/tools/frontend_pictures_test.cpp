/*
 * Checks the front end's pictures from three sides. The common pack's transfer chain is decoded
 * and each image compared with the palettes and sheets that the game's placement tables list. The
 * glyphs and plates are examined texel by texel at the places where the game looks them up. Last,
 * the packs are taken out of the built system data and boot stage files and compared with what the
 * picture builders return.
 */
#include "tools/lib/frontend_pictures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "frontend/lmgimplace.h"
#include "platform/graph/gstypes.h"
#include "system/stagedata.h"
#include "tools/lib/hud_pictures.h"
#include "tools/lib/sample_stages.h"
#include "tools/lib/stagedata_writer.h"

namespace {

using tools::GmsImage;

// The images of a GMS chain, read back from its transfer registers.
std::vector<GmsImage> images_of(const std::vector<uint8_t>& chain) {
  std::vector<GmsImage> out;
  size_t at = 0;
  auto u64_at = [&](size_t off) {
    uint64_t v;
    std::memcpy(&v, chain.data() + off, 8);
    return v;
  };
  // Each picture takes 128 bytes of tags and register writes and then its pixels. The loop ends at
  // the END tag or when less than a whole tag is left.
  while (at + 16 <= chain.size()) {
    const uint64_t tag = u64_at(at);
    if ((tag >> 28 & 7) == 7) break;  // END
    GmsImage im;
    // The registers lie 16 bytes apart, since each write is a quadword with the value in its lower
    // half. After the DMA tag and the GIF tag the first value is at byte 32.
    const uint64_t bitblt = u64_at(at + 32), pos = u64_at(at + 48), reg = u64_at(at + 64);
    im.dbp = static_cast<int>(bitblt >> 32 & 0x3fff);
    im.dbw = static_cast<int>(bitblt >> 48 & 0x3f);
    im.psm = static_cast<int>(bitblt >> 56 & 0x3f);
    im.x = static_cast<int>(pos >> 32 & 0x7ff);
    im.y = static_cast<int>(pos >> 48 & 0x7ff);
    im.w = static_cast<int>(reg & 0xfff);
    im.h = static_cast<int>(reg >> 32 & 0xfff);
    // The second DMA tag, at byte 96, counts the GIF tag in front of the pixels as well, so one
    // quadword comes off.
    const size_t data_qwc = (u64_at(at + 96) & 0xffff) - 1;
    im.pixels.assign(chain.begin() + static_cast<std::ptrdiff_t>(at + 128),
                     chain.begin() + static_cast<std::ptrdiff_t>(at + 128 + data_qwc * 16));
    out.push_back(im);
    at += 128 + data_qwc * 16;
  }
  return out;
}

// The chain of entry i of an FHM container.
std::vector<uint8_t> entry(const std::vector<uint8_t>& fhm, int i) {
  // A container starts with its entry count and then one offset per entry, counted from the
  // container's start. i must be below the count.
  uint32_t n, off, next;
  std::memcpy(&n, fhm.data(), 4);
  std::memcpy(&off, fhm.data() + 4 + 4 * i, 4);
  // An entry ends where the next one begins. The last has no successor and runs to the end of the
  // container, with any padding there.
  if (static_cast<uint32_t>(i) + 1 < n) {
    std::memcpy(&next, fhm.data() + 8 + 4 * i, 4);
  } else {
    next = static_cast<uint32_t>(fhm.size());
  }
  return std::vector<uint8_t>(fhm.begin() + off, fhm.begin() + next);
}

TEST(FrontEndPictures, TheCommonChainWritesOnlyWhereTheCommonPicturesLie) {
  const auto pack = tools::frontend_common_pack();
  const auto images = images_of(entry(pack, 0));
  ASSERT_FALSE(images.empty());
  for (const GmsImage& im : images) {
    bool placed = false;
    for (const LM_PALETTE& p : lmPalettes) {
      // The result is assigned, not gathered, so if several rows share the image's block the last
      // one decides.
      if (p.pack == LM_PACK_COMMON && im.dbp == p.cbp) {
        // A palette must be exactly 8 by 2, which is 16 colours, and start at its block's origin.
        placed = im.psm == SCE_GS_PSMCT32 && im.x == 0 && im.y == 0 && im.w == 8 && im.h == 2;
      }
    }
    for (const LM_SHEET& s : lmSheets) {
      if (s.pack == LM_PACK_COMMON && im.dbp == s.tbp) {
        // An image may cover only part of its sheet but must not reach past the edges. Buffer
        // width and format have to match too, or the texels would land elsewhere.
        placed = im.psm == s.psm && im.dbw == s.tbw && im.x + im.w <= s.w && im.y + im.h <= s.h;
      }
    }
    EXPECT_TRUE(placed) << "an image at block " << im.dbp;
  }
}

TEST(FrontEndPictures, GlyphsAndPlatesHaveTheirShapes) {
  std::vector<GmsImage> images = tools::frontend_common_images();
  // Points into images, which therefore must stay unchanged while texel is in use.
  const GmsImage* sheet = nullptr;
  for (const GmsImage& im : images) {
    if (im.dbp == lmSheets[SHEET_CMN_A].tbp) sheet = &im;
  }
  ASSERT_NE(sheet, nullptr);
  // Two texels share a byte, the even one in the low half: x 3 on row 0 is the high half of byte
  // 1.
  auto texel = [&](int x, int y) {
    const size_t i = static_cast<size_t>(y) * sheet->w + x;
    return (sheet->pixels[i / 2] >> (4 * (i & 1))) & 15;
  };
  for (int font = 0; font < FONT_NUM; ++font) {
    // Glyph codes count from 1, so the last one equals the number of glyphs.
    for (int code = 1; code <= lmFontPlace[font].glyphs; ++code) {
      const LM_PLACE p = lm_glyph_place(font, code);
      int ink = 0, last_column = 0;
      for (int y = 0; y < p.h; ++y) {
        for (int x = 0; x < p.w; ++x) ink += texel(p.u + x, p.v + y) != 0;
        last_column += texel(p.u + p.w - 1, p.v + y);
      }
      // The name fonts' unused codes are blank.
      if (lm_glyph_char(code) != ' ') EXPECT_GT(ink, 0) << "font " << font << " glyph " << code;
      // If a glyph reached its last column, it would touch the next one when drawn side by side.
      EXPECT_EQ(last_column, 0) << "font " << font << " glyph " << code << ": a column apart from the next";
    }
  }
  for (int g = GIM_PLTA01; g <= GIM_PLTA12; ++g) {
    const LM_PLACE& p = lmGimPlace[g];
    EXPECT_EQ(texel(p.u, p.v), 0) << g << ": rounded corners";
    EXPECT_GE(texel(p.u + p.w / 2, p.v + p.h / 2), 2) << g << ": a filled body";
  }
}

TEST(FrontEndPictures, TheDiscCarriesThePacks) {
  const auto sys = tools::sys_data_file();
  // Comparing whole entries covers both that the pack is there and that the HUD's images were
  // added to it.
  EXPECT_EQ(entry(sys, SYSDATA_FRONTEND), tools::frontend_common_pack(tools::hud_images()))
      << "with the HUD's pictures";
  auto files = tools::sample_stage_files();
  const auto boot0 = files.at(tools::stage_file_no(tools::kSampleBootStage, 0)).build();
  const auto title = entry(boot0, DATA_LUMEK);
  EXPECT_EQ(title, tools::frontend_title_pack());
  uint32_t n;
  std::memcpy(&n, title.data(), 4);
  // Stops here on a wrong count, since the loop below takes out entries 0 to 3 by their offsets.
  ASSERT_EQ(n, 4u) << "the entries lmPack0_title names";
  // Entry by entry: the palette, then the picture, where lmgimplace.h puts
  // them.
  const auto images = tools::frontend_title_images();
  ASSERT_EQ(images.size(), 4u);
  const struct {
    int sheet, pal;
  } places[4] = {
      {SHEET_LOGO, PAL_LOGO}, {SHEET_PBYORT, PAL_PBYORT}, {SHEET_KUMO1, PAL_KUMO1}, {SHEET_KUMO2, PAL_KUMO2}};
  for (int e = 0; e < 4; ++e) {
    EXPECT_EQ(entry(title, e), tools::build_gms(images[e])) << e;
    ASSERT_EQ(images[e].size(), 2u) << e;
    const tools::GmsImage& pal = images[e][0];
    const tools::GmsImage& pic = images[e][1];
    EXPECT_EQ(pal.dbp, lmPalettes[places[e].pal].cbp) << e;
    // Byte 3 is the alpha of the palette's first colour.
    EXPECT_EQ(pal.pixels[3], 0) << e << ": index 0 is clear";
    EXPECT_EQ(pic.dbp, lmSheets[places[e].sheet].tbp) << e;
    EXPECT_EQ(pic.w, lmSheets[places[e].sheet].w) << e;
    EXPECT_EQ(pic.h, lmSheets[places[e].sheet].h) << e;
    size_t ink = 0;
    for (uint8_t i : pic.pixels) ink += i != 0;
    // At least about one byte in fifty has to be filled. Bytes are counted, so two 4-bit texels in
    // one byte would count once.
    EXPECT_GT(ink, pic.pixels.size() / 50) << e << ": a picture, not an empty sheet";
  }
}

}  // namespace
