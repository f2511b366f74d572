// The model outline pass.
#pragma once

void OutLineEnvInit(int frame, int field);
