#include "elements/ElementAngles.h"

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>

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
  // The pairs made last on this thread, by the angle's bits: the elements
  // of a document (thousands read in a row) share a few angles, and a sine
  // and a cosine cost far more than a look. (The pair kept is the one the
  // same angle makes again, to the bit.)
  struct KeptPair {
    uint64_t bits = 0;  // 0: nothing kept (0 degrees never comes here)
    double sine = 0;
    double cosine = 0;
  };
  static constexpr int kKeptBits = 6;
  static thread_local KeptPair tKept[size_t{1} << kKeptBits];
  const uint64_t bits = std::bit_cast<uint64_t>(degrees);
  KeptPair& kept = tKept[(bits * 0x9E3779B97F4A7C15ull) >> (64 - kKeptBits)];
  if (kept.bits != bits) {
    const double radians = degrees * kDegToRad;
    kept.sine = SnapToUnitValues(std::sin(radians));
    kept.cosine = SnapToUnitValues(std::cos(radians));
    kept.bits = bits;
  }
  if (sine != nullptr) *sine = kept.sine;
  if (cosine != nullptr) *cosine = kept.cosine;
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
