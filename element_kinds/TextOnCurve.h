// XTextOnCurve: the element of kind 5100 ("Text On Curve"), the laid-out
// text set glyph by glyph along a baseline computed from the element's
// ancestor, optionally repeated to fill the curve, each glyph turned to the
// curve's direction (or that of a directing element) and optionally sized by
// the baseline's local stroke width.
#pragma once

#include <cstdint>

#include "element_kinds/TextCommon.h"

class CDocument;
class SplinePoints;

// The settings block attached to the baseline's compound path and handed to
// the layout along the curve.
struct TextOnCurveSettings {
  double fontSize = 0;
  double fontSizeScale = 100;
  int32_t fontSizeType = 0;
  double charRotation = 0;
  int32_t fontRotationType = 0;
  double tracking = 0;
  double lineSpacing = 0;
  int32_t baselineOffsetType = 0;
  int32_t horAlignment = 0;
  int32_t lineSpacingOption = 0;
  int32_t repeatsAuto = 1;
  double repeats = 1;
  double startOffset = 0;  // percent of the curve
  int32_t reversed = 0;
};

// The length of one copy of the text along the baseline: every line's
// advance, plus the gap between consecutive lines when it is not 0.
double MeasureTextRun(const GlyphLayoutParams* q, double gap);
// The fraction of the baseline at the centre of glyph i (1-based over all
// lines) of the copy that starts at s0: 2 past the end, -1 before the start,
// 1 for every result at or beyond the end.
double GetGlyphPositionOnBaseline(const GlyphLayoutParams* q, int32_t i, double L, double gap, double s0);
// The start fraction of the first copy for the alignment; lowers *copies
// while whole copies fall before the start or the last one beyond the end.
double FitStartAndRepeats(int32_t reversed, int32_t alignment, double* copies, double gap, double L, double T);
// Fits the number of copies (automatic repeats) and spreads them (spacing
// option 1); answers the new gap.
double FitRepeats(const GlyphLayoutParams* q, double* copies, bool closed, double gap, double L);
// Places the glyphs of the layout along the baseline path; 1 when stopped.
int32_t PlaceGlyphsAlongBaseline(const GlyphLayoutParams* q, XElement* element, int32_t m, bool stopAllowed,
                                 CDocument* document, const SplinePoints* baseline,
                                 const CompoundSplineObject* baselineCompound);
// The compound paths' service: the layout of a text on a curve from its
// settings block (a TextOnCurveSettings).
int32_t LayoutTextOnCurve(const void* settings, XElement* element, int32_t m, bool stopAllowed, CDocument* document,
                          SplinePoints* baseline, int32_t value, CompoundSplineObject* baselineCompound);

class XTextOnCurve : public XTextCommon {
  SPIRELLE_CLASS_INFO
 public:
  XTextOnCurve();
  ~XTextOnCurve() override;

  void SetFromElementRecord(const ElementTransferRecord* record) override;
  void FillElementRecord(ElementTransferRecord* record, bool all) const override;
  void CopyParametersFrom(const XElement* other, int32_t copyMode) override;
  bool CompareParameters(const XElement* other, ElementDifference* report) const override;
  // A change of a text on a curve asks for a recalculation.
  void MarkForRedraw() override;
  bool IsTextOnCurve() const override;
  void UpdateLongSummary() override;
  int32_t RecalcCurveItself(const XElement* imageElement, int32_t mode, bool stopAllowed) override;
  // The set's top and bottom hold the block of one line.
  void AfterLayoutHook(XGlyphsSet* set) override;

  virtual void InitTextOnCurveDefaults();
  virtual void CopyTextOnCurveSettingsFrom(const XElement* other);
  // The baseline as an element curve over the ancestor (path kind m); null
  // when there is none, *result 1 when stopped.
  virtual SplinePoints* RecalcBaselineCurve(const XElement* imageElement, int32_t m, bool stopAllowed,
                                            int32_t* result);
  virtual void UpdateAutomaticRepeats();
  virtual double GetFontSizeScale() const;
  virtual double GetFontSize() const;

  // The settings block of the element's current values.
  TextOnCurveSettings MakeSettings() const;

  int32_t TextRepeats_Auto;
  double TextRepeats;
  int32_t TextFontSizeType;
  double TextFontSizeScale;
  int32_t TextFontRotationType;
};

// The text field a kind law of a setka drives (60 to 66 on every text, 67
// and 68 on a text on a curve); null for any other law or element.
double* TextKindLawField(XElement* owner, int32_t law);
