#include "elements/ElementAngles.h"

#include <cmath>

#include "elements/Element.h"
#include "foundation/Numbers.h"

namespace {

// The degree field of an angle.
double* DegreesOf(XElement* e, ElementAngle angle) {
  switch (angle) {
    case ElementAngle::kRotation:
      return &e->RotationGrad;
    case ElementAngle::kPovorot:
      return &e->PovorotGrad;
    case ElementAngle::kRealPovorot:
      return &e->RealPovorotGrad;
    case ElementAngle::kPhasa:
      return &e->PhasaGrad;
    case ElementAngle::kFrequencyPhase:
      return &e->FMpPhGrad;
    case ElementAngle::kLineWidthPhase:
      return &e->LineWidthModParams.LWpPhGrad;
    case ElementAngle::kLineWidthPhaseBottom:
      return &e->LineWidthModParams.LWpPhGrad_Bottom;
    case ElementAngle::kNumismaticAngle:
      return &e->NumismaticParams.NumAngleGrad;
    case ElementAngle::kSymmetryPhase1:
      return &e->SymmetryParams.SymPhasaGrad;
    case ElementAngle::kSymmetryPhase2:
      return &e->SymmetryParams.SymPhasaGrad_2;
    case ElementAngle::kSymmetryPhase3:
      return &e->SymmetryParams.SymPhasaGrad_3;
  }
  return &e->RotationGrad;
}

// Writes the companion of the angle from its degree field.
void UpdateCompanion(XElement* e, ElementAngle angle) {
  const double degrees = *DegreesOf(e, angle);
  switch (angle) {
    case ElementAngle::kRotation:
      SinCosOfDegrees(degrees, &e->RotationSin, &e->RotationCos);
      break;
    case ElementAngle::kPovorot:
      SinCosOfDegrees(degrees, &e->PovorotSin, &e->PovorotCos);
      break;
    case ElementAngle::kRealPovorot:
      SinCosOfDegrees(degrees, &e->RealPovorotSin, &e->RealPovorotCos);
      break;
    case ElementAngle::kPhasa:
      e->PhasaRad = degrees * kDegToRad;
      break;
    case ElementAngle::kFrequencyPhase:
      e->FMpPhRad = degrees * kDegToRad;
      break;
    case ElementAngle::kLineWidthPhase:
      e->LineWidthModParams.LWpPhRad = degrees * kDegToRad;
      break;
    case ElementAngle::kLineWidthPhaseBottom:
      e->LineWidthModParams.LWpPhRad_Bottom = degrees * kDegToRad;
      break;
    case ElementAngle::kNumismaticAngle:
      e->NumismaticParams.NumAngleRad = degrees * kDegToRad;
      break;
    case ElementAngle::kSymmetryPhase1:
      e->SymmetryParams.SymPhasaTurns = degrees / 360;
      break;
    case ElementAngle::kSymmetryPhase2:
      e->SymmetryParams.SymPhasaTurns_2 = degrees / 360;
      break;
    case ElementAngle::kSymmetryPhase3:
      e->SymmetryParams.SymPhasaTurns_3 = degrees / 360;
      break;
  }
}

}  // namespace

void SinCosOfDegrees(double degrees, double* sine, double* cosine) {
  if (degrees == 0) {
    // Most angles of a document are 0: the sine of +-0 is +-0 and snaps to
    // 0, the cosine is exactly 1; no call is needed for them.
    if (sine != nullptr) *sine = 0.0;
    if (cosine != nullptr) *cosine = 1.0;
    return;
  }
  const double radians = degrees * kDegToRad;
  if (sine != nullptr) *sine = SnapToUnitValues(std::sin(radians));
  if (cosine != nullptr) *cosine = SnapToUnitValues(std::cos(radians));
}

void SetElementAngle(XElement* element, ElementAngle angle, double degrees) {
  if (element == nullptr) return;
  *DegreesOf(element, angle) = degrees;
  UpdateCompanion(element, angle);
}

double GetElementAngle(const XElement* element, ElementAngle angle) {
  if (element == nullptr) return 0;
  return *DegreesOf(const_cast<XElement*>(element), angle);
}

void SyncAngleCompanions(XElement* element) {
  if (element == nullptr) return;
  // UpdateCompanion of every angle, written out: every element read or
  // copied comes here.
  XElement* e = element;
  SinCosOfDegrees(e->RotationGrad, &e->RotationSin, &e->RotationCos);
  SinCosOfDegrees(e->PovorotGrad, &e->PovorotSin, &e->PovorotCos);
  SinCosOfDegrees(e->RealPovorotGrad, &e->RealPovorotSin, &e->RealPovorotCos);
  e->PhasaRad = e->PhasaGrad * kDegToRad;
  e->FMpPhRad = e->FMpPhGrad * kDegToRad;
  e->LineWidthModParams.LWpPhRad = e->LineWidthModParams.LWpPhGrad * kDegToRad;
  e->LineWidthModParams.LWpPhRad_Bottom = e->LineWidthModParams.LWpPhGrad_Bottom * kDegToRad;
  e->NumismaticParams.NumAngleRad = e->NumismaticParams.NumAngleGrad * kDegToRad;
  e->SymmetryParams.SymPhasaTurns = e->SymmetryParams.SymPhasaGrad / 360;
  e->SymmetryParams.SymPhasaTurns_2 = e->SymmetryParams.SymPhasaGrad_2 / 360;
  e->SymmetryParams.SymPhasaTurns_3 = e->SymmetryParams.SymPhasaGrad_3 / 360;
}
