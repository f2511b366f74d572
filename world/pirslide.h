// Steps shared by the hero's board modes (side, behind and pipe slides):
// the board's sound loops and dust, the lives, damage, bounce and hidden
// steps, and the angle arithmetic.
#pragma once

#include "system/gamework.h"
#include "world/objpir0.h"

namespace pirslide {

constexpr float kPi = 3.141592f;
constexpr float k2Pi = 6.283184f;
constexpr float kNoHit = 65535.0f;

// Sound words of the boards (packed as the sound-word packer lays them out).
constexpr u64 kSeRolling = 0x6412C0DA19F00;
constexpr u64 kSeBoardJump = 0x4B04B00CA19F04;
constexpr u64 kSeShot = 0x4B04B00CA10000;
constexpr u64 kSeFlutter = 0x4B04B00CA10004;
constexpr u64 kSeSuperJump = 0x4B04B00CA2010F;
constexpr u64 kSeThrowSide = 0x4B04B00CA20110;
constexpr u64 kSeThrowFacing = 0x0CA20100;
constexpr u64 kSeDamage = 0x4B04B00CA20117;
constexpr u64 kSeBounceLoop = 0x4B04B00DA30204;
constexpr u64 kSeBounceVoice[4] = {0x4B04B00CA20112, 0x4B04B00CA20103, 0x4B04B00CA20111, 0x4B04B00CA2A103};

// Dust kinds of cvSetBoardEffectA.
enum : int { CV_MAT_SNOW = 0, CV_MAT_WATER = 1, CV_MAT_SAND = 2, CV_MAT_NONE = 3 };

constexpr u32 kSilentSurface = 0xFFFF;  // floor code with no surface sound or dust

constexpr float kJumpSpeed = -9.75f;
constexpr float kFlutterEntry = 1.0483398f;
constexpr float kFlutterFrom = 2.0f;
constexpr float kSuperJumpSpeed = -7.208776f;
constexpr float kGroundBand = 0.6f;  // spd.y up to this counts as standing for shots

inline HERO_WORK* work_of(_objwork* objw) { return static_cast<HERO_WORK*>(objw->Work.get()); }
inline int stage() { return GameGbl.vision >> 8; }

// One addition or subtraction of 2 pi into -pi..pi.
inline float wrap(float a) {
  if (a > kPi) return a - k2Pi;
  if (a < -kPi) return a + k2Pi;
  return a;
}

// Debug text on screen 1.
void print1(int x, int y, const char* fmt, ...);

void stop(s32& se);
inline bool holding(const _objwork* objw) { return (objw->reg0 & PIR_R0_HOLD) != 0; }

// The pad words of the frame: pad con, or the injected words with
// PIR_GIMM_EXINPUT; nothing while both wipe counters run.
void read_input(HERO_WORK* h);
// L1 and L2 ask the model for a board trick.
void board_tricks(HERO_WORK* h);

// sqrt(spd.x^2 + spd.z^2).
float horizontal_speed(const _objwork* objw);
// The rolling loop, started or pitched by the speed.
void rolling_loop(_objwork* objw, HERO_WORK* h, float speed);
// The surface loop with `word` (started when it is not running); returns the
// volume it was given (0 in the air, while rising and on silent floors; 0
// also on the frame that starts it).
float surface_loop(_objwork* objw, HERO_WORK* h, float speed, u64 word);
// Whether the board touches a floor that raises dust.
bool dusty(const _objwork* objw, const HERO_WORK* h);
// Board dust along -normal every fourth frame, off stage 1.
void board_dust(_objwork* objw, HERO_WORK* h, const float* normal, float speed);
// The touch-down sound of the stage when a floor is met again.
void touch_down(_objwork* objw, HERO_WORK* h);

// Lives, damage and bounce of the side and behind slides; invincibility for
// `invincible` frames.
void lives_damage_bounce(_objwork* objw, HERO_WORK* h, int invincible);
// While hidden in a gimmick: the shrink and grow steps, and true (nothing
// more runs that frame).
bool hidden_step(_objwork* objw, HERO_WORK* h);

// The flutter start of the normal mode (SE when `sound`).
void flutter_start(_objwork* objw, HERO_WORK* h, bool sound);
// A super jump as the air actions start it.
void super_jump(_objwork* objw, HERO_WORK* h, bool sound);
// The air actions while carrying `held`: a shot throws it (throw_se, 0 for
// none), a jump asks for a super jump (its sound when super_jump_sound), and
// else an airborne jump (2) becomes the carried one (15).
void carried_air_actions(_objwork* objw, HERO_WORK* h, _objwork* held, bool shoot, bool jump_pressed, u64 throw_se,
                         bool super_jump_sound);

// Steering of the behind and pipe slides in freg1: pi/30 a frame toward the
// held side up to pi/5, back by pi/120 when released; true while it rests
// on a limit.
bool board_steer(_objwork* objw, HERO_WORK* h);

}  // namespace pirslide
