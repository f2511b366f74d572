// TIM and GIM pictures as the texture loaders read them (layouts in
// hostfile.h). Pictures come from host files and from the disc, so every
// reader here takes the bytes the picture has, or -1 when only a header
// that was already checked is read again.
#pragma once

#include "system/hostfile.h"

// A TIM picture's blocks. The block headers are copies: the image block
// follows the palette block at whatever offset its length gives.
struct UGTIM {
  int mode;  // 0 4-bit, 1 8-bit, 2 16-bit, 3 24-bit
  bool has_clut;
  TIMBLOCK clut;       // the palette block's header
  const u16* colours;  // its colours
  int ncolours;        // colours the block holds and its header names
  TIMBLOCK image;      // the image block's header
  const u8* pixels;
  int width;  // in pixels
};

bool UgKnownPsm(int psm);
bool UgKnownCpsm(int cpsm);

// The GS storage mode of a TIM mode.
int UgTimPsm(int mode);

// The palette block of an indexed GIM picture (it follows the image).
const GIMCLUT* UgGimClut(const u32* data);

// Bytes a GIM picture needs, or -1 when its header is not one we load or
// (size >= 0) its header or palette block lies past size bytes.
int UgGimBytes(const u32* data, int size);

// The blocks of a TIM picture; false when it is not one we load or (size
// >= 0) does not fit in size bytes.
bool UgTimParse(const u32* data, int size, UGTIM& t);

// True when data holds a GIM or TIM picture we load, whole, in size bytes.
bool UgCheckPicture(const u32* data, u32 size);
