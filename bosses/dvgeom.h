// The bosses' shared toolbox: where the hero is along a route and how it is
// knocked back, angles turned toward targets, the frames of a fall, contact
// tests against the hero, the rules by which a thrown captured enemy strikes
// a boss, clearing the stage's enemies, the boss camera record and the
// drawing of a boss model.
//
// World y grows downward; angles are radians in -pi..pi; route distances
// 20.12. A zero-length vector has heading 0.
#pragma once

#include "platform/vu/libvu0.h"
#include "render/sfxobj.h"
#include "world/objwork.h"

// The hero's hitram knock-back bits.
constexpr s16 DV_KNOCK_BACK = 1;     // toward decreasing route distance
constexpr s16 DV_KNOCK_FORWARD = 2;  // toward increasing route distance
// How far above its position the hero's body centre lies.
constexpr float DV_HERO_BODY = 30.0f;

// ---- Routes and angles.
int dvSearchPirwen(OBJWORK* objw, int spd, int rt_max);
void dvHuttobiPirwen(OBJWORK* objw, OBJWORK* pirwen, int rt_len);
float dvVec2RotY(FVECTOR vec);
float dvRotY2TargetSetMuki(OBJWORK* me, FVECTOR target);
float dvReviseRot(float now, float tar, float div);
float dvRotateRot(float org, float dd);
void dvCalcRotTarget(FVECTOR me_pos, FVECTOR tar, FVECTOR me_rot);
void dvCalcRotTarget2(FVECTOR me_pos, FVECTOR tar, FVECTOR me_rot);
void dvCalcRotTarget3(FVECTOR me_rot, FVECTOR tar_vec);
void dvCalcRotTarget4(FVECTOR me_rot, FVECTOR top_vec, FVECTOR front_vec);
// Frames of a jump or fall of speed v0 and gravity gg between two heights,
// and the other root.
int dvCalcInterPoint2RouteByY(float v0, float gg, float yy1, float yy0);
int dvCalcInterPoint2RouteByY2(float v0, float gg, float yy1, float yy0);

// ---- The hero's contact.
int dvHitCheckPirwenMe(FVECTOR pos, float range);
int dvHitCheckPirwenMe2(FVECTOR pos, float range);
int dvHitCheckPirwenMe3(FVECTOR pos, FVECTOR size);
int dvHitCheckPirwenBossCmn2(FVECTOR pos, FVECTOR tar_pos, float range);
int dvHitCheckPirwenBossCmn3(FVECTOR pos, FVECTOR tar_pos, float range);
int dvHitCheckPntLine(FVECTOR pnt, FVECTOR lpnt1, FVECTOR line_vec, float line_len, float hit_wid);

// ---- Thrown captured enemies striking a boss: each ends the first one
// inside (in pool order) and reports it.
// A cylinder: 1 when me_pos lies at x >= 0, 2 when at x < 0, 0 no hit.
int dvHitCheckBalloonCmn(FVECTOR me_pos, float range, float height);
// A sphere, ordinary captured enemies (type 0) and their second kind (type 1).
int dvHitCheckBalloonCmn2(FVECTOR me_pos, float range);
int dvHitCheckBalloonCmn3(FVECTOR me_pos, float range);
// The first boss-stage captured enemy nearer than range, in any state; it is
// not ended.
OBJWORK* dvHitCheckBalloonCmn4(FVECTOR me_pos, float range);

// ---- Other.
// Ends every object of family 3 but the enemy spawners; 0.
int dvDeleteZakoCmn();
// Every walking enemy nearer than dist to objw jumps (status 2).
void dvCheckNearZaz(OBJWORK* objw, float dist);
int dvCheckActEnd(SFXOBJ* obj);
// The arena's first four enemy spawners on (born) or off (rest) by on[0..3].
void dvJigenSwitch(const int on[4]);
// Switches the game camera to boss record cam_set unless *cam_now holds it.
void dvCamControl3(OBJWORK* objw, int cam_set, int* cam_now);
void dvDrawModel(OBJWORK* objw, SFXOBJ* obj, FVECTOR pos, FVECTOR rot, float ss);
void dvDrawModel2(OBJWORK* objw, SFXOBJ* obj, FVECTOR pos, FVECTOR rot, float ss, int cnd);
// obj at pos turned by rot in the model rotation order `order`, scaled by
// ss, with condition cnd and the area's light set 0 at pos; the game's pause
// word is passed on when pause is set.
void dvDrawModelOrder(SFXOBJ* obj, FVECTOR pos, FVECTOR rot, float ss, int cnd, int order, bool pause);
void dvCallabDrawShadow(SFXOBJ* sfx, FVECTOR pos, float v0_yoff, float v1_yoff);
