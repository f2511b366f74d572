/*
 * Assembles event script text in two passes. The first splits lines into statements and fixes the
 * offset of each statement and label; the link words are then placed behind the last statement,
 * and the second pass writes bytes into a buffer of the final size. Labels can therefore be used
 * before they are defined. Errors are collected with their line numbers, and a result with errors
 * carries no code. The functions at the end wrap the assembler and pack finished scripts with
 * their fonts.
 */
#include "tools/lib/ptasm.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <stdexcept>

#include "events/tsptcmd.h"
#include "platform/graph/gstypes.h"
#include "tools/lib/fhm.h"
#include "tools/lib/gms_writer.h"
#include "tools/lib/message_font.h"

namespace tools {

namespace {

// One source statement, kept from layout to encoding. Its offset and size are final once layout
// stores it, because label distances are measured from them.
struct Statement {
  int line = 0;
  enum Kind { Command, Data, Align } kind = Command;
  u16 code = 0;
  std::string name;  // the command or the directive
  std::vector<std::string> operands;
  uint32_t offset = 0;
  uint32_t size = 0;
};

// The code is the group in the high byte and the index within the group in the low one: command 5
// of group 2 is 0x205. The name must match exactly, case included.
std::optional<u16> command_code(std::string_view name) {
  for (int g = 0; g < PT_GROUPS; ++g) {
    for (int i = 0; i < kPtCmdGroups[g].count; ++i)
      if (name == kPtCmdGroups[g].cmds[i].name) return static_cast<u16>(g * 256 + i);
  }
  return std::nullopt;
}

bool is_ident(std::string_view s) {
  if (s.empty() || !(std::isalpha(static_cast<unsigned char>(s[0])) || s[0] == '_')) return false;
  for (char c : s)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
  return true;
}

// The value of an operand name of the command table, if s is one.
std::optional<int64_t> operand_name(std::string_view s) {
  for (const PtOperandName& n : kPtOperandNames)
    if (s == n.name) return n.value;
  return std::nullopt;
}

// Operand names win over numbers. The sign comes before the base prefix, so -0x10 is -16, and the
// whole string must be used up. The magnitude is limited to 32 bits, so the result ranges from
// -0xffffffff to 0xffffffff and callers narrow it further.
std::optional<int64_t> parse_int(std::string_view s) {
  if (auto n = operand_name(s)) return n;
  bool neg = false;
  if (!s.empty() && (s[0] == '-' || s[0] == '+')) {
    neg = s[0] == '-';
    s.remove_prefix(1);
  }
  int base = 10;
  if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    base = 16;
    s.remove_prefix(2);
  }
  uint64_t v = 0;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), v, base);
  if (s.empty() || r.ec != std::errc() || r.ptr != s.data() + s.size() || v > 0xffffffffull) return std::nullopt;
  return neg ? -static_cast<int64_t>(v) : static_cast<int64_t>(v);
}

// Integers are tried first, which lets operand names and hex numbers serve as floats. The copy
// gives strtof the closing zero that a string_view lacks; infinities and NaN are refused.
std::optional<float> parse_float(std::string_view s) {
  if (auto i = parse_int(s)) return static_cast<float>(*i);
  const std::string t(s);
  char* end = nullptr;
  const float f = std::strtof(t.c_str(), &end);
  if (t.empty() || end != t.c_str() + t.size() || !std::isfinite(f)) return std::nullopt;
  return f;
}

// Copies the first n bytes of p as they lie in memory, so passing a 32-bit value with n = 2 relies
// on a little-endian host. The buffer must already reach at + n.
void put(std::vector<uint8_t>& out, uint32_t at, const void* p, size_t n) { std::memcpy(out.data() + at, p, n); }

// Holds a view of the source, which must outlive it, and serves for one run, since run moves the
// result out.
class Assembler {
 public:
  explicit Assembler(std::string_view src) : src_(src) {}

  PtAsmResult run() {
    layout();
    place_links();
    // A statement that failed in layout got no space, so later offsets would be wrong; encoding
    // waits for an error-free layout.
    if (r_.errors.empty()) encode();
    if (!r_.errors.empty()) r_.code.clear();
    return std::move(r_);
  }

 private:
  void error(int line, const std::string& msg) { r_.errors.push_back("line " + std::to_string(line) + ": " + msg); }

  // Rounds up by division, so the alignment need not be a power of two: position 7 aligned to 6
  // becomes 12.
  void align(uint32_t a) { at_ = (at_ + a - 1) / a * a; }

  // A label first moves the position to a 4-byte boundary, even ahead of byte data, because
  // distances are stored in whole words. A second definition is reported and the first one stands.
  void define(int line, const std::string& name) {
    align(4);
    if (auto it = r_.labels.find(name); it != r_.labels.end()) {
      error(line, "label " + name + " defined twice (first on line " + std::to_string(label_lines_[name]) + ")");
      return;
    }
    r_.labels[name] = at_;
    label_lines_[name] = line;
  }

  // A .text "..." statement rewritten as the .u16 words of its message
  // text; false when the line holds none.
  bool text_directive(int line, std::string_view text, std::string* out) {
    size_t d = text.find(".text");
    const size_t hash = text.find('#');
    // A hash ahead of the directive makes it part of a comment, so the line is left to the normal
    // path.
    if (d == std::string_view::npos || (hash != std::string_view::npos && hash < d)) return false;
    // The directive must begin a word: at the line's start, after a blank or directly behind a
    // label's colon.
    if (d > 0 && !std::isspace(static_cast<unsigned char>(text[d - 1])) && text[d - 1] != ':') return false;
    const size_t open = text.find_first_not_of(" \t", d + 5);
    if (open == std::string_view::npos || open == d + 5 || text[open] != '"') {
      error(line, ".text takes one quoted message text");
      *out = std::string(text.substr(0, d));
      return true;
    }
    std::string body;
    size_t i = open + 1;
    for (; i < text.size() && text[i] != '"'; ++i) {
      // The backslash is dropped and the next character taken as it is, so an escaped quote does
      // not end the text and \n gives a plain n.
      if (text[i] == '\\' && i + 1 < text.size()) ++i;
      body += text[i];
    }
    // Only blanks or a comment may follow the closing quote. On an error the part before the
    // directive is still handed back, so labels there are defined.
    const size_t rest = i < text.size() ? text.find_first_not_of(" \t", i + 1) : i;
    if (i >= text.size() || (rest != std::string_view::npos && text[rest] != '#')) {
      error(line, ".text takes one quoted message text");
      *out = std::string(text.substr(0, d));
      return true;
    }
    std::string why;
    const std::vector<uint16_t> words = message_text(body, &why);
    if (!why.empty()) {
      error(line, ".text: " + why);
      *out = std::string(text.substr(0, d));
      return true;
    }
    *out = std::string(text.substr(0, d)) + ".u16";
    // Writing the words as decimal operands lets the ordinary data path place and encode them. An
    // empty text leaves only what stood before the directive.
    for (uint16_t w : words) *out += " " + std::to_string(w);
    if (words.empty()) *out = std::string(text.substr(0, d));
    return true;
  }

  // Splits the source into statements and gives each its place.
  void layout() {
    int line = 0;
    size_t pos = 0;
    while (pos <= src_.size()) {
      const size_t nl = src_.find('\n', pos);
      std::string_view text = src_.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
      // Going one past the end stops the loop after a last line without a newline.
      pos = nl == std::string_view::npos ? src_.size() + 1 : nl + 1;
      ++line;
      std::string expanded;
      // This runs before comments are cut, so a hash inside the quotes survives. The string must
      // live as long as text, which now points into it.
      if (text_directive(line, text, &expanded)) text = expanded;
      if (const size_t c = text.find('#'); c != std::string_view::npos) text = text.substr(0, c);
      std::vector<std::string> tokens;
      std::string cur;
      for (char ch : text) {
        if (std::isspace(static_cast<unsigned char>(ch)) || ch == ',') {
          if (!cur.empty()) tokens.push_back(std::move(cur));
          cur.clear();
        } else {
          cur += ch;
        }
      }
      if (!cur.empty()) tokens.push_back(std::move(cur));
      size_t k = 0;
      // Several labels may lead one line, but each needs a blank or comma behind its colon; in
      // "a:b" nothing is split off.
      while (k < tokens.size() && tokens[k].size() > 1 && tokens[k].back() == ':') {
        const std::string name = tokens[k].substr(0, tokens[k].size() - 1);
        if (!is_ident(name)) {
          error(line, "bad label name " + name);
        } else {
          define(line, name);
        }
        ++k;
      }
      if (k == tokens.size()) continue;
      Statement s;
      s.line = line;
      s.name = tokens[k];
      s.operands.assign(tokens.begin() + static_cast<long>(k) + 1, tokens.end());
      if (s.name[0] == '.') {
        directive(s);
      } else {
        command(s);
      }
    }
  }

  void directive(Statement& s) {
    uint32_t unit = 0;
    if (s.name == ".u8") unit = 1;
    if (s.name == ".u16") unit = 2;
    if (s.name == ".u32" || s.name == ".f32") unit = 4;
    if (s.name == ".align") {
      const auto n = s.operands.size() == 1 ? parse_int(s.operands[0]) : std::nullopt;
      if (!n || *n < 1 || *n > 4096) {
        error(s.line, ".align takes one alignment from 1 to 4096");
        return;
      }
      // Only the position moves; no statement is stored, and the gap keeps the buffer's zeros.
      align(static_cast<uint32_t>(*n));
      return;
    }
    if (unit == 0) {
      error(s.line, "unknown directive " + s.name);
      return;
    }
    s.kind = Statement::Data;
    // Only these two directives take label operands. The data itself is not aligned, so it starts
    // wherever the statement before it ended.
    if (s.name == ".u16" || s.name == ".u32") note_links(s);
    s.offset = at_;
    s.size = unit * static_cast<uint32_t>(s.operands.size());
    at_ += s.size;
    stmts_.push_back(std::move(s));
  }

  void command(Statement& s) {
    const auto code = command_code(s.name);
    if (!code) {
      error(s.line, "unknown command " + s.name);
      return;
    }
    const PtCmdInfo* info = pt_cmd_info(*code);
    if (info == nullptr) {
      error(s.line, s.name + " has no record");
      return;
    }
    const PtShapeInfo& shape = kPtShapes[info->shape];
    // Leaving out all operands is allowed and gives a record that is zero behind its code;
    // otherwise the count must match exactly.
    if (!s.operands.empty() && s.operands.size() != shape.nfields) {
      error(s.line, s.name + " (" + shape.name + ") takes " + std::to_string(shape.nfields) + " operands, got " +
                        std::to_string(s.operands.size()));
      return;
    }
    note_links(s);
    // The alignment must come before the offset is taken, since distances count in words from the
    // record's start.
    align(4);
    s.code = *code;
    s.offset = at_;
    s.size = shape.size;
    at_ += s.size;
    stmts_.push_back(std::move(s));
  }

  // The link words the &label operands of a statement need, in order of
  // first use.
  void note_links(const Statement& s) {
    for (const std::string& op : s.operands)
      if (op.size() > 1 && op[0] == '&' && !link_at_.count(op.substr(1))) {
        // The zero only marks the label as seen, so all its uses share one link word; place_links
        // fills in the real place.
        link_at_[op.substr(1)] = 0;
        link_order_.push_back(op.substr(1));
      }
  }

  // Must follow layout, when the position is the end of the last statement. It also sizes the
  // buffer, whose zeros fill each gap that encoding leaves.
  void place_links() {
    align(4);
    for (const std::string& name : link_order_) {
      link_at_[name] = at_;
      at_ += 4;
    }
    r_.code.assign(at_, 0);
  }

  std::optional<int64_t> label(const Statement& s, const std::string& name) {
    const auto it = r_.labels.find(name);
    if (it == r_.labels.end()) {
      error(s.line, "undefined label " + name);
      return std::nullopt;
    }
    return it->second;
  }

  // A 16-bit field: a number, a label's distance or a link word's.
  std::optional<int64_t> half(const Statement& s, const std::string& op) {
    std::optional<int64_t> to;
    if (op.size() > 1 && op[0] == '&') {
      // The label itself must exist, though the distance stored here leads to its link word.
      if (!label(s, op.substr(1))) return std::nullopt;
      to = link_at_[op.substr(1)];
    } else if (auto n = operand_name(op)) {
      // Operand names come before labels, so a label of the same name cannot be reached without
      // the ampersand.
      return n;
    } else if (is_ident(op)) {
      to = label(s, op);
      if (!to) return std::nullopt;
    } else {
      const auto v = parse_int(op);
      // Signed and unsigned spellings both pass: -1 and 65535 store the same 0xffff.
      if (!v || *v < -32768 || *v > 65535) {
        error(s.line, s.name + ": " + op + " is not a 16-bit value");
        return std::nullopt;
      }
      return v;
    }
    // The distance counts in words from the statement's first byte, not from the field: from a
    // statement at 16, a label at 40 gives 6 and one at 4 gives -3.
    const int64_t words = (*to - static_cast<int64_t>(s.offset)) / 4;
    if (words < -32768 || words > 32767) {
      error(s.line, s.name + ": " + op + " is out of reach");
      return std::nullopt;
    }
    return words;
  }

  void encode() {
    for (const auto& [name, at] : link_at_) {
      const auto to = r_.labels.find(name);
      if (to == r_.labels.end()) continue;  // reported where it is used
      // Unlike an operand, a link word counts from its own place and has 32 bits, which lets it
      // reach labels too far for a 16-bit field. A link at 100 to a label at 20 holds -20.
      const uint32_t d = static_cast<uint32_t>((static_cast<int64_t>(to->second) - at) / 4);
      put(r_.code, at, &d, 4);
    }
    for (const Statement& s : stmts_) {
      if (s.kind == Statement::Data) {
        encode_data(s);
      } else {
        encode_command(s);
      }
    }
  }

  // Writes the code, then each operand at the offset and in the type its shape gives. A bad
  // operand is reported and the loop goes on, so one run names them all.
  void encode_command(const Statement& s) {
    put(r_.code, s.offset, &s.code, 2);
    if (s.operands.empty()) return;
    const PtShapeInfo& shape = kPtShapes[pt_cmd_info(s.code)->shape];
    for (size_t i = 0; i < s.operands.size(); ++i) {
      const PtFieldAt f = shape.fields[i];
      const std::string& op = s.operands[i];
      const uint32_t at = s.offset + f.offset;
      switch (f.type) {
        case PTF_U8: {
          const auto v = parse_int(op);
          if (!v || *v < 0 || *v > 255) {
            error(s.line, s.name + ": " + op + " is not a byte");
            break;
          }
          const u8 b = static_cast<u8>(*v);
          put(r_.code, at, &b, 1);
          break;
        }
        case PTF_S16:
        case PTF_U16: {
          // These 16-bit fields are the only ones of a command that accept labels.
          const auto v = half(s, op);
          if (!v) break;
          const u16 h = static_cast<u16>(*v);
          put(r_.code, at, &h, 2);
          break;
        }
        case PTF_S32:
        case PTF_U32: {
          const auto v = parse_int(op);
          // Only the lower bound needs a test, as parse_int already refuses more than 0xffffffff.
          if (!v || *v < INT32_MIN) {
            error(s.line, s.name + ": " + op + " is not a 32-bit value");
            break;
          }
          const u32 w = static_cast<u32>(*v);
          put(r_.code, at, &w, 4);
          break;
        }
        case PTF_F32: {
          const auto v = parse_float(op);
          if (!v) {
            error(s.line, s.name + ": " + op + " is not a number");
            break;
          }
          put(r_.code, at, &*v, 4);
          break;
        }
      }
    }
  }

  void encode_data(const Statement& s) {
    // Recovers the element size from the statement's total; without operands there is nothing to
    // divide by.
    const uint32_t unit = s.operands.empty() ? 0 : s.size / static_cast<uint32_t>(s.operands.size());
    for (size_t i = 0; i < s.operands.size(); ++i) {
      const std::string& op = s.operands[i];
      const uint32_t at = s.offset + unit * static_cast<uint32_t>(i);
      if (s.name == ".f32") {
        const auto v = parse_float(op);
        if (!v) {
          error(s.line, ".f32: " + op + " is not a number");
          continue;
        }
        put(r_.code, at, &*v, 4);
        continue;
      }
      if (unit != 1 && (is_ident(op) || (op.size() > 1 && op[0] == '&'))) {
        // Distances count from the statement's first byte.
        if (s.offset % 4 != 0) {
          error(s.line, s.name + ": a label operand needs the statement on a 4-byte boundary");
          continue;
        }
        if (const auto d = half(s, op)) {
          // The distance keeps its 16-bit limit even in a .u32, where it is sign-extended: -3
          // becomes 0xfffffffd there and 0xfffd in a .u16.
          const u32 w = static_cast<u32>(*d);
          put(r_.code, at, &w, unit);
        }
        continue;
      }
      const auto v = parse_int(op);
      // Each width takes its signed and unsigned range together, so a .u8 runs from -128 to 255.
      const int64_t lo = unit == 1 ? -128 : unit == 2 ? -32768 : INT32_MIN;
      const int64_t hi = unit == 1 ? 255 : unit == 2 ? 65535 : UINT32_MAX;
      if (!v || *v < lo || *v > hi) {
        error(s.line, s.name + ": " + op + " does not fit");
        continue;
      }
      const u32 w = static_cast<u32>(*v);
      put(r_.code, at, &w, unit);
    }
  }

  std::string_view src_;
  PtAsmResult r_;
  std::vector<Statement> stmts_;
  // Kept only to name the first line when a label is defined twice.
  std::map<std::string, int> label_lines_;
  std::map<std::string, uint32_t> link_at_;
  // Link words are laid out in this order of first use; the map above would give them in name
  // order.
  std::vector<std::string> link_order_;
  uint32_t at_ = 0;
};

}  // namespace

PtAsmResult pt_assemble(std::string_view source) { return Assembler(source).run(); }

// Joins all the errors into one exception message, one to a line.
std::vector<uint8_t> pt_assemble_or_throw(std::string_view source) {
  PtAsmResult r = pt_assemble(source);
  if (!r.ok()) {
    std::string all = "event script does not assemble:";
    for (const std::string& e : r.errors) all += "\n  " + e;
    throw std::invalid_argument(all);
  }
  return std::move(r.code);
}

std::vector<uint8_t> placeholder_font_gms() {
  // The message window's font lives at GS block 9312.
  GmsImage im;
  im.dbp = 9312;
  im.dbw = 8;
  im.psm = SCE_GS_PSMCT32;
  im.w = im.h = 8;
  // Each of the 64 pixels takes four bytes, all 0x80.
  im.pixels.assign(8 * 8 * 4, 0x80);
  return build_gms({im});
}

// Scripts and fonts alternate, so script n is entry 2n and its font entry 2n + 1. Missing fonts
// get the placeholder to keep that pairing, and fonts beyond the last script are ignored.
std::vector<uint8_t> puppet_pack(const std::vector<std::vector<uint8_t>>& scripts,
                                 const std::vector<std::vector<uint8_t>>& fonts) {
  FhmWriter w;
  const std::vector<uint8_t> placeholder = placeholder_font_gms();
  for (size_t n = 0; n < scripts.size(); ++n) {
    w.add(scripts[n]);
    w.add(n < fonts.size() ? fonts[n] : placeholder);
  }
  return w.build();
}

}  // namespace tools
