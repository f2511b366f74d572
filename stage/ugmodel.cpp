#include "stage/ugmodel.h"

#include <cstdio>

#include "effects/environment/cvenv.h"
#include "stage/ugsub.h"
#include "stage/ugzako.h"
#include "system/memory.h"

namespace {

struct ModelRow {
  s16 species, model;
};
// Species without a row have no model.
constexpr ModelRow kModels[] = {
    {1, 456},   {29, 456},  {7, 437},   {8, 231},   {9, 666},   {39, 666},  {42, 666},  {11, 711},  {12, 453},
    {13, 454},  {14, 433},  {18, 712},  {19, 336},  {20, 445},  {31, 445},  {21, 446},  {32, 446},  {22, 450},
    {23, 155},  {24, 440},  {25, 441},  {26, 442},  {27, 663},  {35, 663},  {28, 448},  {30, 443},  {33, 455},
    {34, 232},  {36, 684},  {37, 435},  {38, 435},  {40, 1},    {41, 687},  {43, 438},  {44, 447},  {45, 432},
    {46, 458},  {47, 279},  {48, 913},  {49, 451},  {64, 654},  {65, 351},  {66, 695},  {67, 702},  {69, 243},
    {70, 352},  {71, 353},  {72, 692},  {73, 694},  {74, 693},  {75, 696},  {76, 697},  {77, 699},  {78, 698},
    {79, 700},  {84, 355},  {85, 356},  {86, 675},  {87, 676},  {88, 688},  {89, 689},  {128, 171}, {129, 172},
    {227, 372}, {228, 26},  {229, 39},  {230, 40},  {231, 41},  {232, 42},  {240, 146}, {241, 148}, {242, 173},
    {243, 174}, {244, 175}, {245, 176}, {246, 177}, {247, 178}, {248, 179}, {249, 144}, {254, 145}, {256, 677},
    {257, 678}, {258, 656}, {259, 657}, {260, 565}, {261, 658}, {262, 659}, {263, 649}, {264, 650}, {273, 655},
    {280, 682}, {281, 683}, {282, 648}, {287, 681}, {288, 660}, {291, 690}, {292, 691}, {293, 685}, {294, 686},
    {295, 679}, {296, 680},
};

// Species 1 stirs the water pool with two of its parts.
constexpr int kPoolParts[2] = {13, 17};
constexpr float kPoolOffset = 3.0f, kPoolPower = 1.1f;

tOBJECT2* new_holder() {
  const u32 mem = getmem(sizeof(tOBJECT2));
  if (mem == 0xffffffffu) {
    std::printf("No Memory!!!!!!(pomel:getmem)\n");
    return nullptr;
  }
  auto* h = ee_ptr<tOBJECT2>(mem);
  *h = tOBJECT2{};
  return h;
}

// A new holder with the species' model in slot; false leaves it empty.
bool fill_slot(UGHOLDER* slot, int p_id) {
  tOBJECT2* h = new_holder();
  if (h == nullptr) return false;
  if (UgtModelInit(h, p_id) < 0) {
    EraseSfxObject(h->pSfx);
    freemem(h);
    return false;
  }
  UgTObjScaleSet(h, UgZakoDefScale(p_id));
  *slot = h;
  return true;
}

}  // namespace

float UgAngWrap(float a) {
  if (a > UG_PI) return a - UG_PI2;
  if (a < -UG_PI) return a + UG_PI2;
  return a;
}

int UgGetZmodelIdx(int p_id) {
  if (p_id < 1 || p_id > 296) return -1;
  for (const ModelRow& r : kModels)
    if (r.species == p_id) return r.model;
  return -1;
}

int UgGetVmodelIdx(int p_id) {
  if (p_id == 80) return 0;
  if (p_id == 81) return 1;
  return -1;
}

int UgtModelInit(tOBJECT2* obj, int chr) {
  const int model = UgGetZmodelIdx(chr);
  if (model < 0) return -1;
  SFXOBJ* sfx = GetSfxObjectData(model);
  obj->pSfx = sfx;
  if (sfx == nullptr) return -1;  // the stage's pack lacks the model
  if (chr == 1)
    for (int part : kPoolParts) cvAttachPoolA_Sfxobj(sfx, part, kPoolOffset, kPoolPower);
  return 0;
}

int UgTObjModelSetGeneral(OBJWORK* objw, UGHOLDER* yOp, int p_id, UGDRAWFUNC Draw, UGDRAWFUNC Draw2) {
  if (Draw) objw->Draw = Draw;
  if (Draw2) objw->DrMir = Draw2;
  if (*yOp) return 1;
  return fill_slot(yOp, p_id) ? 0 : -1;
}

void UgTObjScaleSet(tOBJECT2* yOp, float scale) {
  FVECTOR s = {scale, scale, scale, 0.0f};
  UgTObjScaleSet2(yOp, s);
}

void UgTObjScaleSet2(tOBJECT2* yOp, float* scale) {
  if (yOp == nullptr || !yOp->pSfx) return;
  FVECTOR s = {scale[0], scale[1], scale[2], scale[3]};
  SetObjScale(yOp->pSfx, &s);
}

void UgTObjScaleUp() {}

SFXOBJ* UgGetSfx(tOBJECT2* yOp) { return yOp ? yOp->pSfx.get() : nullptr; }

void UgModelSetT(OBJWORK* objw, int p_id, UGDRAWFUNC Draw, UGDRAWFUNC Draw2) {
  UgTObjModelSetGeneral(objw, ug_slot(objw->yOp), p_id, Draw, Draw2);
  if (p_id == 38)
    for (SFXOBJ* m = UgGetSfx(ug_holder(objw)); m; m = m->pObjSub) {
      m->ClutNum0 = 3;
      m->ClutNum1 = 0;
      m->ClutWeight = 0.5f;
    }
}

int UgModelSetNT(OBJWORK*, int p_id, UGHOLDER* yOp) {
  if (*yOp) return 1;
  if (!fill_slot(yOp, p_id)) return -1;
  return static_cast<int>(yOp->raw());
}
