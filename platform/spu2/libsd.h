// The IOP's sound library: register access of the sound processor for IOP
// code. An entry names a core (bit 0), a voice (bits 1-5) and a register
// (bits 8 and up).
#pragma once

#include <cstdint>

constexpr uint16_t SD_CORE_0 = 0;
constexpr uint16_t SD_CORE_1 = 1;
constexpr uint16_t SD_VOICE(int v) { return static_cast<uint16_t>(v << 1); }

// Voice parameters.
constexpr uint16_t SD_VP_VOLL = 0x0000;
constexpr uint16_t SD_VP_VOLR = 0x0100;
constexpr uint16_t SD_VP_PITCH = 0x0200;
constexpr uint16_t SD_VP_ADSR1 = 0x0300;
constexpr uint16_t SD_VP_ADSR2 = 0x0400;
constexpr uint16_t SD_VP_ENVX = 0x0500;
// Core parameters.
constexpr uint16_t SD_P_MVOLL = 0x0900;
constexpr uint16_t SD_P_MVOLR = 0x0a00;
// Voice addresses (byte addresses of sound memory).
constexpr uint16_t SD_VA_SSA = 0x2000;
constexpr uint16_t SD_VA_LSAX = 0x2100;
constexpr uint16_t SD_VA_NAX = 0x2200;
// Switches of a core: one bit per voice.
constexpr uint16_t SD_S_KON = 0x1500;
constexpr uint16_t SD_S_KOFF = 0x1600;
constexpr uint16_t SD_S_ENDX = 0x1700;

constexpr int SD_TRANS_MODE_WRITE = 0;

int sceSdInit(int flag);
void sceSdSetParam(uint16_t entry, uint16_t value);
uint16_t sceSdGetParam(uint16_t entry);
void sceSdSetSwitch(uint16_t entry, uint32_t value);
uint32_t sceSdGetSwitch(uint16_t entry);
void sceSdSetAddr(uint16_t entry, uint32_t value);
uint32_t sceSdGetAddr(uint16_t entry);
// Copies size bytes of IOP memory to sound memory; returns the size. The
// transfer has ended when the call returns.
int sceSdVoiceTrans(int channel, uint16_t mode, uint32_t iop_addr, uint32_t spu_addr, uint32_t size);
int sceSdVoiceTransStatus(int channel, int flag);

// True while a voice sounds (the platform's answer to the busy state that a
// driver reads from the envelope and end flags).
bool sceSdVoiceSounding(int core, int voice);
