/*
 * Fills the effect texture slots at stage start and turns a slot's recorded table index into
 * texture coordinates and CLAMP values. cvStageInitA runs cvGimInit, which zeroes the slots,
 * checks the stage block's offsets against its size and passes the pack to Load. The lookups go
 * through the header's Entry, so a slot without a picture reads table row 0 instead of failing.
 */
#include "effects/framework/cvtexmanager.h"

#include <cstdio>
#include <cstring>

#include "effects/framework/cveffect.h"
#include "effects/framework/cvmfifo.h"
#include "platform/graph/gstypes.h"
#include "render/gspacket.h"
#include "system/debugtext.h"
#include "system/stagedata.h"

CTexManager CTexManager::m_instance;

namespace {

u8* byte_at(void* base, u32 offset) { return static_cast<u8*>(base) + offset; }

sceGsTex0 tex0_of(u64 v) { return std::bit_cast<sceGsTex0>(v); }

}  // namespace

void CTexManager::Load(void* pack, s8* map, u32 size) {
  if (pack == nullptr || map == nullptr) return;
  const s32 n = *static_cast<s32*>(pack);
  const u32* offsets = static_cast<u32*>(pack) + 1;
  for (s32 i = 0; i < n; ++i) {
    const int slot = map[i];
    if (slot < 0 || slot >= TOTALNUM) {
      std::printf("corvy > texture %d names slot %d: skipped\n", i, slot);
      continue;
    }
    const u32 off = offsets[i];
    if (off >= size) {
      std::printf("corvy > texture %d lies outside its pack: skipped\n", i);
      continue;
    }
    // An offset of 0 is sent on as a null image, and the result still replaces whatever the slot
    // held.
    u32* image = off ? reinterpret_cast<u32*>(byte_at(pack, off)) : nullptr;
    m_texID[slot] = UgSendTex(nullptr, image);
  }
}

void CTexManager::Get(FENV* env, int slot) const {
  const sceGsTex0 t = tex0_of(Tex0(slot));
  // TW and TH are base-2 logarithms: a TW of 8 gives 256, so a picture 64 texels wide gets w =
  // 0.25.
  const float tw = static_cast<float>(1 << t.TW), th = static_cast<float>(1 << t.TH);
  env->x = static_cast<float>(Px(slot)) / tw;
  env->y = static_cast<float>(Py(slot)) / th;
  env->w = static_cast<float>(Pw(slot)) / tw;
  env->h = static_cast<float>(Ph(slot)) / th;
  env->tw = tw;
  env->th = th;
}

void CTexManager::Get(IENV* env, int slot) const {
  const sceGsTex0 t = tex0_of(Tex0(slot));
  env->x = static_cast<s16>(Px(slot));
  env->y = static_cast<s16>(Py(slot));
  env->w = static_cast<s16>(Pw(slot));
  env->h = static_cast<s16>(Ph(slot));
  env->tw = static_cast<s16>(1 << t.TW);
  env->th = static_cast<s16>(1 << t.TH);
}

u64 CTexManager::RegionClamp(int slot) const {
  sceGsClamp c{};
  c.WMS = c.WMT = 2;
  c.MINU = static_cast<u64>(Px(slot));
  // The bounds are inclusive, hence the - 1: a picture at 64 that is 32 wide clamps to 64..95.
  c.MAXU = static_cast<u64>(Px(slot) + Pw(slot) - 1);
  c.MINV = static_cast<u64>(Py(slot));
  c.MAXV = static_cast<u64>(Py(slot) + Ph(slot) - 1);
  return gspk::reg(c);
}

u64 CTexManager::RegionRepeat(int slot) const {
  sceGsClamp c{};
  c.WMS = c.WMT = 3;
  // The GS forms (u & mask) | fixed: for a width of 32 at x = 64, u = 40 becomes 8 | 64 = 72.
  c.MINU = static_cast<u64>(Pw(slot) - 1);  // the mask
  c.MAXU = static_cast<u64>(Px(slot));      // the fixed bits
  c.MINV = static_cast<u64>(Ph(slot) - 1);
  c.MAXV = static_cast<u64>(Py(slot));
  return gspk::reg(c);
}

int cvGetTexIndex(int slot) { return CTexManager::Instance()->Index(slot); }

void cvGimInit() {
  UgTexAllocInit2(0);
  CTexManager* tm = CTexManager::Instance();
  // This comes before the early returns, so a stage without a block leaves no index from the
  // previous stage.
  std::memset(tm->m_texID, 0, sizeof tm->m_texID);
  if (fontDispID == 5) std::printf("start initializeing by CD\n");
  u32 size = 0;
  void* block = yGetDataEntry(DATA_CORVY, &size);
  if (block == nullptr || size < sizeof(CVTEXBLOCK)) return;
  const auto* head = static_cast<const CVTEXBLOCK*>(block);
  // Both offsets 0 is a stage without effect textures and returns quietly; just one of them 0 is
  // reported below.
  if (head->tex_pack == 0 && head->slot_map == 0) return;
  // The pack's count and offsets, and one map byte per picture, must lie
  // inside the block.
  const u32 pack_off = head->tex_pack, map_off = head->slot_map;
  // size is at least 12 here, so size - 4 cannot wrap; -1 marks a count that cannot be read.
  const s32 n = pack_off && pack_off <= size - 4 ? *reinterpret_cast<s32*>(byte_at(block, pack_off)) : -1;
  // The sums are 64-bit so that a huge offset or count cannot wrap past the test. A pack at 16
  // with 3 pictures needs 16 + 4 + 12 = 32 bytes.
  if (pack_off == 0 || map_off == 0 || n < 0 || u64{pack_off} + 4 + 4 * u64(n) > size || u64{map_off} + u64(n) > size) {
    std::printf("corvy > effect texture block not valid: no textures\n");
    return;
  }
  // The bound is reduced by pack_off because Load measures its offsets from the pack's start.
  tm->Load(byte_at(block, pack_off), reinterpret_cast<s8*>(byte_at(block, map_off)), size - pack_off);
}

void cvStageInitA() {
  MfifoOn = 0;
  if (fontDispID == 5) std::printf("corvy > MFIFO %s\n", "OFF");
  cvGimInit();
}

void cvStageInitB() {}
