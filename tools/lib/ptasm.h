// The event-script assembler and the puppet packs it fills.
//
// A source has one statement a line; '#' starts a comment. A statement is
// a command by its CMD_ name followed by the operands of its record shape
// in record order (all of them, or none for a record of zeros), or a data
// directive; either may follow a label ("name:"). Operands are integers
// (decimal, 0x hex, negative, or a named operand value such as PTKEY_LVL
// or PTJMP_JMP), floats for the float fields, and for the
// 16-bit fields a label (the jump distance from the command in 4-byte
// units) or &label (a two-step data reference: the field reaches a link
// word, kept at the end of the script, that holds the distance from it to
// the label in 4-byte units). Directives: .u8, .u16, .u32 and .f32 with
// their values (.u16 and .u32 also take label and &label operands, counted
// from the statement's first byte, which must lie on a 4-byte boundary),
// .text "..." (a message text: characters by the message
// font's glyph map, control codes in braces by name), and .align N. Commands and labels start on 4-byte
// boundaries (zeros fill the gaps).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace tools {

struct PtAsmResult {
  std::vector<uint8_t> code;               // empty when there are errors
  std::vector<std::string> errors;         // "line N: ..."
  std::map<std::string, uint32_t> labels;  // byte offsets in code
  bool ok() const { return errors.empty(); }
};

PtAsmResult pt_assemble(std::string_view source);
// The code of a source that must assemble; throws std::invalid_argument
// with the errors otherwise.
std::vector<uint8_t> pt_assemble_or_throw(std::string_view source);

// The stand-in message font of the scenes: a small GMS image where the
// message window expects its font.
std::vector<uint8_t> placeholder_font_gms();

// A puppet pack: entry 2n the script of scene n, entry 2n + 1 its message
// font (the placeholder when fonts is shorter).
std::vector<uint8_t> puppet_pack(const std::vector<std::vector<uint8_t>>& scripts,
                                 const std::vector<std::vector<uint8_t>>& fonts = {});

}  // namespace tools
