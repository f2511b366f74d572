/*
 * Finds where a pixel of a GS buffer lies in local memory, and reads or stores it there.
 * layout_of() folds the formats into eight layouts, whose in-page offsets are tabulated at compile
 * time from a block order and an order inside the block. unit_address() adds the page's start to
 * that offset and wraps the sum; read() and write() build on it, while row_table() and row_base()
 * give the two parts separately. A store that changes memory also stamps its page, which is how
 * decoded textures notice.
 */
#include "platform/gs/local_memory.h"

#include <array>
#include <cstdlib>
#include <cstring>
#include <new>

namespace gs {
namespace {

constexpr uint32_t b(uint32_t v, int i) { return (v >> i) & 1; }

// Block numbers inside a page, from the block's column bx and row by.
constexpr uint32_t block32(uint32_t bx, uint32_t by) {
  // Interleaves the bits of column and row over 8 by 4 blocks: bx 3, by 1 gives 1 + 2 + 4 = 7.
  return b(bx, 0) | b(by, 0) << 1 | b(bx, 1) << 2 | b(by, 1) << 3 | b(bx, 2) << 4;
}
constexpr uint32_t block16(uint32_t bx, uint32_t by) {
  // Here the page is 4 blocks wide and 8 high, and the row supplies the lowest bit: bx 1, by 2
  // gives 2 + 4 = 6.
  return b(by, 0) | b(bx, 0) << 1 | b(by, 1) << 2 | b(bx, 1) << 3 | b(by, 2) << 4;
}
constexpr uint32_t block16s(uint32_t bx, uint32_t by) {
  // The same bits as block16() in another order: the block at bx 0, by 4 is number 4 here and 16
  // there.
  return b(by, 0) | b(bx, 0) << 1 | b(by, 2) << 2 | b(by, 1) << 3 | b(bx, 1) << 4;
}

// Unit offsets of a pixel inside its block.
constexpr uint32_t column32(uint32_t x, uint32_t y) { return (y >> 1) << 4 | (x >> 1) << 2 | (y & 1) << 1 | (x & 1); }
constexpr uint32_t column16(uint32_t x, uint32_t y) {
  // The left and right 8 pixels of a block share words, x >> 3 choosing the halfword: x 9, y 1
  // gives 4 + 2 + 1 = 7.
  return (y >> 1) << 5 | ((x & 7) >> 1) << 3 | (y & 1) << 2 | (x & 1) << 1 | (x >> 3);
}
constexpr uint32_t column8(uint32_t x, uint32_t y) {
  // A block is four columns of 4 rows and 64 bytes. s swaps neighbouring groups of 4 pixels in the
  // lower two rows of even columns and the upper two of odd ones: x 0, y 2 has xs 4 and gives 1 +
  // 32 = 33.
  const uint32_t c = y >> 2, yy = y & 3, s = (yy >> 1) ^ (c & 1), xs = x ^ (s << 2);
  return c * 64 + (yy >> 1) + (xs & 1) * 4 + ((xs >> 1) & 3) * 16 + (xs >> 3) * 2 + (yy & 1) * 8;
}
constexpr uint32_t column4(uint32_t x, uint32_t y) {
  // As in column8(), but 32 pixels wide and counted in nibbles, 128 to a column: x 0, y 2 gives 1
  // + 64 = 65.
  const uint32_t c = y >> 2, yy = y & 3, s = (yy >> 1) ^ (c & 1), xs = x ^ (s << 2);
  return c * 128 + (yy >> 1) + (xs & 1) * 8 + ((xs >> 1) & 3) * 32 + ((xs >> 3) & 3) * 2 + (yy & 1) * 16;
}

// L16 to L16SZ must keep the order of Tables::t16, which is indexed by l - L16.
enum Layout { L32, L32Z, L16, L16S, L16Z, L16SZ, L8, L4, kLayouts };

// In-page unit offsets of every layout, [y][x] over one page.
struct Tables {
  // 16 bits are enough: the largest offset is T4's, 128 * 128 - 1 = 16383.
  uint16_t t32[2][32][64];  // CT32 family, Z32 family
  uint16_t t16[4][64][64];  // CT16, CT16S, Z16, Z16S
  uint16_t t8[64][128];
  uint16_t t4[128][128];
};

constexpr Tables make_tables() {
  Tables t{};
  for (uint32_t y = 0; y < 32; ++y)
    for (uint32_t x = 0; x < 64; ++x) {
      const uint32_t bl = block32((x >> 3) & 7, (y >> 3) & 3), c = column32(x & 7, y & 7);
      t.t32[0][y][x] = static_cast<uint16_t>(bl * 64 + c);
      // The Z layouts flip the top two bits of the block number: block 0 moves to 24, block 31 to
      // 7.
      t.t32[1][y][x] = static_cast<uint16_t>((bl ^ 24) * 64 + c);
    }
  for (uint32_t y = 0; y < 64; ++y)
    for (uint32_t x = 0; x < 64; ++x) {
      const uint32_t bx = (x >> 4) & 3, by = (y >> 3) & 7, c = column16(x & 15, y & 7);
      t.t16[0][y][x] = static_cast<uint16_t>(block16(bx, by) * 128 + c);
      t.t16[1][y][x] = static_cast<uint16_t>(block16s(bx, by) * 128 + c);
      t.t16[2][y][x] = static_cast<uint16_t>((block16(bx, by) ^ 24) * 128 + c);
      t.t16[3][y][x] = static_cast<uint16_t>((block16s(bx, by) ^ 24) * 128 + c);
    }
  for (uint32_t y = 0; y < 64; ++y)
    for (uint32_t x = 0; x < 128; ++x)
      t.t8[y][x] = static_cast<uint16_t>(block32((x >> 4) & 7, (y >> 4) & 3) * 256 + column8(x & 15, y & 15));
  for (uint32_t y = 0; y < 128; ++y)
    for (uint32_t x = 0; x < 128; ++x)
      t.t4[y][x] = static_cast<uint16_t>(block16((x >> 5) & 3, (y >> 4) & 7) * 512 + column4(x & 31, y & 15));
  return t;
}

// Built at compile time, so it is ready even for objects constructed before main().
constexpr Tables kTables = make_tables();

Layout layout_of(Psm psm) {
  switch (psm) {
    case Psm::CT16:
      return L16;
    case Psm::CT16S:
      return L16S;
    case Psm::Z16:
      return L16Z;
    case Psm::Z16S:
      return L16SZ;
    case Psm::T8:
      return L8;
    case Psm::T4:
      return L4;
    case Psm::Z32:
    case Psm::Z24:
      return L32Z;
    default:
      // Also T8H, T4HL and T4HH, which live in the top byte of 32-bit words and so follow CT32's
      // layout.
      return L32;
  }
}

// Memory's size is a power of two, so masking an address wraps it. There is one mask for each unit
// an address may count.
constexpr uint32_t kWordMask = (LocalMemory::kBytes / 4) - 1;
constexpr uint32_t kHalfMask = (LocalMemory::kBytes / 2) - 1;
constexpr uint32_t kByteMask = LocalMemory::kBytes - 1;
constexpr uint32_t kNibbleMask = LocalMemory::kBytes * 2 - 1;

}  // namespace

const PsmInfo& psm_info(Psm psm) {
  static const PsmInfo k32{64, 32, 32, 64}, k16{64, 64, 16, 128}, k8{128, 64, 8, 256}, k4{128, 128, 4, 512};
  switch (layout_of(psm)) {
    case L16:
    case L16S:
    case L16Z:
    case L16SZ:
      return k16;
    case L8:
      return k8;
    case L4:
      return k4;
    default:
      return k32;
  }
}

// Memory from aligned_alloc must go back through free(), not delete.
void LocalMemory::Free::operator()(uint8_t* p) const { std::free(p); }

// Room after the last byte: the eight-pixel span functions gather a
// halfword as the word at its address.
LocalMemory::LocalMemory() : mem_(static_cast<uint8_t*>(std::aligned_alloc(64, kBytes + 64))) {
  // clear() writes through the pointer next, so a failed allocation has to end here.
  if (!mem_) throw std::bad_alloc();
  clear();
}

void LocalMemory::clear() {
  std::memset(mem_.get(), 0, kBytes + 64);
  // Marks every page without comparing, so all textures decoded earlier count as out of date.
  mark_pages(0, kPages);
}

void LocalMemory::mark_pages(uint32_t first, uint32_t count) {
  // 512 marks reach every page, since page numbers wrap: first 510 with count 4 marks 510, 511, 0
  // and 1.
  if (count >= kPages) count = kPages;
  for (uint32_t i = 0; i < count; ++i) mark_page(first + i);
}

// bp counts blocks, 32 to a page. For CT32 with bp 0 and bw 10, pixel (70, 33) is one page row
// down and one page across: (320 + 32) * 64 = 22528, plus in-page offset 14, gives 22542.
uint32_t LocalMemory::unit_address(Psm psm, uint32_t bp, uint32_t bw, uint32_t x, uint32_t y) {
  const Layout l = layout_of(psm);
  switch (l) {
    case L32:
    case L32Z:
      return ((bp + (y >> 5) * bw * 32 + (x >> 6) * 32) * 64 + kTables.t32[l == L32Z][y & 31][x & 63]) & kWordMask;
    case L16:
    case L16S:
    case L16Z:
    case L16SZ:
      return ((bp + (y >> 6) * bw * 32 + (x >> 6) * 32) * 128 + kTables.t16[l - L16][y & 63][x & 63]) & kHalfMask;
    case L8:
      // T8 and T4 pages are 128 pixels wide while bw counts 64, hence the half; an odd bw rounds
      // down.
      return ((bp + (y >> 6) * (bw >> 1) * 32 + (x >> 7) * 32) * 256 + kTables.t8[y & 63][x & 127]) & kByteMask;
    default:
      return ((bp + (y >> 7) * (bw >> 1) * 32 + (x >> 7) * 32) * 512 + kTables.t4[y & 127][x & 127]) & kNibbleMask;
  }
}

uint32_t LocalMemory::byte_address(Psm psm, uint32_t bp, uint32_t bw, uint32_t x, uint32_t y) {
  const uint32_t a = unit_address(psm, bp, bw, x, y);
  switch (psm_info(psm).unit_bits) {
    case 32:
      return a * 4;
    case 16:
      return a * 2;
    case 8:
      return a;
    default:
      return a >> 1;
  }
}

// Only for 32-bit and 16-bit layouts: T8 and T4 have no case here and would get CT32's row. The
// row has 64 entries.
const uint16_t* LocalMemory::row_table(Psm psm, uint32_t y) {
  const Layout l = layout_of(psm);
  switch (l) {
    case L16:
    case L16S:
    case L16Z:
    case L16SZ:
      return kTables.t16[l - L16][y & 63];
    default:
      return kTables.t32[l == L32Z][y & 31];
  }
}

// Not wrapped: the caller adds the page across and the table's offset, then masks the sum.
uint32_t LocalMemory::row_base(Psm psm, uint32_t bp, uint32_t bw, uint32_t y) {
  if (psm_info(psm).unit_bits == 16) return (bp + (y >> 6) * bw * 32) * 128;
  return (bp + (y >> 5) * bw * 32) * 64;
}

uint32_t LocalMemory::read(Psm psm, uint32_t bp, uint32_t bw, uint32_t x, uint32_t y) const {
  const uint32_t a = unit_address(psm, bp, bw, x, y);
  switch (psm) {
    case Psm::CT32:
    case Psm::Z32:
      return words()[a];
    case Psm::CT24:
    case Psm::Z24:
      return words()[a] & 0xffffff;
    case Psm::CT16:
    case Psm::CT16S:
    case Psm::Z16:
    case Psm::Z16S:
      return halves()[a];
    case Psm::T8:
      return bytes()[a];
    case Psm::T4:
      // An even address is the low nibble, an odd one the high: nibble 7 is the upper half of byte
      // 3.
      return (bytes()[a >> 1] >> ((a & 1) * 4)) & 0xf;
    case Psm::T8H:
      return words()[a] >> 24;
    case Psm::T4HL:
      return (words()[a] >> 24) & 0xf;
    case Psm::T4HH:
      return words()[a] >> 28;
  }
  return 0;
}

void LocalMemory::write(Psm psm, uint32_t bp, uint32_t bw, uint32_t x, uint32_t y, uint32_t v) {
  const uint32_t a = unit_address(psm, bp, bw, x, y);
  const int ub = psm_info(psm).unit_bits;
  const uint32_t byte = ub == 32 ? a * 4 : ub == 16 ? a * 2 : ub == 8 ? a : a >> 1;
  // The aligned word holding the unit, to tell whether the store changed it.
  const uint32_t wi = byte >> 2;
  uint32_t* w = words();
  // One word is enough to compare, since a unit is aligned to its own size and never crosses into
  // the next word.
  const uint32_t before = w[wi];
  switch (psm) {
    case Psm::CT32:
    case Psm::Z32:
      w[a] = v;
      break;
    case Psm::CT24:
    case Psm::Z24:
      // The top byte stays, so a T8H, T4HL or T4HH texture kept there survives drawing in the
      // 24-bit buffer below it.
      w[a] = (w[a] & 0xff000000) | (v & 0xffffff);
      break;
    case Psm::CT16:
    case Psm::CT16S:
    case Psm::Z16:
    case Psm::Z16S:
      halves()[a] = static_cast<uint16_t>(v);
      break;
    case Psm::T8:
      bytes()[a] = static_cast<uint8_t>(v);
      break;
    case Psm::T4: {
      uint8_t& byte = bytes()[a >> 1];
      const int sh = (a & 1) * 4;
      byte = static_cast<uint8_t>((byte & ~(0xf << sh)) | ((v & 0xf) << sh));
      break;
    }
    case Psm::T8H:
      // The shift itself drops everything above the low 8 bits of v, so no mask is needed.
      w[a] = (w[a] & 0x00ffffff) | (v << 24);
      break;
    case Psm::T4HL:
      w[a] = (w[a] & 0xf0ffffff) | ((v & 0xf) << 24);
      break;
    case Psm::T4HH:
      w[a] = (w[a] & 0x0fffffff) | ((v & 0xf) << 28);
      break;
  }
  // Storing what is already there changes nothing a decoded texture holds
  // (textures sent again every field keep their decoded pages).
  if (w[wi] != before) mark_page(byte >> 13);
}

}  // namespace gs
