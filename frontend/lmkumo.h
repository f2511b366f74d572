// The cloud sky behind the title and the front-end screens.
#pragma once

void KumoInit();
void KumoDraw();
