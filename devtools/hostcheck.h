// Checks of developer-host files before the tools trust what they say.
#pragma once

#include "platform/ee/eetypes.h"

// Whether the bytes hold a DMA chain of CNT tags closed by an END tag, every
// tag and its data inside size bytes (the GMS picture chains).
bool DevGmsChainFits(const void* chain, u32 size);

// The entries of a bank information file of size bytes (a count word, then
// 24-byte entries): the count bounded by the entries the file holds; 0 for
// a file shorter than its count word.
int DevSeInfoCount(const void* data, int size);
