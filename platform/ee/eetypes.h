// Integer and vector types of the console's toolchain.
#pragma once

#include <cstddef>
#include <cstdint>

typedef unsigned char u_char;
typedef unsigned short u_short;
typedef unsigned int u_int;
typedef uint64_t u_long;  // the console's long is 64 bits
typedef unsigned __int128 u_long128;
typedef __int128 long128;

typedef int8_t s8;
typedef int16_t s16;
typedef int32_t s32;
typedef int64_t s64;
typedef uint8_t u8;
typedef uint16_t u16;
typedef uint32_t u32;
typedef uint64_t u64;

// A 128-bit quadword as four 32-bit integers.
typedef int qword[4] __attribute__((aligned(16)));
