// The rules of the transform tools' drag steps: move, scale, skew, rotate and
// the transform centre, for elements (about their global centre) and for cuts
// (their tile transform).
#include "canvas/CanvasTransformDrags.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "canvas/Canvas.h"
#include "canvas/HandleDrag.h"
#include "document/Doc.h"
#include "document/InspectorFields.h"
#include "element_kinds/Cut.h"
#include "elements/Element.h"
#include "foundation/Numbers.h"

namespace {

// Ratios and skew angles are not taken from offsets this close to zero, nor
// is a skew set this close to a right angle (its tangent is singular there).

double AngleOf(const double v[2]) { return std::atan2(v[1], v[0]) * kRadToDeg; }

void Copy(double to[2], const double from[2]) {
  to[0] = from[0];
  to[1] = from[1];
}

void Minus(double p[2], const double q[2]) {
  p[0] -= q[0];
  p[1] -= q[1];
}

// Writes the value unless it is the element's own already.
void SetIfChanged(DragFieldValue* field, double value, double current, bool refresh = true) {
  if (value != current) field->Set(value, refresh);
}

// A skew angle brought into [-90, 90].
double FoldSkew(double angle) {
  while (angle > 90) angle -= 180;
  while (angle < -90) angle += 180;
  return angle;
}

// A skew angle from a vector's two parts, or NaN when it is not to be set: a
// right angle (singular tangent) and, for a cut, both parts nearly zero (no
// direction). Both kinds fold the angle into [-90, 90]: an angle beyond it
// has the same tangent as its folded twin, and the field holds no more.
double SkewAngle(double y, double x, bool cut) {
  double r = std::atan2(y, x);
  if (cut) {
    r = SafeAtan2(y, x);
    if (r == -100.0) return std::nan("");
  }
  const double angle = FoldSkew(r * kRadToDeg);
  if (IsNearlyEqual(std::fabs(angle), 90)) return std::nan("");
  return angle;
}

// The rotation the field shows: a cut whose angle field includes its own
// rotation shows the sum.
bool ShowsTotalAngle(const XElement* e, const XCut** cut) {
  *cut = e->IsCut() ? dynamic_cast<const XCut*>(e) : nullptr;
  return *cut != nullptr && (*cut)->TilesRotateType == 1;
}

}  // namespace

bool TransformDragValues::Any() const {
  const DragFieldValue* all[] = {&shiftX, &shiftY, &scaleX,   &scaleY,   &setWidth, &setHeight,
                                 &skewX,  &skewY,  &rotation, &centreX, &centreY};
  for (const DragFieldValue* f : all)
    if (f->set) return true;
  return makeCentreExplicit;
}

void ComputeTransformDragFrame(const XElement* e, const double c[2], const double H[2], const double Sv[2],
                               TransformDragFrame* out) {
  const XCut* cut = e->IsCut() ? dynamic_cast<const XCut*>(e) : nullptr;
  if (cut != nullptr) {
    // c - O; c - O - T.
    Copy(out->m, c);
    cut->SubtractTileOrigin(out->m);
    double shifted[2];
    Copy(shifted, out->m);
    cut->TileUnshift(shifted);
    // Rt(Sv - O - Q), Rt(H - O - Q).
    double rs[2], rh[2];
    Copy(rs, Sv);
    cut->SubtractTileOrigin(rs);
    cut->SubtractTileSetCenter(rs);
    Copy(rh, H);
    cut->SubtractTileOrigin(rh);
    cut->SubtractTileSetCenter(rh);
    Copy(out->hr, rh);
    cut->TileRotate(rs);
    cut->TileRotate(rh);
    Copy(out->ds, rs);
    // St(...), then Kt(St(...)).
    cut->TileScale(rs);
    cut->TileScale(rh);
    Copy(out->ak, rs);
    Copy(out->hk, rh);
    cut->TileSkew(rs);
    cut->TileSkew(rh);
    Copy(out->a, rs);
    Copy(out->h, rh);
    Copy(out->mk, shifted);
    cut->TileUnskew(shifted);
    Copy(out->ms, shifted);
    cut->TileUnscale(shifted);
    Copy(out->mr, shifted);
    return;
  }
  double C[2] = {0, 0};
  e->AddGlobalCenter(C, nullptr);
  // c - C; c - C - Sh.
  Copy(out->m, c);
  Minus(out->m, C);
  Copy(out->mr, out->m);
  e->UnshiftByRealShift(out->mr);
  Copy(out->mk, out->mr);
  e->UnrotateByRealRotation(out->mk);
  Copy(out->ms, out->mk);
  e->UnskewByRealSkew(out->ms);
  // Sv - C and H - C through Sc, K and R.
  double s[2], h[2];
  Copy(s, Sv);
  Minus(s, C);
  Copy(h, H);
  Minus(h, C);
  Copy(out->ds, s);
  e->ScaleByRealScale(s);
  e->ScaleByRealScale(h);
  Copy(out->ak, s);
  Copy(out->hk, h);
  e->SkewByRealSkew(s);
  e->SkewByRealSkew(h);
  Copy(out->hr, h);
  e->RotateByRealRotation(s);
  e->RotateByRealRotation(h);
  Copy(out->a, s);
  Copy(out->h, h);
}

bool ComputeTransformDrag(const XElement* e, int32_t tool, int32_t kind, bool shift, bool initial, const double c[2],
                          const double H[2], const double Sv[2], const DragConstraint& constrain,
                          TransformDragValues* out) {
  *out = TransformDragValues{};
  if (e == nullptr || initial) return false;
  const bool move = tool == kToolMove || (IsBoundsTransformTool(tool) && kind == kTransformHandleMove);
  TransformDragFrame f;
  ComputeTransformDragFrame(e, c, H, Sv, &f);
  const XCut* cut = nullptr;
  const bool totalAngle = ShowsTotalAngle(e, &cut);
  const bool corner = kind >= kTransformHandleFirstCorner && kind <= kTransformHandleLastCorner;
  const bool leftRight = kind == kTransformHandleLeft || kind == kTransformHandleRight;
  const bool topBottom = kind == kTransformHandleTop || kind == kTransformHandleBottom;

  if (move) {
    double p[2];
    Copy(p, f.m);
    if (shift && constrain != nullptr) constrain(p, f.a[0], f.a[1]);
    SetIfChanged(&out->shiftX, p[0] - f.h[0], e->RealSdvX);
    SetIfChanged(&out->shiftY, p[1] - f.h[1], e->RealSdvY);
  } else if (tool == kToolScale) {
    if (!corner && !leftRight && !topBottom) return false;
    const bool hasX = std::fabs(f.ds[0]) > kNearlyEqualTolerance;
    const bool hasY = std::fabs(f.ds[1]) > kNearlyEqualTolerance;
    double sx = hasX ? 100 * f.ms[0] / f.ds[0] : 0;
    double sy = hasY ? 100 * f.ms[1] / f.ds[1] : 0;
    const bool setX = hasX && (corner || leftRight);
    const bool setY = hasY && (corner || topBottom);
    if (corner && shift) {
      // Proportional and positive: the larger absolute ratio for both.
      double larger = 0;
      if (hasX) larger = std::fabs(sx);
      if (hasY) larger = std::max(larger, std::fabs(sy));
      sx = sy = larger;
    }
    if (setX) {
      SetIfChanged(&out->scaleX, sx, e->RealRastX);
      if (cut != nullptr) SetIfChanged(&out->setWidth, sx * cut->GetXCutSetWidth() / 100, cut->TilesSetWidth, false);
    }
    if (setY) {
      SetIfChanged(&out->scaleY, sy, e->RealRastY);
      if (cut != nullptr)
        SetIfChanged(&out->setHeight, sy * cut->GetXCutSetHeight() / 100, cut->TilesSetHeight, false);
    }
  } else if (tool == kToolSkew) {
    if (!corner && !leftRight && !topBottom) return false;
    double p[2];
    Copy(p, f.mk);
    if (shift && constrain != nullptr) constrain(p, f.ak[0], f.ak[1]);
    const double skewX = SkewAngle(p[0] - f.hk[0], f.hk[1], cut != nullptr);
    const double skewY = SkewAngle(p[1] - f.hk[1], f.hk[0], cut != nullptr);
    if ((corner || topBottom) && !std::isnan(skewX)) SetIfChanged(&out->skewX, skewX, e->RealSkewX);
    if ((corner || leftRight) && !std::isnan(skewY)) SetIfChanged(&out->skewY, skewY, e->RealSkewY);
  } else if (tool == kToolRotate) {
    double angle = AngleOf(f.mr) - AngleOf(f.hr);
    double shown = e->RealPovorotGrad;
    if (totalAngle) {
      angle += e->RotationGrad;
      shown += e->RotationGrad;
    }
    SetIfChanged(&out->rotation, XGPane::SnapAngleTo45(angle, shift), shown);
  } else if (tool == kToolTransformCentre) {
    if (kind != kTransformHandleCentre) return false;
    double C[2] = {0, 0};
    e->AddGlobalCenter(C, nullptr);
    double t[2];
    Copy(t, H);
    Minus(t, C);
    e->ScaleByRealScale(t);
    e->SkewByRealSkew(t);
    e->RotateByRealRotation(t);
    e->ShiftByRealShift(t);
    const double x = c[0] - t[0], y = c[1] - t[1];
    if (e->GlobCenterType != 1) {
      out->makeCentreExplicit = true;
      out->centreX.Set(x);
      out->centreY.Set(y);
    } else {
      SetIfChanged(&out->centreX, x, e->GlobCenterX);
      SetIfChanged(&out->centreY, y, e->GlobCenterY);
    }
  } else {
    return false;
  }
  return out->Any();
}

void WriteTransformDragValues(InspectorFields* fields, const TransformDragValues& v) {
  if (v.makeCentreExplicit) {
    fields->SelectPopupItem(InspectorPopup::kGlobCenterType, kItemOwnGlobalCentre);
    fields->EnableGlobalCentreFields();
  }
  const std::pair<InspectorField, const DragFieldValue*> all[] = {
      {InspectorField::kRealSdvX, &v.shiftX},          {InspectorField::kRealSdvY, &v.shiftY},
      {InspectorField::kRealRastX, &v.scaleX},         {InspectorField::kSetWidth, &v.setWidth},
      {InspectorField::kRealRastY, &v.scaleY},         {InspectorField::kSetHeight, &v.setHeight},
      {InspectorField::kRealSkewX, &v.skewX},          {InspectorField::kRealSkewY, &v.skewY},
      {InspectorField::kRealPovorotGrad, &v.rotation}, {InspectorField::kGlobCenterX, &v.centreX},
      {InspectorField::kGlobCenterY, &v.centreY}};
  for (const auto& [field, value] : all)
    if (value->set) fields->WriteField(field, value->value, value->refresh);
}

namespace handle_drag {

HandleDragResult ApplyTransformRules(HandleDragStep& s, int32_t tool) {
  XGPane* pane = s.pane;
  const auto constrain = [pane](double p[2], double ax, double ay) {
    if (pane != nullptr) pane->ConstrainDragTo45(&p[0], &p[1], ax, ay);
  };
  TransformDragValues values;
  if (!ComputeTransformDrag(s.element, tool, s.handleKind, s.shift, s.initial, s.mouse, s.H, s.S, constrain,
                            &values))
    return HandleDragResult::kNothing;
  WriteTransformDragValues(s.fields, values);
  return HandleDragResult::kApply;
}

}  // namespace handle_drag
