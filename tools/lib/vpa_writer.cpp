/*
 * Packs map animation sets, object-model pieces and VX character models into byte buffers. Vertex
 * data is first gathered as plain quadwords and then wrapped into a VIF material, which pieces and
 * skinned parts share. Tables and records come before the data they point to, so their offset
 * words are written as zeros or left as gaps and filled in once the target's place is known. Those
 * offsets count bytes from the start of the buffer being built. Animation programs are assembled
 * from text separately and copied into the set as words.
 */
#include "tools/lib/vpa_writer.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <sstream>
#include <stdexcept>

#include "platform/graph/gstypes.h"
#include "render/gspacket.h"
#include "render/sfxdata.h"
#include "render/vpa.h"
#include "render/vu/vpopiece.h"
#include "render/vu/vxpart.h"
#include "render/vu1chr.h"
#include "tools/lib/fhm.h"
#include "tools/lib/model_writer.h"

namespace tools {

namespace {

// Copies the object's bytes as they lie in memory, so T has to be a plain struct or number whose
// layout is already that of the file.
template <class T>
void append(Bytes& out, const T& v) {
  const auto* p = reinterpret_cast<const uint8_t*>(&v);
  out.insert(out.end(), p, p + sizeof v);
}
void put_u32(Bytes& out, size_t at, uint32_t v) { std::memcpy(out.data() + at, &v, 4); }
void pad16(Bytes& out) { out.resize((out.size() + 15) / 16 * 16, 0); }

// NOP, UNPACK of the quadwords to addr (FLG when double-buffered), the
// quadwords, then MSCNT in the last word of a quadword.
Bytes vif_material(const Bytes& words, uint32_t addr, bool flg) {
  // The size has to be a multiple of 16; bytes past the last whole quadword would be dropped. For
  // 20 quadwords the output is 8 bytes of codes, 320 of data, one zero word and MSCNT: 336 bytes,
  // or 21 quadwords. build_vx relies on that whole count for its DMA tag.
  const uint32_t total = static_cast<uint32_t>(words.size() / 16);
  Bytes out;
  append(out, uint32_t{0});
  // NUM is 8 bits (0 meaning 256): longer data continue in another UNPACK.
  for (uint32_t done = 0; done < total;) {
    const uint32_t n = std::min<uint32_t>(total - done, 256);
    append(out, gspk::vif_unpack(gspk::UNPACK_V4_32, n, addr + done, false, flg));
    out.insert(out.end(), words.begin() + done * 16, words.begin() + (done + n) * 16);
    done += n;
  }
  while (out.size() % 16 != 12) append(out, uint32_t{0});
  append(out, gspk::VIF_MSCNT);
  return out;
}

// The operands of each command: 'i' an integer, 'f' a float.
struct Cmd {
  uint32_t code;
  const char* ops;
};
// The length of each operand string is the number of tokens vpa_assemble takes after the name, so
// a new command needs its exact operand list here. Names are stored without the VPA_ prefix.
const std::map<std::string, Cmd>& commands() {
  static const std::map<std::string, Cmd> m = {
      {"END", {VPA_END, ""}},      {"JMP", {VPA_JMP, "i"}},     {"PAT", {VPA_PAT, "i"}},
      {"TIME", {VPA_TIME, "i"}},   {"DRAW", {VPA_DRAW, ""}},    {"VCL", {VPA_VCL, "fff"}},
      {"VCLR", {VPA_VCLR, "f"}},   {"VCLG", {VPA_VCLG, "f"}},   {"VCLB", {VPA_VCLB, "f"}},
      {"SCL", {VPA_SCL, "fff"}},   {"SCLX", {VPA_SCLX, "f"}},   {"SCLY", {VPA_SCLY, "f"}},
      {"SCLZ", {VPA_SCLZ, "f"}},   {"SCLS", {VPA_SCLS, "fff"}}, {"SCLSX", {VPA_SCLSX, "f"}},
      {"SCLSY", {VPA_SCLSY, "f"}}, {"SCLSZ", {VPA_SCLSZ, "f"}}, {"ROT", {VPA_ROT, "ii"}},
      {"ROTX", {VPA_ROTX, "i"}},   {"ROTY", {VPA_ROTY, "i"}},   {"ROTS", {VPA_ROTS, "ii"}},
      {"ROTSX", {VPA_ROTSX, "i"}}, {"ROTSY", {VPA_ROTSY, "i"}}, {"ROTA", {VPA_ROTA, "ii"}},
      {"ROTAX", {VPA_ROTAX, "i"}}, {"ROTAY", {VPA_ROTAY, "i"}}, {"CAMY", {VPA_CAMY, ""}},
  };
  return m;
}

}  // namespace

// Each command gives one code word and one word per operand: "PAT 2, TIME 30; END" becomes five
// words. An extra operand is read as the next command name and throws as unknown.
std::vector<uint32_t> vpa_assemble(const std::string& text) {
  // Commas, semicolons and line ends separate like spaces; every command
  // name starts a command, whose operands are the tokens up to the next.
  std::string norm = text;
  for (char& c : norm)
    if (c == ',' || c == ';') c = ' ';
  std::istringstream in(norm);
  std::vector<std::string> tokens;
  for (std::string t; in >> t;) tokens.push_back(t);
  std::vector<uint32_t> out;
  for (size_t i = 0; i < tokens.size();) {
    std::string name = tokens[i++];
    if (name.rfind("VPA_", 0) == 0) name = name.substr(4);
    const auto it = commands().find(name);
    if (it == commands().end()) throw std::invalid_argument("VPA: unknown command " + name);
    out.push_back(it->second.code);
    for (const char* o = it->second.ops; *o; ++o) {
      if (i >= tokens.size()) throw std::invalid_argument("VPA: too few operands for " + name);
      const std::string& tok = tokens[i++];
      size_t used = 0;
      try {
        if (*o == 'f') {
          // Floats are stored by their bit pattern, so 1.0 becomes 0x3f800000.
          const float f = std::stof(tok, &used);
          uint32_t b;
          std::memcpy(&b, &f, 4);
          out.push_back(b);
        } else {
          // Base 0 also takes hexadecimal and octal: 0x10 is 16 and 010 is 8. A -1 is stored as
          // 0xffffffff.
          out.push_back(static_cast<uint32_t>(std::stol(tok, &used, 0)));
        }
      } catch (const std::logic_error&) {
        // stof and stol throw for text that is no number or out of range. Tokens are never empty,
        // so a count of 0 fails the check below, which also catches trailing characters as in 3x.
        used = 0;
      }
      if (used != tok.size()) throw std::invalid_argument("VPA: operand " + tok + " of " + name);
    }
  }
  return out;
}

Bytes build_piece(const Piece& p) {
  if (p.quads.size() > static_cast<size_t>(VPOPC_MAX_QUADS)) throw std::invalid_argument("a piece of over 40 quads");
  Bytes w;
  append(w, VPOPCHEAD{static_cast<u32>(p.quads.size()), {}});
  append(w, VPOPCTAG_LO);
  append(w, VPOPCTAG_HI);
  // Without a tex0 the register address is 0 as well, so the pair does not set TEX0_1.
  append(w, VPMBLKTEX{p.tex0, p.tex0 ? static_cast<u64>(SCE_GS_TEX0_1) : 0});
  for (const PieceQuad& q : p.quads) {
    VPOPCQUAD b{};
    b.prim[0] = q.prim;
    // Takes the bytes from the low end: 0x80402010 gives 16, 32, 64, 128.
    for (int i = 0; i < 4; ++i) b.rgba[i] = (q.rgba >> (8 * i)) & 0xff;
    for (int i = 0; i < 3; ++i) b.n[i] = q.n[static_cast<size_t>(i)];
    for (int k = 0; k < 4; ++k) {
      const MapVertex& v = q.v[static_cast<size_t>(k)];
      b.v[k].s = v.s;
      b.v[k].t = v.t;
      b.v[k].x = v.x;
      b.v[k].y = v.y;
      b.v[k].z = v.z;
    }
    append(w, b);
  }
  return vif_material(w, 0, true);
}

Bytes build_vpo_model(const std::vector<Piece>& pieces) {
  std::vector<Bytes> data;
  for (const Piece& p : pieces) data.push_back(build_piece(p));
  return build_vpo2(data);
}

Bytes build_vpa_set(const std::vector<Piece>& patterns, const std::vector<VpaAnimation>& animations) {
  std::vector<Bytes> data;
  for (const Piece& p : patterns) data.push_back(build_piece(p));
  Bytes out = build_vpo2(data, {0, 2, 0});
  // The animation table, then each record with its entries and program.
  const size_t table = out.size();
  // Word 3 of the header from build_vpo2 takes the offset of the animation table.
  put_u32(out, 12, static_cast<uint32_t>(table));
  append(out, static_cast<uint32_t>(animations.size()));
  out.resize(out.size() + 4 * animations.size(), 0);
  // Where each record keeps the offset of its position records, which are written only after all
  // the animation records.
  std::vector<size_t> pos_word(animations.size());
  for (size_t i = 0; i < animations.size(); ++i) {
    pad16(out);
    put_u32(out, table + 4 + 4 * i, static_cast<uint32_t>(out.size()));
    const VpaAnimation& a = animations[i];
    append(out, static_cast<uint32_t>(a.places.size()));
    pos_word[i] = out.size();
    append(out, uint32_t{0});
    for (const VpaPlace& p : a.places) {
      append(out, p.block);
      // This count has to match the number of position records written for the place in the second
      // loop.
      append(out, static_cast<uint32_t>(p.repeated ? 1 : p.parts.size()));
    }
    for (const uint32_t w : a.program) append(out, w);
  }
  // Position records, then the position data they reference.
  for (size_t i = 0; i < animations.size(); ++i) {
    pad16(out);
    put_u32(out, pos_word[i], static_cast<uint32_t>(out.size()));
    std::vector<size_t> fix;
    for (const VpaPlace& p : animations[i].places) {
      const size_t n = p.repeated ? 1 : p.parts.size();
      for (size_t k = 0; k < n; ++k) {
        fix.push_back(out.size() + 4);
        // Three parts give three REF tags of one quadword each, or, when repeated, a single record
        // with the count 3 and a 1 in its last word. The second word, noted in fix, is the data
        // offset.
        const uint32_t w0 = p.repeated ? static_cast<uint32_t>(p.parts.size()) : gspk::dma_word(gspk::DMA_REF, 1);
        for (const uint32_t w : {w0, 0u, 0u, p.repeated ? 1u : 0u}) append(out, w);
      }
    }
    // Walks the places in the same order as above, since fix is used up one entry per record.
    size_t f = 0;
    for (const VpaPlace& p : animations[i].places) {
      const size_t n = p.repeated ? 1 : p.parts.size();
      for (size_t k = 0; k < n; ++k) {
        put_u32(out, fix[f++], static_cast<uint32_t>(out.size()));
        const size_t count = p.repeated ? p.parts.size() : 1;
        for (size_t j = 0; j < count; ++j) {
          const auto& xyz = p.parts[p.repeated ? j : k];
          append(out, VPAPOSQW{VPAPOS_UNPACK, xyz[0], xyz[1], xyz[2]});
        }
      }
    }
  }
  pad16(out);
  return out;
}

Bytes build_vx(const std::vector<VxPart>& parts, float scale) {
  Bytes out;
  append(out, TS_SFX_HEADER{TS_SFX_ID, static_cast<u16>(parts.size()), 0, 0, scale, 0});
  const size_t records = out.size();
  // Part records and tags get 16 bytes per part up front, so the materials can follow them and the
  // tag offsets are known in advance.
  out.resize(records + 16 * parts.size(), 0);
  const size_t tags = out.size();
  out.resize(tags + 16 * parts.size(), 0);
  for (size_t i = 0; i < parts.size(); ++i) {
    const VxPart& p = parts[i];
    if (p.strip.size() > static_cast<size_t>(VXPART_MAX_VTX)) throw std::invalid_argument("a VX part of over 96");
    Bytes w;
    append(w, VXPARTHEAD{static_cast<u32>(p.strip.size()), {}});
    append(w, VXPART_TAG_LO);
    append(w, VXPART_TAG_HI);
    append(w, p.tex0);
    append(w, static_cast<u64>(SCE_GS_TEX0_1));
    for (const VxVertex& v : p.strip) {
      VXVTX x{};
      x.s = v.s;
      x.t = v.t;
      x.joint = v.joint;
      x.adc = v.adc ? 1 : 0;
      x.x = v.x;
      x.y = v.y;
      x.z = v.z;
      x.nx = v.nx;
      x.ny = v.ny;
      x.nz = v.nz;
      for (int c = 0; c < 4; ++c) x.rgba[c] = (v.rgba >> (8 * c)) & 0xff;
      append(w, x);
    }
    const Bytes m = vif_material(w, VU1C_PART, false);
    TYPE_PARTS_TBLK r{TS_PARTS_SKIN_A, 0, 1, 0, 0, static_cast<u32>(tags + 16 * i)};
    std::memcpy(out.data() + records + 16 * i, &r, 16);
    // out.size() is still the place where this material will start, so the tag has to be made
    // before the insert.
    const uint64_t tag =
        gspk::dma_tag_u64(gspk::DMA_REF, static_cast<int>(m.size() / 16), static_cast<u32>(out.size()));
    std::memcpy(out.data() + tags + 16 * i, &tag, 8);
    out.insert(out.end(), m.begin(), m.end());
  }
  return out;
}

Bytes build_vx_texture(const GmsImage& im) {
  const size_t pix = (im.pixels.size() + 15) / 16;
  if (pix == 0 || pix > 0x7fff) throw std::invalid_argument("a VX texture of no or too many quadwords");
  // One quadword of lead words, five for the GIF tag and its four registers, one for the image
  // tag, then the pixels. 4096 bytes of pixels make 256 + 7 = 263, and DIRECT covers the 262 after
  // the first.
  const uint32_t qwc = static_cast<uint32_t>(1 + 5 + 1 + pix);
  Bytes out;
  for (const uint32_t w : {qwc, 0u, 0u, gspk::vif_direct(qwc - 1)}) append(out, w);
  sceGsBitbltbuf bb{};
  bb.DBP = static_cast<u64>(im.dbp);
  bb.DBW = static_cast<u64>(im.dbw);
  bb.DPSM = static_cast<u64>(im.psm);
  sceGsTrxpos tp{};
  tp.DSAX = static_cast<u64>(im.x);
  tp.DSAY = static_cast<u64>(im.y);
  sceGsTrxreg tr{};
  tr.RRW = static_cast<u64>(im.w);
  tr.RRH = static_cast<u64>(im.h);
  u64 q[14];
  u64* p = gspk::gif_ad(q, 4, false);
  p = gspk::ad(p, SCE_GS_BITBLTBUF, gspk::reg(bb));
  p = gspk::ad(p, SCE_GS_TRXPOS, gspk::reg(tp));
  p = gspk::ad(p, SCE_GS_TRXREG, gspk::reg(tr));
  // Writing TRXDIR starts the transfer, so the other three registers have to be set before it.
  p = gspk::ad(p, SCE_GS_TRXDIR, 0);
  gspk::gif_image(p, static_cast<int>(pix), true);
  const auto* b = reinterpret_cast<const uint8_t*>(q);
  out.insert(out.end(), b, b + 6 * 16);
  out.insert(out.end(), im.pixels.begin(), im.pixels.end());
  out.resize(16 * qwc, 0);
  return out;
}

Bytes build_svx_work() {
  Bytes out(48, 0);
  // put_u32 checks no bounds, so the mark has to lie within these 48 bytes.
  put_u32(out, SVX_MARK_OFFSET, SVX_MARK);
  return out;
}

Bytes build_svx_model(const Bytes& vx, const Bytes& texture, const Bytes& motion) {
  FhmWriter w;
  w.add(vx);
  w.add(texture);
  // An empty container stands in for absent motion, so the work entry stays the fourth.
  const Bytes none = empty_container();
  w.add(motion.empty() ? none : motion);
  w.add(build_svx_work());
  return w.build();
}

}  // namespace tools
