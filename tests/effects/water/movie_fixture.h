// The water surface's world: memory formatted, the DMA channels set up,
// the driver's and decoder's globals restored after each test, and movie
// streams of distinct pictures made by our encoder, placed in main memory.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "effects/water/wqipu.h"
#include "effects/water/wqwave.h"
#include "render/packet.h"
#include "system/memory.h"
#include "tests/common/console_capture.h"
#include "tests/common/globals_guard.h"
#include "tests/effects/framework/effect_fixture.h"
#include "tools/lib/movie_encoder.h"

namespace testutil {

using tools::movie::Bytes;
using tools::movie::Picture;

class MovieWorld : public EffectWorld {
 protected:
  GlobalsGuard globals_{wqWaveGlobal, dmaStat, _ipuTimeout, wqStartRequest, wqMovieAdr, wqWaveAdr, wqSprayAdr};

  // Picture k of w x h pixels: a colour ramp whose hue follows k.
  static Picture picture(int k, int w = 32, int h = 32) {
    Picture p;
    p.w = w;
    p.h = h;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        p.rgba.push_back(static_cast<uint8_t>(40 + (k * 37) % 160 + x));
        p.rgba.push_back(static_cast<uint8_t>(200 - (k * 23) % 120 - y));
        p.rgba.push_back(static_cast<uint8_t>(60 + (k * 51) % 140));
        p.rgba.push_back(0x80);
      }
    }
    return p;
  }
  static tools::movie::Options options() {
    tools::movie::Options o;
    o.quantiser = 1;
    o.non_linear_q = true;
    return o;
  }
  static std::vector<Bytes> pictures(int n, int w = 32, int h = 32) {
    std::vector<Bytes> out;
    for (int k = 0; k < n; ++k) out.push_back(tools::movie::encode_picture(picture(k, w, h), options()));
    return out;
  }
  static Bytes wqip(int n, int w = 32, int h = 32, tools::movie::WqHeader head = {}) {
    return tools::movie::write_wqip(pictures(n, w, h), w, h, head);
  }
  static Bytes ipum(int n, int w = 32, int h = 32) { return tools::movie::write_ipum(pictures(n, w, h), w, h); }

  // The bytes in the area's memory, on a 64-byte boundary.
  static void* place(const Bytes& b) {
    void* at = wqGetBuf64(static_cast<u32>(b.size() + 16));
    std::memcpy(at, b.data(), b.size());
    return at;
  }
  // Opens a slot quietly.
  static wembMovieStruct* open(const Bytes& stream, int slot = 0, u32 vram = WQ_MOVIE_TBP) {
    begin_capture();
    wembMovieStruct* w = wembMovieInit(place(stream), vram, slot);
    end_capture();
    if (slot < WQ_MOVIE_SLOTS) wqWaveGlobal.wembstruct[slot] = w;
    return w;
  }

  // The largest channel difference of the slot's newest picture from
  // picture k.
  static int error_from(const wqIDEC_MOVIE& m, int k) {
    const Picture p = picture(k, m.width, m.height);
    const auto* out = reinterpret_cast<const uint8_t*>(m.cscBuff[m.currentBufNo].get());
    int worst = 0;
    for (int y = 0; y < p.h; ++y) {
      for (int x = 0; x < p.w; ++x) {
        const int mb = (y / 16) * (p.w / 16) + x / 16;
        const uint8_t* d = out + mb * 1024 + ((y % 16) * 16 + x % 16) * 4;
        const uint8_t* s = &p.rgba[(static_cast<size_t>(y) * p.w + x) * 4];
        for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(d[c] - s[c]));
      }
    }
    return worst;
  }
};

}  // namespace testutil
