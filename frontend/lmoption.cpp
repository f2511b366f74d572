#include "frontend/lmjob.h"

// Pending: the option screens.
void lmTD_Job_Opt_Top() {}
void lmTD_Job_Opt_Pad() {}
void lmTD_Job_Opt_Sound() {}
void lmTD_Job_Opt_Adjust() {}
