// The sample disc's event scenes, written as event-script sources from the
// sample world and assembled into each area's puppet pack.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/lib/model_writer.h"
#include "tools/lib/sample_world.h"

namespace tools::sample {

// Scene 0 of stage 1 area 0 (the area-start scene): the actor's moves each
// last kA0Scene0Step frames; it bobs kA0Scene0Bobs times; the main thread
// first waits kA0Scene0Settle frames in a subroutine, then for the flag
// that the actor raises when it is done (kA0Scene0DoneFlag).
constexpr int kA0Scene0Step = 20;
constexpr int kA0Scene0Bobs = 2;
constexpr int kA0Scene0Settle = 30;
constexpr uint32_t kA0Scene0DoneFlag = 0x100;
// Its model is drawn kA0SceneActorScale times its size and its turn goes to
// kA0Scene0Turn degrees about y: the flat figure stays in the camera's view.
constexpr double kA0SceneActorScale = 2.5;
constexpr double kA0Scene0Turn = -45;
// Its camera thread, started with the actor: a move of kA0CamMove frames
// from the opening view to the actor, a ride of kA0CamRide frames on a
// moving thread, a turn with distance and projection changes of kA0CamTurn
// frames (position and angles given), then kA0CamBaked baked frames. It
// raises kA0Scene0CamFlag when done; the main thread ends the scene on the
// next frame, after both flags.
constexpr int kA0CamMove = 60;
constexpr int kA0CamRide = 40;
constexpr int kA0CamTurn = 60;
constexpr int kA0CamBaked = 60;
constexpr uint32_t kA0Scene0CamFlag = 0x200;
constexpr int kA0Scene0CamFrame = 1 + kA0CamMove + kA0CamRide + kA0CamTurn + kA0CamBaked;
// The camera: opening position and interest, the view of the actor it moves
// to, the ride along x, the turn and the distance and projection changes.
constexpr double kA0CamStartY = kA0TopY - 300, kA0CamStartZ = -900;
constexpr double kA0CamNearY = kA0TopY - 120, kA0CamNearZ = -400;
constexpr double kA0CamRideX = 200;
constexpr double kA0CamTurnDeg = 20, kA0CamLenBy = -100, kA0CamProjBy = 100;
// The baked frames run along x by kA0CamBakedStep a frame.
constexpr double kA0CamBakedStep = 2;
// It fades in from black over kA0Scene0FadeIn frames; then a talk thread
// shows a page at kA0Scene0PageSpeed frames a glyph (its voiced line at the
// speed fitted to its voice clip) with a wait of kA0Scene0PageWait frames
// at its end, holds it kA0Scene0PageHold frames after it stops and closes
// the window. The cut to the baked frames is cross-faded over
// kA0Scene0XFade frames.
constexpr int kA0Scene0FadeIn = 30;
constexpr int kA0Scene0PageSpeed = 3;
constexpr int kA0Scene0PageWait = 20;
constexpr int kA0Scene0PageHold = 40;
constexpr int kA0Scene0XFade = 30;
// Scene 1 of area 0 catches the game camera and shows two pages, each
// held kA0Scene1PageWait frames after its last glyph, with a white flash
// of kA0Scene1Flash frames between them; at its end it hands the camera
// back over kA0Scene1CamRelease frames.
constexpr int kA0Scene1Frames = 90;
constexpr int kA0Scene1Flash = 20;
constexpr int kA0Scene1PageWait = 60;
constexpr int kA0Scene1CamRelease = 60;
// Meanwhile a thread that writes the scene's placement matrix, made the
// hero's copy and put on his route, holds the camera's position and
// interest by the keeping forms and carries them kA0Scene1Carry along x
// over kA0Scene1Frames frames.
constexpr double kA0Scene1Carry = 120;
// A keys thread opens the hero to the scene's keys, holds right for
// kA0Scene1Walk frames, presses cross once, and kA0Scene1JumpAfter frames
// later makes him jump with speed kA0Scene1JumpSpeed (with the jump sound),
// then closes the keys kA0Scene1KeysAfter frames on.
constexpr int kA0Scene1Walk = 60;
constexpr int kA0Scene1JumpAfter = 40;
constexpr double kA0Scene1JumpSpeed = -9.75;
constexpr int kA0Scene1KeysAfter = 30;
// The actor carries a flare ball (scene effect 1) and its blob shadow; a
// label thread shows kA0Scene1Label at screen point kA0Scene1LabelAt,
// fading in over kA0Scene1LabelFade frames. A banner thread starts the
// area's banner model (scene effect 8) and lets its picture slide after
// kA0Scene1BannerHold frames.
constexpr char kA0Scene1Label[] = "GUIDE";
constexpr double kA0Scene1LabelAt[2] = {280, 40};
constexpr int kA0Scene1LabelFade = 20;
constexpr int kA0Scene1BannerHold = 60;
// Scene effect numbers of the event-script effect table.
constexpr int kSceneEffectFlare = 1;
constexpr int kSceneEffectBanner = 8;
// Area 1's mini table: one route trigger at route 0 distance kA1MiniCnt (at
// or beyond, on a floor) starts a mini puppet of kA1MiniFrames frames.
constexpr int kA1MiniCnt = 400;
constexpr int kA1MiniFrames = 30;
// Scene 0 of area 1: the actor, drawn in the wall mirror too, waits until
// the hero is at route 0 distance kA1Scene0WaitCnt or beyond, then crosses
// the yard in kA1Scene0Walk frames.
constexpr int kA1Scene0Walk = 60;
constexpr int kA1Scene0WaitCnt = 40;
constexpr uint32_t kA1Scene0Flag = 0x100;  // raised as it sets off
// Scene 0 of the title's scene area 0x1E01 lasts kTitleSceneFrames frames.
constexpr int kTitleSceneFrames = 120;

}  // namespace tools::sample

namespace tools {

// A mouth track of the sample actor's model for voice clip n: the mouth
// opens and shuts with each of the clip's syllables, its keys' lengths
// counted in fields.
Bytes sample_lip_track(int clip);

// The number of scenes of an area code, and the source of one.
int sample_scene_count(int vision);
std::string sample_scene_source(int vision, int scene);
// The area's puppet pack; empty when the area has no scenes.
std::vector<uint8_t> sample_puppet_pack(int vision);
// The area's mini-puppet table (each entry a trigger record followed by its
// script); empty when the area has none.
std::vector<uint8_t> sample_mini_table(int vision);

}  // namespace tools
