#include "effects/water/euwave.h"

#include <cstdio>
#include <cstring>

#include "effects/water/nobbwave.h"
#include "effects/water/wqwave.h"
#include "platform/ee/arith.h"
#include "platform/graph/gstypes.h"
#include "platform/vu/libvu.h"
#include "render/gspacket.h"
#include "render/vpclip.h"
#include "render/vu/vu1m_spray.h"
#include "system/gamework.h"
#include "system/memory.h"
#include "world/objwork.h"
#include "world/route.h"

using namespace gspk;

namespace {

EEPtr<EEPtr<EuParam>> param;  // the sources, in sorted order
EEPtr<EuParam> p_param;       // the copied records
EuData data;

struct Range {
  int lo, hi;
};

// The values of the two areas with spray.
struct AreaSpray {
  int vision;
  u32 start_obj;
  float far, mid;
  float ptcl_size, tail, growth[2];
  float w[4];
  Range sort[4];
};
constexpr AreaSpray kAreas[] = {
    {0x0100,
     0,
     0.65f,
     0.55f,
     3000.0f,
     40.0f,
     {63000.0f, 3000.0f},
     {0.02f, 0.024f, 0.028f, 0.038f},
     {{0, 630}, {2325, 2654}, {3448, 3771}, {5521, 5835}}},
    {0x0102,
     3,
     0.78f,
     0.63f,
     7400.0f,
     50.0f,
     {50000.0f, 3400.0f},
     {0.0045f, 0.0065f, 0.0085f, 0.0105f},
     {{0, 469}, {1297, 1360}, {1152, 1241}, {7073, 8037}}},
};

const AreaSpray* area_of(int vision) {
  for (const AreaSpray& a : kAreas)
    if (a.vision == vision) return &a;
  return nullptr;
}

euWaveStruct* running() { return wqWaveGlobal.splash_flag != 0 ? wqWaveGlobal.eustruct.get() : nullptr; }

// A main-buffer block whose allocator reports failure through its status.
void* alloc(u32 bytes, const char* fail) {
  int status = 0;
  const u32 at = getBuff(1, static_cast<int>(bytes), const_cast<char*>("euWave"), &status);
  if (status == -1) {
    std::printf("%s", fail);
    return nullptr;
  }
  return ee_ptr<void>(at);
}

constexpr int kEnvQwc = 1 + 6;
constexpr int kCommonQwc = 1 + 16;
constexpr int kHeadQwc = 1 + 1 + 1;  // the program's tag, the records' tag and its head
constexpr int kSourceQwc = 8;

}  // namespace

EuParam* euSource(int i) { return param.get()[i].get(); }
const EuData& euData() { return data; }

void euVu0ViewClipMatrix(FMATRIX m, float scrw, float scrh, float scrz, float near, float far) {
  sceVu0UnitMatrix(m);
  m[0][0] = 2.0f * scrz / scrw;
  m[1][1] = 2.0f * scrz / scrh;
  m[2][2] = (far + near) / (far - near);
  m[3][2] = -2.0f * far * near / (far - near);
  m[2][3] = 1.0f;
  m[3][3] = 0.0f;
}

int SetParam(wqDataPtr* wqdata) {
  const u8* d = static_cast<const u8*>(wqdata->spray_data_buf.get());
  data.total_ptcl = d[0];
  s32 n;
  std::memcpy(&n, d + 4, 4);
  if (n < 0) n = 0;
  wqdata->spray_data_buf = ee_ptr<void>(wqdata->spray_data_buf.raw() + EU_DATA_HEAD);
  data.n_far = static_cast<u8>(ee_ftoi(static_cast<float>(n) * 0.3f));
  data.n_mid = static_cast<u8>(ee_ftoi(static_cast<float>(n) * 0.6f));
  auto* pp = static_cast<EEPtr<EuParam>*>(alloc(4 * static_cast<u32>(n), "eu param alloc fail\n"));
  if (pp == nullptr) return -1;
  auto* recs = static_cast<EuParam*>(alloc(sizeof(EuParam) * static_cast<u32>(n), "eu p_param alloc fail\n"));
  if (recs == nullptr) return -1;
  std::memcpy(recs, wqdata->spray_data_buf.get(), sizeof(EuParam) * static_cast<u32>(n));
  for (int i = 0; i < n; ++i) pp[i] = &recs[i];
  param = pp;
  p_param = recs;
  return n;
}

euWaveStruct* euWaveInit(wqDataPtr* wqdata) {
  auto* s = static_cast<euWaveStruct*>(alloc(sizeof(euWaveStruct), "eu struct alloc fail\n"));
  if (s == nullptr) return nullptr;
  std::memset(s, 0, sizeof *s);
  if (const AreaSpray* a = area_of(GameGbl.vision)) {
    s->n_obj = SetParam(wqdata);
    const float n = static_cast<float>(s->n_obj);
    s->start_obj = a->start_obj;
    s->far = static_cast<u32>(ee_ftoi(n * a->far));
    s->mid = static_cast<u32>(ee_ftoi(n * a->mid));
    s->eu_ptcl_size = a->ptcl_size;
    s->eu_tail = a->tail;
    s->growth[0] = a->growth[0];
    s->growth[1] = a->growth[1];
  }
  if (s->n_obj == -1) return nullptr;
  euVu0ViewClipMatrix(s->view_clip, 768.0f, 2160.0f, 512.0f, 0.1f, 65535.0f);
  s->eu_tex0 = wqdata->tex0[3];
  s->micro_prog_size = static_cast<u32>(vu::micro_image_bytes(EU_PARTICLE_MICRO_SIZE) / 16);
  return s;
}

void euWaveEnd() {}

u_long128* setSprayEnv(u_long128* packet) {
  u_long128* q = dma_tag(packet, DMA_CNT, 6, 0, VIF_FLUSH, vif_direct(6));
  q = gif_ad(q, 5, true);
  q = ad(q, SCE_GS_TEXFLUSH, 0);
  q = ad(q, SCE_GS_CLAMP_1, 5);
  q = ad(q, SCE_GS_ALPHA_1, 0x44);
  q = ad(q, SCE_GS_TEST_1, 0x73001);
  return ad(q, SCE_GS_TEX1_1, 0x60);
}

u_long128* endSprayEnv(u_long128* packet) {
  u_long128* q = dma_tag(packet, DMA_CNT, 3, 0, VIF_FLUSH, vif_direct(3));
  q = gif_ad(q, 2, true);
  q = ad(q, SCE_GS_ALPHA_1, 0x44);
  return ad(q, SCE_GS_TEST_1, 0x70000);
}

int calc_dist_vu0(const FVECTOR a, const FVECTOR b) {
  const float dx = a[0] - b[0], dz = a[2] - b[2];
  return ee_ftoi(dx * dx + dz * dz);
}

void combsort(int first, int last) {
  if (last - first < 1) return;
  EEPtr<EuParam>* p = param.get();
  int gap = last - first;
  bool swapped = true;
  while (gap != 1 || swapped) {
    if (gap != 1) {
      gap = gap * 10 / 13;
      if (gap == 9 || gap == 10) gap = 11;
      if (gap < 1) gap = 1;
    }
    swapped = false;
    for (int j = first; j + gap <= last; ++j) {
      if (p[j]->dist < p[j + gap]->dist) {
        const EEPtr<EuParam> t = p[j];
        p[j] = p[j + gap];
        p[j + gap] = t;
        swapped = true;
      }
    }
  }
}

void sort_obj(euWaveStruct* s) {
  const AreaSpray* a = area_of(GameGbl.vision);
  _objwork* hero = GameGbl.pirwen.get();
  if (a == nullptr || hero == nullptr || s->n_obj <= 0) return;
  const int m = GetMichinori(&hero->rtw) >> 12;
  bool in = false;
  for (const Range& r : a->sort) in |= m >= r.lo && m < r.hi;
  if (!in) return;
  for (int i = 0; i < s->n_obj; ++i) euSource(i)->dist = calc_dist_vu0(euSource(i)->pos, GameGbl.cam.posi);
  combsort(0, s->n_obj - 1);
}

void check_timing(int n, euWaveStruct* s) {
  EuParam* p = euSource(n);
  FVECTOR at = {p->pos[0], 0.0f, p->pos[2], 1.0f};
  const int hw = ee_ftoi(nobbGetWaveHeight(at));
  if (hw >= EU_CREST_HEIGHT) {
    if (hw < p->pre_height) {
      p->sw = 1;
      p->fr = p->start_fr;
      const int k = p->n_ptcl - (s->n_obj - n) / 4;
      p->ptcl = static_cast<u8>(k < 3 ? 3 : k);
    }
  } else {
    p->fr = p->end_fr;
  }
  p->pre_height = hw;
}

void increment_ptcl(int n, euWaveStruct* s) {
  EuParam* p = euSource(n);
  if (p->fr >= p->end_fr) {
    p->sw = 0;
    p->fr = p->end_fr;
    p->color[3] = 0.0f;
    return;
  }
  if (wqWaveGlobal.pause != 0) return;
  const float k4 = 4.0f * static_cast<float>(s->n_obj - n);
  ++p->fr;
  p->scale = s->eu_ptcl_size * p->size + s->eu_ptcl_size;
  p->color[0] = p->color[1] = p->color[2] = 200.0f - k4;
  p->color[3] = 120.0f - 0.4f * k4;
  const u32 load = SysGbl.proc_hcnt;
  const auto shed = [p](int by) { p->ptcl = static_cast<u8>(p->ptcl - by < 3 ? 3 : p->ptcl - by); };
  const u32 i = static_cast<u32>(n);
  if (load >= 231) {
    if (i < s->far) {
      p->color[3] -= 8.0f;
      shed(3);
    } else {
      p->color[3] -= 5.0f;
    }
  } else if (load >= 186) {
    if (i < s->mid) {
      p->color[3] -= 5.0f;
      shed(2);
    } else {
      p->color[3] -= 2.0f;
    }
  } else if (load >= 181) {
    p->color[3] -= 1.0f;
  }
}

namespace {

u_long128* set_common_data(u_long128* bp, const euWaveStruct* s) {
  const AreaSpray* a = area_of(GameGbl.vision);
  const float w[4] = {a ? a->w[0] : 0, a ? a->w[1] : 0, a ? a->w[2] : 0, a ? a->w[3] : 0};
  u_long128* q = dma_tag(bp, DMA_CNT, 16, 0, VIF_FLUSH, vif_stcycl(4, 4));
  q = put(q, VIF_STMASK, 0, vif_stmod(0), vif_unpack(UNPACK_V4_32, EUVU1_COMMON_QWC, 0));
  std::memcpy(q, GameGbl.wsm, 64);
  std::memcpy(q + 4, s->local_clip, 64);
  q += 8;
  q = put_f(q, 0.82f, 0.88f, 0.89f, w[0]);
  q = put_f(q, 0.72f, 0.80f, 0.76f, w[1]);
  q = put_f(q, 0.67f, 0.68f, 0.69f, w[2]);
  q = put_f(q, 0.70f, 0.0f, 0.0f, w[3]);
  const u64 t = (s->eu_tex0 & ~(1ull << 34 | 3ull << 35 | 0x1full << 56)) | 1ull << 34 | 5ull << 56;
  q = put(q, static_cast<u32>(t), static_cast<u32>(t >> 32), 0, 0);
  const u64 pr = prim(PRIM_SPRITE, PRIM_TME | PRIM_ABE);
  q = gif_packed(q, 1, false, pr, regs(SCE_GS_TEX0_1));
  return gif_packed(q, data.total_ptcl, true, pr, regs(SCE_GS_ST, SCE_GS_RGBAQ, SCE_GS_XYZF2, SCE_GS_ST, SCE_GS_XYZF2));
}

u_long128* set_particle(u_long128* bp, int n, const euWaveStruct* s) {
  const EuParam* p = euSource(n);
  const u32 i = static_cast<u32>(n);
  const float near = i < data.n_far ? 0.0f : i < data.n_mid ? 1.0f : -1.0f;
  u32 w[32];
  w[0] = vif_unpack(UNPACK_V4_32, EUVU1_RECORD_QWC, 0, false, true);
  const float rec[28] = {p->pos[0],
                         p->pos[1],
                         p->pos[2],
                         near,
                         p->scale,
                         p->scale,
                         s->growth[0],
                         s->growth[1],
                         p->color[0],
                         p->color[1],
                         p->color[2],
                         p->color[3],
                         70.0f,
                         50.0f,
                         45.0f,
                         p->time,
                         3.8f,
                         s->eu_tail,
                         3.0f,
                         p->height,
                         0.25f,
                         static_cast<float>(p->ptcl),
                         static_cast<float>(p->fr) - s->eu_tail,
                         0.5f,
                         2.7f,
                         p->width,
                         0.0f,
                         3.4f};
  std::memcpy(&w[1], rec, sizeof rec);
  w[29] = vif_mscalf(EUVU1_ENTRY_SOURCE);
  w[30] = w[31] = VIF_NOP;
  std::memcpy(bp, w, sizeof w);
  return bp + kSourceQwc;
}

}  // namespace

int euExecWaveQwc() {
  const euWaveStruct* s = running();
  if (s == nullptr) return 0;
  const int n = s->n_obj > static_cast<s32>(s->start_obj) ? s->n_obj - static_cast<s32>(s->start_obj) : 0;
  return kEnvQwc + kCommonQwc + kHeadQwc + n / EU_SOURCES_PER_TAG + kSourceQwc * n;
}

u_long128* DrawParticle(u_long128* packet, euWaveStruct* s) {
  sort_obj(s);
  u_long128* q = set_common_data(packet, s);
  nobbWaveStruct* wave = wqWaveGlobal.nobbstruct.get();
  wqWaveGlobal.count -= EU_COUNT_SHIFT;
  nobbSetCounterParam(wave, 0);
  std::memcpy(q, Eu_particle, 16);  // the image's own ref tag with its MPG
  ++q;
  u_long128* tag = q;
  q = dma_tag(q, DMA_CNT, 0, 0, vif_mscal(EUVU1_ENTRY_SETUP), vif_base(EUVU1_BASE));
  q = put(q, vif_offset(EUVU1_OFFSET), VIF_FLUSHE, VIF_NOP, VIF_NOP);
  int in_tag = 0;
  int qwc = 1;
  for (int i = static_cast<int>(s->start_obj); i < s->n_obj; ++i) {
    EuParam* p = euSource(i);
    if (y_vpo_vclip(&cvpm, p->pos, GameGbl.wvm) != 0) {
      p->sw = 0;
      p->fr = p->end_fr;
      p->color[3] = 0.0f;
    } else if (p->sw == 1) {
      increment_ptcl(i, s);
    } else {
      check_timing(i, s);
    }
    if (in_tag == EU_SOURCES_PER_TAG) {
      // The tag's count is 8 bits: the next sources go under a tag of their own.
      dma_tag(tag, DMA_CNT, qwc, 0, reinterpret_cast<const u32*>(tag)[2], reinterpret_cast<const u32*>(tag)[3]);
      tag = q;
      q = dma_tag(q, DMA_CNT, 0, 0, VIF_NOP, VIF_NOP);
      in_tag = 0;
      qwc = 0;
    }
    q = set_particle(q, i, s);
    ++in_tag;
    qwc += kSourceQwc;
  }
  dma_tag(tag, DMA_CNT, qwc, 0, reinterpret_cast<const u32*>(tag)[2], reinterpret_cast<const u32*>(tag)[3]);
  wqWaveGlobal.count += EU_COUNT_SHIFT;
  nobbSetCounterParam(wave, 0);
  return q;
}

u_long128* euExecWave(u_long128* packet) {
  euWaveStruct* s = running();
  if (s == nullptr) return packet;
  sceVu0MulMatrix(s->local_clip, s->view_clip, GameGbl.wvm);
  packet = setSprayEnv(packet);
  return DrawParticle(packet, s);
}

void print_pkt(const u_long128* pkt, int n) {
  const u32* w = reinterpret_cast<const u32*>(pkt);
  for (int i = 0; i < n; ++i)
    std::printf("%2d: %08lx %08lx %08lx %08lx\n", i, static_cast<unsigned long>(w[4 * i]),
                static_cast<unsigned long>(w[4 * i + 1]), static_cast<unsigned long>(w[4 * i + 2]),
                static_cast<unsigned long>(w[4 * i + 3]));
}

void print_vu1_Mem() { print_pkt(reinterpret_cast<const u_long128*>(static_cast<uintptr_t>(vu::kVu1Data)), 1024); }
