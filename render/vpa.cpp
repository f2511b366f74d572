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
// The program counter moves as a console address: where it lands is checked
// before the next command is read.
void advance(ANMINFO* a, int bytes) { a->code = EEPtr<u32>::from_raw(a->code.raw() + static_cast<u32>(bytes)); }

void read_anime_end(ANMINFO* a) { a->flag &= ~VPA_FG_RUN; }
void read_anime_jmp(ANMINFO* a) { advance(a, static_cast<int>(4 * word(a, 1))); }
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

// Sets up one record from the data at base of `size` bytes; a record whose
// block entries, program start or position records lie outside the data
// stays stopped (false).
bool init_record(ANMINFO* a, u32 base, u32 size, const u32* off, u_long128* tag, int entry_bytes) {
  a->flag = VPA_FG_RUN;
  a->draw = 0;  // a set drawn before its first work step draws plainly
  a->time = 0;
  a->dmatag = tag;
  const u64 at = base != TS_NONE ? *off & kMask : 0;
  const u32* r = base != TS_NONE && at + 8 <= size ? ee_ptr<u32>(base + static_cast<u32>(at)) : nullptr;
  const bool fits =
      r && u64{r[0]} * static_cast<u32>(entry_bytes) + 4 <= size - at - 8 && (r[0] == 0 || (r[1] & kMask) < size);
  if (!fits) {
    a->flag = 0;
    a->code = nullptr;
    a->npos = 0;
    a->pos = nullptr;
    a->blk = nullptr;
  } else {
    a->npos = r[0];
    // Without block entries no position record is read.
    a->pos = a->npos ? ee_ptr<u_long128>(base + (r[1] & kMask)) : nullptr;
    a->blk = const_cast<u32*>(r) + 2;
    a->code = a->blk.get() + static_cast<size_t>(a->npos) * (entry_bytes / 4);
  }
  ts_anmVPA_init_s(a);
  return fits || base == TS_NONE;
}

// Whether the position records a version-2 record's draw reads, and the
// data they send, lie inside the set at base of `size` bytes, their tags
// references.
bool positions_fit(const ANMINFO* a, u32 base, u32 size) {
  const u64 end = u64{base} + size;
  u64 rec = a->pos.raw();
  for (u32 e = 0; e < a->npos; ++e) {
    const u32 c = a->blk.get()[2 * e + 1];
    if (c == 0) continue;
    if (rec + 16 > end) return false;
    const u32* r = ee_ptr<u32>(static_cast<u32>(rec));
    const bool repeated = c == 1 && r[3] != 0;
    const u64 used = repeated ? 1 : c;
    if (16 * used > end - rec) return false;
    if (repeated) {
      if (u64{base} + (r[1] & kMask) + 16ull * (r[0] & 0xffff) > end) return false;
    } else {
      // Each record's tag goes into the chain as it stands: a REF (or REFS),
      // so that the chain goes on in the packet.
      for (u64 k = 0; k < c; ++k) {
        const u32 id = (r[4 * k] >> 28) & 7;
        const u64 qwc = r[4 * k] & 0xffff;
        if ((id != 3 && id != 4) || u64{base} + (r[4 * k + 1] & kMask) + 16 * qwc > end) return false;
      }
    }
    rec += 16 * used;
  }
  return true;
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

void ts_anmVPA_init_M(ANMINFO* a, u32 base, const u32* off, u_long128* tag) {
  init_record(a, base, 0xffffffffu, off, tag, 4);
}
void ts_anmVPA_init_M1(ANMINFO* a, u32 base, const u32* off, u_long128* tag) {
  init_record(a, base, 0xffffffffu, off, tag, 8);
}

void ts_anmVPA_init() {
  u32* data = infovpa.vpoi.data_top.get();
  if (data == nullptr) {
    infovpa.n = 0;
    std::printf("No VPA Data\n");
    return;
  }
  // The animation table, its count and offsets, lies inside the set's
  // entry, or the set has no animations.
  const u32 size = infovpa_size;
  const u64 at = size >= sizeof(VPO2HEAD) ? data[3] & kMask : 0;
  if (size < sizeof(VPO2HEAD) || at + 4 > size || 4 * u64{data[at / 4]} > size - at - 4) {
    std::printf("VPA table outside its %u bytes\n", size);
    infovpa.n = 0;
    tsi_anm = nullptr;
    return;
  }
  infovpa.ver = data[2];
  u32* table = data + at / 4;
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
  // A set without pieces has no first pattern to draw.
  u_long128* first = infovpa.vpoi.ntag ? infovpa.vpoi.dmatag.get() : nullptr;
  for (u32 i = 0; i < infovpa.n; ++i) {
    ANMINFO* a = tsi_anm.get() + i;
    const int entry_bytes = infovpa.ver ? 8 : 4;
    bool fits = init_record(a, base, size, infovpa.anm.get() + i, first, entry_bytes);
    if (fits && infovpa.ver == 2 && !positions_fit(a, base, size)) {
      ts_anmVPA_init_M1(a, TS_NONE, infovpa.anm.get() + i, first);
      fits = false;
    }
    if (!fits) std::printf("VPA %u: animation outside the set, stopped\n", i);
  }
}

namespace {

// Words of each command, its code included.
constexpr u8 kCmdWords[VPA_CMDNUM] = {1, 2, 2, 2, 1, 4, 2, 2, 2, 4, 2, 2, 2, 4, 2, 2, 2, 3, 2, 2, 3, 2, 2, 3, 2, 2, 1};

// One frame of a record whose program lies in [lo, hi): a command that is
// unknown, or would be read outside, ends the program like VPA_END.
void work_record(ANMINFO* a, u64 lo, u64 hi) {
  for (int steps = 0; a->flag & VPA_FG_RUN; ++steps) {
    const u64 at = a->code.raw();
    if (a->code && (at < lo || at + 4 > hi)) {
      std::printf("VPA: program outside its set, ended\n");
      read_anime_end(a);
      break;
    }
    const u32 cmd = a->code ? word(a, 0) : static_cast<u32>(VPA_END);
    if (cmd >= static_cast<u32>(VPA_CMDNUM) || at + 4 * kCmdWords[cmd] > hi) {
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

}  // namespace

void ts_anmVPA_work_M(ANMINFO* a) { work_record(a, 0, u64{1} << 32); }

void ts_anmVPA_work() {
  const u64 base = ee_addr(infovpa.vpoi.data_top.get());
  for (u32 i = 0; i < infovpa.n && tsi_anm; ++i) work_record(tsi_anm.get() + i, base, base + infovpa_size);
}

// The drawing of the set: render/vpadraw.cpp.
