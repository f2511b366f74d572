#include "tools/lib/sndbank_writer.h"

#include <cstring>

#include "system/iopdrv/sndbank.h"
#include "tools/lib/adpcm_encoder.h"

namespace tools {

namespace {

template <class T>
void put(std::vector<uint8_t>& out, size_t at, const T& v) {
  if (out.size() < at + sizeof v) out.resize(at + sizeof v, 0);
  std::memcpy(&out[at], &v, sizeof v);
}

sndbank::ChunkTag tag(const char* name, uint32_t size) {
  sndbank::ChunkTag t{};
  std::memcpy(t.tag, "IECS", 4);
  std::memcpy(t.name, name, 4);
  t.size = size;
  return t;
}

// A table chunk of n entries of entry_size bytes each; returns its offset.
template <class Fill>
uint32_t table_chunk(std::vector<uint8_t>& hd, const char* name, uint32_t n, uint32_t entry_size, Fill fill) {
  const auto at = static_cast<uint32_t>(hd.size());
  const uint32_t first = 16 + 4 * n;
  const uint32_t size = (first + n * entry_size + 3) & ~3u;
  hd.resize(at + size, 0);
  sndbank::Table t{tag(name, size), n - 1};
  put(hd, at, t);
  for (uint32_t i = 0; i < n; ++i) {
    put<uint32_t>(hd, at + 16 + 4 * i, first + i * entry_size);
    fill(i, at + first + i * entry_size);
  }
  return at;
}

}  // namespace

Bank write_bank(const std::vector<BankTone>& tones) {
  Bank b;
  std::vector<uint32_t> offsets;
  for (const auto& t : tones) {
    offsets.push_back(static_cast<uint32_t>(b.bd.size()));
    const auto data = adpcm_encode(t.samples, t.loop_start);
    b.bd.insert(b.bd.end(), data.begin(), data.end());
  }
  const auto n = static_cast<uint32_t>(tones.size());
  auto& hd = b.hd;
  hd.resize(sndbank::kHeadAt + sizeof(sndbank::Head), 0);
  sndbank::Vers vers{tag("sreV", 16), 0, 3, 1};
  put(hd, 0, vers);

  sndbank::Head head{};
  head.t = tag("daeH", sizeof head);
  std::memset(head.reserved, 0xff, sizeof head.reserved);
  head.seTimbreOffset = sndbank::kUnused;
  head.progOffset = table_chunk(hd, "gorP", n, sizeof(sndbank::Prog) + sizeof(sndbank::Split), [&](uint32_t i, size_t at) {
    sndbank::Prog p{};
    p.splitOffset = sizeof(sndbank::Prog);
    p.splitCount = 1;
    p.splitSize = sizeof(sndbank::Split);
    p.volume = 127;
    p.pan = 0x40;
    put(hd, at, p);
    sndbank::Split s{};
    s.sset = static_cast<uint16_t>(i);
    s.keyLow = 0;
    s.keyHigh = 127;
    s.volume = 127;
    s.pan = 0x40;
    put(hd, at + sizeof p, s);
  });
  head.ssetOffset = table_chunk(hd, "tesS", n, 8, [&](uint32_t i, size_t at) {
    sndbank::Sset s{0, 0, 127, 1};
    put(hd, at, s);
    put<uint16_t>(hd, at + 4, static_cast<uint16_t>(i));
  });
  head.smplOffset = table_chunk(hd, "lpmS", n, sizeof(sndbank::Smpl), [&](uint32_t i, size_t at) {
    sndbank::Smpl s{};
    s.vagi = static_cast<uint16_t>(i);
    s.velLow = 0;
    s.velHigh = 127;
    s.baseNote = tones[i].base_note;
    s.pan = 0x40;
    s.volume = tones[i].volume;
    s.adsr1 = tones[i].adsr1;
    s.adsr2 = tones[i].adsr2;
    put(hd, at, s);
  });
  head.vagiOffset = table_chunk(hd, "igaV", n, sizeof(sndbank::Vagi), [&](uint32_t i, size_t at) {
    sndbank::Vagi v{offsets[i], static_cast<uint16_t>(tones[i].rate), static_cast<uint8_t>(tones[i].loop_start >= 0), 0};
    put(hd, at, v);
  });
  head.headerSize = static_cast<uint32_t>(hd.size());
  head.bodySize = static_cast<uint32_t>(b.bd.size());
  put(hd, sndbank::kHeadAt, head);
  return b;
}

}  // namespace tools
