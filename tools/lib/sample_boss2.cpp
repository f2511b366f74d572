/*
 * Builds the second boss's box models and the data of an octagonal floor piece. Every model is a
 * set of boxes on one joint, with its own range of texture blocks and either bobbing actions or a
 * single spin; add_boss2_models files them under their model numbers. yuka_pack bundles the
 * floor's picture, drawn model and hit map. These agree only through shared constants: the picture
 * and model through kYukaGs, the model and hit map through kYukaA and kYukaB.
 */
#include "tools/lib/sample_boss2.h"

#include <cmath>

#include "tools/lib/boss_figure.h"
#include "tools/lib/box_figure.h"
#include "tools/lib/fhm.h"
#include "tools/lib/gms_writer.h"
#include "tools/lib/sample_stages.h"
#include "tools/lib/sample_vpa.h"
#include "tools/lib/sample_world.h"
#include "tools/lib/vpa_writer.h"

namespace tools {

namespace {

constexpr double kPi = 3.14159265358979;

constexpr int kBodyTex = kBoss2GsFirst;
constexpr int kArmoredTex = kBoss2GsFirst + 4;
constexpr int kArmorTex = kBoss2GsFirst + 8;
constexpr int kShellTex = kBoss2GsFirst + 12;
constexpr int kAnchorTex = kBoss2GsFirst + 16;
constexpr int kChainTex = kBoss2GsFirst + 20;
constexpr int kItemTex = kBoss2GsFirst + 24;
// The seven textures start four blocks apart and fill the range exactly, so another one needs a
// larger range too.
static_assert(kItemTex + 3 == kBoss2GsLast);

const std::vector<MotionJoint> kOneJoint = {{-1, {0, 0, 0}, {0, 0, 0}}};

// Actions 1 to n of the given lengths: each a single bob and nod over the
// action, their sizes varied with the action's number.
std::vector<ActionData> bob_actions(const int* frames, int n) {
  // frames is read from index 1 to n, so it needs n + 1 entries and entry 0 is ignored.
  std::vector<ActionData> out;
  for (int k = 1; k <= n; ++k) {
    // Lift ranges from -8 to 8 and nod from -0.09 to 0.09. Action 1 gets 0 for both and so keeps
    // still; action 2 gets 8 and 0.09.
    const double lift = ((k * 7) % 5 - 2) * 4.0, nod = ((k * 3) % 7 - 3) * 0.03;
    out.push_back(box_action("bob", frames[k], true, kOneJoint, [lift, nod](double t) {
      // w is 0 at t = 0 and t = 1 and peaks halfway, so an action starts and ends in the rest
      // pose.
      const double w = std::sin(kPi * t);
      return BoxPose{{{nod * w, 0, 0}}, lift * w};
    }));
  }
  return out;
}

// The clown: a round body, a head with a ruff and a pointed hat, arms and
// big shoes; its origin at its feet.
const std::vector<BoxPart> kClown = {
    {0, {0, -45, 0}, {30, 25, 24}, 0},                                      // body
    {0, {0, -78, 0}, {36, 5, 30}, 3},                                       // ruff
    {0, {0, -95, 0}, {16, 14, 16}, 1},                                      // head
    {0, {0, -118, 0}, {9, 12, 9}, 2},                                       // hat
    {0, {38, -50, 0}, {10, 18, 8}, 0}, {0, {-38, -50, 0}, {10, 18, 8}, 0},  // arms
    {0, {14, -8, -6}, {10, 8, 16}, 2}, {0, {-14, -8, -6}, {10, 8, 16}, 2},  // shoes
};

// The armour: a barrel of plates around the body, with a visor.
std::vector<BoxPart> armour_boxes(bool with_body) {
  std::vector<BoxPart> b = {
      {0, {0, -60, 0}, {48, 50, 42}, 0},   // the barrel
      {0, {0, -60, -44}, {30, 10, 3}, 3},  // the visor slit
      {0, {0, -112, 0}, {34, 6, 30}, 1},   // the rim
      {0, {0, -8, 0}, {52, 8, 46}, 2},     // the foot ring
  };
  // The head spans y -142 to -118 and so stands right on the rim, whose upper face is at -118.
  if (with_body) b.push_back({0, {0, -130, 0}, {14, 12, 14}, 1});  // the head above
  return b;
}

Bytes clown_model(int tex, const int* frames, int n) {
  // The body is drawn as condition 1 and 4: three records.
  return boss_box_model(kOneJoint, kClown, tex, {0x80c0c0e0u, 0x80d0b0a0u, 0x804040e0u, 0x80e0e0e0u},
                        bob_actions(frames, n), 3);
}

Bytes armour_model(int tex, bool with_body, const int* frames, int n) {
  return boss_box_model(kOneJoint, armour_boxes(with_body), tex, {0x80707880u, 0x80505860u, 0x80404048u, 0x8040c0ffu},
                        bob_actions(frames, n));
}

Bytes piece_model(const BoxPart& part, int tex, uint32_t colour) {
  return boss_box_model(kOneJoint, {part}, tex, {colour, colour, colour, colour}, {box_spin("tumble", 24, 0.3, 0)});
}

Bytes item_model() {
  // The second box reaches 1 past the first in front and behind and 4 past it above and below, so
  // it shows on both faces.
  const std::vector<BoxPart> boxes = {{0, {0, -12, 0}, {10, 10, 4}, 0}, {0, {0, -12, 0}, {4, 14, 5}, 3}};
  return boss_box_model(kOneJoint, boxes, kItemTex, {0x80f06080u, 0x80f06080u, 0x80f06080u, 0x80ffd0e0u},
                        {box_spin("spin", 30, 0.0)});
}

// The octagon's half widths: across the flats and along them.
constexpr double kYukaA = kYukaRadius * 0.92388;
// The factors are the cosine and sine of 22.5 degrees, which puts the corners (A, B) and (B, A) on
// the circle of kYukaRadius and makes all eight sides equal.
constexpr double kYukaB = kYukaRadius * 0.38268;

}  // namespace

void add_boss2_models(std::map<int, PackModel>& models) {
  const SFXCLIPROW clip{-20.0f, 400.0f, 0, 0.0f, 0.0f, 0.0f};
  // The action count must match the frame table, as bob_actions reads that far without a check.
  models[kBoss2BodyModel] = {clown_model(kBodyTex, kBoss2BodyFrames, 33), clip};
  models[kBoss2ArmoredModel] = {armour_model(kArmoredTex, true, kBoss2ArmoredFrames, 30), clip};
  models[kBoss2ArmorModel] = {armour_model(kArmorTex, false, kBoss2ArmorFrames, 4), clip};
  static constexpr int kOne[2] = {0, 30};
  models[kBoss2ShellModel] = {armour_model(kShellTex, false, kOne, 1), clip};
  models[kBoss2AnchorModel] = {piece_model({0, {0, 0, 0}, {12, 16, 4}, 0}, kAnchorTex, 0x80606870u), clip};
  models[kBoss2ChainModel] = {piece_model({0, {0, 0, 0}, {4, 10, 4}, 0}, kChainTex, 0x80909098u), clip};
  models[kBoss2ItemModel] = {item_model(), clip};
}

Bytes yuka_gms() {
  return build_gms({ct32_square(kYukaGs, 32, [](int x, int y) {
    // A checkerboard of 4-texel squares: x 0 to 3 is light in the first row, x 4 to 7 dark.
    const bool ring = (x / 4 + y / 4) % 2 == 0;
    return ring ? 0x80a0c0d0u : 0x80708090u;
  })});
}

Bytes yuka_vpo() {
  Piece p;
  // The 5 stands for a side of 2^5 = 32 texels and must follow the size given in yuka_gms.
  p.tex0 = ct32_tex0(kYukaGs, 5);
  const float a = static_cast<float>(kYukaA), b = static_cast<float>(kYukaB), m = static_cast<float>(kYukaRadius * 0.7);
  // Two crossed boxes reach the octagon's eight corners and a square one fills the diagonals
  // between them. Centred at y 10 with half height 10, their upper faces lie at y 0, level with
  // the hit map's floor.
  for (const auto& h : {std::array<float, 3>{a, 10.0f, b}, {b, 10.0f, a}, {m, 10.0f, m}}) {
    const auto q = vpo_box_quads({0.0f, 10.0f, 0.0f}, h, 0x80c0d0e0u, 0x80606878u);
    p.quads.insert(p.quads.end(), q.begin(), q.end());
  }
  return build_vpo_model({p});
}

Bytes yuka_hit_map() {
  const double a = kYukaA, b = kYukaB;
  using sample::Vec3;
  sample::Area area;
  sample::Quad mid, far, near;
  // The three quads share whole edges at z = -b and z = b, so the floor has no gap, and all list
  // their corners in the same turning direction.
  mid.p = {Vec3{-a, 0, -b}, Vec3{a, 0, -b}, Vec3{a, 0, b}, Vec3{-a, 0, b}};
  far.p = {Vec3{-a, 0, b}, Vec3{a, 0, b}, Vec3{b, 0, a}, Vec3{-b, 0, a}};
  near.p = {Vec3{-b, 0, -a}, Vec3{b, 0, -a}, Vec3{a, 0, -b}, Vec3{-a, 0, -b}};
  area.floors = {mid, far, near};
  return hit_map_of(area);
}

Bytes yuka_pack() { return fhm_pack({yuka_gms(), yuka_vpo(), yuka_hit_map()}); }

}  // namespace tools
