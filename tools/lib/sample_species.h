// The species' models of stage 1's model pack: for an enemy one small
// jointed creature (a body, a head and two feet, coloured by species), for
// an item or a switch a still figure of a few boxes; each of four records,
// drawn by the conditions 1 (near), 2 (middle), 4 (far) and 8 (the swollen
// body), with the actions its motion handler starts, written under the
// model number of the game's species table (UgGetZmodelIdx).
//
// Their textures lie in GS blocks kSpeciesGsFirst to kSpeciesGsLast, inside
// the sample models' range and clear of the other sample models' textures.
#pragma once

#include <array>
#include <map>
#include <vector>

#include "tools/lib/model_writer.h"

namespace tools {

constexpr int kSpeciesGsFirst = 0x3540;
constexpr int kSpeciesGsLast = 0x35BF;  // 32 species of 4 blocks

// The joints: the body (root), the head and the feet.
enum { kSpeciesBody = 0, kSpeciesHead = 1, kSpeciesFootL = 2, kSpeciesFootR = 3, kSpeciesJoints = 4 };
// The records, by their condition bit.
enum { kSpeciesNear = 0, kSpeciesMiddle = 1, kSpeciesFar = 2, kSpeciesSwollen = 3, kSpeciesRecords = 4 };

// Actions of the creatures: the swollen float, standing, walking, the jump
// and the landing, and the three stop poses.
enum : int {
  kSpeciesActFloat = 1,
  kSpeciesActStand = 2,
  kSpeciesActWalk = 3,
  kSpeciesActJump = 4,
  kSpeciesActLand = 5,
  kSpeciesActStop0 = 7,
  kSpeciesActStop1 = 8,
  kSpeciesActStop2 = 9,
};

// The figure of a species: the jointed creature of the enemies, or one of
// the items' and switches' still shapes (the same boxes in every record).
enum class SpeciesShape {
  kCreature,
  kCrate,
  kBrokenCrate,
  kGem,
  kHeart,
  kKey,
  kSwitchBase,
  kSwitchTop,
  kPlatform,
  kBlock,
  kCannon,
  kWhirl,
  kJumpStand,
  kDoor,
  kBall,
  kCactus,
  kBrokenCactus,
};

struct SpeciesModel {
  int species;
  std::array<uint32_t, 4> colours;  // A B G R: body, head, feet, eyes
  std::vector<int> actions;         // the actions with keys; those between are the standing pose
  SpeciesShape shape = SpeciesShape::kCreature;
};

// The species written, in the order of their texture blocks.
const std::vector<SpeciesModel>& sample_species();
// The long yard's winds, jump stands, door and rubber ball, in blocks of
// their own from kWindSpeciesGsFirst.
constexpr int kWindSpeciesGsFirst = 0x35C0;
constexpr int kWindSpeciesGsLast = 0x35DF;  // 8 species of 4 blocks
const std::vector<SpeciesModel>& sample_wind_species();
std::vector<MotionJoint> species_joints();
// Action n of a creature (a stand-in pose when n has no keys of its own).
ActionData species_action(int n);
Bytes species_model(const SpeciesModel& s, int tex_block);
// The pack rows of every species' model, by the species table's number.
void add_species_models(std::map<int, PackModel>& models);

}  // namespace tools
