/*
 * Writes the sample scenes as puppet script source, assembles them and packs them for each area.
 * Each scene function fills a script template with positions and timings from sample_world.h, so
 * script, stage geometry and constants stay in step. Lip tracks are worked out from the voice
 * clips' syllables and pasted into the scripts as numbers. sample_puppet_pack asks
 * sample_scene_count how many scenes an area has, fetches each source and assembles it; the mini
 * table is built apart, with its own trigger header.
 */
#include "tools/lib/sample_scenes.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "tools/lib/fhm.h"
#include "tools/lib/message_font.h"
#include "tools/lib/model_writer.h"
#include "tools/lib/ptasm.h"
#include "tools/lib/sample_models.h"
#include "tools/lib/sample_sounds.h"
#include "tools/lib/sample_world.h"

namespace tools {

namespace {

using namespace sample;

// The scripts play kSampleWalk and kSampleJump and the lip tracks name the mouth targets, numbers
// that belong to this model alone.
static_assert(kA0SceneActorModel == kSampleJointedModel, "the scenes' actor is the jointed sample model");

std::string fmt(const char* f, ...) {
  // Formats twice: a first pass without a buffer gives the length, the second writes. The first
  // pass uses up ap, so the second needs the copy. The extra character makes room for vsnprintf's
  // terminator and is dropped at the end; a failed measurement gives an empty string.
  va_list ap, again;
  va_start(ap, f);
  va_copy(again, ap);
  const int n = std::vsnprintf(nullptr, 0, f, ap);
  va_end(ap);
  std::string out(static_cast<size_t>(n > 0 ? n : 0) + 1, '\0');
  std::vsnprintf(out.data(), out.size(), f, again);
  va_end(again);
  out.pop_back();
  return out;
}

// The .u16 words of some bytes (an even count).
std::string u16_words(const Bytes& b) {
  std::string out;
  for (size_t i = 0; i + 1 < b.size(); i += 2) {
    // Sixteen words to a line, each line opening its own directive. Words are put together low
    // byte first: bytes 0x34 0x12 print as 4660.
    if (i % 32 == 0) out += i == 0 ? "        .u16" : "\n        .u16";
    out += fmt(" %u", static_cast<unsigned>(b[i] | b[i + 1] << 8));
  }
  // The closing newline matters: the second scene's template puts its next label straight after
  // these words.
  return out + "\n";
}

// The glyphs of a message line: each takes one step of the reader; spaces
// and control codes in braces none.
int glyphs(const char* line) {
  int n = 0;
  for (const char* c = line; *c; ++c) {
    if (*c == '{') {
      while (*c && *c != '}') ++c;
      // An unclosed brace has run to the terminator; leaving here keeps the loop's ++c from
      // stepping past it.
      if (!*c) break;
    } else {
      n += *c != ' ';
    }
  }
  return n;
}

// Used both as the page's text and for its glyph count in the voice tag, so the two cannot drift
// apart. It counts 30 glyphs: punctuation counts, the spaces and {br} do not.
constexpr char kA0Scene0Line[] = "Someone is out there,{br}just up ahead.";

}  // namespace

// Turns a clip's syllables into mouth keys, each a length in video fields and the target it starts
// from; the next key's target is where the mouth moves to. A syllable at 0.5 s lasting 0.2 s has
// its edges and middle at fields 30, 36 and 42, giving shut for 30, shut for 6 (opening) and open
// for 6 (closing). Syllables must come in time order.
Bytes sample_lip_track(int clip) {
  constexpr double kFields = 60000.0 / 1001.0;
  // Absolute times are rounded, not lengths, so rounding errors do not add up along the clip.
  auto field = [&](double s) { return static_cast<int>(std::lround(s * kFields)); };
  std::vector<SFZ_LIPKEY> keys;
  int at = 0;
  auto key = [&](int frames, int target) {
    keys.push_back({static_cast<s16>(frames), static_cast<s16>(target)});
    at += frames;
  };
  for (const VoiceSyllable& s : sample_voice_syllables(clip)) {
    const int a = field(s.at), mid = field(s.at + s.length / 2), end = field(s.at + s.length);
    // Syllables that follow without a gap get no hold, which would be a key of length zero.
    if (a > at) key(a - at, kSampleMouthShut);  // held shut
    key(mid - at, kSampleMouthShut);            // opening
    key(end - at, kSampleMouthOpen);            // closing
  }
  // Gives the last closing movement a shut key to arrive at.
  key(1, kSampleMouthShut);
  return build_lip_track(keys);
}

namespace {

std::string area0_scene0() {
  const double x = a0_x_at_route_distance(kA0SceneActorCnt);
  const int k = kA0Scene0Step;
  std::string baked = fmt("baked:  .u32 %d\n", kA0CamBaked);
  // Stored as the replay reads them: y and z negated.
  const double bx = x + kA0CamRideX;
  for (int f = 0; f < kA0CamBaked; ++f) {
    const double px = bx - f * kA0CamBakedStep;
    baked += fmt("        .f32 %.3f %.3f %.3f %.3f %.3f %.3f\n", px, -kA0CamNearY, -kA0CamNearZ, px, -kA0TopY,
                 -kA0SceneActorZ);
  }
  const std::string head = fmt(R"(# Stage 1, area 0, scene 0: the opening. An actor (model %d) appears
# beside the route ahead of the start point with a sound, turns, bobs and
# walks on, walking all the while, and ends with a jump, while the camera
# moves in, rides along, turns and replays a baked stretch; the main thread
# waits for both their flags, then ends the scene. The scene fades in from
# black; a talk thread shows one page, read without buttons and spoken by
# voice clip %d, the actor's mouth following it; the camera's cut to the
# baked stretch is cross-faded. The water channel's movie runs on through
# the scene.)",
                               kA0SceneActorModel, kA0Scene0Clip);
  // Arguments fill the template strictly by position, so a changed script line needs its argument
  // changed in the same group below. The main thread waits for the actor's flag, then the
  // camera's; neither is cleared, so either may finish first. The talk thread raises none, so its
  // page has to fit within their run. The loop operand is one less than the passes: 2 for three
  // bobs. The turn waits kA0CamTurn - 1 frames because the frame after CMD_XFADE completes it, and
  // the last wait leaves out the cross-fade's frames.
  return head +
         fmt(R"(
        CMD_MES_WINDOW 1            # no window until the page
        CMD_WQMODE  0
        CMD_COL_IN  %d 0 0 0 0
        CMD_CALL    actor
        CMD_CALL    cam
        CMD_CALL    talk
        CMD_SUB     settle
wait:   CMD_FLAGJ   0 0 seen 0x%x   # raised by the actor at the end of a frame
        CMD_TIME    1
        CMD_JMP     wait
seen:   CMD_FLAGJ   0 0 done 0x%x   # and by the camera
        CMD_TIME    1
        CMD_JMP     seen
done:   CMD_CALLCLR
        CMD_EXIT    0
settle: CMD_TIME    %d
        CMD_RET

actor:  CMD_TYPE    1 %d -1         # id 1, the model of the stage's pack
        CMD_SCALE   0 %.3f
        CMD_POS     0 %.3f %.3f %.3f
        CMD_PTSE    0 0x%x          # at its position
        CMD_MOT_PLAY 0 %d 0         # walking until told otherwise
        CMD_GET_FT  3 %d 0          # every move lasts this many frames
        CMD_ROT_MVP 100 100 0 %.3f 0
        CMD_TIME    %d
bob:    CMD_POS_MV  100 0 0 %.3f 0  # up, coming to rest
        CMD_TIME    %d
        CMD_POS_MV  0 100 0 %.3f 0  # down again, from rest
        CMD_TIME    %d
        CMD_LOOPS   0 %d bob        # %d passes in all
        CMD_POS_MV  100 100 %.3f 0 0
        CMD_TIME    %d
        CMD_MOT_PLAY 1 %d 0         # one jump
        CMD_MOT_WAIT 1
        CMD_FLAG    0 0 0 0x%x
        CMD_END

cam:    CMD_CAM_WORK 0              # position and interest given
        CMD_CAM_POS  0 %.3f %.3f %.3f
        CMD_INTE_POS 0 %.3f %.3f %.3f
        CMD_GET_FT   3 %d 0
        CMD_CAM_MVP  100 100 %.3f %.3f %.3f   # eased in and out
        CMD_ICAM_MVP 100 100 %.3f %.3f %.3f
        CMD_TIME     %d
        CMD_CALL     ride
        CMD_TIME     %d
        CMD_CAM_HOLD 1              # the position stays where the ride left it
        CMD_CAM_WORK 2              # position and angles given
        CMD_GET_FT   3 %d 0
        CMD_ANG_MV   100 100 0 %.3f 0
        CMD_LEN_MV   100 100 %.3f
        CMD_PROJ_MV  100 100 %.3f
        CMD_TIME     %d
        CMD_XFADE    %d             # the last turned view, captured
        CMD_TIME     1
        CMD_CAMDATA  &baked         # the cut
        CMD_XFADE_W
        CMD_TIME     %d
        CMD_FLAG     0 0 0 0x%x
        CMD_END

talk:   CMD_TIME     %d
        CMD_VC_DATA  voices
        CMD_LP_DATA  lips
        CMD_MES_WINDOW 0
        CMD_MES_DATA &page
        CMD_MES_START
talkw:  CMD_FLAGJ    0 0 talked 0x40000   # the page has stopped
        CMD_TIME     1
        CMD_JMP      talkw
talked: CMD_TIME     %d
        CMD_MES_WINDOW 1
        CMD_END
page:   .text "{speed %d}{voice %d}%s{voiceend}{wait %d}{stop}"
voices: .u32 1 %d                 # one clip
lips:   .u32 1
        .u16 1 &mouth             # actor 1's mouth for it
mouth:
%s
ride:   CMD_POS      0 %.3f %.3f %.3f   # where the camera is
        CMD_CAM_VEC  -2 0 0 0       # the position is this thread's
        CMD_CAM_HOLD 0              # followed every frame
        CMD_GET_FT   3 %d 0
        CMD_POS_MV   0 0 %.3f 0 0
        CMD_TIME     %d
        CMD_END
)",
             kA0Scene0FadeIn, kA0Scene0DoneFlag, kA0Scene0CamFlag, kA0Scene0Settle,
             // actor
             kA0SceneActorModel, kA0SceneActorScale, x, kA0TopY, kA0SceneActorZ, kA0Scene0AppearSe, kSampleWalk, k,
             kA0Scene0Turn, k, -kA0SceneBob, k, kA0SceneBob, k, kA0Scene0Bobs - 1, kA0Scene0Bobs, kA0SceneStepX, k,
             kSampleJump, kA0Scene0DoneFlag,
             // cam
             x, kA0CamStartY, kA0CamStartZ, x, kA0TopY, kA0SceneActorZ, kA0CamMove, x, kA0CamNearY, kA0CamNearZ, x,
             kA0TopY, kA0SceneActorZ, kA0CamMove, kA0CamRide, kA0CamTurn, kA0CamTurnDeg, kA0CamLenBy, kA0CamProjBy,
             kA0CamTurn - 1, kA0Scene0XFade, kA0CamBaked - kA0Scene0XFade, kA0Scene0CamFlag,
             // talk
             kA0Scene0FadeIn, kA0Scene0PageHold, kA0Scene0PageSpeed, glyphs(kA0Scene0Line), kA0Scene0Line,
             kA0Scene0PageWait, kA0Scene0Clip, u16_words(sample_lip_track(kA0Scene0Clip)).c_str(),
             // ride
             x, kA0CamNearY, kA0CamNearZ, kA0CamRide, kA0CamRideX, kA0CamRide) +
         baked;
}

// The main thread is paced by the two pages alone: it moves on when a page stops and exits after
// the second, whatever the other threads are doing. CMD_PTVOICE starts the voice by command, since
// these pages carry no voice tag as scene 0's does. The chime's number is passed twice, to start
// and to stop it, and the banner's effect number likewise. Scene positions are taken from x, the
// route point at kA0EventCnt.
std::string area0_scene1() {
  const double x = a0_x_at_route_distance(kA0EventCnt);
  return fmt(R"(# Stage 1, area 0, scene 1: the scene catches the game camera and shows
# two pages, each held a while after its last glyph, while a thread made
# the hero's copy and put on his route carries the camera and an actor
# walks on the spot without its outline, a flare ball at it and its shadow
# under it; a label names it. A keys thread walks the hero right and makes
# him jump; a banner thread shows the area's banner and lets its picture
# slide. A chime holds under the first page, a white flash comes between
# them and voice clip %d speaks the second, the actor's mouth following it.
# The camera goes back to the hero as the scene ends.
        CMD_K_CAMCAT
        CMD_CALL    carry
        CMD_CALL    actor
        CMD_CALL    keys
        CMD_CALL    label
        CMD_CALL    banner
        CMD_VC_DATA voices
        CMD_LP_DATA lips
        CMD_PTSELP  1 0x%x          # no position: heard as it is
        CMD_MES_WINDOW 0
        CMD_MES_DATA   &page1
        CMD_MES_START
wait1:  CMD_FLAGJ   0 0 next 0x40000    # the page has stopped
        CMD_TIME    1
        CMD_JMP     wait1
next:   CMD_PTSELPOFF 1 0x%x
        CMD_ACOL_IN %d 128 128 128 0
        CMD_MES_DATA   &page2
        CMD_MES_START
        CMD_PTVOICE
wait2:  CMD_FLAGJ   0 0 done 0x40000
        CMD_TIME    1
        CMD_JMP     wait2
done:   CMD_K_CAMREL %d
        CMD_EXIT    0
actor:  CMD_TYPE    2 %d -1
        CMD_SCALE   0 %.3f
        CMD_POS     0 %.3f %.3f %.3f
        CMD_MOT_CLIP 0              # clipped by its ball
        CMD_MOT_LINE 1              # no outline
        CMD_K_SHADOW 0 %.3f
        CMD_EFFECT  0 %d 0          # a flare ball, ended with the scene
        CMD_MOT_PLAY 0 %d 0
        CMD_END
keys:   CMD_K_KEY   PTKEY_SYS 0x40000000    # the hero takes the scene's keys
walk:   CMD_K_KEY   PTKEY_LVL 0x8           # right, held
        CMD_TIME    1
        CMD_LOOPS   0 %d walk
        CMD_K_KEY   PTKEY_TRG 0x20          # cross, once
        CMD_TIME    %d
        CMD_K_JUMP  0 PTJMP_JMP %.3f
        CMD_TIME    %d
        CMD_K_KEY   PTKEY_SYS 0             # the pad again
        CMD_END
label:  CMD_POS     0 %.3f %.3f 1           # a point of the screen
        CMD_K_MESP  0 &name %d
        CMD_END
banner: CMD_EFFECT  0 %d 0
        CMD_TIME    %d
        CMD_EFFECT  1 %d 0          # ended: its picture slides, then it goes
        CMD_END
name:   .text "%s{end}"
voices: .u32 1 %d
lips:   .u32 1
        .u16 2 &mouth             # actor 2's mouth for it
mouth:
%scarry:  CMD_K_COPY                  # the hero's copy: writes the placement matrix
        CMD_K_GAMER                 # on his route, at his distance
        CMD_POS     0 %.3f %.3f 0
        CMD_CAM_MATG  0             # held where the camera is now
        CMD_ICAM_MATG 0
        CMD_CAM_HOLD  0
        CMD_INTE_HOLD 0
        CMD_GET_FT  3 %d 0
        CMD_POS_MV  100 100 %.3f 0 0
        CMD_END
page1:  .text "HELLO. The path goes on{br}past the slope.{wait %d}{stop}"
page2:  .text "Press {icon 1} to go on.{wait %d}{stop}"
)",
             kA0Scene1Clip, kA0Scene1LoopSe, kA0Scene1LoopSe, kA0Scene1Flash, kA0Scene1CamRelease, kA0SceneActorModel,
             kA0SceneActorScale, x + kA0Scene1ActorAhead, kA0TopY, kA0SceneActorZ, kA0TopY, kSceneEffectFlare,
             kSampleWalk,
             // keys
             kA0Scene1Walk - 1, kA0Scene1JumpAfter, kA0Scene1JumpSpeed, kA0Scene1KeysAfter,
             // label, banner
             kA0Scene1LabelAt[0], kA0Scene1LabelAt[1], kA0Scene1LabelFade, kSceneEffectBanner, kA0Scene1BannerHold,
             kSceneEffectBanner, kA0Scene1Label, kA0Scene1Clip, u16_words(sample_lip_track(kA0Scene1Clip)).c_str(),
             // carry
             x, kA0TopY, kA0Scene1Frames, kA0Scene1Carry, kA0Scene1PageWait, kA0Scene1PageWait);
}

// The scene's length counts from the moment the actor sets off, not from its start: the main
// thread holds on the flag that the actor raises once the hero has come far enough. It then waits
// one frame more than the walk, so the move can finish before the exit. The route distance is
// passed in 20.12 fixed point, so 1000 becomes 0x3e8000.
std::string area1_scene0() {
  return fmt(R"(# Stage 1, area 1, scene 0: an actor, drawn in the wall mirror too, waits
# for the hero to come along route 0, then crosses the yard towards the pit.
        CMD_K_COPY                  # the hero's route position, every frame
        CMD_CALL    actor
wait:   CMD_FLAGJ   0 0 go 0x%x     # the actor has set off
        CMD_TIME    1
        CMD_JMP     wait
go:     CMD_TIME    %d
        CMD_EXIT    0
actor:  CMD_POS     0 %.3f 0 %.3f
        CMD_K_MIR   0
        CMD_K_RTWAIT 1 0 1 0x%x     # the hero at or beyond this distance
        CMD_FLAG    0 0 0 0x%x
        CMD_GET_FT  3 %d 0
        CMD_POS_MVP 100 100 %.3f 0 %.3f
        CMD_END
)",
             kA1Scene0Flag, kA1Scene0Walk + 1, kA1SceneActorX0, kA0SceneActorZ,
             static_cast<unsigned>(kA1Scene0WaitCnt) << 12, kA1Scene0Flag, kA1Scene0Walk, kA1SceneActorX1,
             kA0SceneActorZ);
}

std::string title_scene0() {
  return fmt(R"(# The title's scene area, scene 0.
        CMD_TIME    %d
        CMD_EXIT    0
)",
             kTitleSceneFrames);
}

}  // namespace

// Keep this in step with sample_scene_source: the pack assembles every scene number below this
// count, and a number without a source yields an empty script text. The high byte of vision is the
// stage, the low byte the area.
int sample_scene_count(int vision) {
  switch (vision) {
    case 0x0100:
      return 2;
    case 0x0101:
    case 0x1e01:
      return 1;
    default:
      return 0;
  }
}

std::string sample_scene_source(int vision, int scene) {
  if (vision == 0x0100 && scene == 0) return area0_scene0();
  if (vision == 0x0100 && scene == 1) return area0_scene1();
  if (vision == 0x0101 && scene == 0) return area1_scene0();
  if (vision == 0x1e01 && scene == 0) return title_scene0();
  return {};
}

// Builds a table of one entry: a 12-byte trigger header with the assembled script right behind it.
// The header is four 16-bit words, then at byte 8 the route distance as a 32-bit value with 12
// fraction bits. Other areas get no table at all.
std::vector<uint8_t> sample_mini_table(int vision) {
  if (vision != 0x0101) return {};
  // A route trigger: code, on a floor only, route 0, at or beyond.
  std::vector<uint8_t> entry(12, 0);
  const uint16_t head[4] = {0x0307, 0, 0, 1};
  const uint32_t at = static_cast<uint32_t>(kA1MiniCnt) << 12;
  std::memcpy(entry.data(), head, sizeof head);
  std::memcpy(entry.data() + 8, &at, 4);
  const std::vector<uint8_t> script = pt_assemble_or_throw(fmt(R"(# Stage 1, area 1, mini puppet 0.
        CMD_TIME    %d
        CMD_EXIT    0
)",
                                                               kA1MiniFrames));
  entry.insert(entry.end(), script.begin(), script.end());
  FhmWriter w;
  w.add(entry);
  return w.build();
}

std::vector<uint8_t> sample_puppet_pack(int vision) {
  const int n = sample_scene_count(vision);
  if (n == 0) return {};
  std::vector<std::vector<uint8_t>> scripts;
  // Scripts go in by scene number, so their order is the numbering. A script that does not
  // assemble throws here instead of ending up in the pack.
  for (int s = 0; s < n; ++s) scripts.push_back(pt_assemble_or_throw(sample_scene_source(vision, s)));
  // Stage 1 area 0's scenes show their pages in our message font.
  std::vector<std::vector<uint8_t>> fonts;
  // One font per script, in the same order; the other areas' scenes show no pages and leave the
  // list empty.
  if (vision == 0x0100) fonts.assign(static_cast<size_t>(n), message_font_gms());
  return puppet_pack(scripts, fonts);
}

}  // namespace tools
