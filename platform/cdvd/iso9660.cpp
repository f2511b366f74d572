#include "platform/cdvd/iso9660.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <deque>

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

size_t record_length(size_t name_len) { return (33 + name_len + 1) & ~size_t{1}; }

void sort_children(Entry& e) {
  std::sort(e.children.begin(), e.children.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
}

}  // namespace

std::string disc_name(const std::string& host_name, bool dir) {
  std::string n;
  for (char c : host_name) n += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (dir) return n;
  if (n.find('.') == std::string::npos) n += '.';
  return n + ";1";
}

bool scan_folder(const std::string& path, Entry& root) {
  DIR* d = opendir(path.c_str());
  if (!d) return false;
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
      ok = ok && scan_folder(host, child);
    } else if (S_ISREG(st.st_mode)) {
      child.name = disc_name(e->d_name, false);
      child.size = static_cast<uint64_t>(st.st_size);
      child.host_path = host;
    } else {
      continue;
    }
    root.children.push_back(std::move(child));
  }
  closedir(d);
  sort_children(root);
  return ok;
}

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

size_t get_dir_record(const uint8_t* p, size_t n, DirRecord& r) {
  if (n < 34 || p[0] == 0 || p[0] > n || p[0] < 33 + p[32]) return 0;
  r.lsn = get32le(p + 2);
  r.size = get32le(p + 10);
  r.dir = (p[25] & 2) != 0;
  r.name.assign(reinterpret_cast<const char*>(p + 33), p[32]);
  return p[0];
}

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
std::vector<DirRef> folders_in_order(const Entry& root) {
  std::vector<DirRef> out{{&root, 1}};
  for (size_t i = 0; i < out.size(); ++i) {
    for (const auto& c : out[i].e->children) {
      if (c.dir) out.push_back({&c, static_cast<uint16_t>(i + 1)});
    }
  }
  return out;
}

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

}  // namespace cdvd
