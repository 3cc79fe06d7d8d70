#include "elements/ElementAngles.h"

#include <cmath>

#include "elements/Element.h"
#include "foundation/Numbers.h"

namespace {

// The degree field of an angle. (Inlined, so that for an angle known where
// it is called the switch folds away.)
[[gnu::always_inline]] inline double* DegreesOf(XElement* e, ElementAngle angle) {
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
[[gnu::always_inline]] inline void UpdateCompanion(XElement* e, ElementAngle angle) {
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

// The companions of the angles given, each set as UpdateCompanion sets it,
// without a switch at run time.
template <ElementAngle... kAngles>
void UpdateCompanions(XElement* e) {
  (UpdateCompanion(e, kAngles), ...);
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
  // Every angle, each known here: every element read or copied comes here.
  UpdateCompanions<ElementAngle::kRotation, ElementAngle::kPovorot, ElementAngle::kRealPovorot, ElementAngle::kPhasa,
                   ElementAngle::kFrequencyPhase, ElementAngle::kLineWidthPhase,
                   ElementAngle::kLineWidthPhaseBottom, ElementAngle::kNumismaticAngle,
                   ElementAngle::kSymmetryPhase1, ElementAngle::kSymmetryPhase2, ElementAngle::kSymmetryPhase3>(
      element);
}
