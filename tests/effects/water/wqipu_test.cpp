// The movie-texture decoder: stream headers, slots, the decode on the IPU,
// pacing, the uploads and the time-out recovery.
#include "effects/water/wqipu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/dma/libdma.h"
#include "platform/ee/io.h"
#include "platform/gs/gs.h"
#include "platform/ipu/intra.h"
#include "platform/ipu/ipu.h"
#include "tests/effects/water/movie_fixture.h"

namespace {

using testutil::begin_capture;
using testutil::end_capture;
using tools::movie::Bytes;

// Adds two helpers to the movie world: a decode run from start to finish and a patch for a header
// word. The tests open a stream in a slot, decode it step by step and compare the result with the
// source picture through error_from.
class MovieDecoder : public testutil::MovieWorld {
 protected:
  // wqIPU_decode begins a picture and wqIPU_syncDecode completes it, so index and buffer are
  // looked at after both. EXPECT lets a test go on after a failure and show later mismatches too.
  static void decode(wqIDEC_MOVIE* m) {
    EXPECT_EQ(wqIPU_decode(m), 0);
    EXPECT_EQ(wqIPU_syncDecode(m), 0);
  }
  static void put_u32(Bytes& b, size_t at, u32 v) { std::memcpy(&b[at], &v, 4); }
};

TEST_F(MovieDecoder, HeadersOfEachKindAreReadWithTheirConsoleLines) {
  tools::movie::WqHeader head;
  head.th0 = 3;
  head.th1 = 9;
  head.step = 2;
  const Bytes own = wqip(4, 64, 32, head);
  wqIDEC_MOVIE m{};
  begin_capture();
  EXPECT_EQ(wqIPU_setBsdata(&m, place(own)), 1);
  const std::string lines = end_capture();
  // bsDataSize is read back from m, so this checks where its line stands, not its value. 64 x 32
  // gives 4 by 2 macroblocks of 16, and 2^6 by 2^5 for tw and th.
  EXPECT_EQ(lines, "movie type = WQ\nmovie bsDataSize = " + std::to_string(m.bsDataSize) +
                       "\nmovie nframes = 4\nmovie texbp = 0 0x0\nmovie thVal0 = 3 thVal1 = 9\nmovie incnum = 2\n"
                       "movie width = 64\nmovie height = 32\nmovie mbx = 4\nmovie mby = 2\nmovie texbw = 1\n"
                       "movie tw = 6\nmovie th = 5\n");
  EXPECT_EQ(m.type, 1);
  // Subtracting top removes the load address. With n = 4, 4 x 4 + 55 = 71 rounds down to 64; the
  // table starts at 32, which leaves 32.
  EXPECT_EQ(m.bsData.raw() - m.top.raw(), 64u - 32u) << "data at (4 n + 55) rounded down to 16";

  const Bytes sce = ipum(3, 16, 16);
  begin_capture();
  EXPECT_EQ(wqIPU_setBsdata(&m, place(sce)), 1);
  const std::string sce_lines = end_capture();
  EXPECT_EQ(sce_lines.rfind("movie type = SCE\n", 0), 0u) << sce_lines;
  EXPECT_EQ(sce_lines.find("texbp"), std::string::npos);
  // m still holds the first stream's values, so type 0 here and incnum 1 below show that a second
  // header overwrites the 1 and 2 left from before.
  EXPECT_EQ(m.type, 0);
  EXPECT_EQ(m.bsDataSize, sce.size() - 16);
  EXPECT_EQ(m.incnum, 1);

  begin_capture();
  EXPECT_EQ(wqIPU_setBsdata(&m, place(tools::movie::write_wqic(100, 32, 32, 4, head))), 0);
  EXPECT_EQ(end_capture(), "");
}

TEST_F(MovieDecoder, StreamsTheDecoderCannotHoldLeaveTheSlotEmpty) {
  Bytes unknown = wqip(1);
  std::memcpy(unknown.data(), "wqiX", 4);
  Bytes too_wide = wqip(1);
  too_wide[8] = 0x10;  // 272 wide: 17 x 2 macroblocks would do, 17 x 16 not
  too_wide[9] = 0x01;
  too_wide[10] = 0x00;
  too_wide[11] = 0x01;  // 256 high
  Bytes past_stream = wqip(2);
  put_u32(past_stream, 4, 16);  // the table's last entry lies past 16 bytes
  // The refusal counts 16388 bytes for this 16380-byte picture, four over the limit; the
  // 16368-byte picture opened at the end of the test fits.
  Bytes big_picture = tools::movie::write_wqip({Bytes(16380, 0)}, 32, 32, {});
  const Bytes no_pictures = tools::movie::write_wqip({}, 32, 32, {});
  const Bytes no_sce_pictures = tools::movie::write_ipum({}, 32, 32);
  Bytes many_tags = ipum(1);
  // 0xFFFF0 bytes are 65535 quadwords, the most a DMA tag's 16-bit count can hold. Eleven such
  // tags are full and the remainder asks for a twelfth.
  put_u32(many_tags, 4, 11 * 0xFFFF0 + 16 + 8);
  struct Case {
    const char* what;
    const Bytes* stream;
    const char* line;
  } cases[] = {
      {"unknown", &unknown, "ERROR: MOVIE DATA IS UNKNOWN FORMAT TYPE.\n"},
      {"wide", &too_wide, "ERROR: MOVIE PICTURE HAS 272 MACROBLOCKS (AT MOST 266).\n"},
      {"table", &past_stream, "ERROR: MOVIE PICTURE TABLE LIES PAST THE STREAM.\n"},
      {"picture", &big_picture, "ERROR: MOVIE PICTURE 0 NEEDS 16388 BYTES (AT MOST 16384).\n"},
      {"tags", &many_tags, "ERROR: MOVIE STREAM NEEDS 12 TAGS (AT MOST 11).\n"},
      {"no pictures", &no_pictures, "ERROR: MOVIE HAS NO PICTURES.\n"},
      {"no continuous pictures", &no_sce_pictures, "ERROR: MOVIE HAS NO PICTURES.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    begin_capture();
    EXPECT_EQ(wembMovieInit(place(*c.stream), WQ_MOVIE_TBP, 0), nullptr);
    const std::string out = end_capture();
    // The error is searched for anywhere in the output, so a header's own lines may stand before
    // it.
    EXPECT_NE(out.find(c.line), std::string::npos) << out;
  }
  // At the limits themselves the slots open.
  EXPECT_NE(open(tools::movie::write_wqip({Bytes(16368, 0)}, 32, 32, {})), nullptr);
  EXPECT_NE(open(wqip(1, 256, 256)), nullptr) << "256 x 256 is 256 macroblocks";
}

TEST_F(MovieDecoder, TheStreamMustLieWithinItsEntry) {
  const Bytes own = wqip(3), sce = ipum(3), clone = tools::movie::write_wqic(0, 32, 32, 3, {});
  const auto size = [](const Bytes& b) { return static_cast<u32>(b.size()); };
  EXPECT_TRUE(wqIPU_checkBsdataSize(own.data(), size(own)));
  EXPECT_FALSE(wqIPU_checkBsdataSize(own.data(), size(own) - 16));
  // With three pictures the data starts at 4 x 3 + 55 = 67 rounded down to 64, so 40 bytes end
  // before the first picture.
  EXPECT_FALSE(wqIPU_checkBsdataSize(own.data(), 40)) << "the table alone";
  EXPECT_TRUE(wqIPU_checkBsdataSize(sce.data(), size(sce)));
  EXPECT_FALSE(wqIPU_checkBsdataSize(sce.data(), size(sce) - 1));
  EXPECT_TRUE(wqIPU_checkBsdataSize(clone.data(), 32));
  EXPECT_FALSE(wqIPU_checkBsdataSize(clone.data(), 31));
  EXPECT_FALSE(wqIPU_checkBsdataSize(own.data(), 8));
}

TEST_F(MovieDecoder, ASlotDecodesItsPicturesIntoAlternatePictureBuffers) {
  wembMovieStruct* w = open(wqip(3, 32, 32));
  ASSERT_NE(w, nullptr);
  wqIDEC_MOVIE& m = w->movie;
  EXPECT_EQ(w->vram_addr, WQ_MOVIE_TBP);
  EXPECT_EQ(m.texbp, WQ_MOVIE_TBP) << "the stream names none";
  EXPECT_EQ(m.cscBuff[0].raw() % 64, 0u);
  int buffer = 0;
  // The index steps before the picture is chosen: from 0 the first decode gives picture 1, and
  // after 2 it wraps to 0. The buffer flips each time: 1, 0, 1, 0.
  for (const int want : {1, 2, 0, 1}) {
    decode(&m);
    buffer ^= 1;
    EXPECT_EQ(static_cast<int>(m.frame_cnt), want);
    EXPECT_EQ(m.currentBufNo, buffer);
    EXPECT_LE(error_from(m, want), 6) << want;
  }
  // dmaStat keeps one bit per channel number: bit 3 for fromIPU, bit 4 for toIPU. Only bit 4 is
  // left after the sync.
  EXPECT_EQ(dmaStat, 1 << 4) << "fromIPU waited for; toIPU is waited for by the next decode";
}

TEST_F(MovieDecoder, AStreamThatNamesItsBasePointerKeepsIt) {
  tools::movie::WqHeader head;
  head.texbp = 0x2a00;
  wembMovieStruct* w = open(wqip(1, 16, 16, head));
  EXPECT_EQ(w->vram_addr, 0x2a00u);
  EXPECT_EQ(w->movie.texbp, 0x2a00u);
}

TEST_F(MovieDecoder, PicturesAdvanceByTheStepAndRestartFromPastTheEnd) {
  tools::movie::WqHeader head;
  head.step = 2;
  wqIDEC_MOVIE& m = open(wqip(5, 16, 16, head))->movie;
  // Two laps visit every picture of an odd count.
  std::vector<int> seen;
  // Five pictures in steps of 2: 0 + 2 = 2, then 4, then 6 wraps to 1, then 3, then 5 wraps to 0.
  for (int i = 0; i < 5; ++i) {
    decode(&m);
    seen.push_back(static_cast<int>(m.frame_cnt));
    EXPECT_LE(error_from(m, seen.back()), 6);
  }
  EXPECT_EQ(seen, (std::vector<int>{2, 4, 1, 3, 0}));
  // From 9 the step leads to 11, which would be 1 modulo 5; the expected 0 shows that an index
  // already past the end restarts instead of wrapping.
  m.frame_cnt = 9;
  decode(&m);
  EXPECT_EQ(m.frame_cnt, 0u);
  EXPECT_LE(error_from(m, 0), 6);
}

TEST_F(MovieDecoder, AContinuousStreamIsSentAgainExactlyWhenItsIndexComesToZero) {
  wqIDEC_MOVIE& m = open(ipum(3, 16, 16))->movie;
  const u32 tags = m.bsTags.raw();
  std::vector<int> sent, index;
  for (int i = 0; i < 7; ++i) {
    *D4_TADR = 0;
    decode(&m);
    // The register was cleared before the decode, so a nonzero value means that this decode
    // started a new chain.
    sent.push_back(*D4_TADR != 0);
    index.push_back(static_cast<int>(m.frame_cnt));
    EXPECT_LE(error_from(m, index.back()), 6) << i;
  }
  EXPECT_EQ(index, (std::vector<int>{0, 1, 2, 0, 1, 2, 0})) << "the first decode is picture 0";
  EXPECT_EQ(sent, (std::vector<int>{1, 0, 0, 1, 0, 0, 1}));
  // The seventh decode sent the stream again, so the register still shows that chain: it stands
  // one 16-byte tag past the start.
  EXPECT_EQ(*D4_TADR, tags + 16) << "one REFE over the whole stream";
}

TEST_F(MovieDecoder, ThePictureCopyGetsTheEndCodeAfterItsDelimiter) {
  wqIDEC_MOVIE& m = open(wqip(2, 16, 16))->movie;
  decode(&m);
  // The first decode takes picture 1, which runs from top[1] to top[2]. Its length is rounded up
  // to whole quadwords, and one more is added to make room for the end code.
  const u32 size = (m.top[2] - m.top[1] + 15) & ~15u;
  EXPECT_EQ(m.bsData1Size, size + 16);
  // 0x70000000 is the scratchpad, where the decoder puts its copy of the picture.
  const u8* copy = ee_ptr<u8>(0x70000000);
  // Where picture 1's delimiter ends in the copy.
  const u8* pic = m.bsData.get() + m.top[1];
  u32 end = size;
  while (end > 0 && pic[end - 1] != 0xB0) --end;
  // Guards the checks below: with no 0xB0 found the scan ends at 0, and the comparison of zero
  // bytes would pass without testing anything.
  ASSERT_GE(end, 4u);
  EXPECT_EQ(0, std::memcmp(copy, pic, end)) << "the picture as it stands";
  const u8 code[4] = {0x00, 0x00, 0x01, 0xB1};
  EXPECT_EQ(0, std::memcmp(copy + end, code, 4));
  // The bound is inclusive, so the check reaches the first byte of the added quadword.
  for (u32 i = end + 4; i <= size; ++i) EXPECT_EQ(copy[i], 0) << i;
}

TEST_F(MovieDecoder, ACopyWithoutADelimiterNearItsEndIsSentUnchanged) {
  // Picture 0 with 16 more zero bytes: its delimiter lies too far back.
  std::vector<Bytes> pics = pictures(2, 16, 16);
  pics[0].insert(pics[0].end(), 32, 0);
  wembMovieStruct* w = open(tools::movie::write_wqip(pics, 16, 16, {}));
  wqIDEC_MOVIE& m = w->movie;
  m.frame_cnt = 1;  // the next decode is picture 0
  begin_capture();
  wqIPU_decode(&m);
  wqIPU_syncDecode(&m);
  end_capture();
  // The length is taken from the table without rounding and covers the appended zeros, so an end
  // code written among them would show.
  const u32 size = m.top[1] - m.top[0];
  EXPECT_EQ(0, std::memcmp(ee_ptr<u8>(0x70000000), m.bsData.get(), size));
}

TEST_F(MovieDecoder, EvenSlotsDecodeOnEvenCountsAndOddSlotsOnOddOnes) {
  for (int s = 0; s < 3; ++s) open(wqip(8, 16, 16), s);
  struct Case {
    u32 count;
    // Indexed by slot. Count 0 decodes in slot 1 as well, although 0 is even; from count 1 on the
    // parities must match.
    bool decodes[3];
  } cases[] = {{0, {true, true, true}}, {1, {false, true, false}}, {2, {true, false, true}}, {7, {false, true, false}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    wqWaveGlobal.count = c.count;
    u32 before[3];
    // A changed frame_cnt stands for a decode. With eight pictures and a step of one, a single
    // decode cannot lead back to the same index.
    for (int s = 0; s < 3; ++s) before[s] = wqWaveGlobal.wembstruct[s]->movie.frame_cnt;
    for (int s = 0; s < 3; ++s) wembExecMovieDecode(s);
    for (int s = 0; s < 3; ++s) EXPECT_EQ(wqWaveGlobal.wembstruct[s]->movie.frame_cnt != before[s], c.decodes[s]) << s;
  }
  wembExecMovieDecode(5);  // an empty slot
}

TEST_F(MovieDecoder, TheUploadLandsThePictureAtItsTexturePlace) {
  wembMovieStruct* w = open(wqip(2, 64, 64));
  wqIDEC_MOVIE& m = w->movie;
  decode(&m);
  auto* packet = static_cast<u_long128*>(wqGetBuf64(4096));
  u_long128* end = wqIPU_mkDmaTagOfSendTexVIF(packet, m.cscBuff[m.currentBufNo].get(), &m);
  // Four quadwords of set-up and six for each of the 16 macroblocks make 100, or 1600 bytes. The
  // END tag is not part of it; the caller writes it at the returned end.
  EXPECT_EQ(reinterpret_cast<u8*>(end) - reinterpret_cast<u8*>(packet), 64 + 96 * 16);
  const u32 tail[4] = {0x70000000, 0, 0, 0};  // END
  std::memcpy(end, tail, 16);
  sceDmaChan* vif1 = sceDmaGetChan(SCE_DMA_VIF1);
  vif1->chcr = 0x40;  // tag transfer: the VIFcodes in each tag
  sceDmaSend(vif1, packet);
  sceDmaSync(vif1, 0, 0);
  const auto& gs_mem = platform::console().gs->memory();
  const auto* pic = reinterpret_cast<const u8*>(m.cscBuff[m.currentBufNo].get());
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) {
      u32 want;
      // The picture lies macroblock after macroblock, 1024 bytes each, four to a row. Pixel (20,
      // 17) is in block 1 x 4 + 1 = 5 at byte (1 x 16 + 4) x 4 = 80, so at 5200.
      std::memcpy(&want, pic + ((y / 16) * 4 + x / 16) * 1024 + ((y % 16) * 16 + x % 16) * 4, 4);
      ASSERT_EQ(gs_mem.read(gs::Psm::CT32, WQ_MOVIE_TBP, 1, x, y), want) << x << " " << y;
    }
  }
}

TEST_F(MovieDecoder, ATimeOutNamesTheStepAndResetsTheUnitAndItsChannels) {
  *IPU_CTRL = 1u << 30;
  *IPU_CMD = 0x40000000;  // FDEC with nothing to read
  // 1024 bytes match the 64 quadwords channel 3 is told to receive. The stalled command delivers
  // none, so the channel is still running when the time-out comes.
  alignas(64) static u8 out[1024];
  *D3_MADR = ee_addr(out);
  *D3_QWC = 64;
  *D3_CHCR = 0x100;
  // Bits 3 and 4 mark both IPU channels as pending; the recovery has to clear them along with the
  // hardware status.
  dmaStat = 0x18;
  std::strcpy(_funcname, "wqIPU_decode()");
  begin_capture();
  EXPECT_EQ(wqIPU_Sync(0, 1), -1);
  EXPECT_EQ(end_capture(), "IPU TIMEOUT: wqIPU_decode()\n");
  EXPECT_FALSE(*IPU_CTRL & (1u << 31));
  EXPECT_FALSE(*D3_CHCR & 0x100);
  EXPECT_EQ(*D_STAT & 0x18, 0u);
  EXPECT_EQ(dmaStat, 0);
  EXPECT_FALSE(*D_ENABLER & 0x10000) << "DMA runs again";
  // A second wait returns 0 at once, which shows the unit is idle and usable after the reset.
  EXPECT_EQ(wqIPU_Sync(0, 1), 0);

  // An error goes to the recovery without the line.
  *IPU_CMD = 0x10000000;  // IDEC of nothing but zeros
  const u8 zeros[32] = {};
  for (int i = 0; i < 2; ++i) ee::io_write128(IPU_in_FIFO.addr, zeros + 16 * i);
  // Without the error bit set here, the recovery checks below would prove nothing, so the test
  // stops.
  ASSERT_TRUE(*IPU_CTRL & (1u << 14));
  begin_capture();
  EXPECT_EQ(wqIPU_Sync(0, 1), -1);
  EXPECT_EQ(end_capture(), "");
  EXPECT_FALSE(*IPU_CTRL & (1u << 14));
}

TEST_F(MovieDecoder, ABrokenPictureFailsItsDecodeAndTheNextOneDecodes) {
  std::vector<Bytes> pics = pictures(3, 16, 16);
  pics[1].resize(6);  // cut short, no delimiter
  wqIDEC_MOVIE& m = open(tools::movie::write_wqip(pics, 16, 16, {}))->movie;
  begin_capture();
  // Either step may report the failure. If wqIPU_decode does, the || leaves wqIPU_syncDecode out.
  const bool failed = wqIPU_decode(&m) < 0 || wqIPU_syncDecode(&m) < 0;
  end_capture();
  EXPECT_TRUE(failed);
  decode(&m);
  // The failed decode had already moved the index to 1, so the next one goes on to picture 2 and
  // does not retry.
  EXPECT_EQ(m.frame_cnt, 2u);
  EXPECT_LE(error_from(m, 2), 6);
}

TEST_F(MovieDecoder, KillSkipsTheNextDecodeAndItsCompletion) {
  wqIDEC_MOVIE& m = open(wqip(3, 16, 16))->movie;
  wembTerminateMovieDecode();
  EXPECT_EQ(m.killFg, 1);
  EXPECT_EQ(wqIPU_decode(&m), 0);
  EXPECT_EQ(wqIPU_syncDecode(&m), 0);
  EXPECT_EQ(m.killFg, 0);
  decode(&m);
  // The skipped decode still counted as picture 1, hence picture 2 here.
  EXPECT_LE(error_from(m, 2), 6);
}

TEST_F(MovieDecoder, ClonesShareTheStreamAndPicturesAndUploadElsewhere) {
  wembMovieStruct* parent = open(wqip(2, 16, 16));
  tools::movie::WqHeader head;
  head.th0 = 5;
  head.texbp = 0x3600;
  begin_capture();
  // A clone finds its parent eight slots below its own: 8 shares slot 0's stream, while the same
  // header at 9 fails for want of slot 1.
  wembMovieStruct* viaHeader = wembMovieInit(place(tools::movie::write_wqic(0, 16, 16, 2, head)), 0x3500, 8);
  end_capture();
  ASSERT_NE(viaHeader, nullptr);
  EXPECT_EQ(viaHeader->movie.bsData.raw(), parent->movie.bsData.raw());
  EXPECT_EQ(viaHeader->movie.cscBuff[0].raw(), parent->movie.cscBuff[0].raw());
  EXPECT_NE(viaHeader->movie.dmaTags[0].raw(), parent->movie.dmaTags[0].raw());
  EXPECT_EQ(viaHeader->movie.thVal0, 5);
  // The header's base wins over the 0x3500 passed in; wembMovieClone below has no header and takes
  // its argument.
  EXPECT_EQ(viaHeader->movie.texbp, 0x3600u);
  EXPECT_EQ(wembMovieInit(place(tools::movie::write_wqic(0, 16, 16, 2, head)), 0x3500, 9), nullptr)
      << "slot 1 is not open";
  wembMovieStruct* clone = wembMovieClone(parent, 0x3700);
  EXPECT_EQ(clone->movie.texbp, 0x3700u);
  EXPECT_EQ(clone->movie.top.raw(), parent->movie.top.raw());
}

TEST_F(MovieDecoder, AHeaderAloneOpensASlotThatCannotDecode) {
  wqIDEC_MOVIE& m = open(tools::movie::write_wqic(64, 16, 16, 4, {}))->movie;
  EXPECT_EQ(wqIPU_decode(&m), -1);
  EXPECT_EQ(wqIPU_syncDecode(&m), -1);
}

TEST_F(MovieDecoder, TheFourBitFormPacksThePictureByItsTable) {
  wqIDEC_MOVIE& m = open(wqip(2, 16, 16))->movie;
  decode(&m);
  alignas(64) static u16 ipu_clut[16];
  alignas(64) static u8 gs_clut[64];
  // Five bits per colour. Doubling e keeps the sixteen entries distinct in red; entry 5 is 10, 26,
  // 15, and the third part wraps from entry 11 on.
  for (int e = 0; e < 16; ++e) ipu_clut[e] = static_cast<u16>(e * 2 | (31 - e) << 5 | (e * 3 % 32) << 10);
  u16* clut = static_cast<u16*>(place(Bytes(reinterpret_cast<u8*>(ipu_clut), reinterpret_cast<u8*>(ipu_clut) + 32)));
  begin_capture();
  wqIPU_initVQ(&m, clut, static_cast<u8*>(place(Bytes(gs_clut, gs_clut + 64))), 0, 0, 0, 0, 1);
  const std::string lines = end_capture();
  // 16 x 16 pixels of 4 bytes are 1024 bytes, or four GS blocks of 256.
  EXPECT_EQ(m.cbp, WQ_MOVIE_TBP + 4) << "after a 16 x 16 32-bit texture";
  EXPECT_EQ(lines.rfind("movie->cpb = 13444 0x3484\nmovie->cpsm = 0\n", 0), 0u) << lines;
  EXPECT_EQ(wqIPU_VQ(&m), 0);
  EXPECT_EQ(wqIPU_wait(&m, 3), 0);
  u8 want[128];
  ipu::pack_index4(reinterpret_cast<const u8*>(m.cscBuff[m.currentBufNo].get()), ipu_clut, false, want);
  // 256 pixels at 4 bits make 128 bytes. The packed picture shares its buffer number with the
  // 32-bit one it came from.
  EXPECT_EQ(0, std::memcmp(m.vqBuff[m.currentBufNo].get(), want, 128));
  auto* packet = static_cast<u_long128*>(wqGetBuf64(1024));
  const u_long128* end = wqIPU_mkPacketForVQ(packet, &m, 1);
  EXPECT_EQ(end - packet, (1 + 7) + 1 + (1 + 3) + 4 + 6);
}

}  // namespace
