#include "system/debugtext.h"

namespace {
u8 g_screens[DEBUG_SCREENS][DEBUG_SCREEN_BYTES];
}

u8* scr_p[DEBUG_SCREENS] = {g_screens[0], g_screens[1], g_screens[2], g_screens[3], g_screens[4],
                            g_screens[5], g_screens[6], g_screens[7], g_screens[8]};
s32 fontDispID;
s32 fontTexID;

// Pending: the screens, their layouts, formatting and drawing.
void UgPrint(int, short, short, u8*, char*, ...) {}
void UgPrintSysInit(int, int, int, int, int) {}
void UgDefaultSysInit(int, int, int, int) {}
void UgFontScreenClr(u8*) {}
void UgFontFlush(int, u8*) {}
void UgPFontFlush(u16) {}
void UgPrintDataLoad() {}
void UgHtimeClrAll() {}
