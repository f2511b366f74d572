/*
 * Serves libcdvd calls from a host folder or a disc image. Inserting a disc builds a tree of
 * entries and a flat list of its files sorted by sector; searches walk the tree, and reads use the
 * list to find the file that holds their sectors. Issuing a read only records it: the data are
 * copied when polling or a blocking call completes it, so the destination must stay usable until
 * then. The sceCd functions share one drive, and with it the pending read, error and status.
 */
#include "platform/cdvd/cdvd.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstring>

#include "platform/cdvd/libcdvd.h"
#include "platform/console.h"
#include "platform/ee/memory.h"
#include "platform/iop/iop.h"
#include "platform/text.h"

namespace cdvd {

Cdvd::Cdvd(platform::Console& con) : con_(con) { reset(); }
Cdvd::~Cdvd() = default;

void Cdvd::reset() {
  reading_ = false;
  ending_ = false;
  error_ = kErrNone;
  ever_read_ = false;
}

// Callers count on ee::fatal not returning: insert(), for one, goes on to use the stat result with
// no further check.
void Cdvd::fault(const std::string& what) const {
  ee::fatal("disc \"%s\": %s", platform::printable(path_).c_str(), what.c_str());
}

void Cdvd::collect_files(const Entry& dir, const std::string& prefix) {
  for (const auto& c : dir.children) {
    const std::string path = prefix + "\\" + platform::printable(c.name);
    if (c.dir) {
      collect_files(c, path);
    } else {
      // The list points into root_, so the tree must be complete before this runs and must not
      // change while files_ is in use.
      files_.push_back({&c, path});
    }
  }
}

void Cdvd::insert(const std::string& path) {
  path_ = path;
  root_ = Entry{};
  image_ = false;
  image_file_.reset();
  files_.clear();
  missing_.clear();
  total_sectors_ = 0;
  if (path.empty()) return;
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) fault("it does not exist");
  if (S_ISDIR(st.st_mode)) {
    std::string why;
    if (!scan_folder(path, root_, &why)) fault("the folder cannot be a disc: " + why);
    // A disc addresses its sectors with 32 bits.
    uint64_t bytes = 0;
    auto add = [&](auto&& self, const Entry& e) -> void {
      for (const auto& c : e.children) {
        if (c.dir) {
          self(self, c);
        } else {
          // The extra sector per file covers rounding its size up to whole sectors, so the 64-bit
          // sum is never too low for the files and the limit is tested before plan_layout()
          // assigns sectors.
          bytes += c.size + kSectorSize;
        }
      }
    };
    add(add, root_);
    if (bytes / kSectorSize >= 0xfff00000u) fault("the folder holds more than a disc can");
    total_sectors_ = plan_layout(root_).total_sectors;
  } else if (S_ISREG(st.st_mode)) {
    load_image(path);
  } else {
    fault("it is neither a folder nor an image file");
  }
  collect_files(root_, "");
  // read_sectors() relies on this order to name the last file that starts at or before a sector.
  std::sort(files_.begin(), files_.end(), [](const File& a, const File& b) { return a.entry->lsn < b.entry->lsn; });
}

void Cdvd::load_image(const std::string& path) {
  image_file_.reset(std::fopen(path.c_str(), "rb"));
  struct stat st {};
  if (!image_file_ || fstat(fileno(image_file_.get()), &st) != 0) fault("the image cannot be read");
  image_ = true;
  std::FILE* f = image_file_.get();
  const ImageReader read = [f](uint64_t offset, size_t n, uint8_t* out) {
    return fseeko(f, static_cast<off_t>(offset), SEEK_SET) == 0 && std::fread(out, 1, n, f) == n;
  };
  std::string why;
  if (!read_image_tree(read, static_cast<uint64_t>(st.st_size), root_, total_sectors_, why)) fault(why);
}

const Entry* Cdvd::find(const std::string& console_path) const {
  if (path_.empty()) return nullptr;
  return find_path(root_, console_path);
}

// Tolerates one miss, but a second miss of the same name in a row is fatal, since the disc will
// not change between tries. A hit or a miss of another name restarts this: missing A, then B, then
// A again still returns null. A directory counts as a miss.
const Entry* Cdvd::search(const std::string& console_path) {
  // Without a disc the drive is not ready yet: that can pass.
  if (path_.empty()) return nullptr;
  const Entry* e = find(console_path);
  if (e && !e->dir) {
    missing_.clear();
    return e;
  }
  if (missing_ == console_path) {
    fault(platform::printable(console_path) + ": no such file, and searching again cannot find it");
  }
  missing_ = console_path;
  return nullptr;
}

void Cdvd::read_whole(const Entry& file, std::vector<uint8_t>& out) const {
  out.assign(size_t{file.sectors()} * kSectorSize, 0);
  std::string why;
  if (file.size > 0 && read_sectors(file.lsn, file.sectors(), out.data(), &why) != kErrNone) fault(why);
  out.resize(file.size);
}

int Cdvd::read_sectors(uint32_t lsn, uint32_t count, uint8_t* out, std::string* why) const {
  if (count == 0) return kErrNone;
  auto say = [&](const std::string& what) {
    if (why) {
      *why = "the read of sectors " + std::to_string(lsn) + " to " + std::to_string(uint64_t{lsn} + count - 1) + " " +
             what;
    }
  };
  // The file that holds them all.
  const File* holder = nullptr;
  const File* before = nullptr;  // the last file that starts at or before lsn
  for (const File& f : files_) {
    const uint64_t first = f.entry->lsn, end = first + f.entry->sectors();
    if (first <= lsn) before = &f;
    // One file must hold the whole range: a read that runs on into the next file is refused even
    // if the disc has those sectors. Empty files are passed over because they have no data to
    // give.
    if (lsn >= first && uint64_t{lsn} + count <= end && f.entry->size > 0) {
      holder = &f;
      break;
    }
  }
  const bool past_disc = uint64_t{lsn} + count > total_sectors_;
  if (holder == nullptr || past_disc) {
    std::string what = before
                           ? "runs past the end of " + before->path + " (" + std::to_string(before->entry->sectors()) +
                                 " sectors from sector " + std::to_string(before->entry->lsn) + ")"
                           : std::string("lies in no file of the disc");
    if (past_disc) what += " and past the disc's end (" + std::to_string(total_sectors_) + " sectors)";
    say(what);
    return past_disc ? kErrEndOfMedia : kErrRead;
  }
  const Entry* f = holder->entry;
  const uint64_t from = uint64_t{lsn - f->lsn} * kSectorSize;
  const uint64_t want = uint64_t{count} * kSectorSize;
  // The last sector is seldom full, so the rest of it is zeroed. With 2048-byte sectors, reading
  // the third sector of a 5000-byte file gives from = 4096 and have = 904, leaving 1144 zero
  // bytes.
  const uint64_t have = std::min<uint64_t>(want, f->size - from);
  std::memset(out + have, 0, want - have);
  bool ok = false;
  if (image_) {
    ok = fseeko(image_file_.get(), static_cast<off_t>(f->image_offset + from), SEEK_SET) == 0 &&
         std::fread(out, 1, have, image_file_.get()) == have;
  } else {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(f->host_path.c_str(), "rb"), &std::fclose);
    ok = file && fseeko(file.get(), static_cast<off_t>(from), SEEK_SET) == 0 &&
         std::fread(out, 1, have, file.get()) == have;
  }
  if (!ok) {
    say("of " + holder->path + " fails: " + (image_ ? "the image" : "its host file") + " ends early or cannot be read");
    return kErrRead;
  }
  return kErrNone;
}

bool Cdvd::start_read(uint32_t lsn, uint32_t count, uint32_t addr, Dest dest) {
  if (reading_) return false;
  // Counts down forced refusals. A command turned away because a read is pending does not use one
  // up.
  if (refuse_ > 0) {
    --refuse_;
    return false;
  }
  // The destination is checked when the command is given: the console's
  // drive would write over whatever lies there.
  const uint64_t bytes = uint64_t{count} * kSectorSize;
  if (dest == Dest::Ee) {
    if (count && !ee::valid_range(addr & 0x0fffffffu, bytes)) {
      ee::fatal("sceCdRead: %u sectors to 0x%08x lie outside main memory", count, addr);
    }
  } else if (count) {
    // Called only for its range check; complete() asks for the pointer again when the data are
    // ready.
    con_.iop->mem(addr, static_cast<uint32_t>(bytes));
  }
  reading_ = true;
  ending_ = false;
  lsn_ = lsn;
  count_ = count;
  addr_ = addr;
  dest_ = dest;
  polls_left_ = read_polls_;
  error_ = kErrNone;
  ++reads_issued;
  return true;
}

void Cdvd::complete() {
  if (!reading_) return;
  reading_ = false;
  ever_read_ = true;
  // An injected error takes the place of the read: nothing is copied, and the drive still counts
  // as having read. This comes before the zero-length test, so an empty read can take one too.
  if (!injected_.empty()) {
    error_ = injected_.front();
    injected_.pop_front();
    return;
  }
  uint8_t* out = nullptr;
  const uint32_t bytes = count_ * kSectorSize;
  if (count_ == 0) return;
  if (dest_ == Dest::Ee) {
    out = ee_ptr<uint8_t>(addr_);
  } else {
    out = con_.iop->mem(addr_, bytes);
  }
  // Read into a scratch buffer first, so that a failed read writes nothing.
  std::vector<uint8_t> tmp(bytes);
  std::string why;
  error_ = read_sectors(lsn_, count_, tmp.data(), &why);
  if (error_ != kErrNone) fault(why);
  std::memcpy(out, tmp.data(), bytes);
}

bool Cdvd::poll() {
  if (reading_) {
    // The poll that finishes the read still answers busy. With read_polls_ at 3, three polls
    // return true, the third copies the data, and the fourth returns false.
    if (--polls_left_ <= 0) {
      complete();
      ending_ = true;
    }
    return true;
  }
  ending_ = false;
  return false;
}

bool Cdvd::break_read() {
  // Data are copied only in complete(), so a broken read leaves its destination untouched. With no
  // read pending, the error is cleared instead.
  error_ = reading_ ? kErrAbort : kErrNone;
  reading_ = false;
  ending_ = false;
  return true;
}

int Cdvd::status() const {
  if (path_.empty()) return kStatStop;
  // ending_ keeps the status at reading after the data have arrived, until the next poll reports
  // idle, so the two answers agree.
  if (reading_ || ending_) return kStatRead;
  return ever_read_ ? kStatPause : kStatSpin;
}

}  // namespace cdvd

namespace {
// The console must already own a drive before any sceCd function is called.
cdvd::Cdvd& drive() { return *platform::console().cdvd; }
}  // namespace

int sceCdInit(int) {
  drive().init_calls++;
  return 1;
}
int sceCdMmode(int) { return 1; }

// Mode 0 waits until the drive can take a command; mode 1 only asks.
int sceCdDiskReady(int mode) {
  if (drive().disc().empty()) return SCECdNotReady;
  if (drive().busy()) {
    if (mode == 1) return SCECdNotReady;
    // Finishes the read at once whatever polls remain; the poll after it then finds nothing
    // pending and clears ending_.
    drive().complete();
    drive().poll();
  }
  return SCECdComplete;
}

int sceCdGetDiskType() { return drive().disc().empty() ? 0 : SCECdPS2DVD; }

int sceCdSearchFile(sceCdlFILE* fp, const char* name) {
  const cdvd::Entry* e = drive().search(name);
  if (!e) return 0;
  fp->lsn = e->lsn;
  fp->size = static_cast<uint32_t>(e->size);
  std::memset(fp->name, 0, sizeof fp->name);
  // Copies at most one byte less than the field, so the zero fill above always leaves a
  // terminator; longer names are cut.
  std::strncpy(fp->name, e->name.c_str(), sizeof fp->name - 1);
  const uint8_t date[8] = {0, 0, 0, 0, 1, 1, 0x01, 0x20};  // 2001-01-01 as the images record it
  std::memcpy(fp->date, date, sizeof date);
  return 1;
}

int sceCdRead(uint32_t lsn, uint32_t sectors, void* buf, sceCdRMode*) {
  return drive().start_read(lsn, sectors, ee_addr(buf), cdvd::Cdvd::Dest::Ee) ? 1 : 0;
}

int sceCdReadIOPm(uint32_t lsn, uint32_t sectors, void* iop_buf, sceCdRMode*) {
  // The pointer only carries an IOP address as a number and must not be dereferenced on the host.
  const auto addr = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(iop_buf));
  return drive().start_read(lsn, sectors, addr, cdvd::Cdvd::Dest::Iop) ? 1 : 0;
}

// Mode 0 blocks until the read ends; mode 1 polls: 1 busy, 0 idle.
int sceCdSync(int mode) {
  if (mode == 0) {
    drive().complete();
    drive().poll();
    return 0;
  }
  return drive().poll() ? 1 : 0;
}

int sceCdGetError() { return drive().error(); }
int sceCdStatus() { return drive().status(); }
int sceCdBreak() { return drive().break_read() ? 1 : 0; }

// The library's callback thread: no callback ever runs on it here.
int sceCdInitEeCB(int, void*, int) { return 2; }
