#include "effects/water/nobbwave.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "effects/water/wqipu.h"
#include "effects/water/wqwave.h"
#include "platform/ee/arith.h"
#include "platform/graph/gstypes.h"
#include "render/gspacket.h"
#include "render/vu/vu1m_wave.h"
#include "system/gamework.h"

using namespace gspk;

namespace {

// The wave record while a wave runs.
nobbWaveStruct* running() { return wqWaveGlobal.wave_flag == 1 ? wqWaveGlobal.nobbstruct.get() : nullptr; }

// The movie of slot 6, or null.
wqIDEC_MOVIE* slot_movie() {
  wembMovieStruct* m = wqWaveGlobal.wembstruct[NOBB_MOVIE_SLOT].get();
  return m ? &m->movie : nullptr;
}

// The base texture a plane really shows: a movie plane without a movie in
// its slot is drawn as one without texture.
u8 basetex_of(const nobbWaveParam* p) {
  if (p->basetex == NOBB_BASETEX_MOVIE && slot_movie() == nullptr) return NOBB_BASETEX_NONE;
  return p->basetex <= NOBB_BASETEX_MOVIE ? p->basetex : static_cast<u8>(NOBB_BASETEX_NONE);
}

u64 movie_tex0(const wqIDEC_MOVIE& m) { return tex0(m.texbp, m.texbw, SCE_GS_PSMCT32, m.tw, m.th, 1, 0); }

// Packet sizes.
constexpr int kMovieAddQwc = 1 + 23;
constexpr int kTexEnvQwc = 1 + 7;
constexpr int kMatrixQwc = 2 + 13;
constexpr int kVu1DataQwc = 1 + NOBBVU1_PARAM_QWC + 4 * (1 + NOBBVU1_HEAD_QWC);
constexpr int kTableQwc = 2;
constexpr int kMicroQwc = 2;
constexpr int kPlaneQwc = kTexEnvQwc + kMatrixQwc + kVu1DataQwc + kTableQwc + kMicroQwc;

void copy_vec(FVECTOR to, const FVECTOR from) { std::memcpy(to, from, sizeof(FVECTOR)); }

}  // namespace

void nobbInitWaveTable(nobbWaveStruct* w) {
  constexpr float c = 0.024542969f;
  constexpr float s = 1.0f / 2147483648.0f;
  const float r1 = static_cast<float>(std::rand()), r2 = static_cast<float>(std::rand());
  for (int i = 0; i < 256; ++i) {
    const float a = c * static_cast<float>(i), b = c * static_cast<float>(i + 1);
    float* e = w->table[i];
    e[0] = 1.5f * std::sin(a + 0.01f - r1 * s * 0.01f);
    e[1] = 1.5f * std::cos(a + 0.01f - r2 * s * 0.01f);
    e[2] = 1.5f * std::sin(b) - 1.5f * std::sin(a);
    e[3] = 1.5f * std::cos(b) - 1.5f * std::cos(a);
  }
}

void nobbScreenEnvInitialize(nobbWaveScreenEnv* env, const nobbWaveParam* p) {
  copy_vec(env->obj_trans, p->trans);
  copy_vec(env->obj_rot, p->rot);
  sceVu0UnitMatrix(env->local_world);
  sceVu0RotMatrix(env->local_world, env->local_world, env->obj_rot);
  for (float& v : env->light_rot) v = 0.0f;
  copy_vec(env->light0, p->light0);
  copy_vec(env->light1, p->light1);
  copy_vec(env->light2, p->light2);
  sceVu0NormalLightMatrix(env->normal_light, env->light0, env->light1, env->light2);
  env->normal_light[3][3] = 1.0f;
  copy_vec(env->color0, p->color0);
  copy_vec(env->color1, p->color1);
  copy_vec(env->color2, p->color2);
  copy_vec(env->ambient, p->ambient);
  sceVu0LightColorMatrix(env->light_color, env->color0, env->color1, env->color2, env->ambient);
  sceVu0MulMatrix(env->local_light, env->normal_light, env->local_world);
  sceVu0TransMatrix(env->local_world, env->local_world, env->obj_trans);
  sceVu0CopyMatrix(env->view_screen, GameGbl.vsm);
}

nobbWaveStruct* nobbWaveInit(wqDataPtr* data) {
  auto* w = static_cast<nobbWaveStruct*>(wqGetBuf64(sizeof(nobbWaveStruct)));
  std::memset(w, 0, sizeof *w);
  nobbInitWaveTable(w);
  const u8* d = static_cast<const u8*>(data->wave_data_buf.get());
  u32 n;
  std::memcpy(&n, d, 4);
  if (n > NOBB_MAX_PLANES) {
    std::printf("nobbWaveInit: %u wave planes, only %u drawn\n", n, NOBB_MAX_PLANES);
    n = NOBB_MAX_PLANES;
  }
  w->param_num = n;
  data->wave_data_buf = ee_ptr<void>(data->wave_data_buf.raw() + NOBB_DATA_HEAD);
  for (u32 i = 0; i < n; ++i) {
    w->param[i] = ee_ptr<nobbWaveParam>(data->wave_data_buf.raw() + i * sizeof(nobbWaveParam));
    nobbScreenEnvInitialize(&w->screenenv[i], w->param[i].get());
  }
  // Crest and fixed base modulate, the overlay is laid on as it stands.
  const auto with = [](u64 t, u64 tfx) { return (t & ~(1ull << 34 | 3ull << 35)) | 1ull << 34 | tfx << 35; };
  data->tex0[0] = with(data->tex0[0], 0);
  data->tex0[1] = with(data->tex0[1], 1);
  data->tex0[2] = with(data->tex0[2], 0);
  for (int i = 0; i < 3; ++i) w->tex0[i] = data->tex0[i];
  w->tex_ajust_x = w->tex_ajust_z = 0;
  return w;
}

void nobbSetCounterParam(nobbWaveStruct* w, u32 i) {
  if (wqWaveGlobal.wave_flag != 1 || w == nullptr || i >= w->param_num) return;
  const nobbWaveParam* p = w->param[i].get();
  const float t = static_cast<float>(wqWaveGlobal.count);
  w->current = i;
  w->countx = ee_fdiv(t, p->speedx) + 1000.0f;
  w->countz = ee_fdiv(t, p->speedz) + 1000.0f;
  w->radiusx = 4.0f * p->random * std::sin(t / 60.0f) + p->radiusx;
  w->radiusz = p->radiusz;
}

void nobbMakeLocalMatrix(nobbWaveScreenEnv* env) {
  sceVu0MulMatrix(env->local_view, env->world_view, env->local_world);
  sceVu0CopyMatrix(env->view_screen, GameGbl.vsm);
  sceVu0MulMatrix(env->local_screen, env->view_screen, env->local_view);
}

void nobbMakeLocalMatrixInv(nobbWaveScreenEnv* env) {
  sceVu0InversMatrix(env->view_world, env->world_view);
  sceVu0InversMatrix(env->world_local, env->local_world);
  sceVu0InversMatrix(env->view_local, env->local_view);
}

void nobbDrawMeshClip(nobbWaveScreenEnv* env, const nobbWaveParam* p) {
  nobbWaveStruct* w = wqWaveGlobal.nobbstruct.get();
  float lo[2] = {0, 0}, hi[2] = {0, 0};
  bool first = true;
  for (const float depth : {800.0f, 20000.0f}) {
    const float e = depth == 800.0f ? 1000.0f : 4000.0f;
    for (const float sx : {-e, e}) {
      for (const float sy : {-e, e}) {
        const FVECTOR v = {sx, sy, depth, 1.0f};
        FVECTOR l;
        sceVu0ApplyMatrix(l, env->view_local, v);
        const float xz[2] = {l[0], l[2]};
        for (int k = 0; k < 2; ++k) {
          if (first || xz[k] < lo[k]) lo[k] = xz[k];
          if (first || xz[k] > hi[k]) hi[k] = xz[k];
        }
        first = false;
      }
    }
  }
  const float size[2] = {p->planesizex, p->planesizez};
  for (int k = 0; k < 2; ++k) {
    lo[k] = std::fmax(lo[k], -size[k]);
    hi[k] = std::fmin(hi[k], size[k]);
    if (lo[k] > hi[k]) lo[k] = hi[k];
  }
  const float cx = p->meshsizex * 0.1f, cz = p->meshsizez * 0.1f;
  w->z_mesh = static_cast<u32>(ee_ftoi(ee_fdiv(hi[0], cx) - ee_fdiv(lo[0], cx)) + 10);
  w->x_mesh = static_cast<u32>(ee_ftoi(ee_fdiv(hi[1], cz) - ee_fdiv(lo[1], cz)) + 10);
  w->cbase[0] = static_cast<float>(ee_ftoi(ee_fdiv(lo[0], cx)) - 5) * 0.1f;
  w->cbase[1] = 0.0f;
  w->cbase[2] = static_cast<float>(ee_ftoi(ee_fdiv(lo[1], cz)) - 5) * 0.1f;
  w->cbase[3] = 0.0f;
}

u64 nobbGetMovieClamp(u8 area) {
  const wqIDEC_MOVIE* m = slot_movie();
  if (m == nullptr || area == 0 || area > 6) return 0;
  const u64 w = 1ull << (m->tw - 1), h = 1ull << (m->th - 1);
  const bool right = area == 2 || area == 5 || area == 6;
  const bool quarter = area >= 3;
  const bool bottom = area == 4 || area == 6;
  return clamp(3, quarter ? 3 : 0, w - 1, right ? w : 0, quarter ? h - 1 : 0, quarter && bottom ? h : 0);
}

u_long128* nobbMovieAddTex(u_long128* packet) {
  nobbWaveStruct* w = wqWaveGlobal.nobbstruct.get();
  const wqIDEC_MOVIE* m = slot_movie();
  if (m == nullptr) return packet;
  const nobbWaveParam* p = w->param[w->current].get();
  const u32 W = 1u << m->tw, H = 1u << m->th;
  if (wqWaveGlobal.pause == 0) {
    w->tex_ajust_x =
        static_cast<s32>(static_cast<u32>(ee_ftoi(static_cast<float>(w->tex_ajust_x) - p->multitexspeedx)) % (W * 16));
    w->tex_ajust_z =
        static_cast<s32>(static_cast<u32>(ee_ftoi(static_cast<float>(w->tex_ajust_z) - p->multitexspeedz)) % (H * 16));
  }
  const u64 t = w->tex0[1];
  const u32 tw = 1u << ((t >> 26) & 15), th = 1u << ((t >> 30) & 15);
  const u32 ax = static_cast<u32>(w->tex_ajust_x), az = static_cast<u32>(w->tex_ajust_z);
  u_long128* q = dma_tag(packet, DMA_CNT, 23, 0, VIF_NOP, vif_direct(23));
  q = gif_tag(q, 22, true, true, prim(PRIM_SPRITE, PRIM_TME | PRIM_ABE | PRIM_FST), GIF_PACKED, 1, GIF_AD);
  q = ad(q, SCE_GS_FRAME_1, frame(m->texbp / 32, m->texbw, SCE_GS_PSMCT32, 0xF0000000u));
  q = ad(q, SCE_GS_XYOFFSET_1, xyoffset(0x6C00, 0x7900));
  q = ad(q, SCE_GS_SCISSOR_1, scissor(0, W - 1, 0, H - 1));
  q = ad(q, SCE_GS_TEST_1, 0x30000);
  q = ad(q, SCE_GS_ZBUF_1, zbuf(140, 0xA, 1));
  q = ad(q, SCE_GS_TEX0_1, t);
  q = ad(q, SCE_GS_TEXFLUSH, 0);
  q = ad(q, SCE_GS_TEX1_1, 0x60);
  q = ad(q, SCE_GS_CLAMP_1, 0);
  q = ad(q, SCE_GS_ALPHA_1, 0x44);
  q = ad(q, SCE_GS_FBA_1, 0);
  q = ad(q, SCE_GS_RGBAQ, 0x80808080u);
  q = ad(q, SCE_GS_UV, uv(W * 16 + ax + 8, H * 16 + az + 8));
  q = ad(q, SCE_GS_XYZ3, xyz(0x6C00, 0x7900, 0));
  q = ad(q, SCE_GS_UV, uv(W * 16 + tw * 16 + ax + 8, H * 16 + th * 16 + az + 8));
  q = ad(q, SCE_GS_XYZ2, xyz(0x6C00 + W * 16, 0x7900 + H * 16, 0));
  q = ad(q, SCE_GS_TEST_1, 0x70000);
  // Back to the half being drawn: page 70 in even frames, half a line
  // down in even fields.
  q = ad(q, SCE_GS_FRAME_1, frame((wqWaveGlobal.fr & 1) == 0 ? 0x46 : 0, 10, SCE_GS_PSMCT32, 0xF0000000u));
  q = ad(q, SCE_GS_XYOFFSET_1, xyoffset(0x6C00, (wqWaveGlobal.odev & 1) == 0 ? 0x7908 : 0x7900));
  q = ad(q, SCE_GS_SCISSOR_1, scissor(0, 639, 0, 223));
  q = ad(q, SCE_GS_ZBUF_1, zbuf(140, 0xA, 0));
  return ad(q, SCE_GS_TEXFLUSH, 0);
}

u_long128* nobbWaveSetTexEnv(u_long128* packet, const nobbWaveParam* p) {
  const auto c = [p](int i) { return static_cast<u64>(static_cast<u32>(ee_ftoi(p->fogcol[i] * 255.0f))); };
  u_long128* q = dma_tag(packet, DMA_CNT, 7, 0, VIF_NOP, vif_direct(7));
  q = gif_ad(q, 6, true);
  q = ad(q, SCE_GS_TEXFLUSH, 0);
  q = ad(q, SCE_GS_TEX1_1, 0x60);
  q = ad(q, SCE_GS_CLAMP_1, 0);
  q = ad(q, SCE_GS_ALPHA_1, 0x44);
  q = ad(q, SCE_GS_FBA_1, 0);
  return ad(q, SCE_GS_FOGCOL, fogcol(c(0), c(1), c(2)));
}

u_long128* nobbWaveSetMatrix(u_long128* packet, const FMATRIX local_screen, const FMATRIX local_light,
                             const FMATRIX light_color) {
  u_long128* q = dma_tag(packet, DMA_CNT, 1, 0, VIF_NOP, VIF_FLUSH);
  q = put(q, vif_stmod(0), VIF_NOP, VIF_STMASK, 0);
  q = dma_tag(q, DMA_CNT, 12, 0, vif_stcycl(4, 4), vif_unpack(UNPACK_V4_32, 12, NOBBVU1_MATRIX));
  for (const auto* m : {local_screen, local_light, light_color}) {
    std::memcpy(q, m, 64);
    q += 4;
  }
  return q;
}

u_long128* nobbWaveSetVu1Data(u_long128* packet, const nobbWaveParam* p) {
  nobbWaveStruct* w = wqWaveGlobal.nobbstruct.get();
  const u32 cur = w->current;
  if (wqWaveGlobal.pause == 0) {
    for (float* s : {&w->tex_scroll_x[cur], &w->tex_scroll_z[cur]}) {
      *s -= s == &w->tex_scroll_x[cur] ? p->basetexspeedx : p->basetexspeedz;
      if (*s > 1.0f) *s -= 1.0f;
      if (*s < 0.0f) *s += 1.0f;
    }
  }
  u_long128* q = dma_tag(packet, DMA_CNT, NOBBVU1_PARAM_QWC, 0, VIF_NOP,
                         vif_unpack(UNPACK_V4_32, NOBBVU1_PARAM_QWC, NOBBVU1_PARAM));
  u_long128* block = q;
  std::memset(block, 0, 16 * NOBBVU1_PARAM_QWC);
  const auto at = [block](u32 addr) { return block + (addr - NOBBVU1_PARAM); };
  const float a = 4.0f * w->radiusx * p->height;
  const float dh = p->ajust_h_near - p->ajust_h_far;
  put_f(at(NOBBVU1_STEP), 0.1f, 0, 0.1f, 0.05f);
  put(at(NOBBVU1_CREST_OFS), NOBBVU1_CREST_BLOCK, 0, 0, fbits(NOBB_DEPTH_NEAR));
  put_f(at(NOBBVU1_DEPTH_FAR), 0, 0, 0, NOBB_DEPTH_FAR);
  put_f(at(NOBBVU1_TEX), -p->texajust, -p->texajust, 1.0f, 1.0f);
  put_f(at(NOBBVU1_FOG), 0, 0, NOBB_FOG_A, NOBB_FOG_B);
  put_f(at(NOBBVU1_CREST), a, ee_fdiv(1.0f, a * a), -static_cast<float>(p->headtexval), 128.0f);
  put_f(at(NOBBVU1_HEIGHT), p->height, 0, 0, 0);
  put_f(at(NOBBVU1_WINDOW), NOBB_WINDOW_X0, NOBB_WINDOW_Y0, NOBB_WINDOW_X1, NOBB_WINDOW_Y1);
  put(at(NOBBVU1_BUF0), NOBBVU1_OUT0, 0, 0, 0);
  put(at(NOBBVU1_BUF1), NOBBVU1_OUT1, fbits(p->meshsizex), fbits(p->meshsizez), 0);
  put_f(at(NOBBVU1_RADII), w->radiusz, p->intervalx, w->radiusx, p->intervalz);
  put(at(NOBBVU1_MESH), 0, w->x_mesh, w->z_mesh, 0);
  put_f(at(NOBBVU1_TURN), 0, 0, NOBB_INV_TWO_PI, -256.0f);
  put_f(at(NOBBVU1_COUNT), w->countx, w->countz, 0, 0);
  put_f(at(NOBBVU1_CBASE), w->cbase[0], 0, w->cbase[2], 1.0f);
  put_f(at(NOBBVU1_AJUST), 0, ee_fdiv(1.0f, dh), p->ajust_h_far, p->heightajust ? p->ajust_h_val : 0.0f);
  put_f(at(NOBBVU1_SCROLL), w->tex_scroll_x[cur], w->tex_scroll_z[cur], 0, 0);
  q += NOBBVU1_PARAM_QWC;

  // The header blocks of both output buffers.
  const u8 base = basetex_of(p);
  const u64 fge = p->fog == 1 ? u64{PRIM_FGE} : 0;
  const wqIDEC_MOVIE* m = slot_movie();
  for (const u32 buf : {NOBBVU1_OUT0, NOBBVU1_OUT1}) {
    for (const bool crest : {false, true}) {
      q = dma_tag(q, DMA_CNT, NOBBVU1_HEAD_QWC, 0, VIF_NOP,
                  vif_unpack(UNPACK_V4_32, NOBBVU1_HEAD_QWC, buf + (crest ? u32{NOBBVU1_CREST_BLOCK} : 0)));
      q = gif_ad(q, 5, false);
      if (crest) {
        q = ad(q, SCE_GS_TEX0_1, w->tex0[0]);
      } else if (base == NOBB_BASETEX_FIXED) {
        q = ad(q, SCE_GS_TEX0_1, w->tex0[2]);
      } else if (base == NOBB_BASETEX_MOVIE) {
        q = ad(q, SCE_GS_TEX0_1, movie_tex0(*m));
      } else {
        q = ad(q, SCE_GS_RGBAQ, 0);
      }
      q = ad(q, SCE_GS_TEXFLUSH, 0);
      q = ad(q, SCE_GS_TEST_1, crest ? 0x50000 : 0x70000);
      q = ad(q, SCE_GS_ALPHA_1,
             crest ? 0x44 : 0x64 + (static_cast<u64>(static_cast<u32>(ee_ftoi(p->alphablend * 128.0f))) << 32));
      q = ad(q, SCE_GS_CLAMP_1, crest ? 0 : nobbGetMovieClamp(p->basetexarea));
      const u64 tme = crest || base != NOBB_BASETEX_NONE ? u64{PRIM_TME} : 0;
      const bool eop = crest || p->headtex != 1;
      q = gif_packed(q, 0, eop, prim(p->prim, PRIM_IIP | tme | fge | PRIM_ABE),
                     regs(SCE_GS_ST, SCE_GS_RGBAQ, SCE_GS_XYZF2));
    }
  }
  return q;
}

u_long128* nobbWaveSetWaveTable(u_long128* packet, const FVECTOR* table) {
  u_long128* q = dma_tag(packet, DMA_REF, 128, ee_addr(table), VIF_NOP, vif_unpack(UNPACK_V4_32, 128, NOBBVU1_TABLE));
  return dma_tag(q, DMA_REF, 128, ee_addr(table + 128), VIF_NOP, vif_unpack(UNPACK_V4_32, 128, NOBBVU1_TABLE + 128));
}

u_long128* nobbWaveSetMicroProg(u_long128* packet) {
  // The image's own tag: a ref over the MPG codes and the code.
  std::memcpy(packet, nobbWaveMicroProg, 16);
  return dma_tag(packet + 1, DMA_CNT, 0, 0, vif_mscalf(0), VIF_FLUSH);
}

int nobbExecWaveQwc() {
  const nobbWaveStruct* w = running();
  if (w == nullptr) return 0;
  int n = kMovieAddQwc;
  for (u32 i = 0; i < w->param_num; ++i)
    if (w->param[i]->draw_enable != 0) n += kPlaneQwc;
  return n;
}

u_long128* nobbExecWave(u_long128* packet) {
  nobbWaveStruct* w = running();
  if (w == nullptr) return packet;
  bool overlay = false;
  for (u32 i = 0; i < w->param_num; ++i) {
    const nobbWaveParam* p = w->param[i].get();
    if (p->draw_enable == 0) continue;
    nobbWaveScreenEnv* env = &w->screenenv[i];
    nobbSetCounterParam(w, i);
    copy_vec(env->camera_p, wqWaveGlobal.cam_posi);
    copy_vec(env->camera_rot, wqWaveGlobal.cam_rot);
    sceVu0CopyMatrix(env->world_view, GameGbl.wvm);
    nobbMakeLocalMatrix(env);
    nobbMakeLocalMatrixInv(env);
    nobbDrawMeshClip(env, p);
    FMATRIX shear;
    sceVu0UnitMatrix(shear);
    shear[1][0] = -p->shear;
    sceVu0MulMatrix(env->local_screen, env->local_screen, shear);
    if (p->multitex == 1 && !overlay) {
      overlay = true;
      packet = nobbMovieAddTex(packet);
    }
    packet = nobbWaveSetTexEnv(packet, p);
    packet = nobbWaveSetMatrix(packet, env->local_screen, env->local_light, env->light_color);
    packet = nobbWaveSetVu1Data(packet, p);
    packet = nobbWaveSetWaveTable(packet, w->table);
    packet = nobbWaveSetMicroProg(packet);
  }
  return packet;
}

void nobbCalcWaveHeight(FVECTOR out, FVECTOR p, u32 i) {
  const nobbWaveStruct* w = running();
  if (w == nullptr || i >= w->param_num) {
    for (int k = 0; k < 4; ++k) out[k] = 0.0f;
    return;
  }
  const nobbWaveParam* prm = w->param[i].get();
  FVECTOR b;
  sceVu0ApplyMatrix(b, w->screenenv[i].world_local, p);
  const float ax = b[0] * prm->intervalx + w->countx;
  const float az = b[2] * prm->intervalz + w->countz;
  out[0] = b[0] - std::sin(ax) * w->radiusz;
  out[1] = std::cos(ax) * w->radiusx + std::cos(az) * w->radiusx;
  out[2] = (b[2] - std::sin(az) * w->radiusz) * prm->height;
  out[3] = 1.0f;
}

float nobbGetWaveHeight(FVECTOR p) {
  const nobbWaveStruct* w = running();
  if (w == nullptr || w->param_num == 0) return 0.0f;
  FVECTOR q, out;
  nobbCalcWaveHeight(q, p, w->current);
  sceVu0ApplyMatrix(out, w->screenenv[w->current].local_world, q);
  return out[1];
}

int nobbGetWaveDrawFlag(u32 i) {
  const nobbWaveStruct* w = running();
  if (w == nullptr || i >= w->param_num) return -1;
  return w->param[i]->draw_enable;
}

namespace {
int set_draw(u32 i, u8 on) {
  nobbWaveStruct* w = running();
  if (w == nullptr || i >= w->param_num) return -1;
  w->param[i]->draw_enable = on;
  return 1;
}
}  // namespace

int nobbWaveDrawEnable(u32 i) { return set_draw(i, 1); }
int nobbWaveDrawDisable(u32 i) { return set_draw(i, 0); }

void sceVu0RotCameraMatrix(FMATRIX m, const FVECTOR p, const FVECTOR zd, const FVECTOR yd, const FVECTOR rot) {
  FMATRIX r;
  sceVu0UnitMatrix(r);
  sceVu0RotMatrix(r, r, rot);
  FVECTOR z, y;
  sceVu0ApplyMatrix(z, r, zd);
  sceVu0ApplyMatrix(y, r, yd);
  sceVu0CameraMatrix(m, p, z, y);
}
