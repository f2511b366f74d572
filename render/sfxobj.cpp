/*
 * Turns packed model containers into model objects, draws them and sets their options. An object
 * is one memory block: a top record, any further sub-model records chained through pObjSub, their
 * parts and motion data, and at most one MIME record that they share. The block is sized before it
 * is filled, so the sizing and filling code must agree on the layout. Drawing walks the chain from
 * the top, skips records whose Flag bit is not in the top's Condition, evaluates the motion, sends
 * textures and then draws. Models whose work entry carries the VU1 mark take a separate path with
 * a single record. Records keep pointers into the container, so it must stay in memory as long as
 * the object.
 */
#include "render/sfxobj.h"

#include <cstdio>
#include <cstring>

#include "platform/dma/libdma.h"
#include "render/gspacket.h"
#include "render/screnv.h"
#include "render/sfxdraw.h"
#include "render/sfxeffect.h"
#include "render/sfxsys.h"
#include "render/vu1chr.h"
#include "system/stagedata.h"

EEPtr<u32> SfxDataPtr;
int SfxAllPause;
u8 OutLineStatusDef[64];
// Stands in for a model's own outline modes once they are switched off. LineEnv.status may point
// into the model data, so the pointer is moved here and the data are left unwritten.
u8 OutLineStatusErase[64] = {
    4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4,
    4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4,
};

namespace {

// Flag is 32 bits wide and sub-model i owns bit i, so a 33rd sub-model would have no bit.
constexpr int kSubModelMax = 32;  // a record's Flag bit
constexpr int kPartsMax = 64;     // outline and specular modes per record
constexpr float kClipOffset = -15.0f, kClipZone = 50.0f;
// The largest 14-bit value, where the search for a record's lowest CLUT base starts. It remains as
// Cbp when no part is filled in.
constexpr u32 kNoCbp = 0x3FFF;

// Clip ball test against the screen rectangle, in 12.4 screen units.
constexpr int kClipLeft = 0x6C00, kClipRight = 0x9400, kClipTop = 0x7800, kClipBottom = 0x8800;
constexpr u32 kClipFar = 0xFFFFFF;

u8* bytes(void* p) { return static_cast<u8*>(p); }
// Rounds up to a quadword: 16 stays 16, 17 becomes 32.
size_t round16(size_t n) { return (n + 15) & ~size_t{15}; }
template <class T>
T* align16(void* p) {
  return reinterpret_cast<T*>((reinterpret_cast<uintptr_t>(p) + 15) & ~uintptr_t{15});
}

u32 count_of(const int* container) { return static_cast<u32>(container[0]); }
bool empty(const int* container) { return container[0] == 0; }

int* entry(int* container, int i) { return Fadr(container, i); }

// The bytes of entry i of a VU1 model's container, up to the next entry: the
// container ends with its work entry, whose mark the caller has found.
u32 svx_entry_bytes(int* container, int i) {
  // The length runs to the end of the mark word: the work entry's offset, plus the mark's offset
  // in it, plus the 4 bytes of the mark. A failed lookup gives 0 bytes.
  const u32 size = (static_cast<u32>(container[1 + SVX_WORK]) & FHM_OFFSET_MASK) + SVX_MARK_OFFSET + 4;
  u32 n = 0;
  return GetFHMEntry(reinterpret_cast<u32*>(container), size, i, &n) ? n : 0;
}

// The sub-model's environment record, or null.
SFXENV* env_of(int* sub) {
  // The count is tested before the lookup, since a shorter container has no environment entry to
  // look up.
  if (count_of(sub) < 5) return nullptr;
  int* env = entry(sub, SFX_SUB_ENV);
  return empty(env) ? nullptr : reinterpret_cast<SFXENV*>(env);
}

// The condition mask of a top record: its 16-bit value sign-extended.
u32 condition_mask(const SFXOBJ* top) { return static_cast<u32>(static_cast<s32>(static_cast<s16>(top->Condition))); }

float largest_scale(const SFXOBJ* o) {
  // Starting from 0 means negative components are passed over, and a vector with no positive
  // component gives 0.
  float s = 0.0f;
  for (int i = 0; i < 3; ++i) {
    if (o->ScaleVector[i] > s) s = o->ScaleVector[i];
  }
  return s;
}

// Entry i of the record's texture container, or null when it has none.
u_long128* gms_entry(const SFXOBJ* o, int i) {
  int* c = reinterpret_cast<int*>(o->GmsAdrs.get());
  if (!c || i < 0 || static_cast<u32>(i) >= count_of(c)) return nullptr;
  return reinterpret_cast<u_long128*>(entry(c, i));
}

void send_gms(u_long128* chain) {
  sceDmaSync(SfxGifChan(), 0, 0);
  SfxSendGif(chain);
}

// The bytes of a model object built from a model container, in the order the
// records are laid out; 0 when the data are refused.
size_t object_bytes(int* data, int records) {
  // Has to add up the same pieces that SetSfxObject lays down. Each piece is rounded to 16 on its
  // own because each one starts on a quadword.
  size_t size = 0;
  for (int i = 0; i < records; ++i) {
    int* sub = entry(data, i);
    const auto* geom = reinterpret_cast<const TYPE_SFX_HEADER*>(entry(sub, SFX_SUB_GEOMETRY));
    // The environment's outline and specular modes are indexed by part number, so the limit keeps
    // those reads within their tables.
    if (geom->parts_num > kPartsMax) {
      std::printf("SetSfxObject: %d parts (%d at most)\n", geom->parts_num, kPartsMax);
      return 0;
    }
    size += round16(sizeof(SFXOBJ)) + round16(geom->parts_num * sizeof(PARTS));
    int* motion = entry(sub, SFX_SUB_MOTION);
    if (!empty(motion)) {
      const int joints = reinterpret_cast<const SFXCOORDINF*>(entry(motion, 0))->CoordNum;
      if (joints > SFX_COORD_MAX) {
        std::printf("SetSfxObject: %d joints (%d at most)\n", joints, SFX_COORD_MAX);
        return 0;
      }
      // The extra COORD is the base coordinate in front of the joints. With 20 joints this adds
      // 544 bytes for MOTION (536 rounded up) and 21 x 176 = 3696 for the coordinates.
      size += round16(sizeof(MOTION)) + round16((1 + static_cast<size_t>(joints)) * sizeof(COORD));
    } else if (i == 0) {
      // A static first sub-model still needs a motion record with a base coordinate to be placed
      // in the world.
      size += round16(sizeof(MOTION)) + round16(sizeof(COORD));
    }
  }
  if (!empty(entry(entry(data, 0), SFX_SUB_MIME))) size += round16(sizeof(MIME));
  return size;
}

SFXOBJ* new_block(size_t size) {
  const u_int adr = GetMem(static_cast<u_int>(size));
  if (adr == 0) return nullptr;
  // Later code relies on the zeroes. The last sub-record's pObjSub is not written by SetSfxObject,
  // so the cleared field is what ends the chain, and the shadow fields stay 0 until SetObjShadow
  // is called.
  std::memset(ee_ptr<void>(adr), 0, size);
  return ee_ptr<SFXOBJ>(adr);
}

// Must run after SetSfxWork, which sets pParts and PartsNum. Without an environment the part modes
// become 0 and the status pointer goes to the shared default table. With one, the status pointer
// refers to the model data itself, not to a copy.
void apply_env(SFXOBJ* o) {
  const SFXENV* env = o->EnvAdrs;
  for (int j = 0; j < o->PartsNum; ++j) {
    o->pParts[j].SpecType = env ? env->spectype[j] : 0;
    o->pParts[j].OutLine = env ? env->outline[j] : 0;
  }
  o->LineEnv.status = env ? reinterpret_cast<u8*>(o->EnvAdrs->outline) : OutLineStatusDef;
}

// Records point at the shared light matrices, so a change to Light3 reaches each object that has
// not been given matrices of its own.
void default_lights(SFXOBJ* o) {
  o->pLightColor = &Light3.LightColor;
  o->pNormalLight = &Light3.NormalLight;
}

void unit_scale(SFXOBJ* o) {
  for (float& s : o->ScaleVector) s = 1.0f;
}

}  // namespace

void SetSfxData(void* pSfxData) { SfxDataPtr = static_cast<u32*>(pSfxData); }

SFXOBJ* GetSfxObjectData(int ChrNum) {
  int* pack = reinterpret_cast<int*>(SfxDataPtr.get());
  const u32 n = pack ? count_of(pack) : 0;
  // The entries before SFX_CLIP_TABLE are models and that entry holds their clip rows, so the pack
  // must reach past it and ChrNum must stay below it. A count of all ones is refused separately,
  // as it would pass the size test.
  if (!pack || n == 0xFFFFFFFFu || n <= static_cast<u32>(SFX_CLIP_TABLE) || ChrNum < 0 || ChrNum >= SFX_CLIP_TABLE) {
    std::printf("GetSfxObjectData: no model %d\n", ChrNum);
    return nullptr;
  }
  SFXOBJ* o = SetSfxObject(entry(pack, ChrNum));
  if (!o) return nullptr;
  // The number goes on the top record alone; sub-records keep 0.
  o->ObjNum = static_cast<s16>(ChrNum);
  const auto* row = reinterpret_cast<const SFXCLIPROW*>(entry(pack, SFX_CLIP_TABLE)) + ChrNum;
  SetObjClipZone(o, row->ClipOffset, row->ClipZone);
  SetObjShadow(o, row->ShadowType, row->ShadowSize, row->ShadowOffset, row->ShadowRange);
  return o;
}

SFXOBJ* SetSfxObject(int* DataAdrs) {
  const u32 count = count_of(DataAdrs);
  // The count is checked first so that the work entry exists before its mark word is read.
  if (count >= 4) {
    const int* work = entry(DataAdrs, SVX_WORK);
    if (static_cast<u32>(work[SVX_MARK_OFFSET / 4]) == SVX_MARK) return SetSvxObject(DataAdrs);
  }
  if (count == 0 || count > static_cast<u32>(kSubModelMax)) {
    std::printf("SetSfxObject: %u sub-models (1 to %d)\n", count, kSubModelMax);
    return nullptr;
  }
  int* sub0 = entry(DataAdrs, 0);
  // The first sub-model decides for the whole container: if it has no motion, one static record is
  // built and the other sub-models are not used.
  const bool is_static = empty(entry(sub0, SFX_SUB_MOTION));
  const int records = is_static ? 1 : static_cast<int>(count);
  const size_t size = object_bytes(DataAdrs, records);
  if (size == 0) return nullptr;
  SFXOBJ* top = new_block(size);
  if (!top) return nullptr;

  top->pObjTop = top;
  top->pObjSub = nullptr;
  // SetSfxWork returns a size rounded to 16, so p lands on the quadword where the motion data
  // begin. The same running pointer then carries on through the sub-records and the MIME record.
  u8* p = bytes(top) + SetSfxWork(reinterpret_cast<u_long128*>(top), entry(sub0, SFX_SUB_GEOMETRY));
  auto* at = reinterpret_cast<u_long128*>(p);
  p += is_static ? SetSfxActSimple(at, top)
                 : SetSfxAct(at, top, reinterpret_cast<u_long128*>(entry(sub0, SFX_SUB_MOTION)));
  top->GmsAdrs = reinterpret_cast<u32*>(entry(sub0, SFX_SUB_TEXTURE));
  top->MimeAdrs = reinterpret_cast<u32*>(entry(sub0, SFX_SUB_MIME));
  top->EnvAdrs = env_of(sub0);
  // A new object shows its first record; the others stay hidden until SetObjCondition names their
  // bits.
  top->Condition = 1;
  top->Flag = 1;
  top->Pause = 0;

  SFXOBJ* prev = top;
  for (int i = 1; i < records; ++i) {
    int* sub = entry(DataAdrs, i);
    auto* o = align16<SFXOBJ>(p);
    prev->pObjSub = o;
    o->pObjTop = top;
    p = bytes(o) + SetSfxWork(reinterpret_cast<u_long128*>(o), entry(sub, SFX_SUB_GEOMETRY));
    p += SetSfxAct(reinterpret_cast<u_long128*>(p), o, reinterpret_cast<u_long128*>(entry(sub, SFX_SUB_MOTION)));
    int* tex = entry(sub, SFX_SUB_TEXTURE);
    int* mime = entry(sub, SFX_SUB_MIME);
    // A sub-model without textures borrows the top's container, but one without MIME data gets
    // null and inherits nothing.
    o->GmsAdrs = empty(tex) ? top->GmsAdrs.get() : reinterpret_cast<u32*>(tex);
    o->MimeAdrs = empty(mime) ? nullptr : reinterpret_cast<u32*>(mime);
    o->EnvAdrs = env_of(sub);
    o->Flag = 1u << i;
    prev = o;
  }

  // Its space comes last in the block, as in object_bytes. When the first sub-model has no MIME
  // data this stays null for the whole chain, and ModelDraw then never calls MimeWork.
  MIME* shared = nullptr;
  if (!empty(entry(sub0, SFX_SUB_MIME))) {
    shared = align16<MIME>(p);
    shared->IdFlag = 0;
    shared->pVmime = nullptr;
  }
  for (SFXOBJ* o = top; o; o = o->pObjSub) {
    o->pMime = shared;
    o->ClipOffset = kClipOffset;
    o->ClipZone = kClipZone;
    apply_env(o);
  }
  return top;
}

SFXOBJ* SetSvxObject(int* DataAdrs) {
  int* motion = entry(DataAdrs, SVX_MOTION);
  const int joints = empty(motion) ? 0 : reinterpret_cast<const SFXCOORDINF*>(entry(motion, 0))->CoordNum;
  if (joints > SFX_COORD_MAX) {
    std::printf("SetSvxObject: %d joints (%d at most)\n", joints, SFX_COORD_MAX);
    return nullptr;
  }
  // These are the same three pieces as for a static or jointed record, but without PARTS, since a
  // VU1 model keeps its geometry in its own data.
  const size_t size = round16(sizeof(SFXOBJ)) + round16(sizeof(MOTION)) + round16((1 + joints) * sizeof(COORD));
  SFXOBJ* o = new_block(size);
  if (!o) return nullptr;
  o->pObjTop = o;
  o->pObjSub = nullptr;
  o->SvxAdrs = reinterpret_cast<u32*>(entry(DataAdrs, SVX_DATA));
  o->GmsAdrs = reinterpret_cast<u32*>(entry(DataAdrs, SVX_GMS));
  auto* at = align16<u_long128>(o + 1);
  // A VU1 model without motion data gets a base coordinate alone.
  if (empty(motion)) {
    SetSfxActSimple(at, o);
  } else {
    SetSfxAct(at, o, reinterpret_cast<u_long128*>(motion));
  }
  int* work = entry(DataAdrs, SVX_WORK);
  o->SvxWorkAdrs = reinterpret_cast<u32*>(work);
  o->ClipOffset = kClipOffset;
  o->ClipZone = kClipZone;
  o->Condition = o->Flag = 1;
  o->Pause = 0;
  o->ClipFlag = 1;
  unit_scale(o);
  default_lights(o);
  o->OutLineFlag = 0;
  o->GmsTransType = 1;
  o->Cbp = o->ClutNum0 = o->ClutNum1 = 0;
  o->ClutWeight = 0.0f;
  o->pMime = nullptr;
  o->MotionSyncFlag = 0;
  // The decode state is kept in the container's work entry, not in the object. A second object
  // built from the same container finds -1 here and skips the decoding.
  if (work[SVX_DECODED_OFFSET / 4] == 0) {
    ts_decode_pmVU1(reinterpret_cast<TSVU1OBJ*>(work), o->SvxAdrs, o->GmsAdrs, svx_entry_bytes(DataAdrs, SVX_DATA),
                    svx_entry_bytes(DataAdrs, SVX_GMS));
    work[SVX_DECODED_OFFSET / 4] = -1;
  }
  return o;
}

void EraseSfxObject(SFXOBJ* pObj) {
  // One call releases the whole chain, because the records share a block. It must be given the top
  // record, whose address is the one GetMem returned.
  if (pObj) OpenMem(reinterpret_cast<int*>(pObj));
}

// Fills one record and its parts from geometry data and returns the bytes used, rounded to 16.
// Offsets in the part table count from the start of the geometry. The buffer must be zeroed
// beforehand, since fields that a part type lacks are not written.
int SetSfxWork(u_long128* DataBuff, int* SfxAdrs) {
  auto* o = reinterpret_cast<SFXOBJ*>(DataBuff);
  const auto* header = reinterpret_cast<const TYPE_SFX_HEADER*>(SfxAdrs);
  u8* geom = bytes(SfxAdrs);
  o->pParts = align16<PARTS>(o + 1);
  o->PartsNum = header->parts_num;
  o->scale = header->scale;
  o->ClipFlag = 1;
  unit_scale(o);
  default_lights(o);
  o->LineEnv.partsmax = static_cast<u32>(o->PartsNum - 1);
  o->OutLineFlag = 1;
  o->GmsTransType = 1;
  u32 cbp = kNoCbp;
  for (int k = 0; k < o->PartsNum; ++k) {
    PARTS& part = o->pParts[k];
    const u8* row = geom + sizeof(TYPE_SFX_HEADER) + k * sizeof(TYPE_PARTS_TBL);
    TYPE_PARTS_TBL t;
    // Copying the row out avoids relying on its address being aligned for the 64-bit TEX0 value.
    std::memcpy(&t, row, sizeof t);
    part.coord_id = 0;
    part.GmsAdr = nullptr;
    // A part of another type stays unfilled; its type alone tells the draw to
    // pass it by.
    part.type = t.type;
    if (t.type != SFX_PARTS_FIX && t.type != SFX_PARTS_SKIN && t.type != SFX_PARTS_MIME) continue;
    if (t.type != SFX_PARTS_FIX) {
      part.jblock_num = t.jblock_num;
      part.jblock_adrs = reinterpret_cast<int*>(geom + t.jblock_adrs);
    }
    part.vert_num = t.vert_num;
    part.norm_num = t.norm_num;
    part.uv_num = t.uv_num;
    part.prim_num = t.strip_num;
    part.gs_tex0 = t.gs_tex0;
    part.sfx_adrs = SfxAdrs;
    part.uv_adrs = reinterpret_cast<int*>(geom + t.uv_adrs);
    part.prim_adrs = reinterpret_cast<int*>(geom + t.strip_adrs);
    part.vert_adrs = reinterpret_cast<int*>(geom + t.vert_adrs);
    part.norm_adrs = reinterpret_cast<int*>(geom + t.norm_adrs);
    // CBP sits in bits 37 to 50 of TEX0. The lowest one among the parts becomes the base of the
    // live CLUT page: parts with 0x2A20 and 0x2A00 give 0x2A00.
    const u32 part_cbp = static_cast<u32>(t.gs_tex0 >> 37) & 0x3FFF;
    if (part_cbp < cbp) cbp = part_cbp;
  }
  o->Cbp = static_cast<u16>(cbp);
  o->ClutNum0 = o->ClutNum1 = 0;
  o->ClutWeight = 0.0f;
  o->MotionSyncFlag = 0;
  o->SvxAdrs = o->SvxWorkAdrs = nullptr;
  // Runs last because it copies each part's gs_tex0 into its GS packet.
  PartsEnvInit(o);
  return static_cast<int>(round16(static_cast<size_t>(bytes(o->pParts + o->PartsNum) - bytes(o))));
}

// Prebuilds the drawing registers of each part for GS context 2. A change of gs_tex0 after this
// needs another call to reach the packet.
void PartsEnvInit(SFXOBJ* pObj) {
  for (int k = 0; k < pObj->PartsNum; ++k) {
    PARTS& part = pObj->pParts[k];
    u64* q = reinterpret_cast<u64*>(part.GsEnv);
    q = gspk::gif_ad(q, 7, false);
    q = gspk::ad(q, SCE_GS_TEX0_2, part.gs_tex0);
    q = gspk::ad(q, SCE_GS_TEX1_2, 0x60);              // bilinear both ways
    q = gspk::ad(q, SCE_GS_TEST_2, 0x50003);           // alpha always, depth greater or equal
    q = gspk::ad(q, SCE_GS_ALPHA_2, 0x7F00000064ull);  // (Cs - Cd) x FIX + Cd, FIX 0x7F
    q = gspk::ad(q, SCE_GS_ZBUF_2, 0x3A00008C);        // page 0x8C, 16-bit signed, writes on
    q = gspk::ad(q, SCE_GS_FBA_2, 1);
    gspk::ad(q, SCE_GS_CLAMP_2, 0);
    // Counts the quadwords written: one GIF tag and seven registers. It has to change along with
    // the list above.
    part.GsEnvInd = 8;
  }
}

// Expects the top record, as the condition is read from pObj and the walk goes only forward. VU1
// models and static models return early on paths of their own.
void ModelDraw(SFXOBJ* pObj) {
  if (!pObj || !pObj->pMot) return;
  if (pObj->SvxAdrs) {
    if (pObj->ClipFlag && SfxObjBallClipCheck(pObj)) return;
    GetMotion(pObj);
    ts_draw_pmVU1(reinterpret_cast<TSVU1OBJ*>(pObj->SvxWorkAdrs.get()), pObj->pMot->CoordNum, SfxLsMtx, SfxLcLightMtx,
                  reinterpret_cast<FMATRIX*>(pObj->pLightColor.get()));
    return;
  }
  // No joints means no motion to evaluate and no sub-records, so this path ignores Condition and
  // makes no clip test here.
  if (pObj->pMot->CoordNum == 0) {
    if (pObj->GmsTransType == 1) {
      if (u_long128* images = gms_entry(pObj, SFX_GMS_IMAGE)) send_gms(images);
    }
    GetSimpleSfxMatrix(pObj);
    SfxDrawOutLine(pObj);
    if (pObj->ObjNum == SFX_TORNADO_MODEL) DrawTornado(pObj);
    return;
  }
  const u32 cond = condition_mask(pObj);
  const MOTION* last_mot = nullptr;
  const MIME* last_mime = nullptr;
  for (SFXOBJ* o = pObj; o; o = o->pObjSub) {
    if ((o->Flag & cond) == 0) continue;
    if (o->ClipFlag && SfxObjBallClipCheck(o)) continue;
    // The per-joint matrices are global, so neighbouring records with one motion can share a
    // single evaluation. A record with a different motion overwrites them and must be evaluated
    // just before it is drawn.
    if (o->pMot.get() != last_mot) {
      if (SfxActValid(o->pMot)) {
        GetMotion(o);
      } else {
        // The action names no entry: the pose of the last evaluation is drawn.
        std::printf("MotionNumberError!!! %d %d\n", pObj->ObjNum, o->pMot->ActNum);
        GetMotionSimple(o);
      }
      last_mot = o->pMot;
    }
    if (o->pMime.get() != last_mime) {
      MimeWork(pObj);
      last_mime = o->pMime;
    }
    // With another transfer type nothing is uploaded, and the textures must already be in GS
    // memory.
    if (o->GmsTransType == 1) {
      if (u_long128* images = gms_entry(o, SFX_GMS_IMAGE)) send_gms(images);
      if (count_of(reinterpret_cast<int*>(o->GmsAdrs.get())) >= 2) {
        // Follows the main images so that textures tied to the current frame replace them. It also
        // needs GetMotion to have run, since it reads the block's frame position.
        SetSyncTex(o);
        u_long128* cluts = gms_entry(o, SFX_GMS_CLUT);
        if (!empty(reinterpret_cast<int*>(cluts))) {
          // The variations must be in GS memory before MixClut copies from them into the live
          // page.
          send_gms(cluts);
          MixClut(o->Cbp, o->ClutNum0, o->ClutNum1, o->ClutWeight);
        }
      }
    }
    SfxDrawOutLine(o);
  }
}

// Like the setters below that loop, this starts at the record it is given. Passing a sub-record
// leaves the ones before it unchanged.
void SetObjScale(SFXOBJ* pObj, FVECTOR* ScaleVector) {
  for (SFXOBJ* o = pObj; o; o = o->pObjSub) sceVu0CopyVector(o->ScaleVector, *ScaleVector);
}

void SetObjGmsTransType(SFXOBJ* pObj, int type) {
  for (SFXOBJ* o = pObj; o; o = o->pObjSub) o->GmsTransType = static_cast<s16>(type);
}

void SetObjClipFlag(SFXOBJ* pObj, int flag) {
  for (SFXOBJ* o = pObj; o; o = o->pObjSub) o->ClipFlag = static_cast<s16>(flag);
}

void SetObjNormalLight(SFXOBJ* pObj, FMATRIX* NormalLight) {
  for (SFXOBJ* o = pObj; o; o = o->pObjSub) o->pNormalLight = NormalLight;
}

void SetObjLightColor(SFXOBJ* pObj, FMATRIX* LightColor) {
  for (SFXOBJ* o = pObj; o; o = o->pObjSub) o->pLightColor = LightColor;
}

void SetObjClipZone(SFXOBJ* pObj, float offset, float zone) {
  for (SFXOBJ* o = pObj; o; o = o->pObjSub) {
    o->ClipOffset = offset;
    o->ClipZone = zone;
  }
}

void SetObjShadow(SFXOBJ* pObj, int Type, float Size, float Offset, float Range) {
  for (SFXOBJ* o = pObj; o; o = o->pObjSub) {
    o->ShadowType = Type;
    o->ShadowSize = Size;
    o->ShadowOffset = Offset;
    o->ShadowRange = Range;
  }
}

void SetSfxVariationClut(SFXOBJ* pObj, u_int ClutNum0, u_int ClutNum1, float Weight) {
  for (SFXOBJ* o = pObj; o; o = o->pObjSub) {
    o->ClutNum0 = static_cast<u16>(ClutNum0);
    o->ClutNum1 = static_cast<u16>(ClutNum1);
    o->ClutWeight = Weight;
  }
}

// Both the part modes and the status table have to change, as each holds the outline state
// separately. The model's environment data are not touched.
void SetObjOutlineOff(SFXOBJ* pObj) {
  for (SFXOBJ* o = pObj; o; o = o->pObjSub) {
    for (int j = 0; j < o->PartsNum; ++j) o->pParts[j].OutLine = SFX_OUTLINE_OFF;
    o->LineEnv.status = OutLineStatusErase;
    o->OutLineFlag = 0;
  }
}

// Sets the passed record alone. Drawing and GetActiveSfx read the top's value, so a sub-record's
// Condition has no effect on them.
void SetObjCondition(SFXOBJ* pObj, short Condition) {
  if (pObj) pObj->Condition = static_cast<u32>(static_cast<s32>(Condition));
}

void SetObjPause(SFXOBJ* pObj, u_int flag) {
  if (pObj) pObj->Pause = static_cast<s16>(flag);
}

void SetObjAllPause(int flag) { SfxAllPause = flag; }

void SetObjSubScale(SFXOBJ*, float) {}

// Any record of the object will do as the argument, since the search restarts at the top. The
// first match wins: Condition 0x6 returns record 1, not record 2. Null means that no record is
// selected.
SFXOBJ* GetActiveSfx(SFXOBJ* pObj) {
  if (!pObj) return nullptr;
  SFXOBJ* top = pObj->pObjTop;
  const u32 cond = condition_mask(top);
  for (SFXOBJ* o = top; o; o = o->pObjSub) {
    if ((o->Flag & cond) == o->Flag) return o;
  }
  return nullptr;
}

// Unlike GetActiveSfx, this starts at pObj itself and takes the full 32-bit mask from the caller,
// so bits from 16 up can be asked for one by one.
SFXOBJ* GetFlagObjPtr(SFXOBJ* pObj, u_int Condition) {
  for (SFXOBJ* o = pObj; o; o = o->pObjSub) {
    if ((o->Flag & Condition) == o->Flag) return o;
  }
  return nullptr;
}

// Joint matrices carry no object scale, so it is applied here about the base: into base space,
// scale, and back. With an unrotated base at x 10, scale 2 and a joint at x 13, the offset 3
// becomes 6 and the result is 16. The joint positions are those of the last evaluation.
void GetObjMatrixTrans(SFXOBJ* pObj, int num, FVECTOR* DistVector) {
  if (!pObj || !pObj->pMot) return;
  const MOTION* m = pObj->pMot;
  FMATRIX& b = m->pBaseCoord->Mtx;
  FMATRIX s, inv, about_base;
  GetScaleMtx(s, &pObj->ScaleVector);
  // This libvu0 routine inverts rotation and translation only, so the base matrix must not contain
  // a scale.
  sceVu0InversMatrix(inv, b);
  sceVu0MulMatrix(about_base, s, inv);
  sceVu0MulMatrix(about_base, b, about_base);
  // A joint the motion does not have gives the base position.
  const float* t = num >= 0 && num < m->CoordNum ? m->pCoord[num].Mtx[3] : b[3];
  FVECTOR p = {t[0], t[1], t[2], 1.0f};
  sceVu0ApplyMatrix(*DistVector, about_base, p);
  (*DistVector)[3] = 1.0f;
}

// Returns the shadow type and fills x, y, z with size, offset and range, each times the largest
// scale. The w component is left alone, and a null object leaves the whole vector unwritten.
int GetObjShadowData(SFXOBJ* pObj, FVECTOR* TmpVec) {
  if (!pObj) return 0;
  const float s = largest_scale(pObj);
  (*TmpVec)[0] = pObj->ShadowSize * s;
  (*TmpVec)[1] = pObj->ShadowOffset * s;
  (*TmpVec)[2] = pObj->ShadowRange * s;
  return pObj->ShadowType;
}

// Returns 1 when the ball is wholly off screen and 0 when the object should be drawn, which
// includes a missing object or motion.
int SfxObjBallClipCheck(SFXOBJ* pObj) {
  if (!pObj || !pObj->pMot) return 0;
  const float s = largest_scale(pObj);
  FMATRIX m, t;
  sceVu0UnitMatrix(t);
  // Moves the ball's centre along the base's own y axis, so it follows the base when that turns.
  t[3][1] = pObj->ClipOffset;
  sceVu0MulMatrix(m, pObj->pMot->pBaseCoord->Mtx, t);
  sceVu0MulMatrix(m, Scr.WvMtx, m);
  // The ball is round on screen: its centre in view space, scaled alone.
  for (int r = 0; r < 3; ++r) {
    // Replacing the rotation with a uniform scale lines the test points up with the view axes.
    // Zone 50 at scale 1.5 gives a radius of 75.
    for (int i = 0; i < 4; ++i) m[r][i] = r == i ? s : 0.0f;
  }
  sceVu0MulMatrix(m, Scr.VsMtx, m);
  const float z = pObj->ClipZone;
  const FVECTOR pts[5] = {{z, 0, 0, 1}, {-z, 0, 0, 1}, {0, z, 0, 1}, {0, -z, 0, 1}, {0, 0, z, 1}};
  IVECTOR v[5];
  for (int i = 0; i < 5; ++i) sceVu0RotTransPers(v[i], m, pts[i], 1);
  // Each edge is tested against the ball's opposite extreme: it is off to the left only when its
  // rightmost point is left of the edge. The limits span 1728 to 2368 across and 1920 to 2176
  // down, a 640 x 256 screen.
  if (v[0][0] < kClipLeft || v[1][0] > kClipRight || v[2][1] < kClipTop || v[3][1] > kClipBottom) return 1;
  // The unsigned cast turns a negative depth into a huge value, so one comparison rejects both
  // ends of the 24-bit range.
  return static_cast<u32>(v[4][2]) > kClipFar ? 1 : 0;
}

void SetSfxMotionSync(SFXOBJ* pObj0, SFXOBJ* pObj1) {
  if (!pObj0 || !pObj1) return;
  const SFXOBJ* t0 = pObj0->pObjTop;
  const SFXOBJ* t1 = pObj1->pObjTop;
  // Only the top records are compared; a difference in joint or part count leaves both objects as
  // they were.
  if (t0->pMot->CoordNum != t1->pMot->CoordNum || t0->PartsNum != t1->PartsNum) return;
  for (SFXOBJ *a = pObj0, *b = pObj1; a && b; a = a->pObjSub, b = b->pObjSub) {
    // The motion is shared, not copied, and brings its base coordinate with it, so pObj0 is also
    // drawn where pObj1 stands. The block of pObj1 must outlive this link.
    a->pMot = b->pMot;
    a->MotionSyncFlag = 1;
  }
}

namespace {

// The copy strip of MixClut: variation n (64 x 32 texels at u = 64 n) over
// the live page.
u64* clut_strip(u64* q, int n) {
  q = gspk::gif_packed(q, 4, true, 0x35C, gspk::regs(SCE_GS_RGBAQ, SCE_GS_UV, SCE_GS_XYZ2));  // RGBAQ, UV, XYZ2
  // UV has four fraction bits, and the 8 adds half a texel to sample texel centres. For n = 2 this
  // is 2056, or 128.5 texels.
  const u32 u0 = static_cast<u32>(64 * n * 16 + 8);
  const u32 uv[4][2] = {{u0, 8}, {u0 + 64 * 16, 8}, {u0, 32 * 16 + 8}, {u0 + 64 * 16, 32 * 16 + 8}};
  const u32 xy[4][2] = {{0, 0}, {64 * 16, 0}, {0, 32 * 16}, {64 * 16, 32 * 16}};
  for (int i = 0; i < 4; ++i) {
    // 0x80 is the neutral colour under modulate, so the texels are copied unchanged.
    const u32 rgba[4] = {0x80, 0x80, 0x80, 0x80};
    std::memcpy(q, rgba, 16);
    const u32 w_uv[4] = {uv[i][0], uv[i][1], 0, 0};
    std::memcpy(q + 2, w_uv, 16);
    const u32 w_xy[4] = {xy[i][0], xy[i][1], 0, 0};
    std::memcpy(q + 4, w_xy, 16);
    // Three registers of 16 bytes each make six 64-bit words per vertex.
    q += 6;
  }
  return q;
}

// 13 quadwords: the GIF tag and four vertices of three registers. It serves as the DMA count, so
// it must match what clut_strip writes.
constexpr int kStripQwc = 1 + 4 * 3;

}  // namespace

// Renders into the live CLUT page as if it were a frame buffer: variation Num0 is copied over it,
// then Num1 is blended on top by Weight.
void MixClut(u_short Cbp, int Num0, int Num1, float Weight) {
  const u64 cbp = Cbp;
  alignas(16) u64 env[2 * 12];
  u64* q = gspk::dma_tag(env, gspk::DMA_END, 11);
  q = gspk::gif_ad(q, 10, true);
  // FRAME counts in pages of 32 blocks while CBP counts blocks, hence the shift: 0x2A00 becomes
  // page 0x150. The low five bits are lost, so the live CLUT must start on a page.
  q = gspk::ad(q, SCE_GS_FRAME_2, (cbp >> 5) | u64{10} << 16);
  q = gspk::ad(q, SCE_GS_XYOFFSET_2, 0);
  q = gspk::ad(q, SCE_GS_SCISSOR_2, u64{2047} << 16 | u64{2047} << 48);
  // The variations: 32-bit texels from the page behind the live one, 64 wide,
  // 512 x 32, RGBA, modulate, CLD 1.
  q = gspk::ad(q, SCE_GS_TEX0_2,
               (cbp + 0x20) | u64{1} << 14 | u64{9} << 26 | u64{5} << 30 | u64{1} << 34 | u64{1} << 61);
  q = gspk::ad(q, SCE_GS_TEX1_2, 0);
  q = gspk::ad(q, SCE_GS_TEST_2, 0x30003);
  q = gspk::ad(q, SCE_GS_ALPHA_2, 0x80000000A8ull);  // source x 128 / 128
  q = gspk::ad(q, SCE_GS_TEXA, 0x4000000040ull);
  q = gspk::ad(q, SCE_GS_FBA_2, 0);
  gspk::ad(q, SCE_GS_PABE, 0);
  SfxSendGif(env);

  alignas(16) u64 strip[2 * (2 + kStripQwc)];
  clut_strip(gspk::dma_tag(strip, gspk::DMA_END, kStripQwc), Num0);
  SfxSendGif(strip);

  if (Weight != 0.0f) {
    alignas(16) u64 mix[2 * (3 + kStripQwc)];
    q = gspk::dma_tag(mix, gspk::DMA_END, 2 + kStripQwc);
    q = gspk::gif_ad(q, 1, false);
    // Weight goes into FIX, where 128 stands for 1: 0.5 gives 64, an even mix, and 1 replaces Num0
    // entirely. FIX has eight bits, so Weight must stay from 0 to below 2.
    q = gspk::ad(q, SCE_GS_ALPHA_2, static_cast<u64>(static_cast<int>(Weight * 128.0f)) << 32 | 0x64);
    clut_strip(q, Num1);
    SfxSendGif(mix);
  }
  // The copy has changed frame, scissor and blending registers that later drawing uses.
  SetDefaultDrawEnv();
}

// Sends the textures that the base action assigns to its current frame and returns how many were
// sent.
int SetSyncTex(SFXOBJ* pObj) {
  const MOTION* m = pObj ? pObj->pMot.get() : nullptr;
  if (!m || m->CoordNum == 0) return 0;
  const MBLOCK& b = m->Mb[m->BaseIndex & 3];
  const ACT_HEADER* h = b.pAct;
  if (!h || h->TexAddrs == 0) return 0;
  // The first byte is the number of slots per frame, followed by one row of that many bytes for
  // each frame. With 2 slots, frame 5 starts at byte 1 + 5 x 2 = 11.
  const u8* table = reinterpret_cast<const u8*>(h) + h->TexAddrs;
  const int n = table[0];
  if (n == 0) return 0;
  int f = static_cast<int>(b.MotionCnt);
  if (f < 0) f = 0;
  // Holds the last row when the position reaches or passes the action's length, so the read stays
  // inside the table.
  if (h->FlameNum > 0 && f >= h->FlameNum) f = h->FlameNum - 1;
  const u8* row = table + 1 + f * n;
  int sent = 0;
  for (int k = 0; k < n; ++k) {
    if (row[k] == 0) continue;
    // A slot value of 0 means no texture, and value v picks container entry v + 1, so 1 picks
    // entry 2. Numbers beyond the container come back null and are not counted.
    if (u_long128* image = gms_entry(pObj, row[k] + 1)) {
      send_gms(image);
      ++sent;
    }
  }
  return sent;
}
