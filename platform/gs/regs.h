// GS register values: each a small type over its raw 64-bit word with named
// fields (enum-typed where the field is a mode), and one register file that
// holds the general registers of both contexts and the privileged ones.
#pragma once

#include <cstdint>
#include <string>

namespace gs {

// Shifts the field down to bit 0 and masks off what lies above it, so field(0x12345678, 8, 8) is
// 0x56. lo must be 0 to 63 and bits at most 63, because shifting a 64-bit value by 64 or more is
// undefined.
constexpr uint64_t field(uint64_t v, int lo, int bits) { return (v >> lo) & ((uint64_t{1} << bits) - 1); }
constexpr bool bit(uint64_t v, int at) { return ((v >> at) & 1) != 0; }

// General register numbers (A+D addresses).
enum Reg : uint32_t {
  // Each value is the register number itself, which desc_of() and context_of() switch on. Numbers
  // not listed, such as 0x0b, have no name and print as REG_0b. In a pair, the _2 register is
  // always one above its _1.
  kPrim = 0x00,
  kRgbaq = 0x01,
  kSt = 0x02,
  kUv = 0x03,
  kXyzf2 = 0x04,
  kXyz2 = 0x05,
  kTex0_1 = 0x06,
  kTex0_2 = 0x07,
  kClamp_1 = 0x08,
  kClamp_2 = 0x09,
  kFog = 0x0a,
  kXyzf3 = 0x0c,
  kXyz3 = 0x0d,
  kTex1_1 = 0x14,
  kTex1_2 = 0x15,
  kTex2_1 = 0x16,
  kTex2_2 = 0x17,
  kXyoffset_1 = 0x18,
  kXyoffset_2 = 0x19,
  kPrmodecont = 0x1a,
  kPrmode = 0x1b,
  kTexclut = 0x1c,
  kScanmsk = 0x22,
  kMiptbp1_1 = 0x34,
  kMiptbp1_2 = 0x35,
  kMiptbp2_1 = 0x36,
  kMiptbp2_2 = 0x37,
  kTexa = 0x3b,
  kFogcol = 0x3d,
  kTexflush = 0x3f,
  kScissor_1 = 0x40,
  kScissor_2 = 0x41,
  kAlpha_1 = 0x42,
  kAlpha_2 = 0x43,
  kDimx = 0x44,
  kDthe = 0x45,
  kColclamp = 0x46,
  // This pair starts at an odd number, unlike the other _1/_2 pairs, so the low bit of a register
  // number cannot be used to tell the context.
  kTest_1 = 0x47,
  kTest_2 = 0x48,
  kPabe = 0x49,
  kFba_1 = 0x4a,
  kFba_2 = 0x4b,
  kFrame_1 = 0x4c,
  kFrame_2 = 0x4d,
  kZbuf_1 = 0x4e,
  kZbuf_2 = 0x4f,
  kBitbltbuf = 0x50,
  kTrxpos = 0x51,
  kTrxreg = 0x52,
  kTrxdir = 0x53,
  kHwreg = 0x54,
  kSignal = 0x60,
  kFinish = 0x61,
  kLabel = 0x62,
};

// Privileged register addresses.
enum PrivReg : uint32_t {
  // These are bus addresses, a separate number space from Reg. reg_name() and describe() know only
  // the general registers, so kPmode would print as REG_12000000.
  kPmode = 0x12000000,
  kSmode1 = 0x12000010,
  kSmode2 = 0x12000020,
  kDispfb1 = 0x12000070,
  kDisplay1 = 0x12000080,
  kDispfb2 = 0x12000090,
  kDisplay2 = 0x120000a0,
  kBgcolor = 0x120000e0,
  kCsr = 0x12001000,
  kImr = 0x12001010,
  kBusdir = 0x12001040,
  kSiglblid = 0x12001080,
};

// Pixel storage formats.
enum class Psm : uint8_t {
  // A depth format is its colour counterpart plus 0x30: CT16S is 0x0a and Z16S is 0x3a. zpsm_of()
  // relies on this. A new format must also be added to psm_of() and psm_name(), and to the helpers
  // below where it applies.
  CT32 = 0x00,
  CT24 = 0x01,
  CT16 = 0x02,
  CT16S = 0x0a,
  T8 = 0x13,
  T4 = 0x14,
  T8H = 0x1b,
  T4HL = 0x24,
  T4HH = 0x2c,
  Z32 = 0x30,
  Z24 = 0x31,
  Z16 = 0x32,
  Z16S = 0x3a,
};
// A raw PSM field as a format; codes the GS does not define read as CT32.
Psm psm_of(uint64_t raw);
// ZBUF holds only the low four bits of a depth format.
inline Psm zpsm_of(uint64_t raw4) { return psm_of(0x30 | (raw4 & 0xf)); }
// The result is a string literal, so it needs no freeing; a value outside the enum gives "?".
const char* psm_name(Psm p);
// Bits per pixel of a format (CT24 and Z24 occupy 32).
inline int psm_bits(Psm p) {
  // T8H, T4HL and T4HH also reach the default: their indices live in the upper bits of 32-bit
  // pixels, so they take up 32 bits each even though the index is only 8 or 4 bits wide. Use this
  // for storage size, not for index width.
  switch (p) {
    case Psm::CT16:
    case Psm::CT16S:
    case Psm::Z16:
    case Psm::Z16S:
      return 16;
    case Psm::T8:
      return 8;
    case Psm::T4:
      return 4;
    default:
      return 32;
  }
}
// True for formats whose pixels are indices into a CLUT, both the packed ones and those kept in
// the upper bits of a 32-bit pixel.
inline bool psm_is_palette(Psm p) {
  return p == Psm::T8 || p == Psm::T4 || p == Psm::T8H || p == Psm::T4HL || p == Psm::T4HH;
}
// Both bits of 0x30 have to be set. T8 (0x13) has only 0x10 and T4HL (0x24) only 0x20, so a plain
// non-zero test would take them for depth formats.
inline bool psm_is_depth(Psm p) { return (static_cast<uint8_t>(p) & 0x30) == 0x30; }

// The enumerators follow the hardware codes and cover all eight values of the 3-bit field, so the
// cast in Prim::prim() always lands on a named one. Reordering them would change what is decoded.
enum class PrimType : uint8_t { Point, Line, LineStrip, Triangle, TriStrip, TriFan, Sprite, Invalid };
enum class ATest : uint8_t { Never, Always, Less, LEqual, Equal, GEqual, Greater, NotEqual };
enum class AFail : uint8_t { Keep, FbOnly, ZbOnly, RgbOnly };
// Numbered differently from ATest: GEqual is 2 here and 5 there, so the two must not be cast into
// each other.
enum class ZTest : uint8_t { Never, Always, GEqual, Greater };
enum class Tfx : uint8_t { Modulate, Decal, Highlight, Highlight2 };
// The order must match kWrapNames, which describe() indexes with the same 2-bit code.
enum class Wrap : uint8_t { Repeat, Clamp, RegionClamp, RegionRepeat };
enum class XDir : uint8_t { HostToLocal, LocalToHost, LocalToLocal, Off };

// PRIM, and the attribute bits PRMODE shares with it.
struct Prim {
  uint64_t raw = 0;
  PrimType prim() const { return static_cast<PrimType>(field(raw, 0, 3)); }
  bool iip() const { return bit(raw, 3); }
  bool tme() const { return bit(raw, 4); }
  bool fge() const { return bit(raw, 5); }
  bool abe() const { return bit(raw, 6); }
  bool aa1() const { return bit(raw, 7); }
  bool fst() const { return bit(raw, 8); }
  // Gives 0 or 1, fit to index RegisterFile::ctx directly, while the register names count the
  // contexts as _1 and _2.
  int ctxt() const { return static_cast<int>(field(raw, 9, 1)); }
  bool fix() const { return bit(raw, 10); }
};
// The low word holds four 8-bit channels and the high word is Q as a 32-bit float, so q()
// reinterprets bits where the others extract integers.
struct Rgbaq {
  uint64_t raw = 0;
  uint8_t r() const { return static_cast<uint8_t>(field(raw, 0, 8)); }
  uint8_t g() const { return static_cast<uint8_t>(field(raw, 8, 8)); }
  uint8_t b() const { return static_cast<uint8_t>(field(raw, 16, 8)); }
  uint8_t a() const { return static_cast<uint8_t>(field(raw, 24, 8)); }
  float q() const;
};
// Two 32-bit floats, S in the low word and T in the high one.
struct St {
  uint64_t raw = 0;
  float s() const;
  float t() const;
};
// Texel coordinates with 4 fraction bits, so a field of 0x18 means 1.5 texels.
struct Uv {
  uint64_t raw = 0;
  uint32_t u() const { return static_cast<uint32_t>(field(raw, 0, 14)); }
  uint32_t v() const { return static_cast<uint32_t>(field(raw, 16, 14)); }
};
// X and Y are fixed point with 4 fraction bits, so 0x0010 is one pixel. Z takes the whole upper
// word.
struct Xyz {  // XYZ2/XYZ3
  uint64_t raw = 0;
  uint32_t x() const { return static_cast<uint32_t>(field(raw, 0, 16)); }
  uint32_t y() const { return static_cast<uint32_t>(field(raw, 16, 16)); }
  uint32_t z() const { return static_cast<uint32_t>(field(raw, 32, 32)); }
};
// The top byte holds fog here, which leaves 24 bits for Z. The type must match the register
// written: reading an XYZF word as Xyz would put the fog value into the top of Z.
struct Xyzf {  // XYZF2/XYZF3
  uint64_t raw = 0;
  uint32_t x() const { return static_cast<uint32_t>(field(raw, 0, 16)); }
  uint32_t y() const { return static_cast<uint32_t>(field(raw, 16, 16)); }
  uint32_t z() const { return static_cast<uint32_t>(field(raw, 32, 24)); }
  uint8_t f() const { return static_cast<uint8_t>(field(raw, 56, 8)); }
};
// F sits in the top byte, the same place as in Xyzf, so both yield fog the same way.
struct Fog {
  uint64_t raw = 0;
  uint8_t f() const { return static_cast<uint8_t>(field(raw, 56, 8)); }
};
// In the same 4-fraction-bit units as vertex X and Y, and subtracted from them to get window
// coordinates: X 0x8010 with OFX 0x8000 leaves 0x10, one pixel. OFY starts at bit 32, not at bit
// 16 like a vertex Y.
struct Xyoffset {
  uint64_t raw = 0;
  uint32_t ofx() const { return static_cast<uint32_t>(field(raw, 0, 16)); }
  uint32_t ofy() const { return static_cast<uint32_t>(field(raw, 32, 16)); }
};
struct Tex0 {
  uint64_t raw = 0;
  uint32_t tbp0() const { return static_cast<uint32_t>(field(raw, 0, 14)); }
  uint32_t tbw() const { return static_cast<uint32_t>(field(raw, 14, 6)); }
  Psm psm() const { return psm_of(field(raw, 20, 6)); }
  // TW and TH are base-2 logarithms of the texture size, so 8 means 256 texels.
  uint32_t tw() const { return static_cast<uint32_t>(field(raw, 26, 4)); }
  uint32_t th() const { return static_cast<uint32_t>(field(raw, 30, 4)); }
  bool tcc() const { return bit(raw, 34); }
  Tfx tfx() const { return static_cast<Tfx>(field(raw, 35, 2)); }
  uint32_t cbp() const { return static_cast<uint32_t>(field(raw, 37, 14)); }
  // CLUT entries are CT32, CT16 or CT16S; other codes read as CT32.
  Psm cpsm() const {
    // Does not go through psm_of(), which would turn code 0x1 into CT24, a format that CLUT
    // entries cannot have.
    const uint64_t c = field(raw, 51, 4);
    return c == 0x2 ? Psm::CT16 : c == 0xa ? Psm::CT16S : Psm::CT32;
  }
  bool csm() const { return bit(raw, 55); }  // false CSM1, true CSM2
  uint32_t csa() const { return static_cast<uint32_t>(field(raw, 56, 5)); }
  uint32_t cld() const { return static_cast<uint32_t>(field(raw, 61, 3)); }
};
struct Tex1 {
  uint64_t raw = 0;
  bool lcm() const { return bit(raw, 0); }
  uint32_t mxl() const { return static_cast<uint32_t>(field(raw, 2, 3)); }
  bool mmag() const { return bit(raw, 5); }
  // Values 0 to 5 are the filter modes that describe() names; 6 and 7 are returned as they are, so
  // a caller that switches on this needs a default.
  uint32_t mmin() const { return static_cast<uint32_t>(field(raw, 6, 3)); }
  bool mtba() const { return bit(raw, 9); }
  uint32_t l() const { return static_cast<uint32_t>(field(raw, 19, 2)); }
  int32_t k() const;  // signed, 4 fraction bits
};
// Look at the wrap mode before using the limits. In region repeat, MINU and MINV act as a bit mask
// and MAXU and MAXV as the bits to set, not as a lower and an upper bound.
struct Clamp {
  uint64_t raw = 0;
  Wrap wms() const { return static_cast<Wrap>(field(raw, 0, 2)); }
  Wrap wmt() const { return static_cast<Wrap>(field(raw, 2, 2)); }
  uint32_t minu() const { return static_cast<uint32_t>(field(raw, 4, 10)); }
  uint32_t maxu() const { return static_cast<uint32_t>(field(raw, 14, 10)); }
  uint32_t minv() const { return static_cast<uint32_t>(field(raw, 24, 10)); }
  uint32_t maxv() const { return static_cast<uint32_t>(field(raw, 34, 10)); }
};
// The index i must be 0 to 2 and counts within the register, so the mip level is i + 1 for MIPTBP1
// and i + 4 for MIPTBP2. Level 5 is miptbp2.tbp(1), read from bit 20, with its width at bit 34.
struct Miptbp {  // MIPTBP1 (levels 1-3) and MIPTBP2 (levels 4-6)
  uint64_t raw = 0;
  uint32_t tbp(int i) const { return static_cast<uint32_t>(field(raw, i * 20, 14)); }
  uint32_t tbw(int i) const { return static_cast<uint32_t>(field(raw, i * 20 + 14, 6)); }
};
struct Fogcol {
  uint64_t raw = 0;
  uint8_t r() const { return static_cast<uint8_t>(field(raw, 0, 8)); }
  uint8_t g() const { return static_cast<uint8_t>(field(raw, 8, 8)); }
  uint8_t b() const { return static_cast<uint8_t>(field(raw, 16, 8)); }
};
// Supplies alpha for texels that lack a full alpha channel: TA0 for 24-bit texels and for 16-bit
// ones with their alpha bit clear, TA1 for 16-bit ones with it set.
struct Texa {
  uint64_t raw = 0;
  uint8_t ta0() const { return static_cast<uint8_t>(field(raw, 0, 8)); }
  bool aem() const { return bit(raw, 15); }
  uint8_t ta1() const { return static_cast<uint8_t>(field(raw, 32, 8)); }
};
struct Texclut {
  uint64_t raw = 0;
  uint32_t cbw() const { return static_cast<uint32_t>(field(raw, 0, 6)); }
  uint32_t cou() const { return static_cast<uint32_t>(field(raw, 6, 6)); }
  uint32_t cov() const { return static_cast<uint32_t>(field(raw, 12, 10)); }
};
struct Scanmsk {
  uint64_t raw = 0;
  uint32_t msk() const { return static_cast<uint32_t>(field(raw, 0, 2)); }
};
// Returned as signed int, so comparing with a negative window coordinate works; an unsigned bound
// would turn the coordinate into a huge number. Both ends are inclusive, so 0 and 639 span 640
// pixels.
struct Scissor {
  uint64_t raw = 0;
  int scax0() const { return static_cast<int>(field(raw, 0, 11)); }
  int scax1() const { return static_cast<int>(field(raw, 16, 11)); }
  int scay0() const { return static_cast<int>(field(raw, 32, 11)); }
  int scay1() const { return static_cast<int>(field(raw, 48, 11)); }
};
// a() to d() are raw selectors for the blend (A - B) * C + D, where a factor of 0x80 stands for
// 1.0. For 0x44 they are 0, 1, 0 and 1: source minus destination, times source alpha, plus
// destination.
struct Alpha {
  uint64_t raw = 0;
  uint32_t a() const { return static_cast<uint32_t>(field(raw, 0, 2)); }
  uint32_t b() const { return static_cast<uint32_t>(field(raw, 2, 2)); }
  uint32_t c() const { return static_cast<uint32_t>(field(raw, 4, 2)); }
  uint32_t d() const { return static_cast<uint32_t>(field(raw, 6, 2)); }
  uint8_t fix() const { return static_cast<uint8_t>(field(raw, 32, 8)); }
};
struct Dimx {
  uint64_t raw = 0;
  // Signed 3-bit entry of row y&3, column x&3.
  int dm(int row, int col) const {
    // Entries are 4 bits apart but only 3 bits wide, so the top bit of each is ignored. Row 1,
    // column 2 starts at bit 24, and a stored 5 becomes 5 - 8 = -3; results run from -4 to 3.
    // Callers must reduce row and col to 0-3 themselves, since nothing is masked here.
    const int v = static_cast<int>(field(raw, row * 16 + col * 4, 3));
    return v >= 4 ? v - 8 : v;
  }
};
struct Flag {  // DTHE, COLCLAMP, PABE, FBA, PRMODECONT: one bit 0
  uint64_t raw = 0;
  bool on() const { return bit(raw, 0); }
};
// ATST, AREF and AFAIL only have an effect while ATE is on, and DATM only while DATE is on, so
// test the enable bits first.
struct Test {
  uint64_t raw = 0;
  bool ate() const { return bit(raw, 0); }
  ATest atst() const { return static_cast<ATest>(field(raw, 1, 3)); }
  uint8_t aref() const { return static_cast<uint8_t>(field(raw, 4, 8)); }
  AFail afail() const { return static_cast<AFail>(field(raw, 12, 2)); }
  bool date() const { return bit(raw, 14); }
  bool datm() const { return bit(raw, 15); }
  bool zte() const { return bit(raw, 16); }
  ZTest ztst() const { return static_cast<ZTest>(field(raw, 17, 2)); }
};
// FBP counts in units 32 times larger than TBP0 does, so a frame at FBP 0x46 is the texture base
// 0x8c0. FBW is in units of 64 pixels: 10 means 640. Bits set in FBMSK are protected from being
// written.
struct Frame {
  uint64_t raw = 0;
  uint32_t fbp() const { return static_cast<uint32_t>(field(raw, 0, 9)); }
  uint32_t fbw() const { return static_cast<uint32_t>(field(raw, 16, 6)); }
  Psm psm() const { return psm_of(field(raw, 24, 6)); }
  uint32_t fbmsk() const { return static_cast<uint32_t>(field(raw, 32, 32)); }
};
// ZBP uses the same units as FBP. The stored 4-bit format gets its upper bits back through
// zpsm_of(), so 0xa reads as Z16S. ZMSK set means that depth is not updated.
struct Zbuf {
  uint64_t raw = 0;
  uint32_t zbp() const { return static_cast<uint32_t>(field(raw, 0, 9)); }
  Psm psm() const { return zpsm_of(field(raw, 24, 4)); }
  bool zmsk() const { return bit(raw, 32); }
};
// Source and destination of a transfer. The base pointers are 14 bits wide and in TBP0's units,
// not in the coarser ones of FBP.
struct Bitbltbuf {
  uint64_t raw = 0;
  uint32_t sbp() const { return static_cast<uint32_t>(field(raw, 0, 14)); }
  uint32_t sbw() const { return static_cast<uint32_t>(field(raw, 16, 6)); }
  Psm spsm() const { return psm_of(field(raw, 24, 6)); }
  uint32_t dbp() const { return static_cast<uint32_t>(field(raw, 32, 14)); }
  uint32_t dbw() const { return static_cast<uint32_t>(field(raw, 48, 6)); }
  Psm dpsm() const { return psm_of(field(raw, 56, 6)); }
};
struct Trxpos {
  uint64_t raw = 0;
  uint32_t ssax() const { return static_cast<uint32_t>(field(raw, 0, 11)); }
  uint32_t ssay() const { return static_cast<uint32_t>(field(raw, 16, 11)); }
  uint32_t dsax() const { return static_cast<uint32_t>(field(raw, 32, 11)); }
  uint32_t dsay() const { return static_cast<uint32_t>(field(raw, 48, 11)); }
  uint32_t dir() const { return static_cast<uint32_t>(field(raw, 59, 2)); }
};
struct Trxreg {
  uint64_t raw = 0;
  uint32_t rrw() const { return static_cast<uint32_t>(field(raw, 0, 12)); }
  uint32_t rrh() const { return static_cast<uint32_t>(field(raw, 32, 12)); }
};
struct Trxdir {
  uint64_t raw = 0;
  XDir xdir() const { return static_cast<XDir>(field(raw, 0, 2)); }
};
// IDMSK chooses which bits of ID take effect: bits set in the mask are replaced in the matching
// half of SIGLBLID and the others keep their old value.
struct SignalReg {  // SIGNAL and LABEL
  uint64_t raw = 0;
  uint32_t id() const { return static_cast<uint32_t>(field(raw, 0, 32)); }
  uint32_t idmsk() const { return static_cast<uint32_t>(field(raw, 32, 32)); }
};

// Privileged registers.
struct Pmode {
  uint64_t raw = 0;
  bool en1() const { return bit(raw, 0); }
  bool en2() const { return bit(raw, 1); }
  bool mmod() const { return bit(raw, 5); }  // true: blend with ALP
  bool amod() const { return bit(raw, 6); }
  bool slbg() const { return bit(raw, 7); }  // true: blend with BGCOLOR
  uint8_t alp() const { return static_cast<uint8_t>(field(raw, 8, 8)); }
};
struct Smode2 {
  uint64_t raw = 0;
  bool interlace() const { return bit(raw, 0); }
  bool ffmd() const { return bit(raw, 1); }  // true: FRAME, each field reads every line
  uint32_t dpms() const { return static_cast<uint32_t>(field(raw, 2, 2)); }
};
// Holds the same kind of data as FRAME at other positions: FBW starts at bit 9 here and at bit 16
// there, so the raw words are not interchangeable. PSM has only 5 bits, so the depth formats,
// which start at 0x30, cannot appear.
struct Dispfb {
  uint64_t raw = 0;
  uint32_t fbp() const { return static_cast<uint32_t>(field(raw, 0, 9)); }
  uint32_t fbw() const { return static_cast<uint32_t>(field(raw, 9, 6)); }
  Psm psm() const { return psm_of(field(raw, 15, 5)); }
  uint32_t dbx() const { return static_cast<uint32_t>(field(raw, 32, 11)); }
  uint32_t dby() const { return static_cast<uint32_t>(field(raw, 43, 11)); }
};
// The sizes and magnifications are stored minus one. DW 2559 with MAGH 3 means (2559 + 1) / (3 +
// 1) = 640 pixels across.
struct Display {
  uint64_t raw = 0;
  uint32_t dx() const { return static_cast<uint32_t>(field(raw, 0, 12)); }
  uint32_t dy() const { return static_cast<uint32_t>(field(raw, 12, 11)); }
  uint32_t magh() const { return static_cast<uint32_t>(field(raw, 23, 4)); }
  uint32_t magv() const { return static_cast<uint32_t>(field(raw, 27, 2)); }
  uint32_t dw() const { return static_cast<uint32_t>(field(raw, 32, 12)); }
  uint32_t dh() const { return static_cast<uint32_t>(field(raw, 44, 11)); }
};
struct Bgcolor {
  uint64_t raw = 0;
  uint8_t r() const { return static_cast<uint8_t>(field(raw, 0, 8)); }
  uint8_t g() const { return static_cast<uint8_t>(field(raw, 8, 8)); }
  uint8_t b() const { return static_cast<uint8_t>(field(raw, 16, 8)); }
};
// CSR bits.
enum : uint64_t {
  // The enum has no name and is unscoped, so these masks combine with | and test against the
  // 64-bit csr without casts.
  kCsrSignal = 1u << 0,
  kCsrFinish = 1u << 1,
  kCsrHsint = 1u << 2,
  kCsrVsint = 1u << 3,
  kCsrEdwint = 1u << 4,
  kCsrFlush = 1u << 8,
  kCsrReset = 1u << 9,
  kCsrNfield = 1u << 12,
  kCsrField = 1u << 13,
  kCsrFifoEmpty = 1u << 14,
};

// Guards the rule that a register type is nothing but its raw word; another data member in one of
// these would break the build.
static_assert(sizeof(Prim) == 8 && sizeof(Tex0) == 8 && sizeof(Test) == 8 && sizeof(Frame) == 8);

// The registers of one drawing context (the pairs PRIM.CTXT selects).
struct Context {
  Xyoffset xyoffset;  // 0x18/0x19
  // A TEX2 write may replace only bits 20-25 (PSM) and 37-63 (CBP up to CLD); base, width, size,
  // TCC and TFX have to survive it.
  Tex0 tex0;          // 0x06/0x07 (TEX2 0x16/0x17 writes part of it)
  Tex1 tex1;          // 0x14/0x15
  Clamp clamp;        // 0x08/0x09
  Miptbp miptbp1;     // 0x34/0x35
  Miptbp miptbp2;     // 0x36/0x37
  Scissor scissor;    // 0x40/0x41
  Alpha alpha;        // 0x42/0x43
  Test test;          // 0x47/0x48
  Flag fba;           // 0x4a/0x4b
  Frame frame;        // 0x4c/0x4d
  Zbuf zbuf;          // 0x4e/0x4f
};

// Every register of the GS.
struct RegisterFile {
  // All members start at zero through their own initializers. The vertex registers XYZ2, XYZ3,
  // XYZF2 and XYZF3 have no member, so a vertex position cannot be read back from here.
  Prim prim;            // 0x00
  Rgbaq rgbaq;          // 0x01
  St st;                // 0x02
  Uv uv;                // 0x03
  Fog fog;              // 0x0a
  Context ctx[2];       // the paired registers
  Flag prmodecont;      // 0x1a (on: attributes from PRIM)
  // Reuses Prim because the attribute bits line up, but its prim() is not meaningful: the
  // primitive type comes from PRIM even when PRMODE supplies the attributes.
  Prim prmode;          // 0x1b
  Texclut texclut;      // 0x1c
  Scanmsk scanmsk;      // 0x22
  Texa texa;            // 0x3b
  Fogcol fogcol;        // 0x3d
  Dimx dimx;            // 0x44
  Flag dthe;            // 0x45
  Flag colclamp;        // 0x46
  Flag pabe;            // 0x49
  Bitbltbuf bitbltbuf;  // 0x50
  Trxpos trxpos;        // 0x51
  Trxreg trxreg;        // 0x52
  Trxdir trxdir;        // 0x53
  SignalReg signal;     // 0x60
  uint64_t finish = 0;  // 0x61
  SignalReg label;      // 0x62

  Pmode pmode;                   // 0x12000000
  uint64_t smode1 = 0;           // 0x12000010
  Smode2 smode2;                 // 0x12000020
  // Index 0 is display circuit 1 and index 1 is circuit 2. Their addresses alternate with those of
  // display, so neither array is a contiguous address range.
  Dispfb dispfb[2];              // 0x12000070, 0x12000090
  Display display[2];            // 0x12000080, 0x120000a0
  Bgcolor bgcolor;               // 0x120000e0
  uint64_t csr = 0;              // 0x12001000 (the event bits; FIELD and FIFO are added on reads)
  uint64_t imr = 0;              // 0x12001010
  uint64_t busdir = 0;           // 0x12001040
  uint64_t siglblid = 0;         // 0x12001080: SIGID 0-31, LBLID 32-63
  // Sixteen entries give room for one per 0x10 step of that address range.
  uint64_t other_priv[16] = {};  // the rest of 0x12000000-0x120000f0, kept as written
};

// A register write shown with every field, e.g. "TEST_1 ATE=1 ATST=GEQUAL ...".
std::string describe(uint32_t reg, uint64_t value);
// The name of a general register ("TEX0_1"), or "REG_xx".
std::string reg_name(uint32_t reg);

}  // namespace gs
