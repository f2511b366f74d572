/*
 * Sends hand-built VIFcode streams through the DMA channels to the VIF units and checks what comes
 * out: unpacked quadwords in VU1 data memory, VIF registers, GS writes and calls of a recording
 * kernel. A packet is built in the shared g_mem, sent by a fixture helper or a chain made in the
 * test, and the results are read back straight after the send. The probe kernel has to be loaded
 * as a microprogram image before a stream can call it; its calls gather in g_calls. The last test
 * feeds malformed streams, which must end the process with a message.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "platform/console.h"
#include "platform/dma/libdma.h"
#include "platform/ee/io.h"
#include "platform/ee/memory.h"
#include "platform/vif/vif.h"
#include "platform/vu/vu.h"
#include "tests/platform/gs_trace.h"
#include "tests/platform/packet_builder.h"

namespace {

using dma::TagId;
using testutil::Builder;
using testutil::GsTrace;
using testutil::vifcode;
using Q = std::array<uint32_t, 4>;

// Builder offsets into this are in words. Packets that must coexist in one test start at different
// offsets, and load_image writes its two tags at 0xf00-0xf07, so packets have to stay below that.
alignas(16) uint32_t g_mem[4096];

// A kernel that records its calls.
struct Call {
  int unit;
  uint32_t entry, top, itop;
  // Lets a test compare the whole of g_calls with an expected list, which checks order and count
  // as well as the values.
  bool operator==(const Call&) const = default;
};
std::vector<Call> g_calls;
// Copies top and itop at the moment of the call, since later codes in the same stream change them.
void probe(vu::Vu& vu, uint32_t entry) { g_calls.push_back({vu.unit(), entry, vu.top, vu.itop}); }
const vu::KernelRegistrar g_probe("test_probe", probe);

// Fills VU1 data memory before a test, so a quadword that still holds it was not written by the
// stream.
constexpr uint32_t kSentinel = 0xdeadbeef;

class Vif : public testing::Test {
 protected:
  // Runs before each test, and UnpackExpands-style loops may call it again for a clean slate. The
  // threadsafe style runs a death test's child as a fresh process that repeats the test up to the
  // failing statement, so any setup before that statement happens there too.
  void SetUp() override {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    std::memset(g_mem, 0, sizeof g_mem);
    g_calls.clear();
    auto& vu1 = *platform::console().vu1;
    for (uint32_t i = 0; i < vu1.data_qwords() * 4; ++i) reinterpret_cast<uint32_t*>(vu1.data())[i] = kSentinel;
  }
  // Sends the words to VIF `unit` in normal mode.
  void send(int unit, Builder& b) {
    // DMA counts in quadwords, so the packet is filled up to a whole one before its length is
    // taken.
    b.pad();
    sceDmaSendN(sceDmaGetChan(unit), b.start(), static_cast<int>(b.qwords()));
  }
  // Loads a microprogram image: a copy of its REF tag, then an END.
  void load_image(int unit, const void* image) {
    // The REF tag still points at the data inside image, so image must stay alive through the
    // send. After a REF the chain takes its next tag from the quadword behind it, which is why the
    // END goes at 0xf04.
    std::memcpy(g_mem + 0xf00, image, 16);
    Builder(g_mem, 0xf04).tag(TagId::End, 0);
    // 0x40 turns tag transfer on: the VIFcodes in the upper half of the tags reach the VIF, which
    // a loader chain depends on.
    sceDmaGetChan(unit)->chcr = 0x40;
    sceDmaSend(sceDmaGetChan(unit), g_mem + 0xf00);
  }
  // Sends them as one REFE chain with tag transfer off.
  void send_chain(int unit, Builder& b) {
    b.pad();
    alignas(16) static uint32_t tag[4];
    const uint64_t t = dma::make_tag(TagId::Refe, b.qwords(), b.start());
    // Only the low 8 bytes hold the DMA tag; the upper half of the static array stays zero.
    std::memcpy(tag, &t, 8);
    sceDmaSend(sceDmaGetChan(unit), tag);
  }
  static Q vu1(uint32_t qaddr) {
    Q q;
    // Copies the raw bits, so integer results compare exactly.
    std::memcpy(q.data(), platform::console().vu1->qword(qaddr), 16);
    return q;
  }
  static const vif::Regs& regs1() { return platform::console().vif1->regs(); }
};

// One UNPACK of two elements; q0 and q1 are the quadwords expected from them.
struct FormatCase {
  const char* name;
  uint32_t cmd;  // 0x60 | vn << 2 | vl
  bool usn;
  std::vector<uint32_t> data;
  Q q0, q1;
};

// In the V4-5 row, 0xc03f splits into R 0x1f, G 1, B 0x10 and A 1, which become 0xf8, 0x08, 0x80
// and 0x80.
const FormatCase kFormats[] = {
    {"S-32",
     0x60,
     false,
     {0x11111111, 0x22222222},
     {0x11111111, 0x11111111, 0x11111111, 0x11111111},
     {0x22222222, 0x22222222, 0x22222222, 0x22222222}},
    {"S-16 signed", 0x61, false, {0x00028001}, {0xffff8001, 0xffff8001, 0xffff8001, 0xffff8001}, {2, 2, 2, 2}},
    {"S-16 unsigned", 0x61, true, {0x00028001}, {0x8001, 0x8001, 0x8001, 0x8001}, {2, 2, 2, 2}},
    {"S-8", 0x62, false, {0x00007f80}, {0xffffff80, 0xffffff80, 0xffffff80, 0xffffff80}, {0x7f, 0x7f, 0x7f, 0x7f}},
    {"V2-32", 0x64, false, {1, 2, 3, 4}, {1, 2, 1, 2}, {3, 4, 3, 4}},
    {"V2-16", 0x65, false, {0xfffe0001, 0x00040003}, {1, 0xfffffffe, 1, 0xfffffffe}, {3, 4, 3, 4}},
    {"V2-8", 0x66, false, {0x04030201}, {1, 2, 1, 2}, {3, 4, 3, 4}},
    // V3: w is whatever follows in the data (the next element's x; 0 past the end).
    {"V3-32", 0x68, false, {1, 2, 3, 4, 5, 6}, {1, 2, 3, 4}, {4, 5, 6, 0}},
    {"V3-16", 0x69, false, {0x00020001, 0x00040003, 0x00060005}, {1, 2, 3, 4}, {4, 5, 6, 0}},
    {"V3-8", 0x6a, true, {0x04030201, 0x00090605}, {1, 2, 3, 4}, {4, 5, 6, 9}},
    {"V4-32", 0x6c, false, {1, 2, 3, 4, 5, 6, 7, 8}, {1, 2, 3, 4}, {5, 6, 7, 8}},
    {"V4-16",
     0x6d,
     false,
     {0xffff0001, 0x00040003, 0x00060005, 0x80000007},
     {1, 0xffffffff, 3, 4},
     {5, 6, 7, 0xffff8000}},
    {"V4-8 unsigned", 0x6e, true, {0x04ff0201, 0x08070605}, {1, 2, 0xff, 4}, {5, 6, 7, 8}},
    // V4-5: R 0-4, G 5-9, B 10-14, A 15, each moved to the top of its byte.
    {"V4-5", 0x6f, false, {0x0000c03f | (0x7c00u << 16)}, {0xf8, 0x08, 0x80, 0x80}, {0, 0, 0xf8, 0}},
};

TEST_F(Vif, UnpackExpandsEveryFormat) {
  for (const auto& c : kFormats) {
    SCOPED_TRACE(c.name);
    Builder b(g_mem);
    b.word(vifcode(0x01, 0, 0x0404));  // STCYCL CL 4, WL 4
    // NUM 2 at address 0x10; bit 0x4000 of the immediate asks for zero extension instead of sign
    // extension.
    b.word(vifcode(c.cmd, 2, 0x10 | (c.usn ? 0x4000 : 0)));
    for (uint32_t w : c.data) b.word(w);
    send(1, b);
    EXPECT_EQ(vu1(0x10), c.q0);
    EXPECT_EQ(vu1(0x11), c.q1);
    // The quadword after the second element must be untouched, so an UNPACK that writes too much
    // fails here.
    EXPECT_EQ(vu1(0x12)[0], kSentinel);
  }
}

struct CycleCase {
  const char* name;
  // num counts quadwords written, not elements read: CL 1, WL 4 and num 8 write eight quadwords
  // from two elements.
  uint32_t cl, wl, num;
  std::vector<int> layout;  // per quadword from 0x20: element written, -1 untouched, -2 the Row register
};

TEST_F(Vif, WriteCyclesSkipAndFill) {
  // Filling writes take their fields from the mask: row 0 writes data, rows 1-3 the Row register.
  const CycleCase cases[] = {
      {"CL 4 WL 4: contiguous", 4, 4, 4, {0, 1, 2, 3, -1}},
      {"CL 4 WL 1: skip 3 after each", 4, 1, 3, {0, -1, -1, -1, 1, -1, -1, -1, 2, -1}},
      {"CL 4 WL 2: skip 2 after each pair", 4, 2, 4, {0, 1, -1, -1, 2, 3, -1}},
      {"CL 1 WL 4: one element, three filled", 1, 4, 8, {0, -2, -2, -2, 1, -2, -2, -2, -1}},
  };
  // Both formats must give the same layout, so each cycle case runs once with 32-bit and once with
  // 16-bit fields.
  for (const bool fast : {true, false}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (fast ? " V4-32" : " V4-16"));
      // The cases all write from 0x20 on, so the sentinels have to be restored or quadwords left
      // by the previous case would pass for skipped ones.
      SetUp();
      Builder b(g_mem);
      b.word(vifcode(0x01, 0, c.cl | c.wl << 8));
      // Two bits per field and eight per row: 00 takes the data, 01 the Row register. The low byte
      // is row 0.
      b.word(vifcode(0x20)).word(0x55555500);  // STMASK: row 0 data, rows 1-3 Row
      b.word(vifcode(0x30)).words({0xa0, 0xa1, 0xa2, 0xa3});
      // Only the filling case sets the mask bit 0x10 in the command; the skipping cases leave the
      // mask loaded but unused.
      const bool masked = c.wl > c.cl;
      b.word(vifcode((fast ? 0x6c : 0x6d) | (masked ? 0x10 : 0), c.num, 0x20));
      const uint32_t n = vif::unpack_elements(vif::VifCode{vifcode(0x6c, c.num)}, {c.cl, c.wl});
      for (uint32_t e = 0; e < n; ++e) {
        if (fast) {
          b.words({e * 10, e * 10 + 1, e * 10 + 2, e * 10 + 3});
        } else {
          // Two fields share a word, the lower one first. The values stay small (33 at most), so
          // sign extension leaves them alone.
          b.words({(e * 10) | (e * 10 + 1) << 16, (e * 10 + 2) | (e * 10 + 3) << 16});
        }
      }
      send(1, b);
      for (size_t q = 0; q < c.layout.size(); ++q) {
        const int e = c.layout[q];
        const Q want = e == -1   ? Q{kSentinel, kSentinel, kSentinel, kSentinel}
                       : e == -2 ? Q{0xa0, 0xa1, 0xa2, 0xa3}
                                 : Q{e * 10u, e * 10u + 1, e * 10u + 2, e * 10u + 3};
        EXPECT_EQ(vu1(0x20 + static_cast<uint32_t>(q)), want) << "quadword " << q;
      }
    }
  }
}

// The field picks the Row register, as y gives R1 (0xa1), while the write cycle picks the Column
// register: z in row 0 gets C0 (0xc0) and x in row 1 gets C1 (0xc1).
TEST_F(Vif, MaskSelectsDataRowColumnOrProtectPerField) {
  Builder b(g_mem);
  b.word(vifcode(0x01, 0, 0x0404));
  b.word(vifcode(0x30)).words({0xa0, 0xa1, 0xa2, 0xa3});  // STROW
  b.word(vifcode(0x31)).words({0xc0, 0xc1, 0xc2, 0xc3});  // STCOL
  // Row 0: x data, y Row, z Column 0, w protected; row 1: x Column 1, the rest data.
  b.word(vifcode(0x20)).word(0b11100100 | 0b00000010 << 8);
  b.word(vifcode(0x7c, 2, 0x30)).words({1, 2, 3, 4, 5, 6, 7, 8});  // masked V4-32
  send(1, b);
  EXPECT_EQ(vu1(0x30), (Q{1, 0xa1, 0xc0, kSentinel}));
  EXPECT_EQ(vu1(0x31), (Q{0xc1, 6, 7, 8}));
}

// Offset adds the same Row to both elements: x is 1 + 10 = 11, then 5 + 10 = 15. Difference stores
// each sum back in Row, so x is 11, then 5 + 11 = 16, and Row ends at 16.
TEST_F(Vif, ModesAddTheRowRegister) {
  struct Case {
    const char* name;
    uint32_t mode, cmd;
    Q q0, q1, row;
  };
  const Case cases[] = {
      {"offset", 1, 0x6c, {11, 22, 33, 44}, {15, 26, 37, 48}, {10, 20, 30, 40}},
      {"difference", 2, 0x6c, {11, 22, 33, 44}, {16, 28, 40, 52}, {16, 28, 40, 52}},
      {"V4-5 ignores the mode", 2, 0x6f, {0x08, 0, 0, 0}, {0x10, 0, 0, 0}, {10, 20, 30, 40}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Row and MODE outlast a packet, so each case starts from a fresh console.
    platform::reset_console();
    Builder b(g_mem);
    b.word(vifcode(0x01, 0, 0x0404));
    b.word(vifcode(0x30)).words({10, 20, 30, 40});
    b.word(vifcode(0x05, 0, c.mode));
    if (c.cmd == 0x6c) {
      b.word(vifcode(0x6c, 2, 0)).words({1, 2, 3, 4, 5, 6, 7, 8});
    } else {
      b.word(vifcode(0x6f, 2, 0)).word(0x00020001);
    }
    send(1, b);
    EXPECT_EQ(vu1(0), c.q0);
    EXPECT_EQ(vu1(1), c.q1);
    EXPECT_EQ((Q{regs1().u.row[0], regs1().u.row[1], regs1().u.row[2], regs1().u.row[3]}), c.row);
  }
}

TEST_F(Vif, DoubleBufferedUnpacksLandInAlternateHalves) {
  alignas(16) static uint8_t image[512];
  vu::write_micro_image(image, "test_probe", 8, 0);
  std::memcpy(g_mem, image, vu::micro_image_bytes(8));
  Builder link(g_mem, 0x100);
  // BASE goes before OFFSET because OFFSET loads TOPS from BASE and restarts at the first half.
  link.tag(TagId::Cnt, 1, 0, vifcode(0x03, 0, 0x100), vifcode(0x02, 0, 0x80));  // BASE 0x100, OFFSET 0x80
  link.words({vifcode(0x01, 0, 0x0404), 0, 0, 0});
  // Skips the image's own REF tag, hence the + 16 and the - 1, and supplies the MPG code in this
  // tag instead.
  link.tag(TagId::Ref, static_cast<uint32_t>(vu::micro_image_bytes(8) / 16 - 1), ee_addr(g_mem) + 16, 0,
           vifcode(0x4a, 8, 0));
  // Six quadwords: three rounds of eight words each.
  link.tag(TagId::Cnt, 6);
  for (uint32_t i = 0; i < 3; ++i) {
    // ITOP, UNPACK of one quadword at 0 into TOPS, MSCAL 0; padded to a quadword each.
    link.words({vifcode(0x04, 0, 0x10 + i), vifcode(0x6c, 1, 0x8000), 0x100 + i, 0, 0, 0, vifcode(0x14), 0});
  }
  link.tag(TagId::End, 0);
  sceDmaGetChan(1)->chcr = 0x40;
  sceDmaSend(sceDmaGetChan(1), g_mem + 0x100);
  // Each MSCAL hands TOPS to the kernel as top and then switches halves: 0x100, 0x180, 0x100.
  // After the third call TOPS is 0x180 again.
  EXPECT_EQ(g_calls, (std::vector<Call>{{1, 0, 0x100, 0x10}, {1, 0, 0x180, 0x11}, {1, 0, 0x100, 0x12}}));
  EXPECT_EQ(vu1(0x100)[0], 0x102u);  // the third upload overwrote the first half
  EXPECT_EQ(vu1(0x180)[0], 0x101u);
  EXPECT_EQ(*VIF1_TOPS, 0x180u);
  EXPECT_EQ(*VIF1_STAT & 0x80, 0x80u);  // DBF
}

TEST_F(Vif, ImmediateCodesSetTheirRegisters) {
  Builder b(g_mem);
  b.words({vifcode(0x01, 0, 0x0204), vifcode(0x05, 0, 1), vifcode(0x07, 0, 0xbeef), vifcode(0x20), 0x55aa55aa});
  // The three flush codes between ITOP and STROW carry no data; if one swallowed a word, the
  // registers set after it would be wrong.
  b.words({vifcode(0x04, 0, 0x3ff), vifcode(0x10), vifcode(0x11), vifcode(0x13), vifcode(0x30), 1, 2, 3, 4});
  b.words({vifcode(0x31), 5, 6, 7, 8});
  send(1, b);
  EXPECT_EQ(*VIF1_CYCLE, 0x0204u);
  EXPECT_EQ(*VIF1_MODE, 1u);
  EXPECT_EQ(*VIF1_MARK, 0xbeefu);
  EXPECT_EQ(*VIF1_STAT & 0x40, 0x40u);  // MRK
  EXPECT_EQ(*VIF1_MASK, 0x55aa55aau);
  EXPECT_EQ(*VIF1_ITOPS, 0x3ffu);
  EXPECT_EQ(ee::io_read32(0x10003d10), 2u);  // R1
  EXPECT_EQ(ee::io_read32(0x10003d70), 8u);  // C3
  *VIF1_MARK = 0;
  // Writing the mark register from the EE side clears MRK again.
  EXPECT_EQ(*VIF1_STAT & 0x40, 0u);
}

TEST_F(Vif, DirectHandsItsQuadwordsToPath2) {
  GsTrace t;
  Builder b(g_mem);
  // Three NOPs put DIRECT in the last word of its quadword, so the GIF data behind it starts on a
  // 16-byte boundary.
  b.words({0, 0, 0, vifcode(0x50, 0, 2)}).giftag(1, true, 0, 1, 0xe).ad(0x62, 99);
  b.words({0, 0, 0, vifcode(0x51, 0, 2)}).giftag(1, true, 0, 1, 0xe).ad(0x62, 100);
  send(1, b);
  EXPECT_EQ(t.values_of(0x62), (std::vector<uint64_t>{99, 100}));
}

TEST_F(Vif, MicroprogramsRunWhereTheyWereLoaded) {
  alignas(16) static uint8_t image[4096];
  auto& vu1 = *platform::console().vu1;
  // A program of 300 instructions needs two MPGs.
  const size_t bytes = vu::write_micro_image(image, "test_probe", 300, 0x40);
  ASSERT_EQ(bytes, vu::micro_image_bytes(300));
  load_image(1, image);
  EXPECT_STREQ(vu1.loaded_at(0x40), "test_probe");
  EXPECT_STREQ(vu1.loaded_at(0x40 + 299), "test_probe");
  EXPECT_EQ(vu1.loaded_at(0x40 + 300), nullptr);

  Builder b(g_mem);
  b.words({vifcode(0x14, 0, 0x40), vifcode(0x15, 0, 0x50), vifcode(0x17)});
  send(1, b);
  ASSERT_EQ(g_calls.size(), 3u);
  EXPECT_EQ(g_calls[0].entry, 0u);
  // The kernel gets its entry relative to where the program was loaded: 0x50 - 0x40 = 0x10.
  EXPECT_EQ(g_calls[1].entry, 0x10u);
  EXPECT_EQ(g_calls[2].entry, 0x10u);  // MSCNT carries on from the last call

  // Plain code over part of it unloads the program.
  Builder o(g_mem, 0x100);
  // MPG in the second word leaves its data 8-byte aligned. One instruction at 0x60 lies inside the
  // loaded range 0x40-0x16b, and that is enough to drop the whole program.
  o.words({0, vifcode(0x4a, 1, 0x60), 0, 0});
  send(1, o);
  EXPECT_EQ(vu1.loaded_at(0x40), nullptr);
  // b is still intact at the start of g_mem because o was built at 0x100. The byte address is 0x40
  // * 8.
  EXPECT_DEATH(send(1, b), "VU1: microprogram call at 0x40 \\(byte 0x200\\): no microprogram is loaded there");
}

TEST_F(Vif, Vif0CallsVu0AndVcallmsToo) {
  alignas(16) static uint8_t image[512];
  vu::write_micro_image(image, "test_probe", 16, 0);
  load_image(0, image);
  Builder b(g_mem);
  b.words({vifcode(0x04, 0, 7), vifcode(0x14, 0, 2)});
  send(0, b);
  // vcallms takes a byte address, so 8 * 3 is instruction 3. No new ITOP is sent, so the second
  // call sees 7 as well.
  vcallms(8 * 3);
  EXPECT_EQ(g_calls, (std::vector<Call>{{0, 2, 0, 7}, {0, 3, 0, 7}}));
}

TEST_F(Vif, BadStreamsStop) {
  Builder u(g_mem);
  u.words({vifcode(0x05), vifcode(0x08, 0, 1)});
  EXPECT_DEATH(send(1, u), "VIF1: unknown VIFcode 0x08000001");

  Builder d(g_mem, 0x100);
  d.word(vifcode(0x50, 0, 1));
  EXPECT_DEATH(send(0, d), "VIF0: unknown VIFcode 0x50000001 DIRECT");

  Builder a(g_mem, 0x200);
  // DIRECT in the second word makes its data begin at the third, which is off the 16-byte
  // boundary.
  a.words({0, vifcode(0x50, 0, 1), 0, 0});
  EXPECT_DEATH(send(1, a), "DIRECT .* at 0x[0-9a-f]+: its data is not aligned");

  Builder t(g_mem, 0x300);
  // Four V4-32 elements need 16 words. The packet is padded to 8 words, 2 of them codes, so 6 data
  // words arrive and 10 are missing.
  t.words({vifcode(0x01, 0, 0x0404), vifcode(0x6c, 4, 0), 1, 2, 3});
  EXPECT_DEATH(send_chain(1, t), "VIF1: truncated packet: 0x6c040000 UNPACK V4-32 .* still needs 10 of its 16");

  Builder m(g_mem, 0x400);
  // The name word 0x6e6f6e spells "non" in ASCII. The load itself must fail, before anything calls
  // the program.
  m.words({0, vifcode(0x4a, 4, 0), vu::kMicroMagic, 4, 0x6e6f6e, 0, 0, 0, 0, 0});
  EXPECT_DEATH(send(1, m), "VU1: MPG at 0x0 loads microprogram \"non\", which no kernel implements");
}

}  // namespace
