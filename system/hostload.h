// Plain file loads from the development host, for the developer tools.
// Names are host paths ("host0:...").
#pragma once

#include "platform/ee/eetypes.h"

// Opens a host file and finds its length, the position left at 0; -1 (and
// nothing left open) when either fails.
int yFileOpenSize(const char* name, int* fd);
// A block of size bytes at the top of the main buffer, or 0 when it does not
// fit there.
u32 yFileBlock(int size);

// The file's length in bytes, or -1 ("open error!").
int yFileSize(char* name);
// Loads the whole file into buf, or, when buf is null, into a new block at
// the top of the main buffer. Returns the data's address; -1 the file does
// not open, -2 no room for the block, -3 the read failed (a block made here
// is released again).
int yFileLoad(char* name, void* buf);
// As yFileLoad; *size gets the file's length, then the bytes read.
int yFileRead(char* name, void* buf, int* size);
// Reads the file's length rounded up to 16 into buf; returns that count, or
// -1 when the file does not open.
int read_file(char* name, void* buf);
// As read_file, returning the address after the data.
int read_file128(char* name, void* buf);

// Console dumps: 64 bytes from p, and 16 lines of two 64-bit words.
void dump8(void* p);
void dump64(void* p, char* title);
