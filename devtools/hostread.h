// A bounded load of a development-host file for the developer tools.
#pragma once

// Reads the whole file into buf when it holds at most cap bytes. Returns the
// bytes read; -1 when it does not open, is larger than cap or does not read
// whole, each with a console line naming the file.
int DevHostRead(const char* name, void* buf, int cap);
