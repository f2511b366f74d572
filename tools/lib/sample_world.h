// The one description of the sample stages' geometry. The routes, the route
// links, the hit maps, the maps and everything placed later (lights,
// enemies, scenes, mirrors) are written from these records, so they agree.
//
// World y grows downward: a floor at y = -200 lies 200 units above one at 0.
// Route distances are whole units along the route from its start.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "tools/lib/route_writer.h"

namespace tools::sample {

using Vec3 = std::array<double, 3>;

// Hit attributes of the floors (the miss and board code read some values:
// 0xff0000 pit, 0xffff00 water, 0xFFFF the board's silent surface).
constexpr uint32_t kAttrPlain = 0x000001;
constexpr uint32_t kAttrWall = 0x000002;
constexpr uint32_t kAttrPit = 0xff0000;

// Texture of a piece, an index into the area's texture set.
enum Texture : int { kTexGround = 0, kTexWall = 1, kTexBox = 2 };

// A flat quad, corners in order; its front side is the one from which the
// corners run counter-clockwise seen with y down (floors: seen from above).
struct Quad {
  std::array<Vec3, 4> p;
  uint32_t attr = kAttrPlain;
  int texture = kTexGround;
  bool solid = true;  // in the hit map
  bool drawn = true;  // in the map
};

// An axis-aligned box (lo < hi on every axis); its five visible faces are
// drawn, its sides and top are solid.
struct Box {
  Vec3 lo, hi;
  uint32_t attr = kAttrWall;
  int texture = kTexBox;
  bool solid = true;
};

struct Route {
  std::vector<RoutePoint> points;
  bool loop = false;
};

struct Area {
  std::vector<Route> routes;
  std::vector<Route> enemy_routes;  // the area's enemy route section
  std::vector<Route> event_routes;  // the routes of its event objects
  std::vector<Quad> floors;         // ground pieces, gaps left open
  std::vector<Box> boxes;           // walls across routes and scenery boxes
};

// Pieces of the areas. A level floor from x0 to x1 across z0..z1 at height
// y, seen from above; a floor along x whose height goes from y0 at x0 to y1
// at x1; a wall across x at x, facing `dir` (+1 or -1 along x), from y_top
// to y_bottom; a box from x0 to x1, y_top to y_bottom and z0 to z1.
Quad floor_quad(double x0, double x1, double z0, double z1, double y, uint32_t attr = kAttrPlain);
Quad ramp_quad(double x0, double x1, double z0, double z1, double y0, double y1);
Quad cross_wall(double x, double z0, double z1, double y_top, double y_bottom, double dir, uint32_t attr);
Box box(double x0, double x1, double y_top, double y_bottom, double z0, double z1, int texture, uint32_t attr);

// ---- Stage 1, area 0: the run from the start point to the first link.
// Route 0: flat 0..1000, then its second segment climbs 200 units (the
// slope), then flat to 6600. The start point and the link to area 1 lie on
// the last flat stretch; wall, gap and slope lie behind the start point, off
// the stretch a run walks to its first link.
constexpr double kA0SlopeStart = 1000;  // route distance and x
constexpr double kA0SlopeEnd = 2000;    // route distance ~2020 (segment length)
constexpr double kA0SlopeRise = 200;    // the top lies at y = -200
constexpr double kA0TopY = -kA0SlopeRise;
constexpr double kA0RouteEndX = 6600;
constexpr int kA0StartCnt = 4700;  // start point: route 0, whole units
constexpr int kA0EventCnt = 5002;  // where the first scene's trigger sits
// The first placement record, tested while the hero is within 24 whole
// units of this route 0 distance: an object type without a step of its own
// yet, placed on route 0 at the same distance on the top stretch.
constexpr int kA0PlacedCnt = 4900;
// Two walkers of species 1 on the top stretch of route 0, each tested from
// the hero route distance before it: the first paces between its limits once
// the hero reaches its trigger, the second walks on and stops now and then.
constexpr int kA0WalkerSpecies = 1;
constexpr int kA0Walker0Cnt = 4960;
constexpr int kA0Walker0Trigger = 4930;
constexpr int kA0Walker0Lo = 4940;
constexpr int kA0Walker0Hi = 4990;
constexpr int kA0Walker1Heroot = 5020;
constexpr int kA0Walker1Cnt = 5080;
constexpr int kA0Walker1Trigger = 5050;
constexpr int kA0Walker1Stop = 60;      // walking frames before each stop
constexpr int kA0WalkerSpeed = 0x1000;  // one unit a frame, 20.12
// A third walker, of the charging species 23, before the first two, just
// behind the start point (off the way of a run to the right): it stands
// until the hero passes its trigger, far beyond the link.
constexpr int kA0ChargerSpecies = 23;
constexpr int kA0ChargerHeroot = 4700;  // tested from the start point
constexpr int kA0ChargerCnt = 4640;
constexpr int kA0ChargerTrigger = 6000;
constexpr int kA0ChargerIndex = 3;  // its out-flag
constexpr int kA0LinkCnt = 5300;    // link to area 1 (right held)
constexpr double kA0WallX = 600;    // wall across route 0 (x of its near face)
constexpr double kA0WallThick = 40;
constexpr double kA0WallHeight = 160;
constexpr double kA0GapX0 = 2600;  // gap in the floor of the top stretch
constexpr double kA0GapX1 = 2700;
constexpr double kA0PitDepth = 300;      // the pit floor (kAttrPit) under the gap, this far below the top
constexpr double kRouteHalfWidth = 200;  // floors reach this far either side
// Camera stretches of route 0 between the start point and the link (whole
// units, from each mark to the next): the normal follow camera, a closer one,
// a fixed camera reached over kA0CamFixTime frames, the normal one again,
// then a stretch split by height: below kA0CamSplitY (on the floor) the
// closer camera, higher up (a jump) the normal one; the normal one from
// kA0CamSplitEndCnt on.
constexpr int kA0CamNearCnt = 4780;
constexpr int kA0CamFixCnt = 4880;
constexpr int kA0CamFixEndCnt = 4960;
constexpr int kA0CamSplitCnt = 5100;
constexpr int kA0CamSplitEndCnt = 5220;
constexpr int kA0CamFixTime = 30;
constexpr int kA0CamSplitY = static_cast<int>(kA0TopY) - 60;
// The fixed camera stands in front of the route's side, up and back from
// the stretch's middle, and looks at it.
constexpr Vec3 kA0CamFixPos = {4900, kA0TopY - 220, -640};
constexpr int kA0CamFixLookCnt = 4920;

// Loose items of area 0 on the top stretch of route 0 (whole units), their
// positions kA0ItemLift above the floor, where the item cylinders (from 12 to
// 36 units above an item) meet the hero's body (16 to 31 above its feet):
// kA0Gems small collectibles (kind 0) kA0GemStep apart from kA0GemFirstCnt,
// a large one (kind 1), a heart (kind 2) and a double heart (kind 3), and
// an extra life (kind 5).
constexpr int kA0GemFirstCnt = 4740;
constexpr int kA0GemStep = 25;
constexpr int kA0Gems = 5;
constexpr int kA0BigGemCnt = 4900;
constexpr int kA0HeartCnt = 5000;
constexpr int kA0BigHeartCnt = 5030;
constexpr int kA0ExtraLifeCnt = 5150;
constexpr double kA0ItemLift = 12;
// Area 1's one loose item (kind 8, collected without contact as the area
// starts), on route 0 at this distance, as high above the floor.
constexpr int kA1ItemCnt = 300;

// Light keys of route 0: the first light set up to kA0LightWarmCnt, blended
// into the second by kA0LightCoolCnt, the second from there on; every other
// route keeps the first set.
constexpr int kA0LightWarmCnt = 4800;
constexpr int kA0LightCoolCnt = 5200;

// Map animations of area 0 beside route 0 past the start point, on the map
// blocks nearest to them: a sign that swaps its two patterns every
// kA0SignFrames frames, and a part that spins about the vertical (its width
// shrinks to nothing and back over 2 kA0SpinFrames frames) while its colour
// fades.
constexpr Vec3 kA0SignPos = {4760, kA0TopY - 90, 150};
constexpr Vec3 kA0SpinPos = {4880, kA0TopY - 70, 150};
constexpr int kA0SignFrames = 10;
constexpr int kA0SpinFrames = 10;

// Area 0's water channel: a flat strip beside route 0, behind it (z
// kA0ChannelZ0 to kA0ChannelZ1) on the top stretch from x kA0ChannelX0 to
// kA0ChannelX1, a unit above the floor. It is the area's movie-texture map,
// textured with the water movie of slot 6, one picture every
// kA0ChannelTile units.
constexpr double kA0ChannelX0 = 4560;
constexpr double kA0ChannelX1 = 4860;
constexpr double kA0ChannelZ0 = 110;
constexpr double kA0ChannelZ1 = 190;
constexpr double kA0ChannelY = kA0TopY - 1;
constexpr double kA0ChannelTile = 80;

// Area 0's event actor: the jointed sample model on event route 0, which
// runs beside route 0 behind it (at z kA0EvRouteZ) from route distance
// kA0EvRouteCnt0 to kA0EvRouteCnt1. It appears at the area's start (on its
// second frame), walks kA0EvWalk units along its route speeding up from
// kA0EvSpeed0 to kA0EvSpeed1 (20.12 a frame) and banking to kA0EvBank
// degrees, plays its walk kA0EvMotLoops times, stands kA0EvStay frames
// doing its jump, and starts over from its route's start; it goes when the
// hero passes route 0's kA0EvDelCnt. It faces its way turned kA0EvTurn
// degrees toward the camera's side, so that the flat figure is not seen
// edge-on.
constexpr int kA0EvTurn = 45;
constexpr int kA0EvRouteCnt0 = 4700;
constexpr int kA0EvRouteCnt1 = 5200;
constexpr double kA0EvRouteZ = 100;
constexpr int kA0EvWalk = 300;
constexpr int kA0EvSpeed0 = 0x1000;
constexpr int kA0EvSpeed1 = 0x2000;
constexpr int kA0EvBank = 20;
constexpr int kA0EvMotLoops = 2;
constexpr int kA0EvStay = 60;
constexpr int kA0EvDelCnt = 5250;

// Area 0's effect models, behind route 0 past the water channel (drawn
// only: nothing solid): a gate of two posts kA0GatePost thick either way at
// x kA0GateX0 and kA0GateX1 under a lintel, kA0GateHeight high, at z
// kA0GateZ; and a banner kA0BannerHalfW by kA0BannerHalfH (half sizes)
// above it, prepared for an event scene. A fire and a splash emitter are
// placed between the posts and on the channel.
constexpr double kA0GateX0 = 4920;
constexpr double kA0GateX1 = 5040;
constexpr double kA0GateZ = 180;
constexpr double kA0GateHeight = 120;
constexpr double kA0GatePost = 8;
constexpr Vec3 kA0BannerPos = {(kA0GateX0 + kA0GateX1) / 2, kA0TopY - kA0GateHeight - 40, kA0GateZ};
constexpr double kA0BannerHalfW = 50;
constexpr double kA0BannerHalfH = 25;
constexpr Vec3 kA0FirePos = {(kA0GateX0 + kA0GateX1) / 2, kA0TopY, kA0GateZ};
// A cascade of two falling sheets ("tak" model groups) down the slope's
// side: each group's left edge, top and z, and its cell (2 x 4 cells).
struct CascadeStep {
  double x, top_y, z, cell;
};
constexpr CascadeStep kA0Cascade[] = {{1400, -250, 150, 40}, {1520, -280, 150, 40}};
constexpr Vec3 kA0SplashPos = {(kA0ChannelX0 + kA0ChannelX1) / 2, kA0ChannelY, (kA0ChannelZ0 + kA0ChannelZ1) / 2};

// ---- Stage 1, area 1: the yard entered over the link (or by --area 0x0101,
// which starts on route 0 at 0). Route 0 runs straight along x.
constexpr double kA1RouteEndX = 2400;
constexpr int kA1ArriveCnt = 100;   // where the link from area 0 puts the hero
constexpr int kA1BackCnt = 20;      // link back to area 0 (left held)
constexpr int kA0ReturnCnt = 5150;  // where that link puts the hero in area 0
constexpr double kA1PitX0 = 800;    // a pit across the route
constexpr double kA1PitX1 = 880;
constexpr double kA1PitDepth = 300;  // its floor (kAttrPit) this far down
constexpr double kA1WallX = 1600;
// Two stone basins in front of route 0 whose tops carry the first and the
// fourth water patch the area's fixed effects place (their water 1.0 above
// the tops).
struct A1Basin {
  double x, z, top_y;
};
constexpr A1Basin kA1Basins[] = {{707, -181, -99}, {1033, -207, -270}};
constexpr double kA1BasinHalf = 60;  // wider than a turned 80-unit patch (40 sqrt 2)
// A waterfall falling from a ledge behind route 0 at x kA1FallX, short of
// the pit, where a hero walking right passes: from its top, each point
// (y, z), bending towards the route so that its foot lies across the
// hero's path; splash spots at the pit's two edges.
struct FallPoint {
  double y, z;
};
constexpr double kA1FallX = 560;
constexpr FallPoint kA1FallPoints[] = {{-420, 60}, {-380, 58}, {-310, 52}, {-240, 44},
                                       {-170, 34}, {-100, 22}, {-10, 8},   {0, 0}};
constexpr double kA1SplashX[] = {790, 890};
// Area 1's placed objects on route 0, at these route distances, each in
// spawn list 0 from kA1PlaceLead before it: a key, a walker to catch and
// throw, an item box, a bubble holding a heart, an item that changes when
// touched, a one-shot switch, a timed switch of two parts, a toggle and a
// proximity switch (the switches' ids in hex).
constexpr int kA1PlaceLead = 50;
constexpr int kA1PlaceReach = 400;  // their retire distances
constexpr int kA1KeyCnt = 200;
constexpr int kA1KeyNo = 3;
constexpr int kA1WalkerCnt = 250;
constexpr int kA1WalkerLo = 235;
constexpr int kA1WalkerHi = 265;
constexpr int kA1BoxCnt = 300;
constexpr int kA1BoxItems = 3;      // a heart and two small gems
constexpr int kA1BoxKinds = 0x002;  // kinds 2, 0, 0
constexpr int kA1BoxFlight = 60;
constexpr int kA1BubbleCnt = 400;
constexpr int kA1TouchCnt = 450;
constexpr int kA1OneShotCnt = 520;
constexpr int kA1OneShotId = 0x10;
constexpr int kA1TimedCnt0 = 600;
constexpr int kA1TimedCnt1 = 650;
constexpr int kA1TimedId = 0x11;
constexpr int kA1TimedTime = 300;
constexpr int kA1ToggleCnt = 700;
constexpr int kA1ToggleId = 0x13;
constexpr int kA1NearCnt = 760;
constexpr int kA1NearId = 0x12;

// Area 1's one enemy route: along x beside route 0, between the pit and the
// wall.
constexpr double kA1EnemyRouteX0 = 1000;
constexpr double kA1EnemyRouteX1 = 1400;
constexpr double kA1EnemyRouteZ = 120;

// ---- Stage 1, area 2: the board run, entered over a link from area 1 (or by
// --area 0x0102, which starts on route 0 at 0); no camera data. Route 0 runs
// along x: flat, then downhill (y grows) and flat again at kA2LowY. Mode
// changes on it put the hero on a board: the side slide on the first flat,
// the behind slide where a wide floor begins, the pipe slide where the
// floor becomes a half-tube whose sides curve up into walls.
constexpr int kA1ToA2Cnt = 1500;    // link from area 1 to area 2 (right held), before its wall
constexpr int kA2ArriveCnt = 100;   // where that link puts the hero
constexpr double kA2DownX0 = 2000;  // the downhill stretch
constexpr double kA2DownX1 = 3000;
constexpr double kA2LowY = 200;  // its foot
constexpr double kA2RouteEndX = 12000;
constexpr int kA2SideCnt = 300;     // mode change into the side slide
constexpr double kA2WideX0 = 4000;  // the wide floor of the behind slide
constexpr double kA2WideHalfWidth = 800;
constexpr double kA2TubeX0 = 8000;  // the half-tube, to the route's end
constexpr double kA2TubeRadius = 300;
constexpr int kA2TubeSteps = 12;     // flat pieces from one wall top to the other
constexpr double kA2BehindX = 4200;  // mode changes into the behind and pipe slides
constexpr double kA2PipeX = 8200;
constexpr int kA2BoardMuki = 3;  // their direction: pad up pushes, right steers right

// Route distance from x on area 2 route 0.
double a2_route_distance_at_x(double x);

// ---- Stage 1, area 3: the long yard (--area 0x0103), route 0 straight
// along x from 0 to kA3RouteEndX at y 0; its stretches are described in
// sample_yard3.h.
constexpr double kA3RouteEndX = 9600;

// ---- Stage 1, area 4: the wind run (--area 0x0104). One long floor along x
// with four routes: 0 and 1 short ones at its near edge (z kA4Route0Z and
// kA4Route1Z, 0 to kA4ShortEndX), route 2 from 0 to kA4Route2EndX behind
// (z kA4Route2Z) and route 3 from 0 to kA4Route3EndX along its middle.
// The wind slider's zones of the area lie on route 3 from kA4WindFrom on and
// on route 2 below kA4Wind2To (whole route distances); the area's own start
// record puts a stage entered there on route 3 at kA4StartCnt, short of the
// zone. Boxes stand beside route 3 every kA4BoxStep units, and a wall across
// route 3 at x kA4WallX ends the ride: it reaches from just in front of the
// route (z kA4WallFrontZ) to the floor's back, so that the camera, on the
// route's near side, sees the hero stopped before it.
constexpr double kA4Route3EndX = 3000;
constexpr double kA4Route2EndX = 2400;
constexpr double kA4ShortEndX = 400;
constexpr double kA4Route0Z = -400;
constexpr double kA4Route1Z = -300;
constexpr double kA4Route2Z = 400;
constexpr double kA4FloorZ0 = -500;
constexpr double kA4FloorZ1 = 500;
constexpr int kA4StartCnt = 900;
constexpr int kA4WindFrom = 977;
constexpr int kA4Wind2To = 2224;
constexpr double kA4BoxStep = 300;
constexpr double kA4WallX = 2900;
constexpr double kA4WallFrontZ = -20;

// ---- Stage 2: four areas. Areas 0 to 2 are plain floors along route 0 from
// 0 to kS2RouteEndX. Area 3 (--area 0x0203) has route 0 at the floor's near
// edge (z kS2Route0Z, 0 to kS2Route0EndX) and route 1 along its middle from
// 0 to kS2RouteEndX, over a shaft kS2ShaftDepth deep from x kS2ShaftX0 to
// kS2ShaftX1 with a plain floor; the updraft of the area lifts the hero in
// it (the game's own zone, route 1 from kS2UpFrom to kS2UpTo). The area's
// start record puts a stage entered there on route 1 at kS2StartCnt, over
// the shaft short of the updraft.
constexpr int kSampleStage2Areas = 4;
constexpr double kS2RouteEndX = 2000;
constexpr double kS2Route0Z = -150;
constexpr double kS2Route0EndX = 400;
constexpr double kS2ShaftX0 = 500;
constexpr double kS2ShaftX1 = 800;
constexpr double kS2ShaftDepth = 300;
constexpr int kS2StartCnt = 560;
constexpr int kS2UpFrom = 592;
constexpr int kS2UpTo = 752;

// ---- Scenes. Area 0's opening scene: an actor appears beside route 0
// ahead of the start point, bobs on the spot and walks back along x.
constexpr int kA0SceneActorCnt = 4800;  // route distance beside which it appears
constexpr double kA0SceneActorZ = 120;  // how far off the route, along z
constexpr double kA0SceneBob = 20;      // how high each bob lifts it
constexpr double kA0SceneStepX = -60;   // its walk along x
// The actor is model kA0SceneActorModel of the stage's model pack; it walks
// while it moves and ends with one jump. A one-shot sound word keyed at its
// position as it appears; its page speaks clip kA0Scene0Clip of the voice
// pack, its mouth following that clip's syllables.
constexpr int kA0SceneActorModel = 500;
constexpr uint32_t kA0Scene0AppearSe = 0x0C00;  // main bank program 12 (a sparkle), note 0
constexpr int kA0Scene0Clip = 0;
// Area 0's scene 1: a looping tone of the stage bank (program 0x17, note 7)
// under its first page, clip kA0Scene1Clip on the second, and an actor of
// the same model without its outline.
constexpr uint32_t kA0Scene1LoopSe = 0x9707;
constexpr double kA0Scene1ActorAhead = 80;  // along x from the trigger's point
constexpr int kA0Scene1Clip = 1;
constexpr int kStage1ChimeNote = 7;
// Area 1's scene: an actor crosses the yard before the pit.
constexpr double kA1SceneActorX0 = 300;
constexpr double kA1SceneActorX1 = kA1PitX0 - 100;

// ---- Stage 1 area 0's background layers, drawn around the camera at
// infinite distance: layer 0 a sky dome that turns slowly about the
// vertical axis by its animation (a rotation speed in 16-bit angle units a
// frame), layer 1 a ring of distant hills drawn over it. Area 1 has no
// layers and shows its view record's gradient.
constexpr double kBgHillRadius = 6000;
// The ring's foot, far below eye height (22 degrees down): wherever the
// view passes the map's floor it meets hills, never a strip of sky under
// them.
constexpr double kBgHillBase = 2500;
constexpr double kBgHillLow = -250;  // lowest and highest crest
constexpr double kBgHillHigh = -900;
constexpr int kBgHillSteps = 48;  // quads around the ring
constexpr double kBgSkyRadius = 8000;
constexpr int kBgSkySteps = 24;  // quads around the dome
constexpr int kBgSkyRows = 6;    // rows from 15 degrees below the horizon up
constexpr double kBgSkyRowDeg = 15;
constexpr int kBgSkyTurnSpeed = 12;    // angle units a frame
constexpr int kBgLayerSectorDeg = 45;  // a block gathers one sector's quads

// ---- Stage 13, area 0: a dark hall lit only by the hero's two lights (the
// lit map of the dark areas 0x0D00 to 0x0D04). Route 0 runs along x over a
// stone floor before a high back wall; the hall is open on the camera's
// side, and its camera stands back far enough to show the light fall off.
// The view record's fog is black and close, so that blocks beyond the
// lights' reach fade to black.
constexpr double kD0RouteEndX = 3000;
constexpr int kD0StartCnt = 600;    // start point: route 0, whole units
constexpr double kD0BackZ = 200;    // the back wall, behind the route
constexpr double kD0FrontZ = -700;  // the floor's edge on the camera's side
constexpr double kD0WallTop = -500;
constexpr int kD0CamZoom = 700;  // the follow camera's distance
constexpr int kD0FogNear = 300;
constexpr int kD0FogFar = 1400;

// ---- The boss arena, one description for every boss stage (on the sample
// disc stage 21 area 0, 0x1500). Route 0 is a closed loop: a circle of
// kArenaRouteSteps segments of radius kArenaRouteRadius about the origin at
// the floor's height, run from (kArenaRouteRadius, 0, 0) towards +z. Route
// 1 lies outside the loop, running outward along -z; its first point stands
// at the height where flung balls stop (the floor's). The floor is round,
// kArenaFloorRadius across the middle, with a low rim wall around it.
constexpr double kArenaRouteRadius = 700;
constexpr int kArenaRouteSteps = 32;
constexpr double kArenaFloorY = 0;
constexpr double kArenaFloorRadius = 1100;
constexpr int kArenaFloorSectors = 24;
constexpr double kArenaInnerRadius = 400;  // the floor's middle piece, then two rings
constexpr double kArenaRimHeight = 60;     // the rim's top above the floor
constexpr double kArenaRimThick = 40;
constexpr double kArenaBallRouteR0 = 850;  // route 1 from this radius
constexpr double kArenaBallRouteR1 = 1000;
// The start point on route 0, and six walkers of species 1 further along it
// on the first lap, each spawned at its distance when the hero reaches its
// heroot: after a boss has cleared the area's enemies (they spawn later than
// that), enough to throw at a boss six times.
constexpr int kArenaStartCnt = 100;
constexpr int kArenaWalkers = 6;
constexpr int kArenaWalkerHeroot[kArenaWalkers] = {1200, 1900, 2600, 3300, 3700, 4100};
constexpr int kArenaWalkerCnt[kArenaWalkers] = {1400, 2100, 2800, 3500, 3900, 4300};
// The arena's four enemy spawners (the holes the bosses switch): on the
// floor at kArenaSpawnerRadius, kArenaSpawnerDeg + 90 k degrees around from
// +x towards +z.
constexpr double kArenaSpawnerRadius = 950;
constexpr double kArenaSpawnerDeg = 45;
constexpr int kArenaSpawners = 4;
// The arena's 16 camera records, usable as boss camera records 0 to 15:
// record k stands kArenaCamZoom0 + kArenaCamZoomStep k from the target,
// looking down kArenaCamPitch0 + k degrees.
constexpr int kArenaCamRecords = 16;
constexpr int kArenaCamZoom0 = 500;
constexpr int kArenaCamZoomStep = 20;
constexpr int kArenaCamPitch0 = 12;

// The spawner k's place on the floor.
Vec3 arena_spawner_position(int k);

// ---- Mirrors. Stage 1 area 1: a flat wall mirror standing on the ground
// behind route 0 (the camera looks at the route from -z), facing the route:
// the plane z = kA1MirrorZ from x kA1MirrorX0 to kA1MirrorX1, up to
// kA1MirrorTopY, around where the area is entered.
constexpr double kA1MirrorX0 = -150;
constexpr double kA1MirrorX1 = 350;
constexpr double kA1MirrorZ = 230;
constexpr double kA1MirrorTopY = -260;
// Area 0: a convex mirror of kA0CMirFacets flat facets on the floor behind
// route 0 where the hero starts (the camera looks at the route from -z):
// its facet edges (columns, from kA0CMirFootY up to kA0CMirTopY) stand on
// an arc of radius kA0CMirRadius, kA0CMirFacetDeg apart, whose middle lies
// at route distance kA0CMirCnt and z kA0CMirZ; the middle facet faces -z
// turned kA0CMirYawDeg towards +x, so that the camera sees the route ahead
// in it (the sign, the gems, the crates). A pillar kA0CMirRim thick stands
// beyond each end; the mirror shows its view scaled by kA0CMirScale.
constexpr int kA0CMirFacets = 3;
constexpr int kA0CMirCnt = 4630;
constexpr double kA0CMirZ = 140;
constexpr double kA0CMirRadius = 200;
constexpr double kA0CMirFacetDeg = 15;
constexpr double kA0CMirFootY = kA0TopY - 40;
constexpr double kA0CMirTopY = kA0TopY - 190;
constexpr double kA0CMirYawDeg = 25;
constexpr double kA0CMirRim = 10;
constexpr float kA0CMirScale = 1.0f;
// The columns of the curved mirror along +x, each (top, foot).
std::vector<std::array<Vec3, 2>> a0_curved_mirror_columns();

// Route distance from x on the flat stretches of area 0 route 0 (the slope's
// segment is longer than its run in x).
double a0_route_distance_at_x(double x);
// x at a route distance on the top stretch (beyond kA0SlopeEnd).
double a0_x_at_route_distance(double cnt);

// ---- Stage 1's attract demo: the recorded keys of its gimmick pack, played
// into the hero from the start point of area 0. Runs of frames with the
// buttons held, the buttons of `pressed` newly pressed on a run's first
// frame. The hero stands through the area's wipe-in, runs right and jumps on
// the run, stops, runs back left and jumps on the spot: it stays on the top
// stretch, short of the first walker's trigger (kA0Walker0Trigger), and ends
// standing, as the last record plays on until the demo's time runs out.
struct DemoRun {
  int frames;
  uint32_t held;
  uint32_t pressed;
};
constexpr uint32_t kDemoRight = 0x2000, kDemoLeft = 0x8000, kDemoCross = 0x40;  // pad bits
constexpr std::array<DemoRun, 8> kStage1DemoKeys = {{
    {120, 0, 0},
    {30, kDemoRight, 0},
    {1, kDemoRight | kDemoCross, kDemoCross},
    {30, kDemoRight, 0},
    {60, 0, 0},
    {40, kDemoLeft, 0},
    {1, kDemoCross, kDemoCross},
    {50, 0, 0},
}};
// Frames of key records in all.
int demo_key_frames();

// Area 0's water channel, facing up (not solid: the route keeps off it).
Quad a0_water_channel();

// The geometry of a sample area (stage 1 areas 0 to 4).
const Area& stage1_area(int area);
// The geometry of stage 2's areas 0 to 3.
const Area& stage2_area(int area);
// The geometry of stage 13 area 0.
const Area& dark_area();
// The boss arena's geometry.
const Area& boss_arena();

// Every solid piece of an area as triangles (for the hit map) with its
// attribute; each triangle's front side faces the rays that must hit it.
struct Triangle {
  std::array<Vec3, 3> p;
  uint32_t attr;
};
std::vector<Triangle> solid_triangles(const Area& area);
// Every drawn piece as quads with its texture (for the map).
std::vector<Quad> drawn_quads(const Area& area);

}  // namespace tools::sample
