#include "frontend/lmjob.h"

// Pending: the world-map screens and their 3D side.
void lmTD_Job_Wmp_Enter() {}
void lmTD_Job_Wmp_Main() {}
void lmTD_Job_Wmp_Status() {}
void lmTD_Job_Wmp_Menu() {}
void lmWM_Job_Main() {}
void lmWM_Job_Status() {}
void lmWM_Job_MomTop() {}
void lmWM_Job_VisionOver() {}
