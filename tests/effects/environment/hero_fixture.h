// The fire world with a hero record the water effects measure from.
#pragma once

#include "tests/effects/fire/fire_fixture.h"

namespace water {

class HeroWorld : public testutil::FireWorld {
 protected:
  void SetUp() override {
    FireWorld::SetUp();
    hero_ = &ObjWorkBuff[0];
    hero_->stat0 = 1;
    GameGbl.pirwen = hero_;
    move_hero(0, 0, 0);
  }
  void TearDown() override { GameGbl.pirwen = nullptr; }
  void move_hero(float x, float y, float z) {
    hero_->posi[0] = x;
    hero_->posi[1] = y;
    hero_->posi[2] = z;
    hero_->posi[3] = 1.0f;
  }

  _objwork* hero_ = nullptr;
};

}  // namespace water
