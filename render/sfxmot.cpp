/*
 * Plays a model's stored actions and turns them into the matrices its parts are drawn with.
 * SetSfxAct lays out a MOTION and its joints in the caller's buffer, and the SetAct functions then
 * give an action to one of the motion's blocks as base or mix. GetLocalMotion decodes those blocks
 * into scratchpad and blends them into one local pose, GetLwMtx chains a joint to its parents, and
 * GetMotion derives the light, view and screen matrices. These end up in global arrays that hold
 * one record at a time, so they must be used before the next record is processed.
 */
#include "render/sfxmot.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

#include "platform/ee/arith.h"
#include "render/screnv.h"
#include "render/sfxobj.h"
#include "render/sfxsys.h"
#include "render/sfxworld.h"

// The default action table: row n plays action n on all joints, so a motion without a table of its
// own can use action numbers directly.
ACTTBL DfMot[SFX_ACTTBL_ROWS];
FMATRIX SfxLsMtx[SFX_COORD_MAX];
FMATRIX SfxLvMtx[SFX_COORD_MAX];
FMATRIX SfxLvSpecMtx[SFX_COORD_MAX];
FMATRIX SfxLcLightMtx[SFX_COORD_MAX];
FMATRIX SfxSkinMtx[SFX_COORD_MAX];

namespace {

constexpr u64 kAllJoints = ~u64{0};
constexpr float kAngleUnit = SFX_PI / 32768.0f;  // 65536 units a turn
// Below this weight the next rotation key is not even decoded.
constexpr float kKeyBlendMin = 0.0001f;

// The initialiser exists for its side effect of filling DfMot during static initialisation.
const bool dfmot_filled = [] {
  for (int n = 0; n < SFX_ACTTBL_ROWS; ++n) {
    DfMot[n] = ACTTBL{};
    DfMot[n].mot = static_cast<s16>(n);
    DfMot[n].onflag = kAllJoints;
  }
  return true;
}();

// Reads of data words that need not be aligned.
s16 rd16(const u8* p) {
  s16 v;
  std::memcpy(&v, p, 2);
  return v;
}

u8* bytes(void* p) { return static_cast<u8*>(p); }

// Rounds up, so 0x1001 becomes 0x1010; a buffer passed through here may lose up to 15 bytes at its
// start.
u_long128* align16(void* p) {
  return reinterpret_cast<u_long128*>((reinterpret_cast<uintptr_t>(p) + 15) & ~uintptr_t{15});
}

ACT_HEADER* act_entry(const MOTION* m, int n) {
  // Entry 0 holds the joint information, so actions start at 1; with a count of 5 the valid
  // numbers are 1 to 4.
  if (!m->ActAdrs || n < 1 || n >= m->ActNumMax) return nullptr;
  return reinterpret_cast<ACT_HEADER*>(Fadr(reinterpret_cast<int*>(m->ActAdrs.get()), n));
}

const ACTTBL* act_row(const MOTION* m, int n) {
  const ACTTBL* t = m->pActtbl;
  // Only the length of DfMot is known here. For another table the caller must keep n within its
  // rows.
  if (!t || n < 0 || (t == DfMot && n >= SFX_ACTTBL_ROWS)) return nullptr;
  return &t[n];
}

MBLOCK* first_free(MOTION* m) {
  for (MBLOCK& b : m->Mb) {
    if (b.Type == MB_FREE) return &b;
  }
  return nullptr;
}

s16 block_index(const MOTION* m, const MBLOCK* b) { return static_cast<s16>(b - m->Mb); }

// A stopping action ends on its last frame and a looping one a full frame later: 30 frames give 29
// or 30.
float end_count(const ACT_HEADER* h, bool stop) { return static_cast<float>(h->FlameNum - (stop ? 1 : 0)); }

// The fields every start gives its block.
void start_block(MBLOCK& b, ACT_HEADER* h, s16 type, s16 stop, s16 sync) {
  b.Type = type;
  b.OnFlag = kAllJoints;
  b.StopFlag = stop;
  b.CntSpeed = 1.0f;
  b.pAct = h;
  b.SyncFlag = sync;
  b.MotionEndCnt = end_count(h, stop != 0);
  // A stopping action of one frame ends at 0. Dropping its sync group keeps sync_phase from later
  // dividing by that zero.
  if (b.MotionEndCnt <= 0.0f) {
    b.MotionEndCnt = 0.0f;
    b.SyncFlag = 0;
  }
  b.MotionCnt = 0.0f;
}

// The offset of 2 marks a fade-out that has not begun: mode 1 is kept as 3 until SetActIpSub takes
// the 2 off again.
s16 out_mode(s16 outmode) { return outmode != 0 ? static_cast<s16>(outmode + 2) : 0; }

// A negative count means a quarter of the block's own length: an end count of 40 gives a fade of
// 10.
float fade_count(s16 cnt, const MBLOCK& b) { return cnt < 0 ? b.MotionEndCnt / 4.0f : static_cast<float>(cnt); }

// The new block keeps the phase of `old` when both are of one group.
void sync_phase(MBLOCK& b, const MBLOCK& old) {
  if (b.SyncFlag != 0 && b.SyncFlag == old.SyncFlag)
    b.MotionCnt = ee_fdiv(old.MotionCnt, old.MotionEndCnt) * b.MotionEndCnt;
}

bool is_root(const MOTION* m, int j) { return !m->pCoord[j].Super; }

// Rotation keys as angles of at most pi.
void key_angles(FVECTOR r, const u8* keys) {
  for (int i = 0; i < 3; ++i) {
    // 32768 units make half a turn, so a key of 16384 becomes pi / 2.
    r[i] = static_cast<float>(rd16(keys + 2 * i)) * kAngleUnit;
    if (r[i] > SFX_PI) r[i] -= SFX_PI2;
  }
  r[3] = 0.0f;
}

void key_translation(FVECTOR t, const u8* keys, float scale) {
  for (int i = 0; i < 3; ++i) t[i] = static_cast<float>(rd16(keys + 2 * i)) * scale;
  t[3] = 1.0f;
}

void add_offsets(FVECTOR t, float x, float y, float z) {
  t[0] += x;
  t[1] += y;
  t[2] += z;
}

// Unit rotations at the joints' default translations: the pose of an action
// that holds no frame.
void default_pose(FMATRIX* buf, const MOTION* m) {
  for (int j = 0; j < m->CoordNum; ++j) {
    sceVu0UnitMatrix(buf[j]);
    for (int i = 0; i < 3; ++i) buf[j][3][i] = m->pItr[4 * j + i];
  }
}

// One raw frame's local matrices.
void raw_frame(FMATRIX* out, const MOTION* m, const ACT_HEADER* h, int f) {
  const u8* base = reinterpret_cast<const u8*>(h);
  // A key takes 6 bytes, three s16. Rotations are stored for a whole frame in joint order, while
  // translations are packed: with flags 0b101, joint 2 uses the second translation, which is why k
  // counts separately from j.
  const u8* rot = base + h->RotAddrs + 6 * f * h->RotOutNum;
  const u8* tra = base + h->TraAddrs + 6 * f * h->TraOutNum;
  const u64 flags = h->TraOutFlag[0];
  int k = 0;
  for (int j = 0; j < m->CoordNum; ++j) {
    FVECTOR r, t;
    key_angles(r, rot + 6 * j);
    if ((flags >> j) & 1) {
      key_translation(t, tra + 6 * k, h->Scale);
      // Only a root takes the action's offset; the other joints inherit it through their parents.
      if (is_root(m, j)) add_offsets(t, h->Xoffset, h->Yoffset, h->Zoffset);
      ++k;
    } else {
      for (int i = 0; i < 4; ++i) t[i] = m->pItr[4 * j + i];
    }
    GetRotTransMatrixXYZ(out[j], &r, &t);
  }
}

struct Track {
  int keys = 0;
  const u8* frames = nullptr;  // keys s16 frame numbers
  const u8* values = nullptr;  // keys times three s16
};

// Reads one track laid out as a count, the frame numbers and then the values, and returns where
// the next one starts. Three keys take 2 + 6 + 18 = 26 bytes. The track points into the action
// data, which must stay in place.
const u8* read_track(Track& t, const u8* p) {
  t.keys = rd16(p);
  if (t.keys < 0) t.keys = 0;
  t.frames = p + 2;
  t.values = t.frames + 2 * t.keys;
  return t.values + 6 * t.keys;
}

int key_frame(const Track& t, int i) { return rd16(t.frames + 2 * i); }

// The key i with key[i] <= c < key[i + 1], found by the interpolating
// search; a frame at or after the last key takes the last key and one before
// the first key takes the first.
int find_key(const Track& t, int c, int frames) {
  const int n = t.keys;
  if (n <= 0) return -1;
  if (c >= key_frame(t, n - 1)) return n - 1;
  if (c < key_frame(t, 0)) return 0;
  int lo = 0, hi = n, lo_key = 0, hi_key = frames;
  // The first guess assumes evenly spread keys. With keys at 0, 10 and 20 in 30 frames, frame 12
  // gives 3 * 12 / 30 = 1, and 10 <= 12 < 20 confirms key 1.
  int i = ee_div(n * c, frames);
  for (int step = 0; step <= n; ++step) {
    if (i < lo) i = lo;
    if (i > hi - 1) i = hi - 1;
    if (c < key_frame(t, i)) {
      hi = i;
      hi_key = key_frame(t, i);
    } else {
      // Key i + 1 exists here: the last key was already found to lie after c, so i is below n - 1.
      lo = i + 1;
      if (c < key_frame(t, i + 1)) return i;
      lo_key = key_frame(t, i + 1);
    }
    i = lo + ee_div((c - lo_key) * (hi - lo), hi_key - lo_key);
  }
  // A plain scan settles the key if the guesses have not met it within n + 1 steps.
  for (i = 0; i + 1 < n && key_frame(t, i + 1) <= c; ++i) {
  }
  return i;
}

void rotation_of(FMATRIX out, const u8* keys) {
  FVECTOR r;
  key_angles(r, keys);
  sceVu0UnitMatrix(out);
  sceVu0RotMatrix(out, out, r);
}

}  // namespace

// The two decode buffers lie 0x1000 bytes apart, room for 64 matrices of 64 bytes. The strip
// packets use the same scratchpad, so a decoded pose has to be consumed before drawing starts.
FMATRIX* SfxDecodeBuff() { return ee_ptr<FMATRIX>(ee::kScratchBase); }
FMATRIX* SfxDecodeBuffIp() { return ee_ptr<FMATRIX>(ee::kScratchBase + 0x1000); }

int SetSfxAct(u_long128* DataBuff, SFXOBJ* pObj, u_long128* ActAdrs) {
  auto* acts = reinterpret_cast<int*>(ActAdrs);
  SFXOBJ* top = pObj->pObjTop;
  // A record without actions shares the top record's motion and takes no space in the buffer.
  if (acts[0] == 0) {
    pObj->pMot = top->pMot;
    return 0;
  }
  auto* m = reinterpret_cast<MOTION*>(align16(DataBuff));
  auto* coords = reinterpret_cast<COORD*>(align16(m + 1));
  m->ActAdrs = reinterpret_cast<u32*>(acts);
  m->ActNum = 1;
  m->ActNumMax = static_cast<s16>(acts[0]);
  InitSfxCoord(m, reinterpret_cast<short*>(Fadr(acts, 0)), coords);
  m->pActtbl = DfMot;
  // A sub record with its own joints still hangs on the top record's base coordinate, so placing
  // the top moves both. The reset below therefore acts on that shared base.
  if (top != pObj && top->pMot) m->pBaseCoord = top->pMot->pBaseCoord;
  COORD* base = m->pBaseCoord;
  std::memset(base->Rot, 0, sizeof base->Rot);
  base->Trans[0] = base->Trans[1] = base->Trans[2] = 0.0f;
  base->Trans[3] = 1.0f;
  pObj->pMot = m;
  SetActSub(m, 1);
  // The size covers the aligned MOTION, a base coordinate and the joints, and is rounded up to 16,
  // so 1000 bytes are reported as 1008. The base slot is counted even when the top record's base
  // is used instead.
  const u8* end = bytes(coords + 1 + m->CoordNum);
  return static_cast<int>((end - bytes(DataBuff) + 15) & ~15);
}

// Sets up a motion for a record without joints: CoordNum stays 0, so joint loops do nothing and
// the base coordinate alone places the model.
int SetSfxActSimple(u_long128* DataBuff, SFXOBJ* pObj) {
  auto* m = reinterpret_cast<MOTION*>(align16(DataBuff));
  auto* base = reinterpret_cast<COORD*>(align16(m + 1));
  std::memset(m, 0, sizeof *m);
  std::memset(base, 0, sizeof *base);
  m->SubScale = 1.0f;
  m->pActtbl = DfMot;
  m->pBaseCoord = base;
  m->pCoord = base + 1;
  base->Trans[3] = 1.0f;
  pObj->pMot = m;
  return static_cast<int>((bytes(base + 1) - bytes(DataBuff) + 15) & ~15);
}

void InitSfxCoord(MOTION* m, short* pInf, COORD* pCoord) {
  auto* inf = reinterpret_cast<SFXCOORDINF*>(pInf);
  m->pInf = inf;
  m->pItr = reinterpret_cast<float*>(bytes(pInf) + inf->ItrOffset);
  m->pItrW = reinterpret_cast<float*>(bytes(pInf) + inf->ItrWOffset);
  m->SubScale = 1.0f;
  m->CoordNum = static_cast<s16>(inf->CoordNum);
  for (MBLOCK& b : m->Mb) b.Type = MB_FREE;
  m->pBaseCoord = pCoord;
  m->pCoord = pCoord + 1;
  const u8* parents = bytes(pInf) + sizeof(SFXCOORDINF);
  for (int j = 0; j < m->CoordNum; ++j) {
    const int p = rd16(parents + 2 * j);
    // A parent number outside the joint list, such as -1, makes the joint a root.
    m->pCoord[j].Super = p >= 0 && p < m->CoordNum ? &m->pCoord[p] : nullptr;
  }
}

// Does the work of InitSfxCoord for tables passed as separate pointers; here the parent numbers
// follow the s16 count directly, at byte 2.
void InitCoord(MOTION* m, int* pInf, int* pItr, int* pItrW, COORD* pCoord) {
  m->pInf = reinterpret_cast<SFXCOORDINF*>(pInf);
  m->pItr = reinterpret_cast<float*>(pItr);
  m->pItrW = reinterpret_cast<float*>(pItrW);
  m->SubScale = 1.0f;
  m->CoordNum = rd16(bytes(pInf));
  for (MBLOCK& b : m->Mb) b.Type = MB_FREE;
  m->pBaseCoord = pCoord;
  m->pCoord = pCoord + 1;
  for (int j = 0; j < m->CoordNum; ++j) {
    const int p = rd16(bytes(pInf) + 2 + 2 * j);
    m->pCoord[j].Super = p >= 0 && p < m->CoordNum ? &m->pCoord[p] : nullptr;
  }
}

void LinkActTbl(MOTION* m, ACTTBL* pActtbl) {
  if (m) m->pActtbl = pActtbl;
}

bool SfxActValid(const MOTION* m) { return m->ActNum >= 1 && m->ActNum < m->ActNumMax; }

void SetActSub(MOTION* m, int ActNum) {
  m->ActNum = static_cast<s16>(ActNum);
  ACT_HEADER* h = act_entry(m, ActNum);
  if (!h) return;  // the draw reports the number
  // A hard cut: all blocks are freed, fades and mixes included, and the action starts in block 0
  // at full weight. An invalid number has returned by now and leaves the running blocks alone.
  for (MBLOCK& b : m->Mb) b.Type = MB_FREE;
  MBLOCK& b = m->Mb[0];
  const ACTTBL* row = act_row(m, ActNum);
  start_block(b, h, MB_BASE, h->stopflag, row ? row->sync : 0);
  b.Weight = 1.0f;
  b.InMode = b.OutMode = 0;
  m->BaseIndex = 0;
}

void SetActIpSub(MOTION* m, int ActNum) {
  m->ActNum = static_cast<s16>(ActNum);
  ACT_HEADER* h = act_entry(m, ActNum);
  if (!h) return;
  // Both a mode and a length are needed to fade; otherwise the old base is simply dropped.
  const bool fade = h->inmode != 0 && h->incnt != 0;
  bool faded = false;
  for (MBLOCK& b : m->Mb) {
    // Only one fade is kept. A block still fading is freed, and the current base takes over its
    // role at weight 1, so GetLocalMotion shows the old pose in full at first.
    if (b.Type == MB_FADE) {
      b.Type = MB_FREE;
    } else if (b.Type == MB_BASE) {
      if (fade) {
        b.Type = MB_FADE;
        b.Weight = 1.0f;
        b.InMode = 0;
        if (b.OutMode >= 3) b.OutMode = static_cast<s16>(b.OutMode - 2);
        m->IpIndex = block_index(m, &b);
        faded = true;
      } else {
        b.Type = MB_FREE;
      }
    }
  }
  MBLOCK* b = first_free(m);
  if (!b) return;
  start_block(*b, h, MB_BASE, h->stopflag, h->sync);
  b->Weight = 0.0f;
  b->InMode = h->inmode;
  b->OutMode = out_mode(h->outmode);
  if (faded) {
    MBLOCK& old = m->Mb[m->IpIndex];
    // The new action's header sets how long the old one takes to leave; a negative count is
    // measured against the new action's length.
    old.OutCnt = fade_count(h->incnt, *b);
    // Matching groups keep their phase: an old count of 10 out of 20 starts a new action of 30 at
    // 15.
    sync_phase(*b, old);
  }
  m->BaseIndex = block_index(m, b);
}

void SetActMixSub(MOTION* m, int Actnum) {
  // Here the number picks a table row, not an action. The row names the action and overrides the
  // stop flag, joints and fades of its header.
  const ACTTBL* row = act_row(m, Actnum);
  if (!row) return;
  ACT_HEADER* h = act_entry(m, row->mot);
  if (!h) return;
  for (MBLOCK& b : m->Mb) {
    // A new mix replaces the running one, while a mix already fading out keeps its block.
    if (b.Type == MB_MIX) b.Type = MB_FREE;
  }
  MBLOCK* b = first_free(m);
  if (!b) return;
  m->ActNum = row->mot;
  start_block(*b, h, MB_MIX, row->stopflag, row->sync);
  b->OnFlag = row->onflag;
  b->Weight = 0.0f;
  b->TargetWeight = 1.0f;
  b->InMode = row->inmode;
  b->OutMode = out_mode(row->outmode);
  b->InCnt = fade_count(row->incnt, *b);
  b->OutCnt = fade_count(row->outcnt, *b);
  const MBLOCK& base = m->Mb[m->BaseIndex & 3];
  if (base.Type == MB_BASE) sync_phase(*b, base);
  // BaseIndex now names the mix, so GetActCnt, GetActEndCnt and SetSyncMime follow it.
  // GetLocalMotion is unaffected because it finds the base by type.
  m->BaseIndex = block_index(m, b);
}

namespace {

MOTION* active_motion(SFXOBJ* pObj) {
  SFXOBJ* a = GetActiveSfx(pObj);
  return a ? a->pMot.get() : nullptr;
}

// The mask keeps the index within the first four blocks. Without joints there is no block to
// report, and the getters return 0.
const MBLOCK* base_block(const MOTION* m) { return m->CoordNum > 0 ? &m->Mb[m->BaseIndex & 3] : nullptr; }

}  // namespace

void SetAct(SFXOBJ* pObj, int Actnum) {
  if (MOTION* m = active_motion(pObj)) SetActSub(m, Actnum);
}

void SetActIp(SFXOBJ* pObj, int Actnum) {
  if (MOTION* m = active_motion(pObj)) SetActIpSub(m, Actnum);
}

void SetActMix(SFXOBJ* pObj, int Actnum) {
  if (MOTION* m = active_motion(pObj)) SetActMixSub(m, Actnum);
}

int GetActStopFlag(SFXOBJ* pObj) {
  const MOTION* m = active_motion(pObj);
  return m ? m->EndFlag : 0;
}

float GetActEndCnt(SFXOBJ* pObj) {
  const MOTION* m = active_motion(pObj);
  const MBLOCK* b = m ? base_block(m) : nullptr;
  return b ? std::trunc(b->MotionEndCnt) : 0.0f;
}

float GetActCnt(SFXOBJ* pObj) {
  const MOTION* m = active_motion(pObj);
  const MBLOCK* b = m ? base_block(m) : nullptr;
  return b ? std::trunc(b->MotionCnt) : 0.0f;
}

void SetBaseMatrix(SFXOBJ* pObj, FVECTOR* Rot, FVECTOR* Trans, int RotOrder) {
  if (!pObj || !pObj->pMot) return;
  COORD* base = pObj->pMot->pBaseCoord;
  for (int i = 0; i < 3; ++i) {
    base->Rot[i] = (*Rot)[i];
    base->Trans[i] = (*Trans)[i];
  }
  base->Rot[3] = 0.0f;
  base->Trans[3] = 1.0f;
  // A nonzero flag tells GetLwMtx that this matrix is already in world space, which ends its walk
  // up the parents here.
  base->Flag = -1;
  using Fn = void (*)(FMATRIX, FVECTOR*, FVECTOR*);
  // RotOrder indexes this table, so its order is fixed. A number outside 0 to 5 stores the angles
  // and position but leaves the matrix as it was.
  static constexpr Fn kOrders[6] = {GetRotTransMatrixXYZ, GetRotTransMatrixYXZ, GetRotTransMatrixXZY,
                                    GetRotTransMatrixZXY, GetRotTransMatrixYZX, GetRotTransMatrixZYX};
  if (RotOrder >= 0 && RotOrder < 6) kOrders[RotOrder](base->Mtx, &base->Rot, &base->Trans);
}

void SetBaseMatrix2(SFXOBJ* pObj, FMATRIX SrcMatrix) {
  if (!pObj || !pObj->pMot) return;
  COORD* base = pObj->pMot->pBaseCoord;
  base->Flag = -1;
  // Rot and Trans keep their old values and may no longer agree with the matrix.
  sceVu0CopyMatrix(base->Mtx, SrcMatrix);
}

namespace {

enum Axis { kX, kY, kZ };

// Unit, then the three axis rotations (the first acts first on a vector),
// then the translation.
void rot_trans(FMATRIX mtx, const FVECTOR rot, const FVECTOR tra, Axis a, Axis b, Axis c) {
  // Both inputs are copied before mtx is written, so either may point into it.
  const float r[3] = {rot[0], rot[1], rot[2]};
  const float t[4] = {tra[0], tra[1], tra[2], tra[3]};
  sceVu0UnitMatrix(mtx);
  for (const Axis axis : {a, b, c}) {
    if (axis == kX) sceVu0RotMatrixX(mtx, mtx, r[0]);
    if (axis == kY) sceVu0RotMatrixY(mtx, mtx, r[1]);
    if (axis == kZ) sceVu0RotMatrixZ(mtx, mtx, r[2]);
  }
  sceVu0TransMatrix(mtx, mtx, t);
}

}  // namespace

void GetRotTransMatrixXYZ(FMATRIX mtx, FVECTOR* rot, FVECTOR* tra) {
  const float t[4] = {(*tra)[0], (*tra)[1], (*tra)[2], (*tra)[3]};
  FMATRIX unit;
  sceVu0UnitMatrix(unit);
  sceVu0RotMatrix(mtx, unit, *rot);
  sceVu0TransMatrix(mtx, mtx, t);
}
// The name lists the axes from last to first applied: YXZ turns about Z, then X, then Y. The four
// variants below follow the same pattern.
void GetRotTransMatrixYXZ(FMATRIX mtx, FVECTOR* rot, FVECTOR* tra) { rot_trans(mtx, *rot, *tra, kZ, kX, kY); }
void GetRotTransMatrixXZY(FMATRIX mtx, FVECTOR* rot, FVECTOR* tra) { rot_trans(mtx, *rot, *tra, kY, kZ, kX); }
void GetRotTransMatrixZXY(FMATRIX mtx, FVECTOR* rot, FVECTOR* tra) { rot_trans(mtx, *rot, *tra, kY, kX, kZ); }
void GetRotTransMatrixYZX(FMATRIX mtx, FVECTOR* rot, FVECTOR* tra) { rot_trans(mtx, *rot, *tra, kX, kZ, kY); }
void GetRotTransMatrixZYX(FMATRIX mtx, FVECTOR* rot, FVECTOR* tra) { rot_trans(mtx, *rot, *tra, kX, kY, kZ); }

void GetMotion(SFXOBJ* pObj) {
  const SFXOBJ* top = pObj->pObjTop;
  // A pause or the sync flag keeps the joints' world matrices as they are. The light and screen
  // matrices are rebuilt regardless, so the view can still move around a frozen pose.
  if (!top->Pause && !SfxAllPause && !pObj->MotionSyncFlag) GetSfxWorldMatrix(pObj);
  GetNormalLightMatrix(pObj);
  GetScreenMotion(pObj);
}

void GetMotionSimple(SFXOBJ* pObj) {
  GetNormalLightMatrix(pObj);
  GetScreenMotion(pObj);
}

void GetScreenMotion(SFXOBJ* pObj) {
  MOTION* m = pObj->pMot;
  FMATRIX& b = m->pBaseCoord->Mtx;
  FMATRIX s, inv, scale;
  GetScaleMtx(s, &pObj->ScaleVector);
  // Base * scale * inverse base: a point is taken into the base's space, scaled along the base's
  // axes and brought back, so the model grows around its own origin whatever its rotation.
  sceVu0InversMatrix(inv, b);
  sceVu0MulMatrix(scale, s, inv);
  sceVu0MulMatrix(scale, b, scale);
  for (int j = 0; j < m->CoordNum; ++j) {
    FMATRIX& w = m->pCoord[j].Mtx;
    FVECTOR pivot = {m->pItrW[4 * j], m->pItrW[4 * j + 1], m->pItrW[4 * j + 2], 0.0f};
    FVECTOR p;
    // With w = 0 the pivot is only rotated. Taking it off the translation makes the joint turn
    // vertices around its rest position: a joint that is unrotated at its pivot (5, 0, 0) gets
    // translation 0 and leaves them where they are.
    sceVu0ApplyMatrix(p, w, pivot);
    sceVu0CopyMatrix(SfxSkinMtx[j], w);
    for (int i = 0; i < 3; ++i) SfxSkinMtx[j][3][i] -= p[i];
    sceVu0MulMatrix(SfxSkinMtx[j], scale, SfxSkinMtx[j]);
    sceVu0MulMatrix(SfxLvMtx[j], Scr.WvMtx, SfxSkinMtx[j]);
    sceVu0MulMatrix(SfxLsMtx[j], Scr.VsMtx, SfxLvMtx[j]);
    // The specular matrix uses the joint's plain world matrix, without scale or pivot.
    sceVu0MulMatrix(SfxLvSpecMtx[j], Scr.WvMtx, w);
  }
}

void GetNormalLightMatrix(SFXOBJ* pObj) {
  MOTION* m = pObj->pMot;
  for (int j = 0; j < m->CoordNum; ++j) sceVu0MulMatrix(SfxLcLightMtx[j], *pObj->pNormalLight, m->pCoord[j].Mtx);
}

void GetSimpleSfxMatrix(SFXOBJ* pObj) {
  FMATRIX& b = pObj->pMot->pBaseCoord->Mtx;
  FMATRIX s;
  GetScaleMtx(s, &pObj->ScaleVector);
  sceVu0MulMatrix(SfxLcLightMtx[0], *pObj->pNormalLight, b);
  sceVu0MulMatrix(SfxLvMtx[0], Scr.WvMtx, b);
  // The scale is multiplied in last and so acts first on a vertex, in the base's own space.
  sceVu0MulMatrix(SfxLvMtx[0], SfxLvMtx[0], s);
  sceVu0MulMatrix(SfxLsMtx[0], Scr.VsMtx, SfxLvMtx[0]);
  sceVu0MulMatrix(SfxLvSpecMtx[0], Scr.WvMtx, b);
}

void DecodeMotion(FMATRIX* DecodeBuff, MOTION* m, int Ind) {
  const MBLOCK& b = m->Mb[Ind & 3];
  const ACT_HEADER* h = b.pAct;
  if (!h) return;
  // CompressFlag is also the offset from the header to the packed data, which is how
  // AcxDecodeMotion finds it.
  if (h->CompressFlag != 0) {
    AcxDecodeMotion(DecodeBuff, m, Ind);
    return;
  }
  const int frames = h->FlameNum;
  if (frames <= 0) {
    default_pose(DecodeBuff, m);
    return;
  }
  int f = static_cast<int>(b.MotionCnt);
  const float t = b.MotionCnt - static_cast<float>(f);
  if (f < 0) f = 0;
  if (f > frames - 1) f = frames - 1;
  // A looping action within one frame of its end holds that frame instead of blending. Elsewhere a
  // count of 4.25 mixes frame 5 into frame 4 with weight 0.25.
  const bool loop_end = b.StopFlag == 0 && b.MotionCnt + 1.0f >= b.MotionEndCnt;
  raw_frame(DecodeBuff, m, h, f);
  if (loop_end || f + 1 >= frames) return;
  FMATRIX next[SFX_COORD_MAX];
  raw_frame(next, m, h, f + 1);
  for (int j = 0; j < m->CoordNum; ++j) LinerInterPolateMatrix(DecodeBuff[j], DecodeBuff[j], next[j], t);
}

void AcxDecodeMotion(FMATRIX* DecodeBuff, MOTION* m, int Ind) {
  const MBLOCK& b = m->Mb[Ind & 3];
  const ACT_HEADER* h = b.pAct;
  const auto* x = reinterpret_cast<const ACX_HEADER*>(reinterpret_cast<const u8*>(h) + h->CompressFlag);
  const int parts = x->PartsNum;
  const int c = static_cast<int>(b.MotionCnt);
  // Joints beyond the packed tracks, or with empty ones, keep this pose.
  default_pose(DecodeBuff, m);
  FVECTOR tra[SFX_COORD_MAX];
  const u8* p = reinterpret_cast<const u8*>(x + 1);
  for (int j = 0; j < parts; ++j) {
    Track t;
    p = read_track(t, p);
    // The track has to be read even for a joint the model lacks, because its length is what leads
    // to the next one. All translation tracks come before the first rotation track, so p carries
    // on into the second loop.
    if (j >= m->CoordNum) continue;
    const int i = find_key(t, c, x->FrameNum);
    if (i < 0) {
      for (int k = 0; k < 4; ++k) tra[j][k] = DecodeBuff[j][3][k];
      continue;
    }
    key_translation(tra[j], t.values + 6 * i, x->Scale);
    if (is_root(m, j)) add_offsets(tra[j], x->Xoffset, x->Yoffset, x->Zoffset);
  }
  for (int j = 0; j < parts; ++j) {
    Track t;
    p = read_track(t, p);
    if (j >= m->CoordNum) continue;
    const int i = find_key(t, c, x->FrameNum);
    if (i >= 0) {
      rotation_of(DecodeBuff[j], t.values + 6 * i);
      if (i + 1 < t.keys) {
        const float span = static_cast<float>(key_frame(t, i + 1) - key_frame(t, i));
        // With keys at 10 and 20, a count of 12.5 gives 0.25. Before the first key the weight is
        // negative and that key is used unblended. Translations are not blended at all and hold
        // until their next key.
        const float w = ee_fdiv(b.MotionCnt - static_cast<float>(key_frame(t, i)), span);
        if (w > kKeyBlendMin) {
          FMATRIX next;
          rotation_of(next, t.values + 6 * (i + 1));
          LinerInterPolateMatrix(DecodeBuff[j], DecodeBuff[j], next, w);
        }
      }
    }
    // The translation goes in last because rotation_of resets the whole matrix.
    for (int k = 0; k < 3; ++k) DecodeBuff[j][3][k] = tra[j][k];
    DecodeBuff[j][3][3] = 1.0f;
  }
}

void GetScaleMtx(FMATRIX mtx, FVECTOR* vec) {
  sceVu0UnitMatrix(mtx);
  for (int i = 0; i < 3; ++i) mtx[i][i] = (*vec)[i];
}

void NormalMatrix(FMATRIX m0, FMATRIX m1) {
  FVECTOR x, y, d;
  // Makes the axes unit length and perpendicular again: x keeps its direction, y loses its part
  // along x, and z is rebuilt from both, so the third row of m1 is ignored. Everything needed from
  // m1 is read before m0 is written, so they may be the same matrix.
  sceVu0Normalize(x, m1[0]);
  sceVu0ScaleVector(d, x, sceVu0InnerProduct(m1[1], x));
  sceVu0SubVector(y, m1[1], d);
  sceVu0Normalize(y, y);
  FVECTOR t;
  sceVu0CopyVector(t, m1[3]);
  sceVu0CopyVector(m0[0], x);
  sceVu0CopyVector(m0[1], y);
  sceVu0OuterProduct(m0[2], x, y);
  sceVu0CopyVector(m0[3], t);
}

void SetLocalMatrix(FVECTOR* Rot, FVECTOR* Tra, FMATRIX Mtx) { GetRotTransMatrixXYZ(Mtx, Rot, Tra); }

void CopyRotMatrix(FMATRIX m0, FMATRIX m1) {
  for (int r = 0; r < 3; ++r) {
    for (int i = 0; i < 3; ++i) m0[r][i] = m1[r][i];
  }
}

void ChangeLocalMatrix(FMATRIX lm, FMATRIX wm, FMATRIX lwm) {
  FMATRIX inv;
  // From lwm = wm * lm follows lm = inverse(wm) * lwm. The library's inverse transposes the
  // rotation, so wm must hold no scale.
  sceVu0InversMatrix(inv, wm);
  sceVu0MulMatrix(lm, inv, lwm);
}

void GetLwMtx(COORD* pCoord) {
  COORD* chain[SFX_COORD_MAX];
  int n = 0;
  // A parent table that loops ends the walk after as many joints as a motion holds.
  for (COORD* c = pCoord; n < SFX_COORD_MAX && !c->Flag; c = c->Super) {
    if (!c->Super) {
      c->Flag = 1;
      break;
    }
    chain[n++] = c;
  }
  // Works from the highest unresolved joint down, so each parent is in world space before its
  // child uses it. The product replaces the local matrix, and the flag prevents a second
  // multiplication; it must be cleared whenever new local matrices are loaded.
  for (int k = n - 1; k >= 0; --k) {
    sceVu0MulMatrix(chain[k]->Mtx, chain[k]->Super->Mtx, chain[k]->Mtx);
    chain[k]->Flag = 1;
  }
}

void ClearQwordMem(u_int Addrs, u_int Num) {
  // The address is rounded down to a quadword and Num counts quadwords, so 4 clears 64 bytes.
  std::memset(ee_ptr<void>(Addrs & ~15u), 0, static_cast<size_t>(Num) * 16);
}

void InterPolateMatrix(FMATRIX dm, FMATRIX m0, FMATRIX m1, float Weight) {
  FVECTOR axis;
  GetInterPolateAxis(&axis, m0, m1);
  AxisInterPolate(dm, m0, m1, &axis, Weight);
}

void MotionMix(FMATRIX* dm, FMATRIX* m0, FMATRIX* m1, int CoordNum, u_long OnFlag, float Weight) {
  for (int j = 0; j < CoordNum && j < SFX_COORD_MAX; ++j) {
    // A joint outside the mask is not written at all. GetLocalMotion passes the same buffer as dm
    // and m0, so such joints keep the pose built so far.
    if (!((OnFlag >> j) & 1)) continue;
    if (Weight < 0.01f) {
      sceVu0CopyMatrix(dm[j], m0[j]);
    } else if (Weight > 0.99f) {
      sceVu0CopyMatrix(dm[j], m1[j]);
    } else {
      LinerInterPolateMatrix(dm[j], m0[j], m1[j], Weight);
    }
  }
}

void GetLocalMotion(MOTION* m) {
  FMATRIX* buf = SfxDecodeBuff();
  FMATRIX* mix = SfxDecodeBuffIp();
  int base = -1, fade = -1;
  for (int k = 0; k < SFX_MBLOCK_NUM; ++k) {
    if (m->Mb[k].Type == MB_BASE && base < 0) base = k;
    if (m->Mb[k].Type == MB_FADE && fade < 0) fade = k;
  }
  // Without a base there is nothing to blend onto, and the buffer keeps its old contents.
  if (base < 0) return;
  DecodeMotion(buf, m, base);
  if (fade >= 0) {
    DecodeMotion(mix, m, fade);
    // The fade's weight is the old action's share: 1 shows only the old pose, 0 only the new one.
    for (int j = 0; j < m->CoordNum; ++j) LinerInterPolateMatrix(buf[j], buf[j], mix[j], m->Mb[fade].Weight);
  }
  // Mixes come after the fade and in block order, each laid over the result so far. They can reuse
  // the second buffer because the fade has already been blended in.
  for (int k = 0; k < SFX_MBLOCK_NUM; ++k) {
    const MBLOCK& b = m->Mb[k];
    if (b.Type != MB_MIX && b.Type != MB_MIX_FADE) continue;
    DecodeMotion(mix, m, k);
    MotionMix(buf, buf, mix, m->CoordNum, b.OnFlag, b.Weight);
  }
}

void SetMotionWorldIp(MOTION* m, float* wipcnt) {
  // The previous world blend is freed first, so a restart can take its block again.
  for (MBLOCK& b : m->Mb) {
    if (b.Type == MB_WORLD_IP) b.Type = MB_FREE;
  }
  MBLOCK* b = first_free(m);
  if (!b) return;
  b->Type = MB_WORLD_IP;
  b->OnFlag = kAllJoints;
  b->Weight = 1.0f;
  for (int j = 0; j < m->CoordNum; ++j) {
    m->pCoord[j].WipCnt = wipcnt[j];
    // Saves the joint's current world matrix as the pose to blend from, so this must run before
    // the next pose overwrites it. The caller supplies one count for each joint.
    sceVu0CopyMatrix(m->pCoord[j].MtxSav, m->pCoord[j].Mtx);
  }
}
