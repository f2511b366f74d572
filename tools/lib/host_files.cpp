/*
 * Gathers the files of a host folder, building their contents in memory from the sample generators
 * and picture writers, and saves them to disk. Each function in kHostWriters returns a list of
 * paths and bytes; host_folder_files joins the lists, and write_host_files puts such a list under
 * a root folder.
 */
#include "tools/lib/host_files.h"

#include <cstdio>

#include "platform/graph/gstypes.h"
#include "tools/lib/debugfont.h"
#include "tools/lib/disc_layout.h"
#include "tools/lib/fhm.h"
#include "tools/lib/frontend_pictures.h"
#include "tools/lib/mech_host.h"
#include "tools/lib/route_writer.h"
#include "tools/lib/sample_boss6.h"
#include "tools/lib/sample_map.h"
#include "tools/lib/sample_mirror.h"
#include "tools/lib/sample_scenes.h"
#include "tools/lib/sample_stages.h"
#include "tools/lib/sample_vpa.h"
#include "tools/lib/vpm_writer.h"

namespace tools {

namespace {

// An 8-bit GS page is 128 x 64 pixels in 32 blocks, so 512 x 396 takes 4 x 7 pages or 896 blocks,
// and 10784 + 896 = 11680: the palette starts right behind the picture. Above 448 rows the picture
// would run into it.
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
  // Cuts out the middle columns and the top rows: a source 640 wide is read from column 64. The
  // source must be at least 512 wide; rows it lacks stay at index 0.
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

std::vector<HostFile> viewer_area_host_files() {
  std::vector<HostFile> files;
  const auto add = [&files](const std::string& name, std::vector<uint8_t> data) {
    // Empty data means the area has no such file, so none is listed.
    if (!data.empty()) files.push_back({"dat/st01/" + name, std::move(data)});
  };
  for (int area = 0; area < 2; ++area) {
    const std::string ssaa = area == 0 ? "0100" : "0101";
    add("map" + ssaa + ".gms", build_gms(sample_area_textures(area)));
    add("map" + ssaa + ".vpm", sample_map(area));
    add("map" + ssaa + ".rt", build_route_table(sample_routes(area)));
    add("map" + ssaa + ".mrc", sample_curved_mirrors(area));
    add("map" + ssaa + ".mrf", sample_flat_mirrors(area));
  }
  const auto layers = sample_bg_layers(0);
  for (size_t i = 0; i < layers.size(); ++i) add("bg" + std::to_string(i) + "0100.vpm", layers[i]);
  add("bg00100.gms", build_gms(sample_bg_textures(0)));
  add("anm0100.gms", sample_vpa_gms(0));
  add("anm0100.vpa", sample_vpa_set(0));
  // This call takes the digits of the name as a hex number, where its neighbours take the area
  // index.
  add("tsp0100.fhm", sample_puppet_pack(0x0100));
  add("map0100.mvc", mapv_record(sample_map_view(0)));
  return files;
}

namespace {

// Each writer adds its part of the folder.
using HostWriter = std::vector<HostFile> (*)();
constexpr HostWriter kHostWriters[] = {devtools_host_files, test_floor_host_files, viewer_area_host_files,
                                       boss_host_files};

}  // namespace

std::vector<HostFile> host_folder_files() {
  std::vector<HostFile> files;
  for (const HostWriter w : kHostWriters) {
    auto part = w();
    // The lists are joined in table order, with no check for a path that occurs twice.
    files.insert(files.end(), part.begin(), part.end());
  }
  return files;
}

bool write_host_files(const std::string& root, const std::vector<HostFile>& files) {
  for (const HostFile& f : files) {
    const std::string path = root + "/" + f.path;
    // The first failure ends the run; files written before it stay.
    if (!write_file(path, f.data.data(), f.data.size())) {
      std::fprintf(stderr, "cannot write %s\n", path.c_str());
      return false;
    }
  }
  return true;
}

}  // namespace tools
