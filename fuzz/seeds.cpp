// Writes the seed inputs of the fuzz targets with the tools' writers:
// seeds DIR makes DIR/NAME for every target NAME (fuzz_NAME). A target's
// seeds are the data its reader meets on the sample disc, and smaller
// variants of it.
#include <unistd.h>

#include <array>
#include <cmath>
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
#include "tools/lib/host_files.h"
#include "tools/lib/iso_writer.h"
#include "tools/lib/mirror_writer.h"
#include "tools/lib/movie_encoder.h"
#include "tools/lib/picture.h"
#include "tools/lib/ptasm.h"
#include "tools/lib/sample_area_effects.h"
#include "tools/lib/sample_mirror.h"
#include "tools/lib/sample_movies.h"
#include "tools/lib/sample_scenes.h"
#include "tools/lib/sample_sounds.h"
#include "tools/lib/sample_stages.h"
#include "tools/lib/sample_vpa.h"
#include "tools/lib/sndbank_writer.h"
#include "tools/lib/voice_pack.h"
#include "tools/lib/vpa_writer.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// Hands each seed to its own numbered file under dir. A failed write sets ok to false for good,
// but later seeds are still written and main reports the failure at the end.
struct Seeds {
  fs::path dir;
  bool ok = true;
  void add(const char* target, const Bytes& b) {
    const fs::path d = dir / target;
    fs::create_directories(d);
    // The counter starts at 0 on a target's first use, so its files are seed0, seed1 and so on. A
    // second run writes the same names again.
    const fs::path path = d / ("seed" + std::to_string(count[target]++));
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    ok = ok && f.good();
  }
  // Takes the string by its iterators, not as a C string, so an inner NUL is kept and no
  // terminator is added.
  void add_text(const char* target, const std::string& s) { add(target, Bytes(s.begin(), s.end())); }
  std::map<std::string, int> count;
};

// A file that cannot be opened gives an empty result, not an error, so callers check the size.
Bytes read_file(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// Entry i of an FHM container's bytes.
Bytes entry_of(const Bytes& c, int i) {
  u32 size = 0;
  // The container is copied into whole words because GetFHMEntry takes word pointers: 5 bytes
  // become 2 words, the tail zero. The true byte size is still what is passed as the limit. The
  // entry points into this copy, so it is copied out before returning.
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
  // A fixed seed gives the same bytes on every run, so the seed files stay reproducible.
  std::mt19937 rng(1);
  std::vector<Bytes> inputs;
  inputs.push_back({});
  inputs.push_back(Bytes(600, 'a'));
  Bytes text;
  // The pointer stops at the literal's NUL and spaces follow from there: the 48 characters appear
  // once, then 1452 spaces fill the text up to 1500.
  for (const char* w = "stage area route object camera light route area "; text.size() < 1500;)
    text.push_back(*w ? *w++ : ' ');
  inputs.push_back(text);
  Bytes mixed(2000);
  for (auto& b : mixed) b = static_cast<uint8_t>(rng() % 12);
  inputs.push_back(mixed);
  for (const auto& in : inputs) {
    // Each input is packed once with large blocks and once with blocks of 50 codes. The 2000 mixed
    // bytes then need about 40 blocks at most, well under the 255 a stream can hold.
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
  // One container sits inside another, beside an empty entry, so a reader meets nesting and
  // missing data in one seed.
  outer.add(inner.build());
  outer.add(mixed, 2);
  outer.add_empty();
  s.add("fhm", outer.build());
  s.add("fhm", inner.build());
}

// Images of small folders, from their volume descriptor on.
void iso_seeds(Seeds& s) {
  // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
  // pointer to a literal.
  char templ[] = "/tmp/pw_seeds_XXXXXX";
  if (!mkdtemp(templ)) {
    s.ok = false;
    return;
  }
  const std::string root = templ;
  // The sizes sit around the 2048-byte sector: 0 needs no sector, 10 a part of one, 2049 just
  // spills into a second and 5000 takes three.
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
    // The first 16 sectors, 32768 bytes, are cut off because the iso target supplies them as zeros
    // and takes its input as starting right after them.
    const size_t skip = size_t{16} * 2048;
    if (image.size() > skip) s.add("iso", Bytes(image.begin() + static_cast<long>(skip), image.end()));
    // n was already raised when the folder was named, so 1 means the first disc. Both discs get
    // their modules from the same call, so one set of module seeds is enough.
    if (n == 1) {
      for (const auto& e : fs::directory_iterator(dir + "/PIRWEN2/M")) s.add("module", read_file(e.path()));
    }
  }
  fs::remove_all(root);
}

void script_and_option_seeds(Seeds& s) {
  // The target stops at a refused script, so the whole text has to parse before any of its
  // commands reaches the ports.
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
      // The target cuts words at NULs, so each word ends with one. The program name is left out
      // because the target puts it in front itself.
      b.push_back(0);
    }
    s.add("options", b);
  }
  // The options target also hands its whole input to parse_fail_module as one string, so this seed
  // has no NUL at the end.
  s.add_text("options", "PADMAN:3");
}

void picture_seeds(Seeds& s) {
  s.add("picture", tools::debug_font_gim());
  tools::GimPicture g;
  g.psm = 0x14;  // 4-bit indexed
  g.w = g.h = 16;
  // Two pixels share a byte, so 16 by 16 takes 128 bytes, and 0x21 uses the indices 1 and 2. The
  // palette is 8 by 2 colours of 4 bytes, 64 in all.
  g.pixels.assign(16 * 16 / 2, 0x21);
  g.cpsm = 0;
  g.cw = 8;
  g.ch = 2;
  g.clut.assign(16 * 4, 0x80);
  s.add("picture", tools::write_gim(g));
  g.psm = 0x13;  // 8-bit indexed, at a fixed place
  g.page = 100;
  g.x = 8;
  // One byte a pixel now, with 256 colours to match. The size and the palette format carry over
  // from the picture before.
  g.pixels.assign(16 * 16, 3);
  g.cw = g.ch = 16;
  g.clut.assign(256 * 4, 0x40);
  s.add("picture", tools::write_gim(g));
  for (int mode = 0; mode < 4; ++mode) {
    tools::TimPicture t;
    t.mode = mode;
    // The width counts 16-bit units, so the rows are 12 bytes in every mode: 24 pixels at 4 bits,
    // 12 at 8, 6 at 16 and 4 at 24. Only modes 0 and 1 are indexed and get a palette.
    t.units_w = 6;
    t.h = 4;
    t.pixels.assign(6 * 2 * 4, static_cast<uint8_t>(mode * 17));
    if (mode < 2) t.clut.assign(mode == 0 ? 16 : 256, 0x7c1f);
    s.add("picture", tools::write_tim(t));
  }
}

// The developer host folder's pictures and a bank list.
void devhost_seeds(Seeds& s) {
  s.add("devhost",
        tools::gms_container({tools::ct32_16x16(100, [](int x, int y) { return 0x80000000u | x << 4 | y << 12; })}));
  // Four bytes of count, then two records of 24 bytes at offsets 4 and 28. The first name is
  // padded with zeros; the second fills 16 bytes with no terminator.
  Bytes ifo(4 + 2 * 24, 0);
  ifo[0] = 2;
  std::memcpy(&ifo[4], "jump", 4);
  std::memcpy(&ifo[28], "ABCDEFGHIJKLMNOP", 16);
  s.add("devhost", ifo);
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
  // Stores each 16-bit value low byte first whatever the host's order, so 0x1fc0 becomes c0 1f.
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
    // The order of these values must follow the packs target's reads: start, size, channel flag,
    // loop point, then top and sector count for four clips.
    auto put = [&](s32 v) {
      for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    put(BgmTable[song].start);
    // The target adds kBgmFill back to what it reads, so it is taken off here to arrive at the
    // table's own size.
    put(BgmTable[song].chsize - kBgmFill);
    put(BgmTable[song].chnum == 4 ? 1 : 0);
    const float seconds = static_cast<float>(BgmTable[song].chsize - kBgmFill) / kBgmSectorsPerSecond;
    // The loop point travels as a fraction of the song in 1/65536 steps, which the target
    // multiplies by the length again: 30 seconds into a 120-second song is stored as 16384.
    put(static_cast<s32>(BgmLoopSecond[song] / seconds * 65536));
    for (int c = 0; c < 4; ++c) {
      // The target reads four clip rows, so the fourth repeats the first.
      put(voices.table[c % 3].top);
      put(voices.table[c % 3].nsector);
    }
    // The requests flip every 40 frames between 0x00 and 0x1f, which turns over the music buffer
    // (bit 0) and all four clips' halves (bits 1 to 4). The top three bits stay clear, so no song
    // change is asked for.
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
    // Files with an even number get the byte 1 and odd ones 0. A stage without the entry is
    // skipped above, so no seed is a bare selector byte.
    s.add("area", with_first(number % 2 == 0 ? 1 : 0, pack));
  }
}

// Scenes: a byte of how they run, then the sample disc's scripts.
void scene_seeds(Seeds& s) {
  int k = 0;
  for (int vision : {0x0100, 0x0101, 0x1e01}) {
    for (int n = 0; n < tools::sample_scene_count(vision); ++n) {
      // k runs on across the stages, so the scenes cycle through neither, puppet, START and both.
      // Bit 2 is never set: these seeds all run with the thread pool.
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
  // The lines mix decimal, hexadecimal and fractional values and end in CR LF. modeID is declared
  // in the header but has no line here.
  const std::string body = "# written by the game\r\nfontID\t1\r\nvsonID\t0x0100\r\npirDmg\t6\r\nplnMod\t0.5\r\n";
  // The NUL that splits header from body is added as a one-character string, since a "\0" literal
  // would append nothing. The next seed has no NUL, which the target takes as an empty profile.
  s.add_text("profile", header + std::string(1, '\0') + body);
  s.add_text("profile", header);
}

void put_u32(Bytes& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void put_f32(Bytes& b, float f) {
  // Copies the float's bit pattern, not its rounded value: 1.0 is stored as 00 00 80 3f.
  uint32_t v;
  std::memcpy(&v, &f, 4);
  put_u32(b, v);
}

// VU1 character models: a joint count byte, then the model pack's entry of
// the sample VX model, and a smaller one of three parts without a texture.
void vx_seeds(Seeds& s) {
  s.add("vx", with_first(2, tools::sample_vx_model()));
  std::vector<tools::VxPart> parts(3);
  // Each part is a unit square in strip order: (0,0), (1,0), (0,1), (1,1). The last value is the
  // part's number, 0 to 2, below the 3 given in the first byte.
  for (size_t p = 0; p < parts.size(); ++p)
    for (int i = 0; i < 4; ++i)
      parts[p].strip.push_back(tools::VxVertex{float(i & 1), float(i >> 1), 0, 0, 0, -1, 0, 0, uint32_t(p)});
  s.add("vx", with_first(3, tools::build_svx_model(tools::build_vx(parts, 2.0f), {}, {})));
}

// Animation sets: the blocks listed on screen, then area 0's set.
void vpa_seeds(Seeds& s) {
  Bytes b{2};
  put_u32(b, tools::sample_sign_block());
  put_u32(b, tools::sample_spin_block());
  const Bytes set = tools::sample_vpa_set(0);
  b.insert(b.end(), set.begin(), set.end());
  s.add("vpa", b);
}

// Mirror data: a camera in front of the mirror, the flat data's length, the
// flat data, then the curved data.
void mirror_seeds(Seeds& s) {
  // The camera and the length make the 20-byte head the target expects. The curved data needs no
  // length, as it is whatever follows the flat data.
  auto add = [&](const std::array<float, 4>& cam, const Bytes& flat, const Bytes& curved) {
    Bytes b;
    for (const float f : cam) put_f32(b, f);
    put_u32(b, static_cast<uint32_t>(flat.size()));
    b.insert(b.end(), flat.begin(), flat.end());
    b.insert(b.end(), curved.begin(), curved.end());
    s.add("mirror", b);
  };
  for (const auto& m : tools::sample_flat_mirror_records(1))
    add({m.centre[0], m.centre[1], m.centre[2] - 600, 0}, tools::sample_flat_mirrors(1), {});
  // A round mirror of many outline vertices, and a curved mirror of many
  // vertices, on the sample wall.
  for (const auto& wall : tools::sample_flat_mirror_records(1)) {
    // Starts from the sample wall's record so that everything but the outline stays as it was. The
    // 400 points lie 0.9 degrees apart on a circle of radius 120.
    tools::FlatMirror round = wall;
    round.outline.clear();
    for (int i = 0; i < 400; ++i) {
      const float a = 6.2831853f * static_cast<float>(i) / 400;
      round.outline.push_back(
          {wall.centre[0] + 120 * std::cos(a), wall.centre[1] + 120 * std::sin(a), wall.centre[2], 1});
    }
    add({wall.centre[0], wall.centre[1], wall.centre[2] - 600, 0}, tools::build_flat_mirrors({round}, 0), {});
    tools::CurvedMirror strip;
    // Vertices come in pairs, at y 0 and -200, with x running from 200 left of the wall's centre
    // to 198 right of it: 400 in all.
    for (int k = 0; k < 200; ++k)
      for (const float y : {0.0f, -200.0f})
        strip.vertices.push_back({wall.centre[0] - 200 + 2.0f * static_cast<float>(k), y, wall.centre[2], 1});
    for (int p = 0; p < 2; ++p) {
      tools::CurvedFacet f;
      f.normal = {0, 0, -1, 0};
      f.centre = {wall.centre[0] - 100 + 200.0f * static_cast<float>(p), -100, wall.centre[2], 1};
      f.ry = 3.1415927f;
      f.len = 200;
      // An outline is relative to its facet's centre, and both facets take the whole strip: for
      // the first, centred 100 to the left, x runs from -100 to 298.
      for (const auto& v : strip.vertices) f.outline.push_back({v[0] - f.centre[0], v[1] - f.centre[1], 0});
      strip.facets.push_back(f);
    }
    add({wall.centre[0], wall.centre[1], wall.centre[2] - 600, 0}, {}, tools::build_curved_mirrors({strip}, 0));
  }
  for (const auto& m : tools::sample_curved_mirror_records(0)) {
    const tools::CurvedFacet& f = m.facets[m.facets.size() / 2];
    // The camera stands 600 out along the facet's normal and this yaw turns it to look back. A
    // normal of (0, 0, -1) gives yaw 0, as used for the flat mirrors.
    const float yaw = std::atan2(-f.normal[0], -f.normal[2]);
    add({f.centre[0] + 600 * f.normal[0], f.centre[1], f.centre[2] + 600 * f.normal[2], yaw}, {},
        tools::sample_curved_mirrors(0));
    add({f.centre[0] + 600 * f.normal[0], f.centre[1], f.centre[2] + 600 * f.normal[2], yaw},
        tools::build_flat_mirrors(tools::sample_flat_mirror_records(1), 1),
        tools::build_curved_mirrors(tools::sample_curved_mirror_records(0), 1));
  }
}

// Movie textures: stage 1's first water movie, and small streams of each
// kind (our own with thresholds and a step, the continuous form, a clone
// header).
void movie_seeds(Seeds& s) {
  s.add("movie", tools::sample_water_movie(0));
  std::vector<Bytes> pictures;
  for (int k = 0; k < 3; ++k) {
    tools::movie::Picture p;
    p.w = p.h = 16;
    for (int i = 0; i < 256; ++i)
      p.rgba.insert(p.rgba.end(), {uint8_t(i + 40 * k), uint8_t(i / 2), uint8_t(200 - k), 0x80});
    tools::movie::Options o;
    // The first picture uses neither option, the second only the alternate scan and the third only
    // b15, so one stream holds all three forms.
    o.alternate_scan = k == 1;
    o.b15 = k == 2;
    pictures.push_back(tools::movie::encode_picture(p, o));
  }
  tools::movie::WqHeader head;
  head.th0 = 20;
  head.th1 = 90;
  head.step = 2;
  s.add("movie", tools::movie::write_wqip(pictures, 16, 16, head));
  s.add("movie", tools::movie::write_ipum(pictures, 16, 16));
  s.add("movie", tools::movie::write_wqic(64, 16, 16, 3, head));
}

// The area effect block: area 0 of stage 1, and an area with every
// section.
void effdata_seeds(Seeds& s) {
  auto add = [&](int area, const Bytes& block) {
    Bytes b{static_cast<uint8_t>(area)};
    b.insert(b.end(), block.begin(), block.end());
    s.add("effdata", b);
  };
  add(0, tools::sample_area_effect_block(1));
  tools::AreaEffects a;
  a.models = {tools::sample_gate_model(), tools::sample_banner_model()};
  a.fire = {{1, 2, 3}};
  a.smoke = {{4, 5, 6}};
  a.splash = {{7, 8, 9}};
  // One spline has two points and the other a single one, the shortest case with any point.
  a.splines = {{{0, 0, 0}, {0, 100, 0}}, {{10, 0, 0}}};
  // The empty area comes first so that area 1, picked by the first byte, has to be found behind
  // one with no sections.
  add(1, tools::build_area_effect_block({tools::AreaEffects{}, a}));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
    return 2;
  }
  // Each target is fed by just one of these functions, so their order does not change the seed
  // numbers.
  Seeds s{argv[1]};
  hlz_seeds(s);
  iso_seeds(s);
  script_and_option_seeds(s);
  picture_seeds(s);
  devhost_seeds(s);
  sound_seeds(s);
  area_seeds(s);
  scene_seeds(s);
  profile_seeds(s);
  vx_seeds(s);
  vpa_seeds(s);
  mirror_seeds(s);
  movie_seeds(s);
  effdata_seeds(s);
  if (!s.ok) std::fprintf(stderr, "fuzz_seeds: some seeds could not be written under %s\n", argv[1]);
  return s.ok ? 0 : 1;
}
