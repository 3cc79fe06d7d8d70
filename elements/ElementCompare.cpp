// Comparing the parameters of two elements, group by group. Every value is
// compared for exact equality: doubles with ==, so that a NaN never compares
// equal, not even with itself.
#include "colour/Paint.h"
#include "colour/PaintStyle.h"
#include "elements/Element.h"
#include "elements/ElementDifference.h"
#include "elements/Setka.h"
#include "foundation/PtrArray.h"

namespace {

// Compares the phases by their degrees only. SymPhasaTurns and its two companions are worked out
// from the degrees, so they would add nothing. Phases of 0 and 360 degrees count as different. The
// second and third sets are compared whatever SymHas_2 and SymHas_3 say.
bool SymmetryEqual(const XSymmetryParams& a, const XSymmetryParams& b) {
  return a.IsSym == b.IsSym && a.SymType == b.SymType && a.SymFreq == b.SymFreq &&
         a.SymPhasaGrad == b.SymPhasaGrad && a.SymHas_2 == b.SymHas_2 && a.SymType_2 == b.SymType_2 &&
         a.SymFreq_2 == b.SymFreq_2 && a.SymPhasaGrad_2 == b.SymPhasaGrad_2 && a.SymHas_3 == b.SymHas_3 &&
         a.SymType_3 == b.SymType_3 && a.SymFreq_3 == b.SymFreq_3 && a.SymPhasaGrad_3 == b.SymPhasaGrad_3;
}

// The phases in radians are left out because they follow from the degree fields. All values take
// part even when IsLW or IsLW_Bottom is false on both sides, so a difference in a switched-off set
// still makes the blocks unequal.
bool LineWidthEqual(const XLineWidthModParams& a, const XLineWidthModParams& b) {
  return a.IsLW == b.IsLW && a.LWpA == b.LWpA && a.LWpF == b.LWpF && a.LWpPhGrad == b.LWpPhGrad &&
         a.LWType == b.LWType && a.LWAllowNegativeStroke == b.LWAllowNegativeStroke &&
         a.IsLW_Bottom == b.IsLW_Bottom && a.LWpA_Bottom == b.LWpA_Bottom && a.LWpF_Bottom == b.LWpF_Bottom &&
         a.LWpPhGrad_Bottom == b.LWpPhGrad_Bottom && a.LWType_Bottom == b.LWType_Bottom &&
         a.LWAllowNegativeStroke_Bottom == b.LWAllowNegativeStroke_Bottom;
}

// Every field of the block but the radians.
bool NumismaticsEqual(const XNumismaticParams& a, const XNumismaticParams& b) {
  return a.IsNumismatics == b.IsNumismatics && a.NumType == b.NumType && a.NumOffset == b.NumOffset &&
         a.NumLineWidth == b.NumLineWidth && a.NumTolerance == b.NumTolerance &&
         a.NumAngleType == b.NumAngleType && a.NumAngleGrad == b.NumAngleGrad &&
         a.NumStartType == b.NumStartType && a.NumStartWidth == b.NumStartWidth &&
         a.NumStartSize == b.NumStartSize && a.NumEndType == b.NumEndType && a.NumEndWidth == b.NumEndWidth &&
         a.NumEndSize == b.NumEndSize && a.NumIgnoreWidth == b.NumIgnoreWidth &&
         a.NumFlatWidth == b.NumFlatWidth && a.NumSampleSize == b.NumSampleSize &&
         a.NumAllowNegativeStroke == b.NumAllowNegativeStroke;
}

// Takes whole elements because the corner fields lie directly in XElement. All four corners are
// compared regardless of RoundCorners_Has and RoundCorners_AllSame, which the caller compares
// itself.
bool CornersEqual(const XElement& a, const XElement& b) {
  return a.RoundCorners_TL_Type == b.RoundCorners_TL_Type && a.RoundCorners_TL_Width == b.RoundCorners_TL_Width &&
         a.RoundCorners_TL_Height == b.RoundCorners_TL_Height && a.RoundCorners_TL_Comp == b.RoundCorners_TL_Comp &&
         a.RoundCorners_TL_Angle == b.RoundCorners_TL_Angle && a.RoundCorners_TR_Type == b.RoundCorners_TR_Type &&
         a.RoundCorners_TR_Width == b.RoundCorners_TR_Width && a.RoundCorners_TR_Height == b.RoundCorners_TR_Height &&
         a.RoundCorners_TR_Comp == b.RoundCorners_TR_Comp && a.RoundCorners_TR_Angle == b.RoundCorners_TR_Angle &&
         a.RoundCorners_BR_Type == b.RoundCorners_BR_Type && a.RoundCorners_BR_Width == b.RoundCorners_BR_Width &&
         a.RoundCorners_BR_Height == b.RoundCorners_BR_Height && a.RoundCorners_BR_Comp == b.RoundCorners_BR_Comp &&
         a.RoundCorners_BR_Angle == b.RoundCorners_BR_Angle && a.RoundCorners_BL_Type == b.RoundCorners_BL_Type &&
         a.RoundCorners_BL_Width == b.RoundCorners_BL_Width && a.RoundCorners_BL_Height == b.RoundCorners_BL_Height &&
         a.RoundCorners_BL_Comp == b.RoundCorners_BL_Comp && a.RoundCorners_BL_Angle == b.RoundCorners_BL_Angle;
}

// Both absent, or equal (names compared only in the strict form).
bool PaintEqual(const xGradient_or_xColor* a, const xGradient_or_xColor* b, bool strict) {
  // With at least one pointer null, a == b holds only when both are, so a paint present on one
  // side alone is a difference and no null is dereferenced below.
  if (a == nullptr || b == nullptr) return a == b;
  return a->IsEqual(b, strict);
}

bool HoldsGradient(const xGradient_or_xColor* paint) { return paint != nullptr && paint->itsGradient != nullptr; }

// A missing array counts as 0, the same as an empty one, so the two compare equal.
int32_t CountSetkas(const XElement& e) { return e.itsSetkas != nullptr ? e.itsSetkas->GetCount() : 0; }

}  // namespace

// Gives two answers. The result tells whether the parameter groups, gradients and setkas agree;
// the report tells which pen properties differ. They can disagree: two elements that differ only
// in a plain fill colour return true, with PenDiffers and PaintsDiffer set to 1.
bool XElement::CompareParameters(const XElement* other, ElementDifference* report) const {
  ElementDifference scratch;
  // With a scratch report in place, the writes below need no null check.
  if (report == nullptr) report = &scratch;
  // Must come before the reference to *other is bound. The caller's report is left untouched on
  // this path.
  if (other == nullptr) return false;
  const XElement& a = *this;
  const XElement& b = *other;

  const bool globalCentre =
      a.GlobCenterX == b.GlobCenterX && a.GlobCenterY == b.GlobCenterY && a.GlobCenterType == b.GlobCenterType;
  const bool position =
      a.CenterX == b.CenterX && a.CenterY == b.CenterY && a.RealSkewX == b.RealSkewX && a.RealSkewY == b.RealSkewY &&
      a.originalCenterX == b.originalCenterX && a.originalCenterY == b.originalCenterY &&
      a.IsOriginalCenterX == b.IsOriginalCenterX && a.IsOriginalCenterY == b.IsOriginalCenterY &&
      a.StartX == b.StartX && a.StartY == b.StartY && a.EndX == b.EndX && a.EndY == b.EndY &&
      a.OffsetBase1 == b.OffsetBase1 && a.OffsetBase2 == b.OffsetBase2 && a.IsOffsetBase2 == b.IsOffsetBase2 &&
      a.OffsetBase1Type == b.OffsetBase1Type && a.OffsetBase2Type == b.OffsetBase2Type;
  // RotationSin and RotationCos are not compared, as they are derived from RotationGrad. The
  // degrees are not reduced to one turn: 0 and 360 differ, while 0 and -0 are equal.
  const bool size = a.Width == b.Width && a.Height == b.Height && a.RotationGrad == b.RotationGrad &&
                    a.originalWidth == b.originalWidth && a.originalHeight == b.originalHeight &&
                    a.IsOriginalWidth == b.IsOriginalWidth && a.IsOriginalHeight == b.IsOriginalHeight &&
                    a.IsHeight == b.IsHeight;
  const bool wave = a.TypeC == b.TypeC && a.Ratio == b.Ratio && a.Freq == b.Freq;
  const bool modulation = a.IsFM == b.IsFM && a.FMpA == b.FMpA && a.FMpF == b.FMpF && a.FMpPhGrad == b.FMpPhGrad &&
                          a.FMpPhRelativeTo == b.FMpPhRelativeTo;
  const bool lineWidth = LineWidthEqual(a.LineWidthModParams, b.LineWidthModParams);
  const bool symmetry = SymmetryEqual(a.SymmetryParams, b.SymmetryParams);
  const bool numismatics = NumismaticsEqual(a.NumismaticParams, b.NumismaticParams);
  const bool realTransform = a.RealPovorotGrad == b.RealPovorotGrad && a.RealRastX == b.RealRastX &&
                             a.RealRastY == b.RealRastY && a.RealSdvX == b.RealSdvX && a.RealSdvY == b.RealSdvY &&
                             a.PhasaGrad == b.PhasaGrad;
  bool groups = globalCentre && position && size && wave && modulation && lineWidth && symmetry && numismatics &&
                realTransform;
  // The closing group only after all the groups above, the shape group only
  // after the closing and range groups.
  groups = groups && a.LineDefinedAs == b.LineDefinedAs && a.Closed == b.Closed;
  // Once groups is false, the && skips the remaining comparisons. That loses nothing, since no
  // report field is taken from these groups.
  groups = groups && a.RBegin == b.RBegin && a.REnd == b.REnd && a.RPower == b.RPower &&
           a.SquareCorners_Linear == b.SquareCorners_Linear && a.RoundCorners_Has == b.RoundCorners_Has &&
           a.RoundCorners_AllSame == b.RoundCorners_AllSame && CornersEqual(a, b) && a.Reversed == b.Reversed &&
           a.StartT == b.StartT && a.DeltaT == b.DeltaT && a.StartArc == b.StartArc && a.DeltaArc == b.DeltaArc;
  // The equal setka counts required here are what lets the loop at the end index both arrays with
  // one counter.
  groups = groups && a.PovorotGrad == b.PovorotGrad && a.RastX == b.RastX && a.RastY == b.RastY &&
           a.SdvX == b.SdvX && a.SdvY == b.SdvY && a.SdvXEnd == b.SdvXEnd && a.SdvYEnd == b.SdvYEnd &&
           a.IsSdvXEnd == b.IsSdvXEnd && a.IsSdvYEnd == b.IsSdvYEnd && CountSetkas(a) == CountSetkas(b);

  // The pen, on the two paint styles (a missing style counts as a default one).
  const xPaintStyleObject defaultStyle;
  // An element without a style equals one whose style holds the default values. The references may
  // point at defaultStyle, so it has to live as long as they are used.
  const xPaintStyleObject& pa = a.itsPaintStyle != nullptr ? *a.itsPaintStyle : defaultStyle;
  const xPaintStyleObject& pb = b.itsPaintStyle != nullptr ? *b.itsPaintStyle : defaultStyle;
  // Kept apart from the pen because it also affects the result further down, where the rest of the
  // pen does not.
  const bool strokeStyle = pa.itsThickness == pb.itsThickness && pa.itsMiterLimit == pb.itsMiterLimit &&
                           pa.itsLineJoin == pb.itsLineJoin && pa.itsLineCap == pb.itsLineCap;
  // The non-strict form: paints that differ only in their names are not reported as different.
  const bool paints = PaintEqual(pa.itsStrokePaint, pb.itsStrokePaint, false) &&
                      PaintEqual(pa.itsFillPaint, pb.itsFillPaint, false);
  const bool pen = a.visible == b.visible && pa.itsFlatness == pb.itsFlatness && pa.itsFlag == pb.itsFlag &&
                   pa.itsOverprintStroke == pb.itsOverprintStroke && pa.itsOverprintFill == pb.itsOverprintFill &&
                   pa.itsFillRule == pb.itsFillRule && pa.itsPaintType == pb.itsPaintType && paints;
  // The flags are written before the first return that depends on the groups, so they are valid
  // even when the geometry differs. If only the miter limit differs, pen is true and strokeStyle
  // false, giving PenDiffers 1, StrokeStyleDiffers 1 and PaintsDiffer 0.
  report->PenDiffers = pen && strokeStyle ? 0 : 1;
  report->PaintsDiffer = paints ? 0 : 1;
  report->KindDiffers = a.TypeC != b.TypeC ? 1 : 0;
  report->StrokeStyleDiffers = strokeStyle ? 0 : 1;
  report->PaintTypeDiffers = pa.itsPaintType != pb.itsPaintType ? 1 : 0;

  // The setkas are not reached from here, so SetkaNoteDiffers keeps the value it came in with.
  if (!groups) return false;
  // The stroke style matters where it shapes the computed paths or their
  // gradient.
  if (!strokeStyle && (NeedsIsolatedRecalc() || HasGradientStroke())) return false;
  // A gradient on either side calls for the strict comparison, names included. Two gradients
  // differing in name alone therefore return false although PaintsDiffer is 0. Plain colours skip
  // this test, and their difference shows only in the report.
  if ((HoldsGradient(pa.itsStrokePaint) || HoldsGradient(pb.itsStrokePaint)) &&
      !PaintEqual(pa.itsStrokePaint, pb.itsStrokePaint, true)) {
    return false;
  }
  if ((HoldsGradient(pa.itsFillPaint) || HoldsGradient(pb.itsFillPaint)) &&
      !PaintEqual(pa.itsFillPaint, pb.itsFillPaint, true)) {
    return false;
  }
  // Items are numbered from 1. The counts are known to be equal here, and with a count of 0 the
  // body never runs, so a null itsSetkas is not touched.
  for (int32_t i = 1; i <= CountSetkas(a); ++i) {
    // Setkas are matched by position, so the same ones in another order can compare unequal. The
    // first mismatch ends the search, and later pairs add nothing to SetkaNoteDiffers.
    if (!a.itsSetkas->GetItem(i)->IsEqual(b.itsSetkas->GetItem(i), &report->SetkaNoteDiffers)) {
      return false;
    }
  }
  // Equal here does not mean that the report is all zeros; a caller that cares about the pen has
  // to read the flags too.
  return true;
}
