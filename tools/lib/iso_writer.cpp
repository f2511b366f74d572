/*
 * Builds an ISO 9660 image from a folder. write_iso scans the folder into an Entry tree, has
 * plan_layout settle the sectors, then writes descriptors, path tables, directories and file
 * contents at those sectors. All writes go through one Writer whose ok flag stays false after the
 * first failure, so the result is checked once at the end.
 */
#include "tools/lib/iso_writer.h"

#include <unistd.h>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/cdvd/iso9660.h"

namespace tools {

namespace {

using cdvd::Entry;
using cdvd::kSectorSize;

// Stores v little-endian in bytes 0 to 3 and big-endian in 4 to 7: 0x800 becomes 00 08 00 00 00 00
// 08 00.
void both32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) {
    p[i] = static_cast<uint8_t>(v >> (8 * i));
    p[7 - i] = static_cast<uint8_t>(v >> (8 * i));
  }
}
void both16(uint8_t* p, uint16_t v) {
  p[0] = p[3] = static_cast<uint8_t>(v);
  p[1] = p[2] = static_cast<uint8_t>(v >> 8);
}
void text(uint8_t* p, size_t n, const char* s) {
  std::memset(p, ' ', n);
  std::memcpy(p, s, std::min(n, std::strlen(s)));
}

struct Writer {
  std::FILE* f;
  bool ok = true;
  void at(uint32_t lsn, const void* data, size_t n) {
    // After a failure the short circuit skips further seeks and writes. The product is taken in 64
    // bits because byte offsets can pass 4 GB.
    ok = ok && fseeko(f, static_cast<off_t>(uint64_t{lsn} * kSectorSize), SEEK_SET) == 0 &&
         std::fwrite(data, 1, n, f) == n;
  }
};

void write_dirs(Writer& w, const Entry& dir, const Entry& parent) {
  const auto ext = cdvd::directory_extent(dir, parent);
  w.at(dir.lsn, ext.data(), ext.size());
  for (const auto& c : dir.children) {
    if (c.dir) write_dirs(w, c, dir);
  }
}

void write_files(Writer& w, const Entry& dir) {
  for (const auto& c : dir.children) {
    if (c.dir) {
      write_files(w, c);
      continue;
    }
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(c.host_path.c_str(), "rb"), &std::fclose);
    if (!in) {
      w.ok = false;
      return;
    }
    // Rounded up to whole sectors and zeroed, so the bytes after the file's end are zeros; an
    // empty file writes nothing.
    std::vector<uint8_t> buf(size_t{c.sectors()} * kSectorSize, 0);
    if (std::fread(buf.data(), 1, c.size, in.get()) != c.size) w.ok = false;
    if (!buf.empty()) w.at(c.lsn, buf.data(), buf.size());
  }
}

}  // namespace

// The scan comes before the image is opened, so a folder that can't be scanned leaves an existing
// image untouched.
bool write_iso(const std::string& folder, const std::string& image_path) {
  Entry root;
  if (!cdvd::scan_folder(folder, root)) return false;
  const cdvd::Plan plan = cdvd::plan_layout(root);
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(image_path.c_str(), "wb"), &std::fclose);
  if (!f) return false;
  Writer w{f.get()};

  std::vector<uint8_t> pvd(kSectorSize, 0);
  pvd[0] = 1;
  std::memcpy(&pvd[1], "CD001", 5);
  pvd[6] = 1;
  text(&pvd[8], 32, "");
  text(&pvd[40], 32, "PIRWEN2");
  both32(&pvd[80], plan.total_sectors);
  both16(&pvd[120], 1);
  both16(&pvd[124], 1);
  both16(&pvd[128], kSectorSize);
  both32(&pvd[132], plan.path_table_bytes);
  const uint32_t l_table = cdvd::kFirstPathTableSector;
  const uint32_t m_table = l_table + plan.path_table_sectors;
  // The L table's sector is stored little-endian, the M table's big-endian.
  for (int i = 0; i < 4; ++i) {
    pvd[140 + i] = static_cast<uint8_t>(l_table >> (8 * i));
    pvd[148 + 3 - i] = static_cast<uint8_t>(m_table >> (8 * i));
  }
  std::vector<uint8_t> root_rec;
  // The root's name is a single zero byte, which makes its record 33 + 1 = 34 bytes, the size of
  // the field at 156.
  cdvd::put_dir_record(root_rec, {root.lsn, static_cast<uint32_t>(root.size), true, std::string(1, '\0')});
  std::memcpy(&pvd[156], root_rec.data(), 34);
  text(&pvd[190], 128, "");
  text(&pvd[318], 128, "");
  text(&pvd[446], 128, "PIRWEN2 DISC BUILDER");
  text(&pvd[574], 128, "");
  text(&pvd[702], 37, "");
  text(&pvd[739], 37, "");
  text(&pvd[776], 37, "");
  // Each date is 16 digits and a zone byte, 17 in all; all-zero digits mean not specified.
  for (int d = 0; d < 4; ++d) {
    uint8_t* p = &pvd[813 + 17 * d];
    std::memcpy(p, d == 0 || d == 1 ? "2001010100000000" : "0000000000000000", 16);
    p[16] = 0;
  }
  pvd[881] = 1;
  w.at(cdvd::kPvdSector, pvd.data(), pvd.size());

  std::vector<uint8_t> term(kSectorSize, 0);
  term[0] = 255;
  std::memcpy(&term[1], "CD001", 5);
  term[6] = 1;
  w.at(cdvd::kPvdSector + 1, term.data(), term.size());

  auto lt = cdvd::path_table(root, true);
  auto mt = cdvd::path_table(root, false);
  lt.resize(size_t{plan.path_table_sectors} * kSectorSize, 0);
  mt.resize(size_t{plan.path_table_sectors} * kSectorSize, 0);
  w.at(l_table, lt.data(), lt.size());
  w.at(m_table, mt.data(), mt.size());

  // The root has no directory above it, so it serves as its own parent.
  write_dirs(w, root, root);
  write_files(w, root);
  // The image holds every sector the volume names.
  w.ok = w.ok && std::fflush(f.get()) == 0 &&
         ftruncate(fileno(f.get()), static_cast<off_t>(uint64_t{plan.total_sectors} * kSectorSize)) == 0;
  return w.ok;
}

}  // namespace tools
