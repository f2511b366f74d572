#include "world/objrfunc.h"

#include "render/filter.h"
#include "stage/gimfunc.h"
#include "system/endscreen.h"
#include "world/camtest.h"
#include "world/objkazd.h"
#include "world/objpir0.h"
#include "world/rivera.h"

namespace objrfunc {

OBJJFUNC ObjJTbl[OBJR_TYPES] = {
    nullptr,             //  0
    ObjPir,              //  1 hero
    ObjKazd,             //  2 wind bullet
    rvOCamTest,          //  3 camera test object
    ObjGimTest,          //  4 moving-floor test mechanism
    ObjGimTrain,         //  5 train
    ObjGimViking,        //  6 viking ride
    ObjGimBridgeB7,      //  7 switch bridge
    ObjGimS2Bridge,      //  8 bridge
    ObjGimGpDoor0,       //  9 door
    ObjGimGpDoor1,       // 10 door
    ObjGimDoor04Pazzle,  // 11 puzzle door
    ObjSpotLight,        // 12 spotlight
    ObjGimTest2,         // 13 second moving-floor test mechanism
    SmplZaz,             // 14 sample mechanism
    rvRivera,            // 15 support ghost
    rvFilterCtrlObj,     // 16 full-screen filter control
    rvTaiEndObj,         // 17 end screen
};

}  // namespace objrfunc

void ObjRFunc(OBJWORK* objw) {
  const int type = objw->stat1;
  if (type <= 0 || type >= OBJR_TYPES) return;
  objrfunc::ObjJTbl[type](objw);
}
