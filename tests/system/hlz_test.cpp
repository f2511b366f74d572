#include "system/hlz.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/ee/memory.h"
#include "tests/common/console_capture.h"
#include "tools/lib/hlz_writer.h"

namespace {

using Bytes = std::vector<u8>;

// The game decodes with its work record in the scratchpad.
HLZWork* work() { return ee_ptr<HLZWork>(ee::kScratchBase); }

Bytes random_bytes(size_t n, uint32_t seed, int alphabet = 256) {
  std::mt19937 rng(seed);
  Bytes b(n);
  for (auto& x : b) x = static_cast<u8>(rng() % alphabet);
  return b;
}

Bytes compress(const Bytes& in, const tools::HlzOptions& opt = {}) {
  auto out = tools::hlz_compress(in, opt);
  EXPECT_TRUE(out.has_value());
  return out.value_or(Bytes{});
}

// Decodes into a buffer of exactly `capacity` bytes, so that a write past it
// is caught by the sanitizers. Returns the bytes written, or nothing; what the
// decoder printed goes to *console.
std::optional<Bytes> decode(const Bytes& stream, size_t capacity, std::string* console = nullptr) {
  Bytes src = stream;  // exactly sized: a read past it is caught too
  std::vector<u8> dst(capacity);
  u8 none;  // an empty destination still has an address
  u8* const base = capacity ? dst.data() : &none;
  testutil::begin_capture();
  u8* end = HLZDecode(src.data(), static_cast<u32>(src.size()), base, static_cast<u32>(capacity), work());
  const std::string printed = testutil::end_capture();
  if (console) *console = printed;
  if (end == nullptr) return std::nullopt;
  dst.resize(static_cast<size_t>(end - base));
  return dst;
}

Bytes repeat(const Bytes& part, int times) {
  Bytes out;
  for (int i = 0; i < times; ++i) out.insert(out.end(), part.begin(), part.end());
  return out;
}

Bytes concat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

struct RoundTrip {
  std::string name;
  Bytes input;
  tools::HlzOptions opt;
  size_t max_size;  // the compressed size must not exceed this
};

std::vector<RoundTrip> round_trips() {
  Bytes all256(256);
  for (int i = 0; i < 256; ++i) all256[i] = static_cast<u8>(i);
  const Bytes rnd16k = random_bytes(HLZ_MAXDIST, 7);
  const Bytes text = [] {
    std::string s;
    const char* words[] = {"route ", "area ", "stage ", "object ", "camera ", "light ", "hero ", "wind "};
    std::mt19937 rng(3);
    while (s.size() < 200000) s += words[rng() % 8];
    return Bytes(s.begin(), s.end());
  }();
  tools::HlzOptions literals;
  literals.max_chain = 0;
  literals.adaptive = false;
  tools::HlzOptions one_code_blocks;
  one_code_blocks.block_codes = 1;
  tools::HlzOptions full_count;
  full_count.block_codes = 0x10000;
  full_count.max_chain = 0;
  full_count.adaptive = false;
  tools::HlzOptions greedy;
  greedy.lazy = false;
  tools::HlzOptions run_past;
  run_past.zero_run_past_count = true;
  // Pairs of equal 250-byte blocks: no match is longer than 250, so the last
  // used literal/length code leaves a short zero run to the alphabet's end.
  Bytes pairs;
  for (uint32_t k = 0; k < 8; ++k) {
    const Bytes part = random_bytes(250, 100 + k);
    pairs = concat(concat(pairs, part), part);
  }
  return {
      {"empty", {}, {}, 1},
      {"one byte", {0x5a}, {}, 8},
      {"long run", Bytes(300000, 'a'), {}, 1200},
      {"two-byte run", repeat({1, 2}, 50000), {}, 600},
      {"random", random_bytes(50000, 1), {}, 50000 + 600},
      {"few symbols", random_bytes(80000, 2, 5), {}, 80000 * 3 / 8 + 400},
      {"all byte values", all256, {}, 256 + 64},
      {"all byte values repeated", repeat(all256, 300), {}, 1000},
      {"text", text, {}, 200000 / 4},
      {"greedy parse", text, greedy, 200000 / 4},
      // 65535 literals fill one block; one more starts a second.
      {"one full block", random_bytes(65535, 4), literals, 65535 + 400},
      {"block boundary", random_bytes(65536, 5), literals, 65536 + 800},
      // A count of 0 sends 65536 codes in one block.
      {"65536-code block", random_bytes(65536, 5), full_count, 65536 + 400},
      {"a block per code", random_bytes(200, 6), one_code_blocks, 200 * 8},
      // A repeat at exactly the largest distance is found; the second copy
      // costs a few matches.
      {"largest distance", concat(rnd16k, Bytes(rnd16k.begin(), rnd16k.begin() + 4096)), {}, HLZ_MAXDIST + 600},
      {"overlapping matches", concat(random_bytes(5, 8), Bytes(1000, 9)), {}, 64},
      // The last zero run of the lengths reaches past the count: to 510 with
      // a long run, and as a short run after codes up to 503.
      {"long zero run past the count", text, run_past, 200000 / 4},
      {"short zero run past the count", pairs, run_past, pairs.size() / 2 + 600},
  };
}

TEST(Hlz, RoundTripsReproduceEveryByte) {
  for (const RoundTrip& rt : round_trips()) {
    SCOPED_TRACE(rt.name);
    const Bytes stream = compress(rt.input, rt.opt);
    EXPECT_LE(stream.size(), rt.max_size);
    const auto out = decode(stream, rt.input.size());
    ASSERT_TRUE(out.has_value());
    EXPECT_TRUE(*out == rt.input);
    EXPECT_EQ(work()->end_flag, HLZ_DONE);
  }
}

TEST(Hlz, BlockCounts) {
  tools::HlzOptions literals;
  literals.max_chain = 0;
  literals.adaptive = false;
  struct Case {
    size_t n;
    uint32_t block_codes;
    int blocks;
  };
  for (const Case& c :
       {Case{0, 65535, 0}, Case{65535, 65535, 1}, Case{65536, 65535, 2}, Case{65536, 0x10000, 1}, Case{255, 1, 255}}) {
    literals.block_codes = c.block_codes;
    const Bytes stream = compress(random_bytes(c.n, 9), literals);
    ASSERT_FALSE(stream.empty());
    EXPECT_EQ(stream[0], c.blocks) << c.n << " codes in blocks of " << c.block_codes;
  }
  literals.block_codes = 1;
  EXPECT_FALSE(tools::hlz_compress(random_bytes(256, 9), literals).has_value()) << "more than 255 blocks";
}

// Two halves of four symbols each: split at the change, each half costs two
// bits a byte instead of three.
TEST(Hlz, BlocksFollowChangingStatistics) {
  Bytes input = random_bytes(40960, 13, 4);
  for (size_t i = 20480; i < input.size(); ++i) input[i] += 4;
  tools::HlzOptions opt;
  opt.max_chain = 0;
  opt.adaptive = false;
  const Bytes fixed = compress(input, opt);
  opt.adaptive = true;
  const Bytes adaptive = compress(input, opt);
  EXPECT_EQ(fixed[0], 1);
  EXPECT_GE(adaptive[0], 2);
  EXPECT_LT(adaptive.size(), 40960 * 2 / 8 + 200);
  EXPECT_GT(fixed.size(), 40960 * 3 / 8 - 100);
  EXPECT_TRUE(decode(adaptive, input.size()) == input);
}

TEST(Hlz, MatchesNeverReachPastTheLargestDistance) {
  const Bytes head = random_bytes(HLZ_MAXDIST + 1, 10);
  // The copy of the first 4096 bytes lies one byte too far back to match.
  const Bytes input = concat(head, Bytes(head.begin(), head.begin() + 4096));
  const Bytes stream = compress(input);
  EXPECT_GT(stream.size(), input.size() - 200);
  EXPECT_TRUE(decode(stream, input.size()) == input);
}

TEST(Hlz, ZeroBlocksWriteNothing) {
  Bytes dst(4, 0xee);
  const u8 stream[] = {0};
  EXPECT_EQ(HLZDecode(stream, 1, dst.data(), 4, work()), dst.data());
  EXPECT_EQ(dst, Bytes(4, 0xee));
}

// A block sent with one-symbol codes spends no bits per code.
TEST(Hlz, SingleSymbolBlockSpendsNoBitsPerCode) {
  tools::HlzBitWriter bw;
  bw.put(1, 8);   // one block
  bw.put(7, 16);  // of seven codes
  bw.put(0, 5);   // code-length code: one symbol
  bw.put(0, 5);
  bw.put(0, 9);  // literal/length code: one symbol, 'Q'
  bw.put('Q', 9);
  bw.put(0, 4);  // position code: one symbol
  bw.put(0, 4);
  EXPECT_EQ(decode(bw.finish(), 7), Bytes(7, 'Q'));
}

// One block of `codes` literals alternating 0 and 1, each a 1-bit code. The
// literal/length lengths are sent with a count of 3: lengths 1 and 1, then
// one zero run (code-length symbol 1 or 2 with its extra bits) from index 2,
// which reaches past the count.
Bytes stream_with_last_zero_run(int run_sym, u32 extra, int codes) {
  tools::HlzBitWriter bw;
  bw.put(1, 8);
  bw.put(static_cast<u32>(codes), 16);
  // Code-length code: symbols 2 (or 1) and 3, one bit each (code 0 and 1).
  bw.put(4, HLZ_TBIT);
  bw.put(0, 3);
  bw.put(run_sym == 1 ? 1 : 0, 3);
  bw.put(run_sym == 2 ? 1 : 0, 3);
  bw.put(0, 2);  // no zero lengths after index 2
  bw.put(1, 3);
  bw.put(3, HLZ_CBIT);
  bw.put(1, 1);  // length 1 for literal 0
  bw.put(1, 1);  // length 1 for literal 1
  bw.put(0, 1);  // the zero run
  bw.put(extra, run_sym == 1 ? 4 : HLZ_CBIT);
  bw.put(0, HLZ_PBIT);  // position code: one symbol
  bw.put(0, HLZ_PBIT);
  for (int i = 0; i < codes; ++i) bw.put(static_cast<u32>(i & 1), 1);
  return bw.finish();
}

TEST(Hlz, ALastZeroRunMayPassTheCountButNotTheAlphabet) {
  struct Case {
    const char* name;
    int run_sym;
    u32 extra;
    bool decodes;
  } cases[] = {
      {"short run to index 20", 1, 15, true},
      {"long run to index 510", 2, HLZ_NC - 2 - 20, true},
      {"long run to index 511", 2, HLZ_NC - 2 - 20 + 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto out = decode(stream_with_last_zero_run(c.run_sym, c.extra, 6), 6);
    if (c.decodes) {
      EXPECT_EQ(out, (Bytes{0, 1, 0, 1, 0, 1}));
      EXPECT_EQ(work()->end_flag, HLZ_DONE);
    } else {
      EXPECT_EQ(out, std::nullopt);
      EXPECT_EQ(work()->end_flag, HLZ_BAD_TABLE);
    }
  }
}

struct Corrupt {
  std::string name;
  std::function<void(tools::HlzBitWriter&)> body;  // after the block count byte
  s32 flag;
};

// A block header of `codes` codes whose code-length code is the one symbol
// `tsym`, so that every literal/length code length reads as tsym - 2.
void header_with_lengths(tools::HlzBitWriter& bw, int codes, int tsym) {
  bw.put(static_cast<u32>(codes), 16);
  bw.put(0, HLZ_TBIT);
  bw.put(static_cast<u32>(tsym), HLZ_TBIT);
}

// One block whose literal/length code is the single symbol c and whose
// position code is the single symbol j.
void single_codes(tools::HlzBitWriter& bw, int codes, int c, int j) {
  header_with_lengths(bw, codes, 0);
  bw.put(0, HLZ_CBIT);
  bw.put(static_cast<u32>(c), HLZ_CBIT);
  bw.put(0, HLZ_PBIT);
  bw.put(static_cast<u32>(j), HLZ_PBIT);
}

TEST(Hlz, CorruptStreamsAreReported) {
  const std::vector<Corrupt> cases = {
      {"one code of length 1 (incomplete)",
       [](auto& bw) {
         header_with_lengths(bw, 1, 3);
         bw.put(1, 9);
       },
       HLZ_BAD_TABLE},
      {"three codes of length 1 (over-full)",
       [](auto& bw) {
         header_with_lengths(bw, 1, 3);
         bw.put(3, 9);
       },
       HLZ_BAD_TABLE},
      {"four codes of length 1 (wraps 16 bits)",
       [](auto& bw) {
         header_with_lengths(bw, 1, 3);
         bw.put(4, 9);
       },
       HLZ_BAD_TABLE},
      {"literal/length count over 510",
       [](auto& bw) {
         header_with_lengths(bw, 1, 3);
         bw.put(511, 9);
       },
       HLZ_BAD_TABLE},
      {"zero run past the alphabet",
       [](auto& bw) {
         header_with_lengths(bw, 1, 2);
         bw.put(510, 9);
         bw.put(491, 9);
       },
       HLZ_BAD_TABLE},
      {"single literal/length symbol out of range", [](auto& bw) { single_codes(bw, 1, 510, 0); }, HLZ_BAD_TABLE},
      {"code-length count over 19",
       [](auto& bw) {
         bw.put(1, 16);
         bw.put(20, HLZ_TBIT);
       },
       HLZ_BAD_TABLE},
      {"single code-length symbol out of range", [](auto& bw) { header_with_lengths(bw, 1, 19); }, HLZ_BAD_TABLE},
      {"code length over 16 bits",
       [](auto& bw) {
         bw.put(1, 16);
         bw.put(1, HLZ_TBIT);
         bw.put(7, 3);
         bw.put(0x1fff, 13);
       },
       HLZ_BAD_TABLE},
      {"incomplete position code",
       [](auto& bw) {
         header_with_lengths(bw, 1, 0);
         bw.put(0, HLZ_CBIT);
         bw.put(256, HLZ_CBIT);
         bw.put(1, HLZ_PBIT);
         bw.put(1, 3);
       },
       HLZ_BAD_TABLE},
      {"match before the output start", [](auto& bw) { single_codes(bw, 1, 300, 0); }, HLZ_BAD_DISTANCE},
      {"literal past the destination", [](auto& bw) { single_codes(bw, 9, 'x', 0); }, HLZ_OUTPUT_OVERRUN},
      {"block header cut short", [](auto& bw) { bw.put(1, 9); }, HLZ_INPUT_OVERRUN},
  };
  for (const Corrupt& c : cases) {
    SCOPED_TRACE(c.name);
    tools::HlzBitWriter bw;
    bw.put(1, 8);
    c.body(bw);
    EXPECT_EQ(decode(bw.finish(), 8), std::nullopt);
    EXPECT_EQ(work()->end_flag, c.flag) << HLZErrorText(work()->end_flag);
  }
}

TEST(Hlz, EveryTruncationIsAnInputOverrun) {
  const Bytes input = concat(random_bytes(300, 11, 16), Bytes(200, 'z'));
  const Bytes stream = compress(input);
  EXPECT_EQ(decode({}, input.size()), std::nullopt);
  EXPECT_EQ(work()->end_flag, HLZ_INPUT_OVERRUN);
  for (size_t cut = 1; cut < stream.size(); ++cut) {
    EXPECT_EQ(decode(Bytes(stream.begin(), stream.begin() + cut), input.size()), std::nullopt) << cut;
    EXPECT_EQ(work()->end_flag, HLZ_INPUT_OVERRUN) << cut;
  }
}

TEST(Hlz, EveryShortDestinationIsAnOutputOverrun) {
  const Bytes input = concat(random_bytes(100, 12), Bytes(100, 'r'));
  const Bytes stream = compress(input);
  for (size_t cap = 0; cap < input.size(); ++cap) {
    EXPECT_EQ(decode(stream, cap), std::nullopt) << cap;
    EXPECT_EQ(work()->end_flag, HLZ_OUTPUT_OVERRUN) << cap;
  }
}

TEST(Hlz, FailureIsPrintedOnTheConsole) {
  tools::HlzBitWriter bw;
  bw.put(1, 8);
  header_with_lengths(bw, 1, 3);
  bw.put(1, 9);
  const Bytes stream = bw.finish();
  std::string out;
  decode(stream, 8, &out);
  EXPECT_NE(out.find("HLZDecode: bad code table"), std::string::npos) << out;
}

// The lengths the compressor sends are optimal under the 16-bit limit and
// always make a complete code.
TEST(Hlz, CodeLengthsAreCompleteAndLimited) {
  std::vector<uint32_t> fib(30);
  fib[0] = fib[1] = 1;
  for (size_t i = 2; i < fib.size(); ++i) fib[i] = fib[i - 1] + fib[i - 2];
  const std::vector<uint8_t> len = tools::hlz_code_lengths(fib, 16);
  uint64_t kraft = 0;
  for (uint8_t l : len) {
    ASSERT_GE(l, 1);
    ASSERT_LE(l, 16);
    kraft += 1ull << (16 - l);
  }
  EXPECT_EQ(kraft, 1ull << 16);
  EXPECT_EQ(tools::hlz_code_lengths({0, 5, 0}, 16), (std::vector<uint8_t>{0, 0, 0}));
  EXPECT_EQ(tools::hlz_code_lengths({1, 1, 2}, 16), (std::vector<uint8_t>{2, 2, 1}));
}

}  // namespace
