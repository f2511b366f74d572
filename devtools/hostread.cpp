/*
 * Loads a file by learning its length at open and refusing it before any byte reaches a buffer too
 * small.
 */
#include "devtools/hostread.h"

#include <cstdio>

#include "platform/hostfs/hostfs.h"
#include "system/hostload.h"

int DevHostRead(const char* name, void* buf, int cap) {
  int fd;
  const int len = yFileOpenSize(name, &fd);
  if (len < 0) {
    std::printf("%s: cannot open\n", name);
    return -1;
  }
  if (len > cap) {
    sceClose(fd);
    std::printf("%s: %d bytes, more than the %d its buffer holds: refused\n", name, len, cap);
    return -1;
  }
  const int got = sceRead(fd, buf, len);
  sceClose(fd);
  // A failed read also lands here, since len is not negative.
  if (got != len) {
    std::printf("%s: read %d of %d bytes\n", name, got, len);
    return -1;
  }
  return len;
}
