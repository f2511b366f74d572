// The HUD: hearts, the dream-piece counter and the lives counter, each a
// panel of sprites from images in GS memory and a small model under a
// projection of its own.
#pragma once

#include "render/sfxobj.h"

// HUD models of the area's model data.
enum { HUD_MODEL_ZANKI = 819, HUD_MODEL_HEART = 820, HUD_MODEL_YUMEKAKE = 821 };

// Where the panel sprites read their 4-bit pictures (GS blocks, texels): the
// panels and digits of base 0x2300 (width 8) and the heart panel of 0x2640
// (width 6), each with its 16-colour palette.
constexpr int HUD_TBP_PANELS = 0x2300, HUD_TBW_PANELS = 8;
constexpr int HUD_TBP_HEART = 0x2640, HUD_TBW_HEART = 6;
constexpr int HUD_CBP_PANELS = 0x2626, HUD_CBP_DIGITS = 0x2632, HUD_CBP_HEART = 0x27d4;
// Texel rectangles: the counter panel, the digits 0 to 9 side by side, the
// heart panel.
constexpr int HUD_PANEL_U = 364, HUD_PANEL_V = 716, HUD_PANEL_W = 100, HUD_PANEL_H = 32;
constexpr int HUD_DIGIT_U = 352, HUD_DIGIT_V = 364, HUD_DIGIT_W = 16, HUD_DIGIT_H = 20;
constexpr int HUD_HEART_U = 200, HUD_HEART_V = 0, HUD_HEART_W = 164, HUD_HEART_H = 48;

struct rvGameScrInfo {
  s32 k0heart;  // life at area start
  s32 k0yume;
  s32 k0zanki;   // lives last seen
  float htime;   // hearts shown
  float ytime;   // dream pieces shown
  float ztime;   // frames the lives stay up after a change
  float ztime2;  // the lives icon's second phase
  float R1time;  // frames the lives stay up after R1 or the pause
};
static_assert(sizeof(rvGameScrInfo) == 32);

extern rvGameScrInfo rvGSI;
extern PsfxMODEL PsfxHeart[3];
extern PsfxMODEL PsfxYumekake;
extern PsfxMODEL PsfxZanki;

// What the last DrawGameScreen showed (read by tests and tools).
struct rvGameScrShown {
  bool hearts, lives;
  int yume_tens, yume_ones, zanki_tens, zanki_ones;
};
extern rvGameScrShown rvGSShown;

void InitStageGScreen();
void InitGScreen();
// The frame's HUD drawing.
void DrawGameScreen();
// Appends one textured sprite (12.4 values; drawn half as tall as its
// texture) to the packet at pkt; returns the packet's new end.
u64* DrawPrimGT4_2(u64* pkt, int x, int y, int u, int v, int w, int t);
void rvGScreenMatrix();
void rvGScreenMatrixXY(int x, int y);
void DrawGameScrHeart();
void DrawGameScrYumekake();
void DrawGameScrZanki();
// The dream-piece count the HUD follows.
int rvGScreenYumeCount();
