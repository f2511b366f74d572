/*
 * Loads whole host files for the tools and prints memory to the console. Every load and size query
 * opens its file through yFileOpenSize, which hands over an open descriptor that the caller must
 * close. yFileLoad and yFileRead read the exact length and can make their own block, while
 * read_file and read_file128 need a buffer with room for the length rounded up to 16.
 */
#include "system/hostload.h"

#include <cstdio>

#include "platform/ee/memory.h"
#include "platform/hostfs/hostfs.h"
#include "system/memory.h"

namespace {

u32 round16(int n) { return (static_cast<u32>(n) + 15) & ~15u; }

}  // namespace

// A null name is treated like a failed open.
int yFileOpenSize(const char* name, int* fd) {
  *fd = name ? sceOpen(name, SCE_RDONLY) : -1;
  if (*fd < 0) return -1;
  const int size = sceLseek(*fd, 0, SCE_SEEK_END);
  if (size < 0 || sceLseek(*fd, 0, SCE_SEEK_SET) < 0) {
    sceClose(*fd);
    return -1;
  }
  return size;
}

// The console's program takes the block from its heap; ours comes from the
// top of the main buffer, where only the newest block can be given back.
u32 yFileBlock(int size) {
  // The room is tested with the rounded size, so a block of 100 bytes needs 112 free.
  if (size < 0 || MAIN_BUFF_END - buffstartptr < round16(size)) return 0;
  return getBuff(1, size, nullptr, nullptr);
}

namespace {

int load(char* name, void* buf, int* size) {
  std::printf("file load(%s) ... ", name ? name : "");
  int fd;
  const int len = yFileOpenSize(name, &fd);
  if (len < 0) {
    std::printf("open error!\n");
    return -1;
  }
  // Set before the read, so the caller has the length even if the block or the read fails.
  if (size) *size = len;
  u32 made = 0;
  if (buf == nullptr) {
    made = yFileBlock(len);
    if (made == 0) {
      sceClose(fd);
      std::printf("malloc error!\n");
      return -2;
    }
    buf = ee_ptr<void>(made);
  }
  const int got = sceRead(fd, buf, len);
  sceClose(fd);
  if (got < 0) {
    // Only a block made here is given back; the caller's buffer is left alone.
    if (made) freeBuff(1, len, nullptr);
    std::printf("read error!\n");
    return -3;
  }
  if (size) *size = got;
  std::printf("complete.\n");
  return static_cast<int>(ee_addr(buf));
}

int read_rounded(char* name, void* buf) {
  int fd;
  const int len = yFileOpenSize(name, &fd);
  if (len < 0) {
    std::printf("cannot open file.[%s]\n", name ? name : "");
    return -1;
  }
  const int size = static_cast<int>(round16(len));
  sceRead(fd, buf, size);
  sceClose(fd);
  std::printf("Read [%s] file. size of = %d\n", name, size);
  return size;
}

}  // namespace

int yFileSize(char* name) {
  int fd;
  const int len = yFileOpenSize(name, &fd);
  if (len < 0) {
    std::printf("open error!\n");
    return -1;
  }
  sceClose(fd);
  return len;
}

int yFileLoad(char* name, void* buf) { return load(name, buf, nullptr); }

int yFileRead(char* name, void* buf, int* size) { return load(name, buf, size); }

int read_file(char* name, void* buf) { return read_rounded(name, buf); }

int read_file128(char* name, void* buf) {
  const int size = read_rounded(name, buf);
  // The address follows the rounded size: a 100-byte file gives buf + 112, so files can be loaded
  // back to back on 16-byte steps.
  return size < 0 ? -1 : static_cast<int>(ee_addr(buf)) + size;
}

void dump8(void* p) {
  const u8* b = static_cast<const u8*>(p);
  for (int line = 0; line < 4; ++line, b += 16) {
    std::printf("%p : ", static_cast<const void*>(b));
    // The dash after the eighth byte marks the middle of the line.
    for (int i = 0; i < 16; ++i) std::printf(i == 7 ? "%02x-" : "%02x ", b[i]);
    std::printf("\n");
  }
}

void dump64(void* p, char* title) {
  std::printf("[%s]\n", title ? title : "");
  const u64* w = static_cast<const u64*>(p);
  for (int line = 0; line < 16; ++line, w += 2) {
    std::printf("%016lx %016lx \n", static_cast<unsigned long>(w[0]), static_cast<unsigned long>(w[1]));
  }
}
