/*
 * Runs the water effect's movies, waves and spray off one shared state, wqWaveGlobal. wqInitWave
 * must come first: it opens whatever data blocks it is given and sets a flag for each kind, and
 * the per-frame calls test those flags before doing work. wqExecWaveBase copies the frame's pause,
 * camera and field values from GameGbl, and wqExecMovieDecode then relies on that pause value. The
 * loaders at the end fill a wqDataPtr from host files, leaving null where a file could not be
 * read, which wqInitWave takes as absent.
 */
#include "effects/water/wqwave.h"

#include <cstdio>
#include <cstring>

#include "effects/water/euwave.h"
#include "effects/water/nobbwave.h"
#include "effects/water/wqipu.h"
#include "platform/hostfs/hostfs.h"
#include "platform/kernel/kernel.h"
#include "render/packet.h"
#include "system/gamework.h"
#include "system/hostfile.h"
#include "system/memory.h"

wqWaveStruct wqWaveGlobal;

EEPtr<void> wqMovieAdr[WQ_MOVIE_SLOTS];
EEPtr<void> wqWaveAdr;
EEPtr<void> wqSprayAdr;

wqDataPtr wqStartRequest;

void wqInitWave(wqDataPtr* data) {
  wqWaveStruct& g = wqWaveGlobal;
  wqStartRequest = *data;
  g.vision = static_cast<u32>(GameGbl.vision);
  g.count = 0;
  // Starts paused, so no movie picture is decoded until wqExecWaveBase has copied the real pause
  // flag.
  g.pause = 1;
  g.movie_flag = 0;
  for (int i = 0; i < WQ_MOVIE_SLOTS; ++i) {
    g.wembstruct[i] = nullptr;
    if (data->movie_data_buf[i]) {
      g.movie_flag = 1;
      g.wembstruct[i] = wembMovieInit(data->movie_data_buf[i].get(), WQ_MOVIE_TBP, i);
    }
  }
  if (data->wave_data_buf) {
    g.wave_flag = 1;
    g.nobbstruct = nobbWaveInit(data);
  } else {
    g.wave_flag = 0;
  }
  if (data->spray_data_buf) {
    g.eustruct = euWaveInit(data);
    g.splash_flag = 1;
  } else {
    g.splash_flag = 0;
  }
  // The decoder's tags and buffers were written by the processor.
  FlushCache(0);
}

void wqExecMovieDecode(int slot) {
  const wqWaveStruct& g = wqWaveGlobal;
  wembMovieStruct* w = g.wembstruct[slot].get();
  // movie_flag only says that some slot was given data; a slot can still be null because
  // wembMovieInit rejects unknown formats.
  if (w == nullptr || g.movie_flag != 1) return;
  if (g.pause == 0) wembExecMovieDecode(slot);
  // The last decoded picture goes up to GS memory every frame, paused or
  // not; an upload the frame's packet has no room for is left out.
  wqIDEC_MOVIE* m = &w->movie;
  // Counted in 16-byte units: 64 bytes plus 96 per macroblock. A 256x256 picture has 16 x 16
  // macroblocks, so 4 + 6 x 256 = 1540 units.
  if (!rvP1Room(static_cast<int>(4 + 6 * m->mbx * m->mby))) {
    std::printf("(wqExecMovieDecode) WARNING: OT overflow\n");
    return;
  }
  p1_packet = wqIPU_mkDmaTagOfSendTexVIF(p1_packet, m->cscBuff[m->currentBufNo].get(), m);
}

void wqExecWaveBase() {
  wqWaveStruct& g = wqWaveGlobal;
  g.fr = GameGbl.fr;
  g.pause = static_cast<u8>(GameGbl.pause_flag);
  if (g.pause == 0) ++g.count;
  g.odev = static_cast<u32>(GameGbl.inter);
  std::memcpy(g.cam_posi, GameGbl.cam.posi, sizeof g.cam_posi);
  std::memcpy(g.cam_rot, GameGbl.cam.ang, sizeof g.cam_rot);
  if (g.wave_flag == 1) nobbExecWave();
}

void wqExecWaveEff() {
  if (wqWaveGlobal.splash_flag != 0) euExecWave();
}

void wqEndWave() {}

// Asks for 63 spare bytes and rounds the address up to a multiple of 64, so 0x1001 becomes 0x1040.
// The result can differ from the address getBuff gave.
void* wqGetBuf64(u32 size) {
  const u32 a = getBuff(1, static_cast<int>(size + 63), const_cast<char*>("wqGetBuf64"), nullptr);
  return ee_ptr<void>((a + 63) & ~63u);
}

namespace {

constexpr const char* kHostBase = "host0:./debugdata/wqdata/";
constexpr const char* kGimBase = "host0:debugdata/wqdata/gim/";

}  // namespace

void* wqFileRead(const char* name) {
  const int fd = sceOpen(name, SCE_RDONLY);
  if (fd < 0) {
    std::printf("can't open [%s]\n", name);
    return nullptr;
  }
  const int size = sceLseek(fd, 0, SCE_SEEK_END);
  sceLseek(fd, 0, SCE_SEEK_SET);
  // An empty file or failed seek skips both allocation and read; got stays -1 and the call ends in
  // the failure branch with null.
  void* buf = size > 0 ? ee_ptr<void>(getBuff(1, size, const_cast<char*>("wqFileRead"), nullptr)) : nullptr;
  const int got = buf ? sceRead(fd, buf, size) : -1;
  sceClose(fd);
  if (got != size || size <= 0) {
    std::printf("load failed [%s]\n", name);
    return nullptr;
  }
  std::printf("load sucees %d byte\n", size);
  return buf;
}

void wqLoadVisionData(wqDataPtr* data, u32 vision) {
  char base[128], digits[8], name[160];
  std::snprintf(base, sizeof base, "%sdata/", kHostBase);
  // Four hex digits, high byte first: vision 0x0104 gives "0104", and slot 0 then reads
  // movie0104A.ipu.
  std::snprintf(digits, sizeof digits, "%02x%02x", (vision >> 8) & 0xff, vision & 0xff);
  std::snprintf(name, sizeof name, "%smovie%s", base, digits);
  std::printf("MOVIE FILE %s\n", name);
  for (int i = 0; i < WQ_MOVIE_SLOTS; ++i) {
    char movie[176];
    std::snprintf(movie, sizeof movie, "%s%c.ipu", name, 'A' + i);
    std::printf("MOVIE FILE %s\n", movie);
    data->movie_data_buf[i] = wqFileRead(movie);
  }
  std::snprintf(name, sizeof name, "%swave%s.wdt", base, digits);
  std::printf("WAVE  FILE %s\n", name);
  data->wave_data_buf = wqFileRead(name);
  std::snprintf(name, sizeof name, "%sspray%s.sdt", base, digits);
  std::printf("SPRAY  FILE %s\n", name);
  data->spray_data_buf = wqFileRead(name);
}

void wqLoadFixTexture(wqDataPtr* data) {
  data->tex0[0] = data->tex0[1] = 0;
  const int vision = GameGbl.vision;
  const auto load = [data](const char* file, int k) {
    char name[96];
    std::snprintf(name, sizeof name, "%s%s", kGimBase, file);
    auto* pic = static_cast<u32*>(wqFileRead(name));
    // A missing file or a negative index leaves the tex0 entry as it was.
    const int index = pic ? UgSendTex(nullptr, pic) : -1;
    if (index >= 0) data->tex0[k] = UgGetTex0(index);
  };
  if ((vision >= 0x0100 && vision <= 0x0102) || vision == 0x0104) {
    load("wave1.gim", 0);
    load("wave2.gim", 1);
    load("wave3.gim", 2);
  }
  // 0x0100 and 0x0102 load all four textures, 0x0101 and 0x0104 just the three waves.
  if (vision == 0x0100 || vision == 0x0102) load("spray.gim", 3);
}
