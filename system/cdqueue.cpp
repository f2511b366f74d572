/*
 * Serves disc reads one at a time from a ring of timed requests. yCdInit must come first, since it
 * sets cQ, through which the ring is reached, and finds the archive. yCdMain, run once a frame,
 * polls the drive, requeues a read broken by an error, starts the front request when it is due and
 * then runs the music and PPT steps, which see a finished read through dataStat. The blocking
 * reads go round the ring and wait for the drive themselves.
 */
#include "system/cdqueue.h"

#include <cstdio>

#include "platform/kernel/kernel.h"
#include "system/bgm.h"
#include "system/ppt.h"
#include "system/sndrpc.h"

// The program links the table the archive builder wrote; this one only lets
// the tools link without it.
__attribute__((weak)) yCDFILEDATA FileData[kArchiveFiles] = {};

yCDDATA CdData;
EEPtr<yCDDATA> cD;
EEPtr<yCDCUE> cQ;

namespace {

// libcdvd keeps using this stack after yCdInit returns, so it is static.
alignas(16) u8 cb_stack[8192];

const char kArchiveName[] = "\\PIRWEN2\\PWDATA.BIN;1";

bool valid_file(int file) { return file >= 0 && file < kArchiveFiles; }

void wait_ready() { sceCdDiskReady(0); }

int push_at(int slot, s32 lsn, s32 sectors, u32 addr, s32 type, s32 time) {
  s32* a = cQ->Arg[slot];
  a[0] = lsn;
  a[1] = sectors;
  a[2] = static_cast<s32>(addr);
  a[3] = type;
  a[4] = time;
  cQ->Num += 1;
  return 1;
}

bool ring_full(s32 lsn, s32 type) {
  if (cQ->Num < kCdCueSize) return false;
  std::printf("CD CUE FULL LSN=%d TYPE=%d\n", lsn, type);
  return true;
}

// Keeps the requests whose type passes keep, in their order.
template <class Keep>
void flush_cue(Keep keep) {
  s32 list[kCdCueSize][5];
  const int n = cQ->Num;
  // Popping all n first empties the ring, so the kept requests always fit when pushed back, with
  // their due times unchanged. A read already started is no longer in the ring and is not
  // affected.
  for (int i = 0; i < n; ++i) yCdCuePop(list[i]);
  for (int i = 0; i < n; ++i) {
    if (keep(list[i][3])) yCdCuePush(list[i][0], list[i][1], static_cast<u32>(list[i][2]), list[i][3], list[i][4]);
  }
}

// The drive takes commands while stopped, spinning or paused.
bool healthy(int error) { return error == 0 || error == 1; }

}  // namespace

void yCdInit() {
  std::printf("yCdInit ...\n");
  cD = &CdData;
  cQ = &CdData.Cue;
  cQ->Num = cQ->Exe = cQ->Reg = 0;
  CdData.eeCnt = 0;
  CdData.dataFlag = 0;
  CdData.dataStat = 0;
  CdData.BGMplay = 0;
  CdData.RMode.trycount = 0;
  CdData.RMode.spindlctrl = 1;
  CdData.RMode.datapattern = 0;
  sceCdInitEeCB(0, cb_stack, sizeof cb_stack);
  CdData.ThID = GetThreadId();
  ChangeThreadPriority(CdData.ThID, 1);
  wait_ready();
  CdData.DiscType = sceCdGetDiskType();
  wait_ready();
  while (sceCdSearchFile(&CdData.Fp, kArchiveName) == 0) {
  }
  std::printf("yCdInit ... done\n");
}

void yCdMain() {
  yCDDATA& d = CdData;
  do {
    d.DiscError = sceCdGetError();
  } while (d.DiscError == -1);
  d.DiscStat = sceCdStatus();
  d.Sync = sceCdSync(1);

  if (d.DiscError < 0 || (d.DiscError >= 2 && d.DiscError != 19)) {
    while (sceCdBreak() == 0) {
    }
    sceCdDiskReady(1);
    if (d.dataStat != 0) {
      std::printf("CD READ RESUME=%d\n", d.DiscError);
      // Put at the front and due at once, so the whole read is repeated before anything else.
      yCdCuePushLIFO(d.dataLSN, d.dataSectors, d.dataBuff, d.dataFlag, d.eeCnt);
      d.dataFlag = 0;
      d.dataStat = 0;
    }
  }

  // The steps below saw the finished state last frame; it is cleared here so that it lasts one
  // frame and the next read can start.
  if (d.dataStat == 2) {
    d.dataFlag = 0;
    d.dataStat = 0;
  }

  // Only the front request's time is tested, so one that is not yet due holds back those behind
  // it.
  if (cQ->Num > 0 && yCdCueTime() <= d.eeCnt && healthy(d.DiscError) && yCdDiscStatOK() && d.dataStat == 0) {
    s32 a[5];
    // Only looked at here and popped once the drive accepts it, so a refused read is tried again
    // next frame.
    yCdCuePopTest(a);
    d.dataFlag = a[3];
    int ok = 0;
    if (a[3] == CDREAD_BGM || a[3] == CDREAD_BGM2) {
      ok = yCdReadIOPm(a[0], a[1], static_cast<u32>(a[2]), &d.RMode);
    } else {
      ok = yCdRead(a[0], a[1], ee_ptr<void>(static_cast<u32>(a[2])), &d.RMode);
    }
    if (ok) {
      yCdCuePop(a);
      d.dataStat = 1;
      // Sync was polled before this read began and may say idle, which would mark the new read
      // finished just below.
      d.Sync = 1;
    }
  }

  if (d.dataStat != 0 && d.Sync == 0) d.dataStat = 2;

  yBgmMain();
  yPptMain();
  yStrInfo();
  // Counted last, so requests the steps queue for the current eeCnt are due on the next frame.
  d.eeCnt += 1;
}

int yCdCuePush(s32 lsn, s32 sectors, u32 addr, s32 type, s32 time) {
  if (ring_full(lsn, type)) return 0;
  const int slot = cQ->Reg;
  cQ->Reg = (cQ->Reg + 1) % kCdCueSize;
  return push_at(slot, lsn, sectors, addr, type, time);
}

int yCdCuePushLIFO(s32 lsn, s32 sectors, u32 addr, s32 type, s32 time) {
  if (ring_full(lsn, type)) return 0;
  // Steps back with wrap, 0 to 31; Reg stays, and Reg = Exe + Num modulo 32 still holds.
  cQ->Exe = (cQ->Exe + kCdCueSize - 1) % kCdCueSize;
  return push_at(cQ->Exe, lsn, sectors, addr, type, time);
}

void yCdCuePopTest(s32* out) {
  for (int i = 0; i < 5; ++i) out[i] = cQ->Arg[cQ->Exe][i];
}

// The ring must not be empty: Num is not checked here.
void yCdCuePop(s32* out) {
  yCdCuePopTest(out);
  cQ->Exe = (cQ->Exe + 1) % kCdCueSize;
  cQ->Num -= 1;
}

int yCdCueNum() { return cQ->Num; }
int yCdCueTime() { return cQ->Arg[cQ->Exe][4]; }

void yCdCueFlushBGM() {
  flush_cue([](s32 type) { return type != CDREAD_BGM && type != CDREAD_BGM2; });
}

void yCdCueFlushPPT() {
  flush_cue([](s32 type) { return type != CDREAD_PPT; });
}

int yCdRead(s32 lsn, s32 sectors, void* buf, sceCdRMode* mode) {
  std::printf("yCdRead LSN=%d nSEC=%d BUFF=%08x\n", lsn, sectors, ee_addr(buf));
  wait_ready();
  if (sceCdRead(static_cast<u32>(lsn), static_cast<u32>(sectors), buf, mode) == 0) {
    std::printf("CD COMMAND FAILED\n");
    return 0;
  }
  // Kept so that yCdMain can queue the same read again after an error.
  CdData.dataLSN = lsn;
  CdData.dataSectors = sectors;
  CdData.dataBuff = ee_addr(buf);
  return 1;
}

int yCdReadIOPm(s32 lsn, s32 sectors, u32 iop_addr, sceCdRMode* mode) {
  wait_ready();
  // An IOP address, carried as a pointer only to suit the call and not dereferenced here.
  void* buf = reinterpret_cast<void*>(static_cast<uintptr_t>(iop_addr));
  if (sceCdReadIOPm(static_cast<u32>(lsn), static_cast<u32>(sectors), buf, mode) == 0) {
    std::printf("CD COMMAND FAILED(IOP)\n");
    return 0;
  }
  CdData.dataLSN = lsn;
  CdData.dataSectors = sectors;
  CdData.dataBuff = iop_addr;
  return 1;
}

int yCdGetSize(int file) { return valid_file(file) ? FileData[file].sectors : 0; }

void yCdReadData(int file, void* buf) {
  if (!valid_file(file)) {
    std::printf("yCdReadData: no file %d\n", file);
    return;
  }
  yCdCuePush(static_cast<s32>(CdData.Fp.lsn) + FileData[file].lsn, FileData[file].sectors, ee_addr(buf), CDREAD_DATA,
             CdData.eeCnt);
}

// True for one frame only, and for whichever CDREAD_DATA request finished, so it has to be polled
// every frame.
int yCdReadSync() { return CdData.dataFlag == CDREAD_DATA && CdData.dataStat == 2 ? 1 : 0; }

// A refused command is given again until the drive takes it: the caller goes
// on as if the file were in memory.
void yCdReadDataBlock(int file, void* buf) {
  if (!valid_file(file)) {
    std::printf("yCdReadDataBlock: no file %d\n", file);
    return;
  }
  while (yCdRead(static_cast<s32>(CdData.Fp.lsn) + FileData[file].lsn, FileData[file].sectors, buf, &CdData.RMode) ==
         0) {
  }
  while (sceCdSync(1) != 0) {
  }
}

void yCdReadFile(const char* name, void* buf) {
  std::printf("load file=%s\n", name);
  sceCdlFILE fp;
  wait_ready();
  while (sceCdSearchFile(&fp, name) == 0) {
  }
  // Rounded up to whole sectors (2049 bytes take 2) and capped at 1024, so the buffer needs room
  // for full sectors, up to 2 MB.
  s32 sectors = static_cast<s32>((fp.size + 2047) / 2048);
  if (sectors > 1024) sectors = 1024;
  while (yCdRead(static_cast<s32>(fp.lsn), sectors, buf, &CdData.RMode) == 0) {
  }
  while (sceCdSync(1) != 0) {
    for (int i = 0; i < 0x100000; ++i) asm volatile("");  // a busy delay the compiler keeps
  }
}

void LoadDebugFont(void* buf) {
  std::printf("LoadDebugFont\n");
  yCdReadFile("\\D\\ASC.TIM;1", buf);
}

// Judges the state yCdMain last polled and does not ask the drive itself.
int yCdDiscStatOK() {
  const int s = CdData.DiscStat;
  return s == 0 || s == 2 || s == 10 ? 1 : 0;
}

void yCdCallback(int) {}
