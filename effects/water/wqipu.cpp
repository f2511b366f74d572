/*
 * Decodes movie pictures with the IPU into two alternating buffers and builds the DMA chains that
 * upload them as GS textures. wembMovieInit parses the stream, takes the work buffers and prepares
 * the chains; wembExecMovieDecode then starts a picture with wqIPU_decode and finishes it with
 * wqIPU_syncDecode. The transfers share dmaStat, which records the channels that were started and
 * is what wqIPU_wait goes by. A failed or stuck command ends in wqIPU_Sync, which resets the IPU
 * and its channels and returns -1 up through the callers.
 */
#include "effects/water/wqipu.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "effects/water/wqwave.h"
#include "platform/dma/libdma.h"
#include "platform/ee/io.h"
#include "platform/graph/gstypes.h"
#include "platform/hostfs/hostfs.h"
#include "platform/ipu/libipu.h"
#include "platform/kernel/kernel.h"
#include "render/gspacket.h"

// One bit per DMA channel that was started and not yet waited for. wqIPU_wait polls only for
// channels whose bit is set, so code that starts a transfer must set its bit as well.
u16 dmaStat;
// In units of kTimeoutPolls: 20 allows 20 * 720 = 14400 reads of IPU_CTRL before a command counts
// as stuck.
u16 _ipuTimeout = 20;
// The step in progress, printed when the IPU times out. Functions set it again after calling one
// that changed it.
char _funcname[256];

namespace {

// The channel state that sceIpuStopDMA saves and sceIpuRestartDMA puts back. There is one copy, so
// a stop must be followed by its restart before the next stop.
sceIpuDmaEnv ipuDmaEnv;

// IPU_CTRL and the command words.
constexpr u32 kCtrlEcd = 1u << 14, kCtrlRst = 1u << 30, kCtrlBusy = 1u << 31;
constexpr u32 kBclr = 0x00000000, kIdec = 0x10000000, kFdec = 0x40000000, kSetvq = 0x60000000, kPack = 0x80000000,
              kSetth = 0x90000000;
// IDEC: quantiser scale code 1, RGB32, no dither, no offset; DTD the DCT
// type coded per macroblock.
constexpr u32 kIdecQsc1 = 0x00010000, kIdecDtd = 0x01000000;
// IPU_CTRL after the flag byte: picture type I.
constexpr u32 kCtrlPictureI = 0x01000000;

// The channels' bits in D_STAT, D_PCR and dmaStat.
constexpr u16 kFromIpuBit = 1 << 3, kToIpuBit = 1 << 4, kFromSprBit = 1 << 8, kToSprBit = 1 << 9;
constexpr u32 kChcrStart = 0x100, kChcrFromMemory = 0x101, kChcrChainFromMemory = 0x105;
// D_CTRL: stall source (bits 4-5) fromIPU, stall drain (6-7) VIF1.
constexpr u32 kCtrlStallMask = 0xf0, kCtrlStallIpuToVif1 = 3 << 4 | 1 << 6;
constexpr u32 kEnableSuspend = 0x10000;
constexpr u32 kCpCondPolls = 10000;
constexpr u32 kTimeoutPolls = 720;

// VIFcodes in a tag's upper half, and the DMA tag words.
constexpr u32 kVifNop = 0x00000000, kVifFlush = 0x11000000, kVifDirect = 0x50000000;
constexpr u32 kTagRefe = 0x00000000, kTagCnt = 0x10000000, kTagRef = 0x30000000, kTagEnd = 0x70000000;

constexpr u32 kScratchpad = 0x70000000;
// A 16 x 16 macroblock: 256 pixels of 4 bytes, or 256 pixels of half a byte.
constexpr u32 kMbBytes = 1024, kMb4Bytes = 128;

void step_name(const char* s) { std::snprintf(_funcname, sizeof _funcname, "%s", s); }

u32 le32(const u8* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<u32>(p[3]) << 24; }
u16 le16(const u8* p) { return static_cast<u16>(p[0] | p[1] << 8); }

bool magic_is(const u8* p, const char* m) { return std::memcmp(p, m, 4) == 0; }

// Offset of a "wqip" stream's bit-stream data.
u32 wqip_data_offset(u32 n) { return (4 * n + 55) & ~15u; }

// Rounds down: 256 and 300 both give 8, and 0 and 1 give 0.
u32 log2_size(u32 v) {
  if (v < 2) return 0;
  u32 k = 1;
  while ((v >> k) >= 2) ++k;
  return k;
}

// One quadword: a DMA tag (its first word holds ID and QWC) with two VIFcodes.
u_long128* tag(u_long128* q, u32 id_qwc, u32 addr, u32 vif0, u32 vif1) {
  const u32 w[4] = {id_qwc, addr, vif0, vif1};
  std::memcpy(q, w, 16);
  return q + 1;
}
u64* q64(u_long128* q) { return reinterpret_cast<u64*>(q); }
u_long128* q128(u64* q) { return reinterpret_cast<u_long128*>(q); }

u_long128* ad_tag(u_long128* q, int nloop) {
  return q128(gspk::gif_tag(q64(q), nloop, true, false, 0, gspk::GIF_PACKED, 1, gspk::GIF_AD));
}
u_long128* ad(u_long128* q, u64 reg, u64 value) { return q128(gspk::ad(q64(q), reg, value)); }
u_long128* image_tag(u_long128* q, int nloop) {
  return q128(gspk::gif_tag(q64(q), nloop, true, false, 0, gspk::GIF_IMAGE, 0, 0));
}

u64 bitbltbuf(u32 dbp, u32 dbw, u32 psm) {
  sceGsBitbltbuf r{};
  r.DBP = dbp;
  r.DBW = dbw;
  r.DPSM = psm;
  return gspk::reg(r);
}
u64 trxreg(u32 w, u32 h) {
  sceGsTrxreg r{};
  r.RRW = w;
  r.RRH = h;
  return gspk::reg(r);
}
u64 trxpos(u32 x, u32 y) {
  sceGsTrxpos r{};
  r.DSAX = x;
  r.DSAY = y;
  return gspk::reg(r);
}

// The picture's upload, macroblock by macroblock into a 16 x 16 area at its
// place: on VIF1 (each tag carries NOP and DIRECT) or on the GIF channel
// (ending with an END tag).
u_long128* upload_chain(u_long128* q, const u8* image, const wqIDEC_MOVIE* m, u32 psm, u32 mb_bytes, bool vif) {
  const u32 mb_qwc = mb_bytes / 16;
  const auto direct = [vif](u32 qwc) { return vif ? kVifDirect | qwc : 0u; };
  // A CNT tag counts the quadwords that follow it, here the GIF tag and two register writes;
  // DIRECT must carry the same count or the VIF loses its place in the stream.
  q = tag(q, kTagCnt | 3, 0, kVifNop, direct(3));
  q = ad_tag(q, 2);
  q = ad(q, SCE_GS_BITBLTBUF, bitbltbuf(m->texbp, m->texbw, psm));
  q = ad(q, SCE_GS_TRXREG, trxreg(16, 16));
  for (u32 j = 0; j < m->mby; ++j) {
    for (u32 i = 0; i < m->mbx; ++i) {
      // Four quadwords: the GIF tag, TRXPOS, TRXDIR, which starts the transfer, and the IMAGE tag
      // announcing the pixels.
      q = tag(q, kTagCnt | 4, 0, kVifNop, direct(4));
      q = ad_tag(q, 2);
      q = ad(q, SCE_GS_TRXPOS, trxpos(16 * i, 16 * j));
      q = ad(q, SCE_GS_TRXDIR, 0);
      q = image_tag(q, static_cast<int>(mb_qwc));
      // The pixels are referenced, not copied, so a chain built once uploads whatever its buffer
      // holds later. The buffer is ordered by macroblock, not by line: with mbx 20, block 3 of row
      // 2 starts at 1024 * 43 = 44032. The mask leaves the physical address that DMA takes.
      q = tag(q, kTagRef | mb_qwc, ee_addr(image + mb_bytes * (j * m->mbx + i)) & 0x0fffffff, kVifNop, direct(mb_qwc));
    }
  }
  // The VIF form gets no end tag: the chain runs on into whatever is placed at the returned
  // pointer.
  if (!vif) q = tag(q, kTagEnd, 0, 0, 0);
  return q;
}

// Waits for the IPU after a command; false after a time-out or an error.
bool command(u32 word) {
  *IPU_CMD = word;
  return wqIPU_Sync(0, _ipuTimeout) >= 0;
}

// Resets the IPU and clears its input with its channels held.
bool reset_and_clear() {
  *IPU_CTRL = kCtrlRst;
  if (wqIPU_Sync(0, _ipuTimeout) < 0) return false;
  // BCLR empties the input FIFO, so the channels are stopped around it; a running transfer would
  // refill the FIFO with old data.
  sceIpuStopDMA(&ipuDmaEnv);
  *IPU_CMD = kBclr;
  sceIpuRestartDMA(&ipuDmaEnv);
  return wqIPU_Sync(0, _ipuTimeout) >= 0;
}

// A normal transfer on a channel, remembered in dmaStat.
void start_to_ipu(u32 addr, u32 qwc) {
  // Address and count go in first, because the write to CHCR starts the channel.
  DPUT_D4_MADR(addr);
  DPUT_D4_QWC(qwc);
  DPUT_D4_CHCR(kChcrFromMemory);
  dmaStat |= kToIpuBit;
}
void start_from_ipu(const void* dst, u32 qwc) {
  DPUT_D3_MADR(ee_addr(dst) & 0x0fffffff);
  DPUT_D3_QWC(qwc);
  DPUT_D3_CHCR(kChcrStart);
  dmaStat |= kFromIpuBit;
}

// The flag byte at the head of a picture: sets CTRL from it.
int decode_flag() {
  step_name("_decodeFlag()");
  // FDEC skips the given number of bits and then shows the next 32. With 0 it only peeks, so the
  // flag is read from the top byte first and the second FDEC steps over its 8 bits.
  if (!command(kFdec)) return -1;
  const u32 flag = *IPU_CMD >> 24;
  if (!command(kFdec | 8)) return -1;
  *IPU_CTRL = (flag & ~4u) * 0x10000 + kCtrlPictureI;
  // Bit 2 of the flag was masked out of IPU_CTRL; callers take it from this result to learn
  // whether macroblocks code their DCT type.
  return static_cast<int>(flag);
}

// The picture's copy in the scratchpad: its end e (the copy's old size) and
// a delimiter 00 00 01 B0 among its last 16 bytes followed by the end code
// 00 00 01 B1 and zeros.
void mark_stream_end(u8* copy, u32 old_size) {
  // The search runs backward from the end because the picture may be followed by padding. For a
  // copy of 64 bytes with the delimiter at 56..59, p stops at 60, the end code takes 60..63 and
  // byte 64 is zeroed. Without a delimiter in reach the copy stays as it is.
  u8* e = copy + old_size;
  for (int k = 0; k < 16; ++k) {
    u8* p = e - k;
    // Only the last two delimiter bytes are compared, and the first test keeps p[-2] from reading
    // before the copy.
    if (p - 2 < copy || p[-2] != 0x01 || p[-1] != 0xB0) continue;
    static constexpr u8 kEnd[4] = {0x00, 0x00, 0x01, 0xB1};
    // With the delimiter at the very end, p equals e and these four bytes land behind the old
    // size, which is why the size check in wqIPU_setBsdata adds 4.
    std::memcpy(p, kEnd, 4);
    for (u8* z = p + 4; z <= e; ++z) *z = 0;
    return;
  }
}

// A type 1 movie gets its table from a "wqip" header or from the parent slot it was copied from.
// Without one there are no picture offsets to read.
bool type1_has_table(const wqIDEC_MOVIE* m) { return m->type != 1 || m->top; }

}  // namespace

// ---- Header.

int wqIPU_setBsdata(wqIDEC_MOVIE* movie, void* data) {
  // Returns 1 for a stream with pictures, 0 for a "wqic" header, which carries settings only, and
  // -1 when refused. The common fields are stored before the format is known, so after -1 the
  // movie is already partly overwritten.
  const auto* d = static_cast<const u8*>(data);
  movie->bsDataSize = le32(d + 4);
  movie->width = le16(d + 8);
  movie->height = le16(d + 10);
  movie->nframes = le32(d + 12);
  const auto own_fields = [&] {
    movie->type = 1;
    movie->thVal0 = d[16];
    movie->thVal1 = d[17];
    // The file stores the step less one: 0 plays every picture, 1 every second one.
    movie->incnum = static_cast<s16>(le16(d + 18) + 1);
    movie->texbp = le32(d + 20);
  };
  if (magic_is(d, "wqip")) {
    own_fields();
    movie->top = reinterpret_cast<u32*>(const_cast<u8*>(d + 32));
    // The data follows the 32-byte header and n + 1 table entries, rounded up to a quadword: 10
    // pictures give 32 + 44 = 76, so 80.
    movie->bsData = const_cast<u8*>(d + wqip_data_offset(movie->nframes));
  } else if (magic_is(d, "ipum")) {
    movie->type = 0;
    // The size field also counts the 8 bytes of width, height and picture count that precede the
    // data.
    movie->bsDataSize -= 8;
    movie->bsData = const_cast<u8*>(d + 16);
    movie->thVal0 = movie->thVal1 = 0;
    movie->incnum = 1;
  } else if (magic_is(d, "wqic")) {
    own_fields();
    // Returning here leaves the macroblock counts, buffers and table alone, so a slot copied from
    // a parent keeps the parent's.
    return 0;
  } else {
    std::printf("ERROR: MOVIE DATA IS UNKNOWN FORMAT TYPE.\n");
    return -1;
  }
  // Macroblocks are 16 pixels a side and the buffer width counts in 64s: 320 x 240 gives mbx 20,
  // mby 15, texbw 5, tw 8 and th 7.
  movie->mbx = movie->width >> 4;
  movie->mby = movie->height >> 4;
  movie->texbw = movie->width >> 6;
  movie->tw = log2_size(movie->width);
  movie->th = log2_size(movie->height);
  std::printf("movie type = %s\n", movie->type == 0 ? "SCE" : "WQ");
  std::printf("movie bsDataSize = %d\n", static_cast<int>(movie->bsDataSize));
  std::printf("movie nframes = %d\n", static_cast<int>(movie->nframes));
  if (movie->type == 1) {
    std::printf("movie texbp = %d 0x%x\n", static_cast<int>(movie->texbp), movie->texbp);
    std::printf("movie thVal0 = %d thVal1 = %d\n", movie->thVal0, movie->thVal1);
    std::printf("movie incnum = %d\n", movie->incnum);
  }
  std::printf("movie width = %d\n", movie->width);
  std::printf("movie height = %d\n", movie->height);
  std::printf("movie mbx = %d\n", static_cast<int>(movie->mbx));
  std::printf("movie mby = %d\n", static_cast<int>(movie->mby));
  std::printf("movie texbw = %d\n", static_cast<int>(movie->texbw));
  std::printf("movie tw = %d\n", static_cast<int>(movie->tw));
  std::printf("movie th = %d\n", static_cast<int>(movie->th));

  // What the decoder's buffers cannot hold, and a stream without pictures,
  // whose table would be read past its one entry.
  if (movie->nframes == 0) {
    std::printf("ERROR: MOVIE HAS NO PICTURES.\n");
    return -1;
  }
  const u32 mbs = movie->mbx * movie->mby;
  if (mbs > WQ_MAX_MACROBLOCKS) {
    std::printf("ERROR: MOVIE PICTURE HAS %d MACROBLOCKS (AT MOST %d).\n", static_cast<int>(mbs),
                static_cast<int>(WQ_MAX_MACROBLOCKS));
    return -1;
  }
  if (movie->type == 0) {
    // Rounds up by the remainder, without a sum that could wrap for a size near the 32-bit limit.
    const u32 tags = movie->bsDataSize / WQ_BS_TAG_BYTES + (movie->bsDataSize % WQ_BS_TAG_BYTES ? 1 : 0);
    if (tags > WQ_MAX_BS_TAGS) {
      std::printf("ERROR: MOVIE STREAM NEEDS %d TAGS (AT MOST %d).\n", static_cast<int>(tags),
                  static_cast<int>(WQ_MAX_BS_TAGS));
      return -1;
    }
    return 1;
  }
  const u32* top = movie->top.get();
  for (u32 i = 0; i < movie->nframes; ++i) {
    // Entry i + 1 is the end of picture i, so the table holds nframes + 1 entries. They must not
    // decrease or pass the stream, or the size below would wrap.
    if (top[i] > top[i + 1] || top[i + 1] > movie->bsDataSize) {
      std::printf("ERROR: MOVIE PICTURE TABLE LIES PAST THE STREAM.\n");
      return -1;
    }
    // The copy is made in whole quadwords, and 4 bytes more are kept for the end code: a picture
    // of 1000 bytes takes 1008 and needs 1012.
    const u32 size = (top[i + 1] - top[i] + 15) & ~15u;
    if (size + 4 > WQ_SPR_BYTES) {
      std::printf("ERROR: MOVIE PICTURE %d NEEDS %d BYTES (AT MOST %d).\n", static_cast<int>(i),
                  static_cast<int>(size + 4), static_cast<int>(WQ_SPR_BYTES));
      return -1;
    }
  }
  return 1;
}

int wqIPU_checkBsdataSize(const void* data, u32 size) {
  const auto* d = static_cast<const u8*>(data);
  if (data == nullptr || size < 16) return 0;
  // Held in 64 bits so that the roundings and sums below cannot wrap.
  const u64 bs = le32(d + 4);
  // A size below 8 is refused because wqIPU_setBsdata subtracts 8 from it. DMA reads whole
  // quadwords, so the padded end must fit too: a size of 100 leaves 92, padded to 96, and needs
  // 112 bytes in all.
  if (magic_is(d, "ipum")) return bs >= 8 && 16 + ((bs - 8 + 15) & ~u64{15}) <= size;
  if (!magic_is(d, "wqip") && !magic_is(d, "wqic")) return 1;  // the decoder refuses it itself
  if (size < 32) return 0;
  if (magic_is(d, "wqic")) return 1;
  const u64 n = le32(d + 12);
  return (n + 1) * 4 + 32 <= size && wqip_data_offset(static_cast<u32>(n)) + ((bs + 15) & ~u64{15}) <= size &&
         n < 0x40000000u;
}

void wqIPU_init(wqIDEC_MOVIE* movie, int texaddr) {
  // A negative address keeps the one the stream header gave.
  if (texaddr >= 0) movie->texbp = static_cast<u32>(texaddr);
  // A continuous stream is sent to the IPU when the picture index comes to
  // 0, so its first decode must be picture 0.
  movie->frame_cnt = movie->type == 0 && movie->nframes ? movie->nframes - 1 : 0;
  movie->currentBufNo = 0;
  movie->killFg = 0;
  *D_PCR = *D_PCR | kFromIpuBit | kToIpuBit | kFromSprBit | kToSprBit;
  *D_STAT = kFromIpuBit | kToIpuBit | kFromSprBit | kToSprBit;
  *D_CTRL = (*D_CTRL & ~kCtrlStallMask) | kCtrlStallIpuToVif1;
  // Ones written to D_STAT clear its completion flags, so the hardware and this record both start
  // with nothing finished and nothing pending.
  dmaStat = 0;
  sceIpuInit();
}

void wqIPU_setWorkBuff(wqIDEC_MOVIE* movie, u_long128* bstags, u_long128* dmaTags0, u_long128* dmaTags1,
                       u_long128* cscBuff0, u_long128* cscBuff1) {
  movie->bsTags = bstags;
  movie->dmaTags[0] = dmaTags0;
  movie->dmaTags[1] = dmaTags1;
  movie->cscBuff[0] = cscBuff0;
  movie->cscBuff[1] = cscBuff1;
}

int wqIPU_getBsTags_buflen(wqIDEC_MOVIE* movie) {
  return movie->type == 1 ? static_cast<int>(movie->nframes) + 1 : static_cast<int>(WQ_MAX_BS_TAGS);
}

void wqIPU_mkDmaTagToIPU(wqIDEC_MOVIE* movie) {
  if (movie->type != 0) return;
  u_long128* q = movie->bsTags.get();
  const u8* data = movie->bsData.get();
  for (u32 off = 0; off < movie->bsDataSize; off += WQ_BS_TAG_BYTES) {
    // Only the last piece can be short; it is rounded up to whole quadwords and gets REFE, which
    // ends the channel after its data.
    const u32 piece = std::min(WQ_BS_TAG_BYTES, movie->bsDataSize - off);
    const bool last = off + piece >= movie->bsDataSize;
    q = tag(q, (last ? kTagRefe : kTagRef) | ((piece + 15) / 16), ee_addr(data + off) & 0x0fffffff, 0, 0);
  }
}

// ---- Slots.

void wqCpMovieStruct(wembMovieStruct* to, wembMovieStruct* from, u32 vram_addr) {
  // The whole struct is copied, so both slots share the stream, the table and the picture buffers:
  // what the parent decodes, the copy can upload.
  to->movie = from->movie;
  // This must precede the chains below, since the texture address is written into them; that is
  // also why the copy needs chains of its own.
  to->movie.texbp = vram_addr;
  to->vram_addr = vram_addr;
  for (int k = 0; k < 2; ++k) {
    auto* chain = static_cast<u_long128*>(wqGetBuf64(WQ_UPLOAD_CHAIN_BYTES));
    to->movie.dmaTags[k] = chain;
    wqIPU_mkDmaTagOfSendTex(chain, to->movie.cscBuff[k].get(), &to->movie);
  }
}

wembMovieStruct* wembMovieInit(void* data, u32 vram_addr, int slot) {
  if (data == nullptr) return nullptr;
  wembMovieStruct* parent = nullptr;
  // Slot 10 copies the movie in slot 2; if that slot is empty nothing is allocated and the result
  // is null.
  if (slot >= 8) {
    parent = slot - 8 < WQ_MOVIE_SLOTS ? wqWaveGlobal.wembstruct[slot - 8].get() : nullptr;
    if (parent == nullptr) return nullptr;
  }
  auto* w = static_cast<wembMovieStruct*>(wqGetBuf64(sizeof(wembMovieStruct)));
  // The checks elsewhere rely on this zeroing: a null top marks a movie without a table, and
  // killFg must start at 0.
  std::memset(w, 0, sizeof *w);
  // The copy comes before the parsing, so the new header's fields replace the parent's and not the
  // other way round.
  if (parent) wqCpMovieStruct(w, parent, vram_addr);
  wqIDEC_MOVIE* m = &w->movie;
  const int kind = wqIPU_setBsdata(m, data);
  if (kind < 0) return nullptr;
  if (kind == 0) {
    // The chains were written through the data cache, and DMA reads memory, so they are written
    // back before anything can send them.
    FlushCache(0);
    return w;
  }
  // A nonzero address in the stream header wins over the caller's.
  w->vram_addr = m->texbp ? m->texbp : vram_addr;
  wqIPU_init(m, static_cast<int>(w->vram_addr));
  const u32 picture = m->mbx * m->mby * kMbBytes;
  auto* tags = static_cast<u_long128*>(wqGetBuf64(16 * static_cast<u32>(wqIPU_getBsTags_buflen(m))));
  auto* chain0 = static_cast<u_long128*>(wqGetBuf64(WQ_UPLOAD_CHAIN_BYTES));
  auto* chain1 = static_cast<u_long128*>(wqGetBuf64(WQ_UPLOAD_CHAIN_BYTES));
  auto* csc0 = static_cast<u_long128*>(wqGetBuf64(picture));
  auto* csc1 = static_cast<u_long128*>(wqGetBuf64(picture));
  // The buffers are attached before the tag builder runs, because it writes through bsTags.
  wqIPU_setWorkBuff(m, tags, chain0, chain1, csc0, csc1);
  wqIPU_mkDmaTagToIPU(m);
  wqIPU_mkDmaTagOfSendTexVIF(chain0, csc0, m);
  wqIPU_mkDmaTagOfSendTexVIF(chain1, csc1, m);
  m->vqBuff[0] = static_cast<u_long128*>(wqGetBuf64(m->mbx * m->mby * kMb4Bytes));
  m->vqBuff[1] = static_cast<u_long128*>(wqGetBuf64(m->mbx * m->mby * kMb4Bytes));
  FlushCache(0);
  return w;
}

wembMovieStruct* wembMovieClone(wembMovieStruct* parent, u32 vram_addr) {
  if (parent == nullptr) return nullptr;
  auto* w = static_cast<wembMovieStruct*>(wqGetBuf64(sizeof(wembMovieStruct)));
  std::memset(w, 0, sizeof *w);
  wqCpMovieStruct(w, parent, vram_addr);
  FlushCache(0);
  return w;
}

void wembExecMovieDecode(int slot) {
  wembMovieStruct* w = wqWaveGlobal.wembstruct[slot].get();
  if (w == nullptr) return;
  const u32 count = wqWaveGlobal.count;
  // Even slots decode on even counts and odd slots on odd ones, so slots 0 and 1 take turns and
  // each advances every second count. At count 0 all of them decode, which gives each a first
  // picture.
  if (count != 0 && (count & 1) != static_cast<u32>(slot & 1)) return;
  wqIPU_decode(&w->movie);
  wqIPU_syncDecode(&w->movie);
}

void wembTerminateMovieDecode() {
  for (const EEPtr<wembMovieStruct>& w : wqWaveGlobal.wembstruct) {
    if (w) wqIPU_killDecode(&w->movie);
  }
}

// ---- Decoding.

int wqIPU_Sync(int, u16 timeout) {
  // Returns 0 once the IPU is idle. An error flag already set on entry skips the polling and goes
  // straight to the reset, as a time-out does; both give -1.
  if (!(*IPU_CTRL & kCtrlEcd)) {
    for (u32 i = 0; i < u32{timeout} * kTimeoutPolls; ++i) {
      if (!(*IPU_CTRL & kCtrlBusy)) return 0;
    }
    std::printf("IPU TIMEOUT: %s\n", _funcname);
  }
  // A full reset of the IPU and its channels, DMA held meanwhile.
  *IPU_CTRL = kCtrlRst;
  *D_ENABLEW = *D_ENABLER | kEnableSuspend;
  // The channels may be changed only once the DMA controller reports itself suspended; the number
  // of polls is bounded so that this cannot hang.
  for (u32 i = 0; i < kCpCondPolls && !(*D_ENABLER & kEnableSuspend); ++i) {
  }
  *D3_CHCR = *D3_CHCR & ~kChcrStart;
  *D4_CHCR = *D4_CHCR & ~kChcrStart;
  *D_STAT = kFromIpuBit | kToIpuBit;
  // The stopped transfers are forgotten, or the next wqIPU_wait would poll for an end that never
  // comes.
  dmaStat &= static_cast<u16>(~(kFromIpuBit | kToIpuBit));
  *D_ENABLEW = *D_ENABLER & ~kEnableSuspend;
  sceIpuInit();
  *IPU_CMD = kBclr;
  return -1;
}

int wqIPU_wait(wqIDEC_MOVIE*, int id) {
  step_name("wqIPU_wait()");
  // id is the DMA channel number: 3 from the IPU, 4 to it, 9 to the scratchpad. The two IPU
  // channels first wait for the running command, and its failure is the one case that gives -1.
  if ((id == 3 || id == 4) && wqIPU_Sync(0, _ipuTimeout) < 0) return -1;
  const u32 bit = 1u << id;
  // Polls only when the channel was started here and has not yet reported its end. The wait is
  // bounded, and the result is 0 even if it runs out.
  if ((dmaStat & bit) && !(*D_STAT & bit)) {
    for (u32 i = 0; i < kCpCondPolls && !CpCond0(); ++i) {
    }
  }
  // Both records are cleared together; a completion flag left in D_STAT would make the next wait
  // on this channel return at once.
  dmaStat &= static_cast<u16>(~bit);
  *D_STAT = bit;
  return 0;
}

void wqIPU_sendBsdataToSPR(wqIDEC_MOVIE* movie, void* spr, void* data, u32 size) {
  wqIPU_wait(movie, 9);
  // The IPU may still be reading the previous picture from the scratchpad, so that transfer has to
  // end before the copy overwrites it.
  wqIPU_wait(movie, 4);
  const u32 dst = (ee_addr(spr) + 63) & ~63u;
  // The channel takes an offset inside the 16 KB scratchpad, not an address.
  DPUT_D9_SADR(dst & 0x3ff0);
  DPUT_D9_MADR(ee_addr(data) & 0x0fffffff);
  DPUT_D9_QWC(size / 16);
  DPUT_D9_CHCR(kChcrStart);
  dmaStat |= kToSprBit;
  movie->bsData1Addr = dst;
  movie->bsData1Size = size;
}

int wqIPU_decode(wqIDEC_MOVIE* movie) {
  step_name("wqIPU_decode()");
  // A "wqic" slot opened by itself has no pictures.
  if (!type1_has_table(movie)) return -1;
  const u32 step = movie->type == 1 ? static_cast<u32>(static_cast<s32>(movie->incnum)) : 1u;
  // In a movie of 10 pictures, index 9 with step 3 goes to 12 % 10 = 2. An index outside the movie
  // restarts at 0, and with nframes 0 this branch also avoids the division.
  movie->frame_cnt = movie->frame_cnt < movie->nframes ? (movie->frame_cnt + step) % movie->nframes : 0;
  // Decoding moves to the other buffer, so the picture decoded last stays whole for its upload.
  movie->currentBufNo ^= 1;

  if (movie->type == 1) {
    if (!reset_and_clear()) return -1;
    // A stopped movie sends nothing; wqIPU_syncDecode clears the flag.
    if (movie->killFg) return 0;
    const u32* top = movie->top.get();
    // DMA starts at whole quadwords, so the copy begins at the quadword holding the picture's
    // first byte: entry 100 gives 96.
    const u32 from = top[movie->frame_cnt] & ~15u;
    const u32 size = (top[movie->frame_cnt + 1] - top[movie->frame_cnt] + 15) & ~15u;
    wqIPU_sendBsdataToSPR(movie, ee_ptr<void>(kScratchpad), movie->bsData.get() + from, size);
    const u32 old = movie->bsData1Size;
    // old is a multiple of 16, so this adds exactly one quadword, 64 becoming 80, to send the end
    // code along.
    movie->bsData1Size = (old + 19) & ~15u;
    // The copy must have arrived before mark_stream_end searches and changes it.
    wqIPU_wait(movie, 9);
    mark_stream_end(ee_ptr<u8>(movie->bsData1Addr), old);
    wqIPU_wait(movie, 4);
    // Bit 31 of the address makes the channel read from the scratchpad instead of main memory.
    start_to_ipu((movie->bsData1Addr & 0x3ff0) | 0x80000000u, movie->bsData1Size / 16);
  } else if (movie->frame_cnt == 0) {
    step_name("wqIPU_decodeSCE()");
    *IPU_CTRL = kCtrlRst;
    if (wqIPU_Sync(0, _ipuTimeout) < 0) return -1;
    sceIpuStopDMA(&ipuDmaEnv);
    *IPU_CMD = kBclr;
    sceIpuRestartDMA(&ipuDmaEnv);
    if (wqIPU_Sync(0, _ipuTimeout) < 0) return -1;
    wqIPU_wait(movie, 4);
    // With a count of 0 the channel begins by fetching the first tag at TADR. The chain covers the
    // entire stream, so the following pictures need no new transfer until the index returns to 0.
    DPUT_D4_QWC(0);
    DPUT_D4_TADR(ee_addr(movie->bsTags.get()));
    DPUT_D4_CHCR(kChcrChainFromMemory);
    dmaStat |= kToIpuBit;
    step_name("wqIPU_decode()");
  }

  if (wqIPU_wait(movie, 3) < 0) return -1;
  // The output channel runs before IDEC is issued, because the IPU stalls once its output FIFO is
  // full. The count is 64 quadwords a macroblock: 300 macroblocks take 19200.
  start_from_ipu(movie->cscBuff[movie->currentBufNo].get(), movie->mbx * movie->mby * 64);
  // One command word carries both thresholds, thVal1 in the upper half and thVal0 in the lower.
  if (!command(kSetth + movie->thVal1 * 0x10000u + movie->thVal0)) return -1;
  const int flag = decode_flag();
  if (flag < 0) return -1;
  step_name("wqIPU_decode()");
  return command(kIdec | kIdecQsc1 | (flag & 4 ? kIdecDtd : 0)) ? 0 : -1;
}

int wqIPU_startDecode(wqIDEC_MOVIE* movie) { return wqIPU_decode(movie); }

int wqIPU_syncDecode(wqIDEC_MOVIE* movie) {
  step_name("wqIPU_syncDecode()");
  if (wqIPU_wait(movie, 3) < 0) return -1;
  // The flag is used up here, so a stop affects one decode and the movie goes on with the next.
  if (movie->killFg) {
    movie->killFg = 0;
    return 0;
  }
  if (!type1_has_table(movie)) return -1;
  step_name("wqIPU_syncDecode() 2");
  // Steps over the 32-bit code behind the picture, so that a continuous stream stands at the next
  // picture's flag byte.
  if (!command(kFdec | 32)) return -1;
  if (movie->type != 1) return 0;
  // FDEC skips at most 32 bits, so the bytes are taken four at a time: 13 makes three skips of 4
  // bytes and a last one of 8 bits.
  u32 b = movie->top[movie->frame_cnt] & 15;
  for (; b >= 4; b -= 4) {
    step_name("wqIPU_syncDecode() 3");
    if (!command(kFdec | 32)) return -1;
  }
  step_name("wqIPU_syncDecode() 4");
  return command(kFdec | b * 8) ? 0 : -1;
}

int _skipFrameDelimitaCode() {
  step_name("_skipFrameDelimitaCode()");
  return command(kFdec | 32) ? 0 : -1;
}

// Only raises the flag; a transfer already running is not stopped.
void wqIPU_killDecode(wqIDEC_MOVIE* movie) { movie->killFg = 1; }
void wqIPU_finish(wqIDEC_MOVIE*) {}

// ---- Uploads.

u_long128* wqIPU_mkDmaTagOfSendTexVIF(u_long128* packet, u_long128* image, wqIDEC_MOVIE* movie) {
  return upload_chain(packet, reinterpret_cast<const u8*>(image), movie, SCE_GS_PSMCT32, kMbBytes, true);
}

u_long128* wqIPU_mkPacketVIF(u_long128* packet, wqIDEC_MOVIE* movie) {
  // The buffer is chosen when the packet is built, so this belongs after the decode whose picture
  // is to be shown.
  return wqIPU_mkDmaTagOfSendTexVIF(packet, movie->cscBuff[movie->currentBufNo].get(), movie);
}

u_long128* wqIPU_mkDmaTagOfSendTex(u_long128* packet, u_long128* image, wqIDEC_MOVIE* movie) {
  return upload_chain(packet, reinterpret_cast<const u8*>(image), movie, SCE_GS_PSMCT32, kMbBytes, false);
}

namespace {

// The movie's texture register: the 32-bit picture, or the 4-bit one with
// its CLUT.
sceGsTex0 movie_tex0(const wqIDEC_MOVIE* movie, u32 psm) {
  sceGsTex0 t{};
  t.TBP0 = movie->texbp;
  t.TBW = movie->texbw;
  t.PSM = psm;
  t.TW = movie->tw;
  t.TH = movie->th;
  t.TCC = 1;
  if (psm == SCE_GS_PSMT4) {
    t.CBP = movie->cbp;
    t.CPSM = movie->cpsm;
    t.CSM = movie->csm;
    t.CSA = movie->csa;
    t.CLD = movie->cld;
  }
  return t;
}

}  // namespace

u_long128* wqIPU_mkTex0(u_long128* packet, wqIDEC_MOVIE* movie, int context) {
  return ad(packet, context ? SCE_GS_TEX0_2 : SCE_GS_TEX0_1, gspk::reg(movie_tex0(movie, SCE_GS_PSMCT32)));
}

u_long128* wqIPU_mkTex0ForVQ(u_long128* packet, wqIDEC_MOVIE* movie, int context) {
  return ad(packet, context ? SCE_GS_TEX0_2 : SCE_GS_TEX0_1, gspk::reg(movie_tex0(movie, SCE_GS_PSMT4)));
}

// ---- The 4-bit form.

void wqIPU_initVQ(wqIDEC_MOVIE* movie, u16* ipuClut, u8* gsClut, u32 cbp, u32 cpsm, u32 csm, u32 csa, u32 cld) {
  movie->ipuClut = ipuClut;
  movie->gsClut = gsClut;
  // By default the CLUT follows a 32-bit texture of the movie's size.
  movie->cbp = cbp ? cbp : movie->texbp + (1u << (movie->tw + movie->th - 6));
  // For tw and th of 8, the default above lies 1 << 10 = 1024 blocks of 256 bytes behind texbp,
  // the size of a 256 x 256 picture at 4 bytes a pixel.
  movie->cpsm = cpsm;
  movie->csm = csm;
  movie->csa = csa;
  movie->cld = cld;
  std::printf("movie->cpb = %d 0x%x\n", static_cast<int>(movie->cbp), movie->cbp);
  std::printf("movie->cpsm = %d\n", static_cast<int>(movie->cpsm));
  std::printf("movie->csm = %d\n", static_cast<int>(movie->csm));
  std::printf("movie->csa = %d\n", static_cast<int>(movie->csa));
  std::printf("movie->cld = %d\n", static_cast<int>(movie->cld));
}

int wqIPU_VQ(wqIDEC_MOVIE* movie) {
  step_name("wqIPU_VQ()");
  if (!reset_and_clear()) return -1;
  wqIPU_wait(movie, 4);
  // SETVQ reads 16 colours of 16 bits, which are these 2 quadwords.
  start_to_ipu(ee_addr(movie->ipuClut.get()) & 0x0fffffff, 2);
  if (!command(kSetvq)) return -1;
  // The input is cleared again so that PACK starts on the first byte of the picture and not on
  // leftovers of the colour table.
  if (!reset_and_clear()) return -1;
  const u32 mbs = movie->mbx * movie->mby;
  wqIPU_wait(movie, 4);
  // Reads the buffer of the last decode, so wqIPU_syncDecode must have finished it.
  start_to_ipu(ee_addr(movie->cscBuff[movie->currentBufNo].get()) & 0x0fffffff, mbs * 64);
  if (wqIPU_wait(movie, 3) < 0) return -1;
  // 8 quadwords a macroblock against the 64 going in: 4 bits a pixel instead of 32.
  start_from_ipu(movie->vqBuff[movie->currentBufNo].get(), mbs * 8);
  return command(kPack + mbs) ? 0 : -1;
}

u_long128* wqIPU_sendClut(u_long128* packet, wqIDEC_MOVIE* movie, int context) {
  // FLUSH lets drawing already under way finish before its colour table is replaced. The 7
  // quadwords are the GIF tag, its five writes and the IMAGE tag.
  u_long128* q = tag(packet, kTagCnt | 7, 0, kVifFlush, kVifDirect | 7);
  q = q128(gspk::gif_tag(q64(q), 5, false, false, 0, gspk::GIF_PACKED, 1, gspk::GIF_AD));
  q = ad(q, SCE_GS_TEXFLUSH, 0);
  q = ad(q, SCE_GS_BITBLTBUF, bitbltbuf(movie->cbp, 1, SCE_GS_PSMCT32));
  q = ad(q, SCE_GS_TRXREG, trxreg(8, 2));
  q = ad(q, SCE_GS_TRXPOS, trxpos(0, 0));
  q = ad(q, SCE_GS_TRXDIR, 0);
  q = image_tag(q, 4);
  // 8 x 2 entries of 4 bytes are 64 bytes, so 4 quadwords.
  q = tag(q, kTagRef | 4, ee_addr(movie->gsClut.get()) & 0x0fffffff, kVifNop, kVifDirect | 4);
  q = tag(q, kTagCnt | 3, 0, kVifNop, kVifDirect | 3);
  q = ad_tag(q, 2);
  // The texture cache may still hold the old table, so it is flushed before TEX2 loads the new
  // one.
  q = ad(q, SCE_GS_TEXFLUSH, 0);
  // TEX2 changes the format and the CLUT fields only; the texture's address and size stay as TEX0
  // last set them.
  sceGsTex2 t{};
  t.PSM = SCE_GS_PSMT4;
  t.CBP = movie->cbp;
  t.CPSM = movie->cpsm;
  t.CSM = movie->csm;
  t.CSA = movie->csa;
  t.CLD = movie->cld;
  return ad(q, context ? SCE_GS_TEX2_2 : SCE_GS_TEX2_1, gspk::reg(t));
}

u_long128* wqIPU_mkPacketForVQ(u_long128* packet, wqIDEC_MOVIE* movie, int context) {
  // The CLUT goes first, and the picture's chain continues at the pointer it returns.
  u_long128* q = wqIPU_sendClut(packet, movie, context);
  return upload_chain(q, reinterpret_cast<const u8*>(movie->vqBuff[movie->currentBufNo].get()), movie, SCE_GS_PSMT4,
                      kMb4Bytes, true);
}

// ---- Helpers nothing in the game calls.

void wqIPU_setTH(wqIDEC_MOVIE* movie, int maxVal, int minVal) {
  // Values beyond a byte are clamped; the next wqIPU_decode sends them to the IPU.
  movie->thVal1 = static_cast<u8>(std::clamp(maxVal, 0, 255));
  movie->thVal0 = static_cast<u8>(std::clamp(minVal, 0, 255));
}

void wqIPU_setMabiki(wqIDEC_MOVIE* movie, u32 skipVal) {
  if (movie->type != 1) return;
  // Skipping 2 pictures is a step of 3. The step is held to nframes, and the sign of the old one
  // is kept.
  const auto step = static_cast<s16>(std::min<u32>(movie->nframes, skipVal + 1));
  movie->incnum = movie->incnum < 0 ? static_cast<s16>(-step) : step;
}

void wqIPU_setIncrementNum(wqIDEC_MOVIE* movie, int num) {
  if (movie->type != 1) {
    movie->incnum = 1;
    return;
  }
  // Also limited to 0x7fff because incnum is 16 bits wide.
  const int n = static_cast<int>(std::min<u32>(movie->nframes, 0x7fff));
  movie->incnum = static_cast<s16>(std::clamp(num, -n, n));
}

int wqIPU_getFilesize(const char* name) {
  const int fd = sceOpen(name, SCE_RDONLY);
  if (fd < 0) return -1;
  const int size = sceLseek(fd, 0, SCE_SEEK_END);
  // A failed seek is reported but still closes the file, and its negative result goes back to the
  // caller.
  if (size < 0) std::printf("ERROR: seek failed\n");
  sceClose(fd);
  return size;
}

namespace {

int read_whole(const char* name, void* buf, const char* kind) {
  // The size decides how much is read, so buf must have room for the whole file. The result is the
  // number of bytes read, or negative on failure.
  const int size = wqIPU_getFilesize(name);
  if (size < 0) return -1;
  std::printf("Read Data start: %sfile[%s] %dbytes\n", kind, name, size);
  const int fd = sceOpen(name, SCE_RDONLY);
  if (fd < 0) return -1;
  const int got = sceRead(fd, buf, size);
  sceClose(fd);
  std::printf("Read done: %sfile[%s] %dbytes\n", kind, name, got);
  return got;
}

}  // namespace

int wqIPU_readFile(const char* name, void* buf) { return read_whole(name, buf, ""); }
int wqIPU_readDataSCE(const char* name, void* buf) { return read_whole(name, buf, "sce "); }

u_long128* _mk1DmaTagToIPU(u_long128* q, wqIDEC_MOVIE* movie, int frame) {
  const u32* top = movie->top.get();
  // Both ends round down to quadwords: entries 100 and 230 become 96 and 224, so 8 quadwords are
  // sent.
  const u32 from = top[frame] & ~15u, to = top[frame + 1] & ~15u;
  return tag(q, kTagRefe | ((to - from) / 16), ee_addr(movie->bsData.get() + from) & 0x0fffffff, 0, 0);
}

void wqIPU_pr_wqIDEC_MOVIE(wqIDEC_MOVIE* m, const char* msg) {
  if (msg) std::printf("%s\n", msg);
  std::printf("(wqIPU_pr_wqIDEC_MOVIE) dmaStat = 0x%x\n", dmaStat);
  std::printf("(wqIPU_pr_wqIDEC_MOVIE) movie = 0x%x\n", ee_addr(m));
  const struct {
    const char* name;
    u32 value;
  } fields[] = {{"type", static_cast<u32>(m->type)},
                {"bsDataSize", m->bsDataSize},
                {"width", m->width},
                {"height", m->height},
                {"nframes", m->nframes},
                {"frame_cnt", m->frame_cnt},
                {"thVal0", m->thVal0},
                {"thVal1", m->thVal1},
                {"incnum", static_cast<u32>(m->incnum)},
                {"mbx", m->mbx},
                {"mby", m->mby},
                {"texbp", m->texbp},
                {"texbw", m->texbw},
                {"tw", m->tw},
                {"th", m->th},
                {"cbp", m->cbp},
                {"cpsm", m->cpsm},
                {"csm", m->csm},
                {"csa", m->csa},
                {"cld", m->cld},
                {"gsClut", m->gsClut.raw()},
                {"ipuClut", m->ipuClut.raw()},
                {"killFg", m->killFg},
                {"top", m->top.raw()},
                {"bsData", m->bsData.raw()},
                {"bsData1Addr", m->bsData1Addr},
                {"bsData1Size", m->bsData1Size},
                {"bsTags", m->bsTags.raw()},
                {"dmaTags[0]", m->dmaTags[0].raw()},
                {"dmaTags[1]", m->dmaTags[1].raw()},
                {"cscBuff[0]", m->cscBuff[0].raw()},
                {"cscBuff[1]", m->cscBuff[1].raw()},
                {"vqBuff[0]", m->vqBuff[0].raw()},
                {"vqBuff[1]", m->vqBuff[1].raw()},
                {"currentBufNo", static_cast<u32>(m->currentBufNo)}};
  for (const auto& f : fields) std::printf("\t%s = 0x%x\n", f.name, f.value);
}

// The diagnostic decoder: every macroblock through BDEC, its samples
// converted on the processor into the current picture buffer.
int wqIPU_IDCT(wqIDEC_MOVIE* movie) {
  step_name("wqIPU_IDCT()");
  // One macroblock of 16-bit samples: 256 luma, then 64 Cb from 256 and 64 Cr from 320.
  alignas(64) s16 raw[384];
  u8* out = reinterpret_cast<u8*>(movie->cscBuff[movie->currentBufNo].get());
  const int flag = decode_flag();
  if (flag < 0) return -1;
  step_name("wqIPU_IDCT()");
  // Kept across macroblocks, since one without a scale code of its own uses the last one given.
  int qsc = 1;
  const u32 mbs = movie->mbx * movie->mby;
  for (u32 k = 0; k < mbs; ++k) {
    // macroblock_type, the DCT type and the quantiser scale code by hand.
    if (!command(kFdec)) return -1;
    u32 bits = *IPU_CMD;
    std::printf("MB flag = 0x%x\n", bits >> 30);
    // In an intra picture the type is coded 1, or 01 when a scale code follows. With a DCT type
    // bit the longest header is 2 + 1 + 5 = 8 bits.
    const bool quant = !(bits >> 31);
    u32 used = quant ? 2 : 1;
    bits <<= used;
    const int dt = flag & 4 ? static_cast<int>(bits >> 31) : 0;
    if (flag & 4) {
      bits <<= 1;
      ++used;
    }
    if (quant) {
      qsc = static_cast<int>(bits >> 27);
      used += 5;
    }
    std::printf("isDecodeFg.dt = %d isDecodeFg.qsc = %d qsc = 0x%x\n", dt, quant ? 1 : 0, qsc);
    // The fields were only peeked at, so they are skipped here in one go; BDEC expects the input
    // at the first block.
    if (!command(kFdec | used)) return -1;
    if (wqIPU_wait(movie, 3) < 0) return -1;
    start_from_ipu(raw, sizeof raw / 16);
    // Bit 27 marks the macroblock as intra. Bit 26 resets the DC predictors and is set for the
    // first macroblock only, as the later ones are coded relative to it.
    const u32 bdec =
        0x20000000u | 1u << 27 | (k == 0 ? 1u << 26 : 0) | static_cast<u32>(dt) << 25 | static_cast<u32>(qsc) << 16;
    if (!command(bdec) || wqIPU_wait(movie, 3) < 0) {
      std::printf("(wqIPU_IDCT) IPU ERROR\n");
      return -1;
    }
    std::printf("raw[%d].y[%d] = 0x%x\n", static_cast<int>(k), 0, static_cast<u16>(raw[0]));
    u8* mb = out + k * kMbBytes;
    for (int i = 0; i < 256; ++i) {
      // One chroma sample covers 2 x 2 pixels: pixel 37 is row 2, column 5, and takes sample 8 + 2
      // = 10.
      const int c = (i / 32) * 8 + (i % 16) / 2;
      const int y = raw[i] - 16, cb = raw[256 + c] - 128, cr = raw[320 + c] - 128;
      // The factors are in 128ths: a grey luma sample of 235 gives 219 * 149 / 128 = 254.
      mb[4 * i + 0] = static_cast<u8>(std::clamp((149 * y + 204 * cr) / 128, 0, 255));
      mb[4 * i + 1] = static_cast<u8>(std::clamp((149 * y - 50 * cb - 104 * cr) / 128, 0, 255));
      mb[4 * i + 2] = static_cast<u8>(std::clamp((149 * y + 258 * cb) / 128, 0, 255));
      // 0x80 is full opacity on the GS.
      mb[4 * i + 3] = 0x80;
    }
    // The address increment: 1 goes on, anything else ends the slice.
    if (!command(kFdec)) return -1;
    // The last macroblock has no increment after it, so nothing is checked or skipped there.
    if (k + 1 < mbs) {
      if (!(*IPU_CMD >> 31)) break;
      if (!command(kFdec | 1)) return -1;
    }
  }
  return 0;
}
