#include "platform/cdvd/cdvd.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstring>

#include "platform/console.h"
#include "platform/ee/memory.h"
#include "platform/iop/iop.h"

namespace cdvd {

namespace {

uint32_t get32le(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }

void collect_files(const Entry& e, std::vector<const Entry*>& out) {
  for (const auto& c : e.children) {
    if (c.dir) {
      collect_files(c, out);
    } else if (c.size > 0) {
      out.push_back(&c);
    }
  }
}

// "cdrom0:\PIRWEN2\PWDATA.BIN;1" -> {"PIRWEN2", "PWDATA.BIN;1"}.
std::vector<std::string> split_path(const std::string& console_path) {
  std::string p = console_path;
  if (p.rfind("cdrom0:", 0) == 0) p = p.substr(7);
  std::vector<std::string> parts;
  std::string cur;
  for (char ch : p) {
    if (ch == '\\' || ch == '/') {
      if (!cur.empty()) parts.push_back(cur);
      cur.clear();
    } else {
      cur += static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    }
  }
  if (!cur.empty()) parts.push_back(cur);
  return parts;
}

}  // namespace

Cdvd::Cdvd() { reset(); }
Cdvd::~Cdvd() = default;

void Cdvd::reset() {
  reading_ = false;
  ending_ = false;
  error_ = kErrNone;
  ever_read_ = false;
}

void Cdvd::insert(const std::string& path) {
  path_ = path;
  root_ = Entry{};
  image_ = false;
  image_file_.reset();
  files_.clear();
  total_sectors_ = 0;
  if (path.empty()) return;
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) ee::fatal("the disc \"%s\" does not exist", path.c_str());
  if (S_ISDIR(st.st_mode)) {
    if (!scan_folder(path, root_)) ee::fatal("the disc folder \"%s\" cannot be read", path.c_str());
    total_sectors_ = plan_layout(root_).total_sectors;
  } else if (!load_image(path)) {
    ee::fatal("the disc \"%s\" is neither a folder nor an ISO 9660 image", path.c_str());
  }
  collect_files(root_, files_);
  std::sort(files_.begin(), files_.end(), [](const Entry* a, const Entry* b) { return a->lsn < b->lsn; });
}

bool Cdvd::load_image(const std::string& path) {
  image_file_.reset(std::fopen(path.c_str(), "rb"));
  if (!image_file_) return false;
  image_ = true;
  auto read_at = [&](uint64_t lsn, uint32_t count, std::vector<uint8_t>& out) {
    out.assign(size_t{count} * kSectorSize, 0);
    return fseeko(image_file_.get(), static_cast<off_t>(lsn * kSectorSize), SEEK_SET) == 0 &&
           std::fread(out.data(), 1, out.size(), image_file_.get()) == out.size();
  };
  std::vector<uint8_t> pvd;
  if (!read_at(kPvdSector, 1, pvd) || pvd[0] != 1 || std::memcmp(&pvd[1], "CD001", 5) != 0) return false;
  total_sectors_ = get32le(&pvd[80]);
  DirRecord root_rec;
  if (!get_dir_record(&pvd[156], 34, root_rec) || !root_rec.dir) return false;
  // Walks the folders; a folder met twice (a loop in a bad image) ends it.
  std::vector<uint32_t> seen;
  auto walk = [&](auto&& self, Entry& dir, const DirRecord& rec, int depth) -> bool {
    if (depth > 8 || std::find(seen.begin(), seen.end(), rec.lsn) != seen.end()) return false;
    seen.push_back(rec.lsn);
    dir.dir = true;
    dir.lsn = rec.lsn;
    dir.size = rec.size;
    std::vector<uint8_t> ext;
    if (!read_at(rec.lsn, dir.sectors(), ext)) return false;
    for (size_t at = 0; at < ext.size();) {
      DirRecord r;
      const size_t in_sector = kSectorSize - at % kSectorSize;
      const size_t len = get_dir_record(&ext[at], in_sector, r);
      if (len == 0) {
        at += in_sector;
        continue;
      }
      at += len;
      if (r.name.size() == 1 && (r.name[0] == '\0' || r.name[0] == '\1')) continue;
      Entry child;
      child.name = r.name;
      if (r.dir) {
        if (!self(self, child, r, depth + 1)) return false;
      } else {
        child.lsn = r.lsn;
        child.size = r.size;
        child.image_offset = uint64_t{r.lsn} * kSectorSize;
      }
      dir.children.push_back(std::move(child));
    }
    return true;
  };
  return walk(walk, root_, root_rec, 0);
}

const Entry* Cdvd::find(const std::string& console_path) const {
  const auto parts = split_path(console_path);
  if (parts.empty() || path_.empty()) return nullptr;
  const Entry* at = &root_;
  for (size_t i = 0; i < parts.size(); ++i) {
    const bool last = i + 1 == parts.size();
    std::string want = parts[i];
    if (last && want.find(';') == std::string::npos) want = disc_name(want, false);
    const Entry* next = nullptr;
    for (const auto& c : at->children) {
      if (c.name == want && c.dir == !last) next = &c;
    }
    if (!next) return nullptr;
    at = next;
  }
  return at;
}

bool Cdvd::read_whole(const std::string& console_path, std::vector<uint8_t>& out) const {
  const Entry* e = find(console_path);
  if (!e) return false;
  out.assign(size_t{e->sectors()} * kSectorSize, 0);
  if (e->size > 0 && read_sectors(e->lsn, e->sectors(), out.data()) != kErrNone) return false;
  out.resize(e->size);
  return true;
}

int Cdvd::read_sectors(uint32_t lsn, uint32_t count, uint8_t* out) const {
  if (count == 0) return kErrNone;
  if (uint64_t{lsn} + count > total_sectors_) return kErrEndOfMedia;
  // The file holding the first sector.
  auto it = std::upper_bound(files_.begin(), files_.end(), lsn, [](uint32_t l, const Entry* e) { return l < e->lsn; });
  if (it == files_.begin()) return kErrRead;
  const Entry* f = *(it - 1);
  if (uint64_t{lsn} + count > uint64_t{f->lsn} + f->sectors()) return kErrRead;
  const uint64_t from = uint64_t{lsn - f->lsn} * kSectorSize;
  const uint64_t want = uint64_t{count} * kSectorSize;
  const uint64_t have = std::min<uint64_t>(want, f->size - from);
  std::memset(out + have, 0, want - have);
  if (image_) {
    if (fseeko(image_file_.get(), static_cast<off_t>(f->image_offset + from), SEEK_SET) != 0 ||
        std::fread(out, 1, have, image_file_.get()) != have) {
      return kErrRead;
    }
    return kErrNone;
  }
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(f->host_path.c_str(), "rb"), &std::fclose);
  if (!file || fseeko(file.get(), static_cast<off_t>(from), SEEK_SET) != 0 ||
      std::fread(out, 1, have, file.get()) != have) {
    return kErrRead;
  }
  return kErrNone;
}

bool Cdvd::start_read(uint32_t lsn, uint32_t count, uint32_t addr, Dest dest) {
  if (reading_) return false;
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
    platform::console().iop->mem(addr, static_cast<uint32_t>(bytes));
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
    out = platform::console().iop->mem(addr_, bytes);
  }
  // Read into a scratch buffer first, so that a failed read writes nothing.
  std::vector<uint8_t> tmp(bytes);
  error_ = read_sectors(lsn_, count_, tmp.data());
  if (error_ == kErrNone) std::memcpy(out, tmp.data(), bytes);
}

bool Cdvd::poll() {
  if (reading_) {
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
  error_ = reading_ ? kErrAbort : kErrNone;
  reading_ = false;
  ending_ = false;
  return true;
}

int Cdvd::status() const {
  if (path_.empty()) return kStatStop;
  if (reading_ || ending_) return kStatRead;
  return ever_read_ ? kStatPause : kStatSpin;
}

}  // namespace cdvd

namespace {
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
    drive().complete();
    drive().poll();
  }
  return SCECdComplete;
}

int sceCdGetDiskType() { return drive().disc().empty() ? 0 : SCECdPS2DVD; }

int sceCdSearchFile(sceCdlFILE* fp, const char* name) {
  const cdvd::Entry* e = drive().find(name);
  if (!e || e->dir) return 0;
  fp->lsn = e->lsn;
  fp->size = static_cast<uint32_t>(e->size);
  std::memset(fp->name, 0, sizeof fp->name);
  std::strncpy(fp->name, e->name.c_str(), sizeof fp->name - 1);
  const uint8_t date[8] = {0, 0, 0, 0, 1, 1, 0x01, 0x20};  // 2001-01-01 as the images record it
  std::memcpy(fp->date, date, sizeof date);
  return 1;
}

int sceCdRead(uint32_t lsn, uint32_t sectors, void* buf, sceCdRMode*) {
  return drive().start_read(lsn, sectors, ee_addr(buf), cdvd::Cdvd::Dest::Ee) ? 1 : 0;
}

int sceCdReadIOPm(uint32_t lsn, uint32_t sectors, void* iop_buf, sceCdRMode*) {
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
