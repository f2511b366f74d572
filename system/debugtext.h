// Debug text screens: nine character grids drawn over the picture.
#pragma once

#include "platform/ee/eetypes.h"

constexpr int DEBUG_SCREENS = 9;
constexpr int DEBUG_SCREEN_BYTES = 2240;

extern u8* scr_p[DEBUG_SCREENS];
extern s32 fontDispID;
extern s32 fontTexID;

void UgPrint(int personal_id, short x, short y, u8* scr, char* format, ...);
void UgPrintSysInit(int id, int width, int height, int cell_w, int cell_h);
void UgDefaultSysInit(int width, int height, int cell_w, int cell_h);
void UgFontScreenClr(u8* scr);
void UgFontFlush(int id, u8* scr);
void UgPFontFlush(u16 sw);
void UgPrintDataLoad();
void UgHtimeClrAll();
