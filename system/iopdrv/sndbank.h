// The standard sound bank: a header file (.hd) of chunks and a body file (.bd)
// of concatenated ADPCM. The driver reads headers in IOP memory; the bank
// writer of the tools writes them; both use these records.
#pragma once

#include <cstddef>
#include <cstdint>

namespace sndbank {

// Every chunk starts with the tags "IECS" and its reversed name.
struct ChunkTag {
  char tag[4];   // "IECS"
  char name[4];  // "sreV", "daeH", "gorP", "tesS", "lpmS", "igaV"
  uint32_t size;
};
static_assert(sizeof(ChunkTag) == 12);

struct Vers {
  ChunkTag t;
  uint16_t reserved;
  uint8_t major, minor;
};
static_assert(sizeof(Vers) == 16);

struct Head {
  ChunkTag t;
  uint32_t headerSize;  // bytes 28-31 of the file
  uint32_t bodySize;    // bytes 32-35 of the file
  uint32_t progOffset;
  uint32_t ssetOffset;
  uint32_t smplOffset;
  uint32_t vagiOffset;
  uint32_t seTimbreOffset;
  uint32_t reserved[6];
};
static_assert(sizeof(Head) == 64);
constexpr size_t kHeadAt = 0x10;

// Prog, Sset, Smpl and Vagi chunks: a table of offsets from the chunk start
// (0xffffffff: unused slot).
struct Table {
  ChunkTag t;
  uint32_t maxIndex;  // entries = maxIndex + 1
  // uint32_t offsets[maxIndex + 1];
};
static_assert(sizeof(Table) == 16);
constexpr uint32_t kUnused = 0xffffffffu;

struct Vagi {
  uint32_t offset;  // in the body
  uint16_t rate;    // Hz
  uint8_t attr;     // 0 one-shot, 1 loop
  uint8_t reserved;
};
static_assert(sizeof(Vagi) == 8);

struct Smpl {
  uint16_t vagi;
  uint8_t velLow, velCross, velHigh;
  int8_t velPitch;
  uint8_t velPitchCentre, velPitchCurve;
  int8_t velAmp;
  uint8_t velAmpCentre, velAmpCurve;
  uint8_t baseNote;
  int8_t detune;  // cents
  uint8_t pan;
  uint8_t group;
  uint8_t priority;
  uint8_t volume;  // 0-127
  uint8_t reserved;
  uint16_t adsr1;
  uint16_t adsr2;
  uint8_t keyFollow[10];
  uint16_t lfo[4];
  uint8_t lfoAttr;
  uint8_t spuAttr;
};
static_assert(sizeof(Smpl) == 42 && offsetof(Smpl, baseNote) == 11 && offsetof(Smpl, volume) == 16 &&
              offsetof(Smpl, adsr1) == 18 && offsetof(Smpl, spuAttr) == 41);

struct Sset {
  uint8_t velCurve, velLow, velHigh;
  uint8_t count;
  // uint16_t smpl[count];
};
static_assert(sizeof(Sset) == 4);

struct Prog {
  uint32_t splitOffset;  // from this entry
  uint8_t splitCount;
  uint8_t splitSize;  // 20
  uint8_t volume;     // 0-127
  uint8_t pan;
  int8_t transpose;
  int8_t detune;
  int8_t keyFollowPan;
  uint8_t keyFollowPanCentre;
  uint16_t attr;
  uint8_t lfoWave[2], lfoPhase[2], lfoRandom[2];
  uint16_t pitchLfoCycle, ampLfoCycle;
  int16_t pitchLfoDepth[2];
  int16_t pitchModMax[2];
  int8_t ampLfoDepth[2];
  int8_t ampModMax[2];
};
static_assert(sizeof(Prog) == 36 && offsetof(Prog, pitchLfoCycle) == 20 && offsetof(Prog, ampLfoDepth) == 32);

struct Split {
  uint16_t sset;
  uint8_t keyLow, keyCross, keyHigh;
  uint8_t splitNo;
  uint16_t bendLow, bendHigh;
  uint8_t keyFollow[6];
  uint8_t volume;
  uint8_t pan;
  int8_t transpose;
  int8_t detune;
};
static_assert(sizeof(Split) == 20 && offsetof(Split, volume) == 16);

// A bank header as the driver reads it: its first size bytes at hd (the
// header's own size, cut to its slot). Every record a look-up returns lies
// inside them.
struct Tone {
  const Smpl* smpl;
  const Vagi* vagi;
  const Prog* prog;
  const Split* split;
};

// True when the bytes start with the version and header chunks.
bool is_header(const uint8_t* hd, uint32_t size);

// The tone a program plays for a note: program -> the split holding the
// note -> its sample set -> the first sample whose velocity range holds 127
// -> its Vagi entry, which must start inside the body's body_size bytes.
// False when any step is missing or lies outside the header.
bool find_tone(const uint8_t* hd, uint32_t size, uint32_t body_size, int program, int note, Tone& t);

}  // namespace sndbank
