/*
 * Turns raw GS register writes into readable text and holds the decoders that regs.h only
 * declares. A register number picks a static table of bit fields; describe() walks that table,
 * cuts each field out of the 64-bit value with field(), and prints it as a mode name, a pixel
 * format or a number. reg_name() uses the same tables for the base name and adds the vertex digit
 * or context suffix. The tables are built once and only read afterwards. A register with no table,
 * or with an empty one, still prints, with its value as raw hex.
 */
#include "platform/gs/regs.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <vector>

namespace gs {

// Accepts only codes that have an enumerator in Psm, so the cast cannot produce an unnamed format.
// This list, the enum and psm_name() must change together: a code added only to the enum would
// still come back as CT32. For example 0x14 gives T4, while 0x03 gives CT32.
Psm psm_of(uint64_t raw) {
  switch (raw) {
    case 0x00:
    case 0x01:
    case 0x02:
    case 0x0a:
    case 0x13:
    case 0x14:
    case 0x1b:
    case 0x24:
    case 0x2c:
    case 0x30:
    case 0x31:
    case 0x32:
    case 0x3a:
      return static_cast<Psm>(raw);
    default:
      return Psm::CT32;
  }
}

const char* psm_name(Psm p) {
  // There is no default label, so a compiler that checks enum switches can point out a format
  // missing here. A Psm cast from an undefined code falls through to the "?" below.
  switch (p) {
    case Psm::CT32:
      return "PSMCT32";
    case Psm::CT24:
      return "PSMCT24";
    case Psm::CT16:
      return "PSMCT16";
    case Psm::CT16S:
      return "PSMCT16S";
    case Psm::T8:
      return "PSMT8";
    case Psm::T4:
      return "PSMT4";
    case Psm::T8H:
      return "PSMT8H";
    case Psm::T4HL:
      return "PSMT4HL";
    case Psm::T4HH:
      return "PSMT4HH";
    case Psm::Z32:
      return "PSMZ32";
    case Psm::Z24:
      return "PSMZ24";
    case Psm::Z16:
      return "PSMZ16";
    case Psm::Z16S:
      return "PSMZ16S";
  }
  return "?";
}

namespace {
float as_float(uint32_t bits) {
  float f;
  // Copies the bit pattern instead of converting the number: 0x3f800000 becomes 1.0f, not
  // 1065353216.0f. Going through memcpy avoids the undefined behaviour of reading an integer
  // through a float pointer.
  std::memcpy(&f, &bits, 4);
  return f;
}
}  // namespace

float Rgbaq::q() const { return as_float(static_cast<uint32_t>(raw >> 32)); }
// The cast to 32 bits drops the upper word, which holds T, so no mask is needed.
float St::s() const { return as_float(static_cast<uint32_t>(raw)); }
float St::t() const { return as_float(static_cast<uint32_t>(raw >> 32)); }
int32_t Tex1::k() const {
  // The 12 bits are two's complement, so codes from 0x800 up stand for negative numbers and range
  // over -2048 to 2047. With 4 fraction bits, 0xff0 is 4080 - 4096 = -16, which means -1.0.
  const int32_t v = static_cast<int32_t>(field(raw, 32, 12));
  return v >= 0x800 ? v - 0x1000 : v;
}

namespace {

// One bit field of a register: bits lo to lo + bits - 1 of the 64-bit word. The position in values
// is the field's numeric value, so the order matters; an empty list makes describe() print a
// number or, for names ending in PSM, a format.
struct FieldDesc {
  const char* name;
  int lo, bits;
  std::vector<const char*> values;  // names of the field's values, if it is a mode
};
// Fields are printed in the order listed here. An empty list sends describe() to its raw path.
struct RegDesc {
  const char* name;
  std::vector<FieldDesc> fields;
};

// Indexed by the 3-bit PRIM code, in the same order as PrimType; code 7 prints as RESERVED.
const std::vector<const char*> kPrimNames = {"POINT",    "LINE",   "LINESTRIP", "TRIANGLE",
                                             "TRISTRIP", "TRIFAN", "SPRITE",    "RESERVED"};
const std::vector<const char*> kWrapNames = {"REPEAT", "CLAMP", "REGION_CLAMP", "REGION_REPEAT"};

const std::vector<FieldDesc>& prim_fields() {
  // PRIM has to stay the first entry, because the PRMODE table is made by skipping exactly one
  // element.
  static const std::vector<FieldDesc> f = {{"PRIM", 0, 3, kPrimNames}, {"IIP", 3, 1, {}},  {"TME", 4, 1, {}},
                                           {"FGE", 5, 1, {}},          {"ABE", 6, 1, {}},  {"AA1", 7, 1, {}},
                                           {"FST", 8, 1, {}},          {"CTXT", 9, 1, {}}, {"FIX", 10, 1, {}}};
  return f;
}

// Finds the field table of a register, or nullptr for a number without one. The tables are
// function-local statics, all built on the first call, so the returned pointers stay valid
// afterwards and callers must not free them. Registers with the same layout share one table, which
// therefore holds only the common part of the name.
const RegDesc* desc_of(uint32_t reg) {
  // Q is left out because it is a float and the table can only express integers; describe()
  // appends it for this register.
  static const RegDesc rgbaq{"RGBAQ", {{"R", 0, 8, {}}, {"G", 8, 8, {}}, {"B", 16, 8, {}}, {"A", 24, 8, {}}}};
  // Left without fields because S and T are floats; describe() formats them itself.
  static const RegDesc st{"ST", {}};
  static const RegDesc uv{"UV", {{"U", 0, 14, {}}, {"V", 16, 14, {}}}};
  static const RegDesc xyzf{"XYZF", {{"X", 0, 16, {}}, {"Y", 16, 16, {}}, {"Z", 32, 24, {}}, {"F", 56, 8, {}}}};
  static const RegDesc xyz{"XYZ", {{"X", 0, 16, {}}, {"Y", 16, 16, {}}, {"Z", 32, 32, {}}}};
  // TH covers bits 30 to 33 and so crosses the middle of the word. Fields must be cut from the
  // full 64-bit value, not from two 32-bit halves.
  static const RegDesc tex0{"TEX0",
                            {{"TBP0", 0, 14, {}},
                             {"TBW", 14, 6, {}},
                             {"PSM", 20, 6, {}},
                             {"TW", 26, 4, {}},
                             {"TH", 30, 4, {}},
                             {"TCC", 34, 1, {}},
                             {"TFX", 35, 2, {"MODULATE", "DECAL", "HIGHLIGHT", "HIGHLIGHT2"}},
                             {"CBP", 37, 14, {}},
                             {"CPSM", 51, 4, {}},
                             {"CSM", 55, 1, {"CSM1", "CSM2"}},
                             {"CSA", 56, 5, {}},
                             {"CLD", 61, 3, {}}}};
  static const RegDesc clamp{"CLAMP",
                             {{"WMS", 0, 2, kWrapNames},
                              {"WMT", 2, 2, kWrapNames},
                              {"MINU", 4, 10, {}},
                              {"MAXU", 14, 10, {}},
                              {"MINV", 24, 10, {}},
                              {"MAXV", 34, 10, {}}}};
  static const RegDesc fog{"FOG", {{"F", 56, 8, {}}}};
  static const RegDesc tex1{"TEX1",
                            {{"LCM", 0, 1, {}},
                             {"MXL", 2, 3, {}},
                             {"MMAG", 5, 1, {"NEAREST", "LINEAR"}},
                             {"MMIN",
                              6,
                              3,
                              {"NEAREST", "LINEAR", "NEAREST_MIPMAP_NEAREST", "NEAREST_MIPMAP_LINEAR",
                               "LINEAR_MIPMAP_NEAREST", "LINEAR_MIPMAP_LINEAR", "6", "7"}},
                             {"MTBA", 9, 1, {}},
                             {"L", 19, 2, {}},
                             {"K", 32, 12, {}}}};
  // Each field sits at the same position as in TEX0, which lets a TEX2 write replace just those
  // bits of TEX0.
  static const RegDesc tex2{"TEX2",
                            {{"PSM", 20, 6, {}},
                             {"CBP", 37, 14, {}},
                             {"CPSM", 51, 4, {}},
                             {"CSM", 55, 1, {"CSM1", "CSM2"}},
                             {"CSA", 56, 5, {}},
                             {"CLD", 61, 3, {}}}};
  static const RegDesc xyoffset{"XYOFFSET", {{"OFX", 0, 16, {}}, {"OFY", 32, 16, {}}}};
  static const RegDesc prmodecont{"PRMODECONT", {{"AC", 0, 1, {}}}};
  static const RegDesc prim{"PRIM", prim_fields()};
  // Copies everything after the PRIM entry, so PRMODE prints its attribute bits but not bits 0-2.
  static const RegDesc prmode{"PRMODE", {prim_fields().begin() + 1, prim_fields().end()}};
  static const RegDesc texclut{"TEXCLUT", {{"CBW", 0, 6, {}}, {"COU", 6, 6, {}}, {"COV", 12, 10, {}}}};
  static const RegDesc scanmsk{"SCANMSK", {{"MSK", 0, 2, {"NORMAL", "RESERVED", "SKIP_EVEN", "SKIP_ODD"}}}};
  static const RegDesc miptbp1{"MIPTBP1",
                               {{"TBP1", 0, 14, {}},
                                {"TBW1", 14, 6, {}},
                                {"TBP2", 20, 14, {}},
                                {"TBW2", 34, 6, {}},
                                {"TBP3", 40, 14, {}},
                                {"TBW3", 54, 6, {}}}};
  static const RegDesc miptbp2{"MIPTBP2",
                               {{"TBP4", 0, 14, {}},
                                {"TBW4", 14, 6, {}},
                                {"TBP5", 20, 14, {}},
                                {"TBW5", 34, 6, {}},
                                {"TBP6", 40, 14, {}},
                                {"TBW6", 54, 6, {}}}};
  static const RegDesc texa{"TEXA", {{"TA0", 0, 8, {}}, {"AEM", 15, 1, {}}, {"TA1", 32, 8, {}}}};
  static const RegDesc fogcol{"FOGCOL", {{"FCR", 0, 8, {}}, {"FCG", 8, 8, {}}, {"FCB", 16, 8, {}}}};
  static const RegDesc texflush{"TEXFLUSH", {}};
  static const RegDesc scissor{
      "SCISSOR", {{"SCAX0", 0, 11, {}}, {"SCAX1", 16, 11, {}}, {"SCAY0", 32, 11, {}}, {"SCAY1", 48, 11, {}}}};
  // A, B and D choose from the same sources, while C chooses a factor and has its own list. A
  // value of 0x44 reads as A=Cs B=Cd C=As D=Cd.
  static const std::vector<const char*> abd = {"Cs", "Cd", "0", "RESERVED"};
  static const RegDesc alpha{"ALPHA",
                             {{"A", 0, 2, abd},
                              {"B", 2, 2, abd},
                              {"C", 4, 2, {"As", "Ad", "FIX", "RESERVED"}},
                              {"D", 6, 2, abd},
                              {"FIX", 32, 8, {}}}};
  static const RegDesc dimx{"DIMX", {}};
  static const RegDesc dthe{"DTHE", {{"DTHE", 0, 1, {}}}};
  static const RegDesc colclamp{"COLCLAMP", {{"CLAMP", 0, 1, {}}}};
  static const RegDesc test{
      "TEST",
      {{"ATE", 0, 1, {}},
       {"ATST", 1, 3, {"NEVER", "ALWAYS", "LESS", "LEQUAL", "EQUAL", "GEQUAL", "GREATER", "NOTEQUAL"}},
       {"AREF", 4, 8, {}},
       {"AFAIL", 12, 2, {"KEEP", "FB_ONLY", "ZB_ONLY", "RGB_ONLY"}},
       {"DATE", 14, 1, {}},
       {"DATM", 15, 1, {}},
       {"ZTE", 16, 1, {}},
       {"ZTST", 17, 2, {"NEVER", "ALWAYS", "GEQUAL", "GREATER"}}}};
  static const RegDesc pabe{"PABE", {{"PABE", 0, 1, {}}}};
  static const RegDesc fba{"FBA", {{"FBA", 0, 1, {}}}};
  static const RegDesc frame{"FRAME",
                             {{"FBP", 0, 9, {}}, {"FBW", 16, 6, {}}, {"PSM", 24, 6, {}}, {"FBMSK", 32, 32, {}}}};
  // PSM is only 4 bits wide here, and describe() restores the upper bits before it looks up the
  // name.
  static const RegDesc zbuf{"ZBUF", {{"ZBP", 0, 9, {}}, {"PSM", 24, 4, {}}, {"ZMSK", 32, 1, {}}}};
  static const RegDesc bitbltbuf{"BITBLTBUF",
                                 {{"SBP", 0, 14, {}},
                                  {"SBW", 16, 6, {}},
                                  {"SPSM", 24, 6, {}},
                                  {"DBP", 32, 14, {}},
                                  {"DBW", 48, 6, {}},
                                  {"DPSM", 56, 6, {}}}};
  static const RegDesc trxpos{
      "TRXPOS",
      {{"SSAX", 0, 11, {}}, {"SSAY", 16, 11, {}}, {"DSAX", 32, 11, {}}, {"DSAY", 48, 11, {}}, {"DIR", 59, 2, {}}}};
  static const RegDesc trxreg{"TRXREG", {{"RRW", 0, 12, {}}, {"RRH", 32, 12, {}}}};
  static const RegDesc trxdir{"TRXDIR", {{"XDIR", 0, 2, {"HOST_TO_LOCAL", "LOCAL_TO_HOST", "LOCAL_TO_LOCAL", "OFF"}}}};
  static const RegDesc hwreg{"HWREG", {}};
  static const RegDesc signal{"SIGNAL", {{"ID", 0, 32, {}}, {"IDMSK", 32, 32, {}}}};
  static const RegDesc finish{"FINISH", {}};
  static const RegDesc label{"LABEL", {{"ID", 0, 32, {}}, {"IDMSK", 32, 32, {}}}};

  // A new register needs a label here and, if it exists per context, in context_of() as well;
  // otherwise its two numbers would print under one name.
  switch (reg) {
    case kPrim:
      return &prim;
    case kRgbaq:
      return &rgbaq;
    case kSt:
      return &st;
    case kUv:
      return &uv;
    case kXyzf2:
    case kXyzf3:
      return &xyzf;
    case kXyz2:
    case kXyz3:
      return &xyz;
    case kTex0_1:
    case kTex0_2:
      return &tex0;
    case kClamp_1:
    case kClamp_2:
      return &clamp;
    case kFog:
      return &fog;
    case kTex1_1:
    case kTex1_2:
      return &tex1;
    case kTex2_1:
    case kTex2_2:
      return &tex2;
    case kXyoffset_1:
    case kXyoffset_2:
      return &xyoffset;
    case kPrmodecont:
      return &prmodecont;
    case kPrmode:
      return &prmode;
    case kTexclut:
      return &texclut;
    case kScanmsk:
      return &scanmsk;
    case kMiptbp1_1:
    case kMiptbp1_2:
      return &miptbp1;
    case kMiptbp2_1:
    case kMiptbp2_2:
      return &miptbp2;
    case kTexa:
      return &texa;
    case kFogcol:
      return &fogcol;
    case kTexflush:
      return &texflush;
    case kScissor_1:
    case kScissor_2:
      return &scissor;
    case kAlpha_1:
    case kAlpha_2:
      return &alpha;
    case kDimx:
      return &dimx;
    case kDthe:
      return &dthe;
    case kColclamp:
      return &colclamp;
    case kTest_1:
    case kTest_2:
      return &test;
    case kPabe:
      return &pabe;
    case kFba_1:
    case kFba_2:
      return &fba;
    case kFrame_1:
    case kFrame_2:
      return &frame;
    case kZbuf_1:
    case kZbuf_2:
      return &zbuf;
    case kBitbltbuf:
      return &bitbltbuf;
    case kTrxpos:
      return &trxpos;
    case kTrxreg:
      return &trxreg;
    case kTrxdir:
      return &trxdir;
    case kHwreg:
      return &hwreg;
    case kSignal:
      return &signal;
    case kFinish:
      return &finish;
    case kLabel:
      return &label;
    default:
      return nullptr;
  }
}

// Registers that exist once per context carry a _1/_2 suffix.
int context_of(uint32_t reg) {
  // The labels are spelled out because parity does not give the context: TEST_1 is 0x47, an odd
  // number, while FRAME_1 is 0x4c. Zero means the register is not paired, and reg_name() then adds
  // no suffix.
  switch (reg) {
    case kTex0_1:
    case kClamp_1:
    case kTex1_1:
    case kTex2_1:
    case kXyoffset_1:
    case kMiptbp1_1:
    case kMiptbp2_1:
    case kScissor_1:
    case kAlpha_1:
    case kTest_1:
    case kFba_1:
    case kFrame_1:
    case kZbuf_1:
      return 1;
    case kTex0_2:
    case kClamp_2:
    case kTex1_2:
    case kTex2_2:
    case kXyoffset_2:
    case kMiptbp1_2:
    case kMiptbp2_2:
    case kScissor_2:
    case kAlpha_2:
    case kTest_2:
    case kFba_2:
    case kFrame_2:
    case kZbuf_2:
      return 2;
    default:
      return 0;
  }
}

}  // namespace

std::string reg_name(uint32_t reg) {
  const RegDesc* d = desc_of(reg);
  char buf[32];
  if (!d) {
    // Eight hex digits are the most a 32-bit number can need, so the text always fits. Register
    // 0x0b gives "REG_0b".
    std::snprintf(buf, sizeof buf, "REG_%02x", reg);
    return buf;
  }
  std::string n = d->name;
  // XYZ2 and XYZ3 share a table, as do XYZF2 and XYZF3, so the digit that tells them apart is
  // added here.
  if (reg == kXyzf2 || reg == kXyz2) n += "2";
  if (reg == kXyzf3 || reg == kXyz3) n += "3";
  if (const int c = context_of(reg)) n += c == 1 ? "_1" : "_2";
  return n;
}

// Builds the name and then one " FIELD=value" piece per field. For TEST_1 with 0x5000b, bit 0
// gives ATE=1, bits 1-3 hold 5 and give ATST=GEQUAL, bit 16 gives ZTE=1, and bits 17-18 hold 2 and
// give ZTST=GEQUAL.
std::string describe(uint32_t reg, uint64_t value) {
  std::string out = reg_name(reg);
  char buf[64];
  const RegDesc* d = desc_of(reg);
  // The null test must come first, since an unknown register has no table to look into. Such
  // registers and those without fields share this path.
  if (!d || d->fields.empty()) {
    if (reg == kSt) {
      const St st{value};
      std::snprintf(buf, sizeof buf, " S=%g T=%g", st.s(), st.t());
    } else {
      std::snprintf(buf, sizeof buf, " 0x%016llx", static_cast<unsigned long long>(value));
    }
    return out + buf;
  }
  for (const FieldDesc& f : d->fields) {
    const uint64_t v = field(value, f.lo, f.bits);
    const std::string fname = f.name;
    // Matches on the end of the name, which takes in PSM, CPSM, SPSM and DPSM. A new field whose
    // name ends this way will be printed as a pixel format.
    const bool is_psm = fname.size() >= 3 && fname.compare(fname.size() - 3, 3, "PSM") == 0;
    if (is_psm) {
      // ZBUF and CPSM hold the low four bits of a format.
      const uint64_t code = reg == kZbuf_1 || reg == kZbuf_2 ? (0x30 | v) : v;
      // psm_of() turns an undefined code into CT32, so getting the same code back shows that it is
      // defined. Code 0x03 comes back as 0x00 and is printed as raw hex instead of posing as
      // PSMCT32.
      const bool known = psm_of(code) == static_cast<Psm>(code) || code == 0;
      if (known) {
        std::snprintf(buf, sizeof buf, " %s=%s", f.name, psm_name(static_cast<Psm>(code)));
      } else {
        // Prints the bits as stored, without the 0x30 that was added for ZBUF.
        std::snprintf(buf, sizeof buf, " %s=0x%llx", f.name, static_cast<unsigned long long>(v));
      }
    } else if (v < f.values.size()) {
      // The bound check keeps the index inside the list, and an empty list never gets this far. A
      // value beyond the named ones drops to the numeric forms below.
      std::snprintf(buf, sizeof buf, " %s=%s", f.name, f.values[v]);
    } else if (f.bits <= 3) {
      // Fields of up to three bits hold at most 7, which reads the same in decimal and hex, so the
      // 0x prefix is left off.
      std::snprintf(buf, sizeof buf, " %s=%llu", f.name, static_cast<unsigned long long>(v));
    } else {
      std::snprintf(buf, sizeof buf, " %s=0x%llx", f.name, static_cast<unsigned long long>(v));
    }
    out += buf;
  }
  if (reg == kRgbaq) {
    std::snprintf(buf, sizeof buf, " Q=%g", Rgbaq{value}.q());
    out += buf;
  }
  return out;
}

}  // namespace gs
