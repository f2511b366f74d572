#include "frontend/lmjob.h"

// Pending: the file screens and the name entry.
void lmTD_Job_Fil_MakeSel() {}
void lmTD_Job_Fil_MakeConf() {}
void lmTD_Job_Fil_LoadFileSel() {}
void lmTD_Job_Fil_LoadDataSel() {}
void lmTD_Job_Fil_SaveDataSel() {}
void lmTD_Job_Fil_SaveConf() {}
void lmTD_Job_Nam_Entry() {}
