// The layers of the native file's round trip: every built kind that the
// file carries without images (bases of every form, a free path among them,
// curves of every kind with a second ancestor and a directive, a plain cut,
// a cut tiled two by two with a member, a group with a member and a group
// clipped by its first member), with setka series on two hosts.
#pragma once

#include "colour/PaintStyle.h"
#include "document/GodFather.h"
#include "element_kinds/Cut.h"
#include "element_kinds/Group.h"
#include "elements/Base.h"
#include "elements/CurveElement.h"
#include "elements/ElementAngles.h"
#include "elements/Setka.h"
#include "foundation/PtrArray.h"

namespace docfile_test {

inline void AddSetka(XElement* owner, int32_t num, int32_t law, int32_t type, double value) {
  auto* setka = new GSetka(owner);
  setka->Num = num;
  setka->Laws[law].T = type;
  setka->Laws[law].Value = value;
  setka->Laws[law].Value2 = value / 2;
  if (owner->itsSetkas == nullptr) owner->itsSetkas = new CPtrArray<GSetka>(10, true);
  owner->itsSetkas->Append(setka);
}

// One layer of bases, curves on them (one with a second ancestor, one with
// a directive), a cut and a group with a member, a free-path base with a
// curve, a tiled cut and a clipped group; setka series on two hosts.
// The first curve's ancestor link names element 1 of the layer's block, and
// a curve's directive names the layer's first base.
inline XGodFather* MakeLayer(int seed) {
  auto* layer = new XGodFather();
  XBase* first = nullptr;
  XBase* circle = nullptr;
  int i = seed;
  for (ElementTypeCode kind : {kKindBaseLine, kKindBaseCircle, kKindBaseSpiral, kKindBaseSquare}) {
    auto* base = new XBase();
    base->AttachToAncestor(layer, nullptr);
    base->SetType(kind);
    base->Width = 80 + i;
    base->Height = 60 + i;
    base->RBegin = 10;
    base->REnd = 40;
    base->RotationGrad = 5 + i;
    base->itsPaintStyle->itsThickness = 0.25 + i / 64.0;
    SyncAngleCompanions(base);
    ++i;
    if (first == nullptr) first = base;
    if (kind == kKindBaseCircle) circle = base;
  }
  AddSetka(circle, 2, kSetkaLawWidth, kSetkaLawLinear, 4);
  XCurve* sin = nullptr;
  for (ElementTypeCode kind = kKindCurveSin; kind <= kKindCurveZtar; ++kind) {
    auto* curve = new XCurve();
    curve->AttachToAncestor(kind % 2 == 0 ? circle : first, kind == kKindCurveSup ? first : nullptr);
    curve->SetType(kind);
    curve->Freq = 5 + kind % 3;
    curve->RastX = 4;
    curve->RastY = 3;
    curve->Ratio = 40;
    curve->RotationGrad = i++;
    SyncAngleCompanions(curve);
    if (sin == nullptr) sin = curve;
  }
  sin->itsDirective = first;
  AddSetka(sin, 3, kSetkaLawFreq, kSetkaLawConstant, 1);
  AddSetka(sin, 1, kSetkaLawPhasaGrad, kSetkaLawLinear, 10);
  auto* cut = new XCut();
  cut->AttachToAncestor(layer, nullptr);
  cut->SetType(kKindCutHex);
  cut->Width = 50 + seed;
  auto* group = new XGroupObject();
  group->AttachToAncestor(layer, nullptr);
  auto* member = new XCurve();
  member->AttachToAncestor(circle, nullptr);
  member->SetType(kKindCurveStar);
  member->Freq = 9;
  member->UnlinkFromDrawingChain(nullptr);
  member->InsertBeforeElement(group, nullptr, true);

  // A base with a free path of four points and a curve on it.
  auto* path = new XBase();
  path->AttachToAncestor(layer, nullptr);
  path->SetType(kKindBasePath);
  const double points[][2] = {{-40, -30}, {35.0 + seed, -25}, {30, 45}, {-20, 25.0 + seed}};
  for (const auto& p : points) path->AppendBasePoint(p);
  auto* onPath = new XCurve();
  onPath->AttachToAncestor(path, nullptr);
  onPath->SetType(kKindCurveSin);
  onPath->Freq = 7;
  onPath->RastX = 3;
  onPath->RastY = 2;

  // A cut tiled two by two with a curve inside it.
  auto* tiled = new XCut();
  tiled->AttachToAncestor(layer, nullptr);
  tiled->SetType(kKindCutSquare);
  tiled->Width = 60;
  tiled->Height = 40;
  tiled->TilesActive = 1;
  tiled->HorizontalTiles = 2;
  tiled->VerticalTiles = 2;
  auto* inTiles = new XCurve();
  inTiles->AttachToAncestor(circle, nullptr);
  inTiles->SetType(kKindCurveCycl);
  inTiles->Freq = 6;
  inTiles->UnlinkFromDrawingChain(nullptr);
  inTiles->InsertBeforeElement(tiled, nullptr, true);

  // A group clipped by its first member, a square base, with a curve.
  auto* clipped = new XGroupObject();
  clipped->AttachToAncestor(layer, nullptr);
  auto* mask = new XBase();
  mask->AttachToAncestor(layer, nullptr);
  mask->SetType(kKindBaseSquare);
  mask->Width = 30 + seed;
  mask->Height = 30;
  mask->UnlinkFromDrawingChain(nullptr);
  mask->InsertBeforeElement(clipped, nullptr, true);
  auto* inside = new XCurve();
  inside->AttachToAncestor(circle, nullptr);
  inside->SetType(kKindCurveSin);
  inside->Freq = 11;
  inside->UnlinkFromDrawingChain(nullptr);
  inside->InsertBeforeElement(clipped, nullptr, true);
  clipped->SetClippingMask(mask, 1);
  return layer;
}

}  // namespace docfile_test
