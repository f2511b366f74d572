#include "world/camera.h"

// Pending: the camera modes, the view work and the matrices.
void CamInit(CAM_WORK*) {}
void CamControl() {}
void CamCalMatrix(CAM_WORK*) {}
void CamVWorkInit(_objwork*, CAM_WORK*) {}
void CamReverseInit() {}

// Pending: the behind-slide camera's side.
void _CamChangeOku() {}
void _CamChangeTemae() {}
