#include "world/ugcam.h"

UgCWork ugCwork;

// Pending: the scripted camera's jobs, framing and ride sequences.
void UgHandyCamMan() {}
void UgCamDispTest() {}

// Pending: the camera trigger objects' steps.
void M_Cam00(OBJWORK*) {}
void M_Cam01(OBJWORK*) {}
void M_Cam02(OBJWORK*) {}
