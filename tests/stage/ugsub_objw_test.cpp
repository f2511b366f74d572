/*
 * Fills five slots of the object pool by hand and walks them with UgGetOBJWORKD, feeding the
 * resume index of one call into the next. Hits must come in slot order, and a search without one
 * must report the pool size plus one.
 */
#include "stage/ugsub.h"

#include <gtest/gtest.h>

#include <vector>

#include "system/gamework.h"
#include "tests/common/globals_guard.h"
#include "world/objfunc.h"

namespace {

TEST(UgObjW, ObjectsOfAFamilyAndTypeAreWalkedInPoolOrder) {
  testutil::GlobalsGuard globals{SysGbl, ObjWorkBuff};
  InitAllObjWork(ObjWorkBuff, OBJ_POOL_SIZE);
  SysGbl.objwork = ObjWorkBuff;
  SysGbl.n_objw = OBJ_POOL_SIZE;
  const struct {
    int slot;
    s16 stat0, stat1;
  } objects[] = {{3, 3, 0x2000}, {4, 3, 0x2003}, {9, 2, 0x2000}, {40, 3, 0x2000}, {127, 3, 0x2000}};
  for (const auto& o : objects) {
    ObjWorkBuff[o.slot].stat0 = o.stat0;
    ObjWorkBuff[o.slot].stat1 = o.stat1;
  }
  std::vector<int> found;
  int next = 0;
  while (OBJWORK* o = UgGetOBJWORKD(3, 0x2000, next, &next)) {
    found.push_back(static_cast<int>(o - ObjWorkBuff));
    EXPECT_EQ(next, found.back() + 1);
  }
  // Slot 4 drops out by its type and slot 9 by its family; 127 shows that the last slot is
  // searched too.
  EXPECT_EQ(found, (std::vector<int>{3, 40, 127}));
  EXPECT_EQ(next, OBJ_POOL_SIZE + 1);

  // From a later start; past the pool's end; none of a type.
  EXPECT_EQ(UgGetOBJWORKD(3, 0x2003, 5, &next), nullptr);
  EXPECT_EQ(next, OBJ_POOL_SIZE + 1);
  EXPECT_EQ(UgGetOBJWORKD(3, 0x2000, 200, &next), nullptr);
  EXPECT_EQ(UgGetOBJWORKD(3, 0x2003, 0, &next), &ObjWorkBuff[4]);
  EXPECT_EQ(next, 5);
}

}  // namespace
