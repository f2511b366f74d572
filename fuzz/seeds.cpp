// Writes the seed inputs of the fuzz targets with the tools' writers:
// seeds DIR makes DIR/NAME for every target NAME (fuzz_NAME). A target's
// seeds are the data its reader meets on the sample disc, and smaller
// variants of it.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "system/bgm.h"
#include "system/cdqueue.h"
#include "system/stagedata.h"
#include "tools/lib/adpcm_encoder.h"
#include "tools/lib/debugfont.h"
#include "tools/lib/disc_layout.h"
#include "tools/lib/fhm.h"
#include "tools/lib/hlz_writer.h"
#include "tools/lib/iso_writer.h"
#include "tools/lib/picture.h"
#include "tools/lib/ptasm.h"
#include "tools/lib/sample_scenes.h"
#include "tools/lib/sample_sounds.h"
#include "tools/lib/sample_stages.h"
#include "tools/lib/sndbank_writer.h"
#include "tools/lib/voice_pack.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

struct Seeds {
  fs::path dir;
  bool ok = true;
  void add(const char* target, const Bytes& b) {
    const fs::path d = dir / target;
    fs::create_directories(d);
    const fs::path path = d / ("seed" + std::to_string(count[target]++));
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    ok = ok && f.good();
  }
  void add_text(const char* target, const std::string& s) { add(target, Bytes(s.begin(), s.end())); }
  std::map<std::string, int> count;
};

Bytes read_file(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// Entry i of an FHM container's bytes.
Bytes entry_of(const Bytes& c, int i) {
  u32 size = 0;
  std::vector<u32> words((c.size() + 3) / 4);
  std::memcpy(words.data(), c.data(), c.size());
  const u32* e = GetFHMEntry(words.data(), static_cast<u32>(c.size()), i, &size);
  if (!e) return {};
  const auto* b = reinterpret_cast<const uint8_t*>(e);
  return Bytes(b, b + size);
}

Bytes with_first(uint8_t first, const Bytes& rest) {
  Bytes b{first};
  b.insert(b.end(), rest.begin(), rest.end());
  return b;
}

void hlz_seeds(Seeds& s) {
  std::mt19937 rng(1);
  std::vector<Bytes> inputs;
  inputs.push_back({});
  inputs.push_back(Bytes(600, 'a'));
  Bytes text;
  for (const char* w = "stage area route object camera light route area "; text.size() < 1500;)
    text.push_back(*w ? *w++ : ' ');
  inputs.push_back(text);
  Bytes mixed(2000);
  for (auto& b : mixed) b = static_cast<uint8_t>(rng() % 12);
  inputs.push_back(mixed);
  for (const auto& in : inputs) {
    for (uint32_t block : {65535u, 50u}) {
      tools::HlzOptions opt;
      opt.block_codes = block;
      if (const auto z = tools::hlz_compress(in, opt)) s.add("hlz", *z);
    }
  }
  tools::FhmWriter inner;
  inner.add(text);
  inner.add_empty();
  tools::FhmWriter outer;
  outer.add(inner.build());
  outer.add(mixed, 2);
  outer.add_empty();
  s.add("fhm", outer.build());
  s.add("fhm", inner.build());
}

// Images of small folders, from their volume descriptor on.
void iso_seeds(Seeds& s) {
  char templ[] = "/tmp/pw_seeds_XXXXXX";
  if (!mkdtemp(templ)) {
    s.ok = false;
    return;
  }
  const std::string root = templ;
  const std::vector<std::vector<std::pair<std::string, size_t>>> discs = {
      {{"PIRWEN2/PWDATA.BIN", 5000}, {"PIRWEN2/BGMPACK.BIN", 100}, {"README.TXT", 10}},
      {{"A/B/C/D.BIN", 3000}, {"A/E.TXT", 0}, {"F.BIN", 2049}},
  };
  int n = 0;
  for (const auto& files : discs) {
    const std::string dir = root + "/d" + std::to_string(n++);
    tools::write_iop_modules(dir);
    for (const auto& [name, size] : files) {
      const Bytes b(size, static_cast<uint8_t>(size));
      tools::write_file(dir + "/" + name, b.data(), b.size());
    }
    const std::string iso = dir + ".iso";
    if (!tools::write_iso(dir, iso)) s.ok = false;
    const Bytes image = read_file(iso);
    const size_t skip = size_t{16} * 2048;
    if (image.size() > skip) s.add("iso", Bytes(image.begin() + static_cast<long>(skip), image.end()));
    if (n == 1) {
      for (const auto& e : fs::directory_iterator(dir + "/PIRWEN2/M")) s.add("module", read_file(e.path()));
    }
  }
  fs::remove_all(root);
}

void script_and_option_seeds(Seeds& s) {
  s.add_text("script",
             "0   1 hold cross        # cross on pad 1 from the start\n"
             "60  1 hold\n"
             "60  1 lstick 255 128\n"
             "120 2 connect digital\n"
             "130 2 press select l2:40\n"
             "131 2 release select\n"
             "140 1 twist 1 2 3 4\n"
             "150 1 analog off\n"
             "160 2 disconnect\n");
  s.add_text("script", "0 2 connect dualshock2\n5 2 rstick 0 255\n");
  const std::vector<std::vector<std::string>> lines = {
      {"--disc", "/tmp", "--frames", "600"},
      {"--frames", "12", "--dump-frames", "/tmp", "--every", "3", "--dump-sound", "/tmp/x.wav", "--window"},
      {"--input", "/etc/hostname", "--headless", "--host", "/tmp"},
  };
  for (const auto& words : lines) {
    Bytes b;
    for (const auto& w : words) {
      b.insert(b.end(), w.begin(), w.end());
      b.push_back(0);
    }
    s.add("options", b);
  }
  s.add_text("options", "PADMAN:3");
}

void picture_seeds(Seeds& s) {
  s.add("picture", tools::debug_font_gim());
  tools::GimPicture g;
  g.psm = 0x14;  // 4-bit indexed
  g.w = g.h = 16;
  g.pixels.assign(16 * 16 / 2, 0x21);
  g.cpsm = 0;
  g.cw = 8;
  g.ch = 2;
  g.clut.assign(16 * 4, 0x80);
  s.add("picture", tools::write_gim(g));
  g.psm = 0x13;  // 8-bit indexed, at a fixed place
  g.page = 100;
  g.x = 8;
  g.pixels.assign(16 * 16, 3);
  g.cw = g.ch = 16;
  g.clut.assign(256 * 4, 0x40);
  s.add("picture", tools::write_gim(g));
  for (int mode = 0; mode < 4; ++mode) {
    tools::TimPicture t;
    t.mode = mode;
    t.units_w = 6;
    t.h = 4;
    t.pixels.assign(6 * 2 * 4, static_cast<uint8_t>(mode * 17));
    if (mode < 2) t.clut.assign(mode == 0 ? 16 : 256, 0x7c1f);
    s.add("picture", tools::write_tim(t));
  }
}

void sound_seeds(Seeds& s) {
  s.add("sndbank", with_first(0, tools::main_bank_pack()));
  s.add("sndbank", with_first(1, tools::stage1_bank_pack()));
  tools::BankTone tone;
  tone.samples = tools::sine(440, 0.05, 22050, 8000);
  tone.loop_start = 10;
  const tools::Bank small = tools::write_bank({tone, tone}, {{{{0, 59, 0}, {60, 127, 1}}}, {}});
  s.add("sndbank", with_first(1, tools::stage_bank_pack(small, {-1, 0, 1})));

  const auto pcm = tools::sine(300, 0.02, 48000, 12000);
  auto head = [](uint16_t ssa, uint16_t pitch, uint16_t adsr1, uint16_t adsr2) {
    return Bytes{static_cast<uint8_t>(ssa),        static_cast<uint8_t>(ssa >> 8),  static_cast<uint8_t>(pitch),
                 static_cast<uint8_t>(pitch >> 8), static_cast<uint8_t>(adsr1),     static_cast<uint8_t>(adsr1 >> 8),
                 static_cast<uint8_t>(adsr2),      static_cast<uint8_t>(adsr2 >> 8)};
  };
  for (const Bytes& adpcm :
       {tools::adpcm_encode(pcm), tools::adpcm_encode(pcm, 100), tools::adpcm_encode_stream(pcm)}) {
    Bytes b = head(0, 0x1000, 0x000f, 0x1fc0);
    b.insert(b.end(), adpcm.begin(), adpcm.end());
    s.add("adpcm", b);
  }

  // Song rows of the table and the clip rows of the sample voice pack,
  // then a few hundred frames of the driver asking for buffers in turn.
  const tools::VoicePack voices = tools::sample_voice_pack();
  for (int song = 0; song < BGM_MAXNUM; song += 3) {
    Bytes b;
    auto put = [&](s32 v) {
      for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    put(BgmTable[song].start);
    put(BgmTable[song].chsize - kBgmFill);
    put(BgmTable[song].chnum == 4 ? 1 : 0);
    const float seconds = static_cast<float>(BgmTable[song].chsize - kBgmFill) / kBgmSectorsPerSecond;
    put(static_cast<s32>(BgmLoopSecond[song] / seconds * 65536));
    for (int c = 0; c < 4; ++c) {
      put(voices.table[c % 3].top);
      put(voices.table[c % 3].nsector);
    }
    for (int f = 0; f < 400; ++f) b.push_back(static_cast<uint8_t>((f / 40) & 1 ? 0x1f : 0x00));
    s.add("packs", b);
  }
}

// The game-flow packs of the sample stages (the first byte 0: the phase-1
// reading) and their phase-0 packs (1).
void area_seeds(Seeds& s) {
  for (const auto& [number, file] : tools::sample_stage_files()) {
    const Bytes pack = entry_of(file.build(), DATA_ROVIK);
    if (pack.empty()) continue;
    s.add("area", with_first(number % 2 == 0 ? 1 : 0, pack));
  }
}

// Scenes: a byte of how they run, then the sample disc's scripts.
void scene_seeds(Seeds& s) {
  int k = 0;
  for (int vision : {0x0100, 0x0101, 0x1e01}) {
    for (int n = 0; n < tools::sample_scene_count(vision); ++n) {
      Bytes scene = {static_cast<uint8_t>(k++ & 3)};
      const auto code = tools::pt_assemble_or_throw(tools::sample_scene_source(vision, n));
      scene.insert(scene.end(), code.begin(), code.end());
      s.add("scene", scene);
    }
  }
}

// Profiles: the member header, a NUL, then a profile text.
void profile_seeds(Seeds& s) {
  const std::string header =
      "typedef struct {\n  signed int fontID;\n  signed int vsonID;\n  signed int modeID;\n"
      "  signed int pirDmg;\n  volatile float plnMod;\n} UGPROFILE;\n";
  const std::string body = "# written by the game\r\nfontID\t1\r\nvsonID\t0x0100\r\npirDmg\t6\r\nplnMod\t0.5\r\n";
  s.add_text("profile", header + std::string(1, '\0') + body);
  s.add_text("profile", header);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
    return 2;
  }
  Seeds s{argv[1]};
  hlz_seeds(s);
  iso_seeds(s);
  script_and_option_seeds(s);
  picture_seeds(s);
  sound_seeds(s);
  area_seeds(s);
  scene_seeds(s);
  profile_seeds(s);
  if (!s.ok) std::fprintf(stderr, "fuzz_seeds: some seeds could not be written under %s\n", argv[1]);
  return s.ok ? 0 : 1;
}
