// Straight text: defaults, the reference box of the laid-out block and the
// placement of every glyph along its line.
#include "element_kinds/TextObject.h"

#include <cmath>
#include <cstring>
#include <memory>

#include "colour/PaintStyle.h"
#include "elements/ElementKinds.h"
#include "foundation/ClassInfo.h"
#include "foundation/Numbers.h"
#include "geometry/CompoundSpline.h"
#include "geometry/PathSegment.h"
#include "geometry/SplinePoints.h"

// Turns lines of straight text into placed glyph paths. The recalculation has the glyph lines
// built, walks them from top to bottom, finds each glyph's place from its advance, the tracking
// and the line's alignment, and then puts the finished compound through the element's own
// transformation. From a laid-out set AfterLayoutHook derives the reference box, whose width and
// height the two font scaling methods divide by. Copying and comparing rest on the shared text
// code and add only what is particular to straight text.
SPIRELLE_REGISTER_CLASS(XTextObject, XTextCommon)

XTextObject::XTextObject() { XTextObject::InitTextObjectDefaults(); }

XTextObject::~XTextObject() = default;

void XTextObject::InitTextObjectDefaults() {
  TextFontSize = 24;
  TextLineSpacing_UnitsType = 0;
  TextLineSpacingEm = 120;
  // Agrees with the two values above: 24 * 120 / 100 = 28.8. A changed default size needs a new
  // length here too.
  TextLineSpacing = 28.8;
  // Type 8 acts as type 0: the baseline sits on the placement point.
  TextBaselineOffset_Type = 8;
  TextBaselineOffset = 0;
  Width = 100;
  Height = 100;
  StartX = 0;
  StartY = 0;
  EndX = 100;
  EndY = 100;
  RastX = 100;
  RastY = 100;
  SdvX = 0;
  SdvY = 0;
  Freq = 1;
  PhasaGrad = 0;
  RotationGrad = 0;
  RotationSin = 0;
  RotationCos = 1;
  XElement::SetType(kKindText);
}

void XTextObject::TextObjectHook() {}

void XTextObject::CopyParametersFrom(const XElement* other, int32_t copyMode) {
  if (other == nullptr || other == this) return;
  XElement::CopyParametersFrom(other, copyMode);
  CopyTextSettingsFrom(other);
  TextObjectHook();
  UpdateSummaries();
}

bool XTextObject::CompareParameters(const XElement* other, ElementDifference* report) const {
  if (!XTextCommon::CompareParameters(other, report)) return false;
  // The class name must match exactly before the cast. Against another kind of text the shared
  // comparison alone decides.
  if (other != nullptr && other->IsTextObject() && std::strcmp(other->GetClassInfo()->name, "XTextObject") == 0)
    return TextFontSize == static_cast<const XTextObject*>(other)->TextFontSize;
  return true;
}

bool XTextObject::IsTextObject() const { return true; }

// Plain proportion: at size 24 and width 100, a wanted width of 150 gives 36. If the size, the
// width or the request is not positive, the size comes back unchanged and nothing is divided by
// zero.
double XTextObject::ScaleFontSizeToWidth(double w) const {
  return TextFontSize > 0 && Width > 0 && w > 0 ? TextFontSize * w / Width : TextFontSize;
}

double XTextObject::ScaleFontSizeToHeight(double h) const {
  return TextFontSize > 0 && Height > 0 && h > 0 ? TextFontSize * h / Height : TextFontSize;
}

void XTextObject::GetGlobalCenter(double out[2]) const {
  if (GlobCenterType != 0) {
    out[0] = GlobCenterX;
    out[1] = GlobCenterY;
  } else {
    out[0] = CenterX;
    out[1] = CenterY;
  }
}

void XTextObject::AfterLayoutHook(XGlyphsSet* set) {
  // Without lines the original box collapses to zero, while Width and Height keep their last
  // values.
  if (set == nullptr || set->GetLineCount() == 0) {
    originalCenterX = originalCenterY = originalWidth = originalHeight = 0;
    return;
  }
  const double S = GetLineSpacingForLayout();
  xBoundsRect block;
  block.top = set->GetBlockHeight(S);
  block.bottom = 0;
  block.left = 0;
  block.right = set->GetMaxLineWidth(GetCharTrackingForLayout(), TextCharRotation);
  set->GetBounds(&block, S);
  originalCenterX = (block.left + block.right) / 2;
  originalCenterY = (block.top + block.bottom) / 2;
  originalWidth = block.right - block.left;
  originalHeight = block.bottom - block.top;
  // Only a side flagged as original follows the text; the other keeps the extent it was given.
  if (IsOriginalWidth != 0) Width = originalWidth;
  if (IsOriginalHeight != 0) Height = originalHeight;
}

// Returns 1 as soon as the sampling of a glyph reports 1, otherwise 0, also for text without
// lines. The glyph lines are built before anything is read from them, and q only borrows the
// element's cached set and reference glyphs.
int32_t XTextObject::RecalcCurveItself(const XElement* /*imageElement*/, int32_t m, bool stopAllowed) {
  PointCount = 0;
  BuildGlyphLinesHook();
  if (itsGlyphsSet == nullptr || itsGlyphsSet->GetLineCount() == 0) return 0;
  xPaintStyleObject style;
  style.SetUnlockedCopies(true);
  GetEffectivePaintStyle(&style);
  GlyphLayoutParams q;
  q.set = itsGlyphsSet;
  q.reference1 = itsReference[0];
  q.reference2 = itsReference[1];
  q.fontSize = TextFontSize;
  q.fontSizeType = 0;
  q.charRotation = TextCharRotation;
  q.fontRotationType = 0;
  const double T = GetCharTrackingForLayout();
  const double S = GetLineSpacingForLayout();
  q.tracking = T;
  q.lineSpacing = S;
  q.baselineOffsetType = TextBaselineOffset_Type;
  q.lineSpacingOption = TextLineSpacing_Option;
  q.repeatsAuto = 1;
  q.repeats = 1;
  q.startOffset = 0;
  double C[2];
  GetGlobalCenter(C);
  const double wmax = itsGlyphsSet->GetMaxLineWidth(T, TextCharRotation);
  double y0 = 0;
  double ox = 0;
  for (int32_t l = 1; l <= itsGlyphsSet->GetLineCount(); ++l) {
    const XGlyphsLine* line = itsGlyphsSet->GetLine(l);
    const int32_t n = line->GetGlyphCount();
    if (n == 0) continue;
    const double A = line->itsAscender, D = line->itsDescender, X = line->itsXHeight;
    const double lw = line->GetAdvanceWidth(T, TextCharRotation);
    // With a widest line of 100 and this line at 60, centring gives an offset of 20 and right
    // alignment 40.
    auto alignment = [&] {
      if (TextHorAlignment == 0) ox = 0;
      if (TextHorAlignment == 1) ox = (wmax - lw) / 2;
      if (TextHorAlignment == 2) ox = wmax - lw;
    };
    alignment();
    if (m == kTextPreviewPathKind) {
      // The preview draws a guide along each baseline. The stroke setting stays on the shared
      // style, so MakeGlyphSplines receives it for the preview's glyphs as well.
      style.itsPaintType = kPaintStroke;
      double ends[2][2] = {{ox, y0 - A}, {ox + lw, y0 - A}};
      for (auto& p : ends) {
        ApplySizeScale(p);
        RotateAroundCenter(p);
        AddCenterOffset(p);
        ApplyRealTransform(p, C);
      }
      auto guide = std::make_unique<SplinePoints>(this, 1, kTextPreviewPathKind, &style);
      PathSegment& seg = guide->GetSegments(1)[0];
      seg = PathSegment{};
      seg.p0 = seg.p1 = PathPoint{ends[0][0], ends[0][1]};
      seg.p2 = seg.p3 = PathPoint{ends[1][0], ends[1][1]};
      guide->SetSegmentCount(1, 1);
      guide->CloseCurve(-1, 1, kNearlyEqualTolerance);
      guide->UpdateBounds(this, nullptr);
      NewSplineFromPoints(guide.release());
    }
    for (int32_t j = 1; j <= n; ++j) {
      const XGlyph* glyph = line->GetGlyph(j);
      // The offset is set afresh for each glyph because the tracking is added to it further down.
      // At a tracking of 2 the third glyph moves by 2 * 2 = 4; without the reset the shifts would
      // pile up to 0 + 2 + 4 = 6.
      alignment();
      double cx = (glyph->itsStartX + glyph->itsEndX) / 2;
      if (glyph->itsKind == kGlyphLineEnd && itsReference[1] != nullptr)
        cx += (itsReference[1]->itsStartX + itsReference[1]->itsEndX) / 2;
      // The sine term gives turned characters room by their height and vanishes at rotation 0. At
      // 90 degrees, with ascender 10 and descender -2, it puts glyph 1 at 6 and glyph 2 at 18.
      const double p = line->GetRotatedExtent(cx, TextCharRotation, 0) +
                       (line->itsAscender - line->itsDescender) * (j - 0.5) *
                           std::abs(std::sin(TextCharRotation * 3.14159265358979323846 / 180));
      ox += T * (j - 1);
      CompoundSplineObject* compound =
          MakeGlyphSplines(m, nullptr, glyph, &style, &q, 0, p + ox, y0 - A, A, D, X, 0, this, false);
      if (compound == nullptr) continue;
      compound->TransformPaths(this);
      AppendSpline(compound);
      // The glyph is already appended here, so an early return keeps what was placed so far.
      // Previews are not sampled.
      if (m != kTextPreviewPathKind && compound->CreateOfImageForPaths(stopAllowed ? 1 : 0) == 1) return 1;
    }
    y0 -= S;
  }
  return 0;
}
