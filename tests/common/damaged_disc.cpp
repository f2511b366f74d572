/*
 * Makes scratch copies of a disc that tests can damage, and runs the program with chosen
 * arguments. A folder disc starts as a tree of symlinks and copies a file only when it is first
 * changed; an image disc is one full copy whose directory records can be altered in place. The
 * copies live in temporary folders, so the source stays as it was. run_program waits for the
 * program or kills it at the timeout, then returns its output and how it ended.
 */
#include "tests/common/damaged_disc.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace testutil {

namespace fs = std::filesystem;

namespace {

void fail(const std::string& what) { throw std::runtime_error(what); }

// Keeps at most the first 1 MiB, while size gets the file's full length: 3 MiB of output gives a 1
// MiB string and a size of 3145728.
std::string read_text(const std::string& path, uint64_t& size) {
  std::ifstream f(path, std::ios::binary);
  std::string s(1 << 20, '\0');
  f.read(s.data(), static_cast<std::streamsize>(s.size()));
  s.resize(static_cast<size_t>(f.gcount()));
  std::error_code ec;
  size = fs::file_size(path, ec);
  return s;
}

void write_at(const std::string& path, uint64_t offset, const void* data, size_t n) {
  std::FILE* f = std::fopen(path.c_str(), "r+b");
  if (!f) fail("cannot open " + path);
  const bool ok = fseeko(f, static_cast<off_t>(offset), SEEK_SET) == 0 && std::fwrite(data, 1, n, f) == n;
  // Buffered data may fail only at the close, so that result counts too. It is tested first so
  // that the file is closed after a failed write as well.
  if (std::fclose(f) != 0 || !ok) fail("cannot write " + path);
}

}  // namespace

TempDir::TempDir() {
  std::string templ = (fs::temp_directory_path() / "pw_disc_XXXXXX").string();
  if (!mkdtemp(templ.data())) fail("cannot make a temporary folder");
  path_ = templ;
}

TempDir::~TempDir() {
  std::error_code ec;
  // The error code form does not throw, which suits a destructor. Symlinks are removed without
  // touching their targets.
  fs::remove_all(path_, ec);
}

FolderDisc::FolderDisc(const std::string& from) {
  for (const auto& e : fs::recursive_directory_iterator(from)) {
    const fs::path rel = fs::relative(e.path(), from);
    if (rel.filename().string()[0] == '.') continue;
    const fs::path to = fs::path(path()) / rel;
    if (e.is_directory()) {
      fs::create_directories(to);
    } else {
      // A relative target would be resolved from the link's own folder, so it is made absolute.
      fs::create_symlink(fs::absolute(e.path()), to);
    }
  }
}

void FolderDisc::own(const std::string& rel) {
  const fs::path p = host_path(rel);
  // A plain file here is already the disc's own copy; copying again would lose the changes made to
  // it.
  if (!fs::is_symlink(p)) return;
  const fs::path target = fs::read_symlink(p);
  fs::remove(p);
  fs::copy_file(target, p);
}

void FolderDisc::remove(const std::string& rel) { fs::remove(host_path(rel)); }

void FolderDisc::resize(const std::string& rel, uint64_t bytes) {
  own(rel);
  fs::resize_file(host_path(rel), bytes);
}

void FolderDisc::write(const std::string& rel, uint64_t offset, const void* data, size_t n) {
  own(rel);
  write_at(host_path(rel), offset, data, n);
}

std::vector<uint8_t> FolderDisc::read(const std::string& rel) const {
  std::ifstream f(host_path(rel), std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

ImageDisc::ImageDisc(const std::string& from) : path_(dir_.path() + "/disc.iso") { fs::copy_file(from, path_); }

uint64_t ImageDisc::record(const std::string& name) const {
  // A directory record holds its name's length at byte 32 and the name
  // from byte 33.
  std::ifstream f(path_, std::ios::binary);
  std::string want(1, static_cast<char>(name.size()));
  want += name;
  std::string buf(1 << 16, '\0');
  uint64_t base = 0;
  std::string carry;
  while (f) {
    f.read(buf.data(), static_cast<std::streamsize>(buf.size()));
    const std::string chunk = carry + buf.substr(0, static_cast<size_t>(f.gcount()));
    const size_t at = chunk.find(want);
    if (at != std::string::npos && base - carry.size() + at >= 32) return base - carry.size() + at - 32;
    base += static_cast<uint64_t>(f.gcount());
    // Keeps the tail so that a name split between two reads is still found. The next chunk then
    // starts carry.size() bytes before base: with base 65536 and a tail of 8, a match at 10 lies
    // at 65538 and its record at 65506.
    carry = chunk.substr(chunk.size() > want.size() ? chunk.size() - want.size() : 0);
  }
  fail("no record of " + name);
  return 0;
}

void ImageDisc::set_record_lsn(const std::string& name, uint32_t lsn) {
  const uint64_t at = record(name);
  uint8_t both[8];
  // The number is stored twice, low byte first and then high byte first: 0x01020304 becomes 04 03
  // 02 01 01 02 03 04. A reader may use either half, so both must agree.
  for (int i = 0; i < 4; ++i) both[i] = both[7 - i] = static_cast<uint8_t>(lsn >> (8 * i));
  write(at + 2, both, 8);
}

void ImageDisc::set_record_size(const std::string& name, uint32_t size) {
  const uint64_t at = record(name);
  uint8_t both[8];
  for (int i = 0; i < 4; ++i) both[i] = both[7 - i] = static_cast<uint8_t>(size >> (8 * i));
  write(at + 10, both, 8);
}

void ImageDisc::write(uint64_t offset, const void* data, size_t n) { write_at(path_, offset, data, n); }

void ImageDisc::resize(uint64_t bytes) { fs::resize_file(path_, bytes); }

Run run_program(const std::vector<std::string>& args, const std::vector<std::string>& env, double timeout) {
  TempDir out;
  const std::string out_path = out.path() + "/stdout", err_path = out.path() + "/stderr";
  // The GS draws inline unless the arguments say otherwise (a later
  // --gs-threads wins).
  std::vector<std::string> argv_s = {PW_PROGRAM, "--gs-threads", "0"};
  argv_s.insert(argv_s.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : argv_s) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> env_s;
  for (char** e = environ; *e; ++e) env_s.emplace_back(*e);
  env_s.insert(env_s.end(), env.begin(), env.end());
  std::vector<char*> envp;
  for (auto& e : env_s) envp.push_back(e.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
  // Output goes to files rather than pipes, so the program cannot stall on a full pipe while the
  // loop below only waits.
  posix_spawn_file_actions_addopen(&fa, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&fa, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const auto t0 = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&fa);
  if (rc != 0) fail(std::string("cannot start the program: ") + std::strerror(rc));

  Run r;
  int status = 0;
  for (;;) {
    const pid_t w = waitpid(pid, &status, WNOHANG);
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (w == pid) break;
    if (r.seconds > timeout) {
      kill(pid, SIGKILL);
      // Blocks until the killed process is gone, so no zombie stays behind and its output files no
      // longer change.
      waitpid(pid, &status, 0);
      r.timed_out = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // A run stopped by the timeout leaves exit_code and signal at their defaults, so the SIGKILL
  // sent above is not taken for a crash.
  if (!r.timed_out && WIFEXITED(status)) r.exit_code = WEXITSTATUS(status);
  if (!r.timed_out && WIFSIGNALED(status)) r.signal = WTERMSIG(status);
  uint64_t err_bytes = 0;
  r.out = read_text(out_path, r.out_bytes);
  r.err = read_text(err_path, err_bytes);
  return r;
}

}  // namespace testutil
