// The model renderer's VU0 microprogram: the per-vertex position, light and
// specular routines of the vertex transform. The EE sets the registers, starts
// one routine per element with VCALLMS and takes the result from vf1.
#pragma once

constexpr const char* kSfxVu0Name = "sfx_vu0";
constexpr int kSfxVu0Size = 233;  // instructions, loaded at micro address 0

// Entries: byte addresses in micro memory for VCALLMS.
enum : unsigned {
  SFXVU0_POS = 0x00,         // position, one matrix
  SFXVU0_POS_WEIGHT = 0x10,  // position, four joints
  SFXVU0_POS_MIME = 0x30,    // position, morph, four joints
  SFXVU0_RGB = 0x40,         // light, one matrix
  SFXVU0_RGB_WEIGHT = 0x50,
  SFXVU0_RGB_MIME = 0x70,
  SFXVU0_SPEC = 0x80,  // specular texture coordinate, one matrix
  SFXVU0_SPEC_WEIGHT = 0x90,
  SFXVU0_SPEC_MIME = 0xB0,
  SFXVU0_POINT = 0xC0,  // a point in vf1 through one matrix
};

// Data memory of a batch, in quadwords: the elements (positions or normals)
// from 0, a second morph target's from 0x40, the joint weights from 0x80.
enum : unsigned { SFXVU0_SRC = 0x00, SFXVU0_SRC_MIME = 0x40, SFXVU0_WEIGHT = 0x80 };
constexpr int SFXVU0_BATCH_FIX = 128;  // elements of a rigid batch
constexpr int SFXVU0_BATCH_SKIN = 64;  // elements of a skinned batch

// Registers. Each routine reads the element at vi1 (the second morph target
// at vi2, the four weights at vi3) and steps those registers to the next
// quadword, so that consecutive calls walk the batch.
//   vf1        the result
//   vf7, vf8   the running minimum and maximum of accepted screen points
//   vf9        the accept window (4095, 4095, 32, 1048575)
//   vf10       (geometry scale, 1/255, weight of morph target 0, of target 1)
//   vf11       colour scale (255, 255, 255, 2048)
//   vf12-vf15  the light colour matrix
//   vf16-vf31  one matrix, or the four joints' matrices
//   vi4        the w given to a rejected vertex (0x8000, no drawing kick)
//   vi5        the MAC sign flags that reject a vertex (x, y and w: 0xD0)
enum : unsigned {
  SFXVU0_VF_OUT = 1,
  SFXVU0_VF_MIN = 7,
  SFXVU0_VF_MAX = 8,
  SFXVU0_VF_CLIP = 9,
  SFXVU0_VF_SCALE = 10,
  SFXVU0_VF_COLOR = 11,
  SFXVU0_VF_LIGHT = 12,
  SFXVU0_VF_MATRIX = 16,
  SFXVU0_VI_SRC = 1,
  SFXVU0_VI_MIME = 2,
  SFXVU0_VI_WEIGHT = 3,
  SFXVU0_VI_ADC = 4,
  SFXVU0_VI_MAC = 5,
};
