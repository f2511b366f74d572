#include "platform/cdvd/cdvd.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <vector>

#include "platform/console.h"

namespace cdvd {

Cdvd::Cdvd() { reset(); }

void Cdvd::reset() {}

void Cdvd::insert(const std::string& path) { disc_ = path; }

namespace {

// Finds name in dir, exactly or ignoring case (discs are upper case).
bool find_entry(const std::string& dir, const std::string& name, std::string& out) {
  struct stat st {};
  if (stat((dir + "/" + name).c_str(), &st) == 0) {
    out = dir + "/" + name;
    return true;
  }
  DIR* d = opendir(dir.c_str());
  if (!d) return false;
  bool found = false;
  while (dirent* e = readdir(d)) {
    if (strcasecmp(e->d_name, name.c_str()) == 0) {
      out = dir + "/" + e->d_name;
      found = true;
      break;
    }
  }
  closedir(d);
  return found;
}

}  // namespace

std::string Cdvd::resolve(const std::string& console_path) const {
  if (disc_.empty()) return {};
  std::string p = console_path;
  if (p.rfind("cdrom0:", 0) == 0) p = p.substr(7);
  if (const auto semi = p.find(';'); semi != std::string::npos) p = p.substr(0, semi);
  std::vector<std::string> parts;
  std::string cur;
  for (char ch : p) {
    if (ch == '\\' || ch == '/') {
      if (!cur.empty()) parts.push_back(cur);
      cur.clear();
    } else {
      cur += ch;
    }
  }
  if (!cur.empty()) parts.push_back(cur);
  std::string at = disc_;
  for (const auto& part : parts) {
    if (part == "." || part == "..") return {};
    std::string next;
    if (!find_entry(at, part, next)) return {};
    at = next;
  }
  struct stat st {};
  if (parts.empty() || stat(at.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
  return at;
}

}  // namespace cdvd

int sceCdInit(int) {
  platform::console().cdvd->init_calls++;
  return 1;
}
int sceCdMmode(int) { return 1; }
int sceCdDiskReady(int) { return 2; }
