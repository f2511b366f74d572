// Builds the sample disc: a folder laid out like the disc, an ISO 9660 image
// of it, and the program's tables of the data archive and the voice-clip
// pack.
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "tools/lib/archive.h"
#include "tools/lib/disc_layout.h"
#include "tools/lib/fhm.h"
#include "tools/lib/iso_writer.h"
#include "tools/lib/sample_boss2.h"
#include "tools/lib/sample_boss3.h"
#include "tools/lib/sample_sounds.h"
#include "tools/lib/sample_stages.h"
#include "tools/lib/stagedata_writer.h"
#include "tools/lib/voice_pack.h"

namespace {

// The stage data files of the sample stages and the resident system data.
// Stage 1's first data file carries the stage sound bank in its sound pack.
void add_stage_data(std::map<int, std::vector<uint8_t>>& files) {
  std::map<int, tools::PackFile> stages = tools::sample_stage_files();
  stages[tools::stage_file_no(tools::kSampleStage, 0)].set_pack(DATA_YELNIK, tools::stage1_bank_pack());
  stages[tools::stage_file_no(tools::kSampleBoss3Stage, 0)].set_pack(DATA_YELNIK, tools::boss3_bank_pack());
  stages[tools::stage_file_no(tools::kSampleBoss2Stage, 0)].set_pack(DATA_YELNIK, tools::boss2_bank_pack());
  for (const auto& [number, file] : stages) files[number] = file.build();
  files[kFileSysData] = tools::sys_data_file();
}

bool write(const std::string& path, const std::vector<uint8_t>& bytes) {
  if (tools::write_file(path, bytes.data(), bytes.size())) return true;
  std::fprintf(stderr, "mkdisc: cannot write %s\n", path.c_str());
  return false;
}

bool write_text(const std::string& path, const std::string& text) {
  if (path.empty() || tools::write_file(path, text.data(), text.size())) return true;
  std::fprintf(stderr, "mkdisc: cannot write %s\n", path.c_str());
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  std::string out, iso, filedata, ppttable;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--out") && i + 1 < argc)
      out = argv[++i];
    else if (!std::strcmp(argv[i], "--iso") && i + 1 < argc)
      iso = argv[++i];
    else if (!std::strcmp(argv[i], "--filedata") && i + 1 < argc)
      filedata = argv[++i];
    else if (!std::strcmp(argv[i], "--ppttable") && i + 1 < argc)
      ppttable = argv[++i];
  }
  if (out.empty()) {
    std::fprintf(stderr, "usage: mkdisc --out DIR [--iso IMAGE] [--filedata SOURCE] [--ppttable SOURCE]\n");
    return 2;
  }
  if (!tools::write_iop_modules(out)) {
    std::fprintf(stderr, "mkdisc: cannot write the IOP modules under %s\n", out.c_str());
    return 1;
  }
  // Entries 0 and 1 of the main bank file are empty (first word -1).
  const std::vector<uint8_t> empty(16, 0xff);
  std::map<int, std::vector<uint8_t>> files;
  files[kFileMainBank] = tools::fhm_pack({empty, empty, tools::main_bank_pack()});
  add_stage_data(files);
  const tools::Archive archive = tools::build_archive(files);
  const tools::VoicePack voices = tools::sample_voice_pack();
  if (!write(out + "/PIRWEN2/PWDATA.BIN", archive.bytes) ||
      !write(out + "/PIRWEN2/BGMPACK.BIN", tools::sample_music_pack()) ||
      !write(out + "/PIRWEN2/PPTPACK.BIN", voices.bytes) ||
      !write_text(filedata, filedata.empty() ? "" : tools::filedata_source(archive)) ||
      !write_text(ppttable, ppttable.empty() ? "" : tools::ppttable_source(voices))) {
    return 1;
  }
  if (!iso.empty() && !tools::write_iso(out, iso)) {
    std::fprintf(stderr, "mkdisc: cannot write the image %s\n", iso.c_str());
    return 1;
  }
  return 0;
}
