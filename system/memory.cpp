/*
 * Manages main memory in two layers. getBuff moves a single top upward, and the stage and area
 * marks let the format functions rewind it, which gives up everything above the mark at once.
 * memoryAreaFormat then carves four pools of fixed-size blocks from that memory, and getmem and
 * freemem take and return blocks through free lists, so it must run before getmem can succeed.
 * Separate debug ranges are handed out by getDebmem.
 */
#include "system/memory.h"

#include <cstdio>

#include "platform/ee/memory.h"
#include "system/debugtext.h"
#include "system/hostfile.h"

u32 buffstartptrORG = MAIN_BUFF_START;
u32 buffstartptr = MAIN_BUFF_START;
u32 buffstagetop = MAIN_BUFF_START;
u32 buffareatop = MAIN_BUFF_START;
u32 memtest;
u32 prgBufTop[PRG_BUFF_POOLS];
u32 prgBufPtr[PRG_BUFF_POOLS];
s32 prgBufPtrIdxMax[PRG_BUFF_POOLS];
s32 memblocksize[16];
DEBMEM UgDebMem[10];

namespace {

struct PoolShape {
  u32 block;  // bytes
  u32 count;
};
// Block sizes must rise, as getmem takes the first that fits. The pools need 1 MB + 1 MB + 512 KB
// + 512 KB = 3 MB, which PRG_BUFF_SIZE has to cover.
constexpr PoolShape kPools[PRG_BUFF_POOLS] = {{256, 4096}, {1024, 1024}, {4096, 128}, {8192, 64}};

constexpr DEBMEM kDebugRanges[9] = {
    {0, 0},
    {0x2000000, 0x20fffff},
    {0x2100000, 0x22fffff},
    {0x2300000, 0x23fffff},
    {0x2400000, 0x27fffff},
    {0x2800000, 0x2afffff},
    {0x2b00000, 0x2efffff},
    {0x2f00000, 0x56fffff},
    {0x5700000, 0x57fffff},
};

// 17 becomes 32, 16 stays 16.
u32 round16(int byte) { return (static_cast<u32>(byte) + 15) & ~15u; }

// The first word of a free block holds the address of the next free one, 0 at the end, so freeing
// a block overwrites its start.
u32& link_of(u32 block) { return *ee_ptr<u32>(block); }

// Moves the top by size, or stops: handing out memory past the end of main
// memory would corrupt whatever the caller writes there.
u32 bump(u32 size) {
  const u32 old = buffstartptr;
  const u32 top = old + size;
  // The second test catches a sum that wraps past 32 bits. The top moves only after both pass.
  if (top > MAIN_BUFF_END - 1 || top < old) {
    std::printf("main buffer buffer size over! 0x%x adr 0x%x 0x%xhbyte?.\n", MAIN_BUFF_END, top, size);
    ee::fatal("main buffer overflow: 0x%x bytes at 0x%x pass the end of main memory", size, old);
  }
  buffstartptr = top;
  return old;
}

}  // namespace

// Type 0 sizes the buffer from the file and ignores byte; it returns 0xffffffff when the size
// check fails. Other types reserve byte bytes and leave ret untouched.
u32 getBuff(int type, int byte, char* name, int* ret) {
  if (type == 0) {
    const int size = UgCheck_file(name);
    if (size < 0) return 0xffffffff;
    const u32 adr = bump(round16(size));
    if (ret) *ret = -1;
    const int got = UgRead_file(name, ee_ptr<void>(adr));
    if (ret) *ret = got;
    return adr;
  }
  return bump(round16(byte));
}

// Only lowers the top, so buffers must be released in reverse order and with the size they were
// taken with: 20 bytes took 32 and give back 32.
void freeBuff(int type, int byte, char* name) {
  if (type == 0) {
    const int size = UgCheck_file(name);
    if (size < 0) return;
    byte = size;
  }
  buffstartptr -= round16(byte);
}

void memorySysFormat() {
  for (int i = 0; i < 9; ++i) DebmemFormat(i);
  buffstartptrORG = MAIN_BUFF_START;
  buffstartptr = MAIN_BUFF_START;
  memtest = 0;
  buffstagetop = buffstartptr;
}

void memoryStageptrSet() { buffstagetop = buffstartptr; }

void memoryStageFormat() {
  buffstartptr = buffstagetop;
  memtest = 0;
}

void memoryAreaptrSet() {
  std::printf("areatop 0x%x current 0x%x\n", buffareatop, buffstartptr);
  buffareatop = buffstartptr;
  std::printf("buffareatop seted 0x%x\n", buffareatop);
}

void memoryAreaFormat() {
  std::printf("area memory format.\n");
  // Blocks still held from the previous area become invalid here, because the pools are rebuilt
  // over them.
  buffstartptr = buffareatop;
  u32 adr = getBuff(1, PRG_BUFF_SIZE, nullptr, nullptr);
  for (int i = 0; i < PRG_BUFF_POOLS; ++i) {
    const PoolShape& p = kPools[i];
    if (prgBufPtrIdxMax[i] != 0) {
      std::printf("program buffer memory reports. (0x%xh block) %d/%d used.\n", p.block, prgBufPtrIdxMax[i], p.count);
      prgBufPtrIdxMax[i] = 0;
    }
    prgBufTop[i] = adr;
    prgBufPtr[i] = adr;
    // Chains the blocks in address order: in the 256-byte pool, block 0 links to adr + 0x100,
    // block 1 to adr + 0x200.
    for (u32 b = 0; b + 1 < p.count; ++b) link_of(adr + b * p.block) = adr + (b + 1) * p.block;
    link_of(adr + (p.count - 1) * p.block) = 0;
    adr += p.block * p.count;
  }
  std::printf("area memory end.\n");
}

u32 getmem(int byte) {
  int pool = -1;
  for (int i = 0; i < PRG_BUFF_POOLS; ++i) {
    // 300 bytes go to the 1024-byte pool. When that pool runs out, the request fails rather than
    // trying a larger one.
    if (static_cast<long>(kPools[i].block) >= static_cast<long>(byte)) {
      pool = i;
      break;
    }
  }
  if (pool < 0) {
    std::printf("buffer size over! 0x%xhbyte?.\n", byte);
    return 0xffffffff;
  }
  const u32 head = prgBufPtr[pool];
  // A pool that was never built has no head at all.
  if (head == 0 || link_of(head) == 0) {
    std::printf("program buffer memory not enough. type %d.\n", pool);
    return 0xffffffff;
  }
  const u32 next = link_of(head);
  prgBufPtr[pool] = next;
  // This is the position of the new head, 1 after the first call on a fresh pool. The maximum kept
  // is the furthest position reached, not the blocks in use now.
  const s32 idx = static_cast<s32>((next - prgBufTop[pool]) / kPools[pool].block);
  if (idx > prgBufPtrIdxMax[pool]) prgBufPtrIdxMax[pool] = idx;
  if (head == memtest && fontDispID == 2) {
    std::printf("<<<<<<<<<<<<<<<<<<<<<<<<<mem first area used.>>>>>>>>>>>>>>>>>>>>>>>>>\n");
  }
  return head;
}

int freemem(void* p) {
  const uintptr_t adr = reinterpret_cast<uintptr_t>(p);
  // The pools lie at rising addresses, so going down from the last, the first one starting at or
  // below adr is the only one that can hold it.
  for (int i = PRG_BUFF_POOLS - 1; i >= 0; --i) {
    const u32 top = prgBufTop[i];
    if (top == 0 || top > adr) continue;
    // An address past this pool's end, or inside a block, belongs to no block
    // of any pool: linking it would corrupt the free list.
    const uintptr_t off = adr - top;
    if (off >= static_cast<uintptr_t>(kPools[i].block) * kPools[i].count || off % kPools[i].block != 0) return -1;
    // The freed block becomes the head and is the next one handed out.
    link_of(static_cast<u32>(adr)) = prgBufPtr[i];
    prgBufPtr[i] = static_cast<u32>(adr);
    // Remembers the first block freed since the last format, so getmem can report its reuse.
    if (memtest == 0) memtest = static_cast<u32>(adr);
    return 1;
  }
  return -1;
}

s32* getmemblksize() {
  memblocksize[0] = PRG_BUFF_POOLS;
  // Sizes are given in 4-byte words: 64, 256, 1024 and 2048, after the pool count in entry 0.
  for (int i = 0; i < PRG_BUFF_POOLS; ++i) memblocksize[1 + i] = static_cast<s32>(kPools[i].block / 4);
  return memblocksize;
}

void UgMemDisp() {
  UgPrint(2, 1, 2, scr_p[2], const_cast<char*>("getBuff Area start ptr 0x%x"), buffstartptrORG);
  UgPrint(2, 16, 3, scr_p[2], const_cast<char*>("end ptr 0x%x"), buffstartptr);
  for (int i = 0; i < PRG_BUFF_POOLS; ++i) {
    if (prgBufPtrIdxMax[i] == 0) continue;
    UgPrint(2, 1, static_cast<short>(4 + i), scr_p[2], const_cast<char*>("getmem %04xh %d/%d"), kPools[i].block,
            prgBufPtrIdxMax[i], kPools[i].count);
  }
}

void memview() {
  if (fontDispID != 2) return;
  std::printf("memory view to %x ,%x\n", prgBufTop[0], prgBufPtr[0]);
  u32 p = prgBufPtr[0];
  int n = 0;
  while (p != 0) {
    const u32 next = link_of(p);
    std::printf("%x ", next);
    ++n;
    // Stops at the final 0 or where a freed block broke the address order, so n counts only the
    // rising run from the head.
    if (next <= p) break;
    p = next;
  }
  std::printf("next %x ,%d/%d\n", p, n, kPools[0].count);
}

void DebmemFormat(int ID) {
  if (ID < 0 || ID > 8) return;
  UgDebMem[ID] = kDebugRanges[ID];
}

// The range shrinks from its top field upward; DebmemFormat restores it whole.
u32 getDebmem(int ID, int byte) {
  const u32 adr = UgDebMem[ID].top;
  UgDebMem[ID].top += round16(byte);
  return adr;
}
