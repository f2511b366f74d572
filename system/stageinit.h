// Stage and area set-up: the stage's two phases, one after each of its data
// files, and the area set-up that unpacks the area's block of the area table.
#pragma once

#include "platform/ee/eetypes.h"

// The model work buffer (2 MB, 4 KB aligned), handed to the model system at
// every area start.
constexpr int PSFX_WORK_BYTES = 2 * 1024 * 1024;
extern int PsfxWorkBuff[PSFX_WORK_BYTES / 4];

// The stage's area table and its bytes (null, 0 when the stage has none).
extern u32* rvAreaTable;
extern u32 rvAreaTableSize;
// Start of the current area's decoded data in the main buffer.
extern u32 rvDstAdr;

void rvStageInit0();
void rvStageInit1();
void rvAreaInit();
// Unpacks the current area's block of the area table (rvAreaTable, whose
// size bounds the reads) into dst and hands each part to its owner. Returns
// the address just past the last byte decoded.
u8* rvDecodeData(u32* table, u32* dst);
void rvVisionStartInit();
