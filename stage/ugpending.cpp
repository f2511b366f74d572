#include "stage/ugpending.h"

// Weak: the kinds that own these replace them.
#define UG_PENDING __attribute__((weak))

UG_PENDING int UgSeOnReq(OBJWORK*, int) { return -1; }
UG_PENDING int UgSeOnReqOnly(OBJWORK*, int) { return -1; }
UG_PENDING int UgSeOffReq(OBJWORK*, int) { return -1; }
UG_PENDING int UgSePitReq(OBJWORK*, int, int) { return -1; }
UG_PENDING int UgSeClrReq(OBJWORK*, int) { return -1; }
UG_PENDING void UgZSe(OBJWORK*, int) {}
UG_PENDING void UgSetChip(OBJWORK*, int) {}

UG_PENDING void UgResetMotStat(ZAKO_WORK* zkw) {
  zkw->motno = static_cast<s32>(static_cast<u32>(zkw->motno) & 0x7fffffffu);
}
UG_PENDING void UgModelSetT(OBJWORK* objw, int, UGDRAWFUNC Draw, UGDRAWFUNC Draw2) {
  if (Draw) objw->Draw = Draw;
  if (Draw2) objw->DrMir = Draw2;
}
UG_PENDING void UgModelSetBlnT(OBJWORK* objw, int p_id, UGDRAWFUNC Draw, UGDRAWFUNC Draw2) {
  UgResetMotStat(static_cast<ZAKO_WORK*>(objw->Work.get()));
  UgModelSetT(objw, p_id, Draw, Draw2);
}
UG_PENDING void UgDrawGeneralT(OBJWORK*) {}
UG_PENDING void UgDrawGeneralMirT(OBJWORK*) {}
UG_PENDING void UgDrawGeneralFT(OBJWORK*) {}
UG_PENDING void UgDrawGeneralMirFT(OBJWORK*) {}
UG_PENDING void UgyObjScaleUp(u32*, float, float) {}
UG_PENDING void UgTObjScaleffXZ(tagSFXOBJ*, float, float) {}

UG_PENDING void gimInit2(OBJWORK*, void*) {}
UG_PENDING void UgItemChildSet(OBJWORK*, ITEM_SUB00*, int) {}

UG_PENDING void BalloonRiseSub(OBJWORK*, ZAKO_WORK4*) {}
UG_PENDING void BalloonRiseSubX0(OBJWORK*, ZAKO_WORK4*) {}
UG_PENDING void BalloonRiseSubX1(OBJWORK*, ZAKO_WORK4*) {}
UG_PENDING void BalloonRiseSubX2(OBJWORK*, ZAKO_WORK4*) {}
UG_PENDING void BalloonRiseSubX3(OBJWORK*, ZAKO_WORK4*) {}
UG_PENDING void BalloonTAME(OBJWORK*, ZAKO_WORK4*) {}
UG_PENDING void BalloonRazod0(OBJWORK*, ZAKO_WORK4*) {}
UG_PENDING void BalloonRazod1(OBJWORK*, ZAKO_WORK4*) {}
UG_PENDING void BalloonPoyo(OBJWORK*, ZAKO_WORK4*) {}
UG_PENDING void BalloonPoyo2(OBJWORK*, ZAKO_WORK4*) {}
UG_PENDING int UgOnikInovol(OBJWORK*, int) { return 0; }
UG_PENDING void DrawOinkTest(OBJWORK*) {}
