/*
 * Turns pictures into a DMA chain that uploads them to GS local memory, and makes small 32-bit
 * pictures and the TEX0 values to draw with them. For each picture build_gms() emits one CNT tag
 * with the transfer registers and a second with the pixels, then closes the whole chain with an
 * END tag. The registers must come first, since they say where the pixel data that follows goes.
 */
#include "tools/lib/gms_writer.h"

#include <cstring>
#include <stdexcept>

#include "platform/graph/gstypes.h"
#include "render/gspacket.h"

namespace tools {

namespace {

constexpr size_t kMaxImageQwc = 0x7fff;  // NLOOP of an IMAGE GIF tag

// The upper half of a CNT tag: NOP, then DIRECT with the tag's quadword
// count, so that the chain sent on VIF1 with tag transfer passes its data
// to the GIF as the GIF channel would.
u64 nop_direct(int qwc) { return u64{gspk::vif_direct(static_cast<u32>(qwc))} << 32; }

void put_qword(std::vector<uint8_t>& out, const u64* q) {
  const auto* b = reinterpret_cast<const uint8_t*>(q);
  out.insert(out.end(), b, b + 16);
}

}  // namespace

std::vector<uint8_t> build_gms(const std::vector<GmsImage>& images) {
  std::vector<uint8_t> out;
  // Room for the largest piece built here: the DMA tag, the GIF tag and four register writes, six
  // quadwords.
  u64 q[12];
  for (const GmsImage& im : images) {
    const size_t qwc = (im.pixels.size() + 15) / 16;
    if (qwc == 0 || qwc > kMaxImageQwc) throw std::invalid_argument("GMS picture of no or too many quadwords");
    sceGsBitbltbuf bb{};
    bb.DBP = static_cast<u64>(im.dbp);
    bb.DBW = static_cast<u64>(im.dbw);
    bb.DPSM = static_cast<u64>(im.psm);
    sceGsTrxpos pos{};
    pos.DSAX = static_cast<u64>(im.x);
    pos.DSAY = static_cast<u64>(im.y);
    sceGsTrxreg reg{};
    reg.RRW = static_cast<u64>(im.w);
    reg.RRH = static_cast<u64>(im.h);
    u64* p = gspk::dma_tag(q, gspk::DMA_CNT, 5);
    q[1] = nop_direct(5);
    p = gspk::gif_ad(p, 4, false);
    p = gspk::ad(p, SCE_GS_BITBLTBUF, gspk::reg(bb));
    p = gspk::ad(p, SCE_GS_TRXPOS, gspk::reg(pos));
    p = gspk::ad(p, SCE_GS_TRXREG, gspk::reg(reg));
    gspk::ad(p, SCE_GS_TRXDIR, 0);  // host to local
    for (int i = 0; i < 6; ++i) put_qword(out, q + 2 * i);
    // The count takes in the GIF tag as well as the pixels: a 64-byte palette is 4 quadwords, so
    // this tag says 5.
    p = gspk::dma_tag(q, gspk::DMA_CNT, static_cast<int>(qwc) + 1);
    q[1] = nop_direct(static_cast<int>(qwc) + 1);
    gspk::gif_image(p, static_cast<int>(qwc), true);
    put_qword(out, q);
    put_qword(out, q + 2);
    out.insert(out.end(), im.pixels.begin(), im.pixels.end());
    // Zeros fill the last quadword, because the next DMA tag must start on a quadword: 100 bytes
    // of pixels take 7 quadwords and get 12 zeros.
    out.resize(out.size() + (qwc * 16 - im.pixels.size()), 0);
  }
  gspk::dma_tag(q, gspk::DMA_END, 0);
  q[1] = 0;  // NOP NOP
  put_qword(out, q);
  return out;
}

GmsImage ct32_square(int dbp, int size, const std::function<uint32_t(int x, int y)>& colour) {
  GmsImage im;
  im.dbp = dbp;
  // A buffer width of 1 means 64 pixels, so `size` must not exceed 64.
  im.dbw = 1;
  im.psm = SCE_GS_PSMCT32;
  im.w = im.h = size;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const uint32_t c = colour(x, y);
      for (int k = 0; k < 4; ++k) im.pixels.push_back(static_cast<uint8_t>(c >> (8 * k)));
    }
  }
  return im;
}

GmsImage ct32_16x16(int dbp, const std::function<uint32_t(int x, int y)>& colour) {
  return ct32_square(dbp, 16, colour);
}

namespace {
// The smallest exponent whose power of two holds n: 16 gives 4, 48 gives 6, and 1 or less gives 0.
uint64_t log2_up(int n) {
  uint64_t l = 0;
  while ((1 << l) < n) ++l;
  return l;
}
}  // namespace

// A `cbp` of 0 stands for no palette: the last argument, the CLUT load control, is then 0 and
// nothing is loaded.
uint64_t image_tex0(const GmsImage& image, int cbp) {
  const auto u = [](int v) { return static_cast<uint64_t>(v); };
  return gspk::tex0(u(image.dbp), u(image.dbw), u(image.psm), log2_up(image.w), log2_up(image.h), 1, 0, u(cbp), 0, 0, 0,
                    cbp ? 1 : 0);
}

uint64_t ct32_tex0(int dbp, int log2_size) {
  GmsImage im;
  im.dbp = dbp;
  im.psm = SCE_GS_PSMCT32;
  im.w = im.h = 1 << log2_size;
  return image_tex0(im);
}

uint64_t ct32_16x16_tex0(int dbp) { return ct32_tex0(dbp, 4); }

}  // namespace tools
