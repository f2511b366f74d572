#include "system/ppt.h"

yPPTDATA PptData;
EEPtr<yPPTDATA> pD;

// Pending: clip lists, loading and feeding.
void yPptMain() {}
