/*
 * Resolves a program and note to the records of one sample, reading a bank header in place.
 * find_tone follows offsets from program to split, sample set, sample and Vagi entry, and takes
 * each record through HeaderView, so an offset out of bounds gives null instead of a record. The
 * pointers it stores lead into the caller's header bytes and last no longer than those do.
 */
#include "system/iopdrv/sndbank.h"

#include <cstring>

namespace sndbank {

namespace {

// Bounds-checked views of a header's bytes; a record that does not sit on
// its alignment is not one the writer made.
struct HeaderView {
  const uint8_t* base;
  uint32_t size;
  template <class T>
  const T* at(uint64_t off) const {
    // off is compared first so that size - off cannot wrap. Alignment is taken on the real
    // address, so base counts too.
    if (off > size || sizeof(T) > size - off || (reinterpret_cast<uintptr_t>(base) + off) % alignof(T) != 0) {
      return nullptr;
    }
    return reinterpret_cast<const T*>(base + off);
  }
  // Entry i of the table chunk at off; null when absent.
  template <class T>
  const T* entry(uint32_t table_off, uint32_t i, uint64_t* entry_off = nullptr) const {
    const auto* t = at<Table>(table_off);
    if (!t || i > t->maxIndex) return nullptr;
    // The offsets follow the 16-byte Table, so entry 3 is read at table_off + 28.
    const auto* o = at<uint32_t>(uint64_t{table_off} + 16 + 4 * uint64_t{i});
    if (!o || *o == kUnused) return nullptr;
    if (entry_off) *entry_off = uint64_t{table_off} + *o;
    return at<T>(uint64_t{table_off} + *o);
  }
};

}  // namespace

bool is_header(const uint8_t* hd, uint32_t size) {
  return size >= kHeadAt + sizeof(Head) && std::memcmp(hd, "IECSsreV", 8) == 0 &&
         std::memcmp(hd + kHeadAt, "IECSdaeH", 8) == 0;
}

// t is filled step by step, so after false it may hold some new pointers and must not be used.
bool find_tone(const uint8_t* hd, uint32_t size, uint32_t body_size, int program, int note, Tone& t) {
  const HeaderView v{hd, size};
  const auto* head = v.at<Head>(kHeadAt);
  if (!head || program < 0) return false;
  uint64_t prog_off = 0;
  t.prog = v.entry<Prog>(head->progOffset, static_cast<uint32_t>(program), &prog_off);
  if (!t.prog) return false;
  t.split = nullptr;
  for (int i = 0; i < t.prog->splitCount && !t.split; ++i) {
    // splitOffset counts from the program record, not from its chunk; the stride is the fixed
    // 20-byte Split.
    const auto* s = v.at<Split>(prog_off + t.prog->splitOffset + uint64_t{sizeof(Split)} * i);
    if (s && note >= s->keyLow && note <= s->keyHigh) t.split = s;
  }
  if (!t.split) return false;
  uint64_t sset_off = 0;
  const auto* sset = v.entry<Sset>(head->ssetOffset, t.split->sset, &sset_off);
  if (!sset) return false;
  t.smpl = nullptr;
  for (int i = 0; i < sset->count && !t.smpl; ++i) {
    const auto* idx = v.at<uint16_t>(sset_off + 4 + 2 * uint64_t(i));
    const auto* s = idx ? v.entry<Smpl>(head->smplOffset, *idx) : nullptr;
    // A sample for velocities 0-100 is passed over, one for 101-127 is taken.
    if (s && s->velLow <= 127 && s->velHigh >= 127) t.smpl = s;
  }
  if (!t.smpl) return false;
  t.vagi = v.entry<Vagi>(head->vagiOffset, t.smpl->vagi);
  return t.vagi != nullptr && t.vagi->offset < body_size;
}

}  // namespace sndbank
