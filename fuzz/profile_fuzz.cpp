// The developer profile's text readers on any bytes: the input is split at
// its first NUL into the member header and the profile text (each cut to
// what the read's buffer holds, as the file read refuses longer files). The
// header gives at most five members whose names and types fit their
// buffers; the profile sets only the bits of those members; the text written
// back stays within its buffer and is zero-terminated.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

#include "system/profile.h"

namespace {

FILE* null_out = std::fopen("/dev/null", "w");

// A zero-terminated copy in a buffer of the profile read's size, on the heap
// so that a reader running past it is caught.
std::unique_ptr<char[]> text(const uint8_t* p, size_t n) {
  auto buf = std::make_unique<char[]>(UG_PROFILE_TEXT_SIZE);
  if (n > UG_PROFILE_TEXT_SIZE - 1) n = UG_PROFILE_TEXT_SIZE - 1;
  if (n) std::memcpy(buf.get(), p, n);
  buf[n] = '\0';
  return buf;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 2 * UG_PROFILE_TEXT_SIZE) return 0;
  const uint8_t* nul = static_cast<const uint8_t*>(std::memchr(data, 0, size));
  const size_t head_n = nul ? static_cast<size_t>(nul - data) : size;
  const auto header = text(data, head_n);
  const auto body = nul ? text(nul + 1, size - head_n - 1) : text(data, 0);

  // The readers report on the console.
  FILE* saved = stdout;
  stdout = null_out;
  // Exactly the buffers the game gives them.
  const auto names_buf = std::make_unique<char[]>(UG_MEMBER_NAMES_SIZE);
  const auto types_buf = std::make_unique<char[]>(UG_MEMBER_TYPES_SIZE);
  char* names = names_buf.get();
  char* types = types_buf.get();
  const int n = UgGetStrMember(header.get(), names, types);
  if (n < 0 || n > UG_PROFILE_MEMBERS) __builtin_trap();
  if (std::strlen(names) >= UG_MEMBER_NAMES_SIZE || std::strlen(types) != static_cast<size_t>(2 * n)) __builtin_trap();
  for (int i = 0; i < n; ++i) {
    if (types[2 * i] != 'f' && types[2 * i] != 'i') __builtin_trap();
  }

  ugProfileInit();
  UgSetStrMemberBIN(body.get(), &ugProfile, names, types, n);
  if (profileflag >> n) __builtin_trap();

  const auto out = std::make_unique<char[]>(UG_PROFILE_TEXT_SIZE);
  const int len = UgSetStrMemberTXT(out.get(), &ugProfile, names, types, n);
  if (len < 0 || len >= UG_PROFILE_TEXT_SIZE || std::strlen(out.get()) != static_cast<size_t>(len)) __builtin_trap();
  stdout = saved;
  return 0;
}
