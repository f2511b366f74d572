/*
 * Holds gs::describe and gs::reg_name to bit ranges written out in this file. The first test walks
 * that table: parse splits each printed line into keys and values, and field_of says which value a
 * lone set bit should change. An index into a register's field list doubles as an index into the
 * printed values, so the table's order must match the printer's. The second test compares whole
 * lines for chosen words, which pins down mode names, number formats and spacing.
 */
#include "platform/gs/regs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Both ends count, so {"PSM", 20, 25} is 25 - 20 + 1 = 6 bits wide.
struct Field {
  const char* name;
  int lo, hi;  // bits, inclusive
};
struct RegFields {
  uint32_t reg;
  const char* name;
  std::vector<Field> fields;  // empty: the printer shows the raw word
};

// PRIM must stay the first entry: PRMODE reuses this list from its second entry on.
const std::vector<Field> kPrim = {{"PRIM", 0, 2}, {"IIP", 3, 3}, {"TME", 4, 4},  {"FGE", 5, 5},  {"ABE", 6, 6},
                                  {"AA1", 7, 7},  {"FST", 8, 8}, {"CTXT", 9, 9}, {"FIX", 10, 10}};
// TH covers bits 30 to 33, across the middle of the 64-bit word, so neither 32-bit half holds it
// alone.
const std::vector<Field> kTex0 = {{"TBP0", 0, 13},  {"TBW", 14, 19}, {"PSM", 20, 25}, {"TW", 26, 29},
                                  {"TH", 30, 33},   {"TCC", 34, 34}, {"TFX", 35, 36}, {"CBP", 37, 50},
                                  {"CPSM", 51, 54}, {"CSM", 55, 55}, {"CSA", 56, 60}, {"CLD", 61, 63}};
const std::vector<Field> kClamp = {{"WMS", 0, 1},    {"WMT", 2, 3},    {"MINU", 4, 13},
                                   {"MAXU", 14, 23}, {"MINV", 24, 33}, {"MAXV", 34, 43}};
// Bits 1, 10 to 18, 21 to 31 and 44 to 63 belong to no field; setting one of them must leave the
// printed line unchanged.
const std::vector<Field> kTex1 = {{"LCM", 0, 0},  {"MXL", 2, 4}, {"MMAG", 5, 5}, {"MMIN", 6, 8},
                                  {"MTBA", 9, 9}, {"L", 19, 20}, {"K", 32, 43}};
// The entries sit at the same bits as their namesakes in kTex0; the bits of the other TEX0 fields
// must have no effect here.
const std::vector<Field> kTex2 = {{"PSM", 20, 25}, {"CBP", 37, 50}, {"CPSM", 51, 54},
                                  {"CSM", 55, 55}, {"CSA", 56, 60}, {"CLD", 61, 63}};
const std::vector<Field> kXyoffset = {{"OFX", 0, 15}, {"OFY", 32, 47}};
const std::vector<Field> kMip1 = {{"TBP1", 0, 13},  {"TBW1", 14, 19}, {"TBP2", 20, 33},
                                  {"TBW2", 34, 39}, {"TBP3", 40, 53}, {"TBW3", 54, 59}};
const std::vector<Field> kMip2 = {{"TBP4", 0, 13},  {"TBW4", 14, 19}, {"TBP5", 20, 33},
                                  {"TBW5", 34, 39}, {"TBP6", 40, 53}, {"TBW6", 54, 59}};
const std::vector<Field> kScissor = {{"SCAX0", 0, 10}, {"SCAX1", 16, 26}, {"SCAY0", 32, 42}, {"SCAY1", 48, 58}};
const std::vector<Field> kAlpha = {{"A", 0, 1}, {"B", 2, 3}, {"C", 4, 5}, {"D", 6, 7}, {"FIX", 32, 39}};
const std::vector<Field> kTest = {{"ATE", 0, 0},    {"ATST", 1, 3},   {"AREF", 4, 11}, {"AFAIL", 12, 13},
                                  {"DATE", 14, 14}, {"DATM", 15, 15}, {"ZTE", 16, 16}, {"ZTST", 17, 18}};
const std::vector<Field> kFrame = {{"FBP", 0, 8}, {"FBW", 16, 21}, {"PSM", 24, 29}, {"FBMSK", 32, 63}};
// PSM has four bits here against six in FRAME, so the printer has to read 2 as PSMZ16, as the
// second test expects.
const std::vector<Field> kZbuf = {{"ZBP", 0, 8}, {"PSM", 24, 27}, {"ZMSK", 32, 32}};
// Z gives up its top 8 bits to F; in kXyz it fills the whole upper half.
const std::vector<Field> kXyzf = {{"X", 0, 15}, {"Y", 16, 31}, {"Z", 32, 55}, {"F", 56, 63}};
const std::vector<Field> kXyz = {{"X", 0, 15}, {"Y", 16, 31}, {"Z", 32, 63}};
const std::vector<Field> kId = {{"ID", 0, 31}, {"IDMSK", 32, 63}};

// Every general register, with its fields as the hardware lays them out.
std::vector<RegFields> all_registers() {
  // PRMODE's braces choose the vector's iterator-range constructor and drop the PRIM entry, so its
  // bits 0 to 2 must change nothing.
  return {
      {gs::kPrim, "PRIM", kPrim},
      {gs::kRgbaq, "RGBAQ", {{"R", 0, 7}, {"G", 8, 15}, {"B", 16, 23}, {"A", 24, 31}, {"Q", 32, 63}}},
      {gs::kSt, "ST", {{"S", 0, 31}, {"T", 32, 63}}},
      {gs::kUv, "UV", {{"U", 0, 13}, {"V", 16, 29}}},
      {gs::kXyzf2, "XYZF2", kXyzf},
      {gs::kXyz2, "XYZ2", kXyz},
      {gs::kTex0_1, "TEX0_1", kTex0},
      {gs::kTex0_2, "TEX0_2", kTex0},
      {gs::kClamp_1, "CLAMP_1", kClamp},
      {gs::kClamp_2, "CLAMP_2", kClamp},
      {gs::kFog, "FOG", {{"F", 56, 63}}},
      {gs::kXyzf3, "XYZF3", kXyzf},
      {gs::kXyz3, "XYZ3", kXyz},
      {gs::kTex1_1, "TEX1_1", kTex1},
      {gs::kTex1_2, "TEX1_2", kTex1},
      {gs::kTex2_1, "TEX2_1", kTex2},
      {gs::kTex2_2, "TEX2_2", kTex2},
      {gs::kXyoffset_1, "XYOFFSET_1", kXyoffset},
      {gs::kXyoffset_2, "XYOFFSET_2", kXyoffset},
      {gs::kPrmodecont, "PRMODECONT", {{"AC", 0, 0}}},
      {gs::kPrmode, "PRMODE", {kPrim.begin() + 1, kPrim.end()}},
      {gs::kTexclut, "TEXCLUT", {{"CBW", 0, 5}, {"COU", 6, 11}, {"COV", 12, 21}}},
      {gs::kScanmsk, "SCANMSK", {{"MSK", 0, 1}}},
      {gs::kMiptbp1_1, "MIPTBP1_1", kMip1},
      {gs::kMiptbp1_2, "MIPTBP1_2", kMip1},
      {gs::kMiptbp2_1, "MIPTBP2_1", kMip2},
      {gs::kMiptbp2_2, "MIPTBP2_2", kMip2},
      {gs::kTexa, "TEXA", {{"TA0", 0, 7}, {"AEM", 15, 15}, {"TA1", 32, 39}}},
      {gs::kFogcol, "FOGCOL", {{"FCR", 0, 7}, {"FCG", 8, 15}, {"FCB", 16, 23}}},
      {gs::kTexflush, "TEXFLUSH", {}},
      {gs::kScissor_1, "SCISSOR_1", kScissor},
      {gs::kScissor_2, "SCISSOR_2", kScissor},
      {gs::kAlpha_1, "ALPHA_1", kAlpha},
      {gs::kAlpha_2, "ALPHA_2", kAlpha},
      {gs::kDimx, "DIMX", {}},
      {gs::kDthe, "DTHE", {{"DTHE", 0, 0}}},
      {gs::kColclamp, "COLCLAMP", {{"CLAMP", 0, 0}}},
      {gs::kTest_1, "TEST_1", kTest},
      {gs::kTest_2, "TEST_2", kTest},
      {gs::kPabe, "PABE", {{"PABE", 0, 0}}},
      {gs::kFba_1, "FBA_1", {{"FBA", 0, 0}}},
      {gs::kFba_2, "FBA_2", {{"FBA", 0, 0}}},
      {gs::kFrame_1, "FRAME_1", kFrame},
      {gs::kFrame_2, "FRAME_2", kFrame},
      {gs::kZbuf_1, "ZBUF_1", kZbuf},
      {gs::kZbuf_2, "ZBUF_2", kZbuf},
      {gs::kBitbltbuf,
       "BITBLTBUF",
       {{"SBP", 0, 13}, {"SBW", 16, 21}, {"SPSM", 24, 29}, {"DBP", 32, 45}, {"DBW", 48, 53}, {"DPSM", 56, 61}}},
      {gs::kTrxpos, "TRXPOS", {{"SSAX", 0, 10}, {"SSAY", 16, 26}, {"DSAX", 32, 42}, {"DSAY", 48, 58}, {"DIR", 59, 60}}},
      {gs::kTrxreg, "TRXREG", {{"RRW", 0, 11}, {"RRH", 32, 43}}},
      {gs::kTrxdir, "TRXDIR", {{"XDIR", 0, 1}}},
      {gs::kHwreg, "HWREG", {}},
      {gs::kSignal, "SIGNAL", kId},
      {gs::kFinish, "FINISH", {}},
      {gs::kLabel, "LABEL", kId},
  };
}

struct Printed {
  std::string name;
  // Both vectors grow together, so keys[i] and values[i] come from the same token.
  std::vector<std::string> keys, values;  // a raw word prints as one value with the key ""
};

// Expects single spaces between tokens: "PRIM PRIM=TRISTRIP IIP=0" gives the name PRIM, keys PRIM
// and IIP, values TRISTRIP and 0. Text without a space is all name and leaves both vectors empty.
Printed parse(const std::string& text) {
  Printed p;
  size_t at = text.find(' ');
  p.name = text.substr(0, at);
  while (at != std::string::npos) {
    const size_t next = text.find(' ', at + 1);
    // at stands on the space before the token, so the length next - at - 1 leaves out both spaces;
    // the last token runs to the end of the text.
    const std::string tok = text.substr(at + 1, next == std::string::npos ? std::string::npos : next - at - 1);
    const size_t eq = tok.find('=');
    p.keys.push_back(eq == std::string::npos ? "" : tok.substr(0, eq));
    p.values.push_back(eq == std::string::npos ? tok : tok.substr(eq + 1));
    at = next;
  }
  return p;
}

// The field that holds bit b, or -1.
int field_of(const RegFields& r, int b) {
  // The ranges of one register don't overlap, so the first match is the only one.
  for (size_t i = 0; i < r.fields.size(); ++i)
    if (b >= r.fields[i].lo && b <= r.fields[i].hi) return static_cast<int>(i);
  return -1;
}

// Every register the printer names shows every field, each from its own bits:
// a single set bit changes exactly the field that holds it, and a field of
// all ones reads as its largest value.
TEST(GsDescribe, EveryRegisterShowsEachFieldFromItsOwnBits) {
  for (const RegFields& r : all_registers()) {
    SCOPED_TRACE(r.name);
    // The line for zero is the baseline that each single-bit line is compared with.
    const Printed zero = parse(gs::describe(r.reg, 0));
    EXPECT_EQ(zero.name, r.name);
    EXPECT_EQ(gs::reg_name(r.reg), r.name);
    std::vector<std::string> names;
    for (const Field& f : r.fields) names.push_back(f.name);
    // A raw word parses as one value under an empty key, so the expected list needs that one key
    // too.
    if (r.fields.empty()) names.push_back("");
    // Order counts as well as names. This must stop the test on a mismatch, because the loops
    // below index the printed values by field number.
    ASSERT_EQ(zero.keys, names);

    for (int b = 0; b < 64; ++b) {
      // The one has to be 64 bits wide, as shifting an int by up to 63 is undefined.
      const Printed one = parse(gs::describe(r.reg, uint64_t{1} << b));
      // Collects each value that differs from the baseline. A mode field passes only if its
      // single-bit codes print differently from code 0, and a float field only if a lone sign bit,
      // which is -0, prints differently from 0.
      std::vector<int> changed;
      for (size_t i = 0; i < one.values.size(); ++i)
        if (one.values[i] != zero.values[i]) changed.push_back(static_cast<int>(i));
      // In a raw word each bit shows in the only value, index 0. For TEX1, bit 3 gives index 1
      // (MXL) and bit 1 gives -1, which means that no value may change.
      const int f = r.fields.empty() ? 0 : field_of(r, b);
      EXPECT_EQ(changed, f < 0 ? std::vector<int>{} : std::vector<int>{f}) << "bit " << b;
    }
    for (size_t i = 0; i < r.fields.size(); ++i) {
      const Field& f = r.fields[i];
      const int bits = f.hi - f.lo + 1;
      // Shifting a 64-bit one by 64 is undefined, hence the separate case. TEX1's K, bits 32 to
      // 43, has 12 bits, so ones is 0xfff and goes in at bit 32.
      const uint64_t ones = bits == 64 ? ~uint64_t{0} : ((uint64_t{1} << bits) - 1);
      const Printed all = parse(gs::describe(r.reg, ones << f.lo));
      const std::string& v = all.values[i];
      char* end = nullptr;
      // Base 0 accepts both decimal and 0x-prefixed text, since the printer uses both.
      const unsigned long long n = std::strtoull(v.c_str(), &end, 0);
      // end reaches the terminator only if the whole text was an integer. Mode names stop the
      // parse early, and so does a float field, where all ones is a NaN.
      if (*end == '\0') {  // a number, not a mode's name
        EXPECT_EQ(n, ones) << f.name << "=" << v;
      }
    }
  }
}

// In the first case 0x154 has bits 2, 4, 6 and 8 set: type 4 (TRISTRIP), TME, ABE and FST. In the
// second, 0x5000d holds ATE = 1, ATST = 6, ZTE = 1 and ZTST = 2.
TEST(GsDescribe, ModesAndFloatsReadAsTheirNames) {
  struct Case {
    uint32_t reg;
    uint64_t value;
    const char* text;
  } cases[] = {
      {gs::kPrim, 0x154, "PRIM PRIM=TRISTRIP IIP=0 TME=1 FGE=0 ABE=1 AA1=0 FST=1 CTXT=0 FIX=0"},
      {gs::kTest_1, 0x5000d, "TEST_1 ATE=1 ATST=GREATER AREF=0x0 AFAIL=KEEP DATE=0 DATM=0 ZTE=1 ZTST=GEQUAL"},
      {gs::kAlpha_2, 0x8000000044ull, "ALPHA_2 A=Cs B=Cd C=As D=Cd FIX=0x80"},
      {gs::kTex0_1, 0x13ull << 20 | 1ull << 35 | 1ull << 55,
       "TEX0_1 TBP0=0x0 TBW=0x0 PSM=PSMT8 TW=0x0 TH=0x0 TCC=0 TFX=DECAL CBP=0x0 CPSM=PSMCT32 CSM=CSM2 CSA=0x0 CLD=0"},
      {gs::kZbuf_2, 0x2ull << 24 | 1ull << 32, "ZBUF_2 ZBP=0x0 PSM=PSMZ16 ZMSK=1"},
      {gs::kClamp_1, 0x6, "CLAMP_1 WMS=REGION_CLAMP WMT=CLAMP MINU=0x0 MAXU=0x0 MINV=0x0 MAXV=0x0"},
      {gs::kTrxdir, 2, "TRXDIR XDIR=LOCAL_TO_LOCAL"},
      {gs::kScanmsk, 3, "SCANMSK MSK=SKIP_ODD"},
      {gs::kRgbaq, 0x3f800000'80402010ull, "RGBAQ R=0x10 G=0x20 B=0x40 A=0x80 Q=1"},
      {gs::kSt, 0x40000000'3f000000ull, "ST S=0.5 T=2"},
      {gs::kFinish, 0x1234, "FINISH 0x0000000000001234"},
  };
  for (const Case& c : cases) EXPECT_EQ(gs::describe(c.reg, c.value), c.text);
  // A number without a register name falls back to REG_ and its hex digits.
  EXPECT_EQ(gs::reg_name(0x7f), "REG_7f");
}

}  // namespace
