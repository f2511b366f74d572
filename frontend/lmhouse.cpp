#include "frontend/lmjob.h"

// Pending: the house menus.
void lmTD_Job_Mom_Top() {}
void lmTD_Job_Mom_Vediv() {}
void lmTD_Job_Mom_PuppetTop() {}
void lmTD_Job_Mom_PuppetGroup() {}
void lmTD_Job_Mom_Concert() {}
void lmTD_Job_Mom_Gallery() {}
