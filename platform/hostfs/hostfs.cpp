/*
 * Serves the game's file calls on "host0:" and "host:" names from one folder of the host. The sce
 * functions at the end pass their arguments to the HostFs of the current console. Opening turns
 * the name into a plain relative path, opens it beneath the root and stores the host descriptor in
 * a table under a number of its own; the other calls look that number up first, so an unknown one
 * gives -EBADF. Failures come back as negative error numbers, but a buffer outside the console's
 * memory is fatal.
 */
#include "platform/hostfs/hostfs.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "platform/console.h"
#include "platform/ee/memory.h"

namespace hostfs {
namespace {

// Opens rel beneath the folder dirfd without following a link out of it.
int open_beneath(int dirfd, const std::string& rel, int flags) {
  open_how how{};
  how.flags = static_cast<uint64_t>(flags);
  how.mode = (flags & O_CREAT) ? 0644 : 0;
  // With RESOLVE_BENEATH the kernel fails with EXDEV when the path or a link leads out of dirfd,
  // and open() turns that into the refusal. Links that stay inside still work.
  how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
  const long fd = syscall(SYS_openat2, dirfd, rel.c_str(), &how, sizeof how);
  if (fd >= 0 || errno != ENOSYS) return static_cast<int>(fd);
  // Kernels without openat2: no symbolic link is followed at all.
  size_t at = 0;
  // Tests each folder on the way: for "a/b/c" that is "a", then "a/b". The last part is left to
  // O_NOFOLLOW, whose ELOOP becomes EXDEV so that open() sees the same error from either method.
  while ((at = rel.find('/', at)) != std::string::npos) {
    struct stat st {};
    if (fstatat(dirfd, rel.substr(0, at).c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode)) {
      errno = EXDEV;
      return -1;
    }
    ++at;
  }
  const int f = openat(dirfd, rel.c_str(), flags | O_NOFOLLOW, 0644);
  if (f < 0 && errno == ELOOP) errno = EXDEV;
  return f;
}

void refuse(const char* name) { std::printf("host0: \"%s\" lies outside the host folder: refused\n", name); }

}  // namespace

HostFs::HostFs(const platform::HostFsSettings& settings) : settings_(settings) { reset(); }
HostFs::~HostFs() { close_all(); }

void HostFs::close_all() {
  for (const auto& [fd, host] : files_) ::close(host);
  files_.clear();
  next_fd_ = 3;
}

void HostFs::reset() {
  close_all();
  root_ = settings_.root;
}

void HostFs::set_root(const std::string& dir) { root_ = dir; }

int HostFs::relative_path(const char* name, std::string& out) {
  std::string_view n = name;
  if (n.starts_with("host0:")) {
    n.remove_prefix(6);
  } else if (n.starts_with("host:")) {
    n.remove_prefix(5);
  } else {
    return -ENODEV;
  }
  std::string path(n);
  // Done before the checks, so that a leading backslash counts as absolute and "a\..\b" as holding
  // a "..".
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  if (!path.empty() && path[0] == '/') return -EACCES;
  out.clear();
  size_t at = 0;
  // Rebuilds the path without empty and "." parts: "a//./b/" gives "a/b". A ".." is refused even
  // where it would stay inside, as in "a/../b".
  while (at <= path.size()) {
    size_t end = path.find('/', at);
    if (end == std::string::npos) end = path.size();
    const std::string_view part = std::string_view(path).substr(at, end - at);
    if (part == "..") return -EACCES;
    if (!part.empty() && part != ".") {
      if (!out.empty()) out += '/';
      out += part;
    }
    at = end + 1;
  }
  // A bare "host0:" names the folder itself, which open() answers with -EISDIR.
  if (out.empty()) out = ".";
  return 0;
}

int HostFs::open(const char* name, int flags) {
  if (!name) return -EINVAL;
  std::string rel;
  const int r = relative_path(name, rel);
  if (r == -EACCES) refuse(name);
  if (r < 0) return r;
  if (root_.empty()) return -ENOENT;

  int hf = O_CLOEXEC;
  // The console's modes are bits (1 read, 2 write, 3 both) and the host's are not, so they are
  // translated; with neither bit set the file opens for reading.
  switch (flags & SCE_RDWR) {
    case SCE_WRONLY:
      hf |= O_WRONLY;
      break;
    case SCE_RDWR:
      hf |= O_RDWR;
      break;
    default:
      hf |= O_RDONLY;
      break;
  }
  if (flags & SCE_APPEND) hf |= O_APPEND;
  if (flags & SCE_CREAT) hf |= O_CREAT;
  if (flags & SCE_TRUNC) hf |= O_TRUNC;
  if (flags & SCE_EXCL) hf |= O_EXCL;

  const int dirfd = ::open(root_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (dirfd < 0) return -errno;
  const int fd = open_beneath(dirfd, rel, hf);
  // Saved here because closing dirfd may change errno.
  const int err = errno;
  ::close(dirfd);
  if (fd < 0) {
    if (err == EXDEV) {
      refuse(name);
      return -EACCES;
    }
    return -err;
  }
  struct stat st {};
  // Only regular files get a number: a device or pipe ends in -EISDIR just as a folder does.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return -EISDIR;
  }
  // Numbers count up and are not reused after a close, until close_all() starts again at 3.
  const int id = next_fd_++;
  files_[id] = fd;
  return id;
}

int HostFs::host_fd(int fd) const {
  const auto it = files_.find(fd);
  return it == files_.end() ? -1 : it->second;
}

int HostFs::close(int fd) {
  const int h = host_fd(fd);
  if (h < 0) return -EBADF;
  // The number is dropped even when the host's close fails.
  files_.erase(fd);
  return ::close(h) == 0 ? 0 : -errno;
}

int HostFs::read(int fd, void* buf, int nbyte) {
  const int h = host_fd(fd);
  if (h < 0) return -EBADF;
  if (nbyte < 0) return -EINVAL;
  // A call for 0 bytes skips the test, so its buffer may be null.
  if (nbyte > 0 && !ee::valid_range(reinterpret_cast<uintptr_t>(buf), static_cast<uint64_t>(nbyte))) {
    ee::fatal("sceRead: %d bytes at %p lie outside the console's memory", nbyte, buf);
  }
  int done = 0;
  // Repeats after short reads, so fewer than nbyte bytes mean the end of the file or an error; an
  // error after some bytes returns their count.
  while (done < nbyte) {
    const ssize_t n = ::read(h, static_cast<char*>(buf) + done, static_cast<size_t>(nbyte - done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return done > 0 ? done : -errno;
    }
    if (n == 0) break;
    done += static_cast<int>(n);
  }
  return done;
}

int HostFs::write(int fd, const void* buf, int nbyte) {
  const int h = host_fd(fd);
  if (h < 0) return -EBADF;
  if (nbyte < 0) return -EINVAL;
  if (nbyte > 0 && !ee::valid_range(reinterpret_cast<uintptr_t>(buf), static_cast<uint64_t>(nbyte))) {
    ee::fatal("sceWrite: %d bytes at %p lie outside the console's memory", nbyte, buf);
  }
  int done = 0;
  while (done < nbyte) {
    const ssize_t n = ::write(h, static_cast<const char*>(buf) + done, static_cast<size_t>(nbyte - done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return done > 0 ? done : -errno;
    }
    done += static_cast<int>(n);
  }
  return done;
}

int HostFs::lseek(int fd, int offset, int whence) {
  const int h = host_fd(fd);
  if (h < 0) return -EBADF;
  int w = SEEK_SET;
  if (whence == SCE_SEEK_CUR)
    w = SEEK_CUR;
  else if (whence == SCE_SEEK_END)
    w = SEEK_END;
  else if (whence != SCE_SEEK_SET)
    return -EINVAL;
  const off_t at = ::lseek(h, offset, w);
  if (at < 0) return -errno;
  // The result is an int, so a larger position cannot be reported.
  if (at > 0x7fffffff) return -EOVERFLOW;
  return static_cast<int>(at);
}

}  // namespace hostfs

namespace {
hostfs::HostFs& fs() { return *platform::console().hostfs; }
}  // namespace

// A mode argument after flags is not read; new files ask for 0644.
int sceOpen(const char* name, int flags, ...) { return fs().open(name, flags); }
int sceClose(int fd) { return fs().close(fd); }
int sceRead(int fd, void* buf, int nbyte) { return fs().read(fd, buf, nbyte); }
int sceWrite(int fd, const void* buf, int nbyte) { return fs().write(fd, buf, nbyte); }
int sceLseek(int fd, int offset, int whence) { return fs().lseek(fd, offset, whence); }
