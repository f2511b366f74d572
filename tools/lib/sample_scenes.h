// The sample disc's event scenes, written as event-script sources from the
// sample world and assembled into each area's puppet pack.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tools::sample {

// Scene 0 of stage 1 area 0 (the area-start scene): the actor's moves each
// last kA0Scene0Step frames; it bobs kA0Scene0Bobs times; the main thread
// first waits kA0Scene0Settle frames in a subroutine, then for the flag
// that the actor raises when it is done (kA0Scene0DoneFlag).
constexpr int kA0Scene0Step = 20;
constexpr int kA0Scene0Bobs = 2;
constexpr int kA0Scene0Settle = 30;
constexpr uint32_t kA0Scene0DoneFlag = 0x100;
// Scene 1 of area 0 shows a message for kA0Scene1Frames frames.
constexpr int kA0Scene1Frames = 90;
// Scene 0 of area 1: the actor crosses the yard in kA1Scene0Walk frames.
constexpr int kA1Scene0Walk = 60;
// Scene 0 of the title's scene area 0x1E01 lasts kTitleSceneFrames frames.
constexpr int kTitleSceneFrames = 120;

}  // namespace tools::sample

namespace tools {

// The number of scenes of an area code, and the source of one.
int sample_scene_count(int vision);
std::string sample_scene_source(int vision, int scene);
// The area's puppet pack; empty when the area has no scenes.
std::vector<uint8_t> sample_puppet_pack(int vision);

}  // namespace tools
