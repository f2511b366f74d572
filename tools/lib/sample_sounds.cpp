#include "tools/lib/sample_sounds.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "tools/lib/adpcm_encoder.h"
#include "tools/lib/fhm.h"
#include "tools/lib/music_pack.h"
#include "tools/lib/sample_boss2.h"
#include "tools/lib/sample_boss3.h"
#include "tools/lib/sample_world.h"
#include "tools/lib/sndbank_writer.h"

namespace tools {

namespace {

constexpr int kRate = 44100;
constexpr int kClipRate = 22050;
constexpr double kTau = 2 * M_PI;

using Wave = std::vector<double>;

std::vector<int16_t> pcm(const Wave& w, double gain = 1.0) {
  std::vector<int16_t> out(w.size());
  for (size_t i = 0; i < w.size(); ++i) out[i] = static_cast<int16_t>(std::clamp(w[i] * gain, -32000.0, 32000.0));
  return out;
}

size_t samples(double seconds, int rate = kRate) { return static_cast<size_t>(seconds * rate); }

// A tone with a short decay, for menu and hit sounds.
std::vector<int16_t> blip(double hz, double seconds) {
  auto s = sine(hz, seconds, kRate, 12000.0);
  for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<int16_t>(s[i] * (1.0 - double(i) / double(s.size())));
  return s;
}

// Adds a plucked note: a sine with a touch of its octave, fast attack and
// an exponential decay.
void note(Wave& w, double at, double hz, double len, double amp, int rate = kRate) {
  const size_t a = samples(at, rate), n = samples(len, rate);
  for (size_t i = 0; i < n && a + i < w.size(); ++i) {
    const double t = double(i) / rate;
    const double env = std::min(1.0, t / 0.005) * std::exp(-3.5 * t / len) * (1.0 - double(i) / double(n));
    w[a + i] += amp * env * (std::sin(kTau * hz * t) + 0.3 * std::sin(kTau * 2 * hz * t));
  }
}

double midi_hz(int key) { return 440.0 * std::pow(2.0, (key - 69) / 12.0); }

// A sequence of notes one after the other (keys, each lasting len).
std::vector<int16_t> jingle(std::initializer_list<int> keys, double len) {
  Wave w(samples(len * double(keys.size()) + 0.3), 0.0);
  double at = 0;
  for (int k : keys) {
    note(w, at, midi_hz(k), len + 0.25, 9000.0);
    at += len;
  }
  return pcm(w);
}

std::vector<int16_t> sweep(double from, double to, double seconds, double amp) {
  const size_t n = samples(seconds);
  std::vector<int16_t> out(n);
  double phase = 0;
  for (size_t i = 0; i < n; ++i) {
    const double t = double(i) / double(n);
    phase += kTau * (from + (to - from) * t) / kRate;
    out[i] = static_cast<int16_t>(amp * std::sin(phase) * (1.0 - t));
  }
  return out;
}

// A tone whose pitch wobbles fast about hz, fading out.
std::vector<int16_t> warble(double hz, double depth, double rate, double seconds, double amp) {
  const size_t n = samples(seconds);
  std::vector<int16_t> out(n);
  double phase = 0;
  for (size_t i = 0; i < n; ++i) {
    const double t = double(i) / double(n);
    phase += kTau * (hz + depth * std::sin(kTau * rate * double(i) / kRate)) / kRate;
    out[i] = static_cast<int16_t>(amp * std::sin(phase) * (1.0 - t));
  }
  return out;
}

// Deterministic noise.
struct Noise {
  uint32_t s = 0x12345678;
  double next() {
    s = s * 1664525u + 1013904223u;
    return double(s >> 8) / double(1u << 23) - 1.0;
  }
};

// Noise through a one-pole low-pass (cut 0..1), its loudness following
// swell(t) over a loop of the given length.
template <class Swell>
std::vector<int16_t> noise_loop(double seconds, double cut, double amp, Swell swell, uint32_t seed) {
  Noise n{seed};
  Wave w(samples(seconds));
  double lp = 0;
  for (size_t i = 0; i < w.size(); ++i) {
    lp += cut * (n.next() - lp);
    w[i] = amp * swell(double(i) / double(w.size())) * lp;
  }
  // Cross-fade the ends so the loop has no seam.
  const size_t fade = samples(0.05);
  for (size_t i = 0; i < fade; ++i) {
    const double k = double(i) / double(fade);
    w[i] = w[i] * k + w[w.size() - fade + i] * (1.0 - k);
  }
  w.resize(w.size() - fade);
  return pcm(w);
}

// A short burst of noise through a low-pass (cut 0..1), loud at once and
// dying away.
std::vector<int16_t> burst(double seconds, double cut, uint32_t seed) {
  Noise n{seed};
  Wave w(samples(seconds));
  double lp = 0;
  for (size_t i = 0; i < w.size(); ++i) {
    lp += cut * (n.next() - lp);
    const double t = double(i) / double(w.size());
    w[i] = 20000.0 * (1.0 - t) * (1.0 - t) * lp / std::sqrt(cut);
  }
  return pcm(w);
}

// A thunder rumble: a sharp crack of bright noise, then a deep roll that
// swells twice and dies away over the given length.
std::vector<int16_t> rumble(double seconds, double cut, uint32_t seed) {
  Noise n{seed};
  Wave w(samples(seconds));
  double lp = 0, crack = 0;
  for (size_t i = 0; i < w.size(); ++i) {
    const double t = double(i) / double(w.size());
    const double x = n.next();
    lp += cut * (x - lp);
    crack += 0.5 * (x - crack);
    const double roll = std::min(1.0, t * 20.0) * (1.0 - t) * (0.7 + 0.3 * std::sin(kTau * 2.0 * t));
    const double snap = t < 0.04 ? 1.0 - t / 0.04 : 0.0;
    w[i] = 26000.0 * roll * lp / std::sqrt(cut) * 0.5 + 9000.0 * snap * crack;
  }
  return pcm(w);
}

BankTone loop_tone(std::vector<int16_t> s) {
  BankTone t;
  t.samples = std::move(s);
  t.loop_start = 0;
  t.adsr1 = 0x1a0f;  // a soft attack
  t.adsr2 = 0x1fcd;  // a slow release
  return t;
}

BankTone one_shot(std::vector<int16_t> s, uint8_t base_note = 60) {
  BankTone t;
  t.samples = std::move(s);
  t.base_note = base_note;
  return t;
}

BankSplit on(int key, int tone) { return {static_cast<uint8_t>(key), static_cast<uint8_t>(key), tone}; }
BankSplit every(int tone) { return {0, 127, tone}; }
BankSplit keys(int low, int high, int tone) { return {static_cast<uint8_t>(low), static_cast<uint8_t>(high), tone}; }

// ---- speech-like clips: a buzz shaped by the formants of a vowel sequence

struct Vowel {
  double f1, f2;
};
constexpr Vowel kVowels[] = {{800, 1200}, {500, 1900}, {300, 2300}, {500, 900}, {320, 800}};

double formant_gain(double f, const Vowel& v) {
  auto peak = [](double x, double c, double bw) { return std::exp(-(x - c) * (x - c) / (2 * bw * bw)); };
  return peak(f, v.f1, 90) + 0.7 * peak(f, v.f2, 120) + 0.3 * peak(f, 2800, 200);
}

// Syllables of 0.2 s with a pause every `phrase` syllables, until `seconds`.
std::vector<VoiceSyllable> syllables(double seconds, int phrase) {
  std::vector<VoiceSyllable> out;
  const double syl = 0.2;
  double at = 0.05;
  for (int k = 0; at + syl < seconds - 0.05; ++k) {
    out.push_back({at, syl});
    at += syl + ((k + 1) % phrase == 0 ? 0.35 : 0.03);
  }
  return out;
}

std::vector<int16_t> speech(double seconds, double f0, int phrase, uint32_t seed) {
  Noise n{seed};
  Wave w(samples(seconds, kClipRate), 0.0);
  for (const VoiceSyllable& s : syllables(seconds, phrase)) {
    const Vowel& v = kVowels[static_cast<size_t>((n.next() + 1.0) * 2.5) % 5];
    const double pitch = f0 * (1.0 + 0.08 * n.next());
    const size_t a = samples(s.at, kClipRate), len = samples(s.length, kClipRate);
    double phase = 0;
    for (size_t i = 0; i < len && a + i < w.size(); ++i) {
      const double t = double(i) / double(len);
      const double hz = pitch * (1.0 + 0.1 * (0.5 - t));
      phase += kTau * hz / kClipRate;
      double s = 0;
      for (int h = 1; h * hz < 4000.0; ++h) s += formant_gain(h * hz, v) * std::sin(h * phase) / std::sqrt(double(h));
      w[a + i] += 6000.0 * std::sin(M_PI * t) * s;
    }
  }
  return pcm(w);
}

// The voice pack's clips: length, pitch, syllables a phrase, noise seed.
// Clip 2 is the longest a slot holds, just inside 111 sectors.
struct Clip {
  double seconds, f0;
  int phrase;
  uint32_t seed;
};
constexpr Clip kClips[] = {{1.2, 180.0, 3, 7}, {2.0, 120.0, 4, 8}, {111 * 2048.0 / 12600.0 - 0.02, 150.0, 5, 9}};

// ---- music: two short tunes

// A tune of eighth notes over a bass line; keys of -1 rest. Left gets more
// melody, right more bass.
struct Tune {
  std::vector<int> melody, bass;
  double beat;  // seconds per eighth
};

std::vector<std::vector<uint8_t>> tune_channels(const Tune& tune, int transpose) {
  const double len = tune.beat * double(tune.melody.size());
  Wave mel(samples(len), 0.0), bass(samples(len), 0.0);
  for (size_t i = 0; i < tune.melody.size(); ++i) {
    if (tune.melody[i] >= 0)
      note(mel, tune.beat * double(i), midi_hz(tune.melody[i] + transpose), tune.beat * 1.6, 7000.0);
  }
  for (size_t i = 0; i < tune.bass.size(); ++i) {
    const double at = tune.beat * 4.0 * double(i);
    if (tune.bass[i] >= 0 && at < len) note(bass, at, midi_hz(tune.bass[i] + transpose), tune.beat * 3.5, 6000.0);
  }
  // The last notes die out before the tune's end, so it repeats cleanly.
  const size_t tail = samples(tune.beat * 2);
  for (size_t i = 0; i < tail; ++i) {
    const double k = 1.0 - double(i) / double(tail);
    mel[mel.size() - tail + i] *= k;
    bass[bass.size() - tail + i] *= k;
  }
  Wave l(mel.size()), r(mel.size());
  for (size_t i = 0; i < mel.size(); ++i) {
    l[i] = 0.8 * mel[i] + 0.5 * bass[i];
    r[i] = 0.5 * mel[i] + 0.8 * bass[i];
  }
  return {adpcm_encode_stream(pcm(l)), adpcm_encode_stream(pcm(r))};
}

const Tune kTuneA{{72, 74, 76, 79, 81, 79, 76, 74, 72, 76, 79, 84, 81, 79, 76, -1,
                   74, 76, 79, 81, 84, 81, 79, 76, 74, 72, 74, 76, 72, -1, -1, -1},
                  {48, 45, 41, 43, 48, 45, 43, -1},
                  0.25};
const Tune kTuneB{{69, -1, 72, 71, 69, 64, -1, 67, 69, 72, 76, 74, 72, 71, 69, -1,
                   76, -1, 74, 72, 71, 69, 71, 72, 69, -1, 64, -1, 69, -1, -1, -1},
                  {45, 41, 43, 40, 45, 41, 40, -1},
                  0.28};

}  // namespace

std::vector<uint8_t> main_bank_pack() {
  std::vector<BankTone> tones;
  tones.push_back(one_shot(blip(880.0, 0.15)));                           // 0
  tones.push_back(one_shot(blip(440.0, 0.3)));                            // 1
  tones.push_back(one_shot(blip(220.0, 0.5)));                            // 2
  tones.push_back(loop_tone(sine(441.0, 0.2, kRate, 8000.0)));            // 3 held until keyed off
  tones.push_back(one_shot(jingle({79, 76, 72, 67}, 0.15), 11));          // 4 damage
  tones.push_back(one_shot(sweep(1200.0, 150.0, 1.0, 10000.0), 12));      // 5 fall
  tones.push_back(one_shot(jingle({60, 64, 67, 72, 76}, 0.08), 14));      // 6 bubbles
  tones.push_back(one_shot(sweep(300.0, 120.0, 0.5, 12000.0), 15));       // 7 gulp
  tones.push_back(one_shot(sweep(700.0, 400.0, 0.3, 9000.0), 25));        // 8 cry
  tones.push_back(one_shot(blip(1500.0, 0.05), 2));                       // 9 cursor
  tones.push_back(one_shot(jingle({76, 83}, 0.1), 1));                    // 10 decided
  tones.push_back(one_shot(jingle({71, 64}, 0.1), 0));                    // 11 cancelled
  tones.push_back(one_shot(jingle({84, 88, 91, 96}, 0.05), 0));           // 12 sparkle
  tones.push_back(one_shot(sweep(300.0, 1200.0, 0.18, 11000.0), 1));      // 13 the hero's jump
  tones.push_back(one_shot(warble(700.0, 200.0, 24.0, 0.4, 9000.0), 4));  // 14 its flutter
  tones.push_back(one_shot(jingle({88, 95}, 0.06), 2));                   // 15 a gem, higher for the larger ones
  tones.push_back(one_shot(jingle({72, 79, 84}, 0.07), 12));              // 16 an item's one-shot sounds
  std::vector<BankProgram> programs(13);
  programs[0].splits = {on(1, 13), on(4, 14), on(11, 4), on(12, 5), on(14, 6), on(15, 7), every(0)};
  programs[1].splits = {on(11, 8), on(12, 8), on(25, 8), on(29, 8), every(1)};
  programs[2].splits = {every(2)};
  programs[3].splits = {keys(2, 6, 15), keys(12, 14, 16), keys(22, 23, 16), every(3)};
  programs[10].splits = {on(0, 11), on(1, 10), every(9)};
  programs[12].splits = {every(12)};
  return bank_pack(write_bank(tones, programs));
}

std::vector<uint8_t> stage1_bank_pack() {
  auto flat = [](double) { return 1.0; };
  auto gusts = [](double t) { return 0.6 + 0.4 * std::sin(kTau * t) * std::sin(kTau * t); };
  std::vector<BankTone> tones;
  tones.push_back(loop_tone(noise_loop(2.0, 0.02, 30000.0, gusts, 1)));  // 0 wind
  tones.push_back(loop_tone(noise_loop(1.5, 0.5, 3000.0, gusts, 2)));    // 1 leaves
  Wave hum(samples(1.0));
  for (size_t i = 0; i < hum.size(); ++i) {
    const double t = double(i) / kRate;
    hum[i] = 3000.0 * (std::sin(kTau * 110 * t) + 0.5 * std::sin(kTau * 220 * t) + 0.25 * std::sin(kTau * 330 * t));
  }
  tones.push_back(loop_tone(pcm(hum)));                                 // 2 hum
  tones.push_back(loop_tone(noise_loop(1.5, 0.25, 6000.0, flat, 3)));   // 3 stream
  tones.push_back(loop_tone(noise_loop(1.5, 0.08, 12000.0, flat, 4)));  // 4 rush
  Wave birds(samples(3.0), 0.0);
  for (double at : {0.2, 0.45, 1.6}) {
    const size_t a = samples(at), n = samples(0.12);
    double phase = 0;
    for (size_t i = 0; i < n; ++i) {
      const double t = double(i) / double(n);
      phase += kTau * (3000.0 + 1500.0 * std::sin(M_PI * t)) / kRate;
      birds[a + i] += 8000.0 * std::sin(M_PI * t) * std::sin(phase);
    }
  }
  tones.push_back(loop_tone(pcm(birds)));  // 5 birds
  // 6 a chime of two tones a fifth apart, held under an event scene's page;
  // a whole number of periods of both in the loop, at its own pitch.
  Wave chime(samples(1.0));
  for (size_t i = 0; i < chime.size(); ++i) {
    const double t = double(i) / kRate;
    chime[i] = 4000.0 * (std::sin(kTau * 660 * t) + 0.6 * std::sin(kTau * 990 * t));
  }
  BankTone held = loop_tone(pcm(chime));
  held.base_note = sample::kStage1ChimeNote;
  tones.push_back(held);
  // 7: the wind slider's rush, brighter than the ambient wind, at its own
  // pitch on the note its sound word plays.
  BankTone rush = loop_tone(noise_loop(2.0, 0.3, 9000.0, gusts, 5));
  rush.base_note = kSliderWindNote;
  tones.push_back(rush);
  // 8-12: the boards, each at its own pitch on the note its sound word
  // plays: the rolling hiss, the slide over the three kinds of ground, the
  // board's jump.
  auto keyed = [](BankTone t, int note) {
    t.base_note = static_cast<uint8_t>(note);
    return t;
  };
  tones.push_back(keyed(loop_tone(noise_loop(1.0, 0.05, 14000.0, flat, 6)), kBoardRollingNote));
  tones.push_back(keyed(loop_tone(noise_loop(1.0, 0.6, 5000.0, flat, 7)), 1));
  tones.push_back(keyed(loop_tone(noise_loop(1.0, 0.25, 7000.0, flat, 8)), 2));
  tones.push_back(keyed(loop_tone(noise_loop(1.0, 0.12, 9000.0, flat, 9)), 3));
  tones.push_back(one_shot(sweep(250.0, 600.0, 0.25, 9000.0), kBoardJumpNote));
  // 13 and 14: the blasts' short noise bursts, a dull and a bright one.
  tones.push_back(one_shot(burst(0.35, 0.08, 1)));
  tones.push_back(one_shot(burst(0.25, 0.4, 2)));
  // 15-18: the falling drops' two drips (short plinks falling in pitch) and
  // the pool's two splashes (soft bursts), each on the note its word plays.
  tones.push_back(one_shot(sweep(2200.0, 900.0, 0.12, 9000.0), kDropNote0));
  tones.push_back(one_shot(sweep(1800.0, 700.0, 0.15, 9000.0), kDropNote0 + 1));
  tones.push_back(one_shot(burst(0.3, 0.3, 3), kDropNote0 + 2));
  tones.push_back(one_shot(burst(0.4, 0.15, 4), kDropNote0 + 3));
  // 19 and 20: the storm's two thunder rumbles, a near and a further one.
  tones.push_back(one_shot(rumble(2.0, 0.03, 11), kThunderNote0));
  tones.push_back(one_shot(rumble(2.2, 0.015, 12), kThunderNote0 + 1));
  std::vector<BankProgram> programs(5);
  programs[0].splits = {on(0, 2), on(2, 5), on(3, 0), on(4, 1), on(5, 3), on(6, 4), on(sample::kStage1ChimeNote, 6)};
  programs[1].splits = {keys(0, kThunderNote0 - 1, 7), on(kThunderNote0, 19), on(kThunderNote0 + 1, 20),
                        keys(kThunderNote0 + 2, 127, 7)};
  programs[2].splits = {on(kBoardRollingNote, 8), on(1, 9), on(2, 10), on(3, 11), on(kBoardJumpNote, 12)};
  programs[3].splits = {on(0, 13), on(1, 14)};
  programs[4].splits = {on(kDropNote0, 15), on(kDropNote0 + 1, 16), on(kDropNote0 + 2, 17), on(kDropNote0 + 3, 18)};
  // Sound words name stage programs 23 (the ambient loops and the chime),
  // 25 (the drops and the pool), 26 (the wind slider and the thunder), 31
  // (the boards) and
  // 36 (the blasts).
  std::vector<int16_t> table(kBlastProgram + 1, -1);
  table[23] = 0;
  table[kDropProgram] = 4;
  table[kSliderWindProgram] = 1;
  table[kBoardProgram] = 2;
  table[kBlastProgram] = 3;
  return stage_bank_pack(write_bank(tones, programs), table);
}

std::vector<uint8_t> boss3_bank_pack() {
  auto flat = [](double) { return 1.0; };
  // Each tone plays at its own pitch on the note its sound word names.
  const auto at = [](BankTone t, int note) {
    t.base_note = static_cast<uint8_t>(note);
    return t;
  };
  Wave engine(samples(1.0));
  for (size_t i = 0; i < engine.size(); ++i) {
    const double t = double(i) / kRate;
    engine[i] = 2500.0 * (std::sin(kTau * 55 * t) + 0.6 * std::sin(kTau * 110 * t) + 0.3 * std::sin(kTau * 165 * t));
  }
  std::vector<BankTone> tones = {
      at(one_shot(sweep(220.0, 80.0, 0.4, 12000.0)), 0),          // the tyres come out
      at(loop_tone(pcm(engine)), 1),                              // the engine, from the set-up on
      at(one_shot(sweep(900.0, 600.0, 0.3, 7000.0)), 2),          // the jump's hang
      at(one_shot(sweep(400.0, 1200.0, 0.25, 9000.0)), 3),        // a shot's launch
      at(loop_tone(sine(620.0, 0.2, kRate, 4000.0)), 4),          // its flight
      at(one_shot(blip(1000.0, 0.1)), 5),                         // a volley's aim
      at(one_shot(blip(700.0, 0.15)), 6),                         // after a volley
      at(one_shot(sweep(800.0, 100.0, 0.35, 12000.0)), 7),        // a shot's burst
      at(one_shot(blip(500.0, 0.1)), 8),                          // not used
      at(one_shot(sweep(150.0, 50.0, 0.3, 14000.0)), 9),          // landing
      at(one_shot(sweep(200.0, 600.0, 0.25, 10000.0)), 10),       // take-off
      at(loop_tone(noise_loop(1.5, 0.05, 9000.0, flat, 6)), 11),  // the rolling charge
      at(one_shot(sweep(300.0, 1500.0, 0.5, 9000.0)), 12),        // the tyres spin up
  };
  static_assert(kBoss3SoundNotes == 13);
  std::vector<BankProgram> programs(1);
  for (int n = 0; n < kBoss3SoundNotes; ++n) programs[0].splits.push_back(on(n, n));
  std::vector<int16_t> table(kBoss3SoundProgram + 1, -1);
  table[kBoss3SoundProgram] = 0;
  return stage_bank_pack(write_bank(tones, programs), table);
}

std::vector<uint8_t> boss2_bank_pack() {
  // Program 37's notes: hops, bursts, rolls and waves; 38's: the voices.
  std::vector<BankTone> tones;
  for (int n = 0; n < kBoss2SoundNotes; ++n) {
    BankTone t = one_shot(sweep(300.0 + 60.0 * n, 120.0 + 40.0 * n, 0.2 + 0.02 * n, 10000.0));
    t.base_note = static_cast<uint8_t>(n);
    tones.push_back(t);
  }
  for (int n = 0; n < kBoss2SoundNotes; ++n) {
    BankTone t = one_shot(warble(500.0 + 45.0 * n, 60.0, 9.0, 0.35, 8000.0));
    t.base_note = static_cast<uint8_t>(n);
    tones.push_back(t);
  }
  std::vector<BankProgram> programs(2);
  for (int n = 0; n < kBoss2SoundNotes; ++n) {
    programs[0].splits.push_back(on(n, n));
    programs[1].splits.push_back(on(n, kBoss2SoundNotes + n));
  }
  std::vector<int16_t> table(kBoss2SoundProgramB + 1, -1);
  table[kBoss2SoundProgramA] = 0;
  table[kBoss2SoundProgramB] = 1;
  return stage_bank_pack(write_bank(tones, programs), table);
}

std::vector<uint8_t> sample_music_pack() {
  const auto a = tune_channels(kTuneA, 0);
  const auto a_up = tune_channels(kTuneA, 12);
  const auto b = tune_channels(kTuneB, 0);
  std::vector<MusicSong> songs(BGM_MAXNUM);
  for (int i = 0; i < BGM_MAXNUM; ++i) songs[i].channels = i % 2 == 0 ? a : b;
  songs[BGM000].channels = {a[0], a[1], a_up[0], a_up[1]};
  return write_music_pack(songs, BgmTable, BGM_MAXNUM);
}

VoicePack sample_voice_pack() {
  std::vector<std::vector<uint8_t>> clips;
  for (const Clip& c : kClips) clips.push_back(adpcm_encode_stream(speech(c.seconds, c.f0, c.phrase, c.seed)));
  return write_voice_pack(clips);
}

std::vector<VoiceSyllable> sample_voice_syllables(int clip) {
  if (clip < 0 || clip >= static_cast<int>(std::size(kClips))) return {};
  return syllables(kClips[clip].seconds, kClips[clip].phrase);
}

}  // namespace tools
