#include "render/vpm.h"

vpmINFO VpmInfo;

namespace {

u32 base_of(const u32* model) { return ee_addr(model); }

// Word 1 of each of n tags from `tags` on gets the base added.
void relocate_tags(u32* tags, s32 n, u32 base) {
  for (s32 i = 0; i < n; ++i) tags[4 * i + 1] += base;
}

void relocate_vpm(u32* model) {
  const u32 base = base_of(model);
  const s32 zones = static_cast<s32>(model[0]);
  const s32 blocks = static_cast<s32>(model[1]);
  model[2] += base;
  for (s32 i = 0; i < zones * VPM_ZONE_WORDS; ++i) model[3 + i] += base;
  relocate_tags(ee_ptr<u32>(model[2]), 2 * blocks, base);
}

template <class Info>
void record_vpm(u32* model, Info* info) {
  info->vpm_zone_num = model[0];
  info->vpm_block_num = model[1];
  info->block_head_ptr = ee_ptr<u_long128>(model[2]);
  info->clip_head_ptr = model + 3;
}

// Tag kinds a drawer may copy into its chain: the data are referenced and
// the chain goes on with the next quadword.
bool linkable(u32 w0) {
  const u32 id = (w0 >> 28) & 7;
  const u32 qwc = w0 & 0xffff;
  return id == 3 || id == 4 || (id == 1 && qwc == 0);
}

bool tag_fits(const u32* tag, u32 size, u32 least) {
  const u32 off = tag[1];
  const u32 qwc = tag[0] & 0xffff;
  if ((off & 15) != 0 || off > size) return false;
  return static_cast<u64>(qwc) * 16 <= size - off && size - off >= least;
}

}  // namespace

void DecodeVpm(u32* model) {
  relocate_vpm(model);
  record_vpm(model, &VpmInfo);
}

void DecodeVpm2(u32* model, vpmINFO* info) {
  relocate_vpm(model);
  record_vpm(model, info);
  info->vpm_data_top = model;
}

void DecodeVpmMini(u32* model, mINFO* info) {
  relocate_vpm(model);
  record_vpm(model, info);
  info->vpm_data_top = model;
}

void DecodeVpmTag(u32* model) { relocate_vpm(model); }

void DecodeVpmS(u32* model, vpmINFO* info) {
  record_vpm(model, info);
  info->vpm_data_top = model;
}

void DecodeVpmMiniS(u32* model, mINFO* info) {
  record_vpm(model, info);
  info->vpm_data_top = model;
}

void DecodeVpo2(u32* model, VPOINFO* info) {
  DecodeVpo2Tag(model);
  DecodeVpo2S(model, info);
}

void DecodeVpo2Tag(u32* model) { relocate_tags(model + 4, static_cast<s32>(model[0]), base_of(model)); }

void DecodeVpo2S(u32* model, VPOINFO* info) {
  info->ntag = model[0];
  info->dmatag = reinterpret_cast<u_long128*>(model + 4);
  info->data_top = model;
}

int VpmFits(const u32* model, u32 size) {
  if (model == nullptr || (ee_addr(model) & 15) != 0 || size < sizeof(VPMHEAD)) return 0;
  const u64 zones = model[0], blocks = model[1];
  if (sizeof(VPMHEAD) + zones * VPM_ZONE_WORDS * 4 > size) return 0;
  for (u64 i = 0; i < zones * VPM_ZONE_WORDS; ++i) {
    if (model[3 + i] > size) return 0;
  }
  const u32 head = model[2];
  if ((head & 15) != 0 || head > size || blocks * VPM_BLOCK_HEAD_BYTES > size - head) return 0;
  const u32* tags = model + head / 4;
  for (u64 k = 0; k < blocks; ++k) {
    const u32* t0 = tags + 8 * k;
    const u32* t1 = t0 + 4;
    // The centre, words 2 to 4 of the block record, is read from tag 0's data.
    if (!linkable(t0[0]) || !linkable(t1[0]) || !tag_fits(t0, size, 20) || !tag_fits(t1, size, 0)) return 0;
  }
  return 1;
}

int Vpo2Fits(const u32* model, u32 size) {
  if (model == nullptr || (ee_addr(model) & 15) != 0 || size < sizeof(VPO2HEAD)) return 0;
  const u64 n = model[0];
  if (sizeof(VPO2HEAD) + n * 16 > size) return 0;
  // A piece's tag is copied into the frame's chain: one that is not a REF
  // (or an empty CNT) would take the chain into the model's bytes.
  for (u64 i = 0; i < n; ++i) {
    const u32* tag = model + 4 + 4 * i;
    if (!linkable(tag[0]) || !tag_fits(tag, size, 0)) return 0;
  }
  return 1;
}
