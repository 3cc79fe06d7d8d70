#include "elements/Base.h"

#include <cmath>

#include "elements/Recalc.h"
#include "foundation/Numbers.h"

SPIRELLE_REGISTER_CLASS(XBase, XElement)

namespace {

BasePathServices gBasePathServices;

constexpr double kQuarterPi = 0.78539816339744830962;

}  // namespace

void InstallBasePathServices(const BasePathServices& services) {
  if (services.Delete) gBasePathServices.Delete = services.Delete;
}

void DeleteCustomBasePath(XCustomBasePath* path) {
  // Only the module of the path class can create a path, and it installs the
  // deleter with it.
  if (path != nullptr && gBasePathServices.Delete) gBasePathServices.Delete(path);
}

XBase::XBase() {
  XBase::InitBaseDefaults();
}

XBase::~XBase() {
  DeleteBasePath();
}

void XBase::DeleteBasePath() {
  if (!itsBasePath) return;
  DeleteCustomBasePath(itsBasePath);
  itsBasePath = nullptr;
}

void XBase::InitBaseDefaults() {
  StartX = 0;
  StartY = 0;
  EndX = 100;
  EndY = 100;
  // The inner control points of a Base-Spline.
  SdvX = 0;
  SdvY = 0;
  RastX = 100;
  RastY = 100;
  Freq = 1;
  PhasaGrad = 0;
  PhasaRad = 0;
  Period = kQuarterPi;
  Width = 100;
  Height = 100;
  RotationGrad = 0;
  RotationSin = 0;
  RotationCos = 1;
  ResetRadiusLawAndCorners();
  DeleteBasePath();
  XElement::SetType(kKindBaseCircle);
}

void XBase::NormaliseBaseLine() {
  if (LineDefinedAs == 3) {
    const double dx = EndX - StartX;
    const double dy = EndY - StartY;
    Width = std::hypot(dx, dy);
    RotationGrad = std::atan2(dy, dx) / kDegToRad;
    RotationSin = SnapToUnitValues(std::sin(RotationGrad * kDegToRad));
    RotationCos = SnapToUnitValues(std::cos(RotationGrad * kDegToRad));
    CenterX = (StartX + EndX) / 2;
    CenterY = (StartY + EndY) / 2;
  } else if (LineDefinedAs == 1) {
    CenterX = EndX - RotationCos * Width / 2;
    CenterY = EndY - RotationSin * Width / 2;
  } else if (LineDefinedAs == 0) {
    CenterX = StartX + RotationCos * Width / 2;
    CenterY = StartY + RotationSin * Width / 2;
  }
  Height = Width;
  IsHeight = 0;
}

void XBase::SetKindCode(ElementTypeCode kind) {
  if (kind != kKindBasePath) DeleteBasePath();
  if (TypeC == kKindBaseLine) NormaliseBaseLine();
  XElement::SetKindCode(kind);
}

bool XBase::IsCurveOrBase() const {
  return true;
}

bool XBase::IsBase() const {
  return true;
}

bool XBase::IsBasePath() const {
  return TypeC == kKindBasePath;
}

void XBase::GetGlobalCenter(double out[2]) const {
  if (GlobCenterType != 0) {
    out[0] = GlobCenterX;
    out[1] = GlobCenterY;
    return;
  }
  const bool line = TypeC == kKindBaseLine;
  if (TypeC == kKindBaseSpline || (line && LineDefinedAs == 3)) {
    out[0] = (StartX + EndX) / 2;
    out[1] = (StartY + EndY) / 2;
  } else if (line && LineDefinedAs == 0) {
    out[0] = StartX;
    out[1] = StartY;
  } else if (line && LineDefinedAs == 1) {
    out[0] = EndX;
    out[1] = EndY;
  } else if (!line || LineDefinedAs == 2) {
    out[0] = CenterX;
    out[1] = CenterY;
  }
  // A Base-Line defined in any other way leaves the point as it was.
}

bool XBase::GetDirectionMarker(double point[2], double direction[2]) const {
  double t;
  switch (TypeC) {
    case kKindBaseLine:
    case kKindBaseSpline:
      t = 0.1;
      break;
    case kKindBaseCircle:
      t = 0.125;
      break;
    case kKindBaseSpiral:
      t = 0.5;
      break;
    case kKindBaseSquare:
      t = 0.03;
      break;
    case kKindBasePath:
      t = 0.09;
      break;
    default:
      return false;
  }
  double out[4];
  // Evaluating a base writes nothing of the element; the evaluation entry
  // takes the element as it takes every other.
  const_cast<XBase*>(this)->EvaluateCurve(out, kSidePlain, nullptr, t);
  point[0] = out[0];
  point[1] = out[1];
  direction[0] = out[2];
  direction[1] = out[3];
  return true;
}
