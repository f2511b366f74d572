/*
 * Turns chains of points into waterfall ribbons, draws each in three texture layers and splashes a
 * hero who stands in one. Both loaders hand their points to cvSetTakiA, and Create stores them in
 * a free particle with its widths and starting scroll. Func then scrolls the layers and tests the
 * hero, while OnDrEff refreshes the matrix and camera position in the one command that the ribbons
 * share before their packets are built. Within a packet MakePacketA has to come first, since it
 * computes the vertices that MakePacketB reads back through work->regs.
 */
#include "effects/environment/cvtakia.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "effects/environment/cvenv.h"
#include "effects/environment/cvenvobj.h"
#include "effects/environment/cvshibukia.h"
#include "effects/feedback/cvfbdraw.h"
#include "effects/feedback/cvptcldraw.h"
#include "effects/framework/cvsupport.h"
#include "effects/framework/cvtexmanager.h"
#include "platform/graph/gstypes.h"
#include "render/gspacket.h"
#include "system/debugtext.h"
#include "system/gamework.h"

CTakiModel* CParticleTakiA::ptclModelData;
CObjTakiA* CObjTakiA::m_instance;
_objwork* CObjTakiA::m_objw;
const CvUpdateRow<CObjTakiA> CObjTakiA::UpdateTable[CV_PHASES] = {&CObjParticle<CParticleTakiA>::OnInit,
                                                                  &CObjParticle<CParticleTakiA>::OnMain,
                                                                  &CObjParticle<CParticleTakiA>::OnDelete};

namespace {

constexpr u64 kRibbonPrim = 0x25c;  // triangle strip, Gouraud, textured, blended, STQ, context 2
constexpr u64 kZbufMasked = 0x10a00008cull;
constexpr int kMaskAlpha = 48;
constexpr float kEdgeOn = 0.8f;  // beyond this cosine the ribbon fades out
constexpr float kEdgeFade = 5.0f;
constexpr long kSplashSe[2] = {0x0019019006a09901L, 0x0019019006a09900L};

bool debug_lines() { return fontDispID == 5; }

float dot3(const CFVector& a, const CFVector& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

void sub3(CFVector* out, const CFVector& a, const CFVector& b) { out->Set(a.x - b.x, a.y - b.y, a.z - b.z, 0.0f); }

// A layer's state: blend, tests, texture and the repeat over its picture.
void layer_env(CGifPacket* pp, const CTakiModel& m, int layer) {
  pp->Add(SCE_GS_ALPHA_2, m.m_gs_alpha[layer]);
  pp->Add(SCE_GS_TEST_2, m.m_gs_test[layer]);
  pp->Add(SCE_GS_TEX0_2, m.m_tex0[layer]);
  pp->Add(SCE_GS_CLAMP_2, CTexManager::Instance()->RegionRepeat(m.m_texid[layer]));
  pp->Terminate(gspk::GIF_AD, 1, 0);
}

// A layer's texture coordinates: the picture's share of its page, the
// layer's u at the two edges and its v at the top.
struct LayerUv {
  float u0, u1, v0, dv;
};
LayerUv layer_uv(const CTakiModel& m, const CTakiModel::CParam& param, int layer) {
  const CTexManager& tm = *CTexManager::Instance();
  const int slot = m.m_texid[layer];
  const u64 tex0 = tm.Tex0(slot);
  // Bits 26 to 29 and 30 to 33 of TEX0 hold the base-2 logarithms of the page's width and height.
  // A picture 128 wide on a page with 8 there covers 128 / 256 = 0.5 of it.
  const float du = static_cast<float>(tm.Pw(slot)) / static_cast<float>(1 << ((tex0 >> 26) & 0xf));
  const float dv = static_cast<float>(tm.Ph(slot)) / static_cast<float>(1 << ((tex0 >> 30) & 0xf));
  const float* scr = &param.m_texscr[2 * layer];
  const float* add = &param.m_texadd[2 * layer];
  const float u0 = scr[0] * du;
  return {u0, u0 + add[0] * du, scr[1] * dv, add[1] * dv};
}

// The ribbon's view fade at a point: 1 while the segment is not seen
// closer than cosine 0.8 to end-on, then down to 0 at 1.0.
float view_fade(const CFVector& d, const CFVector& p) {
  const float len = std::sqrt(dot3(d, d) * dot3(p, p));
  // A segment of no length, or a point at the camera, has no angle to measure and would divide by
  // zero; it counts as fully faded.
  if (len == 0.0f) return 0.0f;
  const float c = std::fabs(dot3(d, p) / len);
  // The factor 5 is 1 / (1 - 0.8), so the two branches meet at 1.0 without a jump; a cosine of 0.9
  // gives about 0.5.
  return c <= kEdgeOn ? 1.0f : (1.0f - c) * kEdgeFade;
}

float reciprocal(float w) { return w != 0.0f ? 1.0f / w : 0.0f; }

// Whether the strip's newest vertex draws its triangle: it and the two
// before it fit the GS's range, and one of them lies in the window.
struct KickWindow {
  // The starting values stand for vertices before the strip. By the third vertex both have been
  // shifted out, and from there on the answer rests on real vertices alone.
  bool range[2] = {true, true};
  bool screen[2] = {true, true};

  bool Next(const CIVector& xyz) {
    const bool r = cvInRange(xyz), s = cvOnScreen(xyz);
    const bool kick = r && range[0] && range[1] && (s || screen[0] || screen[1]);
    range[0] = range[1];
    screen[0] = screen[1];
    range[1] = r;
    screen[1] = s;
    return kick;
  }
};

}  // namespace

void CTakiModel::MakePacketA(CGifPacket* pp, CParam* param, int layer, CVector<int>* color, CWork* work) {
  layer_env(pp, *this, layer);
  auto* regs = reinterpret_cast<CPacketStrip::REGS*>(pp->Buffer());
  work->regs = regs;
  const LayerUv uv = layer_uv(*this, *param, layer);
  const int m = param->m_end;
  // The width runs linearly from m_width[0] at the top to m_width[1] at the last point. With
  // widths 40 and 20 over 5 points the step is 5, so point 2 gets 30 and point 4 gets 20; point 1
  // keeps the full 40. A single point would divide by zero, hence the test.
  const float step_w = m > 1 ? (param->m_width[0] - param->m_width[1]) / static_cast<float>(m - 1) : 0.0f;
  KickWindow kick;
  int written = 0;
  for (int i = 0; i < m; ++i) {
    // The two slots alternate, so the previous point is still in the other one when the direction
    // is taken below.
    CFVector& p = work->posi[i & 1];
    sub3(&p, param->m_point[i], work->camposi);
    CFVector& d = work->vf0;
    // The top point has no predecessor and borrows the direction towards the second point, which
    // is therefore worked out one turn early.
    if (i == 0 && m > 1) {
      sub3(&work->posi[1], param->m_point[1], work->camposi);
      sub3(&d, work->posi[1], p);
    } else if (i > 0) {
      sub3(&d, p, work->posi[(i - 1) & 1]);
    }
    // The first two points turn about the top segment, seen from the top.
    const CFVector& eye = i < 2 ? work->posi[0] : p;
    const float width = i < 2 ? param->m_width[0] : param->m_width[0] - static_cast<float>(i) * step_w;
    CFVector& side = work->vf1[0];
    // The cross product of the segment and the line of sight is at right angles to both, which
    // turns the strip's flat side to the camera.
    side.Set(d.y * eye.z - d.z * eye.y, d.z * eye.x - d.x * eye.z, d.x * eye.y - d.y * eye.x, 0.0f);
    const float s2 = dot3(side, side);
    // When the segment points straight at the camera the cross product vanishes; k = 0 then lays
    // both edges on the point itself instead of dividing by zero.
    const float k = s2 > 0.0f ? width / std::sqrt(s2) : 0.0f;
    side.Set(side.x * k, side.y * k, side.z * k, 0.0f);

    // Alpha 0 at the first two points and the last hides the top segment, and Gouraud shading
    // spreads the fade over the segments next to those ends.
    const bool clear = i < 2 || i == m - 1;
    const int alpha = clear ? 0 : static_cast<int>(static_cast<float>(color->a) * view_fade(d, p));
    const float v = uv.v0 + static_cast<float>(i) * uv.dv;
    for (int half = 0; half < 2; ++half) {
      const float sign = half == 0 ? 1.0f : -1.0f;
      CFVector& at = work->center;
      const CFVector& q = param->m_point[i];
      at.Set(q.x + sign * side.x, q.y + sign * side.y, q.z + sign * side.z, 1.0f);
      CPacketStrip::REGS& r = regs[written];
      alignas(16) float proj[4];
      cvRotTransPers(proj, work->wsm, at);
      // The GS divides S and T by Q for each pixel, so the coordinates are stored already
      // multiplied by 1/w. Q stays in stq.z, where MakePacketB picks it up.
      const float qw = reciprocal(proj[3]);
      const float u = half == 0 ? uv.u0 : uv.u1;
      r.stq.Set(u * qw, v * qw, qw, 0.0f);
      r.rgba.Set(color->r, color->g, color->b, alpha);
      cvRotTransPers(r.xyz, work->wsm, at);
      const bool draws = kick.Next(r.xyz);
      // ADC lets a vertex enter the strip without drawing, so a rejected triangle leaves a gap and
      // the later ones keep their right neighbours. The first two vertices cannot complete a
      // triangle and need no flag.
      r.xyz.w = written < 2 || draws ? 0 : static_cast<int>(CPacketStrip::ADC);
      ++written;
    }
  }
  pp->Advance(3 * written);
  pp->Terminate(CPacketStrip::GIF_REGS, CPacketStrip::GIF_NREG, kRibbonPrim);
}

// Adds a further layer over the same shape: positions, ADC flags and Q are copied from the
// vertices MakePacketA left in the packet, and only texture coordinates and colour are new. It
// must therefore follow MakePacketA for the same ribbon, while that part of the buffer is still
// intact. Even vertices lie on the u0 edge and odd ones on the u1 edge; j / 2 is the point, so
// vertex 7 belongs to point 3.
void CTakiModel::MakePacketB(CGifPacket* pp, CParam* param, int layer, CVector<int>* color, CWork* work) {
  layer_env(pp, *this, layer);
  const CPacketStrip::REGS* src = work->regs;
  auto* regs = reinterpret_cast<CPacketStrip::REGS*>(pp->Buffer());
  const LayerUv uv = layer_uv(*this, *param, layer);
  const int n = 2 * param->m_end;
  for (int j = 0; j < n; ++j) {
    const CPacketStrip::REGS& s = src[j];
    CPacketStrip::REGS& r = regs[j];
    const float qw = s.stq.z;
    const float u = (j & 1) == 0 ? uv.u0 : uv.u1;
    const float v = uv.v0 + static_cast<float>(j / 2) * uv.dv;
    r.stq.Set(u * qw, v * qw, qw, 0.0f);
    // The fades at the ends and by view angle are carried by layer 0's vertices alone.
    r.rgba.Set(color->r, color->g, color->b, 0);
    r.xyz = s.xyz;
  }
  pp->Advance(3 * n);
  pp->Terminate(CPacketStrip::GIF_REGS, CPacketStrip::GIF_NREG, kRibbonPrim);
}

int CParticleTakiA::Func(CCommand*) {
  for (int k = 0; k < 6; ++k) {
    float& s = m_param.m_texscr[k];
    const float range = (k & 1) == 0 ? TEXSCRMAX_X : TEXSCRMAX_Y;
    // One speed is negative, so both ends of the range need a wrap. The range is a whole number of
    // pictures, which keeps the jump invisible: 0.01 - 0.025 = -0.015 becomes 2.985.
    s -= TEXSPEED[k];
    if (s < 0.0f)
      s += range;
    else if (s > range)
      s -= range;
  }
  // After a splash sets this to 2, the next two updates stop here and the third tests the hero
  // again. The scrolling above goes on meanwhile.
  if (m_count > 0) {
    --m_count;
    return 1;
  }
  _objwork* hero = cvGetPirwen();
  if (hero == nullptr) return 1;
  CFVector c;
  c.Set(hero->posi[0], hero->posi[1] - HERO_MIDDLE, hero->posi[2], 1.0f);
  for (int i = 1; i < m_end; ++i) {
    const CFVector& p = m_param.m_point[i - 1];
    const CFVector& q = m_param.m_point[i];
    const float dy = q.y - p.y;
    // A level segment has no single crossing with the hero's height and would divide by zero.
    if (dy == 0.0f) continue;
    // t is where the segment passes the height of the hero's middle: from y -300 to -100 with the
    // middle at -150 it is 150 / 200 = 0.75. Outside 0 to 1 the crossing lies beyond the segment's
    // ends.
    const float t = (c.y - p.y) / dy;
    if (!(t >= 0.0f && t <= 1.0f)) continue;
    CFVector at;
    at.Set(p.x + t * (q.x - p.x), p.y + t * dy, p.z + t * (q.z - p.z), 1.0f);
    if (!(cvEnvDistance(c, at) < HIT_RANGE)) continue;
    m_count = HIT_WAIT;
    cvSetShibukiB2(&c, 3.0f, 5.0f, 0.002f, 2, 5);
    CSound::On(kSplashSe[cvRandStep() & 1], hero->posi, 0);
    break;
  }
  return 1;
}

void CParticleTakiA::MakeDrawEnv(CGifPacket* pp, CTakiModel*) {
  // Bit 32 of this value is the depth write mask: the ribbons leave the Z buffer as it is.
  pp->Add(SCE_GS_ZBUF_2, kZbufMasked);
  pp->Add(SCE_GS_TEX1_2, 0x60);
  pp->Terminate(gspk::GIF_AD, 1, 0);
}

int CParticleTakiA::MakePacket(CCommand* cmd, CTakiModel* model, CGifPacket* pp) {
  CIVector color;
  color.Set(128, 128, 128, kMaskAlpha);
  model->MakePacketA(pp, &m_param, 0, &color, &cmd->m_work);
  for (int layer = 1; layer < CTakiModel::N_TEX; ++layer) model->MakePacketB(pp, &m_param, layer, &color, &cmd->m_work);
  return 1;
}

CObjTakiA* CObjTakiA::Instance() { return cvSingleton(m_instance, m_objw); }

bool CObjTakiA::Init() {
  m_clipbox.m_enable = 0;
  m_command.m_line = nullptr;
  m_command.m_end = 0;
  return cvEnvReset(this, N_ALLOC, CParticleTakiA::N_BLOCK);
}

// Uses the outer points only as helpers. With 6 points the ribbon runs through points 1 to 4, its
// top width is half the distance from 0 to 1, its foot width half that from 3 to 4, and point 5 is
// not read. The lower limit of 4 leaves a ribbon of at least two points, which the width step and
// the first direction rely on.
CParticleTakiA* CObjTakiA::Create(CVector<float>* line, int end) {
  if (end < MIN_POINTS || end > MAX_POINTS) return nullptr;
  m_command.m_end = static_cast<s16>(end);
  CParticleTakiA* r = Search();
  if (r == nullptr) return nullptr;
  const int n = end;
  r->m_count = 0;
  r->m_end = n - 2;
  CTakiModel::CParam& p = r->m_param;
  p.m_end = static_cast<s8>(n - 2);
  p.m_width[0] = cvEnvDistance(line[0], line[1]) * 0.5f;
  p.m_width[1] = cvEnvDistance(line[n - 3], line[n - 2]) * 0.5f;
  for (int k = 0; k < 6; ++k) {
    p.m_texscr[k] = (k & 1) == 0 ? CParticleTakiA::TEXSCRMAX_X : CParticleTakiA::TEXSCRMAX_Y;
    p.m_texadd[k] = CParticleTakiA::TEXADD[k];
  }
  for (int i = 0; i < n - 2; ++i) p.m_point[i] = line[i + 1];
  CFVector foot;
  foot.Set((line[n - 3].x + line[n - 2].x) * 0.5f, (line[n - 3].y + line[n - 2].y) * 0.5f,
           (line[n - 3].z + line[n - 2].z) * 0.5f, 1.0f);
  const float w1 = p.m_width[1];
  // The spot's three sizes follow the foot width: a width of 100 gives 75, 10 and 0.3.
  cvRegistShibukiA(foot, 0.75f * w1, std::sqrt(w1), 0.003f * w1);
  return r;
}

void CObjTakiA::OnDrEff(_objwork*) {
  CTakiModel* model = CParticleTakiA::ptclModelData;
  if (model == nullptr) return;
  CTakiModel::CWork& w = m_command.m_work;
  std::memcpy(w.wsm.m, GameGbl.wsm, sizeof w.wsm.m);
  w.camposi.Set(GameGbl.cam.posi[0], GameGbl.cam.posi[1], GameGbl.cam.posi[2], 1.0f);
  w.up.Set(0.0f, 1.0f, 0.0f, 1.0f);
  cvDrawParticles(this, model);
}

void cvSetTakiA(CVector<float>* line, int end) {
  CObjTakiA* obj = CObjTakiA::Instance();
  if (obj != nullptr) obj->Create(line, end);
}

void cvDeleteTakiA() {}

// Reads a packed list of 16-bit values: the number of splines, then for each its point count and
// three coordinates per point. Values are copied out with memcpy, so data may start at an odd
// address.
void cvLoadTakiA(char* data) {
  static bool armed = true;  // the first value read in a run, once
  auto next = [&data]() {
    s16 v;
    std::memcpy(&v, data, 2);
    data += 2;
    return v;
  };
  const int n = next();
  for (int i = 0; i < n; ++i) {
    const int k = next();
    if (k < CObjTakiA::MIN_POINTS || k > CObjTakiA::MAX_POINTS) {
      std::printf("corvy > waterfall spline %d of %d points skipped\n", i, k);
      // Steps over the rejected spline's points, 6 bytes each, so that the next count is read from
      // the right place; 25 points skip 150 bytes. A negative count skips nothing.
      data += 6 * (k > 0 ? k : 0);
      continue;
    }
    CFVector line[CObjTakiA::MAX_POINTS];
    for (int j = 0; j < k; ++j) {
      float xyz[3];
      for (float& c : xyz) {
        const s16 raw = next();
        // Coordinates are stored in half units: 101 stands for 50.5.
        c = static_cast<float>(raw) * 0.5f;
        if (armed && debug_lines()) std::printf("taki debug value..%d / %f\n", raw, c);
        armed = false;
      }
      line[j].Set(xyz[0], xyz[1], xyz[2], 1.0f);
    }
    cvSetTakiA(line, k);
  }
}

// ---- The text export.

namespace {

const char* const kKeywords[] = {
    "// name : ca_lin00-all", "// model translate x, y, z",         "// vertex length",
    "// vertex - x, y, z",    "// bounding box - minx, miny, minz", "// bounding box - maxx, maxy, maxz",
    "// child length",
};
// These are positions in kKeywords; the table and the enum must change together.
enum { KEY_VERTEX_LENGTH = 2, KEY_VERTEX = 3 };
constexpr int kLine = 256;
constexpr int kNumber = 20;

}  // namespace

char* cvGets(char* data, char* line, int size) {
  if (*data == '\0') return nullptr;
  int n = 0;
  while (*data != '\0' && *data != '\r' && *data != '\n') {
    // The excess of an overlong line is dropped but still read past, so the next call begins at a
    // new line and not in the middle of this one.
    if (n < size - 1) line[n++] = *data;
    ++data;
  }
  line[n] = '\0';
  if (*data == '\r') {
    ++data;
    if (*data == '\n')
      ++data;
    else if (debug_lines())
      std::printf("not LF after CR!!!!\n");
  } else if (*data == '\n') {
    ++data;
  }
  return data;
}

// The cap keeps cvLoadTakiA_text inside its points array. Text without a number counts as 0, which
// reads no points.
int cvGetLineNum(char* line) {
  int n = 0;
  if (std::sscanf(line, "%d", &n) != 1) n = 0;
  if (n > CObjTakiA::MAX_POINTS) n = CObjTakiA::MAX_POINTS;
  if (debug_lines()) std::printf("splineNum..%d\n", n);
  return n;
}

// Commas after the number are passed as well, so calls can be chained: from "12.5, -3" the first
// gives 12.5 and stops at the space, the second gives -3. Where no number stands the result is 0.
char* cvGetFloat(char* str, float* out) {
  while (*str == ' ' || *str == '\t') ++str;
  char buf[kNumber];
  int n = 0;
  while ((*str >= '0' && *str <= '9') || *str == '-' || *str == '.') {
    if (n < kNumber - 1) buf[n++] = *str;
    ++str;
  }
  buf[n] = '\0';
  *out = static_cast<float>(std::atof(buf));
  while (*str == ',') ++str;
  return str;
}

void cvGetPoint(char* line, CVector<float>* out) {
  float v[3];
  for (float& c : v) line = cvGetFloat(line, &c);
  out->Set(v[0] * 16.0f, v[1] * 16.0f, v[2] * 16.0f, 1.0f);
  if (debug_lines()) std::printf("line..%f,%f,%f,%f\n", out->x, out->y, out->z, out->w);
}

int cvStrcmp(const char* str0, const char* str1) {
  const int n0 = static_cast<int>(std::strlen(str0)), n1 = static_cast<int>(std::strlen(str1));
  if (debug_lines()) std::printf("cmp\n%s\n%s\n", str0, str1);
  int i = 0;
  for (; i < n0 && i < n1; ++i) {
    if (debug_lines()) std::printf("%c %c    %d/%d\n", str0[i], str1[i], i, n0);
    if (str0[i] != str1[i]) return 1;
  }
  // Only reached when the shorter string matches the start of the longer; the lengths then decide,
  // so a keyword has to fill its whole line.
  const int result = n0 == n1 ? 0 : 1;
  if (debug_lines()) std::printf("last compare  %d/%d  %d\n", i, n0, result);
  return result;
}

// Walks the text line by line and reacts to two keywords; other lines are ignored. The count stays
// in force until the next "// vertex length", so it has to come before the vertices. Of a spline
// with 25 points the first 20 are used and the other 5 pass by as unknown lines.
void cvLoadTakiA_text(char* data) {
  char line[kLine];
  int count = 0;
  while ((data = cvGets(data, line, kLine)) != nullptr) {
    int key = -1;
    for (int k = 0; k < static_cast<int>(sizeof kKeywords / sizeof kKeywords[0]); ++k) {
      if (cvStrcmp(line, kKeywords[k]) == 0) key = k;
    }
    if (key == KEY_VERTEX_LENGTH) {
      if ((data = cvGets(data, line, kLine)) == nullptr) return;
      count = cvGetLineNum(line);
    } else if (key == KEY_VERTEX) {
      CFVector points[CObjTakiA::MAX_POINTS];
      int got = 0;
      while (got < count && (data = cvGets(data, line, kLine)) != nullptr) cvGetPoint(line, &points[got++]);
      cvSetTakiA(points, got);
      // The text ended among the points. Those read so far have been handed on, and cvGets must
      // not be called with a null pointer.
      if (data == nullptr) return;
    }
  }
}
