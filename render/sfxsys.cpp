/*
 * Runs the page allocator for model objects, starts the DMA channels and drawing state, and loads
 * programs, packets and pictures. MemFlag maps the 4 KB pages that begin at SfxWorkBuff: GetMem
 * claims a run of them and OpenMem releases it. SfxSystemInit has to come before GetMem, since it
 * places the buffer and clears the map; SfxWorkMemLimit has to follow it, or its marks are wiped.
 * The transfer routines write the data cache back where the CPU has just filled memory that DMA
 * will read.
 */
#include "render/sfxsys.h"

#include <cstdio>
#include <cstring>

#include "platform/ee/io.h"
#include "platform/graph/libgraph.h"
#include "platform/hostfs/hostfs.h"
#include "platform/kernel/kernel.h"
#include "platform/vu/libvu.h"
#include "render/gspacket.h"
#include "render/screnv.h"
#include "render/vu/sfxvu0.h"
#include "system/hostfile.h"

u_int SfxWorkBuff;
s8 MemFlag[SFX_PAGE_NUM];
int SfxTexInfoIndex;

namespace {

// The image's CNT tag and body, then the END tag.
constexpr size_t kVu0PrgBodyQwc = 117;
// Both sides count the leading tag quadword, so the program at 8 bytes a unit must round up to 117
// quadwords: kSfxVu0Size can be 233 or 234. Vu0Prg is sized from the same constant, so a longer
// program needs it raised.
static_assert(kVu0PrgBodyQwc * 16 + 16 == 16 + (kSfxVu0Size * 8 + 15) / 16 * 16);

constexpr u32 kChcrVu0Prg = 0x145;  // from memory, chain, tag transfer, start
constexpr int kNameMax = 255;

// The environment AlphaEnvClear sends, behind its GIF tag.
alignas(16) u64 alpha_env[12];

void build_vu0prg() { vu::write_micro_block(Vu0Prg, kSfxVu0Name, kSfxVu0Size); }

// Asks the library when SfxSystemInit has not stored the channel yet.
sceDmaChan* vif0_chan() { return pDma.Vif0 ? pDma.Vif0.get() : sceDmaGetChan(SCE_DMA_VIF0); }

int file_size(int fd) {
  const int size = sceLseek(fd, 0, SCE_SEEK_END);
  sceLseek(fd, 0, SCE_SEEK_SET);
  return size;
}

// The size field of TEX0 for an extent: the highest set bit among bits 10 to
// 1, plus one when another of them is set.
u64 tex_log2(int extent) {
  // An extent of 256 gives 8; 640 has bits 9 and 7 set and gives 10, a 1024-texel side.
  const u32 bits = static_cast<u32>(extent) & 0x7FE;
  if (bits == 0) return 0;
  const int high = 31 - __builtin_clz(bits);
  return static_cast<u64>(high + ((bits & ~(1u << high)) != 0 ? 1 : 0));
}

// The block of (x, y) within a page of the 32-bit block layout.
int block_offset(int x, int y) { return (x & 8) / 8 + (x & 16) / 4 + (x & 32) / 2 + (y & 8) / 4 + (y & 16) / 2; }

void load_image(const void* pixels, int bp, int bw, int psm, int x, int y, int w, int h) {
  sceGsLoadImage li;
  sceGsSetDefLoadImage(&li, static_cast<short>(bp), static_cast<short>(bw), static_cast<short>(psm),
                       static_cast<short>(x), static_cast<short>(y), static_cast<short>(w), static_cast<short>(h));
  FlushCache(0);
  sceGsExecLoadImage(&li, static_cast<const u_long128*>(pixels));
}

}  // namespace

alignas(16) u_long128 Vu0Prg[1 + kVu0PrgBodyQwc + 1];

// Word 0 is skipped; the following words are byte offsets from the container's start, and their
// low two bits are dropped to keep the result word-aligned.
int* Fadr(int* pAddr, int nNum) {
  const u32 off = static_cast<u32>(pAddr[nNum + 1]) & ~3u;
  return reinterpret_cast<int*>(reinterpret_cast<u8*>(pAddr) + off);
}

void SfxSystemInit(int* Buff) {
  std::printf("\x8f\x89\x8a\xfa\x89\xbb\n");  // "initialise" in Shift-JIS
  pDma.Vif0 = sceDmaGetChan(SCE_DMA_VIF0);
  pDma.Vif1 = sceDmaGetChan(SCE_DMA_VIF1);
  pDma.Gif = sceDmaGetChan(SCE_DMA_GIF);
  pDma.FromSpr = sceDmaGetChan(SCE_DMA_fromSPR);
  pDma.ToSpr = sceDmaGetChan(SCE_DMA_toSPR);
  ScreenInit();
  LightInit();
  // Rounding up can skip as many as 4095 bytes of Buff, so a size given to SfxWorkMemLimit counts
  // from the aligned address.
  SfxWorkBuff = UnitAlign(ee_addr(Buff));
  WorkMemInit();
  SfxTexInfoIndex = 0;
  SpecEnvInit();
  SetObjAllPause(0);
}

u_int UnitAlign(u_int Fig) { return (Fig + SFX_PAGE_BYTES - 1) & ~static_cast<u_int>(SFX_PAGE_BYTES - 1); }

void WorkMemInit() { std::memset(MemFlag, 0, sizeof MemFlag); }

void SfxWorkMemLimit(u_int bytes) {
  // The division rounds down, so a partly covered page is blocked too: 10000 bytes leave pages 0
  // and 1 usable.
  for (u_int p = bytes / SFX_PAGE_BYTES; p < static_cast<u_int>(SFX_PAGE_NUM); ++p) MemFlag[p] = 1;
}

// First fit. A request of 10000 bytes takes three pages, marked 3, 2, 1; the countdown gives
// OpenMem both the run's length and its start. A size of 0 returns 0, just like a failed search.
u_int GetMem(u_int Fig) {
  const u_int n = UnitAlign(Fig) / SFX_PAGE_BYTES;
  if (n == 0 || n > static_cast<u_int>(SFX_RUN_MAX)) return 0;
  int i = 0;
  while (i < SFX_PAGE_NUM) {
    if (MemFlag[i] != 0) {
      ++i;
      continue;
    }
    for (u_int j = 0;; ++j) {
      const int p = i + static_cast<int>(j);
      if (p >= SFX_PAGE_NUM || MemFlag[p] != 0) {
        // A run starting anywhere from i to p would include the blocked page p, so the search
        // resumes behind it.
        i = p + 1;
        break;
      }
      if (j == n - 1) {
        for (u_int k = 0; k < n; ++k) MemFlag[i + static_cast<int>(k)] = static_cast<s8>(n - k);
        return SfxWorkBuff + static_cast<u_int>(SFX_PAGE_BYTES * i);
      }
    }
  }
  return 0;
}

void OpenMem(int* Adrs) {
  const u_int a = ee_addr(Adrs);
  if (a < SfxWorkBuff) return;
  const u_int p = (a - SfxWorkBuff) / SFX_PAGE_BYTES;
  if (p >= static_cast<u_int>(SFX_PAGE_NUM)) return;
  // A neighbouring run cannot be mistaken for this one: its last page holds 1, while n + 1 is at
  // least 2.
  const int n = MemFlag[p];
  // Inside a run the page before holds one more than this one: such an
  // address is not the start of an allocation and frees nothing.
  if (n < 1 || (p > 0 && MemFlag[p - 1] == n + 1)) return;
  for (int k = 0; k < n && p + k < static_cast<u_int>(SFX_PAGE_NUM); ++k) MemFlag[p + k] = 0;
}

int CheckMem() {
  int used = 0;
  for (const s8 f : MemFlag) used += f != 0;
  std::printf("%x / %x\n", used, SFX_PAGE_NUM);
  return used;
}

void Vu0ProgTrans() {
  static const bool built = (build_vu0prg(), true);
  (void)built;
  sceDmaChan* vif0 = vif0_chan();
  sceDmaSync(vif0, 0, 0);
  // With no quadwords left over, the channel starts by fetching the tag at tadr.
  vif0->qwc = 0;
  vif0->tadr = Vu0Prg;
  *D_STAT = 1;  // channel 0's interrupt status
  FlushCache(0);
  vif0->chcr = kChcrVu0Prg;
  sceDmaSync(vif0, 0, 0);
}

void GmsLoad(u_long128* gms) {
  sceDmaSync(SfxGifChan(), 0, 0);
  SfxSendGif(gms);
}

void AlphaEnvClear() {
  // Five register writes and the GIF tag make six quadwords. That count is repeated in the DMA tag
  // below and in the size of alpha_env, so all three change together.
  u64* q = gspk::gif_ad(alpha_env, 5, true);
  q = gspk::ad(q, SCE_GS_TEST_2, 0x50003);
  q = gspk::ad(q, SCE_GS_ALPHA_2, 0x7F00000044ull);  // (Cs - Cd) x As + Cd
  q = gspk::ad(q, SCE_GS_FBA_1, 0);
  q = gspk::ad(q, SCE_GS_TEXA, 0x7F0000007Full);
  gspk::ad(q, SCE_GS_FBA_2, 0);
  u64* tag = gspk::scratchpad() + 0x2200 / 8;
  gspk::dma_tag(tag, 0, 6, ee_addr(alpha_env));  // refe
  SfxSendGif(gspk::scratchpad_dma(tag));
}

int ReadFile(char* fn, u_long128* addr) {
  char name[kNameMax + 1];
  // Four characters are replaced, whatever the fourth is: "sim:a.bin" opens "host0:a.bin". The
  // buffer must hold the whole file, as no capacity is passed.
  if (std::strncmp(fn, "sim", 3) == 0 && fn[3] != '\0') {
    std::snprintf(name, sizeof name, "host0:%s", fn + 4);
  } else {
    std::snprintf(name, sizeof name, "%s", fn);
  }
  const int fd = sceOpen(name, SCE_RDONLY);
  if (fd < 0) {
    std::printf("File not found.\n");
    return -1;
  }
  const int size = file_size(fd);
  sceRead(fd, addr, size);
  sceClose(fd);
  FlushCache(0);
  return size;
}

int DataRead(char* name, char* buff) {
  const int fd = sceOpen(name, SCE_RDONLY);
  if (fd < 0) return -1;
  sceRead(fd, buff, file_size(fd));
  // The result is that of the close, not the file's size as in ReadFile.
  return sceClose(fd);
}

void GimLoad(int* addr, GIMINFO* info) {
  const auto* h = reinterpret_cast<const GIMHEADER*>(addr);
  const u8* pixels = reinterpret_cast<const u8*>(addr) + sizeof(GIMHEADER);
  info->flag = 1;
  if (h->page != 0) {
    info->pbp = static_cast<s16>(h->page);
    info->px = h->x;
    info->py = h->y;
    info->w = h->w;
    info->h = h->h;
  } else {
    // Without a page in the header, the caller's info->pbp is the destination and must be set
    // beforehand.
    info->px = info->py = 0;
  }
  load_image(pixels, info->pbp, h->bw, h->psm, info->px, info->py, h->w, h->h);
  sceGsSyncPath(0, 0);

  const int qwc = h->h * UgGimRowBytes(h->w, h->psm, h->bw) / 16;
  // Bit 4 is set in PSMT8 (0x13) and PSMT4 (0x14); such a picture has a CLUT header and its
  // colours behind the pixels.
  const bool indexed = (h->psm & 0x10) != 0;
  const auto* clut = reinterpret_cast<const GIMCLUT*>(pixels + 16 * qwc);
  int cbw = 0;
  u64 cpsm = 0;
  info->cx = info->cy = 0;
  info->cbp = 0;
  if (indexed) {
    cpsm = clut->cpsm;
    if (h->page != 0) {
      info->cbp = static_cast<s16>(clut->page);
      info->cx = clut->x;
      info->cy = clut->y;
      cbw = clut->bw;
    } else {
      info->cbp = static_cast<s16>(info->pbp + qwc / 4);
      cbw = (clut->w + 63) / 64;
    }
  }
  // TEX0 has no field for a CLUT position, so it is folded into the block number: (16, 8) adds 4 +
  // 2 = 6 blocks.
  const u64 cbp = indexed ? static_cast<u64>(info->cbp + block_offset(info->cx, info->cy)) : 0;
  // The texture begins at pbp, not at the picture, so its size must reach the far edge: px 64 and
  // w 128 make 192, hence a width of 256.
  info->tex0 = static_cast<u64>(static_cast<u16>(info->pbp)) | static_cast<u64>(h->bw) << 14 |
               static_cast<u64>(h->psm) << 20 | tex_log2(info->px + h->w) << 26 | tex_log2(info->py + h->h) << 30 |
               u64{1} << 35 | (cbp & 0x3FFF) << 37 | cpsm << 51 | u64{1} << 61;
  if (indexed) {
    sceGsSyncPath(0, 0);
    load_image(clut + 1, info->cbp, cbw, clut->cpsm, info->cx, info->cy, clut->w, clut->h);
    sceGsSyncPath(0, 0);
  }
}
