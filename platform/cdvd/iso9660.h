// The ISO 9660 layout of a disc: the file tree, the sector plan that places
// every directory and file, and the directory records. The disc unit reads
// folder discs and images through it, and the disc builder writes images with
// it, so that a folder and the image made of it place every file at the same
// sector.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace cdvd {

constexpr uint32_t kSectorSize = 2048;
constexpr uint32_t kPvdSector = 16;
constexpr uint32_t kFirstPathTableSector = 18;

struct Entry {
  std::string name;  // disc name: "PWDATA.BIN;1" for a file, "PIRWEN2" for a folder
  bool dir = false;
  uint64_t size = 0;          // bytes (folders: their extent)
  uint32_t lsn = 0;           // first sector
  std::string host_path;      // folder discs: where the bytes are
  uint64_t image_offset = 0;  // images: where the bytes are
  std::vector<Entry> children;
  uint32_t sectors() const { return static_cast<uint32_t>((size + kSectorSize - 1) / kSectorSize); }
};

// The disc name of a host file or folder name: upper case, files with ";1".
std::string disc_name(const std::string& host_name, bool dir);

// Reads a host folder into a tree (names starting with '.' are left out),
// children sorted as the disc sorts them. False when it cannot be read or
// cannot be a disc (a folder that contains itself through a link, folders
// nested deeper than a disc allows, a file larger than a disc file can be);
// error then says why.
bool scan_folder(const std::string& path, Entry& root, std::string* error = nullptr);

// An image's bytes: n bytes at offset into out, false when they cannot all
// be read.
using ImageReader = std::function<bool(uint64_t offset, size_t n, uint8_t* out)>;

// Reads the volume and folder tree of an image of image_bytes bytes. Sizes
// from the image are bounded by it before anything is read or allocated: a
// volume, folder or file extent outside the image or starting in its system
// area or volume descriptors, a folder without an extent, a malformed
// record, a folder loop and folders nested deeper than 8 levels are
// refused. False with what is wrong in error ("not an ISO 9660
// image ..." when there is no volume descriptor at all).
bool read_image_tree(const ImageReader& read, uint64_t image_bytes, Entry& root, uint32_t& total_sectors,
                     std::string& error);

// The entry at a console path ("cdrom0:\DIR\NAME.EXT;1", "\DIR\NAME.EXT;1",
// any case; a last part without ";1" is taken as a file's host name), or
// null.
const Entry* find_path(const Entry& root, const std::string& console_path);

// The sector plan: places the path tables, every folder (breadth first) and
// every file (depth first) after the volume descriptors, and sets each
// folder's size. Returns the disc's size in sectors and the path table size
// in bytes.
struct Plan {
  uint32_t total_sectors;
  uint32_t path_table_bytes;
  uint32_t path_table_sectors;
};
Plan plan_layout(Entry& root);

// The extent of a folder: its "." and ".." records and one per child.
std::vector<uint8_t> directory_extent(const Entry& dir, const Entry& parent);
// The path table of the tree (little-endian when lsb, else big-endian).
std::vector<uint8_t> path_table(const Entry& root, bool lsb);

// Directory record fields.
struct DirRecord {
  uint32_t lsn;
  uint32_t size;
  bool dir;
  std::string name;  // "\0" is ".", "\1" is ".."
};
// Appends one record; returns its length.
size_t put_dir_record(std::vector<uint8_t>& out, const DirRecord& r);
// Parses the record at p (up to n bytes); 0 when it is the end of a sector
// or does not fit in n bytes.
size_t get_dir_record(const uint8_t* p, size_t n, DirRecord& r);

constexpr int kMaxFolderDepth = 8;  // folders below the root

}  // namespace cdvd
