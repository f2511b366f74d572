// The hit-model view of the developer (the hit model's blocks instead of the
// whole map pass), the background gradient of areas without layers, and a
// developer dump of VIF code streams.
#pragma once

#include "platform/ee/memory.h"

constexpr u64 MAPV_BG_GIFTAG_LO = 0x2106400000008004ull;  // NLOOP 4, EOP, PRE, PRIM 0x20C, NREG 2
constexpr u64 MAPV_BG_GIFTAG_HI = 0x51ull;                // RGBAQ, XYZ2
constexpr int RV_ATR_VU1OIV_BYTES = 112;

extern u32 vpo_block_num;
extern EEPtr<u_long128> vpo_block_head;

// The gradient, sent at once on the GIF channel; nothing when the area has
// background layers.
void MapVDrawBG();
// Relocates the hit model (VPM layout) and records its blocks.
void DecodeVpo(u32* model);
void rvInitAtrVu1oIv();
void rvDrawHitModel();
// Console dump of the first 16 VIF codes of the data behind the tag.
void DebugVIFcode(const u_long128* tag);
// Console dump of the UNPACK at code; returns the address after its data.
u32* DecodeUNPACK(u32* code);
