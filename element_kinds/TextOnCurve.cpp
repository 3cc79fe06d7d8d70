// Text along a curve: the element's settings, its baseline computed over its
// ancestor, and the placement of the glyphs along it with repeats, spreading,
// alignment and sizes that follow the baseline's width.
#include "element_kinds/TextOnCurve.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "colour/PaintStyle.h"
#include "element_kinds/BasePath.h"
#include "elements/Base.h"
#include "elements/BasePathFormulas.h"
#include "elements/CurveFunctions.h"
#include "elements/ElementKinds.h"
#include "elements/ElementRecord.h"
#include "elements/ElementServices.h"
#include "elements/Recalc.h"
#include "elements/Setka.h"
#include "elements/Summaries.h"
#include "foundation/Errors.h"
#include "foundation/MemBlock.h"
#include "foundation/Numbers.h"
#include "foundation/StringHandler.h"
#include "geometry/CompoundSpline.h"
#include "geometry/CurveData.h"
#include "geometry/PathSegment.h"
#include "geometry/SplinePoints.h"

// Sets text along a curve computed over the element's ancestor. The recalculation samples that
// curve into a baseline, brings the font size and glyph lines up to date, and stores the settings
// in the baseline's compound, from which LayoutTextOnCurve reads them back. The placement then
// fits the gap and the number of copies to the usable length, finds the start, and walks glyph by
// glyph, asking for each one's position as a fraction of that length. The order matters: the gap
// enters the run's length, and the run's length enters the start. UpdateAutomaticRepeats goes
// through the same baseline and fitting without placing anything.
SPIRELLE_REGISTER_CLASS(XTextOnCurve, XTextCommon)

namespace {

constexpr double kEnd = kNearlyEqualTolerance;
// Bounds both the first allocation of the baseline and its later growth.
constexpr int32_t kMaxBaselineSegments = 16000;
constexpr int32_t kBaselinePathKind = 41;
constexpr int32_t kBaselinePreviewPathKind = 42;
constexpr int32_t kBaselineCompoundMode = 2;
// Also the count taken when a run has no length to divide by, and the limit on the number a
// document asks for.
constexpr int32_t kMaxRepeats = 10000;

// Runs during static initialisation and registers the layout as a function pointer, so that a
// compound can reach it through the service table.
const bool sTextOnCurveInstalled = [] {
  CompoundSplineServices s;
  s.LayoutTextOnCurve = &LayoutTextOnCurve;
  InstallCompoundSplineServices(s);
  // The temporary base paths of the placement need the free path's module.
  InstallCustomBasePathServices();
  return true;
}();

bool SizeFollowsWidth(const GlyphLayoutParams* q) { return q->fontSizeType == 1; }

// Font size over the block height of one line, for sizes that follow the
// baseline's width.
double WidthScale(const GlyphLayoutParams* q) {
  // A height of 24 at font size 12 gives a factor of 0.5. A height of zero gives 0 instead of a
  // division by zero, which leaves only the tracking in LineLength.
  const double h = q->set->itsBottom - q->set->itsTop;
  return h != 0 ? q->fontSize / h : 0;
}

double LineLength(const GlyphLayoutParams* q, const XGlyphsLine* line) {
  if (SizeFollowsWidth(q))
    return line->GetAdvanceWidth(0, q->charRotation) * WidthScale(q) + line->GetGlyphCount() * q->tracking;
  return line->GetAdvanceWidth(q->tracking, q->charRotation);
}

// A temporary Base-Path along the baseline, subdivided into eight per
// segment, its start, extent and direction those of the layout; its usable
// length goes to *L.
std::unique_ptr<XBase> MakeTemporaryBasePath(const SplinePoints* baseline, double startOffset, int32_t reversed,
                                             double* L) {
  auto base = std::make_unique<XBase>();
  base->SetType(kKindBasePath);
  base->SetBasePathFromSplinePoints(baseline, 1, kBasePathSideWidthsOnly, nullptr);
  for (int k = 0; k < 3; ++k) base->SubdivideBasePath();
  XCustomBasePath* path = base->itsBasePath;
  *L = path != nullptr ? path->GetTotalLength() : 0;
  // A closed path keeps its full length, since the start offset only moves the point where the
  // text begins. An open path loses the part before the offset: length 200 with an offset of 25
  // percent leaves 150.
  const bool closed = path != nullptr && path->itsClosed != 0;
  base->StartT = startOffset;
  if (!closed) {
    base->DeltaT = 100 - startOffset;
    *L = *L * (100 - startOffset) / 100;
  } else {
    base->DeltaT = 100;
  }
  base->Reversed = reversed;
  // Reversed, an open path gives up the part at its other end: with an offset of 25 the range is 0
  // to 75 instead of 25 to 100. On a closed path the start is mirrored, here to 75.
  if (reversed != 0) base->StartT = closed ? 100 - startOffset : 0;
  return base;
}

}  // namespace

// ---------------------------------------------------------------------------
// Layout along the baseline

double MeasureTextRun(const GlyphLayoutParams* q, double gap) {
  // Gaps count only between lines, not after the last. Lines of 100, 50 and 50 with a gap of 10
  // make 220. FitRepeats passes a gap of 0 because the gap is what it is solving for.
  if (q == nullptr || q->set == nullptr) return 0;
  double total = 0;
  const int32_t n = q->set->GetLineCount();
  for (int32_t l = 1; l <= n; ++l) {
    total += LineLength(q, q->set->GetLine(l));
    if (gap != 0 && l < n) total += gap;
  }
  return total;
}

// Gives the centre of glyph i, counted from 1 through all lines, as a fraction of L; s0 is the
// start of the copy in the same unit. Values outside the range steer the caller: -1 for a glyph
// wholly before the start, 1 for the end of the baseline or nothing to place, 2 for a glyph that
// would run over the end. With L = 100, s0 = 0.1 and a centre at 20 the result is 0.3.
double GetGlyphPositionOnBaseline(const GlyphLayoutParams* q, int32_t i, double L, double g, double s0) {
  if (q == nullptr || q->set == nullptr || q->set->GetLineCount() == 0 || !(L > 0)) return 1;
  const double s = L * s0;
  double acc = 0;
  const int32_t n = q->set->GetLineCount();
  const XGlyphsLine* line = nullptr;
  for (int32_t l = 1; l <= n; ++l) {
    const XGlyphsLine* candidate = q->set->GetLine(l);
    if (i <= candidate->GetGlyphCount()) {
      line = candidate;
      break;
    }
    // Here a size that follows the width scales the whole advance, tracking
    // included (the run's length adds the tracking unscaled).
    double length = candidate->GetAdvanceWidth(q->tracking, q->charRotation);
    if (SizeFollowsWidth(q)) length *= WidthScale(q);
    acc += length;
    if (l < n) acc += g;
    // From here on i counts within the next line.
    i -= candidate->GetGlyphCount();
  }
  if (line == nullptr || i < 1) return 1;
  const XGlyph* glyph = line->GetGlyph(i);
  const double r = q->charRotation;
  double start = glyph->itsStartX, end = glyph->itsEndX;
  // A line end takes its extent from the reference glyph that stands for it.
  if (glyph->itsKind == kGlyphLineEnd && q->reference2 != nullptr) {
    start += q->reference2->itsStartX;
    end += q->reference2->itsEndX;
  }
  const double p0 = line->GetRotatedExtent(start, r, i - 1);
  const double p1 = line->GetRotatedExtent(end, r, i);
  const double k = (i - 1) * q->tracking;
  const double reach = s + acc + p1 + k;
  // A line end may hang over the end of the baseline, so it does not stop the text. For other
  // glyphs the far edge decides, not the centre, so no glyph is cut.
  if (reach - L > kEnd && glyph->itsKind != kGlyphLineEnd) return 2;
  if (s < 0 && reach < 0) return -1;
  // The tracking before glyph i is that of the i - 1 glyphs ahead of it, so the first glyph is not
  // moved.
  double c = (p0 + p1) / 2 + k;
  if (SizeFollowsWidth(q)) c *= WidthScale(q);
  const double t = (acc + c) / L + s0;
  return t >= 1 - kEnd ? 1 : t;
}

// Returns where the first copy starts, as a fraction of L, and lowers *copies to those that can
// show. T is the length of one run with its inner gaps, g the gap between copies. The start may be
// negative, in which case the first copy is partly cut off.
double FitStartAndRepeats(int32_t reversed, int32_t alignment, double* copies, double g, double L, double T) {
  // A document may ask for any number of copies; more than the automatic
  // repeats may ever reach are not laid out (each one is walked below).
  double R = std::min(*copies, static_cast<double>(kMaxRepeats));
  *copies = R;
  // Leaves before the divisions below when there is no baseline, no run or no copy.
  if (!(L > 0) || !(T > 0) || !(R > 0)) return 0;
  const double gf = g / L, rf = T / L;
  // The space left over by all copies. Two copies of 0.3 with a gap of 0.1 leave 0.3, so end
  // alignment starts at 0.3 and centring at 0.15. The value turns negative when the copies are
  // longer than the baseline.
  const double fullEnd = 1 - R * rf - (R - 1) * gf;
  double s0 = 0;
  // Reversed text runs the other way, so the alignment values for start and end change places.
  const int32_t endAlignment = reversed != 0 ? 0 : 2;
  if (alignment == endAlignment) s0 = fullEnd;
  if (alignment == 1) s0 = fullEnd / 2;
  // Drops copies that lie wholly before the start, moving the start along with them. Four copies
  // of 0.5 without gaps, aligned to the end, start at -1; one is dropped and three remain from
  // -0.5. The next loop drops copies that would begin past the end, and both leave at least one.
  while (s0 < -rf && R - 1 > 0) {
    s0 += rf + (R > 1 ? gf : 0);
    R -= 1;
  }
  while (R > 1 && (R - 1) * rf + (R - 2) * gf + s0 > 1) R -= 1;
  *copies = R;
  return s0;
}

// Returns the gap to use between lines and copies, and replaces *copies only when repeats are
// automatic. With a fixed number and no spreading both stay as given.
double FitRepeats(const GlyphLayoutParams* q, double* copies, bool closed, double g, double L) {
  if (q == nullptr || q->set == nullptr || !(L > 0)) return g;
  if (q->lineSpacingOption != 1 && q->repeatsAuto == 0) return g;
  const int32_t n = q->set->GetLineCount();
  if (n == 0) return g;
  const double T = MeasureTextRun(q, 0);
  double R = *copies;
  if (q->repeatsAuto != 0) {
    // One copy with a gap after each of its lines. Two lines of 180 in all with a gap of 10 make
    // 200, so a baseline of 1000 takes five copies.
    const double unit = n * g + T;
    double k = unit > 0 ? std::floor(L / unit) : kMaxRepeats;
    if (closed) {
      // Without spreading, any rest on a closed path begins one more copy, which the placement
      // ends at the last glyph that fits.
      if (q->lineSpacingOption == 0 && L - k * T - k * n * g > 0) k += 1;
    } else {
      // An open path needs no gap after its last line, so the division can come out one copy
      // short. With T = 90, g = 10 and L = 1095 it gives 10; the rest is 1095 - 900 - 90 = 105,
      // more than 100, and 11 copies fit.
      if (k * n >= 2 && L - k * T - (k * n - 1) * g > T + g) k += 1;
      if (q->lineSpacingOption == 0 && L - k * T - (std::floor(k * n) - 1) * g > g) k += 1;
    }
    // At least one copy is tried, even when the run is longer than the baseline.
    R = std::clamp(k, 1.0, static_cast<double>(kMaxRepeats));
    *copies = R;
  }
  if (q->lineSpacingOption == 1) {
    // Spreads the lines over the whole length. A closed path has as many gaps as lines, an open
    // one has one less: 11 copies of 90 on 1095 get gaps of 105 / 10 = 10.5. The gap never drops
    // below the given one, and a single line on an open path keeps it.
    const double m = closed ? std::floor(n * R) : std::floor(n * R) - 1;
    if (m > 0) g = std::max(g, (L - R * T) / m);
  }
  return g;
}

// Returns 1 when a stop was requested and 0 otherwise, also when nothing could be placed. Glyphs
// placed before a stop stay with the element.
int32_t PlaceGlyphsAlongBaseline(const GlyphLayoutParams* q, XElement* element, int32_t m, bool stopAllowed,
                                 CDocument* document, const SplinePoints* baseline,
                                 const CompoundSplineObject* baselineCompound) {
  if (q == nullptr || q->set == nullptr || element == nullptr || baseline == nullptr) return 0;
  const int32_t N = q->set->GetGlyphCount();
  if (N < 1) return 0;
  XElement* directive = element->itsDirective;
  // A directive that is the ancestor itself would add no direction of its own, so the baseline's
  // tangent is used then.
  const bool directed = q->fontRotationType == 1 && directive != nullptr && directive != element->itsAncestor;

  double L = 0;
  std::unique_ptr<XBase> base = MakeTemporaryBasePath(baseline, q->startOffset, q->reversed, &L);
  const bool closed = base->itsBasePath != nullptr && base->itsBasePath->itsClosed != 0;
  if (!(L > 0)) return 0;
  if (stopAllowed && IsDocumentStopRequested(document)) return 1;

  double A = 0, D = 0, X = 0;
  // The metrics of the first line serve all lines, so the whole text shares one set of values for
  // the baseline offset.
  q->set->GetFirstLineMetrics(&A, &D, &X);
  xPaintStyleObject style;
  style.SetUnlockedCopies(true);
  if (baselineCompound != nullptr && baselineCompound->itsPen != nullptr) style.CopyFrom(baselineCompound->itsPen);
  double g = q->lineSpacing;
  double R = q->repeats;
  // The gap comes first, because both the run's length and the start are computed from it.
  if (q->lineSpacingOption == 1 || q->repeatsAuto != 0) g = FitRepeats(q, &R, closed, g, L);
  const double T = MeasureTextRun(q, g);
  double s0 = FitStartAndRepeats(q->reversed, q->horAlignment, &R, g, L, T);
  // Copies of a run without length would all fall on the same places.
  if (!(T > 0)) R = std::min(R, 1.0);

  while (true) {
    for (int32_t i = 1; i <= N; ++i) {
      const double t = GetGlyphPositionOnBaseline(q, i, L, g, s0);
      // Skips only this glyph: later ones of the same copy can still reach the baseline.
      if (t < 0) continue;
      const XGlyph* glyph = q->set->GetGlyphAt(i);
      // A glyph other than a line end that no longer fits finishes the whole layout; neither the
      // rest of its copy nor further copies are tried.
      if (t >= 1 - kEnd) {
        if (glyph != nullptr && glyph->itsKind == kGlyphLineEnd) continue;
        return 0;
      }
      double d[4];
      base->EvaluateCurve(d, kSidePlain, nullptr, t);
      // EvaluateCurve fills the point in the first two values and the derivative in the last two,
      // so this is the tangent's angle.
      double angle = std::atan2(d[3], d[2]);
      if (directed) {
        double e[4];
        // A reversed directive is read from its other end and its derivative is negated, so the
        // angle follows its direction of travel.
        if (directive->Reversed != 0) {
          directive->EvaluateCurve(e, kSidePlain, nullptr, 1 - t);
          angle = std::atan2(-e[3], -e[2]);
        } else {
          directive->EvaluateCurve(e, kSidePlain, nullptr, t);
          angle = std::atan2(e[3], e[2]);
        }
      }
      // A baseline 20 wide at t with a scale of 50 percent gives a height of 10. With fixed sizes
      // -1 is passed instead.
      const double h = SizeFollowsWidth(q) ? BasePathWidthAt(base.get(), kSidePlain, t) * q->fontSizeScale / 100 : -1;
      CompoundSplineObject* c =
          MakeGlyphSplines(m, nullptr, glyph, &style, q, angle, d[0], d[1], A, D, X, h, element, true);
      if (c != nullptr) {
        c->UpdateBounds(element);
        if (baselineCompound != nullptr) {
          c->itsSourceElement = baselineCompound->itsSourceElement;
          c->itsClipper = baselineCompound->itsClipper;
        }
        element->AppendSpline(c);
      }
      if (stopAllowed && document != nullptr && IsDocumentStopRequested(document)) return 1;
    }
    // A fraction of a copy counts as a full pass: 2.5 runs the loop three times. The next copy
    // starts one run and one gap further on.
    const double before = R;
    R -= 1;
    if (!(R > 0)) break;
    s0 += T / L + (before > 1 ? g / L : 0);
  }
  return 0;
}

int32_t LayoutTextOnCurve(const void* settings, XElement* element, int32_t m, bool stopAllowed, CDocument* document,
                          SplinePoints* baseline, int32_t /*value*/, CompoundSplineObject* baselineCompound) {
  if (settings == nullptr || element == nullptr || !element->IsTextOnCurve()) return 0;
  auto* text = CheckedCast<XTextOnCurve>(element);
  if (text == nullptr) return 0;
  TextOnCurveSettings s;
  // The settings arrive as an untyped block. The copy is limited to the block's own size, so a
  // shorter block is not read past its end.
  std::memcpy(&s, settings, std::min<int64_t>(sizeof s, GetBlockSize(settings)));
  GlyphLinesResult lines;
  text->GetGlyphLines(&lines, s.fontSize);
  GlyphLayoutParams q;
  q.set = lines.set;
  q.reference1 = lines.reference[0];
  q.reference2 = lines.reference[1];
  q.fontSize = s.fontSize;
  q.fontSizeScale = s.fontSizeScale;
  q.fontSizeType = s.fontSizeType;
  q.charRotation = s.charRotation;
  q.fontRotationType = s.fontRotationType;
  q.tracking = s.tracking;
  q.lineSpacing = s.lineSpacing;
  q.baselineOffsetType = s.baselineOffsetType;
  q.horAlignment = s.horAlignment;
  q.lineSpacingOption = s.lineSpacingOption;
  q.repeatsAuto = s.repeatsAuto;
  q.repeats = s.repeats;
  q.startOffset = s.startOffset;
  q.reversed = s.reversed;
  const int32_t result = PlaceGlyphsAlongBaseline(&q, element, m, stopAllowed, document, baseline, baselineCompound);
  // Must follow the placement, because q points into these lines. A result borrowed from the
  // element's cache is left alone.
  ReleaseGlyphLines(&lines);
  return result;
}

// ---------------------------------------------------------------------------
// The element

XTextOnCurve::XTextOnCurve()
    : TextRepeats_Auto(1), TextRepeats(1), TextFontSizeType(0), TextFontSizeScale(100), TextFontRotationType(0) {
  (void)sTextOnCurveInstalled;
  XTextOnCurve::InitTextOnCurveDefaults();
}

XTextOnCurve::~XTextOnCurve() = default;

// With automatic repeats and line spacing option 1, new text repeats and spreads itself over the
// whole curve.
void XTextOnCurve::InitTextOnCurveDefaults() {
  TextFontSize = 5;
  TextRepeats_Auto = 1;
  TextRepeats = 1;
  TextFontSizeType = 0;
  TextFontSizeScale = 100;
  TextFontRotationType = 0;
  TextLineSpacing_UnitsType = 0;
  TextLineSpacing_Option = 1;
  TextLineSpacingEm = 100;
  TextLineSpacing = 0;
  // The middle of the outlines sits on the curve.
  TextBaselineOffset_Type = 6;
  RastY = 10;
  Freq = 1;
  Ratio = 50;
  XElement::SetType(kKindTextOnCurve);
}

// The five settings here also appear in FillElementRecord, CopyTextOnCurveSettingsFrom and
// CompareParameters. A new one has to be added to each, or it is lost on that route.
void XTextOnCurve::SetFromElementRecord(const ElementTransferRecord* r) {
  XTextCommon::SetFromElementRecord(r);
  if (r == nullptr) return;
  TextRepeats_Auto = r->TextRepeats_Auto;
  TextRepeats = r->TextRepeats;
  TextFontSizeType = r->TextFontSizeType;
  TextFontSizeScale = r->TextFontSizeScale;
  TextFontRotationType = r->TextFontRotationType;
}

void XTextOnCurve::FillElementRecord(ElementTransferRecord* r, bool all) const {
  XTextCommon::FillElementRecord(r, all);
  if (r == nullptr) return;
  r->TextRepeats_Auto = TextRepeats_Auto;
  r->TextRepeats = TextRepeats;
  r->TextFontSizeType = TextFontSizeType;
  r->TextFontSizeScale = TextFontSizeScale;
  r->TextFontRotationType = TextFontRotationType;
}

void XTextOnCurve::CopyParametersFrom(const XElement* other, int32_t copyMode) {
  if (other == nullptr || other == this) return;
  XElement::CopyParametersFrom(other, copyMode);
  CopyTextSettingsFrom(other);
  CopyTextOnCurveSettingsFrom(other);
  UpdateSummaries();
}

// Takes the settings only from an element of exactly this class, which the cast below relies on;
// any other source leaves them unchanged.
void XTextOnCurve::CopyTextOnCurveSettingsFrom(const XElement* other) {
  if (other == nullptr || other == this || !other->IsTextOnCurve() ||
      std::strcmp(other->GetClassInfo()->name, "XTextOnCurve") != 0)
    return;
  const auto* t = static_cast<const XTextOnCurve*>(other);
  TextRepeats_Auto = t->TextRepeats_Auto;
  TextRepeats = t->TextRepeats;
  TextFontSizeType = t->TextFontSizeType;
  TextFontSizeScale = t->TextFontSizeScale;
  TextFontRotationType = t->TextFontRotationType;
}

bool XTextOnCurve::CompareParameters(const XElement* other, ElementDifference* report) const {
  if (!XTextCommon::CompareParameters(other, report)) return false;
  if (other == nullptr || std::strcmp(other->GetClassInfo()->name, "XTextOnCurve") != 0) return true;
  const auto* t = static_cast<const XTextOnCurve*>(other);
  // Only the value in effect is compared here: the repeats when they are not automatic, the font
  // size when it is fixed, the scale when the size follows the width. The others may be derived by
  // a recalculation and would report differences nobody set.
  if (TextRepeats_Auto != t->TextRepeats_Auto) return false;
  if (TextRepeats_Auto == 0 && TextRepeats != t->TextRepeats) return false;
  if (TextFontSizeType != t->TextFontSizeType) return false;
  if (TextFontSizeType == 0 && TextFontSize != t->TextFontSize) return false;
  if (TextFontSizeType == 1 && TextFontSizeScale != t->TextFontSizeScale) return false;
  return TextFontRotationType == t->TextFontRotationType;
}

void XTextOnCurve::MarkForRedraw() { MarkForRecalc(); }
bool XTextOnCurve::IsTextOnCurve() const { return true; }
double XTextOnCurve::GetFontSizeScale() const { return TextFontSizeScale; }
double XTextOnCurve::GetFontSize() const { return TextFontSize; }

void XTextOnCurve::UpdateLongSummary() {
  if (itsAncestor2 == nullptr) {
    XTextCommon::UpdateLongSummary();
    return;
  }
  xCFStringHandler text;
  if (itsFontName != nullptr) text.Assign(itsFontName);
  text.AppendSpace();
  // Shows the setting that governs the size: the percentage when it follows the width, otherwise
  // the size itself.
  if (TextFontSizeType == 1) {
    FormatParameterValue(&text, kSummaryPercent, kSummarySeparatorNever, TextFontSizeScale);
  } else {
    FormatParameterValue(&text, kSummaryPlain, kSummarySeparatorNever, TextFontSize);
  }
  FormatParameterValue(&text, kSummaryPercent, kSummarySeparatorIfText, Ratio);
  AssignSummary(&LongSummary, text);
}

void XTextOnCurve::AfterLayoutHook(XGlyphsSet* set) {
  if (set != nullptr && set->GetLineCount() > 0) set->GetBounds(nullptr, 0);
}

// Call this after TextFontSize has been brought up to date and outside the baseline computation,
// which temporarily changes StartT and Reversed. Tracking and line spacing come from the layout
// getters, not straight from the fields.
TextOnCurveSettings XTextOnCurve::MakeSettings() const {
  TextOnCurveSettings s;
  s.fontSize = TextFontSize;
  s.fontSizeScale = TextFontSizeScale;
  s.fontSizeType = TextFontSizeType;
  s.charRotation = TextCharRotation;
  s.fontRotationType = TextFontRotationType;
  s.tracking = GetCharTrackingForLayout();
  s.lineSpacing = GetLineSpacingForLayout();
  s.baselineOffsetType = TextBaselineOffset_Type;
  s.horAlignment = TextHorAlignment;
  s.lineSpacingOption = TextLineSpacing_Option;
  s.repeatsAuto = TextRepeats_Auto;
  s.repeats = TextRepeats;
  s.startOffset = StartT;
  s.reversed = Reversed;
  return s;
}

// Returns a path the caller takes over, or null. A nonzero *result means the work was ended early;
// null with 0 means there is no ancestor or the curve needed too many segments.
SplinePoints* XTextOnCurve::RecalcBaselineCurve(const XElement* imageElement, int32_t m, bool stopAllowed,
                                                int32_t* result) {
  *result = 0;
  CDocument* document = GetDocument();
  if (stopAllowed && IsDocumentStopRequested(document)) {
    PointCount = 0;
    *result = 1;
    return nullptr;
  }
  if (itsAncestor == nullptr) return nullptr;
  // The element's own routines, flags, direction and range are replaced for
  // the computation and put back afterwards.
  const CurveFunctionSet saved = itsCurveFunctionSet;
  const int32_t savedReversed = Reversed;
  const double savedStart = StartT, savedDelta = DeltaT;
  // The destructor puts the values back on every way out, including the early returns below.
  struct Restore {
    XTextOnCurve* e;
    CurveFunctionSet set;
    int32_t reversed;
    double start, delta;
    ~Restore() {
      e->itsCurveFunctionSet = set;
      e->Reversed = reversed;
      e->StartT = start;
      e->DeltaT = delta;
    }
  } restore{this, saved, savedReversed, savedStart, savedDelta};
  CurveFunctionSet& f = itsCurveFunctionSet;
  f.Period = &PeriodTwoPi;
  f.FollowsBaseSteps = 1;
  f.StepRule = kStepRegularGrid;
  f.GridPhase = 0;
  // The baseline covers the whole curve in its natural direction. The offset and the reversal are
  // applied later by MakeTemporaryBasePath and would otherwise count twice.
  Reversed = 0;
  StartT = 0;
  DeltaT = 100;
  if (itsAncestor2 != nullptr) {
    f.NextParameter = &NextParameterCurveSup;
    f.WaveFormula = &NoWaveFormula;
    f.ComposeDerivatives = &ComposeDerivativesSup;
  } else {
    f.NextParameter = &NextParameterCurve;
    f.WaveFormula = &WaveFormulaPolygon;
    f.ComposeDerivatives = &EvaluateOnBases;
  }

  XElement_RecalcMemoryBuffers buffers;
  buffers.PrepareFor(this, 1);
  int64_t capacity = std::min<int64_t>(EstimatePointCount(nullptr), kMaxBaselineSegments) + 10;
  auto curve = std::make_unique<CurveDataObject>();
  curve->AllocateSegments(static_cast<int32_t>(capacity));
  int32_t written = 0;
  bool broken = false;
  double t = 0;
  double a[4];
  EvaluateCurvePoint(&buffers, 1, a, kSideStart, nullptr, t);
  while (true) {
    double next = itsCurveFunctionSet.NextParameter(this, &buffers, nullptr, t);
    // A step that does not advance jumps to the end, so the loop always finishes. The next line
    // rounds a step that almost reaches the end, which avoids a tiny last segment.
    if (!(next > t)) next = 1;
    if (next >= 1 - kEnd) next = 1;
    double b[4];
    EvaluateCurvePoint(&buffers, 1, b, kSideEnd, nullptr, next);
    if (written >= capacity) {
      // Past the limit, or when growing fails, the segments so far are kept as a path of the
      // element, but null is returned, so no text is set along them.
      if (written >= kMaxBaselineSegments || !curve->ResizeSegments(static_cast<int32_t>(capacity + 50))) {
        DebugMessage("BWAHAHAHA!!! Too many points in XTextOnCurve::RecalcBaselineCurve()", 1, 1);
        curve->SetSegmentCount(written);
        xPaintStyleObject pen;
        pen.SetUnlockedCopies(true);
        GetEffectivePaintStyle(&pen);
        auto kept = std::make_unique<SplinePoints>(this, 0, m, &pen);
        kept->SetMainCurve(curve.release(), false);
        kept->UpdateBounds(this, nullptr);
        NewSplineFromPoints(kept.release());
        return nullptr;
      }
      capacity += 50;
    }
    PathSegment* segments = curve->GetSegments();
    PathSegment& s = segments[written];
    s = PathSegment{};
    // A cubic's control points lie a third of the step along the derivative at each end. From t =
    // 0.2 to 0.5 the third is 0.1, so a derivative of (30, 0) puts the first control point 3 to
    // the right of the start.
    const double dt = (next - t) / 3;
    s.p0 = {a[0], a[1]};
    s.p1 = {a[0] + a[2] * dt, a[1] + a[3] * dt};
    s.p3 = {b[0], b[1]};
    s.p2 = {b[0] - b[2] * dt, b[1] - b[3] * dt};
    if (written > 0) {
      const PathSegment& previous = segments[written - 1];
      // The two sides of a parameter can give different points. Such a jump is only noted here;
      // the missing segments are added once the curve is complete.
      if (std::abs(previous.p3.x - s.p0.x) > kEnd || std::abs(previous.p3.y - s.p0.y) > kEnd) broken = true;
    }
    ++written;
    if (next >= 1) break;
    if (stopAllowed && IsDocumentStopRequested(document)) {
      *result = 1;
      return nullptr;
    }
    t = next;
    // The start is evaluated afresh from its own side rather than copied from b, otherwise a break
    // would go unnoticed.
    EvaluateCurvePoint(&buffers, 1, a, kSideStart, nullptr, t);
  }
  curve->SetSegmentCount(written);
  PointCount = written;
  if (broken) PointCount = curve->CheckAddSegmentsForBreaks();
  curve->CloseCurve(Closed, kEnd);
  xPaintStyleObject pen;
  pen.SetUnlockedCopies(true);
  GetEffectivePaintStyle(&pen);
  auto path = std::make_unique<SplinePoints>(this, 0, m, &pen);
  path->SetMainCurve(curve.release(), false);
  const XElement* owner = itsAncestor2 != nullptr ? this : itsAncestor;
  const int32_t sampled = path->CreateOfImageForElement(this, imageElement, owner, false, stopAllowed, document);
  if (sampled != 0) {
    *result = sampled;
    return nullptr;
  }
  path->UpdateBounds(this, nullptr);
  return path.release();
}

// Glyph lines are rebuilt even when there is no baseline, so the cache matches the settings; only
// the placement is skipped.
int32_t XTextOnCurve::RecalcCurveItself(const XElement* imageElement, int32_t m, bool stopAllowed) {
  int32_t result = 0;
  SplinePoints* baseline = RecalcBaselineCurve(
      imageElement, m == kTextPreviewPathKind ? kBaselinePreviewPathKind : kBaselinePathKind, stopAllowed, &result);
  CompoundSplineObject* compound = nullptr;
  if (baseline != nullptr) {
    compound = NewSplineFromPoints(baseline);
    if (compound != nullptr) compound->SetMode(kBaselineCompoundMode);
    // The widest place of the baseline sets the nominal size: a width of 20 at 150 percent gives
    // 30. This has to precede the building of the glyph lines and MakeSettings, which both use the
    // size.
    if (TextFontSizeType == 1) TextFontSize = baseline->GetMaxStrokeWidth(1) * TextFontSizeScale / 100;
  }
  BuildGlyphLinesHook();
  if (baseline == nullptr || compound == nullptr || result != 0) return result;
  const TextOnCurveSettings settings = MakeSettings();
  void* block = NewBlock(sizeof settings);
  ThrowIfNull(block);
  std::memcpy(block, &settings, sizeof settings);
  compound->SetDataBlock(block);
  DisposeBlock(block);
  return LayoutTextOnCurve(compound->itsDataBlock, this, m, stopAllowed, GetDocument(), baseline, 0, compound);
}

// Brings TextRepeats, and for text between two ancestors the size and its percentage, in line with
// the current curve. The baseline is computed only for measuring and is freed at the end.
void XTextOnCurve::UpdateAutomaticRepeats() {
  if (TextRepeats_Auto != 0) TextRepeats = 1;
  int32_t result = 0;
  std::unique_ptr<SplinePoints> baseline(RecalcBaselineCurve(nullptr, kBaselinePreviewPathKind, false, &result));
  if (baseline == nullptr) return;
  double L = 0;
  std::unique_ptr<XBase> base = MakeTemporaryBasePath(baseline.get(), StartT, Reversed, &L);
  if (!(L > 0)) return;
  const double width = baseline->GetMaxStrokeWidth(1);
  if (itsText != nullptr && !itsText->IsEmpty() && itsAncestor2 != nullptr) {
    // Keeps size and percentage describing the same text: size 5 on a width of 20 gives 25
    // percent, and 25 percent of 20 gives 5 again.
    if (TextFontSizeType == 0 && width > 0) TextFontSizeScale = TextFontSize / width * 100;
    if (TextFontSizeType == 1) TextFontSize = width * TextFontSizeScale / 100;
  }
  BuildGlyphLinesHook();
  if (itsGlyphsSet == nullptr || itsGlyphsSet->GetGlyphCount() == 0) return;
  if (TextLineSpacing_Option != 1 && TextRepeats_Auto == 0) return;
  // The start offset and alignment are not filled in: FitRepeats does not read them, and L already
  // allows for the offset.
  GlyphLayoutParams q;
  const TextOnCurveSettings s = MakeSettings();
  q.set = itsGlyphsSet;
  q.reference1 = itsReference[0];
  q.reference2 = itsReference[1];
  q.fontSize = s.fontSize;
  q.fontSizeScale = s.fontSizeScale;
  q.fontSizeType = s.fontSizeType;
  q.charRotation = s.charRotation;
  q.tracking = s.tracking;
  q.lineSpacing = s.lineSpacing;
  q.lineSpacingOption = s.lineSpacingOption;
  q.repeatsAuto = s.repeatsAuto;
  q.repeats = s.repeats;
  const bool closed = base->itsBasePath != nullptr && base->itsBasePath->itsClosed != 0;
  // Only the number of copies is kept, written straight into TextRepeats; the fitted gap is
  // dropped, since each layout computes it again.
  FitRepeats(&q, &TextRepeats, closed, GetLineSpacingForLayout(), L);
}

// Returns the address of the field a law drives, or null when the element has no such field. The
// pointer leads into the element, so it must not outlive it, and writing through it does not by
// itself start a recalculation.
double* TextKindLawField(XElement* owner, int32_t law) {
  auto* text = CheckedCast<XTextCommon>(owner);
  if (text == nullptr) return nullptr;
  switch (law) {
    case kSetkaLawFontSize:
      return &text->TextFontSize;
    case kSetkaLawCharTrackingEm:
      return &text->TextCharTrackingEm;
    case kSetkaLawCharTracking:
      return &text->TextCharTracking;
    case kSetkaLawCharRotation:
      return &text->TextCharRotation;
    case kSetkaLawFontLineEm:
      return &text->TextLineSpacingEm;
    case kSetkaLawFontLine:
      return &text->TextLineSpacing;
    case kSetkaLawBaselineOffset:
      return &text->TextBaselineOffset;
    default:
      break;
  }
  // The remaining laws belong to text along a curve; straight text gets null for them.
  auto* curve = CheckedCast<XTextOnCurve>(owner);
  if (curve == nullptr) return nullptr;
  if (law == kSetkaLawTextRepeats) return &curve->TextRepeats;
  if (law == kSetkaLawFontSizeScale) return &curve->TextFontSizeScale;
  return nullptr;
}
