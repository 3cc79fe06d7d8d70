// The one way to set an angle of an element. Every angle field is held in
// degrees (its name ends in Grad), and the curve computations read its
// companion: a sine and cosine pair (snapped to exactly -1, 0 or 1 within
// 1e-10), a value in radians, or a value in turns. Setting the degrees
// through here keeps the companion in step; a caller that writes a degree
// field directly calls SyncAngleCompanions afterwards.
#pragma once

class XElement;

enum class ElementAngle {
  kRotation,          // RotationGrad: RotationSin, RotationCos
  kPovorot,           // PovorotGrad: PovorotSin, PovorotCos
  kRealPovorot,       // RealPovorotGrad: RealPovorotSin, RealPovorotCos
  kPhasa,             // PhasaGrad: PhasaRad
  kFrequencyPhase,    // FMpPhGrad: FMpPhRad
  kLineWidthPhase,    // LWpPhGrad: LWpPhRad
  kLineWidthPhaseBottom,  // LWpPhGrad_Bottom: LWpPhRad_Bottom
  kNumismaticAngle,   // NumAngleGrad: NumAngleRad
  kSymmetryPhase1,    // SymPhasaGrad: SymPhasaTurns
  kSymmetryPhase2,    // SymPhasaGrad_2: SymPhasaTurns_2
  kSymmetryPhase3,    // SymPhasaGrad_3: SymPhasaTurns_3
};

// Sets the angle in degrees and its companion. Nothing for a null element.
void SetElementAngle(XElement* element, ElementAngle angle, double degrees);
// The angle in degrees; 0 for a null element.
double GetElementAngle(const XElement* element, ElementAngle angle);
// Recomputes every companion from its degree field.
void SyncAngleCompanions(XElement* element);
// The snapped sine and cosine of an angle in degrees.
void SinCosOfDegrees(double degrees, double* sine, double* cosine);
