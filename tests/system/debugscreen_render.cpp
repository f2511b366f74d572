/*
 * Renders debug text through the GS and returns the pixels. Both entry points clear a frame with
 * direct register writes, load the font, fill the cell buffers, let UgPFontFlush draw them and
 * copy the frame back. They change the shared fontTexID, fontDispID and scr_p, and the clear must
 * come before the flush, whose text is drawn over it.
 */
#include "tests/system/debugscreen_render.h"

#include <algorithm>
#include <cstring>

#include "platform/console.h"
#include "platform/ee/memory.h"
#include "platform/graph/gstypes.h"
#include "platform/gs/gs.h"
#include "render/gspacket.h"
#include "system/debugtext.h"
#include "system/hostfile.h"
#include "tests/system/picture_memory.h"

namespace testutil {

namespace {

constexpr int kW = 640, kH = 224;

// The frame: context 1 on page 0, the screen's drawing offset, no depth,
// cleared to black.
void black_frame() {
  gs::Gs& gs = *platform::console().gs;
  sceGsFrame frame{};
  frame.FBW = kW / 64;
  sceGsZbuf zbuf{};
  zbuf.ZBP = 0x8c;
  zbuf.ZMSK = 1;
  sceGsXyoffset ofs{};
  // Coordinates have 4 fraction bits. 1728 is 2048 - 640 / 2 and 1936 is 2048 - 224 / 2, so the
  // point (1728, 1936) lands on pixel (0, 0).
  ofs.OFX = 1728 << 4;
  ofs.OFY = 1936 << 4;
  sceGsScissor sc{};
  // Scissor bounds are inclusive, hence 639 and 223.
  sc.SCAX1 = kW - 1;
  sc.SCAY1 = kH - 1;
  sceGsTest test{};
  test.ZTE = 1;
  test.ZTST = 1;
  gs.write_reg(SCE_GS_FRAME_1, gspk::reg(frame));
  gs.write_reg(SCE_GS_ZBUF_1, gspk::reg(zbuf));
  gs.write_reg(SCE_GS_XYOFFSET_1, gspk::reg(ofs));
  gs.write_reg(SCE_GS_SCISSOR_1, gspk::reg(sc));
  gs.write_reg(SCE_GS_TEST_1, gspk::reg(test));
  gs.write_reg(SCE_GS_PRMODECONT, 1);
  gs.write_reg(SCE_GS_PRIM, 6);
  gs.write_reg(SCE_GS_RGBAQ, 0);
  // A sprite needs two corners; the second write draws it in the colour set before.
  gs.write_reg(SCE_GS_XYZ2, u64{1728 << 4} | u64{1936 << 4} << 16);
  gs.write_reg(SCE_GS_XYZ2, u64{(1728 + kW) << 4} | u64{(1936 + kH) << 4} << 16);
}

// Back from GS memory.
std::vector<uint32_t> read_frame() {
  gs::Gs& gs = *platform::console().gs;
  sceGsBitbltbuf b{};
  b.SBW = kW / 64;
  sceGsTrxreg r{};
  r.RRW = kW;
  r.RRH = kH;
  gs.write_reg(SCE_GS_BITBLTBUF, gspk::reg(b));
  gs.write_reg(SCE_GS_TRXPOS, 0);
  gs.write_reg(SCE_GS_TRXREG, gspk::reg(r));
  // Writing the direction starts the transfer, so the buffer, position and size must be set first.
  gs.write_reg(SCE_GS_TRXDIR, 1);
  std::vector<uint32_t> pixels(static_cast<size_t>(kW) * kH);
  gs.read_hwreg(pixels.data(), pixels.size() * 4);
  return pixels;
}

}  // namespace

std::vector<uint32_t> render_debug_screen() {
  black_frame();

  // The font, then text in cells of two layouts.
  fontTexID = load_debug_font();
  UgDefaultSysInit(kW, kH, 16, 8);
  UgPrintSysInit(1, kW, kH, 12, 6);
  for (u8* s : scr_p) UgFontScreenClr(s);
  UgPrint(0, 1, 1, scr_p[0], const_cast<char*>("DEBUG SCREEN 0"));
  UgPrint(0, 30, 3, scr_p[0], const_cast<char*>("%04x"), 0x12345);
  // The newline takes the text from row 26 to 27, the last of 224 / 8 = 28 rows.
  UgPrint(0, 2, 26, scr_p[0], const_cast<char*>("line\nnext %d"), -42);
  UgPrint(1, 40, 20, scr_p[1], const_cast<char*>("small %x"), 10);
  UgPrint(1, 0, 36, scr_p[1], const_cast<char*>("%s"), "!\"#$%&'()*+,-./0123456789:;<=>?@[\\]^_`{|}~");
  fontDispID = 1;
  UgPFontFlush(0);
  return read_frame();
}

// Sets no layout: the cells are read with the columns and cell size that screen id already has, so
// the layouts must be set up before the call.
std::vector<uint32_t> render_text_screen(int id, const std::vector<uint8_t>& cells) {
  black_frame();
  fontTexID = load_debug_font();
  for (u8* s : scr_p) UgFontScreenClr(s);
  // Fewer cells than the buffer holds leave the rest empty from the clear above; more are cut off.
  std::memcpy(scr_p[id], cells.data(), std::min<size_t>(cells.size(), DEBUG_SCREEN_BYTES));
  fontDispID = id;
  UgPFontFlush(0);
  return read_frame();
}

}  // namespace testutil
