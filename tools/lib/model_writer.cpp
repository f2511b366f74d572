/*
 * Turns in-memory models, textures, morph targets and motions into the binary entries of a model
 * pack. The leaf builders append records to a growing byte buffer and note the current size as the
 * address of what comes next; a header or table that needs those addresses is reserved as zeros
 * first and overwritten once they are known. Addresses are therefore counted from the start of the
 * entry being built. The container builders collect finished entries in a fixed order and hand
 * them to fhm_pack, with empty entries holding the places of absent ones.
 */
#include "tools/lib/model_writer.h"

#include <bit>
#include <cstring>
#include <stdexcept>

#include "platform/graph/gstypes.h"
#include "tools/lib/fhm.h"

namespace tools {

namespace {

constexpr size_t kPacketQwcMax = 272;  // one strip packet with its DMA tag

// Copies the record's memory as it stands, so T must be plain data laid out exactly as the format
// wants it, padding included.
template <class T>
void append(Bytes& out, const T& rec) {
  const auto* p = reinterpret_cast<const uint8_t*>(&rec);
  out.insert(out.end(), p, p + sizeof rec);
}

template <class T>
void append_all(Bytes& out, const std::vector<T>& v) {
  for (const T& x : v) append(out, x);
}

void pad(Bytes& out, size_t align) {
  while (out.size() % align != 0) out.push_back(0);
}

// Overwrites bytes that are already there and does not grow the buffer, so the caller must have
// reserved the space.
template <class T>
void put(Bytes& out, size_t at, const T& rec) {
  std::memcpy(out.data() + at, &rec, sizeof rec);
}

uint32_t here(const Bytes& out) { return static_cast<uint32_t>(out.size()); }

// Counts packets by their closing marks, the negative num that strip_entries leaves on the last
// entry of each packet.
int strip_groups(const std::vector<TYPE_STRIP>& entries) {
  int n = 0;
  for (const TYPE_STRIP& e : entries) n += e.num < 0;
  return n;
}

Bytes tex_table_bytes(const ActionData& a) {
  Bytes out;
  if (a.tex_table.empty()) return out;
  // The first row sets the length for the whole table. It is stored once, in one byte, so a reader
  // can find a frame's row by multiplication.
  const size_t n = a.tex_table[0].size();
  if (a.tex_table.size() != static_cast<size_t>(a.frames)) throw std::invalid_argument("a texture table row per frame");
  out.push_back(static_cast<uint8_t>(n));
  for (const auto& row : a.tex_table) {
    if (row.size() != n) throw std::invalid_argument("texture table rows of different lengths");
    out.insert(out.end(), row.begin(), row.end());
  }
  return out;
}

// The vertices (or normals) of joint blocks one after another, each block
// from a 16-byte boundary; offsets[i] is block i's first byte.
Bytes block_run(const std::vector<JointBlock>& blocks, bool normals, std::vector<uint32_t>* offsets) {
  Bytes out;
  for (const JointBlock& b : blocks) {
    // Padding goes before a block, not after it: a 20-byte first block puts the second at 32, and
    // the last block is left unpadded.
    pad(out, 16);
    offsets->push_back(here(out));
    append_all(out, normals ? b.norms : b.verts);
  }
  return out;
}

// One byte with the number of triples per frame, then the rows: two tracks over three frames take
// 1 + 3 * 2 * 3 = 19 bytes. No rows give no bytes, which build_action takes as no table.
Bytes mime_table_bytes(const ActionData& a) {
  Bytes out;
  if (a.mime_table.empty()) return out;
  const size_t n = a.mime_table[0].size();
  if (a.mime_table.size() != static_cast<size_t>(a.frames)) throw std::invalid_argument("a morph track row per frame");
  out.push_back(static_cast<uint8_t>(n));
  for (const auto& row : a.mime_table) {
    if (row.size() != n) throw std::invalid_argument("morph track rows of different lengths");
    for (const MimeTriple& t : row) out.insert(out.end(), t.begin(), t.end());
  }
  return out;
}

// Writes the key count, then all frame numbers, then all values, so three keys take 2 + 6 + 18 =
// 26 bytes. No track length is stored apart from the count.
void append_track(Bytes& out, const KeyTrack& t) {
  if (t.frames.size() != t.values.size()) throw std::invalid_argument("a key track with a value per key");
  append(out, static_cast<int16_t>(t.frames.size()));
  append_all(out, t.frames);
  append_all(out, t.values);
}

}  // namespace

// Flattens the strips into one entry per vertex and fills packets greedily in strip order. In num,
// a strip's first entry holds its vertex count, the last entry of a packet holds -1 and the others
// hold 0. The minimum of three vertices keeps the count and the mark on different entries.
std::vector<TYPE_STRIP> strip_entries(const std::vector<Strip>& strips) {
  std::vector<TYPE_STRIP> out;
  size_t group = 1;  // the packet's DMA tag
  for (size_t s = 0; s < strips.size(); ++s) {
    const Strip& st = strips[s];
    if (st.size() < 3) throw std::invalid_argument("a strip of fewer than three vertices");
    // One quadword for the strip and three per vertex. With the DMA tag, 90 vertices make exactly
    // 272, while 91 make 275 and are refused.
    const size_t qwc = 1 + 3 * st.size();
    if (1 + qwc > kPacketQwcMax) throw std::invalid_argument("a strip too long for one packet");
    if (group + qwc > kPacketQwcMax) {
      // There is an entry to mark here: the check above lets any single strip fit an empty packet,
      // so the first strip cannot reach this branch. With strips of 40 vertices (121 quadwords),
      // two fill a packet to 243 and the third opens a new one.
      out.back().num = -1;  // the previous strip closes its packet
      group = 1;
    }
    group += qwc;
    for (size_t i = 0; i < st.size(); ++i) {
      TYPE_STRIP e{st[i].n, st[i].t, st[i].p, 0};
      if (i == 0) e.num = static_cast<int16_t>(st.size());
      out.push_back(e);
    }
  }
  if (!out.empty()) out.back().num = -1;
  return out;
}

Bytes empty_container() { return Bytes(16, 0); }

Bytes build_geometry(const Geometry& g) {
  Bytes out;
  TYPE_SFX_HEADER h{};
  h.parts_num = static_cast<uint16_t>(g.parts.size());
  h.scale = g.scale;
  append(out, h);
  const size_t table = out.size();
  // The parts table sits directly behind the header, so it is reserved now and each row is filled
  // in when the part's addresses are known.
  out.resize(table + g.parts.size() * sizeof(TYPE_PARTS_TBL), 0);
  for (size_t k = 0; k < g.parts.size(); ++k) {
    const GeomPart& part = g.parts[k];
    // Any type other than SFX_PARTS_FIX takes its vertices and normals from the joint blocks;
    // part.verts and part.norms are then not read.
    const bool skinned = part.type != SFX_PARTS_FIX;
    Bytes verts, norms;
    size_t vert_num = part.verts.size(), norm_num = part.norms.size();
    std::vector<uint32_t> vert_ofs, norm_ofs;
    if (skinned) {
      vert_num = norm_num = 0;
      for (const JointBlock& b : part.blocks) {
        if (b.weights.size() != b.verts.size()) throw std::invalid_argument("a joint block with a weight per vertex");
        vert_num += b.verts.size();
        norm_num += b.norms.size();
      }
      verts = block_run(part.blocks, false, &vert_ofs);
      norms = block_run(part.blocks, true, &norm_ofs);
    } else {
      append_all(verts, part.verts);
      append_all(norms, part.norms);
    }
    const std::vector<TYPE_STRIP> strips = strip_entries(part.strips);
    TYPE_PARTS_TBL t{};
    t.type = static_cast<uint16_t>(part.type);
    t.strip_num = static_cast<uint16_t>(part.strips.size());
    // strip_num counts strips and strip_blk counts packets: three strips of 40 vertices give 3 and
    // 2.
    t.strip_blk = static_cast<uint16_t>(strip_groups(strips));
    t.uv_num = static_cast<uint16_t>(part.uvs.size());
    t.vert_num = static_cast<uint16_t>(vert_num);
    t.norm_num = static_cast<uint16_t>(norm_num);
    t.gs_tex0 = part.tex0;
    pad(out, 16);
    // Taken after the padding, so the address is that of the first vertex and falls on a 16-byte
    // boundary.
    t.vert_adrs = here(out);
    out.insert(out.end(), verts.begin(), verts.end());
    pad(out, 16);
    t.norm_adrs = here(out);
    out.insert(out.end(), norms.begin(), norms.end());
    pad(out, 16);
    t.uv_adrs = here(out);
    append_all(out, part.uvs);
    pad(out, 16);
    t.strip_adrs = here(out);
    append_all(out, strips);
    if (skinned) {
      pad(out, 16);
      t.jblock_num = static_cast<uint16_t>(part.blocks.size());
      t.jblock_adrs = here(out);
      const size_t blocks = out.size();
      // The joint block table must be contiguous, so its full size is reserved before the weight
      // arrays are appended behind it.
      out.resize(blocks + part.blocks.size() * sizeof(TYPE_JOINT_BLK), 0);
      for (size_t i = 0; i < part.blocks.size(); ++i) {
        const JointBlock& b = part.blocks[i];
        pad(out, 16);
        TYPE_JOINT_BLK jb{};
        for (int j = 0; j < 4; ++j) jb.joint_id[j] = b.joints[j];
        jb.vert_n = static_cast<uint16_t>(b.verts.size());
        jb.norm_n = static_cast<uint16_t>(b.norms.size());
        // These two offsets count from the part's own vertex and normal data, while the weight
        // address below counts from the start of the geometry entry. Being relative, they also fit
        // a morph target's data for the same blocks.
        jb.vert_ofs = vert_ofs[i];
        jb.norm_ofs = norm_ofs[i];
        // Vertices and normals share one weight array, written once.
        jb.v_wt_adrs = jb.n_wt_adrs = here(out);
        append_all(out, b.weights);
        put(out, blocks + i * sizeof(TYPE_JOINT_BLK), jb);
      }
    }
    put(out, table + k * sizeof(TYPE_PARTS_TBL), t);
  }
  pad(out, 16);
  return out;
}

Bytes build_texture_container(const TextureSet& t) {
  if (t.images.empty()) throw std::invalid_argument("a texture container without images");
  std::vector<Bytes> entries{build_gms(t.images)};
  // Motion textures have to start at entry 2, so entry 1 is written even without CLUTs when they
  // follow.
  if (!t.cluts.empty() || !t.sync.empty()) entries.push_back(t.cluts.empty() ? Bytes(16, 0) : build_gms(t.cluts));
  for (const auto& s : t.sync) entries.push_back(build_gms(s));
  return fhm_pack(entries);
}

GmsImage clut_image(int dbp, const std::array<uint32_t, 256>& colours) {
  GmsImage im;
  im.dbp = dbp;
  im.dbw = 1;
  im.psm = SCE_GS_PSMCT32;
  im.w = im.h = 16;
  for (int i = 0; i < 256; ++i) {
    // Swaps bits 3 and 4 of the index: position 8 takes colour 16, position 16 takes colour 8, and
    // 40 takes 48. Positions with both bits equal keep their own colour.
    int k = i;
    if ((i & 0x18) == 0x08) k = i + 8;
    if ((i & 0x18) == 0x10) k = i - 8;
    // Low byte first, so 0x80402010 is stored as 10 20 40 80.
    for (int b = 0; b < 4; ++b) im.pixels.push_back(static_cast<uint8_t>(colours[static_cast<size_t>(k)] >> (8 * b)));
  }
  return im;
}

Bytes build_sfxenv(const std::string& name, const std::vector<int8_t>& outline, const std::vector<int8_t>& spectype) {
  if (outline.size() > 64 || spectype.size() > 64 || name.size() > 15)
    throw std::invalid_argument("an environment record of more than 64 parts");
  // Zeroed first, so parts beyond the given lists read as 0.
  SFXENV e{};
  std::memcpy(e.name, name.data(), name.size());
  for (size_t i = 0; i < outline.size(); ++i) e.outline[i] = outline[i];
  for (size_t i = 0; i < spectype.size(); ++i) e.spectype[i] = spectype[i];
  Bytes out;
  append(out, e);
  pad(out, 16);
  return out;
}

Bytes build_morph_container(const std::vector<MorphTarget>& targets) {
  std::vector<Bytes> entries;
  for (const MorphTarget& t : targets) {
    Bytes out(sizeof(TYPE_SFZ_HEADER) + t.parts.size() * sizeof(TYPE_SFZ_TBL), 0);
    // An absent target still gets an entry, an all-zero header with id 0 where a real one has 1,
    // so the targets after it keep their numbers.
    if (t.parts.empty()) {
      entries.push_back(out);
      continue;
    }
    TYPE_SFZ_HEADER h{};
    h.id = 1;
    h.parts_num = static_cast<uint16_t>(t.parts.size());
    h.scale = t.scale;
    put(out, 0, h);
    for (size_t k = 0; k < t.parts.size(); ++k) {
      const MorphPart& mp = t.parts[k];
      TYPE_SFZ_TBL r{};
      r.parts_id = static_cast<uint16_t>(mp.part);
      std::vector<uint32_t> vofs, nofs;
      const Bytes verts = block_run(mp.blocks, false, &vofs), norms = block_run(mp.blocks, true, &nofs);
      for (const JointBlock& b : mp.blocks) {
        r.vert_num = static_cast<uint16_t>(r.vert_num + b.verts.size());
        r.norm_num = static_cast<uint16_t>(r.norm_num + b.norms.size());
      }
      pad(out, 16);
      r.vert_adrs = here(out);
      out.insert(out.end(), verts.begin(), verts.end());
      pad(out, 16);
      r.norm_adrs = here(out);
      out.insert(out.end(), norms.begin(), norms.end());
      // Spans from the first vertex to the last normal, with the gap between them: 40 bytes of
      // each give 48 + 40 = 88.
      r.parts_size = static_cast<uint16_t>(here(out) - r.vert_adrs);
      put(out, sizeof(TYPE_SFZ_HEADER) + k * sizeof(TYPE_SFZ_TBL), r);
    }
    pad(out, 16);
    entries.push_back(out);
  }
  return fhm_pack(entries);
}

Bytes build_lip_track(const std::vector<SFZ_LIPKEY>& keys) {
  Bytes out;
  append(out, static_cast<int16_t>(keys.size()));
  append(out, int16_t{0});
  append_all(out, keys);
  pad(out, 16);
  return out;
}

Bytes build_action(const ActionData& a, int joints) {
  // The header's place is held by zeros; h collects the addresses as data is appended and is
  // copied in at the end.
  Bytes out(sizeof(ACT_HEADER), 0);
  ACT_HEADER h{};
  // A name longer than the field is cut; one that fills it has no terminating zero.
  std::memcpy(h.ActName, a.name.data(), std::min<size_t>(a.name.size(), sizeof h.ActName));
  h.PartsNum = static_cast<int16_t>(joints);
  h.FlameNum = static_cast<int16_t>(a.frames);
  h.stopflag = a.stop ? 1 : 0;
  h.sync = static_cast<int16_t>(a.sync);
  h.incnt = static_cast<int16_t>(a.incnt);
  h.outcnt = static_cast<int16_t>(a.outcnt);
  h.inmode = static_cast<int16_t>(a.inmode);
  h.outmode = static_cast<int16_t>(a.outmode);
  h.OnFlag = -1;
  h.Xoffset = a.offset[0];
  h.Yoffset = a.offset[1];
  h.Zoffset = a.offset[2];
  h.Scale = a.scale;
  if (a.keyframe) {
    if (a.key_tra.size() != static_cast<size_t>(joints) || a.key_rot.size() != static_cast<size_t>(joints))
      throw std::invalid_argument("a keyframe action with a track of each kind per joint");
    // Doubles as the address of the keyframe data. It cannot be 0 here, since the action header
    // lies before it, and it stays 0 for a raw action.
    h.CompressFlag = static_cast<int32_t>(here(out));
    ACX_HEADER x{};
    x.Coord = x.PartsNum = static_cast<uint16_t>(joints);
    x.FrameNum = static_cast<uint16_t>(a.frames);
    x.Xoffset = a.offset[0];
    x.Yoffset = a.offset[1];
    x.Zoffset = a.offset[2];
    x.Scale = a.scale;
    append(out, x);
    // All translation tracks come first, in joint order, then all rotation tracks.
    for (const KeyTrack& t : a.key_tra) append_track(out, t);
    for (const KeyTrack& t : a.key_rot) append_track(out, t);
  } else {
    // Each set bit stands for one stored translation per frame: flags of 0x5 need two keys in
    // every tra row. With no bits set, tra is not read.
    const int tracks = std::popcount(a.tra_flags);
    if (a.rot.size() != static_cast<size_t>(a.frames) || (tracks > 0 && a.tra.size() != static_cast<size_t>(a.frames)))
      throw std::invalid_argument("a raw action with keys for every frame");
    h.RotOutNum = static_cast<int16_t>(joints);
    h.TraOutNum = static_cast<int16_t>(tracks);
    h.TraOutFlag[0] = a.tra_flags;
    h.RotAddrs = here(out);
    for (const auto& frame : a.rot) {
      if (frame.size() != static_cast<size_t>(joints)) throw std::invalid_argument("a rotation key per joint");
      append_all(out, frame);
    }
    // A key is 6 bytes, so an odd number of rotation keys would leave the translations off a
    // 4-byte boundary.
    pad(out, 4);
    h.TraAddrs = here(out);
    for (int f = 0; f < a.frames && tracks > 0; ++f) {
      if (a.tra[static_cast<size_t>(f)].size() != static_cast<size_t>(tracks))
        throw std::invalid_argument("a translation key per flagged joint");
      append_all(out, a.tra[static_cast<size_t>(f)]);
    }
  }
  const Bytes mime = mime_table_bytes(a);
  // A missing table leaves its address at 0 in the header.
  if (!mime.empty()) {
    h.MimeAddrs = static_cast<int32_t>(here(out));
    out.insert(out.end(), mime.begin(), mime.end());
  }
  const Bytes tex = tex_table_bytes(a);
  if (!tex.empty()) {
    // The morph table before this can end on any byte, such as after 19 bytes.
    pad(out, 4);
    h.TexAddrs = static_cast<int32_t>(here(out));
    out.insert(out.end(), tex.begin(), tex.end());
  }
  pad(out, 16);
  put(out, 0, h);
  return out;
}

Bytes build_motion_container(const std::vector<MotionJoint>& joints, const std::vector<ActionData>& actions) {
  // The upper limit matches the 64 bits of an action's tra_flags.
  if (joints.empty() || joints.size() > 64) throw std::invalid_argument("a motion of 1 to 64 joints");
  Bytes setup(sizeof(SFXCOORDINF), 0);
  for (const MotionJoint& j : joints) append(setup, static_cast<int16_t>(j.parent));
  pad(setup, 16);
  SFXCOORDINF inf{};
  inf.CoordNum = static_cast<uint16_t>(joints.size());
  inf.ItrOffset = static_cast<int32_t>(here(setup));
  // Four floats per joint, with w 1 for translations and 0 for pivots below. At 16 bytes each, the
  // pivots start aligned without more padding.
  for (const MotionJoint& j : joints) append(setup, std::array<float, 4>{j.trans[0], j.trans[1], j.trans[2], 1.0f});
  inf.ItrWOffset = static_cast<int32_t>(here(setup));
  for (const MotionJoint& j : joints) append(setup, std::array<float, 4>{j.pivot[0], j.pivot[1], j.pivot[2], 0.0f});
  put(setup, 0, inf);
  std::vector<Bytes> entries{setup};
  // Passing the joint count makes build_action reject an action whose tracks or rotation rows do
  // not match this set-up.
  for (const ActionData& a : actions) entries.push_back(build_action(a, static_cast<int>(joints.size())));
  return fhm_pack(entries);
}

Bytes build_sub_model(const SubModel& s) {
  if (s.geometry.empty()) throw std::invalid_argument("a sub-model without geometry");
  auto or_empty = [](const Bytes& b) { return b.empty() ? empty_container() : b; };
  std::vector<Bytes> entries{s.geometry, or_empty(s.textures), or_empty(s.morph), or_empty(s.motion)};
  if (!s.env.empty()) entries.push_back(s.env);
  return fhm_pack(entries);
}

Bytes build_model(const std::vector<Bytes>& sub_models) {
  if (sub_models.empty()) throw std::invalid_argument("a model without sub-models");
  return fhm_pack(sub_models);
}

Bytes build_model_pack(const std::map<int, PackModel>& models) {
  std::vector<Bytes> entries(SFX_CLIP_TABLE + 1);
  Bytes clip;
  for (int n = 0; n < SFX_CLIP_TABLE; ++n) {
    const auto it = models.find(n);
    entries[static_cast<size_t>(n)] = it != models.end() ? it->second.model : empty_container();
    // Every number gets a clip row, the default one when no model is given, so the table can be
    // indexed by model number.
    append(clip, it != models.end() ? it->second.clip : PackModel{}.clip);
  }
  // The loop above looks up numbers inside the pack and would silently drop any other key, so
  // those are refused here.
  for (const auto& [n, m] : models) {
    if (n < 0 || n >= SFX_CLIP_TABLE) throw std::invalid_argument("a model number outside the pack");
  }
  pad(clip, 16);
  entries[SFX_CLIP_TABLE] = clip;
  return fhm_pack(entries);
}

}  // namespace tools
