// XTextCommon: what straight text and text along a curve share. It holds the
// string, the font and the typographic settings, lays the string out into
// glyph outlines of the installed fonts, caches the result as an XGlyphsSet,
// keeps the small reference glyphs that stand for blanks and line ends when
// invisible characters are shown, and turns one laid-out glyph into a
// compound path placed at a point (MakeGlyphSplines). The subclasses decide
// where each glyph goes.
#pragma once

#include <cstdint>
#include <vector>

#include "element_kinds/GlyphOutline.h"
#include "elements/Element.h"
#include "host/GlyphLayout.h"

class CompoundSplineObject;
class xCFStringHandler;
class xPaintStyleObject;
struct ElementTransferRecord;

// What the layout operations fill. With owned 1 the caller deletes the set
// and the reference glyphs (ReleaseGlyphLines); with 0 they are the element's
// cache.
struct GlyphLinesResult {
  XGlyphsSet* set = nullptr;
  XGlyph* reference[3] = {nullptr, nullptr, nullptr};
  int32_t owned = 0;
};
// Deletes what an owned result holds; nothing for a cache's.
void ReleaseGlyphLines(GlyphLinesResult* result);

// What a text element hands to MakeGlyphSplines and to the layout along a
// curve.
struct GlyphLayoutParams {
  const XGlyphsSet* set = nullptr;
  const XGlyph* reference1 = nullptr;  // stands for blanks
  const XGlyph* reference2 = nullptr;  // stands for line ends
  double fontSize = 0;
  double fontSizeScale = 100;
  int32_t fontSizeType = 0;
  double charRotation = 0;  // degrees
  int32_t fontRotationType = 0;
  double tracking = 0;
  double lineSpacing = 0;
  int32_t baselineOffsetType = 0;
  int32_t horAlignment = 0;
  int32_t lineSpacingOption = 0;
  int32_t repeatsAuto = 1;
  double repeats = 1;
  double startOffset = 0;
  int32_t reversed = 0;
};

// The path kind of a text's on-screen preview.
inline constexpr int32_t kTextPreviewPathKind = 3;
// Compound mode of a glyph drawn from a reference glyph.
inline constexpr int32_t kReferenceGlyphCompoundMode = 4;

// Whether the application shows invisible characters in text previews (the
// application state settings answer; the document model installs the
// question). Without it they are not shown.
void InstallShowInvisibleCharactersQuestion(bool (*question)());
bool ShowInvisibleCharacters();

// Places one glyph: a compound path of one path per contour (kind m, the
// paint style), the glyph centred on its advance, turned by the character
// rotation about the point the baseline offset type chooses, then turned by
// the angle c (radians) and moved to (px, py). In the preview with
// invisible characters shown, blanks and line ends draw their reference
// glyphs, filled. Null when nothing is drawn.
CompoundSplineObject* MakeGlyphSplines(int32_t m, int32_t* outFlag, const XGlyph* g, const xPaintStyleObject* pen,
                                       const GlyphLayoutParams* q, double c, double px, double py, double A, double D,
                                       double X, double h, const XElement* owner, bool scale);

class XTextCommon : public XElement {
  SPIRELLE_CLASS_INFO
 public:
  XTextCommon();
  ~XTextCommon() override;

  void SetFromElementRecord(const ElementTransferRecord* record) override;
  void FillElementRecord(ElementTransferRecord* record, bool all) const override;
  void CopyParametersFrom(const XElement* other, int32_t copyMode) override;
  bool CompareParameters(const XElement* other, ElementDifference* report) const override;
  bool IsText() const override;
  bool IsOpenPath() const override;
  void UpdateShortSummary() override;
  void UpdateLongSummary() override;
  int32_t EstimatePointCount(const LineWidthRecord* record) override;

  virtual void InitTextDefaults();
  virtual void DeleteGlyphsSet();
  virtual void DeleteReferenceGlyphs();
  virtual void CopyTextSettingsFrom(const XElement* other);
  virtual void BuildGlyphLinesHook();
  virtual void BuildReferenceGlyphs(GlyphLinesResult* result, double fontSize);
  virtual void BuildGlyphLines(GlyphLinesResult* result, double fontSize);
  // A glyph of the kind from an outline path: one contour per move-to.
  virtual XGlyph* MakeGlyph(const std::vector<host::OutlineElement>& path, int32_t kind, double startX, double endX,
                            double ascender);
  virtual void GetGlyphLines(GlyphLinesResult* result, double fontSize);
  virtual void AfterLayoutHook(XGlyphsSet* set);
  virtual double GetLineSpacing() const;
  virtual double GetLineSpacingEm() const;
  virtual double GetLineSpacingForLayout() const;
  virtual double GetCharTracking() const;
  virtual double GetCharTrackingEm() const;
  virtual double GetCharTrackingForLayout() const;

  xCFStringHandler* itsText;      // owned
  xCFStringHandler* itsFontName;  // owned
  double TextFontSize;
  int32_t FontFound;  // 1 when the last layout found the font by its name
  int32_t TextCharTrackingUnitsType;
  double TextCharTrackingEm;
  double TextCharTracking;
  double TextCharRotation;
  int32_t TextHorAlignment;
  int32_t TextLineSpacing_UnitsType;
  int32_t TextLineSpacing_Option;
  double TextLineSpacingEm;
  double TextLineSpacing;
  int32_t TextBaselineOffset_Type;
  double TextBaselineOffset;
  XGlyphsSet* itsGlyphsSet;    // owned cache at the current font size
  XGlyph* itsReference[3];     // owned
};
