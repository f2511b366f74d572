/*
 * Brings the machine and the game's systems up, then runs frames until the run switch is cleared.
 * game::boot formats memory, restarts the IOP with its modules, reads the resident data and sets
 * the defaults; game::main then picks the start area and loops over yLoopTop and MainFunc.
 * yLoopTop collects the sound reply of the last RPC, while SyncV runs the sound and disc work
 * before it waits for the vertical blank.
 */
#include "system/main.h"

#include <cstdio>

#include "bosses/dvgbl.h"
#include "events/tsevent.h"
#include "platform/cdvd/libcdvd.h"
#include "platform/dma/libdma.h"
#include "platform/ee/io.h"
#include "platform/graph/libgraph.h"
#include "platform/iop/sif.h"
#include "platform/vif/libdev.h"
#include "render/gsenv.h"
#include "render/packet.h"
#include "stage/ugzako.h"
#include "system/cdqueue.h"
#include "system/debugtext.h"
#include "system/gamework.h"
#include "system/hostfile.h"
#include "system/keyframe.h"
#include "system/memory.h"
#include "system/modes.h"
#include "system/pad.h"
#include "system/profile.h"
#include "system/sndrpc.h"
#include "system/sound.h"
#include "system/stagedata.h"
#include "system/startarea.h"

s32 Pre2Switch = 0;

// Loaded in this order: SIO2MAN comes before the memory card and pad modules that use it, and
// LIBSD before the sound drivers.
const char* const LoadModuleList[8] = {
    "cdrom0:\\PIRWEN2\\M\\SIFCMD.IRX;1", "cdrom0:\\PIRWEN2\\M\\SIO2MAN.IRX;1", "cdrom0:\\PIRWEN2\\M\\MCMAN.IRX;1",
    "cdrom0:\\PIRWEN2\\M\\MCSERV.IRX;1", "cdrom0:\\PIRWEN2\\M\\PADMAN.IRX;1",  "cdrom0:\\PIRWEN2\\M\\LIBSD.IRX;1",
    "cdrom0:\\PIRWEN2\\M\\SDRDRV.IRX;1", "cdrom0:\\PIRWEN2\\M\\PW2.IRX;1",
};

const char IopReplaceImage[] = "cdrom0:\\PIRWEN2\\M\\IOPRP213.IMG;1";

namespace {

// Disc start-up as every retry after a failed module load repeats it.
void reinit_disc() {
  while (sceCdInit(0) == 0) {
  }
  sceCdDiskReady(0);
  while (sceCdMmode(2) == 0) {
  }
  sceFsReset();
}

}  // namespace

int yInitBoot() {
  std::printf("yInitBoot ...\n");
  sceSifInitRpc(0);
  while (sceCdInit(0) == 0) {
  }
  while (sceSifRebootIop(IopReplaceImage) == 0) {
  }
  while (sceSifSyncIop() == 0) {
  }
  // The reboot cleared the IOP's side of the RPC link, so it is set up again before the heap,
  // loader and disc calls that rely on it.
  sceSifInitRpc(0);
  sceSifInitIopHeap();
  sceSifLoadFileReset();
  while (sceCdInit(0) == 0) {
  }
  while (sceCdMmode(2) == 0) {
  }
  sceFsReset();

  for (const char* path : LoadModuleList) {
    std::printf("Load Module [%s]\n", path);
    // A negative result restarts the disc and tries the same module again, without limit, so the
    // code below runs only with all modules loaded.
    for (;;) {
      const int r = sceSifLoadModule(path, 0, nullptr);
      if (r >= 0) break;
      std::printf("*** cant Load Module %s=%d\n", path, -r);
      std::printf("SCE_EBINDMISS=%d SCE_EVERSIONMISS=%d SCE_ECALLMISS=%d\n", 0x10000, 0x10004, 0x10001);
      reinit_disc();
    }
  }

  yRpcInit();
  yRpc(0x08000000);
  yCdInit();
  ySndInit();

  GameGbl.vision = 0x6300;
  ySndBankSetMain();
  const int size = yGameDataSize(1);
  std::printf("JOCHU SIZE=%d\n", size);
  int result = 0;
  const u32 adr = getBuff(1, size, nullptr, &result);
  ySysDataRead(ee_ptr<u32>(adr));
  // Marks the top just above the data read here, so memoryStageFormat rewinds to this point and
  // keeps it.
  memoryStageptrSet();

  dvInitRand(921);
  // Sets the run switch that game::main tests after each frame.
  yPre2SetSW(1);
  std::printf("yInitBoot ... done\n");
  return 0;
}

void yLoopTop() {
  // The reply may be read only once the RPC is no longer busy.
  while (yRpcSync() != 0) {
  }
  ySndRpcRet();
}

void yLoopBottom() {
  ySndMain();
  yCdMain();
}

int SyncV() {
  yLoopBottom();
  // The field is inverted: 0 from sceGsSyncV gives 1, anything else gives 0.
  return sceGsSyncV(0) ? 0 : 1;
}

int yPre2Check() { return Pre2Switch; }
void yPre2SetSW(int i) { Pre2Switch = i; }

void init_config_system() {
  sceDevVif0Reset();
  sceDevVu0Reset();
  sceGsResetPath();
  sceDmaReset(1);
  SysGbl.nmode = 0;
  SysGbl.nsmode = 0;
  SysGbl.fmode = 0;
  SysGbl.smode = 0;
  GameGbl.playdemo_flag = 0;
}

void rvInitSys() {
  rvDG.map_draw_flag = 0;
  rvDG.capture_num = 0;
  rvDG.opflag = 0;
  tspt_deb = 0;
}

void rvResetUnits() {
  sceGsResetPath();
  sceDevGifReset();
  sceDevVif1Reset();
  sceDevVu1Reset();
  sceDevVif0Reset();
  sceDevVu0Reset();
}

void rvInitPS2() {
  SysGbl.objwork = ObjWorkBuff;
  SysGbl.n_objw = OBJ_POOL_SIZE;
  rvDG.cam_debug_mode = 0;
  rvDG.flag = 0;
  rvResetUnits();
  rvInitDma();
  rvGsInitEnv();
}

void UgMainInit(int argc, char** argv) {
  UgZakoFuncOn = 1;
  memtest = 0;  // the program buffer's report marker
  ugDebData.debp = &ugDebTestData;
  UGDEBDATAEX& d = ugDebTestData;
  d.ugzcom_mode = 0;
  d.zak_com = ZAK_DEFAULT{0x1600,  0x5000,  0x200, 0x5800, 0x280, 0x4000, 0x1a0, 0x4f0, 0x40, 0x10000,
                          0x10000, 0x80000, 0,     0,      0,     50,     0,     0,     0,    0};
  UgGetProfile(argc, argv);
  // Each profile value counts only when its bit in profileflag is set.
  if (profileflag & 1) fontDispID = ugProfile.fontID;
  if (profileflag & 8) rvDG.opflag = ugProfile.pirDmg;
  if (profileflag & 0x10) rvDG.map_draw_flag = ugProfile.plnMod;
  UgTexAllocInit(8000);
  UgPrintDataLoad();
  UgDefaultSysInit(640, 224, 16, 8);
  UgHtimeClrAll();
  fontDispID = 0;
  GameGbl.vision = 0x100;
}

namespace game {

void boot(int argc, char** argv) {
  // Must come first, since yInitBoot already reserves memory with getBuff.
  memorySysFormat();
  yInitBoot();
  SysGbl.irqc = 0;
  init_config_system();
  *T0_MODE = 0x83;
  rvInitPad();
  UgMainInit(argc, argv);
  rvInitSys();
  ts_cold_start();
  // Has to follow rvInitSys, which clears tspt_deb.
  tspt_deb = 1;
  SysGbl.fmode = 1;
}

int main(int argc, char** argv) {
  boot(argc, argv);
  GameGbl.vision = 0x1e00;
  if (rvStartMenu) {
    SysGbl.fmode = 0;
    if (rvStartVision >= 0) GameGbl.vision = rvStartVision;
  } else if (rvStartVision >= 0) {
    // The start area is checked only when the menu is off; a negative rvStartVision leaves 0x1e00
    // in place.
    if (!rvStartVisionCheck(rvStartVision)) {
      sceSifExitCmd();
      return 2;
    }
    GameGbl.vision = rvStartVision;
    // Works only after boot, which clears playdemo_flag and sets tspt_deb, the reverse of what the
    // demo needs.
    if (rvStartDemo) rvGoPlayDemo();
  }
  rvDG.opflag |= 6;
  while (sceGsSyncV(0) == 0) {
  }
  // The switch is tested after the frame, so one frame runs even if it is already 0.
  do {
    yLoopTop();
    MainFunc();
    SysGbl.irqc += 1;
  } while (yPre2Check() != 0);
  sceSifExitCmd();
  std::printf("finish!\n");
  return 0;
}

}  // namespace game
