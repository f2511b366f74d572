/*
 * Splits text into lines and words, edits it in place and reads numbers from it. A caller walks a
 * text by passing the address getline or getlineword returned back in, until UG_STR_NONE comes. No
 * function knows the size of a buffer, so the caller must provide the room.
 */
#include "system/ugstr.h"

#include <cstring>

namespace {

bool line_end(char c) { return c == '\n' || c == '\0'; }
bool word_bound(char c) { return c == ' ' || c == '\t' || line_end(c); }
bool word_end(char c) { return word_bound(c) || c == '\r'; }

// Lower-case letters are not digits here, so htoi reads "1f" as 1.
int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

char* getline(char* dst, char* src) {
  if (*src == '\0') return UG_STR_NONE;
  while (*src != '\0') {
    const char c = *src++;
    *dst++ = c;
    if (c == '\n') break;
  }
  *dst = '\0';
  // After a last line without a newline this is the closing zero, and the next call returns
  // UG_STR_NONE.
  return src;
}

char* findword(char* word, char* line) {
  const size_t n = std::strlen(word);
  if (n == 0) return UG_STR_NONE;
  for (char* p = line; !line_end(*p); ++p) {
    // Looking for "area" in "subarea area" passes over offset 3 and returns offset 8.
    if (p != line && !word_bound(p[-1])) continue;
    if (std::strncmp(p, word, n) == 0 && word_bound(p[n])) return p;
  }
  return UG_STR_NONE;
}

void stripstr(char* word, char* line) {
  const size_t n = std::strlen(word);
  // strstr finds an empty word everywhere, so the loop below would not end.
  if (n == 0) return;
  char* p;
  while ((p = std::strstr(line, word)) != nullptr) std::memmove(p, p + n, std::strlen(p + n) + 1);
}

void replacestr(char* from, char* to, char* line) {
  const size_t nf = std::strlen(from);
  const size_t nt = std::strlen(to);
  if (nf == 0) return;
  char* p = line;
  while ((p = std::strstr(p, from)) != nullptr) {
    std::memmove(p + nt, p + nf, std::strlen(p + nf) + 1);
    std::memcpy(p, to, nt);
    // Steps past the new text so that it is not searched again: "a" to "aa" turns "aba" into
    // "aabaa".
    p += nt;
  }
}

char* getlineword(char* dst, char* src) {
  while (*src == ' ' || *src == '\t') ++src;
  if (word_end(*src)) return UG_STR_NONE;
  while (!word_end(*src)) *dst++ = *src++;
  *dst = '\0';
  return src;
}

char* getlineword2(char* dst, char* src) {
  char* r = getlineword(dst, src);
  if (r == UG_STR_NONE) *dst = '\0';
  return r;
}

int htoi(char* s) {
  u32 v = 0;
  int n = 0;
  int first = 0;
  for (int d; (d = hex_digit(s[n])) >= 0; ++n) {
    if (n == 0) first = d;
    v = v << 4 | static_cast<u32>(d);
  }
  // "FFFFF" gives -1, while four digits such as "8000" stay 32768. Eight digits fill the word
  // already, and a shift by 32 would be undefined.
  if (n >= 5 && n <= 7 && first >= 8) v |= ~0u << (4 * n);
  return static_cast<int>(v);
}

int stoi(char* s) {
  if (s[0] == '0' && s[1] == 'x') return htoi(s + 2);
  bool neg = false;
  // The "0x" test came before the sign, so "-0x10" is read as decimal and gives 0.
  if (*s == '-' || *s == '+') neg = *s++ == '-';
  u32 v = 0;
  while (*s >= '0' && *s <= '9') v = v * 10 + static_cast<u32>(*s++ - '0');
  return static_cast<int>(neg ? 0u - v : v);
}
