/*
 * Turns a host folder or a disc image into one tree of entries, and a tree into the bytes of a
 * disc's folders. For a folder, scan_folder reads names and sizes and plan_layout then gives each
 * entry its sector; directory_extent and path_table come after that, since they copy lsn out of
 * the tree. For an image, read_image_tree checks the volume descriptor and walks the folder
 * records, which already carry their sectors. find_path searches either tree. The layout rests on
 * record_length and on the sorted order of children, so a change to either can move sectors.
 */
#include "platform/cdvd/iso9660.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstring>
#include <deque>
#include <set>

#include "platform/text.h"

namespace cdvd {

namespace {

void put16(std::vector<uint8_t>& o, size_t at, uint16_t v, bool lsb) {
  o[at] = lsb ? v & 0xff : v >> 8;
  o[at + 1] = lsb ? v >> 8 : v & 0xff;
}
void put32(std::vector<uint8_t>& o, size_t at, uint32_t v, bool lsb) {
  for (int i = 0; i < 4; ++i) o[at + i] = static_cast<uint8_t>(v >> (lsb ? 8 * i : 8 * (3 - i)));
}
uint32_t get32le(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }

// A record is 33 fixed bytes plus the name, padded to an even length: "PWDATA.BIN;1" (12
// characters) makes 45, so 46; a one-byte name takes exactly 34.
size_t record_length(size_t name_len) { return (33 + name_len + 1) & ~size_t{1}; }

// Sorts by the bytes of the disc name. The order decides which file gets which sector, and readdir
// promises none, so unsorted children could change the layout.
void sort_children(Entry& e) {
  std::sort(e.children.begin(), e.children.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
}

}  // namespace

// A file without a dot gets one: "readme" becomes "README.;1", while "pwdata.bin" becomes
// "PWDATA.BIN;1".
std::string disc_name(const std::string& host_name, bool dir) {
  std::string n;
  for (char c : host_name) n += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (dir) return n;
  if (n.find('.') == std::string::npos) n += '.';
  return n + ";1";
}

namespace {

struct FolderId {
  dev_t dev;
  ino_t ino;
};

// Fills root from path and calls itself for each subfolder. on_path holds just the folders above
// this one, so a folder linked twice side by side is accepted and one inside itself is refused.
// Folder sizes stay 0 until plan_layout.
bool scan(const std::string& path, Entry& root, std::vector<FolderId>& on_path, std::string& error) {
  struct stat self {};
  if (stat(path.c_str(), &self) != 0) {
    error = "\"" + platform::printable(path) + "\" cannot be read";
    return false;
  }
  for (const FolderId& f : on_path) {
    if (f.dev == self.st_dev && f.ino == self.st_ino) {
      error = "\"" + platform::printable(path) + "\" leads back to a folder that contains it";
      return false;
    }
  }
  // on_path.size() is the depth here, 0 for the disc's root: a folder at level 8 passes, one at
  // level 9 is refused.
  if (on_path.size() > static_cast<size_t>(kMaxFolderDepth)) {
    error = "\"" + platform::printable(path) + "\" lies deeper than a disc's 8 levels of folders";
    return false;
  }
  DIR* d = opendir(path.c_str());
  if (!d) {
    error = "\"" + platform::printable(path) + "\" cannot be read";
    return false;
  }
  on_path.push_back({self.st_dev, self.st_ino});
  root.dir = true;
  root.host_path = path;
  bool ok = true;
  while (dirent* e = readdir(d)) {
    if (e->d_name[0] == '.') continue;
    const std::string host = path + "/" + e->d_name;
    struct stat st {};
    if (stat(host.c_str(), &st) != 0) continue;
    Entry child;
    if (S_ISDIR(st.st_mode)) {
      child.name = disc_name(e->d_name, true);
      if (!scan(host, child, on_path, error)) {
        ok = false;
        break;
      }
    } else if (S_ISREG(st.st_mode)) {
      // A directory record holds a 32-bit size.
      if (static_cast<uint64_t>(st.st_size) > 0xffffffffu) {
        error = "\"" + platform::printable(host) + "\" is larger than a disc file can be (4 GB)";
        ok = false;
        break;
      }
      child.name = disc_name(e->d_name, false);
      child.size = static_cast<uint64_t>(st.st_size);
      child.host_path = host;
    } else {
      continue;
    }
    root.children.push_back(std::move(child));
  }
  closedir(d);
  on_path.pop_back();
  sort_children(root);
  return ok;
}

}  // namespace

// Root is filled but not cleared, so it must come in empty; after a failure it keeps what was read
// up to then.
bool scan_folder(const std::string& path, Entry& root, std::string* error) {
  std::vector<FolderId> on_path;
  std::string why;
  const bool ok = scan(path, root, on_path, why);
  if (!ok && error) *error = why;
  return ok;
}

// lsn and size are written in both byte orders; get_dir_record reads back the little-endian
// copies. The resize zeroes the bytes not set here, padding included.
size_t put_dir_record(std::vector<uint8_t>& out, const DirRecord& r) {
  const size_t len = record_length(r.name.size());
  const size_t at = out.size();
  out.resize(at + len, 0);
  out[at] = static_cast<uint8_t>(len);
  put32(out, at + 2, r.lsn, true);
  put32(out, at + 6, r.lsn, false);
  put32(out, at + 10, r.size, true);
  put32(out, at + 14, r.size, false);
  // Recording date: 2001-01-01 00:00:00 GMT, the same on every disc we make.
  out[at + 18] = 101;
  out[at + 19] = 1;
  out[at + 20] = 1;
  out[at + 25] = r.dir ? 2 : 0;
  put16(out, at + 28, 1, true);
  put16(out, at + 30, 1, false);
  out[at + 32] = static_cast<uint8_t>(r.name.size());
  std::copy(r.name.begin(), r.name.end(), out.begin() + static_cast<ptrdiff_t>(at + 33));
  return len;
}

// The test of n comes first, since p[32] may be read only when 34 bytes are there. On a 0, r is
// left as it was.
size_t get_dir_record(const uint8_t* p, size_t n, DirRecord& r) {
  if (n < 34 || p[0] < 34 || p[0] > n || p[0] < 33 + p[32]) return 0;
  r.lsn = get32le(p + 2);
  r.size = get32le(p + 10);
  r.dir = (p[25] & 2) != 0;
  r.name.assign(reinterpret_cast<const char*>(p + 33), p[32]);
  return p[0];
}

// Needs the lsn and size that plan_layout sets. A record never crosses a sector: after 68 bytes
// for "." and "..", 43 records of 46 bytes reach 2046, so the 44th starts at 2048 and the gap
// stays zero.
std::vector<uint8_t> directory_extent(const Entry& dir, const Entry& parent) {
  std::vector<uint8_t> out;
  auto add = [&](const DirRecord& r) {
    const size_t len = record_length(r.name.size());
    const size_t in_sector = out.size() % kSectorSize;
    if (in_sector + len > kSectorSize) out.resize(out.size() + kSectorSize - in_sector, 0);
    put_dir_record(out, r);
  };
  add({dir.lsn, static_cast<uint32_t>(dir.size), true, std::string(1, '\0')});
  add({parent.lsn, static_cast<uint32_t>(parent.size), true, std::string(1, '\1')});
  for (const auto& c : dir.children) add({c.lsn, static_cast<uint32_t>(c.size), c.dir, c.name});
  out.resize((out.size() + kSectorSize - 1) / kSectorSize * kSectorSize, 0);
  return out;
}

namespace {

// Folders in path-table order (breadth first) with their parents' numbers.
struct DirRef {
  const Entry* e;
  uint16_t parent;  // 1-based
};
// The list grows while it is walked, which gives the breadth-first order. With folders A and B in
// the root and C in A, it runs root 1, A 2, B 3, C 4, and C's parent is 2. It points into the
// tree, whose children must stay put while it is in use.
std::vector<DirRef> folders_in_order(const Entry& root) {
  std::vector<DirRef> out{{&root, 1}};
  for (size_t i = 0; i < out.size(); ++i) {
    for (const auto& c : out[i].e->children) {
      if (c.dir) out.push_back({&c, static_cast<uint16_t>(i + 1)});
    }
  }
  return out;
}

// Counts what directory_extent will write; both must pad in the same way, or the planned size
// would not match the bytes.
uint32_t extent_bytes(const Entry& dir) {
  uint32_t used = 0;
  auto add = [&](size_t name_len) {
    const uint32_t len = static_cast<uint32_t>(record_length(name_len));
    if (used % kSectorSize + len > kSectorSize) used += kSectorSize - used % kSectorSize;
    used += len;
  };
  add(1);
  add(1);
  for (const auto& c : dir.children) add(c.name.size());
  return (used + kSectorSize - 1) / kSectorSize * kSectorSize;
}

// An empty file takes no sectors, so it shares its lsn with the next file placed; one of 5000
// bytes takes 3.
void place_files(Entry& dir, uint32_t& next) {
  for (auto& c : dir.children) {
    if (c.dir) {
      place_files(c, next);
    } else {
      c.lsn = next;
      next += c.sectors();
    }
  }
}

}  // namespace

// An entry is 8 bytes plus the name, padded to even: the root's single zero byte gives 10,
// "PIRWEN2" gives 16. The length does not depend on any lsn.
std::vector<uint8_t> path_table(const Entry& root, bool lsb) {
  std::vector<uint8_t> out;
  for (const auto& [e, parent] : folders_in_order(root)) {
    const std::string id = e == &root ? std::string(1, '\0') : e->name;
    const size_t at = out.size();
    out.resize(at + 8 + id.size() + (id.size() & 1), 0);
    out[at] = static_cast<uint8_t>(id.size());
    put32(out, at + 2, e->lsn, lsb);
    put16(out, at + 6, parent, lsb);
    std::copy(id.begin(), id.end(), out.begin() + static_cast<ptrdiff_t>(at + 8));
  }
  return out;
}

// For a root holding PIRWEN2 with PWDATA.BIN;1 in it, the path table is 26 bytes, so one sector;
// room for two tables from sector 18 puts the root at 20, PIRWEN2 at 21 and the file at 22.
Plan plan_layout(Entry& root) {
  const uint32_t pt_bytes = static_cast<uint32_t>(path_table(root, true).size());
  const uint32_t pt_sectors = (pt_bytes + kSectorSize - 1) / kSectorSize;
  uint32_t next = kFirstPathTableSector + 2 * pt_sectors;
  // Folder sizes depend only on names, so they can be set before placing.
  for (const auto& ref : folders_in_order(root)) {
    auto* e = const_cast<Entry*>(ref.e);
    e->size = extent_bytes(*e);
    e->lsn = next;
    next += e->sectors();
  }
  place_files(root, next);
  return {next, pt_bytes, pt_sectors};
}

namespace {

// count must be at least 1: first 20 and count 3 give "sectors 20 to 22".
std::string sectors_text(uint64_t first, uint64_t count) {
  return "sectors " + std::to_string(first) + " to " + std::to_string(first + count - 1);
}

// The walk of an image's folders; each folder's extent is read a sector at
// a time (records never cross a sector), so nothing is allocated by a size
// the image gives.
struct ImageWalk {
  const ImageReader& read;
  uint32_t volume_sectors;
  uint32_t first_data_sector;  // after the system area and the volume descriptors
  // The caller's string. A failed inner folder just returns false through the outer ones, so the
  // innermost cause is kept.
  std::string& error;
  std::set<uint32_t> seen;      // extents of the folders met
  uint64_t folder_sectors = 0;  // sectors of every folder met

  bool fail(const std::string& what) {
    error = what;
    return false;
  }

  // Empty when the extent of size bytes at lsn lies where folders and files
  // may, else what is wrong with it.
  std::string misplaced(uint32_t lsn, uint64_t size) const {
    const uint64_t sectors = (size + kSectorSize - 1) / kSectorSize;
    const std::string extent = "its extent (" + sectors_text(lsn, sectors) + ")";
    if (uint64_t{lsn} + sectors > volume_sectors) {
      return extent + " lies outside the volume of " + std::to_string(volume_sectors) + " sectors";
    }
    // Sectors 0 to 15 are the system area; a record pointing there would
    // hand out bytes that belong to no file.
    if (lsn < first_data_sector) {
      return extent + " starts in the system area or the volume descriptors (sectors 0 to " +
             std::to_string(first_data_sector - 1) + ")";
    }
    return {};
  }

  bool folder(Entry& dir, const DirRecord& rec, int depth, const std::string& path) {
    const std::string shown = path.empty() ? std::string("the root folder") : "folder " + path;
    if (rec.size == 0) return fail(shown + " has no extent (size 0)");
    if (const std::string why = misplaced(rec.lsn, rec.size); !why.empty()) return fail(shown + ": " + why);
    // seen spans the whole walk, not just the folders above, so a second record for a folder is
    // refused even beside the first.
    if (!seen.insert(rec.lsn).second) {
      return fail(shown + " repeats the folder at sector " + std::to_string(rec.lsn) + " (a folder loop)");
    }
    if (depth > kMaxFolderDepth) return fail(shown + " lies deeper than 8 levels of folders");
    // Folders of an undamaged image never share sectors, so together they fit
    // in the volume; this also bounds the reads of a damaged one.
    folder_sectors += (uint64_t{rec.size} + kSectorSize - 1) / kSectorSize;
    if (folder_sectors > volume_sectors) return fail(shown + ": the folders' extents overlap");
    dir.dir = true;
    dir.lsn = rec.lsn;
    dir.size = rec.size;
    const uint32_t sectors = dir.sectors();
    uint8_t sector[kSectorSize];
    for (uint32_t s = 0; s < sectors; ++s) {
      const uint32_t lsn = rec.lsn + s;
      if (!read(uint64_t{lsn} * kSectorSize, kSectorSize, sector)) {
        return fail(shown + ": sector " + std::to_string(lsn) + " cannot be read");
      }
      // A zero length byte ends this sector's records, not the folder's: the next sector may hold
      // more.
      for (size_t at = 0; at < kSectorSize && sector[at] != 0;) {
        DirRecord r;
        const size_t len = get_dir_record(&sector[at], kSectorSize - at, r);
        if (len == 0 || r.name.empty()) {
          return fail(shown + ": a malformed record at byte " + std::to_string(at) + " of sector " +
                      std::to_string(lsn) + " (length " + std::to_string(sector[at]) + ", name length " +
                      std::to_string(at + 32 < kSectorSize ? sector[at + 32] : 0) + ")");
        }
        // Advances before the continue below, which would otherwise meet the same record for ever.
        // The "." record must be skipped, as it points at this very folder and would count as a
        // loop.
        at += len;
        if (r.name.size() == 1 && (r.name[0] == '\0' || r.name[0] == '\1')) continue;
        Entry child;
        child.name = r.name;
        const std::string child_path = path + "\\" + platform::printable(r.name);
        if (r.dir) {
          if (!folder(child, r, depth + 1, child_path)) return false;
        } else {
          if (r.size > 0) {
            if (const std::string why = misplaced(r.lsn, r.size); !why.empty()) return fail(child_path + ": " + why);
          }
          child.lsn = r.lsn;
          child.size = r.size;
          // Widened first: from sector 2097152 on, the byte offset no longer fits in 32 bits.
          child.image_offset = uint64_t{r.lsn} * kSectorSize;
        }
        dir.children.push_back(std::move(child));
      }
    }
    return true;
  }
};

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

// The first sector after the volume descriptor set: the set runs from
// sector 16 up to its terminator, or to the last sector that is a
// descriptor when a damaged image has no terminator.
uint32_t descriptors_end(const ImageReader& read, uint32_t volume_sectors) {
  uint32_t lsn = kPvdSector + 1;
  uint8_t d[kSectorSize];
  for (; lsn < volume_sectors; ++lsn) {
    if (!read(uint64_t{lsn} * kSectorSize, kSectorSize, d) || std::memcmp(&d[1], "CD001", 5) != 0) break;
    // Type 255 is the terminator. With it at sector 17 the result is 18, so misplaced refuses
    // extents that start in sectors 0 to 17.
    if (d[0] == 255) return lsn + 1;
  }
  return lsn;
}

}  // namespace

// total_sectors is set only at the end and root is cleared on a failure, so a refused image leaves
// an empty tree and 0.
bool read_image_tree(const ImageReader& read, uint64_t image_bytes, Entry& root, uint32_t& total_sectors,
                     std::string& error) {
  root = Entry{};
  total_sectors = 0;
  uint8_t pvd[kSectorSize];
  const uint64_t image_sectors = image_bytes / kSectorSize;
  if (image_sectors <= kPvdSector || !read(uint64_t{kPvdSector} * kSectorSize, kSectorSize, pvd) || pvd[0] != 1 ||
      std::memcmp(&pvd[1], "CD001", 5) != 0) {
    error = "not an ISO 9660 image (no volume descriptor at sector 16)";
    return false;
  }
  const uint32_t volume = get32le(&pvd[80]);
  // Extra sectors after the volume are accepted. Once this passes, an extent inside the volume is
  // inside the image too.
  if (volume > image_sectors) {
    error = "the image is cut short: its volume holds " + std::to_string(volume) + " sectors, the image " +
            std::to_string(image_sectors);
    return false;
  }
  DirRecord root_rec;
  if (get_dir_record(&pvd[156], 34, root_rec) == 0 || !root_rec.dir) {
    error = "the volume descriptor's root record is malformed";
    return false;
  }
  ImageWalk walk{read, volume, descriptors_end(read, volume), error, {}, 0};
  if (!walk.folder(root, root_rec, 0, "")) {
    root = Entry{};
    return false;
  }
  total_sectors = volume;
  return true;
}

// Each part but the last must be a folder and the last a file, so a path that ends at a folder
// gives null. The pointer leads into root's tree and holds only while that tree is unchanged.
const Entry* find_path(const Entry& root, const std::string& console_path) {
  const auto parts = split_path(console_path);
  if (parts.empty()) return nullptr;
  const Entry* at = &root;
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

}  // namespace cdvd
