/*
 * Sets up the effect package for an area, keeps its per-frame state and gives effects their GS
 * context-2 drawing state. cvAreaInit rebuilds the models first and starts the placed effects
 * last. In a frame, cvEffectMain calls corvy_sys::Update, which picks the draw environment behind
 * env2; cvEff2Begin then sends that environment and draws the shadows. Packets sent from here are
 * built at the start of the scratchpad and waited for, so one packet at a time owns that memory.
 */
#include "effects/framework/cveffect.h"

#include <cmath>
#include <cstdio>

#include "effects/environment/cvbubblea.h"
#include "effects/environment/cvenv.h"
#include "effects/environment/cvenvpend.h"
#include "effects/environment/cvlightninga.h"
#include "effects/environment/cvraina.h"
#include "effects/feedback/cv_aura_a.h"
#include "effects/feedback/cv_eb_mono_a.h"
#include "effects/feedback/cv_elvil_a.h"
#include "effects/feedback/cv_enemywave_a.h"
#include "effects/feedback/cv_itemptcl_a.h"
#include "effects/feedback/cv_itemptcl_b.h"
#include "effects/feedback/cv_kazedama_b.h"
#include "effects/feedback/cv_shabon_a.h"
#include "effects/feedback/cv_switch_a.h"
#include "effects/feedback/cvfbpend.h"
#include "effects/fire/cvbosshita.h"
#include "effects/fire/cvcorea.h"
#include "effects/fire/cvexp01.h"
#include "effects/fire/cvfire.h"
#include "effects/fire/cvfiresp.h"
#include "effects/fire/cvhahena.h"
#include "effects/fire/cvhanabi.h"
#include "effects/fire/cvshougrda.h"
#include "effects/fire/cvsmokeb.h"
#include "effects/framework/cvareainit.h"
#include "effects/framework/cvcontainer.h"
#include "effects/framework/cvdata.h"
#include "effects/framework/cvflaer.h"
#include "effects/framework/cvlensflaer.h"
#include "effects/framework/cvpteffect.h"
#include "effects/framework/cvshadow.h"
#include "effects/framework/cvsupport.h"
#include "effects/framework/cvtexmanager.h"
#include "events/tsevent.h"
#include "platform/dma/libdma.h"
#include "render/gspacket.h"
#include "render/packet.h"
#include "stage/ugswitch.h"
#include "system/debugtext.h"
#include "system/gamework.h"
#include "system/memory.h"
#include "system/stagedata.h"
#include "system/steptrace.h"

namespace corvy_sys {
CFMatrix camrev;
CFVector camcheck;
CFVector taki_offset;
CFVector taki_scroll;
_objwork* pirwen[2];
sceGsDrawEnv2* env2 = &GameGbl.db.draw02;
kPadDATA* kpd0;
kPadDATA* kpd1;
}  // namespace corvy_sys

namespace {

// The 640 x 224 picture centred on (2048, 2048), corners in 12.4.
constexpr u64 kScreenTopLeft = 0x79006c00;      // x 0x6c00, y 0x7900, z 0
// Y sits above X in the low 32 bits, in sixteenths of a pixel: 0x9400 - 0x6c00 is 10240, or 640
// pixels, and 0x8700 - 0x7900 is 3584, or 224 lines.
constexpr u64 kScreenBottomRight = 0x87009400;  // x 0x9400, y 0x8700
constexpr u32 kScreenX0 = 0x6c00, kScreenY0 = 0x7900, kScreenX1 = 0x9400, kScreenY1 = 0x8700;
constexpr u64 kSpriteAbeCtxt2 = 0x246;  // sprite, alpha blending, context 2

// Context-2 values of the effect pass.
constexpr u64 kEffAlpha = 0x48;       // (Cs - 0) * As + Cd: additive
constexpr u64 kEffZbuf = 0x0a00008c;  // page 0x8c, signed 16-bit Z, writes on
// kEffZbuf with bit 32, the Z write mask, set: page and format stay, and depth is no longer
// written.
constexpr u64 kZbufMasked = 0x10a00008c;
constexpr u64 kEffTest = 0x70000;  // no alpha test, Z GREATER
constexpr u64 kEffTex1 = 0x60;     // bilinear both ways
constexpr u64 kEffClamp = 0;       // repeat

// Debug counters of the frame hook; nothing changes them.
int exp_id = -1;
int exp_count = -1;

// A sum as the vector unit forms it: rounded toward zero. The waterfall
// scroll accumulates this way, so it wraps one frame after its 125th step
// (just under 1.0 there) to about one step.
float vu_add(float a, float b) {
  const double exact = static_cast<double>(a) + static_cast<double>(b);
  // The cast rounds to nearest, so the result may lie further from zero than the sum. Stepping one
  // float back toward zero then gives the truncated value, for either sign.
  float r = static_cast<float>(exact);
  if (std::fabs(static_cast<double>(r)) > std::fabs(exact)) r = std::nextafter(r, 0.0f);
  return r;
}

bool end_screen() { return VisionIsEndScreen(GameGbl.vision); }

void print5(short x, short y, const char* format, auto... args) {
  UgPrint(5, x, y, scr_p[5], const_cast<char*>(format), args...);
}

// The packet must be in the scratchpad. Returning only when the GIF channel is idle lets the next
// packet reuse the same memory; otherwise it would overwrite data still being sent.
void send_and_wait(CGifPacket& pk) {
  pk.SendFromSPAD();
  sceDmaSync(DmaChGIF, 0, 0);
}

}  // namespace

// Scissor, frame and offset follow env2 and so change with the buffer drawn; the other six values
// are fixed. cvAlphaFill appends this after its own drawing to restore the pass's state.
void cvSetEff2GsEnv(CGifPacket* pp) {
  const sceGsDrawEnv2& e = *corvy_sys::env2;
  pp->Add(SCE_GS_FBA_2, 0);
  pp->Add(SCE_GS_SCISSOR_2, gspk::reg(e.scissor2));
  pp->Add(SCE_GS_FRAME_2, gspk::reg(e.frame2));
  pp->Add(SCE_GS_XYOFFSET_2, gspk::reg(e.xyoffset2));
  pp->Add(SCE_GS_ALPHA_2, kEffAlpha);
  pp->Add(SCE_GS_ZBUF_2, kEffZbuf);
  pp->Add(SCE_GS_TEST_2, kEffTest);
  pp->Add(SCE_GS_TEX1_2, kEffTex1);
  pp->Add(SCE_GS_CLAMP_2, kEffClamp);
  pp->Terminate(gspk::GIF_AD, 1, 0);
}

// Restarts the waterfall scroll with each area set-up. At 0.008 per frame, y needs 125 unpaused
// frames for one whole texture; x stands still.
void corvy_sys::Initialize() {
  taki_offset.Set(0.0f, 0.0f, 0.0f, 0.0f);
  taki_scroll.Set(0.0f, 0.008f, 0.0f, 0.0f);
}

void corvy_sys::Update() {
  const FVECTOR& ang = GameGbl.cam.ang;
  // Rotations by the negated angles, applied X, then Y, then Z, undo a rotation applied Z, then Y,
  // then X. The order of the calls matters.
  sceVu0UnitMatrix(camrev);
  sceVu0RotMatrixX(camrev, camrev, -ang[0]);
  sceVu0RotMatrixY(camrev, camrev, -ang[1]);
  sceVu0RotMatrixZ(camrev, camrev, -ang[2]);

  pirwen[0] = cvGetPirwen();
  // Buffers alternate by frame parity: fr = 8 gives 7 & 1 = 1 and draw12, fr = 9 gives 0 and
  // draw02. cvSetEff2GsEnv depends on this choice.
  env2 = ((GameGbl.fr - 1) & 1) ? &GameGbl.db.draw12 : &GameGbl.db.draw02;

  const FVECTOR& cam = GameGbl.cam.posi;
  // Straight-line distance since the last call. A move of (30, 40, 0) measures exactly 50 and does
  // not count as a cut; the test needs more than that.
  const float dx = camcheck.x - cam[0], dy = camcheck.y - cam[1], dz = camcheck.z - cam[2];
  if (std::sqrt(dx * dx + dy * dy + dz * dz) > CUT_DISTANCE) RV_STEP(cvInitCameraEffect());
  camcheck.Set(cam[0], cam[1], cam[2], cam[3]);

  if (GameGbl.pause_flag == 0) {
    taki_offset.x = vu_add(taki_offset.x, taki_scroll.x);
    taki_offset.y = vu_add(taki_offset.y, taki_scroll.y);
    taki_offset.z = vu_add(taki_offset.z, taki_scroll.z);
    taki_offset.w = vu_add(taki_offset.w, taki_scroll.w);
  }
  // One subtraction is enough while a step is no larger than 1.0. The test is strict, so exactly
  // 1.0 stays, and about 1.008 becomes 0.008. Values below zero are not wrapped.
  if (taki_offset.x > 1.0f) taki_offset.x -= 1.0f;
  if (taki_offset.y > 1.0f) taki_offset.y -= 1.0f;
}

// The parameters hide the namespace's variables of the same names, hence the qualified
// assignments. On the end screen the state keeps its last values.
void cvEffectMain(kPadDATA* kpd0, kPadDATA* kpd1) {
  if (end_screen()) return;
  corvy_sys::Update();
  corvy_sys::kpd0 = kpd0;
  corvy_sys::kpd1 = kpd1;
  print5(1, 3, "VISION %d-%d", GameGbl.vision >> 8, GameGbl.vision & 0xff);
  print5(1, 4, "exp_id=%d count=%d", exp_id, exp_count);
  // Switch group 5 stops the rain, outside event scenes.
  if (ts_pt_check() == 0 && (UgGetSwitchID() & 0xff) == UgGetSwIDTop(5)) RV_STEP(cvDeleteRainA());
}

// Sets the pass's state before anything is drawn in it. On the end screen it returns early, so the
// shadow matrix table is not cleared there either.
void cvEff2Begin() {
  if (end_screen()) return;
  CGifPacket pk;
  pk.Init(ee_ptr<void>(ee::kScratchBase));
  cvSetEff2GsEnv(&pk);
  send_and_wait(pk);
  cvDrawAllShadows();
  cvClearShadowMatrixTable();
}

void cvEff2End() {}

void cvAlphaFill(int alpha) {
  CGifPacket pk;
  pk.Init(ee_ptr<void>(ee::kScratchBase));
  // This state serves the fill only: depth neither rejects a pixel nor gets written, so every
  // pixel inside the scissor takes the new alpha, and blending touches colour but not alpha.
  pk.Add(SCE_GS_ZBUF_2, kZbufMasked);
  pk.Add(SCE_GS_ALPHA_2, 0x4a);    // result = Cd: the colour stays
  pk.Add(SCE_GS_TEST_2, 0x30000);  // Z test ALWAYS
  pk.Terminate(gspk::GIF_AD, 1, 0);
  // Alpha is the top byte of the 32-bit colour: 0x80 gives 0x80000000. Higher bits are shifted
  // out, so 0x180 also fills with 0x80. The sprite takes the current colour, so this precedes the
  // vertices.
  pk.Add(SCE_GS_RGBAQ, static_cast<u64>(static_cast<u32>(alpha) << 24));
  pk.Add(SCE_GS_XYZ2, kScreenTopLeft);
  pk.Add(SCE_GS_XYZ2, kScreenBottomRight);
  pk.Terminate(gspk::GIF_AD, 1, kSpriteAbeCtxt2);
  cvSetEff2GsEnv(&pk);
  send_and_wait(pk);
}

// Only appends to pp; sending it, and restoring the state afterwards, is left to the caller. Each
// channel adds colour * A / 128: 200 with A = 64 adds 100, and A = 128 adds the full colour.
void cvScreenFlush(CGifPacket* pp, int* color) {
  pp->Add(SCE_GS_ZBUF_2, kZbufMasked);
  pp->Add(SCE_GS_ALPHA_2, kEffAlpha);
  pp->Add(SCE_GS_TEST_2, 0x33001);  // alpha test NEVER writing colour only; Z ALWAYS
  pp->Terminate(gspk::GIF_AD, 1, 0);
  // The sprite is flat, so the second vertex's colour is the one drawn.
  const u32 corner[2][2] = {{kScreenX0, kScreenY0}, {kScreenX1, kScreenY1}};
  for (const auto& c : corner) {
    pp->Put(static_cast<u32>(color[0]), static_cast<u32>(color[1]), static_cast<u32>(color[2]),
            static_cast<u32>(color[3]));
    pp->Put(c[0], c[1], 0, 0);
  }
  pp->Terminate(SCE_GS_RGBAQ | SCE_GS_XYZ2 << 4, 2, kSpriteAbeCtxt2);
}

void cvEffectInit() {
  if (fontDispID == 5) std::printf("corvy > initializing effect env...\n");
  cvStageInitA();
  cvStageInitB();
  cvAreaInit();
}

// The area's effect set-up: every effect's per-area models rebuilt in fresh
// main-buffer blocks, singletons forgotten, the area's placed effects
// started. The end screen keeps no effects: everything the set-up points at
// is forgotten there, as its blocks belong to the area before.
void cvAreaInit() {
  if (end_screen()) {
    cvClearAreaPointers();
    return;
  }
  CTexManager& tm = *CTexManager::Instance();
  corvy_sys::Initialize();
  CDistortionContainer::Initialize();
  cvInitLensFlaer(nullptr);
  cvInitJigen();
  cvInitFireB();
  cvInitSmokeA(0);
  cvMakeModel(CParticleSmokeB::ptclModelData, "CParticleSmokeB", 1, [](auto* m) { m->Init(20, 19); });
  CObjCoreA::Initialize();
  CObjSonicA::Initialize();
  cvInitExp00();
  cvMakeModel(CParticleExp01::ptclModelData, "CParticleExp01", 1, [](auto* m) { m->Init(20, 19); });
  cvMakeBillBoards(CParticleExp01::ptclModelData2, "CParticleExp01", {23});
  cvInitHahenA();
  cvInitShougrdA();
  cvInitHamonA();
  cvInitKazedamaA();
  cvInitKazedamaB();
  cvInitFireSP();
  cvMakeBillBoards(CParticleHanabiB::ptclModelData, "CParticleHanabiB", {17});
  cvMakeModel(CObjHanabiA::m_speed_tbl, "CObjHanabiA", CObjHanabiA::N_SPEED, [](CFVector* t) {
    const int n = cvMakeSpeedTable(t, CObjHanabiA::N_SPEED, 0.2416609f, 0.4833218f);
    if (fontDispID == 5) std::printf("corvy > CObjHanabiA : particle num..%d\n", n);
  });
  CObjEbWaveA::Initialize();
  CParticleEbMonoA::Initialize();
  cvMakeBillBoards(CParticleTsumujiA::ptclModelData, "CParticleTsumujiA", {16});
  cvMakeBillBoards(CParticleKiryuA::ptclModelData, "CParticleKiryuA", {16});
  // Pointers such as this are only forgotten, not deleted, because what they pointed at belonged
  // to the last area's memory.
  CObjKiryuA::m_objw = nullptr;
  cvMakeBillBoards(CParticleBosshitA::ptclModelData, "CParticleBosshitA", {16});
  cvMakeModel(CObjBosshitA::m_speed_tbl, "CObjBosshitA", CObjBosshitA::N_SPEED,
              [](CFVector* t) { cvMakeSpeedTable(t, CObjBosshitA::N_SPEED, 0.2243994f, 0.4487989f); });
  cvMakeModel(CParticleSwitchA::ptclModelData, "CParticleSwitchA", 1, [](auto* m) { m->Init(11); });
  CObjFlaer::Initialize();
  CParticleItemptclA::Initialize();
  CObjItemptclA::Initialize();
  CObjItemptclB::Initialize();
  CObjBubbleB::Initialize();
  for (CLightningModel** m :
       {&CParticleElvilA::ptclModelData, &CParticleElvilC::ptclModelData, &CParticleElvilD::ptclModelData})
    cvMakeModel(*m, "CParticleElvil", 1, [](auto* l) { l->Init(18); });
  cvMakeModel(CParticleTakiA::ptclModelData, "CParticleTakiA", 1, [](auto* m) { m->Init(2, 1, 1); });
  CObjTakiA::m_instance = nullptr;
  cvMakeBillBoards(CParticleShibukiA::ptclModelData, "CParticleShibukiA", {25});
  CObjShibukiAManager::Initialize();
  CObjShibukiBManager::m_instance = nullptr;
  cvMakeBillBoards(CParticleShibukiC::ptclModelData, "CParticleShibukiC", {16});
  CObjShibukiC::m_instance = nullptr;
  cvMakeModel(CParticleJetimoA::ptclModelData, "CParticleJetimoA", 1, [](auto* m) { m->Init(18); });
  cvMakeBillBoards(CParticleHoushiA::ptclModelData, "CParticleHoushiA", {16});
  CObjHoushiA::m_objw = nullptr;
  CParticleLightningA::Initialize();
  CObjLightningA::Initialize();
  CObjRainA::Initialize();
  cvMakeBillBoards(CParticleBubbleA::ptclModelData, "CParticleBubbleA", {0});
  CObjBubbleAManager::m_instance = nullptr;
  cvMakeBillBoards(CParticleKazeA::ptclModelTable, "CParticleKazeA", {37, 36, 38, 16});
  cvMakeStoneTable(CObjRazodStoneA::m_speed_table, CObjRazodStoneA::N_SPEED);
  cvMakeBillBoards(CParticleAuraA::ptclModelData, "CParticleAuraA", {39, 40});
  CObjAuraAManager::m_instance = nullptr;
  cvMakeBillBoards(CParticleOuguA::ptclModelData, "CParticleOuguA", {16});
  cvMakeBillBoards(CParticleBuppyB::ptclModelData, "CParticleBuppyB", {16});
  cvMakeBillBoards(CParticleBuppyStoneA::ptclModelTable, "CParticleBuppyStoneA", {47, 48, 49});
  // The pool's first model: surfaces masked through their own alpha and
  // clamped to their picture, reflections repeated over theirs.
  cvMakeModel(CParticlePoolA::ptclModelData, "CParticlePoolA", CParticlePoolA::N_MODEL, [&](auto* m) {
    static constexpr int kSurface[3] = {51, 60, 61};
    for (int i = 0; i < 3; ++i) {
      CReflection& r = m->m_data[i];
      r.Init(kSurface[i], 19);
      // CReflection carries two textures under the same member names: the surface in its
      // CBillBoard part, picked by the qualified name, and the reflection in its own. Both ids are
      // read from the object, so Init comes first.
      r.CBillBoard::m_tex0 = tm.Tex0(r.CBillBoard::m_texid, 1, 0);
      r.CBillBoard::m_clamp = tm.RegionClamp(r.CBillBoard::m_texid);
      r.m_tex0 = tm.Tex0(r.m_texid, 0, 0);
      r.m_clamp = tm.RegionRepeat(r.m_texid);
    }
  });
  CObjPoolA::m_instance = nullptr;
  cvMakeBillBoards(CParticleShizukuA::ptclModelData, "CParticleShizukuA", {53}, CParticleShizukuA::N_MODEL);
  CObjShizukuA::m_instance = nullptr;
  CObjHamonB::m_instance = nullptr;
  cvMakeBillBoards(CParticleHamonB::ptclModelData, "CParticleHamonB", {58}, CParticleHamonB::N_MODEL);
  CObjShabonA::Initialize();
  cvPtEffectManagerInitialize();
  cvInitializeShadow();
  // Last, because placing effects creates objects that rely on the models and managers set up
  // above. With no entry 4 the loader is not called, so the area's fixed effects do not start
  // either.
  if (u32* data = yGetDataAddr(4)) RV_STEP(cvEffectLoad(data));
}
