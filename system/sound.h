// Sound control: start-up, the per-frame sound step, banks.
#pragma once

void ySndInit();
void ySndReset();
void ySndMain();
void ySndBankSetMain();
