// The disc drive. The disc is an ISO 9660 image or a host folder laid out
// like the disc; a folder's files sit at the sectors an image of it would
// give them (iso9660.h), so both read alike.
//
// A read is accepted when the drive is idle. It answers busy to a number of
// sceCdSync(1) polls (set_read_polls); during the last of them it ends (its
// sectors are copied and its error is set), and the next poll answers idle,
// so that an error can be fetched before the drive reads as idle.
//
// The disc is read-only, so a fault that comes from what is on it happens
// again on every retry, and the game's retry loops have no limit. Such a
// fault stops the program with one line naming the disc, the file and the
// cause: a read of sectors that no file holds whole (past a file's end or
// the disc's) at once, since the game does not look at every read's error;
// a search for a file that is not on the disc when the same name is
// searched for again. Injected errors (the test hooks) end reads as the
// drive reports them and can pass.
#pragma once

#include <cstdint>
#include <cstdio>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/cdvd/iso9660.h"

namespace platform {
class Console;
}

namespace cdvd {

// Error codes (sceCdGetError).
constexpr int kErrNone = 0x00;
constexpr int kErrAbort = 0x01;
constexpr int kErrNotReady = 0x13;
constexpr int kErrRead = 0x30;        // an unreadable sector
constexpr int kErrEndOfMedia = 0x32;  // past the last sector

// Drive states (sceCdStatus).
constexpr int kStatStop = 0x00;
constexpr int kStatSpin = 0x02;
constexpr int kStatRead = 0x06;
constexpr int kStatPause = 0x0a;

class Cdvd {
 public:
  // The drive of con, which reads into its IOP's memory too.
  explicit Cdvd(platform::Console& con);
  ~Cdvd();
  void reset();

  // Puts a disc in the drive: a folder or an image (an empty path: none).
  // Stops the program when the path is neither, or is a damaged image or a
  // folder that cannot be a disc.
  void insert(const std::string& path);
  const std::string& disc() const { return path_; }

  // The file or folder at a console path ("cdrom0:\DIR\NAME.EXT;1",
  // "\DIR\NAME.EXT;1"), or null.
  const Entry* find(const std::string& console_path) const;
  // The file at a console path for the library's search: null when there is
  // none, and a stop when the last search asked for the same missing name.
  const Entry* search(const std::string& console_path);
  // Reads a whole file (the IOP's loader); stops the program when its bytes
  // cannot be read.
  void read_whole(const Entry& file, std::vector<uint8_t>& out) const;

  // Reads sectors [lsn, lsn + count) into out; returns an error code (0 ok)
  // and, on an error, what went wrong in why.
  int read_sectors(uint32_t lsn, uint32_t count, uint8_t* out, std::string* why = nullptr) const;

  // Stops the program: "disc "PATH": what".
  [[noreturn]] void fault(const std::string& what) const;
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

  int init_calls = 0;    // sceCdInit calls since reset (tests watch the retries)
  int reads_issued = 0;  // read commands accepted

 private:
  platform::Console& con_;
  std::string path_;
  Entry root_;
  bool image_ = false;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> image_file_{nullptr, &std::fclose};
  uint32_t total_sectors_ = 0;
  struct File {
    const Entry* entry;
    std::string path;  // "\DIR\NAME.EXT;1"
  };
  std::vector<File> files_;  // by lsn
  std::string missing_;      // the last search that found nothing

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

  void load_image(const std::string& path);
  void collect_files(const Entry& dir, const std::string& prefix);
};

}  // namespace cdvd
