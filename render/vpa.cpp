#include "render/vpa.h"

#include <cstdio>
#include <cstring>
#include <utility>

#include "render/map.h"
#include "system/memory.h"

EEPtr<ANMINFO> tsi_anm;

namespace {

constexpr u32 kMask = ~3u;

u32 word(const ANMINFO* a, int i) { return a->code.get()[i]; }
s32 sword(const ANMINFO* a, int i) { return static_cast<s32>(word(a, i)); }
float fword(const ANMINFO* a, int i) {
  float f;
  const u32 w = word(a, i);
  std::memcpy(&f, &w, 4);
  return f;
}
void advance(ANMINFO* a, int bytes) { a->code = a->code.get() + bytes / 4; }

void read_anime_end(ANMINFO* a) { a->flag &= ~VPA_FG_RUN; }
void read_anime_jmp(ANMINFO* a) { a->code = a->code.get() + sword(a, 1); }
// A pattern outside the set's pieces would point the draw at foreign data:
// it is ignored.
void read_anime_pat(ANMINFO* a) {
  const s32 n = sword(a, 1);
  if (n >= 0 && static_cast<u32>(n) < infovpa.vpoi.ntag) a->dmatag = infovpa.vpoi.dmatag.get() + n;
  advance(a, 8);
}
void read_anime_time(ANMINFO* a) {
  a->time = sword(a, 1);
  a->flag &= ~VPA_FG_RUN;
  advance(a, 8);
}
void read_anime_draw(ANMINFO* a) {
  a->flag ^= VPA_FG_HIDE;
  advance(a, 4);
}
void read_anime_vcl(ANMINFO* a) {
  a->vcsr = fword(a, 1);
  a->vcsg = fword(a, 2);
  a->vcsb = fword(a, 3);
  vcolscale_flag(a, VPA_FG_VCLR, a->vcsr);
  vcolscale_flag(a, VPA_FG_VCLG, a->vcsg);
  vcolscale_flag(a, VPA_FG_VCLB, a->vcsb);
  advance(a, 16);
}
void vcl1(ANMINFO* a, float* f, u32 bit) {
  *f = fword(a, 1);
  vcolscale_flag(a, bit, *f);
  advance(a, 8);
}
void read_anime_vclr(ANMINFO* a) { vcl1(a, &a->vcsr, VPA_FG_VCLR); }
void read_anime_vclg(ANMINFO* a) { vcl1(a, &a->vcsg, VPA_FG_VCLG); }
void read_anime_vclb(ANMINFO* a) { vcl1(a, &a->vcsb, VPA_FG_VCLB); }
void read_anime_scl(ANMINFO* a) {
  a->scalex = fword(a, 1);
  a->scaley = fword(a, 2);
  a->scalez = fword(a, 3);
  a->scsx = a->scsy = a->scsz = 0.0f;
  a->flag &= ~(VPA_FG_SCLX | VPA_FG_SCLY | VPA_FG_SCLZ);
  advance(a, 16);
}
void scl1(ANMINFO* a, float* s, float* sp, u32 bit) {
  *s = fword(a, 1);
  *sp = 0.0f;
  a->flag &= ~bit;
  advance(a, 8);
}
void read_anime_sclx(ANMINFO* a) { scl1(a, &a->scalex, &a->scsx, VPA_FG_SCLX); }
void read_anime_scly(ANMINFO* a) { scl1(a, &a->scaley, &a->scsy, VPA_FG_SCLY); }
void read_anime_sclz(ANMINFO* a) { scl1(a, &a->scalez, &a->scsz, VPA_FG_SCLZ); }
void read_anime_scls(ANMINFO* a) {
  a->scsx = fword(a, 1);
  a->scsy = fword(a, 2);
  a->scsz = fword(a, 3);
  vcolscale_flag(a, VPA_FG_SCLX, a->scsx);
  vcolscale_flag(a, VPA_FG_SCLY, a->scsy);
  vcolscale_flag(a, VPA_FG_SCLZ, a->scsz);
  advance(a, 16);
}
void read_anime_sclsx(ANMINFO* a) { vcl1(a, &a->scsx, VPA_FG_SCLX); }
void read_anime_sclsy(ANMINFO* a) { vcl1(a, &a->scsy, VPA_FG_SCLY); }
void read_anime_sclsz(ANMINFO* a) { vcl1(a, &a->scsz, VPA_FG_SCLZ); }
void read_anime_rot(ANMINFO* a) {
  a->rotx = sword(a, 1);
  a->roty = sword(a, 2);
  a->rotsx = a->rotax = a->rotsy = a->rotay = 0;
  advance(a, 12);
}
void read_anime_rotx(ANMINFO* a) {
  a->rotx = sword(a, 1);
  a->rotsx = a->rotax = 0;
  advance(a, 8);
}
void read_anime_roty(ANMINFO* a) {
  a->roty = sword(a, 1);
  a->rotsy = a->rotay = 0;
  advance(a, 8);
}
void read_anime_rots(ANMINFO* a) {
  a->rotsx = sword(a, 1);
  a->rotsy = sword(a, 2);
  a->rotax = a->rotay = 0;
  advance(a, 12);
}
void read_anime_rotsx(ANMINFO* a) {
  a->rotsx = sword(a, 1);
  a->rotax = 0;
  advance(a, 8);
}
void read_anime_rotsy(ANMINFO* a) {
  a->rotsy = sword(a, 1);
  a->rotay = 0;
  advance(a, 8);
}
void read_anime_rota(ANMINFO* a) {
  a->rotax = sword(a, 1);
  a->rotay = sword(a, 2);
  advance(a, 12);
}
void read_anime_rotax(ANMINFO* a) {
  a->rotax = sword(a, 1);
  advance(a, 8);
}
void read_anime_rotay(ANMINFO* a) {
  a->rotay = sword(a, 1);
  advance(a, 8);
}
void read_anime_camy(ANMINFO* a) {
  a->flag ^= VPA_FG_CAMY;
  advance(a, 4);
}

void init_record(ANMINFO* a, u32 base, const u32* off, u_long128* tag, int entry_bytes) {
  a->flag = VPA_FG_RUN;
  a->draw = 0;  // a set drawn before its first work step draws plainly
  a->time = 0;
  a->dmatag = tag;
  if (base == TS_NONE) {
    a->flag = 0;
    a->code = nullptr;
    a->npos = 0;
    a->pos = nullptr;
    a->blk = nullptr;
  } else {
    u32* r = ee_ptr<u32>(base + (*off & kMask));
    a->npos = r[0];
    a->pos = ee_ptr<u_long128>(base + (r[1] & kMask));
    a->blk = r + 2;
    a->code = a->blk.get() + static_cast<size_t>(a->npos) * (entry_bytes / 4);
  }
  ts_anmVPA_init_s(a);
}

}  // namespace

const VPACMD read_animetbl[VPA_CMDNUM] = {
    read_anime_end,   read_anime_jmp,   read_anime_pat,   read_anime_time,  read_anime_draw,  read_anime_vcl,
    read_anime_vclr,  read_anime_vclg,  read_anime_vclb,  read_anime_scl,   read_anime_sclx,  read_anime_scly,
    read_anime_sclz,  read_anime_scls,  read_anime_sclsx, read_anime_sclsy, read_anime_sclsz, read_anime_rot,
    read_anime_rotx,  read_anime_roty,  read_anime_rots,  read_anime_rotsx, read_anime_rotsy, read_anime_rota,
    read_anime_rotax, read_anime_rotay, read_anime_camy,
};

void vcolscale_flag(ANMINFO* a, u32 bit, float value) {
  if (value != 0.0f) {
    a->flag |= bit;
  } else {
    a->flag &= ~bit;
  }
}

void ts_anmVPA_init_s(ANMINFO* a) {
  a->scalex = a->scaley = a->scalez = 1.0f;
  a->scsx = a->scsy = a->scsz = 0.0f;
  a->vcolr = a->vcolg = a->vcolb = 0.0f;
  a->vcsr = a->vcsg = a->vcsb = 0.0f;
  a->rotx = a->rotsx = a->rotax = 0;
  a->roty = a->rotsy = a->rotay = 0;
}

void ts_anmVPA_init_M(ANMINFO* a, u32 base, const u32* off, u_long128* tag) { init_record(a, base, off, tag, 4); }
void ts_anmVPA_init_M1(ANMINFO* a, u32 base, const u32* off, u_long128* tag) { init_record(a, base, off, tag, 8); }

void ts_anmVPA_init() {
  u32* data = infovpa.vpoi.data_top.get();
  if (data == nullptr) {
    infovpa.n = 0;
    std::printf("No VPA Data\n");
    return;
  }
  infovpa.ver = data[2];
  u32* table = data + (data[3] & kMask) / 4;
  infovpa.n = table[0];
  infovpa.anm = table + 1;
  std::printf("VPA cnt %d ver %d\n", static_cast<int>(infovpa.n), static_cast<int>(infovpa.ver));
  const u32 buf = infovpa.n
                      ? getBuff(1, static_cast<int>(infovpa.n * sizeof(ANMINFO)), const_cast<char*>("tsi_anm"), nullptr)
                      : TS_NONE;
  if (buf == TS_NONE) {
    if (infovpa.n) std::printf("No Memory\n");
    infovpa.n = 0;
    tsi_anm = nullptr;
    return;
  }
  tsi_anm = ee_ptr<ANMINFO>(buf);
  const u32 base = ee_addr(data);
  for (u32 i = 0; i < infovpa.n; ++i) {
    ANMINFO* a = tsi_anm.get() + i;
    if (infovpa.ver) {
      ts_anmVPA_init_M1(a, base, infovpa.anm.get() + i, infovpa.vpoi.dmatag.get());
    } else {
      ts_anmVPA_init_M(a, base, infovpa.anm.get() + i, infovpa.vpoi.dmatag.get());
    }
  }
}

void ts_anmVPA_work_M(ANMINFO* a) {
  for (int steps = 0; a->flag & VPA_FG_RUN; ++steps) {
    const u32 cmd = a->code ? word(a, 0) : VPA_END;
    // An unknown command ends the program like VPA_END.
    if (cmd >= static_cast<u32>(VPA_CMDNUM)) {
      read_anime_end(a);
      break;
    }
    // A program that has not waited within the bound pauses to the next
    // frame, where it goes on from here.
    if (steps >= VPA_STEP_LIMIT) {
      std::printf("VPA: %d commands without a wait, paused to the next frame\n", VPA_STEP_LIMIT);
      break;
    }
    read_animetbl[cmd](a);
  }
  if (a->time != 0) {
    if (a->time-- == 1) a->flag |= VPA_FG_RUN;
  }
  if (a->flag & (VPA_FG_VCLR | VPA_FG_VCLG | VPA_FG_VCLB)) {
    a->vcolr += a->vcsr;
    a->vcolg += a->vcsg;
    a->vcolb += a->vcsb;
  }
  a->draw = a->vcolr == 0.0f && a->vcolg == 0.0f && a->vcolb == 0.0f ? 0 : 1;
  if (a->flag & (VPA_FG_SCLX | VPA_FG_SCLY | VPA_FG_SCLZ)) {
    for (auto [s, sp] :
         {std::pair{&a->scalex, a->scsx}, std::pair{&a->scaley, a->scsy}, std::pair{&a->scalez, a->scsz}}) {
      *s += sp;
      if (*s < 0.0f) *s = 0.0f;
    }
  }
  if (a->scalex != 1.0f || a->scaley != 1.0f || a->scalez != 1.0f) a->draw |= 2;
  a->rotsx += a->rotax;
  a->rotx = (a->rotx + a->rotsx) & 0xFFFF;
  a->rotsy += a->rotay;
  a->roty = (a->roty + a->rotsy) & 0xFFFF;
}

void ts_anmVPA_work() {
  for (u32 i = 0; i < infovpa.n && tsi_anm; ++i) ts_anmVPA_work_M(tsi_anm.get() + i);
}

// The drawing of the set: render/vpadraw.cpp.
