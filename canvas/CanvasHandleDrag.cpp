// Handle drags: each mouse step of a drag on a handle of the inspected
// element is measured in the element's parameter frame and turned into new
// values of the inspector's fields, which the inspector then applies to its
// working copy (command 401). The release carries the change into the
// document (402, in the canvas tools). Tools 5 (the element's parameters)
// and 6 (arcs and ranges) are here; the transform tools 21 to 25 hit their
// handles but change nothing yet.
#include <cmath>
#include <limits>

#include "canvas/Canvas.h"
#include "canvas/HandleDrag.h"
#include "document/Doc.h"
#include "document/DocPanels.h"
#include "element_kinds/TextCommon.h"
#include "element_kinds/TextObject.h"
#include "elements/Base.h"
#include "element_kinds/Cut.h"
#include "elements/Element.h"
#include "elements/ElementKinds.h"
#include "foundation/Numbers.h"
#include "geometry/CompoundSpline.h"
#include "geometry/PathSegment.h"
#include "geometry/SplinePoints.h"

namespace {

// Answers for a field that has no value to compare with; HandleDragStep::Set then writes without
// comparing.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// A computed arc or range length this close to 0 is a full turn.
// The pop-up items that make a reference value the element's own.
constexpr int32_t kOwnCenterXItem = 6902;
constexpr int32_t kOwnCenterYItem = 6904;
constexpr int32_t kOwnWidthItem = 455;
constexpr int32_t kOwnHeightItem = 457;

// Degrees from -180 to 180, counter-clockwise in y-up units.
double Ang(const double v[2]) { return std::atan2(v[1], v[0]) * kRadToDeg; }

double Snap(const HandleDragStep& s, double degrees) { return XGPane::SnapAngleTo45(degrees, s.shift); }

// Rot(v): the vector turned by minus the element's rotation.
void Rot(const XElement* e, const double v[2], double out[2]) {
  // Copied first because the turn works in place; callers such as BoxRules still need the vector
  // as it was.
  out[0] = v[0];
  out[1] = v[1];
  e->UnrotateByRotation(out);
}

// The mouse relative to the centre as the element's own frame holds it, and
// that turned back by its rotation.
void CentredAndUnrotated(const XElement* e, const double p[2], bool negate, double a[2], double u[2]) {
  // Both forms are kept because the callers need both: the angle of a against the handle's
  // unrotated angle gives a new rotation, while u measures sizes along the element's own axes.
  // With negate the point is mirrored through the centre, so a handle at one end can be treated as
  // the opposite end.
  a[0] = p[0];
  a[1] = p[1];
  e->RemoveCenterOffset(a);
  if (negate) a[0] = -a[0], a[1] = -a[1];
  u[0] = a[0];
  u[1] = a[1];
  e->UnrotateAroundCenter(u);
}

// Ppos*: the point-parameter mouse, constrained about S with shift.
void ConstrainedPpos(const HandleDragStep& s, double out[2]) {
  out[0] = s.Ppos[0];
  out[1] = s.Ppos[1];
  if (s.shift) s.pane->ConstrainDragTo45(&out[0], &out[1], s.S[0], s.S[1]);
}

void SetPair(HandleDragStep& s, InspectorField fx, InspectorField fy, const double p[2]) {
  // Each coordinate is compared with the element on its own, so a purely horizontal drag writes
  // the x field alone.
  s.Set(fx, p[0]);
  s.Set(fy, p[1]);
}

bool IsPlainBoxKind(const XElement* e) {
  // Splits the side handles of BoxRules: the kinds accepted here write their size directly and let
  // IsHeight say whether the height is independent, while the excluded ones may first need their
  // size pop-up switched.
  return !(e->IsPlacedImage() || e->IsImageGroup() || e->IsImageMerge() || e->IsBasePath() || e->IsTextObject() ||
           e->IsGroup());
}

// The kinds whose parameter handles follow the box rules (a size and a
// centre dragged by corners and sides).
bool HasBoxHandles(int32_t kind) {
  switch (kind) {
    case kKindBaseCircle:
    case kKindBaseSquare:
    case kKindImage:
    case kKindGroupImage:
    case kKindImageMerge:
    case kKindCutSquare:
    case kKindLinesSet:
    case kKindRefractionFont:
    case kKindScreenObject:
      return true;
    default:
      // Both ranges rely on the numeric order of the kinds: a new kind numbered inside one of them
      // gets box handles without being listed.
      return (kind >= kKindGroup && kind <= kKindPathsCollection) || (kind >= kKindCutFrame1 && kind <= kKindCutFrame3);
  }
}

// The centre handle of every box kind: a reference centre becomes the
// element's own first, then the centre follows the mouse.
HandleDragResult CentreRule(HandleDragStep& s) {
  XElement* e = s.element;
  // Switching a mode sets wrote by itself, so the inspector applies the switch even when the
  // coordinates turn out equal. The two axes switch separately.
  if (e->IsImageGroup() || e->IsImageMerge() || e->IsGroup()) {
    if (e->IsOriginalCenterX == 1) {
      s.fields->SelectPopupItem(InspectorPopup::kCenterXMode, kOwnCenterXItem);
      s.fields->UnlockField(InspectorField::kCenterX);
      s.wrote = true;
    }
    if (e->IsOriginalCenterY == 1) {
      s.fields->SelectPopupItem(InspectorPopup::kCenterYMode, kOwnCenterYItem);
      s.fields->UnlockField(InspectorField::kCenterY);
      s.wrote = true;
    }
  }
  double p[2];
  ConstrainedPpos(s, p);
  SetPair(s, InspectorField::kCenterX, InspectorField::kCenterY, p);
  return s.wrote ? HandleDragResult::kApply : HandleDragResult::kNothing;
}

HandleDragResult Result(const HandleDragStep& s) {
  return s.wrote ? HandleDragResult::kApply : HandleDragResult::kNothing;
}

// The height field follows the value the width field now holds.
void HeightFollowsWidth(HandleDragStep& s) {
  // The width is read back from the field, because Set may have just written a value there that
  // differs from the element's. This write leaves wrote alone, so a drag that does not change the
  // width still ends as kNothing.
  s.SetWithoutRefresh(InspectorField::kHeight, s.fields->ReadField(InspectorField::kWidth));
}

HandleDragResult BoxRules(HandleDragStep& s) {
  XElement* e = s.element;
  // a is the mouse seen from the centre, u the same point along the element's own axes, and b the
  // handle's place turned back likewise. Corners write the rotation alone; sides write sizes
  // alone.
  double a[2] = {s.P[0], s.P[1]};
  e->SubtractCenter(a);
  double u[2], hc[2] = {s.H[0], s.H[1]}, b[2];
  Rot(e, a, u);
  e->SubtractCenter(hc);
  Rot(e, hc, b);
  const int32_t k = s.handleKind;
  if (k == kHandleCentre) return CentreRule(s);
  if (k >= kHandleBoxTopRight && k <= kHandleBoxBottomLeft) {
    // The handle's angle in the unrotated element is taken off the mouse's angle: a corner that
    // lies at 45 degrees without rotation and is dragged to 75 gives a rotation of 30.
    s.Set(InspectorField::kRotationGrad, Snap(s, Ang(a) - Ang(b)));
    return Result(s);
  }
  if (k == kHandleSideRight || k == kHandleSideLeft) {
    // The centre stays fixed, so the mouse's distance along the element's x axis is half the
    // width: u[0] = -40 gives 80. The absolute value lets the drag pass through the centre.
    const double w = std::fabs(2 * u[0]);
    if (IsPlainBoxKind(e)) {
      s.Set(InspectorField::kWidth, w);
      if (e->IsHeight == 0) HeightFollowsWidth(s);
    } else {
      if (e->IsOriginalWidth == 1) {
        s.fields->SelectPopupItem(InspectorPopup::kWidthMode, kOwnWidthItem);
        s.fields->UnlockField(InspectorField::kWidth);
        s.wrote = true;
      }
      s.Set(InspectorField::kWidth, w);
    }
    return Result(s);
  }
  if (k == kHandleSideTop || k == kHandleSideBottom) {
    const double h = std::fabs(2 * u[1]);
    if (IsPlainBoxKind(e)) {
      // Without a height of its own the element has a single size, held by the width field, so a
      // vertical drag sets the width and copies it to the height.
      if (e->IsHeight == 1) {
        s.Set(InspectorField::kHeight, h);
      } else {
        s.Set(InspectorField::kWidth, h);
        HeightFollowsWidth(s);
      }
    } else {
      if (e->IsOriginalHeight == 1) {
        s.fields->SelectPopupItem(InspectorPopup::kHeightMode, kOwnHeightItem);
        s.fields->UnlockField(InspectorField::kHeight);
        s.wrote = true;
      }
      s.Set(InspectorField::kHeight, h);
    }
    return Result(s);
  }
  return HandleDragResult::kNothing;
}

HandleDragResult LineRules(HandleDragStep& s) {
  XElement* e = s.element;
  const int32_t k = s.handleKind;
  const double start[2] = {e->StartX, e->StartY}, end[2] = {e->EndX, e->EndY};
  double p[2];
  // LineDefinedAs selects the fields that a drag may write: 0 the start point with length and
  // rotation, 1 the end point with those two, 2 the centre with those two, and 3 both end points
  // and nothing else.
  switch (e->LineDefinedAs) {
    case 0:
    case 1: {
      const bool byStart = e->LineDefinedAs == 0;
      // In these two modes the centre handle carries the fixed end point, and the opposite end is
      // the only other handle that reacts.
      if (k == kHandleCentre) {
        ConstrainedPpos(s, p);
        if (byStart)
          SetPair(s, InspectorField::kStartX, InspectorField::kStartY, p);
        else
          SetPair(s, InspectorField::kEndX, InspectorField::kEndY, p);
        break;
      }
      if (k != (byStart ? kHandleLineEnd : kHandleLineStart)) return HandleDragResult::kNothing;
      // The length is the mouse's projection on the line's present
      // direction; the direction runs from the fixed end to the mouse.
      double d[2], h[2];
      if (byStart) {
        d[0] = s.P[0] - start[0], d[1] = s.P[1] - start[1];
        h[0] = s.H[0] - start[0], h[1] = s.H[1] - start[1];
      } else {
        d[0] = end[0] - s.P[0], d[1] = end[1] - s.P[1];
        h[0] = end[0] - s.H[0], h[1] = end[1] - s.H[1];
      }
      double rd[2], rh[2];
      Rot(e, d, rd);
      Rot(e, h, rh);
      // With rotation 0, the start at (0, 0) and the mouse at (30, 40), the width becomes 30 and
      // not 50. For a handle on the positive x axis the rotation becomes about 53.13.
      s.Set(InspectorField::kWidth, std::fabs(rd[0]));
      s.Set(InspectorField::kRotationGrad, Snap(s, Ang(d) - Ang(rh)));
      break;
    }
    case 2: {
      if (k == kHandleCentre) {
        ConstrainedPpos(s, p);
        SetPair(s, InspectorField::kCenterX, InspectorField::kCenterY, p);
        break;
      }
      if (k != kHandleLineStart && k != kHandleLineEnd) return HandleDragResult::kNothing;
      // Mouse and handle are both mirrored for the start, so that the angles stay those of the
      // end. An unrotated start at (-50, 0) dragged to (-50, -50) from the centre gives 45 - 0 =
      // 45; unmirrored it would be -135 - 180 = -315.
      const bool negate = k == kHandleLineStart;
      double a[2], u[2], b[2], v[2];
      CentredAndUnrotated(e, s.P, negate, a, u);
      CentredAndUnrotated(e, s.H, negate, b, v);
      s.Set(InspectorField::kWidth, std::fabs(2 * u[0]));
      s.Set(InspectorField::kRotationGrad, Snap(s, Ang(a) - Ang(v)));
      break;
    }
    case 3: {
      // Both ends are free in this mode, so there is no length or rotation to write, and the
      // centre handle does nothing.
      if (k != kHandleLineStart && k != kHandleLineEnd) return HandleDragResult::kNothing;
      p[0] = s.P[0], p[1] = s.P[1];
      if (s.shift) s.pane->ConstrainDragTo45(&p[0], &p[1], s.S[0], s.S[1]);
      if (k == kHandleLineEnd)
        SetPair(s, InspectorField::kEndX, InspectorField::kEndY, p);
      else
        SetPair(s, InspectorField::kStartX, InspectorField::kStartY, p);
      break;
    }
    default:
      return HandleDragResult::kNothing;
  }
  return Result(s);
}

HandleDragResult SpiralRules(HandleDragStep& s) {
  XElement* e = s.element;
  const int32_t k = s.handleKind;
  if (k == kHandleCentre) {
    double p[2];
    ConstrainedPpos(s, p);
    SetPair(s, InspectorField::kCenterX, InspectorField::kCenterY, p);
    return Result(s);
  }
  if (k != kHandleLineStart && k != kHandleLineEnd) return HandleDragResult::kNothing;
  double a[2], u[2], b[2], v[2];
  CentredAndUnrotated(e, s.P, false, a, u);
  CentredAndUnrotated(e, s.H, false, b, v);
  // Ang(v) holds the handle's own angle within the unrotated spiral, so one formula serves both
  // ends.
  const double turn = Snap(s, Ang(a) - Ang(v));
  if (k == kHandleLineEnd) {
    // The outer end lies at the fractional turn of the frequency.
    const double phi = 2 * M_PI * (e->Freq - std::trunc(e->Freq));
    // The radius is the mouse's projection on the direction of the outer end. A Freq of 3.25
    // leaves a quarter turn, so phi is 90 degrees and r comes from u[1] alone.
    const double r = std::cos(phi) * u[0] + std::sin(phi) * u[1];
    s.Set(InspectorField::kREnd, r);
    // Pulled through the centre the radius changes sign; the rotation stays.
    if (r * e->REnd > 0) s.Set(InspectorField::kRotationGrad, turn);
  } else {
    // The inner end is measured on the element's own x axis, so no phi is needed. As with the
    // outer end, a sign change or a radius of 0 leaves the rotation alone.
    s.Set(InspectorField::kRBegin, u[0]);
    if (u[0] * e->RBegin > 0) s.Set(InspectorField::kRotationGrad, turn);
  }
  return Result(s);
}

HandleDragResult SplineRules(HandleDragStep& s) {
  static constexpr InspectorField kPairs[4][2] = {
      {InspectorField::kStartX, InspectorField::kStartY},
      {InspectorField::kSdvX, InspectorField::kSdvY},
      {InspectorField::kRastX, InspectorField::kRastY},
      {InspectorField::kEndX, InspectorField::kEndY},
  };
  // The table index relies on the four spline handle kinds being consecutive and in the order of
  // the pairs. P is written as it is, so shift has no effect here.
  const int32_t k = s.handleKind;
  if (k < kHandleSplineStart || k > kHandleSplineEnd) return HandleDragResult::kNothing;
  SetPair(s, kPairs[k - kHandleSplineStart][0], kPairs[k - kHandleSplineStart][1], s.P);
  return Result(s);
}

HandleDragResult PathRules(HandleDragStep& s) {
  const int32_t k = s.handleKind;
  if (k < kHandlePathIncoming || k > kHandlePathOutgoing) return HandleDragResult::kNothing;
  // Path points are edited from the document mouse and not from P, and shift constrains about the
  // drag's anchor instead of S.
  double d[2] = {s.mouse[0], s.mouse[1]};
  if (s.shift) s.pane->ConstrainDragTo45(&d[0], &d[1], s.start[0], s.start[1]);
  auto preview = [&](PathEditorPreview which, int32_t flag) {
    return s.fields->PreviewPathEdit(which, flag, d[0], d[1]) ? HandleDragResult::kApply : HandleDragResult::kNothing;
  };
  // The press alone moves neither handle; on later steps the option key goes along as the flag.
  if (k == kHandlePathIncoming) return s.initial ? HandleDragResult::kNothing : preview(PathEditorPreview::kHandleAMove, s.option);
  if (k == kHandlePathOutgoing) return s.initial ? HandleDragResult::kNothing : preview(PathEditorPreview::kHandleBMove, s.option);
  // The point itself.
  s.pane->SetCanvasCursor(kCursorCrosshair);
  // Option is tested before the press is turned away, because kHandleAPull is the one edit also
  // sent on the press, with flag 1 then and 0 on later steps. Below it command outranks control,
  // and a drag without either key moves the point.
  if (s.option) return preview(PathEditorPreview::kHandleAPull, s.initial);
  if (s.initial) return HandleDragResult::kNothing;
  if (s.command) return preview(PathEditorPreview::kHandleAMove, 0);
  if (s.control) return preview(PathEditorPreview::kHandleBMove, 0);
  return preview(PathEditorPreview::kPointMoveAlt, 0);
}

HandleDragResult TriangleRules(HandleDragStep& s, bool sixty) {
  XElement* e = s.element;
  const int32_t k = s.handleKind;
  if (k == kHandleCentre) {
    double p[2];
    ConstrainedPpos(s, p);
    SetPair(s, InspectorField::kCenterX, InspectorField::kCenterY, p);
    return Result(s);
  }
  double a[2], u[2], b[2], v[2];
  CentredAndUnrotated(e, s.P, false, a, u);
  CentredAndUnrotated(e, s.H, false, b, v);
  // In the sixty degree triangle the top handle is the apex and turns the element; in the other
  // one it is a side and resizes it.
  const bool vertex = sixty ? (k == kHandleBoxBottomRight || k == kHandleBoxBottomLeft || k == kHandleSideTop)
                             : (k >= kHandleBoxTopRight && k <= kHandleBoxBottomLeft);
  if (vertex) {
    s.Set(InspectorField::kRotationGrad, Snap(s, Ang(a) - Ang(v)));
    return Result(s);
  }
  // In an equilateral triangle of side w about its centroid, the slanted sides have their
  // midpoints w / 4 from the vertical axis, and the base lies w / (4 sin 60) below the centre.
  // Solved for w, these give the two factors: u[1] = -10 makes a side of about 34.64. The other
  // triangle is measured like a box, by doubling the distance.
  double w;
  if (k == kHandleSideRight || k == kHandleSideLeft)
    w = sixty ? 4 * std::fabs(u[0]) : std::fabs(2 * u[0]);
  else if (k == kHandleSideBottom || (!sixty && k == kHandleSideTop))
    w = sixty ? 4 * std::fabs(u[1]) * kCutSin60 : std::fabs(2 * u[1]);
  else
    return HandleDragResult::kNothing;
  s.Set(InspectorField::kWidth, w);
  HeightFollowsWidth(s);
  return Result(s);
}

HandleDragResult TextRules(HandleDragStep& s) {
  XElement* e = s.element;
  const int32_t k = s.handleKind;
  // Moving and turning a text work as for a box. Its sides differ: they change the font size and
  // write no width or height.
  if (k == kHandleCentre || (k >= kHandleBoxTopRight && k <= kHandleBoxBottomLeft)) return BoxRules(s);
  if (k < kHandleSideRight || k > kHandleSideBottom || !e->IsTextObject()) return HandleDragResult::kNothing;
  const auto* text = dynamic_cast<const XTextObject*>(e);
  if (text == nullptr) return HandleDragResult::kNothing;
  double a[2] = {s.P[0], s.P[1]}, u[2];
  e->SubtractCenter(a);
  Rot(e, a, u);
  // Relies on the side handles being numbered with right and left before top and bottom.
  const double size = k <= kHandleSideLeft ? text->ScaleFontSizeToWidth(std::fabs(2 * u[0]))
                              : text->ScaleFontSizeToHeight(std::fabs(2 * u[1]));
  // Rounding comes before the comparison in Set, so a tiny movement that still gives 12.00 for a
  // size of 12 starts no new layout.
  s.Set(InspectorField::kFontSize, RoundToDecimals(2, size));
  if (!s.wrote) return HandleDragResult::kNothing;
  // The text is laid out again by the field's own command, not by 401.
  s.fields->SendFieldCommand(InspectorField::kFontSize);
  // Reports the change to ApplyHandleDrag without asking it for the apply command.
  return HandleDragResult::kHandled;
}

}  // namespace

void HandleDragStep::Set(InspectorField field, double value) {
  // The comparison is with the element and not with the field's present content. A NaN on either
  // side leads to a write. Once set, wrote stays set for the step, and Result turns it into
  // kApply.
  const double current = handle_drag::ElementValueOf(element, field);
  if (!std::isnan(current) && !std::isnan(value) && current == value) return;
  fields->WriteField(field, value, true);
  wrote = true;
}

// Neither compares nor sets wrote, so a caller needs another write if the step is to be applied.
void HandleDragStep::SetWithoutRefresh(InspectorField field, double value) { fields->WriteField(field, value, false); }

namespace handle_drag {

// A field missing from this switch answers NaN, and Set then writes it on each step even when
// nothing moved. A new draggable field therefore needs its case here.
double ElementValueOf(const XElement* e, InspectorField field) {
  switch (field) {
    case InspectorField::kCenterX: return e->CenterX;
    case InspectorField::kCenterY: return e->CenterY;
    case InspectorField::kStartX: return e->StartX;
    case InspectorField::kStartY: return e->StartY;
    case InspectorField::kEndX: return e->EndX;
    case InspectorField::kEndY: return e->EndY;
    case InspectorField::kRotationGrad: return e->RotationGrad;
    case InspectorField::kWidth: return e->Width;
    case InspectorField::kHeight: return e->Height;
    case InspectorField::kRBegin: return e->RBegin;
    case InspectorField::kREnd: return e->REnd;
    case InspectorField::kStartT: return e->StartT;
    case InspectorField::kDeltaT: return e->DeltaT;
    case InspectorField::kStartArc: return e->StartArc;
    case InspectorField::kDeltaArc: return e->DeltaArc;
    case InspectorField::kSdvX: return e->SdvX;
    case InspectorField::kSdvY: return e->SdvY;
    case InspectorField::kRastX: return e->RastX;
    case InspectorField::kRastY: return e->RastY;
    case InspectorField::kFontSize: {
      const auto* text = dynamic_cast<const XTextCommon*>(e);
      return text != nullptr ? text->TextFontSize : kNaN;
    }
    case InspectorField::kRealSdvX: return e->RealSdvX;
    case InspectorField::kRealSdvY: return e->RealSdvY;
    case InspectorField::kRealRastX: return e->RealRastX;
    case InspectorField::kRealRastY: return e->RealRastY;
    case InspectorField::kRealSkewX: return e->RealSkewX;
    case InspectorField::kRealSkewY: return e->RealSkewY;
    case InspectorField::kRealPovorotGrad: return e->RealPovorotGrad;
    case InspectorField::kGlobCenterX: return e->GlobCenterX;
    case InspectorField::kGlobCenterY: return e->GlobCenterY;
    default: return kNaN;
  }
}

// Brings the negative half of atan2's range above 180: -90 becomes 270, while 90 stays.
double ArcStartFromAngle(double a) { return a < 0 ? a + 360 : a; }

double ArcDeltaFromAngle(double a, double startArc) {
  // An end before the start is taken one turn further: a = -90 with startArc 30 gives 270 - 30 =
  // 240. The corrections below serve starts outside the angle's own range: startArc -200 with a =
  // 170 gives 370, then 10, and startArc 300 with a = -100 gives -40, then 320.
  double d = (a < startArc ? a + 360 : a) - startArc;
  if (startArc < 0 && d > 360)
    d -= 360;
  else if (startArc > 0 && d < 0)
    d += 360;
  d = std::max(d, 0.0);
  // An arc never shrinks to nothing: the end on the start is a full turn.
  if (IsNearlyEqual(d, 0)) d = 360;
  return d;
}

double RangeDeltaFromPlace(double t, double startT, bool closed) {
  // On a closed path the range may run over the seam: t = 10 with startT 80 gives 110 - 80 = 30.
  // On an open path the same places give -70, which is raised to 0. A negative start can exceed a
  // full round: startT -20 with t = 90 gives 110, then 10.
  double d = (t < startT && closed ? t + 100 : t) - startT;
  if (startT < 0 && d > 100) d -= 100;
  return std::max(d, 0.0);
}

HandleDragResult ApplyArcRules(HandleDragStep& s) {
  if (s.initial || (s.handleKind != 12 && s.handleKind != 13)) return HandleDragResult::kNothing;
  XElement* e = s.element;
  double l[2] = {s.P[0], s.P[1]};
  e->RemoveCenterOffset(l);
  double a = Snap(s, Ang(l));
  // A reversed element counts its angles the other way, so the sign changes before either the
  // start or the length is derived.
  if (e->Reversed != 0) a = -a;
  const double start = ArcStartFromAngle(a);
  const double delta = ArcDeltaFromAngle(a, e->StartArc);
  // Option swaps the roles of the two handles.
  const bool startRole = (s.handleKind == 12) != s.option;
  // One field is written per step. Moving the start leaves DeltaArc as it is, so the arc keeps its
  // length and its far end moves along.
  if (startRole)
    s.Set(InspectorField::kStartArc, start);
  else
    s.Set(InspectorField::kDeltaArc, delta);
  return Result(s);
}

HandleDragResult ApplyRangeRules(HandleDragStep& s) {
  if (s.handleKind != 12 && s.handleKind != 13) return HandleDragResult::kNothing;
  auto* base = dynamic_cast<XBase*>(s.element);
  if (base == nullptr) return HandleDragResult::kNothing;
  XElement* e = s.element;
  CompoundSplineObject* compound = nullptr;
  SplinePoints* path = e->FindNextPathOfCategory(3, nullptr, &compound);
  if (path == nullptr) return HandleDragResult::kNothing;
  const bool startRole = (s.handleKind == 12) != s.option;
  PathPoint view{};
  // The search takes its point in view pixels, so the document mouse is converted first; P plays
  // no part here.
  s.pane->DocumentToView(&view.x, &view.y, s.mouse[0], s.mouse[1]);
  // Goes in as the element's present value and comes back as the place found, as a fraction where
  // the fields hold percent. A negative answer from the search ends the step before anything is
  // written.
  double fraction = (startRole ? e->StartT : e->DeltaT) / 100;
  if (path->FindDistanceAtPoint(view, &fraction, e, s.pane) < 0) return HandleDragResult::kNothing;
  const double t = 100 * fraction;
  const bool closed = base->IsBasePathClosed();
  if (startRole) {
    s.Set(InspectorField::kStartT, t);
    // A range on a closed path may wrap, so a new start puts no limit on its length.
    if (closed) return Result(s);
    // On an open path start and length may not pass 100 together: a start of 40 limits the length
    // to 60. Dragging that start to 30 with length 60 extends the length to 70, while start 20
    // with length 50 dragged to 60 is cut to 40.
    s.fields->SetFieldLimits(InspectorField::kDeltaT, 0, 100 - t);
    // A range that reached the path's end keeps reaching it.
    if (e->DeltaT > 100 - t || IsNearlyEqual(e->StartT + e->DeltaT, 100))
      s.fields->WriteField(InspectorField::kDeltaT, 100 - t, true);
    // The limits changed: the apply command follows regardless.
    return HandleDragResult::kApply;
  }
  s.Set(InspectorField::kDeltaT, RangeDeltaFromPlace(t, e->StartT, closed));
  return Result(s);
}

HandleDragResult ApplyParameterRules(HandleDragStep& s) {
  const int32_t kind = s.element->TypeC;
  // Must come before the test for the press, because PathRules has an edit that runs on it; the
  // other rules begin with the first move.
  if (kind == kKindBasePath) return PathRules(s);
  if (s.initial) return HandleDragResult::kNothing;
  if (kind == kKindBaseLine || kind == kKindCutLine) return LineRules(s);
  if (kind == kKindBaseSpiral) return SpiralRules(s);
  if (kind == kKindBaseSpline) return SplineRules(s);
  if (kind == kKindCutTriangle60) return TriangleRules(s, true);
  if (kind == kKindCutTriangle90) return TriangleRules(s, false);
  if (kind == kKindText) return TextRules(s);
  if (HasBoxHandles(kind)) return BoxRules(s);
  return HandleDragResult::kNothing;
}

}  // namespace handle_drag

bool XGPane::ApplyHandleDrag(const double p[2], const double anchor[2], const double startValues[2], int32_t tool,
                             xBooper* handle, bool option, bool shift, bool command, bool control, int32_t initial) {
  if (!IsEditedElementHere() || handle == nullptr || handle->kind == 0) return false;
  DocInspectorSide* inspector = GetDocInspectorSide();
  // The drag reads the inspector's working element, so the values compared in Set are those of the
  // working copy and not of the document.
  XElement* e = inspector != nullptr ? inspector->GetWorkingElement(0) : nullptr;
  InspectorFields* fields = inspector != nullptr ? inspector->GetInspectorFields() : nullptr;
  if (e == nullptr || fields == nullptr) return false;
  CompoundSplineObject* compound = nullptr;
  SplinePoints* outline = e->FindNextPathOfCategory(2, nullptr, &compound);
  // The outline is a precondition only: an element without one, or without bounds, cannot be
  // dragged, and neither is used further down.
  if (outline == nullptr || outline->GetTransformedBounds(0) == nullptr) return false;

  HandleDragStep s;
  s.pane = this;
  s.inspector = inspector;
  s.fields = fields;
  s.element = e;
  s.handleKind = handle->kind;
  s.option = option, s.shift = shift, s.command = command, s.control = control;
  s.initial = initial != 0;
  s.mouse[0] = p[0], s.mouse[1] = p[1];
  s.start[0] = anchor[0], s.start[1] = anchor[1];
  // H is the handle's own place, which the rules compare with the mouse to find a rotation; S is
  // the point about which shift constrains a move.
  s.H[0] = handle->values[0], s.H[1] = handle->values[1];
  s.S[0] = startValues[0], s.S[1] = startValues[1];
  // The mouse in the element's parameter frame: its real transform removed
  // about its global centre.
  s.P[0] = p[0], s.P[1] = p[1];
  // The order matters, since rotation, skew and scale do not commute: each step takes off one part
  // of the transform, and another sequence would give a different point as soon as two parts are
  // in effect. The centre is added back last, so P is again an absolute position.
  e->SubtractGlobalCenter(s.P, nullptr);
  e->UnshiftByRealShift(s.P);
  e->UnrotateByRealRotation(s.P);
  e->UnskewByRealSkew(s.P);
  e->UnscaleByRealScale(s.P);
  e->AddGlobalCenter(s.P, nullptr);
  // Ppos serves the handles that move a centre or a line's fixed end. With GlobCenterType 0 only
  // the real shift is removed from it, so rotation, skew and scale do not alter the distance the
  // point travels; otherwise it equals P.
  if (e->GlobCenterType != 0) {
    s.Ppos[0] = s.P[0], s.Ppos[1] = s.P[1];
  } else {
    s.Ppos[0] = p[0], s.Ppos[1] = p[1];
    e->UnshiftByRealShift(s.Ppos);
  }

  HandleDragResult result = HandleDragResult::kNothing;
  switch (tool) {
    case kToolParameterHandles:
      result = handle_drag::ApplyParameterRules(s);
      break;
    case kToolPathHandles:
      // Circles and squares take arc angles and base paths a range in percent; for other kinds the
      // result stays kNothing.
      if (e->TypeC == kKindBaseCircle || e->TypeC == kKindBaseSquare)
        result = handle_drag::ApplyArcRules(s);
      else if (e->TypeC == kKindBasePath)
        result = handle_drag::ApplyRangeRules(s);
      break;
    case kToolScale:
    case kToolSkew:
    case kToolRotate:
    case kToolMove:
    case kToolTransformCentre:
      result = handle_drag::ApplyTransformRules(s, tool);
      break;
    default:
      break;
  }
  if (result == HandleDragResult::kNothing) return false;
  // kHandled counts as a change too but skips this command, because TextRules has already sent the
  // font size field's own.
  if (result == HandleDragResult::kApply) inspector->DoInspectorCommand(kInspectorApplyLive);
  return true;
}
