// The model system: its work buffer, its data pack and the pause of every
// model object.
#pragma once

void SfxSystemInit(int* Buff);
void SetSfxData(void* pSfxData);
void SetObjAllPause(int pause);
// Uploads the model renderer's VU0 microprogram.
void Vu0ProgTrans();
