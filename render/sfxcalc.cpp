#include "render/sfxcalc.h"

#include <algorithm>
#include <cstring>

#include "platform/ee/memory.h"
#include "platform/vu/libvu.h"
#include "render/gspacket.h"
#include "render/screnv.h"
#include "render/sfxmot.h"
#include "render/sfxobj.h"
#include "render/vu/sfxvu0.h"

IVECTOR SfxVertexI[SFX_VERTEX_MAX];
IVECTOR SfxColorI[SFX_VERTEX_MAX];
IVECTOR SfxSpecUVI[SFX_VERTEX_MAX];
FVECTOR vmin, vmax;
IVECTOR bboxTmp[2];

namespace {

// The VIF0 lists: the first at scratchpad byte 0x2200 (two tags), the second
// at 0x2230, each sent as a chain from the scratchpad.
constexpr u32 kListA = 0x2200, kListB = 0x2230;
constexpr u32 kSprDma = 0x80000000u;  // a DMA address in the scratchpad

constexpr u32 kChcrStart = 0x100, kChcrChain = 0x004, kChcrMode = 0x00C;

constexpr int kVertBytes = 6;    // three s16
constexpr int kWeightBytes = 4;  // four u8

// One source of a list: elements from src unpacked to a VU0 address. The
// count is rounded up so that the transfer is whole quadwords with no word
// left over for the VIF to read as a code; the few extra elements land
// behind the batch and are not used.
struct Source {
  const void* src;
  int bytes_each;  // 6 (V3-16) or 4 (V4-8)
  u32 vu_addr;
  int n;
};

u32 rounded(const Source& s) {
  return static_cast<u32>((s.n + (s.bytes_each == kVertBytes ? 7 : 3)) & ~(s.bytes_each == kVertBytes ? 7 : 3));
}

// The tag of one source, with STCYCL 1/1 and its UNPACK: V3-16 (signed)
// vertices or V4-8 (unsigned) weights.
void put_tag(u32 spr, int id, const Source& s) {
  const u32 n = rounded(s);
  const u32 qwc = n * static_cast<u32>(s.bytes_each) / 16;
  const u32 code = s.bytes_each == kVertBytes ? gspk::vif_unpack(gspk::UNPACK_V3_16, n, s.vu_addr)
                                              : gspk::vif_unpack(gspk::UNPACK_V4_8, n, s.vu_addr, true);
  gspk::dma_tag(ee_ptr<u64>(ee::kScratchBase + spr), id, static_cast<int>(qwc), ee_addr(s.src), gspk::vif_stcycl(1, 1),
                code);
}

// A list of one source (REFE) or two (REF, REFE) at spr, sent and waited for.
void send_list(u32 spr, const Source& a, const Source* b = nullptr) {
  if (b) {
    put_tag(spr, gspk::DMA_REF, a);
    put_tag(spr + 16, gspk::DMA_REFE, *b);
  } else {
    put_tag(spr, gspk::DMA_REFE, a);
  }
  sceDmaChan* vif0 = pDma.Vif0 ? pDma.Vif0.get() : sceDmaGetChan(SCE_DMA_VIF0);
  DmaSync_Mac(vif0);
  DmaSend_Mac(vif0, spr | kSprDma);
}

void wait_vif0() { DmaSync_Mac(pDma.Vif0 ? pDma.Vif0.get() : sceDmaGetChan(SCE_DMA_VIF0)); }

const u8* at(const void* base, size_t offset) { return static_cast<const u8*>(base) + offset; }

// Box start by outline mode: modes 2, 3 and 7 and above go on with the box
// of the part drawn before.
bool new_box(int mode) { return mode == 0 || mode == 1 || mode == 4 || mode == 5 || mode == 6; }

// The registers of a part; the morph weights are 0 for rigid and skinned parts.
void part_registers(tagSFXOBJ* pObj, float m0, float m1) {
  FVECTOR c = {255.0f, 255.0f, 255.0f, 2048.0f};
  FVECTOR sc = {pObj->scale, 0.003921568859368563f, m0, m1};
  FVECTOR clip = {4095.0f, 4095.0f, 32.0f, 1048575.0f};
  Vu0RegisterInit(*pObj->pLightColor, c, sc, clip, vmin, vmax, SFX_VERTEX_NOKICK, 0xD0);
}

void finish_part() {
  GetRegister(vmin, vmax);
  sceVu0FTOI4Vector(bboxTmp[0], vmax);
  sceVu0FTOI4Vector(bboxTmp[1], vmin);
}

// A joint block's joint: a negative id, or one the motion does not have,
// is joint 0.
int joint_of(const tagSFXOBJ* pObj, int id) {
  const int joints = pObj->pMot ? pObj->pMot->CoordNum : 0;
  return id < 0 || id >= joints ? 0 : id;
}

// The four joints' matrices of one table.
void set_joints(FMATRIX* table, const int j[4]) { SetMatrix4(table[j[0]], table[j[1]], table[j[2]], table[j[3]]); }

// Elements of a batch still to come from a count, never below 0.
int remaining(int count, int done, int batch) { return std::clamp(count - done, 0, batch); }

// The skinned drivers: positions, light and specular per joint block, in
// batches; mime gives the second morph target's sources.
void skin_blocks(tagSFXOBJ* pObj, PARTS* p, IVECTOR* pVertexI, IVECTOR* pColorI, IVECTOR* pSpecUVI, bool mime) {
  const auto* blocks = reinterpret_cast<const TYPE_JOINT_BLK*>(p->jblock_adrs.get());
  const void* header = p->sfx_adrs.get();
  const void* verts0 = mime ? p->vert_adrs_mime0.get() : p->vert_adrs.get();
  const void* norms0 = mime ? p->norm_adrs_mime0.get() : p->norm_adrs.get();
  const void* verts1 = p->vert_adrs_mime1.get();
  const void* norms1 = p->norm_adrs_mime1.get();
  int vout = 0, nout = 0;
  for (int b = 0; b < p->jblock_num && blocks; ++b) {
    const TYPE_JOINT_BLK& blk = blocks[b];
    int j[4];
    for (int k = 0; k < 4; ++k) j[k] = joint_of(pObj, blk.joint_id[k]);
    // Outputs stop at the arrays' end.
    const int nv_all = std::min<int>(blk.vert_n, SFX_VERTEX_MAX - vout);
    const int nn_all = std::min<int>(blk.norm_n, SFX_VERTEX_MAX - nout);
    for (int done = 0; done < std::max(nv_all, nn_all); done += SFXVU0_BATCH_SKIN) {
      const int nv = remaining(nv_all, done, SFXVU0_BATCH_SKIN);
      const int nn = remaining(nn_all, done, SFXVU0_BATCH_SKIN);
      // Normal k takes vertex k's weights: one transfer serves both passes.
      const Source wt{at(header, blk.v_wt_adrs + static_cast<size_t>(done) * kWeightBytes), kWeightBytes, SFXVU0_WEIGHT,
                      std::max(nv, nn)};
      const size_t vofs = blk.vert_ofs + static_cast<size_t>(done) * kVertBytes;
      const size_t nofs = blk.norm_ofs + static_cast<size_t>(done) * kVertBytes;
      if (nv > 0) {
        send_list(kListA, {at(verts0, vofs), kVertBytes, SFXVU0_SRC, nv}, &wt);
        if (mime) send_list(kListB, {at(verts1, vofs), kVertBytes, SFXVU0_SRC_MIME, nv});
      } else {
        send_list(kListA, wt);
      }
      set_joints(SfxLsMtx, j);
      wait_vif0();
      if (mime) {
        RotTransPersMime(pVertexI + vout + done, SFXVU0_SRC, SFXVU0_SRC_MIME, SFXVU0_WEIGHT, nv);
      } else {
        RotTransPersWeight(pVertexI + vout + done, SFXVU0_SRC, SFXVU0_WEIGHT, nv);
      }
      if (nn == 0) continue;
      send_list(kListA, {at(norms0, nofs), kVertBytes, SFXVU0_SRC, nn});
      if (mime) send_list(kListB, {at(norms1, nofs), kVertBytes, SFXVU0_SRC_MIME, nn});
      set_joints(SfxLcLightMtx, j);
      wait_vif0();
      if (mime) {
        GetRgbMime(pColorI + nout + done, SFXVU0_SRC, SFXVU0_SRC_MIME, SFXVU0_WEIGHT, nn);
      } else {
        GetRgbWeight(pColorI + nout + done, SFXVU0_SRC, SFXVU0_WEIGHT, nn);
      }
      if (p->SpecType == 0) continue;
      set_joints(SfxLvSpecMtx, j);
      if (mime) {
        GetSpecUVMime(pSpecUVI + nout + done, SFXVU0_SRC, SFXVU0_SRC_MIME, SFXVU0_WEIGHT, nn);
      } else {
        GetSpecUVWeight(pSpecUVI + nout + done, SFXVU0_SRC, SFXVU0_WEIGHT, nn);
      }
    }
    vout += nv_all;
    nout += nn_all;
  }
}

void set_vi(unsigned vi, int v) { ctc2(static_cast<u32>(v), vi); }

// n calls of one entry, vf1 stored after each.
void run(unsigned entry, IVECTOR* out, int n) {
  for (int i = 0; i < n; ++i) {
    vcallms(entry);
    qmfc2(out[i], SFXVU0_VF_OUT);
  }
}

}  // namespace

void SfxBoxInit() {
  const FVECTOR lo = {2368.0f, 2160.0f, 1048575.0f, 0.0f}, hi = {1728.0f, 1936.0f, 1.0f, 0.0f};
  sceVu0CopyVector(vmin, lo);
  sceVu0CopyVector(vmax, hi);
}

void Vu0RegisterInit(FMATRIX lc, FVECTOR c, FVECTOR sc, FVECTOR clip, FVECTOR vmin_, FVECTOR vmax_, int adc, int mac) {
  for (unsigned i = 0; i < 4; ++i) qmtc2(lc[i], SFXVU0_VF_LIGHT + i);
  qmtc2(c, SFXVU0_VF_COLOR);
  qmtc2(sc, SFXVU0_VF_SCALE);
  qmtc2(clip, SFXVU0_VF_CLIP);
  qmtc2(vmin_, SFXVU0_VF_MIN);
  qmtc2(vmax_, SFXVU0_VF_MAX);
  set_vi(SFXVU0_VI_ADC, adc);
  set_vi(SFXVU0_VI_MAC, mac);
}

void SetMatrix(FMATRIX m0) {
  for (unsigned i = 0; i < 4; ++i) qmtc2(m0[i], SFXVU0_VF_MATRIX + i);
}

void SetMatrix4(FMATRIX m0, FMATRIX m1, FMATRIX m2, FMATRIX m3) {
  FMATRIX* m[4] = {reinterpret_cast<FMATRIX*>(m0), reinterpret_cast<FMATRIX*>(m1), reinterpret_cast<FMATRIX*>(m2),
                   reinterpret_cast<FMATRIX*>(m3)};
  for (unsigned k = 0; k < 4; ++k) {
    for (unsigned i = 0; i < 4; ++i) qmtc2((*m[k])[i], SFXVU0_VF_MATRIX + 4 * k + i);
  }
}

void GetRegister(FVECTOR vmin_, FVECTOR vmax_) {
  qmfc2(vmin_, SFXVU0_VF_MIN);
  qmfc2(vmax_, SFXVU0_VF_MAX);
}

void RotTransPers(IVECTOR* out, int vi1, int n) {
  set_vi(SFXVU0_VI_SRC, vi1);
  run(SFXVU0_POS, out, n);
}

void RotTransPersWeight(IVECTOR* out, int vi1, int vi3, int n) {
  set_vi(SFXVU0_VI_SRC, vi1);
  set_vi(SFXVU0_VI_WEIGHT, vi3);
  run(SFXVU0_POS_WEIGHT, out, n);
}

void RotTransPersMime(IVECTOR* out, int vi1, int vi2, int vi3, int n) {
  set_vi(SFXVU0_VI_SRC, vi1);
  set_vi(SFXVU0_VI_MIME, vi2);
  set_vi(SFXVU0_VI_WEIGHT, vi3);
  run(SFXVU0_POS_MIME, out, n);
}

void GetRgb(IVECTOR* out, int vi1, int n) {
  set_vi(SFXVU0_VI_SRC, vi1);
  run(SFXVU0_RGB, out, n);
}

void GetRgbWeight(IVECTOR* out, int vi1, int vi3, int n) {
  set_vi(SFXVU0_VI_SRC, vi1);
  set_vi(SFXVU0_VI_WEIGHT, vi3);
  run(SFXVU0_RGB_WEIGHT, out, n);
}

void GetRgbMime(IVECTOR* out, int vi1, int vi2, int vi3, int n) {
  set_vi(SFXVU0_VI_SRC, vi1);
  set_vi(SFXVU0_VI_MIME, vi2);
  set_vi(SFXVU0_VI_WEIGHT, vi3);
  run(SFXVU0_RGB_MIME, out, n);
}

void GetSpecUV(IVECTOR* out, int vi1, int n) {
  set_vi(SFXVU0_VI_SRC, vi1);
  run(SFXVU0_SPEC, out, n);
}

void GetSpecUVWeight(IVECTOR* out, int vi1, int vi3, int n) {
  set_vi(SFXVU0_VI_SRC, vi1);
  set_vi(SFXVU0_VI_WEIGHT, vi3);
  run(SFXVU0_SPEC_WEIGHT, out, n);
}

void GetSpecUVMime(IVECTOR* out, int vi1, int vi2, int vi3, int n) {
  set_vi(SFXVU0_VI_SRC, vi1);
  set_vi(SFXVU0_VI_MIME, vi2);
  set_vi(SFXVU0_VI_WEIGHT, vi3);
  run(SFXVU0_SPEC_MIME, out, n);
}

void DmaSync_Mac(sceDmaChan* DmaChan) {
  while (DmaChan->chcr & kChcrStart) {
  }
}

void DmaSend_Mac(sceDmaChan* DmaChan, u_int Addr) {
  DmaChan->tadr = Addr;
  DmaChan->qwc = 0;
  DmaChan->chcr = (DmaChan->chcr & ~kChcrMode) | kChcrStart | kChcrChain;
}

void SfxFixCalc(tagSFXOBJ* pObj, PARTS* pParts, IVECTOR* pVertexI, IVECTOR* pColorI, IVECTOR* pSpecUVI) {
  PARTS* p = pParts;
  if (new_box(p->OutLine)) SfxBoxInit();
  part_registers(pObj, 0.0f, 0.0f);
  const int nv_all = std::min<int>(p->vert_num, SFX_VERTEX_MAX);
  const int nn_all = std::min<int>(p->norm_num, SFX_VERTEX_MAX);
  for (int done = 0; done < std::max(nv_all, nn_all); done += SFXVU0_BATCH_FIX) {
    const int nv = remaining(nv_all, done, SFXVU0_BATCH_FIX);
    const int nn = remaining(nn_all, done, SFXVU0_BATCH_FIX);
    const size_t ofs = static_cast<size_t>(done) * kVertBytes;
    if (nv > 0) {
      send_list(kListA, {at(p->vert_adrs.get(), ofs), kVertBytes, SFXVU0_SRC, nv});
      SetMatrix(SfxLsMtx[0]);
      wait_vif0();
      RotTransPers(pVertexI + done, SFXVU0_SRC, nv);
    }
    if (nn == 0) continue;
    send_list(kListA, {at(p->norm_adrs.get(), ofs), kVertBytes, SFXVU0_SRC, nn});
    SetMatrix(SfxLcLightMtx[0]);
    wait_vif0();
    GetRgb(pColorI + done, SFXVU0_SRC, nn);
    if (p->SpecType == 0) continue;
    SetMatrix(SfxLvSpecMtx[0]);
    GetSpecUV(pSpecUVI + done, SFXVU0_SRC, nn);
  }
  finish_part();
}

void SfxSkinCalc(tagSFXOBJ* pObj, PARTS* pParts, IVECTOR* pVertexI, IVECTOR* pColorI, IVECTOR* pSpecUVI) {
  if (new_box(pParts->OutLine)) SfxBoxInit();
  part_registers(pObj, 0.0f, 0.0f);
  skin_blocks(pObj, pParts, pVertexI, pColorI, pSpecUVI, false);
  finish_part();
}

void SfxMimeCalc(tagSFXOBJ* pObj, PARTS* pParts, IVECTOR* pVertexI, IVECTOR* pColorI, IVECTOR* pSpecUVI) {
  PARTS* p = pParts;
  // A morphed part whose targets were never set is skinned plainly.
  if (!p->vert_adrs_mime0 || !p->vert_adrs_mime1 || !p->norm_adrs_mime0 || !p->norm_adrs_mime1) {
    SfxSkinCalc(pObj, pParts, pVertexI, pColorI, pSpecUVI);
    return;
  }
  if (new_box(p->OutLine)) SfxBoxInit();
  part_registers(pObj, 1.0f - p->MimeWeight, p->MimeWeight);
  skin_blocks(pObj, p, pVertexI, pColorI, pSpecUVI, true);
  finish_part();
}
