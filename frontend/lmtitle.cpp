#include "frontend/lmjob.h"

// Pending: the boot notice, the logo, the event-scene wait and the title menu.
void lmTD_Job_1st_MCCheck() {}
void lmTD_Job_1st_Logo() {}
void lmTD_Job_Pup_Wait() {}
void lmTD_Job_Ttl_Menu() {}
