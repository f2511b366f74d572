// Page 1's light editor: the three editable lights' directions, colours and
// switches and the ambient colour, edited from pad 2, each light shown as a
// line through the hero.
#include "devtools/pages/deb2p.h"

#include "devtools/pages/pageutil.h"

#include "render/gsenv.h"
#include "render/light.h"
#include "system/debugtext.h"
#include "system/gamework.h"
#include "system/pad.h"
#include "world/k_math.h"

rvLeMenu rvLeMenuWrk;

namespace {

constexpr float kStep = 0.0523599f;  // 3 degrees
constexpr float kColourStep = 1.0f / 256;

const kPadDATA& pad2() { return GameGbl.kpd[1]; }

int degrees(float rad) { return static_cast<int>(rad / deb2p::kPi * 180.0f); }
int byte_of(float c) { return static_cast<int>(c * 256.0f); }

// LEFT and RIGHT (pressed) choose a field from 0 to last.
void select_field(int last) {
  rvLeMenu& m = rvLeMenuWrk;
  if (pad2().trg & PAD_LEFT) {
    if (m.colc > 0) --m.colc;
  } else if (pad2().trg & PAD_RIGHT) {
    if (m.colc < last) ++m.colc;
  }
}

// UP and DOWN (auto-repeat) step the selected channel by 1/256, wrapping.
void step_colour(float* col) {
  float& c = col[rvLeMenuWrk.colc];
  if (pad2().rep & PAD_UP) {
    c += kColourStep;
    if (c >= 1.0f) c = 0.0f;
  } else if (pad2().rep & PAD_DOWN) {
    c -= kColourStep;
    if (c < 0.0f) c = 255.0f / 256;
  }
}

// A colour at scale, each channel modulo 256, as red | green << 8 | blue << 16.
int packed(const float* col, float scale) {
  int v = 0;
  for (int i = 0; i < 3; ++i) v |= (static_cast<int>(col[i] * scale) & 0xff) << (8 * i);
  return v;
}

}  // namespace

void rvLeInit() {
  rvLeMenuWrk.csl = 0;
  rvLeMenuWrk.mode = 0;
  rvLeMenuWrk.lightno = 0;
}

void rvLightMenu(rvLightWrk* l) {
  rvLeMenu& m = rvLeMenuWrk;
  deb2p::print(1, 2, 10, "Light No.%d %d", m.lightno, l->on);
  deb2p::print(1, 2, 11, "LightVector %d %d", degrees(l->dir.x), degrees(l->dir.y));
  deb2p::print(1, 2, 12, "Light   R:%03d G:%03d B:%03d", byte_of(l->col[0]), byte_of(l->col[1]), byte_of(l->col[2]));
  deb2p::print(1, 2, 13, "Ambient R:%03d G:%03d B:%03d", byte_of(rvAmbient[0]), byte_of(rvAmbient[1]),
               byte_of(rvAmbient[2]));
  deb2p::print(1, 1, 10 + m.csl, ">");
  if (m.mode != 0) return;
  const u32 trg = pad2().trg;
  if (trg & PAD_UP) m.csl = (m.csl + 3) % 4;
  if (trg & PAD_DOWN) m.csl = (m.csl + 1) % 4;
  if (trg & PAD_CIRCLE) {
    static constexpr int kModes[4] = {5, 1, 2, 3};
    if (m.csl >= 2) m.colc = 0;
    m.mode = kModes[m.csl & 3];
  }
}

void rvLeVec(rvLightWrk* l) {
  const u32 lvl = pad2().lvl;
  if (lvl & PAD_RIGHT) {
    l->dir.x += kStep;
  } else if (lvl & PAD_LEFT) {
    l->dir.x -= kStep;
  }
  if (lvl & PAD_UP) {
    l->dir.y += kStep;
  } else if (lvl & PAD_DOWN) {
    l->dir.y -= kStep;
  }
  l->dir.x = deb2p::wrap(l->dir.x);
  l->dir.y = deb2p::wrap(l->dir.y);
}

void rvLeCol(rvLightWrk* l) {
  select_field(2);
  step_colour(l->col);
}

void rvLeAmb() {
  select_field(2);
  step_colour(rvAmbient);
}

void rvLeLgtNo(rvLightWrk* l) {
  rvLeMenu& m = rvLeMenuWrk;
  select_field(1);
  const u32 rep = pad2().rep;
  if (m.colc == 0) {
    if (rep & PAD_UP) {
      if (m.lightno < 2) ++m.lightno;
    } else if (rep & PAD_DOWN) {
      if (m.lightno > 0) --m.lightno;
    }
  } else if (rep & (PAD_UP | PAD_DOWN)) {
    l->on ^= 1;
  }
}

void rvLightEdit() {
  rvLeMenu& m = rvLeMenuWrk;
  rvLightWrk* l = &rvLightTest[m.lightno];
  rvLightMenu(l);
  switch (m.mode) {
    case 1:
      rvLeVec(l);
      rvDrawFbBar(2, 11, 11);
      break;
    case 2:
    case 3: {
      // The light's colour on line 12, the ambient one on line 13.
      const bool light = m.mode == 2;
      if (light) {
        rvLeCol(l);
      } else {
        rvLeAmb();
      }
      rvDrawFbBar(2, light ? 12 : 13, light ? 5 : 7);
      rvDrawFbBar(10 + 5 * m.colc, light ? 12 : 13, 4);
      break;
    }
    case 5:
      rvLeLgtNo(l);
      rvDrawFbBar(2, 10, 5);
      rvDrawFbBar(10 + 2 * m.colc, 10, 3);
      break;
    default:
      break;
  }
  if (pad2().trg & PAD_SQUARE) m.mode = 0;

  // Each light as a line towards the hero, from above and behind it.
  if (!GameGbl.pirwen) return;
  const float* hero = GameGbl.pirwen->posi;
  for (const rvLightWrk& t : rvLightTest) {
    const float cy = _cos(t.dir.y);
    const float d[3] = {_sin(t.dir.x) * cy, _sin(t.dir.y), _cos(t.dir.x) * cy};
    FVECTOR s, e;
    for (int i = 0; i < 3; ++i) {
      s[i] = hero[i] - 32.0f * d[i] - (i == 1 ? 32.0f : 0.0f);
      e[i] = s[i] - 64.0f * d[i];
    }
    _rvDraw3DLine(s, e, packed(t.col, 256.0f), packed(t.col, 128.0f));
  }
}
