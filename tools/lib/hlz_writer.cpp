/*
 * Compresses bytes into an HLZ stream in three stages: parse turns the input into literals and
 * matches, hlz_compress divides these tokens into blocks, and Block gives each block its own
 * Huffman codes, described in a header ahead of the tokens coded with them. HlzBitWriter carries
 * the bits through all of it, so blocks follow each other without byte alignment. Code lengths
 * come first and codes are derived from them alone, which is why a header never holds the codes
 * themselves. A header depends on the counts of all the block's tokens, so the whole input is
 * parsed before the first block is written.
 */
#include "tools/lib/hlz_writer.h"

#include <algorithm>
#include <array>
#include <bit>

#include "system/hlz.h"

namespace tools {

// Fewer than 8 bits wait in acc_ between calls, so 24 new ones fit easily. Writing 5 in 3 bits and
// then 1 in 6 makes 101000001: the byte 0xa0 goes out and a single 1 bit stays.
void HlzBitWriter::put(uint32_t value, int nbits) {
  if (nbits == 0) return;
  acc_ = (acc_ << nbits) | (value & ((1u << nbits) - 1));
  nacc_ += nbits;
  while (nacc_ >= 8) {
    out_.push_back(static_cast<uint8_t>(acc_ >> (nacc_ - 8)));
    nacc_ -= 8;
  }
  acc_ &= (1ull << nacc_) - 1;
}

std::vector<uint8_t> HlzBitWriter::finish() {
  if (nacc_ > 0) out_.push_back(static_cast<uint8_t>(acc_ << (8 - nacc_)));
  acc_ = 0;
  nacc_ = 0;
  return std::move(out_);
}

namespace {

// Huffman lengths by the two-queue method over symbols sorted by frequency;
// false when a length exceeds max_bits.
bool huffman_lengths(const std::vector<uint32_t>& freq, const std::vector<int>& syms, int max_bits,
                     std::vector<uint8_t>& lengths) {
  // Needs at least two symbols. Nodes 0 to m - 1 are the leaves in rising weight, and m to 2m - 2
  // the inner nodes in the order they are made, which is rising weight too; so the two lightest
  // free nodes are found at the heads of the two queues.
  const int m = static_cast<int>(syms.size());
  std::vector<uint64_t> w(2 * m - 1);
  std::vector<int> parent(2 * m - 1, 0);
  for (int i = 0; i < m; ++i) w[i] = freq[syms[i]];
  int leaf = 0, inner = m;
  for (int next = m; next < 2 * m - 1; ++next) {
    int pick[2];
    // inner >= next means that no inner node is waiting. Ties take the leaf, which keeps the tree
    // shallow: frequencies 1, 1, 2, 4 give lengths 3, 3, 2, 1.
    for (int& p : pick) p = (leaf < m && (inner >= next || w[leaf] <= w[inner])) ? leaf++ : inner++;
    w[next] = w[pick[0]] + w[pick[1]];
    parent[pick[0]] = parent[pick[1]] = next;
  }
  std::vector<int> depth(2 * m - 1, 0);
  // A parent has a higher index than its children, so going down from the root finds each parent's
  // depth already set.
  for (int i = 2 * m - 3; i >= 0; --i) depth[i] = depth[parent[i]] + 1;
  for (int i = 0; i < m; ++i)
    if (depth[i] > max_bits) return false;
  for (int i = 0; i < m; ++i) lengths[syms[i]] = static_cast<uint8_t>(depth[i]);
  return true;
}

}  // namespace

// Plain Huffman when it keeps within max_bits; otherwise package-merge: at
// every level pairs of the previous list are packaged and merged with the
// leaves, and the first 2m - 2 items of the last list give each leaf its
// length (the number of items it appears in).
std::vector<uint8_t> hlz_code_lengths(const std::vector<uint32_t>& freq, int max_bits) {
  std::vector<uint8_t> lengths(freq.size(), 0);
  std::vector<int> syms;
  for (size_t i = 0; i < freq.size(); ++i)
    if (freq[i] > 0) syms.push_back(static_cast<int>(i));
  if (syms.size() < 2) return lengths;
  std::stable_sort(syms.begin(), syms.end(), [&](int a, int b) { return freq[a] < freq[b]; });
  if (huffman_lengths(freq, syms, max_bits, lengths)) return lengths;

  struct Node {
    uint64_t w;
    int leaf;  // symbol, or -1 for a package of a and b
    int a, b;
  };
  std::vector<Node> nodes;
  std::vector<int> leaves;
  for (int s : syms) {
    leaves.push_back(static_cast<int>(nodes.size()));
    nodes.push_back({freq[s], s, -1, -1});
  }
  std::vector<int> cur = leaves;
  // Each round allows one more bit of length. An odd last item finds no partner and is dropped,
  // and on equal weights std::merge takes leaves before packages.
  for (int level = 1; level < max_bits; ++level) {
    std::vector<int> packages;
    for (size_t i = 0; i + 1 < cur.size(); i += 2) {
      packages.push_back(static_cast<int>(nodes.size()));
      nodes.push_back({nodes[cur[i]].w + nodes[cur[i + 1]].w, -1, cur[i], cur[i + 1]});
    }
    std::vector<int> merged;
    merged.reserve(leaves.size() + packages.size());
    std::merge(leaves.begin(), leaves.end(), packages.begin(), packages.end(), std::back_inserter(merged),
               [&](int x, int y) { return nodes[x].w < nodes[y].w; });
    cur = std::move(merged);
  }
  std::vector<int> stack;
  // The list holds 2m - 2 items only if the m used symbols number at most 2^max_bits. For
  // frequencies 1, 1, 2, 4 and max_bits 2 it is 1, 1, 2, (1+1), 4, (2+4): all six count, each leaf
  // appears twice, and every length is 2.
  for (size_t i = 0; i < 2 * syms.size() - 2; ++i) stack.push_back(cur[i]);
  while (!stack.empty()) {
    const Node& nd = nodes[stack.back()];
    stack.pop_back();
    if (nd.leaf >= 0) {
      lengths[nd.leaf]++;
    } else {
      stack.push_back(nd.a);
      stack.push_back(nd.b);
    }
  }
  return lengths;
}

std::vector<uint16_t> hlz_canonical_codes(const std::vector<uint8_t>& lengths) {
  // Codes are counted left-aligned in HLZ_MAXBITS bits, where a code of length l takes 1 <<
  // (HLZ_MAXBITS - l) steps, so one running sum serves every length. Lengths 1, 2, 2 give 0, 10
  // and 11 in binary. A length above HLZ_MAXBITS would index past count.
  std::array<uint32_t, HLZ_MAXBITS + 2> start{};
  std::array<uint32_t, HLZ_MAXBITS + 1> count{};
  for (uint8_t l : lengths) count[l]++;
  for (int i = 1; i <= HLZ_MAXBITS; ++i) start[i + 1] = start[i] + (count[i] << (HLZ_MAXBITS - i));
  std::vector<uint16_t> codes(lengths.size(), 0);
  for (size_t s = 0; s < lengths.size(); ++s) {
    const int l = lengths[s];
    if (l == 0) continue;
    codes[s] = static_cast<uint16_t>(start[l] >> (HLZ_MAXBITS - l));
    start[l] += 1u << (HLZ_MAXBITS - l);
  }
  return codes;
}

namespace {

struct Token {
  uint16_t c;    // literal, or HLZ_THRESHOLD + match length
  uint16_t pos;  // match distance - 1
};

// The bit width of pos: 0 and 1 have their own symbols, 2 and 3 share symbol 2, 4 to 7 share
// symbol 3. put_codes sends the rest of the value.
int position_symbol(uint32_t pos) { return pos == 0 ? 0 : std::bit_width(pos); }

// Hash chains over three-byte prefixes: head_ holds the newest position of a hash and prev_ leads
// from a position to the one before it with the same hash, -1 ending the chain. Different prefixes
// can share a chain, so find compares the bytes.
class Matcher {
 public:
  Matcher(std::span<const uint8_t> d, int max_chain)
      : d_(d),
        max_chain_(max_chain),
        hash_bits_(std::clamp(static_cast<int>(std::bit_width(d.size())), 8, 16)),
        head_(size_t{1} << hash_bits_, -1),
        prev_(d.size(), -1) {}

  void insert(size_t i) {
    if (i + 2 >= d_.size()) return;
    const uint32_t h = hash(i);
    prev_[i] = head_[h];
    head_[h] = static_cast<int32_t>(i);
  }

  // Longest earlier match at i within the window: length (0 when below the
  // minimum) and distance.
  std::pair<int, int> find(size_t i) const {
    if (max_chain_ == 0 || i + HLZ_MINMATCH > d_.size()) return {0, 0};
    const int limit = static_cast<int>(std::min<size_t>(HLZ_MAXMATCH, d_.size() - i));
    int best = 0, best_dist = 0;
    int chain = max_chain_;
    for (int32_t cand = head_[hash(i)]; cand >= 0 && chain-- > 0; cand = prev_[cand]) {
      const int dist = static_cast<int>(i) - cand;
      if (dist > HLZ_MAXDIST) break;
      const uint8_t* a = d_.data() + cand;
      const uint8_t* b = d_.data() + i;
      // A candidate that differs at offset best cannot give a longer match. best is below limit
      // here, so both reads stay inside the data.
      if (a[best] != b[best]) continue;
      int l = 0;
      while (l < limit && a[l] == b[l]) ++l;
      if (l > best) {
        best = l;
        best_dist = dist;
        if (l == limit) break;
      }
    }
    if (best < HLZ_MINMATCH) return {0, 0};
    return {best, best_dist};
  }

 private:
  uint32_t hash(size_t i) const {
    const uint32_t v = (uint32_t{d_[i]} << 16) | (uint32_t{d_[i + 1]} << 8) | d_[i + 2];
    return (v * 2654435761u) >> (32 - hash_bits_);
  }

  std::span<const uint8_t> d_;
  int max_chain_;
  int hash_bits_;
  std::vector<int32_t> head_;
  std::vector<int32_t> prev_;
};

std::vector<Token> parse(std::span<const uint8_t> d, const HlzOptions& opt) {
  std::vector<Token> out;
  Matcher m(d, opt.max_chain);
  auto literal = [&](size_t i) { out.push_back({d[i], 0}); };
  auto match = [&](int len, int dist) {
    out.push_back({static_cast<uint16_t>(HLZ_THRESHOLD + len), static_cast<uint16_t>(dist - 1)});
  };
  const size_t n = d.size();
  size_t i = 0;
  bool pending = false;  // a match found at i - 1, waiting for the one at i
  int pend_len = 0, pend_dist = 0;
  while (i < n) {
    // The search comes before the insertion, or position i would find itself at distance 0.
    const auto [len, dist] = m.find(i);
    m.insert(i);
    if (pending) {
      if (len > pend_len) {
        literal(i - 1);
        pend_len = len;
        pend_dist = dist;
        ++i;
        continue;
      }
      match(pend_len, pend_dist);
      // The match began at i - 1, and i is already in the chains: found at 10 with length 5, it is
      // settled at i = 11, inserts 12 to 14 and goes on at 15.
      const size_t end = i - 1 + pend_len;
      for (size_t k = i + 1; k < end; ++k) m.insert(k);
      i = end;
      pending = false;
      continue;
    }
    if (len >= HLZ_MINMATCH) {
      if (opt.lazy) {
        pending = true;
        pend_len = len;
        pend_dist = dist;
        ++i;
        continue;
      }
      match(len, dist);
      for (size_t k = i + 1; k < i + len; ++k) m.insert(k);
      i += len;
      continue;
    }
    literal(i);
    ++i;
  }
  if (pending) match(pend_len, pend_dist);
  return out;
}

struct Code {
  std::vector<uint8_t> len;
  std::vector<uint16_t> code;
  int single = -1;  // the only symbol, when the code is sent as one symbol

  void put(HlzBitWriter& bw, int sym) const {
    if (single < 0) bw.put(code[sym], len[sym]);
  }
};

Code make_code(const std::vector<uint32_t>& freq) {
  Code c;
  c.len = hlz_code_lengths(freq, HLZ_MAXBITS);
  int used = 0, last = 0;
  for (size_t i = 0; i < freq.size(); ++i)
    if (freq[i] > 0) ++used, last = static_cast<int>(i);
  // With no symbol used, as for the positions in a block of literals, symbol 0 is named in the
  // header but never coded.
  if (used < 2) c.single = used == 1 ? last : 0;
  c.code = hlz_canonical_codes(c.len);
  return c;
}

// Lengths of a small alphabet: 3 bits each, longer ones as 7 followed by a
// run of 1 bits ended by a 0.
void write_pt_len(HlzBitWriter& bw, const Code& c, int nbit, int special) {
  if (c.single >= 0) {
    bw.put(0, nbit);
    bw.put(static_cast<uint32_t>(c.single), nbit);
    return;
  }
  int n = static_cast<int>(c.len.size());
  while (n > 0 && c.len[n - 1] == 0) --n;
  bw.put(static_cast<uint32_t>(n), nbit);
  int i = 0;
  while (i < n) {
    const int k = c.len[i++];
    if (k <= 6) {
      bw.put(static_cast<uint32_t>(k), 3);
    } else {
      // k - 3 bits, all ones but the last: 7 gives 1110 and 8 gives 11110.
      bw.put((1u << (k - 3)) - 2, k - 3);
    }
    // Once `special` lengths are out, two bits tell how many zero lengths, 0 to 3, are skipped. i
    // is at least 1 here, so -1 turns this off.
    if (i == special) {
      while (i < special + 3 && i < static_cast<int>(c.len.size()) && c.len[i] == 0) ++i;
      bw.put(static_cast<uint32_t>(i - special), 2);
    }
  }
}

// The literal/length lengths as code-length symbols: 0 one zero, 1 (+4 bits)
// 3 to 18 zeros, 2 (+9 bits) 20 to 531 zeros, k + 2 a length k.
struct TSym {
  uint8_t sym;
  uint8_t nextra;
  uint16_t extra;
};
std::vector<TSym> length_symbols(const std::vector<uint8_t>& len, int n) {
  std::vector<TSym> out;
  int i = 0;
  while (i < n) {
    const int k = len[i++];
    if (k != 0) {
      out.push_back({static_cast<uint8_t>(k + 2), 0, 0});
      continue;
    }
    int run = 1;
    while (i < n && len[i] == 0) ++i, ++run;
    if (run <= 2) {
      for (int r = 0; r < run; ++r) out.push_back({0, 0, 0});
    } else if (run <= 18) {
      out.push_back({1, 4, static_cast<uint16_t>(run - 3)});
    } else if (run == 19) {
      // 19 zeros are too many for symbol 1 and too few for symbol 2, so one goes alone and 18
      // follow.
      out.push_back({0, 0, 0});
      out.push_back({1, 4, 15});
    } else {
      out.push_back({2, HLZ_CBIT, static_cast<uint16_t>(run - 20)});
    }
  }
  return out;
}

// Symbol counts of a run of codes.
struct Hist {
  std::vector<uint32_t> c = std::vector<uint32_t>(HLZ_NC, 0);
  std::vector<uint32_t> p = std::vector<uint32_t>(HLZ_NP, 0);
  uint32_t codes = 0;

  explicit Hist(std::span<const Token> toks = {}) {
    for (const Token& t : toks) {
      c[t.c]++;
      if (t.c >= 256) p[position_symbol(t.pos)]++;
    }
    codes = static_cast<uint32_t>(toks.size());
  }
  Hist& operator+=(const Hist& o) {
    for (int i = 0; i < HLZ_NC; ++i) c[i] += o.c[i];
    for (int i = 0; i < HLZ_NP; ++i) p[i] += o.p[i];
    codes += o.codes;
    return *this;
  }
};

// A block's codes, and its header: the count, the code-length code, the
// literal/length lengths in it, the position lengths.
struct Block {
  Code cc, pc;
  bool run_past_count = false;

  explicit Block(const Hist& h, bool run_past = false)
      : cc(make_code(h.c)), pc(make_code(h.p)), run_past_count(run_past) {}

  void put_header(HlzBitWriter& bw, uint32_t codes) const {
    bw.put(codes & 0xffff, 16);
    if (cc.single >= 0) {
      bw.put(0, HLZ_TBIT);
      bw.put(0, HLZ_TBIT);
      bw.put(0, HLZ_CBIT);
      bw.put(static_cast<uint32_t>(cc.single), HLZ_CBIT);
    } else {
      int n = HLZ_NC;
      while (n > 0 && cc.len[n - 1] == 0) --n;
      std::vector<TSym> ts = length_symbols(cc.len, n);
      int count = n;
      if (run_past_count && HLZ_NC - n >= 3) {
        // One run from n on, sent with a count of n + 1.
        const int run = HLZ_NC - n;
        // 19 zeros cannot be sent as one run, so in that case 18 are sent and the run stops one
        // short of the alphabet's end.
        if (run >= 20) {
          ts.push_back({2, HLZ_CBIT, static_cast<uint16_t>(run - 20)});
        } else {
          ts.push_back({1, 4, static_cast<uint16_t>(std::min(run, 18) - 3)});
        }
        count = n + 1;
      }
      // Counted after any added run, since its symbol needs a code as well.
      std::vector<uint32_t> tfreq(HLZ_NT, 0);
      for (const TSym& t : ts) tfreq[t.sym]++;
      const Code tc = make_code(tfreq);
      write_pt_len(bw, tc, HLZ_TBIT, HLZ_TSPECIAL);
      bw.put(static_cast<uint32_t>(count), HLZ_CBIT);
      for (const TSym& t : ts) {
        tc.put(bw, t.sym);
        bw.put(t.extra, t.nextra);
      }
    }
    write_pt_len(bw, pc, HLZ_PBIT, -1);
  }

  void put_codes(HlzBitWriter& bw, std::span<const Token> toks) const {
    for (const Token& t : toks) {
      cc.put(bw, t.c);
      if (t.c < 256) continue;
      const int j = position_symbol(t.pos);
      pc.put(bw, j);
      // The leading 1 bit is implied by the symbol: pos 5 is symbol 3 and the low bits 01.
      if (j > 1) bw.put(t.pos - (1u << (j - 1)), j - 1);
    }
  }
};

// Bits of a block of these counts, header included (the position extra bits
// do not depend on the blocks and are left out).
uint64_t block_bits(const Hist& h) {
  // The header is really written, to a scratch writer, because its size depends on how the lengths
  // themselves get coded.
  const Block b(h);
  HlzBitWriter bw;
  b.put_header(bw, h.codes);
  uint64_t bits = bw.bits();
  if (b.cc.single < 0)
    for (int i = 0; i < HLZ_NC; ++i) bits += uint64_t{h.c[i]} * b.cc.len[i];
  if (b.pc.single < 0)
    for (int i = 0; i < HLZ_NP; ++i) bits += uint64_t{h.p[i]} * b.pc.len[i];
  return bits;
}

// Block sizes in whole chunks of codes (up to `most` codes a block), chosen
// by dynamic programming for the fewest bits, so that the codes follow the
// data's changing statistics. Coarser chunks when that needs more than 255
// blocks; empty when even those do.
std::vector<uint32_t> adaptive_blocks(std::span<const Token> toks, uint32_t most) {
  // A block is a whole number of chunks: with most = 65535 and chunks of 4096, span is 15 and a
  // block holds at most 61440 codes.
  for (size_t chunk = 4096; chunk <= most; chunk *= 2) {
    const size_t n = (toks.size() + chunk - 1) / chunk;
    const size_t span = most / chunk;
    std::vector<Hist> hist;
    for (size_t k = 0; k < n; ++k) hist.emplace_back(toks.subspan(k * chunk, std::min(chunk, toks.size() - k * chunk)));
    // best[i] is the fewest bits for the first i chunks and from[i] the chunk where the last of
    // their blocks starts.
    std::vector<uint64_t> best(n + 1, UINT64_MAX);
    std::vector<size_t> from(n + 1, 0);
    best[0] = 0;
    for (size_t i = 1; i <= n; ++i) {
      Hist acc;
      for (size_t j = i; j-- > 0 && i - j <= span;) {
        acc += hist[j];
        const uint64_t bits = best[j] + block_bits(acc);
        if (bits < best[i]) {
          best[i] = bits;
          from[i] = j;
        }
      }
    }
    std::vector<uint32_t> sizes;
    for (size_t i = n; i > 0; i = from[i]) {
      uint32_t codes = 0;
      for (size_t k = from[i]; k < i; ++k) codes += hist[k].codes;
      sizes.push_back(codes);
    }
    if (sizes.size() <= HLZ_MAXBLOCKS) return {sizes.rbegin(), sizes.rend()};
  }
  return {};
}

}  // namespace

std::optional<std::vector<uint8_t>> hlz_compress(std::span<const uint8_t> data, const HlzOptions& opt) {
  const uint32_t per_block = std::clamp<uint32_t>(opt.block_codes, 1, 0x10000);
  const std::vector<Token> toks = parse(data, opt);
  std::vector<uint32_t> sizes;
  if (opt.adaptive && per_block >= 4096) sizes = adaptive_blocks(toks, per_block);
  // Also reached when adaptive_blocks gave up: with 65535 codes a block, fixed blocks hold nearly
  // twice the codes of its coarsest 32768-code chunks and may still fit. Empty input leaves sizes
  // empty, and the output is a single 0 byte.
  if (sizes.empty()) {
    for (size_t at = 0; at < toks.size(); at += per_block)
      sizes.push_back(static_cast<uint32_t>(std::min<size_t>(per_block, toks.size() - at)));
  }
  if (sizes.size() > HLZ_MAXBLOCKS) return std::nullopt;

  HlzBitWriter bw;
  // The block count can go straight into the buffer since no bits are waiting yet.
  bw.bytes().push_back(static_cast<uint8_t>(sizes.size()));
  size_t at = 0;
  for (uint32_t n : sizes) {
    const std::span<const Token> run = std::span<const Token>(toks).subspan(at, n);
    const Block b(Hist(run), opt.zero_run_past_count);
    b.put_header(bw, n);
    b.put_codes(bw, run);
    at += n;
  }
  return bw.finish();
}

}  // namespace tools
