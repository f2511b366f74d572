// The gimmicks' stage and area set-ups.
#pragma once

void GimStageInit(int vision);
void GimAreaInit(int vision);
