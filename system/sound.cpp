#include "system/sound.h"

#include <cstdio>

// Pending: volumes, fades, banks and the frame's sound packet.
void ySndInit() {}
void ySndReset() {
  std::printf("ySndReset ...\n");
  std::printf("ySndReset ... done\n");
}
void ySndMain() {}
void ySndBankSetMain() {
  std::printf("ySndBankSetMain ...\n");
  std::printf("ySndBankSetMain ... done\n");
}
