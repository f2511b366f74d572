// The developer host folder: the files the developer tools read through
// "host0:", each made by the writers the sample disc is made with.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/lib/gms_writer.h"

namespace tools {

struct HostFile {
  std::string path;  // inside the host folder
  std::vector<uint8_t> data;
};

// The title prototype's logo: 512 x 396 of a 512 x 512 8-bit texture at
// block 10784 with its 256-colour palette at 11680, the title picture's.
std::vector<GmsImage> proto_logo_images();
// An FHM container whose entry 0 is one GMS chain of the images.
std::vector<uint8_t> gms_container(const std::vector<GmsImage>& images);

// The title prototype's pictures ("pomel/data/logo.gms", "kumo1.gms",
// "kumo2.gms"; the cloud layers as the front end places them) and the debug
// font ("debugfont.gim").
std::vector<HostFile> devtools_host_files();

// Stage 1's area files for the map viewers under "dat/st01/", from the
// disc's writers: area 0's "map0100" .gms, .vpm, .rt and .mrc (its curved
// mirror), its background layers "bg00100.vpm" and "bg10100.vpm" with their
// textures "bg00100.gms", its animation set "anm0100.gms" and ".vpa", its
// puppet pack "tsp0100.fhm" and its view configuration "map0100.mvc"; area
// 1's "map0101" .gms, .vpm, .rt and .mrf (its flat mirror).
std::vector<HostFile> viewer_area_host_files();

// Every file of the host folder.
std::vector<HostFile> host_folder_files();

// Writes the files under root; false (and a line on stderr) when one fails.
bool write_host_files(const std::string& root, const std::vector<HostFile>& files);

}  // namespace tools
