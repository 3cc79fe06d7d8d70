// The kind predicates (false on the element base; each kind answers for
// itself) and the predicates over the parameter groups.
#include "elements/Element.h"
#include "geometry/NumismaticParams.h"

namespace {

bool InRange(int32_t value, int32_t low, int32_t high) { return value >= low && value <= high; }

}  // namespace

bool XElement::IsLayer() const { return false; }
bool XElement::IsCurveOrBase() const { return false; }
bool XElement::IsCurve() const { return false; }
bool XElement::IsBase() const { return false; }
bool XElement::IsBasePath() const { return false; }
bool XElement::IsContainer() const { return false; }
bool XElement::IsGroup() const { return false; }
bool XElement::IsPlainGroup() const { return false; }
bool XElement::IsArtwork() const { return false; }
bool XElement::IsCompoundPath() const { return false; }
bool XElement::IsPathsCollection() const { return false; }
bool XElement::IsCut() const { return false; }
bool XElement::IsSimpleCut() const { return false; }
bool XElement::IsClosedCut() const { return false; }
bool XElement::IsRasterImage() const { return false; }
bool XElement::IsPlacedImage() const { return false; }
bool XElement::IsImageGroup() const { return false; }
bool XElement::IsImageMerge() const { return false; }
bool XElement::IsText() const { return false; }
bool XElement::IsTextObject() const { return false; }
bool XElement::IsTextOnCurve() const { return false; }
int32_t XElement::GetLineSetMode() const { return 0; }
bool XElement::GetUseImageTransparency() const { return false; }
bool XElement::IsRefractionFont() const { return false; }
bool XElement::IsScreenObject() const { return false; }
bool XElement::IsUndoCopy() const { return UndoCopy != 0; }
bool XElement::ModifiesMembers() const { return false; }
bool XElement::HasActiveMembers() const { return false; }

// The two outputs stay unwritten here, so a caller may read them only after true.
bool XElement::GetDirectionMarker(double* /*point*/, double* /*direction*/) const { return false; }

// Between 1 and 22 the values 4, 9 and 21 are refused.
bool XElement::SupportsFrequencyModulation() const {
  const int32_t k = TypeC;
  return InRange(k, 1, 3) || InRange(k, 5, 8) || InRange(k, 10, 20) || k == 22 || k == 99;
}

bool XElement::IsFrequencyModulationOn() const { return SupportsFrequencyModulation() && IsFM != 0; }

// Stricter than IsFrequencyModulationOn: FMpF of 0 or less makes it false, while a negative FMpA
// still counts.
bool XElement::HasActiveFrequencyModulation() const {
  return SupportsFrequencyModulation() && IsFM != 0 && FMpF > 0 && FMpA != 0;
}

// Not the same set as for frequency modulation: TypeC 9 and 21 pass only here, 5, 7 and 22 only
// there.
bool XElement::SupportsSymmetry() const {
  const int32_t k = TypeC;
  return InRange(k, 1, 3) || k == 6 || InRange(k, 8, 21) || k == 99;
}

bool XElement::IsSymmetryOn() const { return SupportsSymmetry() && SymmetryParams.IsSym != 0; }

bool XElement::HasActiveSymmetry() const {
  if (!IsSymmetryOn()) return false;
  const XSymmetryParams& s = SymmetryParams;
  // The first frequency needs no switch of its own, the other two count only with theirs. With
  // SymFreq 1, SymFreq_2 6 and the third off, the result is false while SymHas_2 is 0 and true
  // once it is set.
  return s.SymFreq > 1 || (s.SymHas_2 != 0 && s.SymFreq_2 > 1) || (s.SymHas_3 != 0 && s.SymFreq_3 > 1);
}

bool XElement::IsLineWidthModulationOn() const { return LineWidthModParams.IsLW != 0; }

bool XElement::HasNumismaticLineWidth() const {
  return NumismaticParams.IsNumismatics != 0 && NumismaticParams.NumLineWidth != 0;
}

// Permission is withheld only when the switch is on, the flag is 0 and an offset or line width is
// set. With the switch on, NumOffset 3 and the flag 0 it is false; with both amounts 0 it is true
// again.
bool XElement::AllowsNegativeStroke() const {
  const XNumismaticParams& n = NumismaticParams;
  return n.IsNumismatics == 0 || n.NumAllowNegativeStroke != 0 || (n.NumOffset == 0 && n.NumLineWidth == 0);
}

bool XElement::IsNumismaticsOn() const { return NumismaticParams.IsNumismatics != 0; }

bool XElement::HasNumismaticOffset() const {
  return NumismaticParams.IsNumismatics != 0 && NumismaticParams.NumOffset != 0;
}

bool XElement::IsNumismaticsType1() const {
  return NumismaticParams.IsNumismatics != 0 && NumismaticParams.NumType == 1;
}

bool XElement::IsNumismaticsType2() const {
  return NumismaticParams.IsNumismatics != 0 && NumismaticParams.NumType == 2;
}

bool XElement::ProducesSeveralPaths(int32_t mode) const {
  // These kinds answer true whatever the mode or the numismatic block says.
  if (GetLineSetMode() != 0 || IsRefractionFont() || IsScreenObject()) return true;
  // Mode 0 asks for the switch alone, other modes also need NumOffset or NumLineWidth to differ
  // from 0. A block switched on with both at 0 gives true in mode 0 and false in mode 1.
  if (mode == 0) return IsNumismaticsOn();
  return IsNumismaticsActive(&NumismaticParams);
}
