// The steps of the game's initialise, load and play frames and of the stage
// and area set-ups call the subsystems in a fixed order. Each such call is
// written RV_STEP(call): when rvStepTrace is set it is told the call's text
// (such as "UgZakoInitArea()") before the call runs, so the order can be
// watched from a developer hook or a test.
#pragma once

typedef void (*RVSTEPTRACE)(const char* call);

extern RVSTEPTRACE rvStepTrace;

#define RV_STEP(call) ((rvStepTrace ? rvStepTrace(#call) : (void)0), call)
