/*
 * Turns script text into a list of timed commands and later replays them onto the two ports'
 * input. parse checks the whole text before anything runs and stores each line with a port index
 * and its pressures in kPressureOrder order. apply then walks that list with the cursor next_,
 * changing only what each due command names. A new parse empties the list and restarts the replay,
 * and a failed one leaves the list empty, so a partly read script is never played.
 */
#include "platform/pad/script.h"

#include <sstream>
#include <string_view>

#include "platform/text.h"

namespace padlib {
namespace {

// The words are views into line, so they last only as long as the caller's buffer. Carriage
// returns count as blanks, which lets files with CRLF line ends parse. Blanks at the end of a line
// leave end equal to at, so no empty word is added.
std::vector<std::string_view> words_of(std::string_view line) {
  std::vector<std::string_view> out;
  size_t at = 0;
  while (at < line.size()) {
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t' || line[at] == '\r')) ++at;
    size_t end = at;
    while (end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != '\r') ++end;
    if (end > at) out.push_back(line.substr(at, end - at));
    at = end;
  }
  return out;
}

template <class T>
bool number(std::string_view s, T lo, T hi, T& out) {
  return platform::parse_number(s, lo, hi, out);
}

// A word of the script as a message quotes it.
std::string quoted(std::string_view w) { return "\"" + platform::printable(w) + "\""; }

// The result is also the index into Line::pressure. It is -1 for a button outside kPressureOrder,
// so check it before indexing.
int pressure_index(uint16_t bit) {
  for (size_t i = 0; i < kPressureOrder.size(); ++i) {
    if (kPressureOrder[i] == bit) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace

bool Script::parse(const std::string& text, std::string* error) {
  lines_.clear();
  next_ = 0;
  std::istringstream in(text);
  std::string raw;
  int number_of_line = 0;
  uint64_t last_frame = 0;
  // Returns false so that a caller can return its result directly. It drops the lines already
  // accepted, and error may be null when no message is wanted.
  auto fail = [&](const std::string& what) {
    if (error) *error = std::to_string(number_of_line) + ": " + what;
    lines_.clear();
    return false;
  };
  while (std::getline(in, raw)) {
    ++number_of_line;
    std::string_view line = raw;
    // The comment is cut before the line is split, so a "#" inside a word ends it too: "hold
    // cross#x" reads as "hold cross".
    if (const auto hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    const auto w = words_of(line);
    if (w.empty()) continue;
    if (w.size() < 3) return fail("want FRAME PORT COMMAND");
    Line l{};
    if (!number<uint64_t>(w[0], 0, UINT64_MAX / 2, l.frame)) return fail("bad frame " + quoted(w[0]));
    // Equal frames are allowed and run in file order. apply stops at the first line that is not
    // yet due, so a line of frame 30 placed after one of frame 60 would wait until field 60.
    if (l.frame < last_frame)
      return fail("frame " + std::to_string(l.frame) + " comes before frame " + std::to_string(last_frame));
    last_frame = l.frame;
    if (!number<int>(w[1], 1, 2, l.port)) return fail("port must be 1 or 2, not " + quoted(w[1]));
    // Scripts count ports from 1, while apply uses the port to index an array.
    l.port -= 1;
    const std::string_view cmd = w[2];
    const size_t nargs = w.size() - 3;
    auto args_must_be = [&](size_t n) { return nargs == n; };
    if (cmd == "connect") {
      if (!args_must_be(1)) return fail("connect wants a controller kind");
      const auto k = kind_of(w[3]);
      if (!k || *k == Kind::kNone) return fail("unknown controller kind " + quoted(w[3]));
      l.op = Op::kConnect;
      l.kind = *k;
    } else if (cmd == "disconnect") {
      if (!args_must_be(0)) return fail("disconnect takes nothing");
      l.op = Op::kDisconnect;
    } else if (cmd == "hold" || cmd == "press" || cmd == "release") {
      l.op = cmd == "hold" ? Op::kHold : cmd == "press" ? Op::kPress : Op::kRelease;
      // A bare "hold" passes with an empty button set, which makes apply release everything.
      if (l.op != Op::kHold && nargs == 0) return fail(std::string(cmd) + " wants buttons");
      for (size_t i = 3; i < w.size(); ++i) {
        std::string_view name = w[i];
        std::string_view value;
        const auto colon = name.find(':');
        const bool has_value = colon != std::string_view::npos;
        if (has_value) {
          value = name.substr(colon + 1);
          name = name.substr(0, colon);
        }
        const auto bit = button_of(name);
        if (!bit) return fail("unknown button " + quoted(name));
        // Naming a button twice is accepted and its last pressure wins: "press cross:10 cross"
        // ends with 255.
        l.buttons |= *bit;
        const int pi = pressure_index(*bit);
        uint8_t p = 255;
        if (has_value) {
          if (pi < 0) return fail("button " + quoted(name) + " has no pressure");
          if (l.op == Op::kRelease) return fail("release takes no pressure");
          if (!number<uint8_t>(value, 0, 255, p)) return fail("pressure must be 0-255, not " + quoted(value));
        }
        if (pi >= 0) l.pressure[pi] = p;
      }
    } else if (cmd == "lstick" || cmd == "rstick") {
      if (!args_must_be(2)) return fail(std::string(cmd) + " wants X Y");
      l.op = cmd == "lstick" ? Op::kLStick : Op::kRStick;
      for (int i = 0; i < 2; ++i) {
        if (!number<uint8_t>(w[3 + i], 0, 255, l.v[i])) return fail("stick values are 0-255");
      }
    } else if (cmd == "twist") {
      if (!args_must_be(4)) return fail("twist wants A I II L");
      l.op = Op::kTwist;
      for (int i = 0; i < 4; ++i) {
        if (!number<uint8_t>(w[3 + i], 0, 255, l.v[i])) return fail("twist values are 0-255");
      }
    } else if (cmd == "analog") {
      if (!args_must_be(1) || (w[3] != "on" && w[3] != "off")) return fail("analog wants on or off");
      l.op = Op::kAnalog;
      l.on = w[3] == "on";
    } else {
      return fail("unknown command " + quoted(cmd));
    }
    lines_.push_back(l);
  }
  return true;
}

// The held state lives in ports itself, so the caller has to pass the same input each time. Fields
// that were skipped are caught up in order, and an earlier field than before undoes nothing.
void Script::apply(uint64_t field, std::array<Input, 2>& ports) {
  for (; next_ < lines_.size() && lines_[next_].frame <= field; ++next_) {
    const Line& l = lines_[next_];
    Input& in = ports[l.port];
    switch (l.op) {
      case Op::kConnect:
        // Buttons and sticks keep their values across a disconnect and a connect; only the kind
        // changes, and connecting also turns analog mode on.
        in.kind = l.kind;
        in.analog = true;
        break;
      case Op::kDisconnect:
        in.kind = Kind::kNone;
        break;
      case Op::kHold:
        in.buttons = l.buttons;
        // Buttons that are not listed lose their pressure along with their bit: "hold cross:128"
        // leaves 128 for cross and 0 in the other eleven places.
        for (size_t i = 0; i < 12; ++i) in.pressure[i] = (l.buttons & kPressureOrder[i]) ? l.pressure[i] : 0;
        break;
      case Op::kPress:
        in.buttons |= l.buttons;
        for (size_t i = 0; i < 12; ++i) {
          // A listed button takes the new pressure even if it was already held: after "hold
          // cross:40", "press cross" raises it to 255.
          if (l.buttons & kPressureOrder[i]) in.pressure[i] = l.pressure[i];
        }
        break;
      case Op::kRelease:
        in.buttons &= static_cast<uint16_t>(~l.buttons);
        for (size_t i = 0; i < 12; ++i) {
          if (l.buttons & kPressureOrder[i]) in.pressure[i] = 0;
        }
        break;
      case Op::kLStick:
        in.lx = l.v[0];
        in.ly = l.v[1];
        break;
      case Op::kRStick:
        in.rx = l.v[0];
        in.ry = l.v[1];
        break;
      case Op::kTwist:
        in.twist = l.v[0];
        in.twist_buttons = {l.v[1], l.v[2], l.v[3]};
        break;
      case Op::kAnalog:
        in.analog = l.on;
        break;
    }
  }
}

}  // namespace padlib
