#include "effects/environment/cvenv.h"

// Pending: the rain and the ripples.
void cvDeleteRainA() {}
void cvInitCameraEffect() {}
void cvSetKiryuA() {}
int cvDeleteKiryuA() { return 2; }
void cvObjHamonA(_objwork*) {}
void cvAttachPoolA_Sfxobj(tagSFXOBJ*, int, float, float) {}
void cvDetachPoolA_Sfxobj(tagSFXOBJ*, int) {}
void cvAttachPoolA_Objwork(_objwork*, float, float) {}
void cvDetachPoolA_Objwork(_objwork*) {}
void cvAttachPoolA_Pirwen(_objwork*, tagSFXOBJ*) {}
