// The hero's model objects: the figure, the slider and board under it, and
// its mirror copy.
#pragma once

#include "render/sfxobj.h"
#include "world/objwork.h"

// Model numbers of the hero's figure, its slider and its board.
constexpr int PW_MODEL_FIGURE = 371;
constexpr int PW_MODEL_SLIDER = 378;
constexpr int PW_MODEL_BOARD = 372;
// Joints of the figure.
constexpr int PW_JOINTS = 47;

// The hero's model record, on the hero object's Prim.
struct pwMODEL {
  PsfxMODEL pwm;  // the figure; its old_muki and wip_timer serve the whole hero
  PsfxMODEL psm;  // the slider; in the behind slide of stage 1 also the board's motion
  PsfxMODEL pqm;  // the board of the behind slide on stage 1
  PsfxMODEL mir;  // the figure's copy in mirrors
};
static_assert(sizeof(pwMODEL) == 320);

// Per joint of the figure, the frames of a world-space blend.
extern float pwwipsp[PW_JOINTS];

// Creates the hero's model record on objw->Prim; once per area.
void InitPirModel(OBJWORK* objw);
// Starts motion `after` with blending unless *now already is it; 1 when it
// started.
int rvCallMotion(PSFXOBJ pObj, int* now, int after);
// The normal mode's draw, after the shadow.
void DrawSfxPirwen(OBJWORK* objw);
// The side slide's draw.
void DrawSfxPirwen_SS(OBJWORK* objw);
// The behind and pipe slides' draw.
void DrawSfxPirwen_BH(OBJWORK* objw);
// The mirror pass's copy.
void DrawMirSfxPirwen(OBJWORK* objw);
// Places the hero's blob shadow.
void rvSetPirwenShadow(OBJWORK* objw);
// Poses a model from pad 1's held buttons (a developer aid).
void rvBaseMove(PSFXOBJ pObj, float* Rot, float* Trans);
