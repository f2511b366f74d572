#include "tools/lib/host_files.h"

#include <cstdio>

#include "platform/graph/gstypes.h"
#include "tools/lib/debugfont.h"
#include "tools/lib/disc_layout.h"
#include "tools/lib/fhm.h"
#include "tools/lib/frontend_pictures.h"
#include "tools/lib/mech_host.h"

namespace tools {

namespace {

constexpr int kLogoBlock = 10784, kLogoClut = 11680;
constexpr int kLogoW = 512, kLogoH = 396;

}  // namespace

std::vector<GmsImage> proto_logo_images() {
  const auto title = frontend_title_images()[0];  // the title picture: palette, image
  GmsImage clut = title[0];
  clut.dbp = kLogoClut;
  const GmsImage& src = title[1];
  GmsImage logo;
  logo.dbp = kLogoBlock;
  logo.dbw = kLogoW / 64;
  logo.psm = SCE_GS_PSMT8;
  logo.w = kLogoW;
  logo.h = kLogoH;
  logo.pixels.assign(static_cast<size_t>(kLogoW) * kLogoH, 0);
  const int left = (src.w - kLogoW) / 2;
  for (int y = 0; y < kLogoH && y < src.h; ++y)
    for (int x = 0; x < kLogoW; ++x)
      logo.pixels[static_cast<size_t>(y) * kLogoW + x] = src.pixels[static_cast<size_t>(y) * src.w + left + x];
  return {clut, logo};
}

std::vector<uint8_t> gms_container(const std::vector<GmsImage>& images) { return fhm_pack({build_gms(images)}); }

std::vector<HostFile> devtools_host_files() {
  const auto title = frontend_title_images();
  return {
      {"pomel/data/logo.gms", gms_container(proto_logo_images())},
      {"pomel/data/kumo1.gms", gms_container(title[2])},
      {"pomel/data/kumo2.gms", gms_container(title[3])},
      {"debugfont.gim", debug_font_gim()},
  };
}

namespace {

// Each writer adds its part of the folder.
using HostWriter = std::vector<HostFile> (*)();
constexpr HostWriter kHostWriters[] = {devtools_host_files, test_floor_host_files};

}  // namespace

std::vector<HostFile> host_folder_files() {
  std::vector<HostFile> files;
  for (const HostWriter w : kHostWriters) {
    auto part = w();
    files.insert(files.end(), part.begin(), part.end());
  }
  return files;
}

bool write_host_files(const std::string& root, const std::vector<HostFile>& files) {
  for (const HostFile& f : files) {
    const std::string path = root + "/" + f.path;
    if (!write_file(path, f.data.data(), f.data.size())) {
      std::fprintf(stderr, "cannot write %s\n", path.c_str());
      return false;
    }
  }
  return true;
}

}  // namespace tools
