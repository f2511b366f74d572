#include "tools/lib/sample_boss6.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "stage/ugmodel.h"
#include "tools/lib/boss_figure.h"
#include "tools/lib/box_figure.h"
#include "tools/lib/sample_species.h"
#include "tools/lib/sample_stages.h"

namespace tools {

namespace {

constexpr double kPi = 3.14159265358979;

constexpr int kBodyTex = kBoss6GsFirst;
constexpr int kLastTex = kBoss6GsFirst + 4;
constexpr int kBeltTex = kBoss6GsFirst + 8;
constexpr int kCarryTex = kBoss6GsFirst + 12;
static_assert(kCarryTex + 3 == kBoss6GsLast);

// The joints in model space (y down), every one under the root: the hit
// point and the centre in the middle, the head and jaw in front above,
// the hips and feet below on either side, the rest along the back.
std::vector<MotionJoint> body_joints() {
  std::array<BoxV3, kBoss6Joints> at{};
  for (int j = 0; j < kBoss6Joints; ++j) at[static_cast<size_t>(j)] = {0, -40.0 + 6 * j, 60};  // the back
  at[0] = {0, 0, 0};
  at[1] = {0, 0, 0};
  at[3] = {0, 10, 0};
  at[18] = {0, -120, -70};
  at[20] = {0, -80, -100};
  at[8] = {-70, 120, 0};
  at[9] = {-70, kBoss6LegsBelow, 0};
  at[12] = {70, 120, 0};
  at[13] = {70, kBoss6LegsBelow, 0};
  std::vector<MotionJoint> out;
  for (int j = 0; j < kBoss6Joints; ++j) out.push_back(box_joint(j == 0 ? -1 : 0, at[j], at[0]));
  return out;
}

// A hunched, shaggy beast: a round trunk, a heavy head, two thick legs.
std::vector<BoxPart> body_boxes() {
  return {
      {3, {0, 10, 0}, {120, 90, 110}, 0},                                            // trunk
      {0, {0, -70, 40}, {90, 40, 70}, 0},                                            // hump
      {18, {0, -120, -70}, {60, 45, 55}, 1},                                         // head
      {20, {0, -80, -100}, {40, 15, 35}, 2},                                         // jaw
      {18, {25, -140, -120}, {8, 8, 4}, 3},  {18, {-25, -140, -120}, {8, 8, 4}, 3},  // eyes
      {8, {-70, 160, 0}, {35, 80, 35}, 1},   {12, {70, 160, 0}, {35, 80, 35}, 1},    // legs
      {9, {-70, 275, -10}, {42, 15, 50}, 2}, {13, {70, 275, -10}, {42, 15, 50}, 2},  // feet
  };
}

// Action k: a sway of the root and a nod of the head, a single swell over
// the action; the wait and the runs loop.
std::vector<ActionData> body_actions(int n) {
  const std::vector<MotionJoint> joints = body_joints();
  std::vector<ActionData> out;
  for (int k = 1; k <= n; ++k) {
    const bool loops = k == 2 || k == 16 || (k >= 24 && k <= 27);
    const double lift = ((k * 7) % 5 - 2) * 6.0, nod = ((k * 3) % 7 - 3) * 0.04;
    out.push_back(box_action("sway", boss6_motion_frames(k), !loops, joints, [lift, nod, loops](double t) {
      const double w = loops ? std::sin(2 * kPi * t) : std::sin(kPi * t);
      BoxPose p;
      p.rot.assign(kBoss6Joints, {0, 0, 0});
      p.rot[0] = {nod * w * 0.5, 0, 0};
      p.rot[18] = {nod * w, 0, 0};
      p.lift = lift * w;
      return p;
    }));
  }
  return out;
}

// The belt: eight flat boxes in a ring, slowly turning.
Bytes belt_model() {
  std::vector<BoxPart> ring;
  for (int k = 0; k < 8; ++k) {
    const double a = 2 * kPi * k / 8;
    ring.push_back({0, {std::cos(a) * 40, 0, std::sin(a) * 40}, {14, 3, 14}, k % 4});
  }
  return boss_box_model({{-1, {0, 0, 0}, {0, 0, 0}}}, ring, kBeltTex,
                        {0x60f0f0ffu, 0x60e0e8f0u, 0x60d0e0f0u, 0x60ffffffu}, {box_spin("swirl", 90, 0.0)});
}

// A soft ball of the given colour, alpha falling off towards its rim.
GimPicture soft_ball(uint32_t rgb, double spread) {
  return ct32_picture(32, 32, [rgb, spread](int x, int y) {
    const double d = std::hypot(x - 15.5, y - 15.5) / 16.0;
    const double a = std::clamp(1.0 - std::pow(d, spread), 0.0, 1.0);
    return rgb | static_cast<uint32_t>(a * 128.0) << 24;
  });
}

}  // namespace

int boss6_motion_frames(int action) { return 18 + (action * 7) % 23; }

void add_boss6_models(std::map<int, PackModel>& models) {
  const SFXCLIPROW clip{-20.0f, 600.0f, 0, 0.0f, 0.0f, 0.0f};
  const std::vector<MotionJoint> joints = body_joints();
  models[kBoss6BodyModel] = {boss_box_model(joints, body_boxes(), kBodyTex,
                                            {0x80b0a090u, 0x80c0b8a8u, 0x80504840u, 0x8020e0ffu}, body_actions(45)),
                             clip};
  models[kBoss6LastModel] = {boss_box_model(joints, body_boxes(), kLastTex,
                                            {0x806050a0u, 0x808070c0u, 0x80302050u, 0x802040ffu}, body_actions(44)),
                             clip};
  models[kBoss6BeltModel] = {belt_model(), clip};
  // The walker the hero carries for a boosted jump.
  const SpeciesModel carry{kBoss6CarrySpecies,
                           {0x8040c0f0u, 0x8080e0ffu, 0x80306080u, 0x80f0f0f0u},
                           {kSpeciesActFloat, kSpeciesActStand, kSpeciesActWalk, kSpeciesActJump, kSpeciesActLand}};
  models[UgGetZmodelIdx(kBoss6CarrySpecies)] = {species_model(carry, kCarryTex),
                                                {-15.0f, 30.0f, kGroundShadow, 14.0f, kShadowSearch, kShadowDepth}};
}

GimPicture boss6_mist_picture() { return soft_ball(0xf0e8e0u, 1.5); }

std::vector<EffectTexture> boss6_effect_textures(const std::vector<EffectTexture>& stage_textures) {
  std::vector<EffectTexture> out = stage_textures;
  out.push_back({kBoss6MistSlot, write_gim(boss6_mist_picture())});
  return out;
}

PlacementSection boss6_placement() {
  PlacementSection s = sample_arena_placement();
  Bytes& table = s.tables.at(TS_ZAKOSHUTUGEN);
  std::vector<ZAKO_SHUTUGEN> records(table.size() / sizeof(ZAKO_SHUTUGEN));
  std::memcpy(records.data(), table.data(), records.size() * sizeof(ZAKO_SHUTUGEN));
  // Every other walker is one to carry.
  int walkers = 0;
  for (ZAKO_SHUTUGEN& r : records)
    if (r.stat == 0x800 && walkers++ % 2 == 0) r.tekipic = kBoss6CarrySpecies;
  s.set(TS_ZAKOSHUTUGEN, records);
  return s;
}

std::vector<HostFile> boss_host_files() {
  struct Picture {
    const char* name;
    uint32_t rgb;
  };
  // The ring, the three smokes and the shield of the mist boss, the sixth
  // picture, and the first boss's three test pictures.
  static constexpr Picture kPictures[] = {
      {"ze_e1.gim", 0x40c0ffu}, {"ze_e2.gim", 0xc0c0c0u}, {"ze_e3.gim", 0xa0b0c0u},
      {"ze_e4.gim", 0x8090a0u}, {"ze_e5.gim", 0xff80ffu}, {"ze_e6.gim", 0x80ffc0u},
      {"test1.gim", 0xffffffu}, {"test2.gim", 0x80ff80u}, {"test3.gim", 0x8080ffu},
  };
  std::vector<HostFile> files;
  for (const Picture& p : kPictures)
    files.push_back({std::string("debugdata/") + p.name, write_gim(soft_ball(p.rgb, 2.0))});
  return files;
}

}  // namespace tools
