// Damaged copies of a disc, and runs of the program on them.
//
// A folder copy links every file of the original and makes a file its own
// only when a test changes it, so that the 60 MB music pack is not copied
// for every case. An image copy is a whole copy whose directory records a
// test can rewrite.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testutil {

// A fresh folder under the system's temporary folder, removed with its
// contents at the end.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

class FolderDisc {
 public:
  explicit FolderDisc(const std::string& from);
  const std::string& path() const { return dir_.path(); }
  // rel: a path inside the disc, "PIRWEN2/PWDATA.BIN".
  std::string host_path(const std::string& rel) const { return path() + "/" + rel; }
  void remove(const std::string& rel);
  // Cuts the file short or makes it longer (the new bytes read as zeros).
  void resize(const std::string& rel, uint64_t bytes);
  void write(const std::string& rel, uint64_t offset, const void* data, size_t n);
  void write_word(const std::string& rel, uint64_t offset, uint32_t value) { write(rel, offset, &value, 4); }
  std::vector<uint8_t> read(const std::string& rel) const;

 private:
  TempDir dir_;
  void own(const std::string& rel);  // the link becomes a copy
};

class ImageDisc {
 public:
  explicit ImageDisc(const std::string& from);
  const std::string& path() const { return path_; }
  // Where the directory record of a file or folder ("PWDATA.BIN;1",
  // "PIRWEN2") begins in the image.
  uint64_t record(const std::string& name) const;
  void set_record_lsn(const std::string& name, uint32_t lsn);
  void set_record_size(const std::string& name, uint32_t size);
  void write(uint64_t offset, const void* data, size_t n);
  void resize(uint64_t bytes);

 private:
  TempDir dir_;
  std::string path_;
};

// What a run of the program did.
struct Run {
  int exit_code = -1;  // -1 when it ended by a signal or was stopped
  int signal = 0;
  bool timed_out = false;
  double seconds = 0;
  uint64_t out_bytes = 0;
  std::string out, err;  // the first megabyte of each
};

// Runs the program with the arguments (and NAME=VALUE additions to the
// environment), stopping it after timeout seconds.
Run run_program(const std::vector<std::string>& args, const std::vector<std::string>& env = {}, double timeout = 30);

}  // namespace testutil
