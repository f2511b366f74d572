/*
 * Builds a sound bank in memory from PCM tones: the body is the encoded samples end to end, the
 * header a chain of tagged chunks that lead from a program to its sample data. A program's split
 * names a sample set, the set a sample, the sample a Vagi entry, and that entry the byte offset in
 * the body. Sets, samples and Vagi entries are written one per tone under the tone's own index, so
 * a single number links all three. The Head chunk is reserved early and filled last, when the
 * table offsets and sizes are known.
 */
#include "tools/lib/sndbank_writer.h"

#include <cstring>

#include "system/iopdrv/sndbank.h"
#include "tools/lib/adpcm_encoder.h"
#include "tools/lib/fhm.h"

namespace tools {

namespace {

// Writes v at a byte offset, growing the buffer with zeros if it ends too soon and overwriting
// what is there otherwise.
template <class T>
void put(std::vector<uint8_t>& out, size_t at, const T& v) {
  if (out.size() < at + sizeof v) out.resize(at + sizeof v, 0);
  std::memcpy(&out[at], &v, sizeof v);
}

// Chunk names are passed and stored backwards, four bytes each without a terminator, as in "sreV"
// for Vers.
sndbank::ChunkTag tag(const char* name, uint32_t size) {
  sndbank::ChunkTag t{};
  std::memcpy(t.tag, "IECS", 4);
  std::memcpy(t.name, name, 4);
  t.size = size;
  return t;
}

// A table chunk of n entries; entry i takes size(i) bytes (0: unused slot).
// Returns the chunk's offset.
template <class Size, class Fill>
uint32_t table_chunk(std::vector<uint8_t>& hd, const char* name, uint32_t n, Size size, Fill fill) {
  const auto at = static_cast<uint32_t>(hd.size());
  // Entries start after a 16-byte table header and n 4-byte offsets, and the offsets count from
  // the chunk's start. With two 8-byte entries they are 24 and 32, and the chunk is 40 bytes long.
  uint32_t end = 16 + 4 * n;
  std::vector<uint32_t> offsets(n);
  for (uint32_t i = 0; i < n; ++i) {
    const uint32_t s = size(i);
    offsets[i] = s ? end : sndbank::kUnused;
    end += s;
  }
  // Rounded up to 4 bytes, so the next chunk starts aligned.
  const uint32_t chunk = (end + 3) & ~3u;
  hd.resize(at + chunk, 0);
  // The table holds its highest index, not its count, hence n - 1.
  put(hd, at, sndbank::Table{tag(name, chunk), n - 1});
  for (uint32_t i = 0; i < n; ++i) {
    put<uint32_t>(hd, at + 16 + 4 * i, offsets[i]);
    // fill gets an offset from the start of hd, not of the chunk, and is skipped for unused slots.
    if (offsets[i] != sndbank::kUnused) fill(i, at + offsets[i]);
  }
  return at;
}

}  // namespace

Bank write_bank(const std::vector<BankTone>& tones) {
  std::vector<BankProgram> programs(tones.size());
  for (size_t i = 0; i < tones.size(); ++i) programs[i].splits = {BankSplit{0, 127, static_cast<int>(i)}};
  return write_bank(tones, programs);
}

Bank write_bank(const std::vector<BankTone>& tones, const std::vector<BankProgram>& programs) {
  Bank b;
  std::vector<uint32_t> offsets;
  for (const auto& t : tones) {
    // Taken before the tone's data go in, so it is where they start; the Vagi entries store it.
    offsets.push_back(static_cast<uint32_t>(b.bd.size()));
    const auto data = adpcm_encode(t.samples, t.loop_start);
    b.bd.insert(b.bd.end(), data.begin(), data.end());
  }
  const auto n = static_cast<uint32_t>(tones.size());
  auto& hd = b.hd;
  // Leaves room for Head, so the tables below land after it.
  hd.resize(sndbank::kHeadAt + sizeof(sndbank::Head), 0);
  put(hd, 0, sndbank::Vers{tag("sreV", 16), 0, 3, 1});

  sndbank::Head head{};
  head.t = tag("daeH", sizeof head);
  std::memset(head.reserved, 0xff, sizeof head.reserved);
  head.seTimbreOffset = sndbank::kUnused;
  const auto np = static_cast<uint32_t>(programs.size());
  head.progOffset = table_chunk(
      hd, "gorP", np,
      [&](uint32_t i) {
        const auto splits = static_cast<uint32_t>(programs[i].splits.size());
        // Size 0 makes table_chunk mark the slot unused, so later programs keep their numbers.
        return splits ? static_cast<uint32_t>(sizeof(sndbank::Prog) + splits * sizeof(sndbank::Split)) : 0u;
      },
      [&](uint32_t i, size_t at) {
        sndbank::Prog p{};
        // Counted from the program entry itself: its splits follow it directly.
        p.splitOffset = sizeof(sndbank::Prog);
        p.splitCount = static_cast<uint8_t>(programs[i].splits.size());
        p.splitSize = sizeof(sndbank::Split);
        p.volume = 127;
        p.pan = 0x40;
        put(hd, at, p);
        for (size_t k = 0; k < programs[i].splits.size(); ++k) {
          const BankSplit& bs = programs[i].splits[k];
          sndbank::Split s{};
          // The tone's number serves as its set number, so it must be below tones.size(); nothing
          // here checks it.
          s.sset = static_cast<uint16_t>(bs.tone);
          s.keyLow = bs.key_low;
          s.keyHigh = bs.key_high;
          s.splitNo = static_cast<uint8_t>(k);
          s.volume = 127;
          s.pan = 0x40;
          put(hd, at + sizeof p + k * sizeof s, s);
        }
      });
  head.ssetOffset = table_chunk(
      hd, "tesS", n, [](uint32_t) { return 8u; },
      [&](uint32_t i, size_t at) {
        put(hd, at, sndbank::Sset{0, 0, 127, 1});
        // The set's one sample number, at byte 4 of the 8-byte entry.
        put<uint16_t>(hd, at + 4, static_cast<uint16_t>(i));
      });
  head.smplOffset = table_chunk(
      hd, "lpmS", n, [](uint32_t) { return static_cast<uint32_t>(sizeof(sndbank::Smpl)); },
      [&](uint32_t i, size_t at) {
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
  head.vagiOffset = table_chunk(
      hd, "igaV", n, [](uint32_t) { return static_cast<uint32_t>(sizeof(sndbank::Vagi)); },
      [&](uint32_t i, size_t at) {
        // Loop start 0 counts as a loop; only a negative one gives a one-shot. The rate is stored
        // in 16 bits, so it must not exceed 65535.
        put(hd, at,
            sndbank::Vagi{offsets[i], static_cast<uint16_t>(tones[i].rate),
                          static_cast<uint8_t>(tones[i].loop_start >= 0), 0});
      });
  // The tables are complete here, and Head goes into the room reserved for it, so the size stays
  // true.
  head.headerSize = static_cast<uint32_t>(hd.size());
  head.bodySize = static_cast<uint32_t>(b.bd.size());
  put(hd, sndbank::kHeadAt, head);
  return b;
}

std::vector<uint8_t> bank_pack(const Bank& bank) { return fhm_pack({bank.hd, bank.bd}); }

std::vector<uint8_t> stage_bank_pack(const Bank& bank, const std::vector<int16_t>& program_table) {
  // One s16 for the count and one per program: three programs take 8 bytes.
  std::vector<uint8_t> table(2 * (program_table.size() + 1));
  const auto count = static_cast<int16_t>(program_table.size());
  std::memcpy(table.data(), &count, 2);
  std::memcpy(table.data() + 2, program_table.data(), 2 * program_table.size());
  return fhm_pack({bank.hd, bank.bd, table});
}

}  // namespace tools
