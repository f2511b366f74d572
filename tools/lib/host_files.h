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

// Every file of the host folder.
std::vector<HostFile> host_folder_files();

// Writes the files under root; false (and a line on stderr) when one fails.
bool write_host_files(const std::string& root, const std::vector<HostFile>& files);

}  // namespace tools
