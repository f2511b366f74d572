// The disc drive. The disc is an ISO 9660 image or a host folder laid out
// like the disc; a folder's files sit at the sectors an image of it would
// give them (iso9660.h), so both read alike.
//
// A read is accepted when the drive is idle. It answers busy to a number of
// sceCdSync(1) polls (set_read_polls); during the last of them it ends (its
// sectors are copied and its error is set), and the next poll answers idle,
// so that an error can be fetched before the drive reads as idle. A read
// must lie inside one file: a read past a file's end, or past the disc's
// end, copies nothing and ends with an error, as the drive reports an
// unreadable sector.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/cdvd/iso9660.h"

namespace cdvd {

// Error codes (sceCdGetError).
constexpr int kErrNone = 0x00;
constexpr int kErrAbort = 0x01;
constexpr int kErrNotReady = 0x13;
constexpr int kErrRead = 0x30;        // an unreadable sector (past a file's end)
constexpr int kErrEndOfMedia = 0x32;  // past the last sector

// Drive states (sceCdStatus).
constexpr int kStatStop = 0x00;
constexpr int kStatSpin = 0x02;
constexpr int kStatRead = 0x06;
constexpr int kStatPause = 0x0a;

class Cdvd {
 public:
  Cdvd();
  ~Cdvd();
  void reset();

  // Puts a disc in the drive: a folder or an image (an empty path: none).
  // Stops the program when the path is neither.
  void insert(const std::string& path);
  const std::string& disc() const { return path_; }

  // The file at a console path ("cdrom0:\DIR\NAME.EXT;1", "\DIR\NAME.EXT;1"),
  // or null.
  const Entry* find(const std::string& console_path) const;
  // Reads a whole file at a console path (the IOP's module loader); false
  // when there is none.
  bool read_whole(const std::string& console_path, std::vector<uint8_t>& out) const;

  // Reads sectors [lsn, lsn + count) into out; returns an error code (0 ok).
  int read_sectors(uint32_t lsn, uint32_t count, uint8_t* out) const;
  uint32_t total_sectors() const { return total_sectors_; }

  // The library's state machine.
  enum class Dest { Ee, Iop };
  bool start_read(uint32_t lsn, uint32_t count, uint32_t addr, Dest dest);
  // One poll: returns true while the drive is busy.
  bool poll();
  void complete();  // ends the read in flight now
  bool busy() const { return reading_ || ending_; }
  bool break_read();
  int error() const { return error_; }
  int status() const;

  // Test hooks: reads complete after n polls; the next reads end with the
  // given errors; the next n read commands are refused.
  void set_read_polls(int n) { read_polls_ = n < 1 ? 1 : n; }
  void fail_next_read(int code) { injected_.push_back(code); }
  void refuse_commands(int n) { refuse_ = n; }

  int init_calls = 0;   // sceCdInit calls since reset (tests watch the retries)
  int reads_issued = 0; // read commands accepted

 private:
  std::string path_;
  Entry root_;
  bool image_ = false;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> image_file_{nullptr, &std::fclose};
  uint32_t total_sectors_ = 0;
  std::vector<const Entry*> files_;  // by lsn

  bool reading_ = false;
  bool ending_ = false;  // the read has ended; the next poll answers idle
  uint32_t lsn_ = 0, count_ = 0, addr_ = 0;
  Dest dest_ = Dest::Ee;
  int polls_left_ = 0;
  int read_polls_ = 1;
  int error_ = kErrNone;
  bool ever_read_ = false;
  std::deque<int> injected_;
  int refuse_ = 0;

  bool load_image(const std::string& path);
};

}  // namespace cdvd

// Disc library calls (main-processor side).
struct sceCdlFILE {
  uint32_t lsn;
  uint32_t size;
  char name[16];
  uint8_t date[8];
};
static_assert(sizeof(sceCdlFILE) == 32);

struct sceCdRMode {
  uint8_t trycount;
  uint8_t spindlctrl;
  uint8_t datapattern;
  uint8_t pad;
};

constexpr int SCECdINIT = 0x00;
constexpr int SCECdDVD = 2;
constexpr int SCECdComplete = 0x02;
constexpr int SCECdNotReady = 0x06;
constexpr int SCECdPS2DVD = 0x14;

int sceCdInit(int mode);
int sceCdMmode(int media);
int sceCdDiskReady(int mode);
int sceCdGetDiskType();
int sceCdSearchFile(sceCdlFILE* fp, const char* name);
int sceCdRead(uint32_t lsn, uint32_t sectors, void* buf, sceCdRMode* mode);
int sceCdReadIOPm(uint32_t lsn, uint32_t sectors, void* iop_buf, sceCdRMode* mode);
int sceCdSync(int mode);
int sceCdGetError();
int sceCdStatus();
int sceCdBreak();
int sceCdInitEeCB(int priority, void* stack, int stack_size);
