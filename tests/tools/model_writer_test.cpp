// The model writer's strip groups, aligned joint blocks, morph containers and
// morph tracks, read back through the game's records.
#include "tools/lib/model_writer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using tools::Bytes;

// Returns a reference into the bytes, so they must outlive it and the offset must suit T's
// alignment.
template <class T>
const T& at(const Bytes& b, size_t offset) {
  return *reinterpret_cast<const T*>(b.data() + offset);
}

// Entry i's offset in a container.
u32 entry(const Bytes& c, int i) { return at<u32>(c, 4 + 4 * static_cast<size_t>(i)) & ~3u; }

// Makes n vertices whose x counts up from base, so a vertex read back tells which block it came
// from. Each has a normal and a set of weights too, which keeps the three lists equally long.
tools::JointBlock block(int n, s16 base) {
  tools::JointBlock b;
  for (int i = 0; i < n; ++i) {
    b.verts.push_back({static_cast<s16>(base + i), 0, 0});
    b.norms.push_back({0, 0, -4096});
    b.weights.push_back({255, 0, 0, 0});
  }
  return b;
}

TEST(ModelWriter, JointBlocksStartOnQuadwordsAndStripsIndexThemInOrder) {
  tools::GeomPart p;
  p.type = SFX_PARTS_SKIN;
  p.blocks = {block(3, 100), block(5, 200)};
  p.uvs = {{0, 0}};
  // Index 3 is the second block's first vertex and 7 its last: strips count through all blocks and
  // take no notice of the padding between them.
  p.strips = {{{0, 0, 0}, {0, 0, 3}, {0, 0, 7}}};
  const Bytes g = tools::build_geometry({1.0f, {p}});
  const auto& t = at<TYPE_PARTS_TBL>(g, sizeof(TYPE_SFX_HEADER));
  EXPECT_EQ(t.vert_num, 8);
  EXPECT_EQ(t.jblock_num, 2);
  // Joint block records lie one after another, so one record's size further on is the second.
  const auto& b1 = at<TYPE_JOINT_BLK>(g, t.jblock_adrs + sizeof(TYPE_JOINT_BLK));
  EXPECT_EQ(b1.vert_ofs, 32u) << "three vertices (18 bytes) padded to 32";
  EXPECT_EQ(at<TYPE_VERT>(g, t.vert_adrs + b1.vert_ofs).x, 200);
  // Byte 18 comes right after the first block's three 6-byte vertices, inside the padding.
  EXPECT_EQ(at<TYPE_VERT>(g, t.vert_adrs + 18).x, 0) << "zeros between blocks";
  EXPECT_EQ(b1.norm_ofs, 32u);
  EXPECT_EQ((t.vert_adrs | t.norm_adrs | b1.v_wt_adrs) % 16, 0u);
}

TEST(ModelWriter, StripsAreGroupedToFitAPacket) {
  // 91 quadwords a strip of 30: two fill a packet of 272 with its tag.
  std::vector<tools::Strip> strips(5, tools::Strip(30, {0, 0, 0}));
  const std::vector<TYPE_STRIP> e = tools::strip_entries(strips);
  // Each strip of 30 gives 30 entries, and grouping adds none.
  ASSERT_EQ(e.size(), 150u);
  std::vector<int> closing;
  for (size_t i = 0; i < e.size(); ++i) {
    // A negative num marks the entry that closes a group. Two strips take 182 quadwords and a
    // third would make 273, so groups close after entries 59 and 119. The fifth strip is alone and
    // closes at 149.
    if (e[i].num < 0) closing.push_back(static_cast<int>(i));
  }
  EXPECT_EQ(closing, (std::vector<int>{59, 119, 149}));
  EXPECT_EQ(e[60].num, 30) << "a strip's first entry holds its count";
}

TEST(ModelWriter, AMorphContainerLaysTargetsOutLikeTheirParts) {
  tools::MorphTarget t0;
  t0.parts = {{2, {block(3, 10), block(5, 20)}}};
  t0.scale = 0.5f;
  // The second target has no parts, to see how the container stores an absent one.
  const Bytes c = tools::build_morph_container({t0, {}});
  ASSERT_EQ(at<u32>(c, 0), 2u);
  const u32 e0 = entry(c, 0);
  const auto& h = at<TYPE_SFZ_HEADER>(c, e0);
  EXPECT_EQ(h.parts_num, 1);
  EXPECT_EQ(h.scale, 0.5f);
  const auto& r = at<TYPE_SFZ_TBL>(c, e0 + sizeof(TYPE_SFZ_HEADER));
  EXPECT_EQ(r.parts_id, 2);
  EXPECT_EQ(r.vert_num, 8);
  // Offsets in a target's records count from its own entry, hence the e0. The 32 is the same
  // padded size as in the geometry, so target and part vertices match one to one.
  EXPECT_EQ(at<TYPE_VERT>(c, e0 + r.vert_adrs + 32).x, 20) << "the second block where the part's would be";
  EXPECT_EQ(at<TYPE_VERT>(c, e0 + r.norm_adrs).z, -4096);
  const u8* absent = c.data() + entry(c, 1);
  // An absent target still has an entry, whose first 8 bytes are zero.
  EXPECT_EQ(std::memcmp(absent, Bytes(8, 0).data(), 8), 0) << "a target without parts is absent";
}

TEST(ModelWriter, LipAndActionMorphTracks) {
  const Bytes lip = tools::build_lip_track({{10, 0}, {4, 3}});
  EXPECT_EQ(at<s16>(lip, 0), 2);
  // The key count takes the first 4 bytes and each key 4 more, so the second key is at byte 8.
  EXPECT_EQ(at<SFZ_LIPKEY>(lip, 4).frames, 10);
  EXPECT_EQ(at<SFZ_LIPKEY>(lip, 8).target, 3);

  tools::ActionData a;
  a.frames = 2;
  a.rot = {{{0, 0, 0}}, {{0, 0, 0}}};
  // One row per frame, each with two triples whose third value is the weight.
  a.mime_table = {{{0, 1, 0}, {2, 3, 255}}, {{0, 1, 128}, {2, 3, 7}}};
  const Bytes act = tools::build_action(a, 1);
  const auto& h = at<ACT_HEADER>(act, 0);
  // The track is found through this offset, so without one there is nothing to read below.
  ASSERT_NE(h.MimeAddrs, 0);
  const u8* track = act.data() + h.MimeAddrs;
  EXPECT_EQ(track[0], 2) << "two triples a frame";
  // One count byte, then 6 bytes for frame 0's two triples, then the third byte of frame 1's first
  // triple, which is byte 9.
  EXPECT_EQ(track[1 + 6 + 2], 128) << "frame 1's first weight";
  EXPECT_EQ(track[1 + 6 + 5], 7);
  // Leaves one row for two frames. The writer has to refuse this, as the track holds triples for
  // each frame.
  a.mime_table.pop_back();
  EXPECT_THROW(tools::build_action(a, 1), std::invalid_argument);
}

}  // namespace
