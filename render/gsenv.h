// GS environments: display, double buffer and drawing contexts.
#pragma once

void rvGsInitEnv();
