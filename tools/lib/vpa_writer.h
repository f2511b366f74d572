// Writers of the map's animation set (VPA), object-model pieces and VX
// character models, on the formats of render/vpa.h, render/vu/vpopiece.h,
// render/vu1chr.h and render/vu/vxpart.h.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/lib/gms_writer.h"
#include "tools/lib/vpm_writer.h"

namespace tools {

// The words of a VPA program from a readable list: each command's name
// (VPA_PAT, or PAT) then its operands, separated by spaces, commas,
// semicolons or line ends; floats for the colour and scale commands,
// integers otherwise. Throws std::invalid_argument on an unknown name or an
// operand missing, extra or not a number.
std::vector<uint32_t> vpa_assemble(const std::string& text);

// A quad of a piece: v0 v1 v2 v3 as a strip, its flat normal and colour.
struct PieceQuad {
  std::array<MapVertex, 4> v;  // local positions
  std::array<float, 3> n = {0, 0, -1};
  uint32_t rgba = 0x80808080u;  // red in the low byte
  uint32_t prim = 0x14;         // textured strip
};

struct Piece {
  uint64_t tex0 = 0;  // 0: the area's default
  std::vector<PieceQuad> quads;
};

// The VIF material of a piece (at most 40 quads; throws beyond).
Bytes build_piece(const Piece& p);
// A VPO2 model of pieces.
Bytes build_vpo_model(const std::vector<Piece>& pieces);

// One placement of an animation: a map block and the parts on it. With
// repeated set and one block entry, the parts are written as one position
// record of the repeated form.
struct VpaPlace {
  uint32_t block = 0;
  std::vector<std::array<float, 3>> parts;
  bool repeated = false;
};

struct VpaAnimation {
  std::vector<uint32_t> program;
  std::vector<VpaPlace> places;
};

// An animation set of version 2: the patterns as pieces, the animation table
// behind them, each animation record with 8-byte block entries and its
// program, and the position records and position data.
Bytes build_vpa_set(const std::vector<Piece>& patterns, const std::vector<VpaAnimation>& animations);

// A skinned part of a VX model: one triangle strip of vertices, each on
// one joint.
struct VxVertex {
  float x, y, z;
  float nx, ny, nz;
  float s, t;
  uint32_t joint = 0;
  uint32_t rgba = 0x80808080u;
  bool adc = false;  // does not close a triangle
};
struct VxPart {
  uint64_t tex0 = 0;
  std::vector<VxVertex> strip;  // at most 96
};

// VX data: the header, one skinned part record (type 65) per part, their
// tags (REF, 16 bytes apart) and their VIF material.
Bytes build_vx(const std::vector<VxPart>& parts, float scale);
// The texture image of a VX model: word 0 the quadword count of the whole
// image, then VIF DIRECT of the GIF upload of one picture.
Bytes build_vx_texture(const GmsImage& picture);
// The work entry of a VU1 model: a TSVU1OBJ, the decoded word and the mark.
Bytes build_svx_work();
// A VU1 model of the model pack: VX data, texture image, motion container
// (empty: none) and the work entry.
Bytes build_svx_model(const Bytes& vx, const Bytes& texture, const Bytes& motion);

}  // namespace tools
