// Debug text screens: nine character grids drawn over the picture with the
// debug font, screen 0 always and one more chosen at run time.
#pragma once

#include "platform/ee/eetypes.h"

constexpr int DEBUG_SCREENS = 9;
constexpr int DEBUG_SCREEN_BYTES = 2240;
// The longest text one UgPrint call expands to; the rest is dropped.
constexpr int DEBUG_PRINT_BYTES = 1024;
// Sprites in one packet: with its DMA and GIF tags it fills the scratchpad.
constexpr int DEBUG_SPRITES_PER_PACKET = 511;

// The layout of a screen.
struct PDBUF {
  s32 cols, rows;  // cells
  s32 cw, ch;      // cell size in pixels
};
static_assert(sizeof(PDBUF) == 16);

extern u8* scr_p[DEBUG_SCREENS];
extern PDBUF PDbuf[DEBUG_SCREENS];
extern s32 fontDispID;  // the extra screen shown: 0 none, 1 to 8
extern s32 fontTexID;   // texture-table index of the debug font

void UgPrint(int personal_id, short x, short y, u8* scr, char* format, ...);
void UgPrintSysInit(int id, int width, int height, int cell_w, int cell_h);
void UgDefaultSysInit(int width, int height, int cell_w, int cell_h);
void UgFontScreenClr(u8* scr);
void UgFontFlush(int id, u8* scr);
void UgPFontFlush(u16 sw);
void UgPrintDataLoad();
void UgSetIDprofile();
void UgSetIDprofileRoot();

// Hooks kept empty.
void UgReSendTex();
void UgHtimeClrAll();
void UgHtimeClr(int id = 0);
void UgSetHtimeStart(int id = 0);
void UgSetHtimeEnd(int id = 0);

// The drawing packets of UgFontFlush, each a DMA END tag and a GIF packet:
// the font's drawing registers (returns the quadwords written), and the
// sprites of the non-empty cells of screen scr in layout id from cell
// *cell on, at most DEBUG_SPRITES_PER_PACKET (returns the sprites written,
// 0 when none is left; *cell moves past them).
int UgFontEnvPacket(u64* pkt);
int UgFontSpritePacket(int id, const u8* scr, int* cell, u64* pkt);

// Sound names for the screens.
constexpr int UGVAGNAME_MAX = 57;
extern const char* const ugvagnameT[UGVAGNAME_MAX];
int ugvagnameN(u64 se);
const char* ugvagname(u64 se);
