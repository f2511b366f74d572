/*
 * Reads and writes files on the development host and keeps the table of pictures uploaded to GS
 * memory. UgSendTex reads a file into the caller's buffer, takes the first free row, tells GIM
 * from TIM by the first word and lets the loader for that format upload the pixels and build the
 * TEX0 value. The rows share one chain: each load starts at its own row's pbp and writes the next
 * free block into the row after it. UgTexAllocInit must therefore seed row 0 before the first
 * load.
 */
#include "system/hostfile.h"

#include <cstdio>
#include <cstring>

#include "platform/dma/libdma.h"
#include "platform/graph/libgraph.h"
#include "platform/hostfs/hostfs.h"
#include "platform/kernel/kernel.h"
#include "render/gspacket.h"
#include "system/gamework.h"
#include "system/picture.h"

TEXINFO texinfo[TEXINFO_MAX];
TEXINFODEB texdeb[TEXINFO_MAX];
s32 texinfocnt;

namespace {

// The size of an open host file (its end), leaving the position at 0.
int file_size(int fd) {
  const int size = sceLseek(fd, 0, SCE_SEEK_END);
  sceLseek(fd, 0, SCE_SEEK_SET);
  return size;
}

// Block-in-page orders of the 32-bit and 16-bit families.
int block32(int bx, int by) { return (bx & 1) | (by & 1) << 1 | (bx & 2) << 1 | (by & 2) << 2 | (bx & 4) << 2; }
// Here bx runs 0-3 and by 0-7, with by in the lowest bit: by 1 gives block 1 and bx 1 gives block
// 2.
int block16(int bx, int by) { return (by & 1) | (bx & 1) << 1 | (by & 2) << 1 | (bx & 2) << 2 | (by & 4) << 2; }
int block16s(int bx, int by) { return (by & 1) | (bx & 1) << 1 | (by & 4) | (by & 2) << 2 | (bx & 2) << 3; }

// The smallest power-of-two exponent that covers n, at most 10.
u64 log2_up(int n) {
  // 100 gives 7 (128), while 0 and 1 give 0. Sizes above 1024 also stop at 10.
  u64 k = 0;
  while (k < 10 && (1 << k) < n) ++k;
  return k;
}

bool is_indexed(int psm) { return (psm & 0x10) != 0; }

int gim_row_bytes(const GIMHEADER& g) { return UgGimRowBytes(g.w, g.psm, g.bw); }

int round16(int n) { return (n + 15) & ~15; }

// Uploads pixels with the graphics library's image load; the data are
// passed through an aligned bounce buffer in strips when they do not start
// on a quadword, as DMA needs.
void load_image(int bp, int bw, int psm, int x, int y, int w, int h, const void* pixels) {
  alignas(16) static u8 bounce[16384];
  sceGsLoadImage li;
  FlushCache(0);
  if ((ee_addr(pixels) & 15) == 0) {
    sceGsSetDefLoadImage(&li, static_cast<short>(bp), static_cast<short>(bw), static_cast<short>(psm),
                         static_cast<short>(x), static_cast<short>(y), static_cast<short>(w), static_cast<short>(h));
    sceGsExecLoadImage(&li, static_cast<u_long128*>(const_cast<void*>(pixels)));
    // The transfer has ended when this returns, so the caller may reuse the pixel buffer.
    sceGsSyncPath(0, 0);
    return;
  }
  const int row_bits = w * UgPsmBits(psm);
  // The buffer holds 131072 bits. A 640-pixel row of 16 bits takes 10240, so a strip has 12 rows.
  int rows = static_cast<int>(sizeof bounce * 8) / row_bits;
  if (rows > 1) rows &= ~1;  // whole bytes for 4-bit rows
  if (rows < 1) rows = 1;
  for (int r = 0; r < h; r += rows) {
    const int n = r + rows > h ? h - r : rows;
    // An even row count makes each strip start on a whole byte. The last strip may have an odd
    // count, so its length is rounded up to keep a final half byte.
    std::memcpy(bounce, static_cast<const u8*>(pixels) + static_cast<long>(r) * row_bits / 8,
                (static_cast<size_t>(n) * row_bits + 7) / 8);
    sceGsSetDefLoadImage(&li, static_cast<short>(bp), static_cast<short>(bw), static_cast<short>(psm),
                         static_cast<short>(x), static_cast<short>(y + r), static_cast<short>(w),
                         static_cast<short>(n));
    sceGsExecLoadImage(&li, reinterpret_cast<u_long128*>(bounce));
    // The next strip overwrites the bounce buffer, so this one must have left it first.
    sceGsSyncPath(0, 0);
  }
}

u64 make_tex0(int tbp, int tbw, int psm, u64 tw, u64 th, int cbp, int cpsm) {
  sceGsTex0 t{};
  t.TBP0 = static_cast<u64>(tbp);
  t.TBW = static_cast<u64>(tbw);
  t.PSM = static_cast<u64>(psm);
  t.TW = tw;
  t.TH = th;
  t.TFX = 1;  // decal
  t.CBP = static_cast<u64>(cbp);
  t.CPSM = static_cast<u64>(cpsm);
  // The GS reloads its palette buffer from CBP each time this TEX0 value is written, so textures
  // with different palettes can follow one another.
  t.CLD = 1;
  return gspk::reg(t);
}

// The row number comes from the pointer, so ent must point into texinfo. The last row has no
// successor and hands nothing on.
void set_next_page(const TEXINFO* ent, int page) {
  const long i = ent - texinfo;
  if (i >= 0 && i + 1 < TEXINFO_MAX) texinfo[i + 1].pbp = static_cast<s16>(page);
}

// Aligned to a quadword, so load_image sends it directly without the bounce buffer.
alignas(16) u16 tim_clut[256];

// Uploads a TIM picture's palette and image at the entry's blocks.
void tim_upload(const UGTIM& t, const TEXINFO* ent) {
  if (t.has_clut) {
    UgTimClutArrange(t.colours, t.ncolours, tim_clut);
    load_image(ent->cbp, 1, SCE_GS_PSMCT16, 0, 0, 16, 16, tim_clut);
  }
  const int bw = (t.width + 63) / 64;
  load_image(ent->pbp, bw, UgTimPsm(t.mode), 0, 0, t.width, t.image.h, t.pixels);
}

// GS block offset of a palette's place inside its page.
int clut_offset(int x, int y) { return block32((x >> 3) & 7, (y >> 3) & 3); }

int send_tex(char* name, u32* data, int size) {
  // The lowest free row is taken because its pbp was filled in by the load of the row before it.
  int i = 0;
  while (i < TEXINFO_MAX && texinfo[i].flag) ++i;
  const char* shown = name ? name : "no name";
  if (i == TEXINFO_MAX) {
    std::printf("texture table full. [%s]\n", shown);
    return -1;
  }
  std::snprintf(texdeb[i].name, sizeof texdeb[i].name, "%s", shown);
  texdeb[i].px = texdeb[i].py = 0;
  if (data && data[0] == GIM_MAGIC) {
    const int need = UgGimBytes(data, size);
    // A negative size means the data were already in memory and their length is unknown, so only
    // the header's own result is checked.
    if (need >= 0 && (size < 0 || need <= size)) {
      UgLoad_gim(data, &texinfo[i], i);
      UgGet_gim_wh(data, &texdeb[i]);
      return i;
    }
  } else if (data && data[0] == TIM_MAGIC) {
    UGTIM t;
    // UgLoad_tim parses again without a size, so this is where the picture is held against the
    // file's length. A row is claimed only when the loader sets its flag; after a failure it stays
    // free.
    if (UgTimParse(data, size, t)) {
      UgLoad_tim(data, &texinfo[i]);
      UgGet_tim_wh(data, &texdeb[i]);
      return i;
    }
  }
  std::printf("no support file. [%s]\n", shown);
  return -1;
}

}  // namespace

// An empty file counts as a failure, so a result other than -1 is always above 0.
int UgCheck_file(char* name) {
  const int fd = sceOpen(name, SCE_RDONLY);
  if (fd < 0) {
    std::printf("cannot open file. [%s]\n", name ? name : "");
    return -1;
  }
  const int size = file_size(fd);
  sceClose(fd);
  if (size <= 0) {
    std::printf("!!!size 0 or minus. [%s]\n", name);
    return -1;
  }
  return size;
}

int UgRead_file(char* name, void* buff) {
  const int fd = sceOpen(name, SCE_RDONLY);
  if (fd < 0) {
    std::printf("cannot open file. [%s]\n", name ? name : "");
    return -1;
  }
  const int size = file_size(fd);
  if (size <= 0) {
    sceClose(fd);
    std::printf("size 0 or minus. [%s]\n", name);
    return -1;
  }
  // The request is rounded up to 16 bytes, so buff needs that much room: 112 bytes for a file of
  // 100. The result is sceRead's own count, not the rounded size.
  const int got = sceRead(fd, buff, round16(size));
  sceClose(fd);
  return got;
}

int UgWrite_file(char* name, void* buff, int size) {
  // An existing file loses its contents at the open, before anything is written.
  const int fd = sceOpen(name, SCE_WRONLY | SCE_CREAT | SCE_TRUNC);
  if (fd < 0) {
    std::printf("cannot open file. [%s]\n", name ? name : "");
    return -1;
  }
  const int r = sceWrite(fd, buff, size);
  sceClose(fd);
  return r;
}

void UgTexAllocInit(short page) {
  for (TEXINFO& t : texinfo) t.flag = 0;
  // Only row 0 needs a start block; the others receive theirs as the rows before them are loaded.
  texinfo[0].pbp = page;
  texinfocnt = 0;
}

// Row 0 stays in use and row 1 keeps its pbp, so the next load goes where row 0's load left off.
void UgTexAllocInit2(int) {
  for (int i = 1; i < TEXINFO_MAX; ++i) texinfo[i].flag = 0;
}

// With a null name, data must already hold the picture. Otherwise it is the buffer the file is
// read into.
int UgSendTex(char* name, u32* data) {
  int size = -1;
  if (name) {
    size = UgRead_file(name, data);
    if (size < 0) return -1;
  }
  return send_tex(name, data, size);
}

// The flag is not looked at, so a freed row still gives its last value.
u64 UgGetTex0(int i) { return i >= 0 && i < TEXINFO_MAX ? texinfo[i].tex0 : 0; }

// A picture with a page of its own goes there and uses none of the table's area. Otherwise the
// image starts at the row's pbp, with the palette directly behind it.
void UgLoad_gim(u32* data, TEXINFO* ent, int i) {
  const auto* g = reinterpret_cast<const GIMHEADER*>(data);
  ent->flag = 1;
  const bool fixed = g->page != 0;
  // Kept because ent->pbp is overwritten below, and a fixed picture must pass this block on
  // unchanged.
  const int alloc = ent->pbp;
  const int page = fixed ? g->page : ent->pbp;
  const int x = fixed ? g->x : 0, y = fixed ? g->y : 0;
  // Rows go up as stored, padding and all.
  const int upload_w = gim_row_bytes(*g) * 8 / UgPsmBits(g->psm);
  // The width sent includes the row padding: 100 pixels of 4 bits with bw 2 are stored in 56
  // bytes, so 112 pixels go up.
  load_image(page, g->bw, g->psm, x, y, upload_w, g->h, data + sizeof(GIMHEADER) / 4);

  const bool indexed = is_indexed(g->psm);
  // c is meaningful only for indexed formats, so each read of it below depends on that test.
  const GIMCLUT* c = UgGimClut(data);
  const int after_image = page + UgTexBlocks(g->psm, g->bw, x, y, upload_w, g->h);
  const int cpage = fixed && indexed ? c->page : after_image;
  const int cx = fixed && indexed ? c->x : 0, cy = fixed && indexed ? c->y : 0;
  // TEX0 holds only a block address for the palette, so its place inside the page is added to the
  // base.
  const int cbp = cpage + clut_offset(cx, cy);
  const int cpsm = indexed ? c->cpsm : 0;
  int next = cpage;
  if (indexed) {
    const int cbw = c->bw ? c->bw : 1;
    load_image(cpage, cbw, c->cpsm, cx, cy, c->w, c->h, c + 1);
    next = cpage + UgTexBlocks(c->cpsm, cbw, cx, cy, c->w, c->h);
  }
  ent->pbp = static_cast<s16>(page);
  ent->cbp = static_cast<s16>(cbp);
  ent->px = x;
  ent->py = y;
  // The texture starts at the page, not at the image, so its size must reach the image's far edge:
  // x 64 and w 100 need 256, exponent 8.
  ent->tex0 = make_tex0(page, g->bw, g->psm, log2_up(x + g->w), log2_up(y + g->h), cbp, cpsm);
  texinfocnt += 1;
  if (i >= 0 && i + 1 < TEXINFO_MAX) texinfo[i + 1].pbp = static_cast<s16>(fixed ? alloc : next);
}

void UgLoad_tim(u32* data, TEXINFO* ent) {
  UGTIM t;
  if (!UgTimParse(data, -1, t)) return;
  ent->flag = 1;
  ent->cbp = ent->pbp;
  // The palette comes first and takes 2 blocks of 16 x 8 pixels, so the image starts 2 blocks
  // later.
  if (t.has_clut) ent->pbp = static_cast<s16>(ent->pbp + UgTexBlocks(SCE_GS_PSMCT16, 1, 0, 0, 16, 16));
  tim_upload(t, ent);
  const int psm = UgTimPsm(t.mode);
  const int bw = (t.width + 63) / 64;
  ent->px = ent->py = 0;
  ent->tex0 = make_tex0(ent->pbp, bw, psm, log2_up(t.width), log2_up(t.image.h), ent->cbp, SCE_GS_PSMCT16);
  texinfocnt += 1;
  set_next_page(ent, ent->pbp + UgTexBlocks(psm, bw, 0, 0, t.width, t.image.h));
}

// The row's blocks and TEX0 are reused as they are, so the new picture must match the old one in
// size, mode and presence of a palette.
void UgReLoad_tim(u32* data, TEXINFO* ent) {
  UGTIM t;
  if (UgTimParse(data, -1, t)) tim_upload(t, ent);
}

void UgGet_gim_wh(u32* data, TEXINFODEB* deb) {
  const auto* g = reinterpret_cast<const GIMHEADER*>(data);
  deb->pw = static_cast<s16>(g->w);
  deb->ph = static_cast<s16>(g->h);
}

// deb is left unchanged when the data do not parse.
void UgGet_tim_wh(u32* data, TEXINFODEB* deb) {
  UGTIM t;
  if (!UgTimParse(data, -1, t)) return;
  deb->pw = static_cast<s16>(t.width);
  deb->ph = static_cast<s16>(t.image.h);
}

void Ugload_gms(void* packet) {
  FlushCache(0);
  sceDmaSend(sceDmaGetChan(SCE_DMA_GIF), packet);
  sceGsSyncPath(0, 0);
}

// Draws one black sprite over the area by making it the frame buffer for a moment.
void UgClrTex() {
  // The texture area from block 8000: 640 x 256 32-bit pixels.
  constexpr int kPage = 8000 / 32, kW = 640, kH = 256;
  const sceGsDrawEnv1& env = (GameGbl.fr & 1) ? GameGbl.db.draw11 : GameGbl.db.draw01;
  u64* q = gspk::scratchpad();
  // One quadword for the GIF tag and 14 for the register writes: nine to set up and draw, five to
  // restore. Both counts must change with the list.
  u64* p = gspk::dma_tag(q, gspk::DMA_END, 1 + 14);
  p = gspk::gif_ad(p, 14, true);
  sceGsFrame frame{};
  frame.FBP = kPage;
  frame.FBW = kW / 64;
  frame.PSM = SCE_GS_PSMCT32;
  sceGsScissor scissor{};
  // Scissor bounds are inclusive, hence 639 and 255.
  scissor.SCAX1 = kW - 1;
  scissor.SCAY1 = kH - 1;
  sceGsTest test{};
  test.ZTE = 1;
  test.ZTST = 1;  // always
  sceGsZbuf zbuf = env.zbuf1;
  // Depth writes are masked so that the sprite leaves the depth buffer alone.
  zbuf.ZMSK = 1;
  p = gspk::ad(p, SCE_GS_FRAME_1, gspk::reg(frame));
  p = gspk::ad(p, SCE_GS_ZBUF_1, gspk::reg(zbuf));
  p = gspk::ad(p, SCE_GS_XYOFFSET_1, 0);
  p = gspk::ad(p, SCE_GS_SCISSOR_1, gspk::reg(scissor));
  p = gspk::ad(p, SCE_GS_TEST_1, gspk::reg(test));
  p = gspk::ad(p, SCE_GS_PRIM, 6);  // sprite, flat, untextured
  p = gspk::ad(p, SCE_GS_RGBAQ, 0);
  p = gspk::ad(p, SCE_GS_XYZ2, 0);
  // Corners are in sixteenths of a pixel: 640 becomes 10240 and 256 becomes 4096.
  p = gspk::ad(p, SCE_GS_XYZ2, static_cast<u64>(kW << 4) | static_cast<u64>(kH << 4) << 16);
  // The frame's drawing environment comes back.
  p = gspk::ad(p, SCE_GS_FRAME_1, gspk::reg(env.frame1));
  p = gspk::ad(p, SCE_GS_ZBUF_1, gspk::reg(env.zbuf1));
  p = gspk::ad(p, SCE_GS_XYOFFSET_1, gspk::reg(env.xyoffset1));
  p = gspk::ad(p, SCE_GS_SCISSOR_1, gspk::reg(env.scissor1));
  gspk::ad(p, SCE_GS_TEST_1, gspk::reg(env.test1));
  FlushCache(0);
  sceDmaSend(sceDmaGetChan(SCE_DMA_GIF), gspk::scratchpad_dma(q));
  sceGsSyncPath(0, 0);
}

void UgTimClutArrange(const u16* src, int n, u16 dst[256]) {
  if (n > 256) n = 256;
  for (int i = 0; i < 256; ++i) dst[i] = 0;
  for (int i = 0; i < n; ++i) {
    // Bits 3 and 4 of the index change places: 8 goes to 16, 16 to 8, and 24 stays.
    const int j = (i & ~0x18) | (i & 0x08) << 1 | (i & 0x10) >> 1;
    dst[j] = src[i];
  }
}

// The result is the highest block number touched plus one, not a count of blocks. A 24 x 8 image
// of 32 bits touches blocks 0, 1 and 4 and gives 5, so the next picture cannot land on block 4.
int UgTexBlocks(int psm, int bw, int x, int y, int w, int h) {
  if (w <= 0 || h <= 0) return 0;
  // Page and block sizes in pixels of the format's family.
  int page_w = 64, page_h = 32, blk_w = 8, blk_h = 8, pages_per_row = bw;
  int (*order)(int, int) = block32;
  switch (psm) {
    case SCE_GS_PSMCT16:
    case SCE_GS_PSMCT16S:
      page_h = 64;
      blk_w = 16;
      order = psm == SCE_GS_PSMCT16 ? block16 : block16s;
      break;
    case SCE_GS_PSMT8:
      page_w = 128;
      page_h = 64;
      blk_w = blk_h = 16;
      // bw counts 64 pixels, but pages of this format are 128 wide.
      pages_per_row = bw >> 1;
      break;
    case SCE_GS_PSMT4:
      page_w = page_h = 128;
      blk_w = 32;
      blk_h = 16;
      pages_per_row = bw >> 1;
      order = block16;
      break;
    default:
      break;
  }
  int last = 0;
  // The last row and column are inclusive, so 8 lines from y 0 stay within one block row.
  for (int by = y / blk_h; by <= (y + h - 1) / blk_h; ++by) {
    for (int bx = x / blk_w; bx <= (x + w - 1) / blk_w; ++bx) {
      const int px = bx * blk_w, py = by * blk_h;
      // Whole page rows, then pages, then the block in its page: 32-bit, bw 2, pixel (72, 32)
      // gives 64 + 32 + 1 = 97.
      const int b =
          (py / page_h) * pages_per_row * 32 + (px / page_w) * 32 + order((px % page_w) / blk_w, (py % page_h) / blk_h);
      if (b > last) last = b;
    }
  }
  return last + 1;
}
