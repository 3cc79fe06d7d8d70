// The coordinate steps that place an element's computed curve in the
// document: size scale about a reference centre, rotation, move to the
// element's centre, and the real transform about a global centre; and the
// local transform of the curve itself.
#include <cmath>

#include "elements/Element.h"
#include "elements/ElementTransforms.h"
#include "elements/ElementWalks.h"
#include "elements/Setka.h"
#include "foundation/PtrArray.h"

namespace {

// A damaged file could close an ancestor or group chain into a loop; the
// walks up such chains stop after this many steps.
constexpr int32_t kMaxChainSteps = 100000;

using element_steps::Rotate;

inline void Unrotate(double p[2], double c, double s) {
  const double x = p[0], y = p[1];
  p[0] = c * x + s * y;
  p[1] = c * y - s * x;
}

// The centre a centre step uses: the one given, else the element's global centre.
void CentreOrGlobal(const XElement* element, const double* centre, double g[2]) {
  if (centre != nullptr) {
    g[0] = centre[0];
    g[1] = centre[1];
  } else {
    element->GetGlobalCenter(g);
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Reference values

// Base paths, text objects and groups keep their geometry in reference
// coordinates about (originalCenterX, originalCenterY).
static bool IsReferenceKind(const XElement* e) { return e->IsBasePath() || e->IsTextObject() || e->IsGroup(); }

double XElement::GetReferenceWidth() const { return IsReferenceKind(this) ? originalWidth : Width; }

double XElement::GetReferenceHeight() const { return IsReferenceKind(this) ? originalHeight : Height; }

double XElement::GetReferenceCenterX() const {
  return IsImageGroup() || IsImageMerge() || IsGroup() ? originalCenterX : CenterX;
}

double XElement::GetReferenceCenterY() const {
  return IsImageGroup() || IsImageMerge() || IsGroup() ? originalCenterY : CenterY;
}

bool XElement::HasZeroExtent() const {
  const bool noSize = Width == 0 && Height == 0;
  switch (TypeC) {
    case kKindBaseLine:
    case kKindCutLine:
      if (LineDefinedAs == 3) return StartX == EndX && StartY == EndY;
      if (LineDefinedAs >= 0 && LineDefinedAs <= 2) return Width == 0;
      return false;
    case kKindCutTriangle60:
    case kKindCutTriangle90:
      return Width == 0;
    case kKindBaseCircle:
    case kKindBaseSquare:
    case kKindGroup:
    case kKindCompoundPath:
    case kKindArtwork:
    case kKindPathsCollection:
    case kKindImage:
    case kKindGroupImage:
    case kKindImageMerge:
    case kKindCutSquare:
    case 3201:
    case 3202:
    case 3203:
    case kKindText:
    case kKindLinesSet:
    case kKindRefractionFont:
    case kKindScreenObject:
      return noSize;
    case kKindBaseSpiral:
      return RBegin == 0 && REnd == 0;
    case kKindBaseSpline:
      // A base spline keeps its two control points in the Sdv and Rast fields.
      return StartX == EndX && StartY == EndY && SdvX == EndX && SdvY == EndY && RastX == EndX && RastY == EndY;
    default:
      return false;
  }
}

// ---------------------------------------------------------------------------
// Local curve transform

void XElement::TransformPointLocal(double p[2]) const {
  TransformVectorLocal(p);
  p[0] += SdvX;
  p[1] += SdvY;
}

void XElement::TransformVectorLocal(double v[2]) const {
  v[0] *= RastX;
  v[1] *= RastY;
  Rotate(v, PovorotCos, PovorotSin);
}

// ---------------------------------------------------------------------------
// Real (global) steps

void XElement::RotateByRealRotation(double p[2]) const { Rotate(p, RealPovorotCos, RealPovorotSin); }

void XElement::UnrotateByRealRotation(double p[2]) const { Unrotate(p, RealPovorotCos, RealPovorotSin); }

void XElement::ScaleByRealScale(double p[2]) const {
  p[0] = p[0] * RealRastX * 0.01;
  p[1] = p[1] * RealRastY * 0.01;
}

void XElement::UnscaleByRealScale(double p[2]) const {
  p[0] = RealRastX != 0 ? p[0] / RealRastX * 100 : 0;
  p[1] = RealRastY != 0 ? p[1] / RealRastY * 100 : 0;
}

void XElement::ShiftByRealShift(double p[2]) const {
  p[0] += RealSdvX;
  p[1] += RealSdvY;
}

void XElement::UnshiftByRealShift(double p[2]) const {
  p[0] -= RealSdvX;
  p[1] -= RealSdvY;
}

void XElement::AddGlobalCenter(double p[2], const double* centre) const {
  double g[2];
  CentreOrGlobal(this, centre, g);
  p[0] += g[0];
  p[1] += g[1];
}

void XElement::SubtractGlobalCenter(double p[2], const double* centre) const {
  double g[2];
  CentreOrGlobal(this, centre, g);
  p[0] -= g[0];
  p[1] -= g[1];
}

void XElement::SkewByRealSkew(double p[2]) const {
  const double a = RealTransformSteps::SkewTangent(RealSkewX);
  const double b = RealTransformSteps::SkewTangent(RealSkewY);
  const double x = p[0], y = p[1];
  p[0] = x + a * y;
  p[1] = y + b * x;
}

void XElement::UnskewByRealSkew(double p[2]) const {
  const double a = RealTransformSteps::SkewTangent(RealSkewX);
  const double b = RealTransformSteps::SkewTangent(RealSkewY);
  const double f = RealTransformSteps::UnskewFactor(a, b);
  const double x = p[0], y = p[1];
  p[0] = f * (x - a * y);
  p[1] = f * (y - b * x);
}

void XElement::ApplyRealTransform(double p[2], const double* centre) const {
  // The centre rule is the same for both centre steps; work it out once.
  double g[2];
  CentreOrGlobal(this, centre, g);
  SubtractGlobalCenter(p, g);
  ScaleByRealScale(p);
  SkewByRealSkew(p);
  RotateByRealRotation(p);
  ShiftByRealShift(p);
  AddGlobalCenter(p, g);
}

void XElement::RemoveRealTransform(double p[2], const double* centre) const {
  double g[2];
  CentreOrGlobal(this, centre, g);
  SubtractGlobalCenter(p, g);
  UnshiftByRealShift(p);
  UnrotateByRealRotation(p);
  UnskewByRealSkew(p);
  UnscaleByRealScale(p);
  AddGlobalCenter(p, g);
}

void XElement::ApplyRealLinearPart(double v[2]) const {
  ScaleByRealScale(v);
  SkewByRealSkew(v);
  RotateByRealRotation(v);
}

void XElement::RemoveRealLinearPart(double v[2]) const {
  UnrotateByRealRotation(v);
  UnskewByRealSkew(v);
  UnscaleByRealScale(v);
}

void GetRealTransformSteps(const XElement* element, RealTransformSteps* steps) {
  steps->Set(element->RealRastX, element->RealRastY, element->RealSkewX, element->RealSkewY,
             element->RealPovorotCos, element->RealPovorotSin, element->RealSdvX, element->RealSdvY);
}

bool AreRealTransformStepsOf(const XElement* element, const RealTransformSteps& steps) {
  return steps.IsFor(element->RealRastX, element->RealRastY, element->RealSkewX, element->RealSkewY,
                     element->RealPovorotCos, element->RealPovorotSin, element->RealSdvX, element->RealSdvY);
}

// The global centre of an element that inherits it is its ancestor's global
// centre, asked of the ancestor itself (a base answers by its own rule, say a
// circle by its centre), carried through the ancestor's real transform about
// the ancestor's own centre. That centre is the one just asked for, so it is
// handed over rather than asked again: each level asks its ancestor once.
// A chain that inherits all the way ends at the top ancestor's own values.
void XElement::GetGlobalCenter(double out[2]) const {
  // Only a damaged structure, a loop, makes a chain as deep as the tree
  // walks' bound; a lookup nested deeper takes the element's own values.
  const TreeDepthGuard guard;
  if (GlobCenterType == 0 && itsAncestor != nullptr && !guard.TooDeep()) {
    itsAncestor->GetGlobalCenter(out);
    const double ancestorCentre[2] = {out[0], out[1]};
    itsAncestor->ApplyRealTransform(out, ancestorCentre);
    return;
  }
  out[0] = GlobCenterX;
  out[1] = GlobCenterY;
}

// ---------------------------------------------------------------------------
// Element steps

void XElement::ElementToParent(double p[2]) const {
  ApplySizeScale(p);
  RotateAroundCenter(p);
  AddCenterOffset(p);
}

void GetElementParentSteps(const XElement* element, ElementParentSteps* steps) {
  const bool reference = IsReferenceKind(element);
  steps->scaled = !(element->IsOriginalWidth != 0 && element->IsOriginalHeight != 0) && reference;
  steps->reference = reference;
  steps->kx = element_steps::SizeQuotient(element->IsOriginalWidth, element->Width, element->originalWidth);
  steps->ky = element_steps::SizeQuotient(element->IsOriginalHeight, element->Height, element->originalHeight);
  steps->originX = element->originalCenterX;
  steps->originY = element->originalCenterY;
  steps->cosine = element->RotationCos;
  steps->sine = element->RotationSin;
  steps->centreX = element->CenterX;
  steps->centreY = element->CenterY;
}

void XElement::ElementToGlobal(double p[2]) const {
  ElementToParent(p);
  ApplyRealTransform(p, nullptr);
}

void XElement::ApplyGroupParentTransforms(double p[2]) const {
  int32_t steps = 0;
  for (const XElement* e = this; e != nullptr && steps < kMaxChainSteps; e = e->itsGroupParent, ++steps) {
    if (e->IsGroup()) e->ElementToGlobal(p);
  }
}

void XElement::ScaleAndRotateVector(double v[2], bool withSize) const {
  if (withSize) ScaleVectorBySize(v);
  if (RotationGrad != 0) Rotate(v, RotationCos, RotationSin);
}

void XElement::ScaleVectorBySize(double v[2]) const {
  if (IsOriginalWidth == 0) v[0] = originalWidth != 0 ? v[0] * Width / originalWidth : 0;
  if (IsOriginalHeight == 0) v[1] = originalHeight != 0 ? v[1] * Height / originalHeight : 0;
}

void XElement::ApplySizeScale(double p[2]) const {
  if ((IsOriginalWidth != 0 && IsOriginalHeight != 0) || !IsReferenceKind(this)) return;
  element_steps::ScaleAbout(p, originalCenterX, originalCenterY,
                            element_steps::SizeQuotient(IsOriginalWidth, Width, originalWidth),
                            element_steps::SizeQuotient(IsOriginalHeight, Height, originalHeight));
}

void XElement::RemoveSizeScale(double p[2]) const {
  if ((IsOriginalWidth != 0 && IsOriginalHeight != 0) || !IsReferenceKind(this)) return;
  const double kx = IsOriginalWidth == 0 && Width != 0 ? originalWidth / Width : 1;
  const double ky = IsOriginalHeight == 0 && Height != 0 ? originalHeight / Height : 1;
  p[0] = originalCenterX + (p[0] - originalCenterX) * kx;
  p[1] = originalCenterY + (p[1] - originalCenterY) * ky;
}

void XElement::RotateAroundCenter(double p[2]) const {
  element_steps::RotateAbout(p, IsReferenceKind(this), originalCenterX, originalCenterY, RotationCos, RotationSin);
}

void XElement::UnrotateAroundCenter(double p[2]) const {
  const bool reference = IsReferenceKind(this);
  if (reference) {
    p[0] -= originalCenterX;
    p[1] -= originalCenterY;
  }
  Unrotate(p, RotationCos, RotationSin);
  if (reference) {
    p[0] += originalCenterX;
    p[1] += originalCenterY;
  }
}

void XElement::UnrotateByRotation(double v[2]) const { Unrotate(v, RotationCos, RotationSin); }

void XElement::AddCenterOffset(double p[2]) const {
  element_steps::MoveToCentre(p, IsReferenceKind(this), originalCenterX, originalCenterY, CenterX, CenterY);
}

void XElement::RemoveCenterOffset(double p[2]) const {
  p[0] -= CenterX;
  p[1] -= CenterY;
  if (IsReferenceKind(this)) {
    p[0] += originalCenterX;
    p[1] += originalCenterY;
  }
}

void XElement::SubtractCenter(double p[2]) const {
  p[0] -= CenterX;
  p[1] -= CenterY;
}

// ---------------------------------------------------------------------------
// Predicates

bool XElement::HasRealTransform() const {
  if (RealPovorotGrad != 0 || RealSdvX != 0 || RealSdvY != 0 || RealSkewX != 0 || RealSkewY != 0 ||
      RealRastX != 100 || RealRastY != 100) {
    return true;
  }
  // A setka that moves the real transform gives the element one in its
  // later states.
  if (itsSetkas != nullptr) {
    for (int32_t i = 1; i <= itsSetkas->GetCount(); ++i) {
      if (itsSetkas->GetItem(i)->HasRealTransformLaws()) return true;
    }
  }
  return false;
}

bool XElement::HasLocalTransform() const { return SdvX != 0 || PovorotGrad != 0; }

bool XElement::HasPartialRange() const { return StartT != 0 || DeltaT != 100 || StartArc != 0 || DeltaArc != 360; }
