// The switches' state as other subsystems ask for it.
#pragma once

// The id of the switch changed last: low 8 bits its number, 0x1000 set when
// it was set; -1 when none changed.
int UgGetSwitchID();
// The first switch id of group `group`; -1 when the group has none.
int UgGetSwIDTop(int group);
// 1 while switch id is on in the stage's switch set, else 0.
int UggetSwitchFlag(int id);
