#include "world/drawof.h"

namespace {

// Every slot of the pool in pool order, whatever the logic order: objects
// claimed during this frame's logic are drawn in the same frame.
void draw_pass(OBJWORK* objwork, OBJFUNC _objwork::*callback) {
  for (int i = 0; i < OBJ_POOL_SIZE; ++i) {
    OBJWORK* o = &objwork[i];
    const OBJFUNC f = o->*callback;
    if (f && o->stat0 != 0) f(o);
  }
}

}  // namespace

void DrawObjFunc(OBJWORK* objwork) { draw_pass(objwork, &_objwork::Draw); }
void DrMirObjFunc(OBJWORK* objwork) { draw_pass(objwork, &_objwork::DrMir); }
void DrEffObjFunc(OBJWORK* objwork) { draw_pass(objwork, &_objwork::DrEff); }
