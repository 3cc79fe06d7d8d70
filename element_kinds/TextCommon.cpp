// The text engine: settings, records and copies of a text element, the
// layout of its string into glyph outlines of the installed fonts, the
// reference glyphs and the placement of one glyph.
#include "element_kinds/TextCommon.h"

#include <atomic>
#include <cmath>
#include <memory>
#include <optional>
#include <unordered_map>

#include "colour/PaintStyle.h"
#include "elements/ElementRecord.h"
#include "elements/Summaries.h"
#include "foundation/AppServices.h"
#include "foundation/Errors.h"
#include "foundation/MemBlock.h"
#include "foundation/PtrArray.h"
#include "foundation/StringHandler.h"
#include "geometry/CompoundSpline.h"
#include "geometry/PathSegment.h"
#include "geometry/SplinePoints.h"

SPIRELLE_REGISTER_CLASS(XTextCommon, XElement)

namespace {

std::atomic<bool (*)()> gShowInvisibles{nullptr};

constexpr double kPi = 3.14159265358979323846;

// The reference glyphs are always laid out with this font.
constexpr const char* kReferenceFontName = "Helvetica";

// The named font at the size; else the small system font, *found 0.
host::GlyphFont FontForLayout(const xCFStringHandler* name, double size, bool* found) {
  // MakeFontByName, with the configuration's answers kept per name.
  host::Font font;
  if (name != nullptr && !name->IsEmpty() && size > 0) {
    if (std::optional<host::Font> f = host::FontByNameKept(name->GetCFString().ToUTF8(), size)) font = *f;
  }
  host::GlyphFont g = host::GlyphFont::ForFont(font);
  *found = static_cast<bool>(g);
  if (!g) g = host::GlyphFont::ForFont(host::Font::System(host::kSmallSystemFontSize));
  return g;
}

// The string split into lines: CR LF and lone CR become LF, TAB a blank; a
// text ending in LF has an empty last line.
std::vector<std::u16string> SplitLines(const xCFStringHandler* text) {
  std::vector<std::u16string> lines(1);
  if (text == nullptr) return lines;
  const host::UnicodeString& s = text->GetCFString();
  const char16_t* u = s.Units();
  const int32_t n = s.Length();
  for (int32_t i = 0; u != nullptr && i < n; ++i) {
    char16_t c = u[i];
    if (c == u'\r') {
      if (i + 1 < n && u[i + 1] == u'\n') ++i;
      c = u'\n';
    }
    if (c == u'\n') {
      lines.emplace_back();
      continue;
    }
    lines.back().push_back(c == u'\t' ? u' ' : c);
  }
  return lines;
}

XGlyph* NewGlyph(int32_t kind, double startX, double endX, double ascender) {
  auto* g = new XGlyph();
  g->SetGlyphInfo(kind, startX, endX, ascender);
  return g;
}

}  // namespace

void InstallShowInvisibleCharactersQuestion(bool (*question)()) { gShowInvisibles.store(question); }

bool ShowInvisibleCharacters() {
  auto q = gShowInvisibles.load();
  return q != nullptr && q();
}

void ReleaseGlyphLines(GlyphLinesResult* r) {
  if (r == nullptr || r->owned == 0) return;
  delete r->set;
  r->set = nullptr;
  for (XGlyph*& g : r->reference) {
    delete g;
    g = nullptr;
  }
}

// ---------------------------------------------------------------------------
// Construction, settings and records

XTextCommon::XTextCommon()
    : itsText(nullptr),
      itsFontName(nullptr),
      TextFontSize(12),
      FontFound(1),
      TextCharTrackingUnitsType(0),
      TextCharTrackingEm(0),
      TextCharTracking(0),
      TextCharRotation(0),
      TextHorAlignment(0),
      TextLineSpacing_UnitsType(0),
      TextLineSpacing_Option(1),
      TextLineSpacingEm(120),
      TextLineSpacing(0),
      TextBaselineOffset_Type(0),
      TextBaselineOffset(0),
      itsGlyphsSet(nullptr),
      itsReference{nullptr, nullptr, nullptr} {
  XTextCommon::InitTextDefaults();
}

XTextCommon::~XTextCommon() {
  delete itsText;
  delete itsFontName;
  XTextCommon::DeleteGlyphsSet();
  XTextCommon::DeleteReferenceGlyphs();
}

void XTextCommon::InitTextDefaults() {
  if (itsText == nullptr) itsText = new xCFStringHandler();
  itsText->SetResString(2022, 102);
  if (itsFontName == nullptr) itsFontName = new xCFStringHandler();
  itsFontName->SetResString(2022, 103);
  TextFontSize = 12;
  FontFound = 1;
  TextCharTrackingUnitsType = 0;
  TextCharTrackingEm = 0;
  TextCharTracking = 0;
  TextCharRotation = 0;
  TextHorAlignment = 0;
  TextLineSpacing_UnitsType = 0;
  TextLineSpacing_Option = 1;
  TextLineSpacingEm = 120;
  TextLineSpacing = 0;
  TextBaselineOffset_Type = 0;
  TextBaselineOffset = 0;
  if (itsPaintStyle != nullptr) {
    itsPaintStyle->itsPaintType = kPaintFill;
    if (itsPaintStyle->itsFillPaint == nullptr) itsPaintStyle->itsFillPaint = new xGradient_or_xColor();
    delete itsPaintStyle->itsStrokePaint;
    itsPaintStyle->itsStrokePaint = nullptr;
    itsPaintStyle->itsThickness = 0.1;
  }
}

void XTextCommon::DeleteGlyphsSet() {
  delete itsGlyphsSet;
  itsGlyphsSet = nullptr;
}

void XTextCommon::DeleteReferenceGlyphs() {
  for (XGlyph*& g : itsReference) {
    delete g;
    g = nullptr;
  }
}

void XTextCommon::SetFromElementRecord(const ElementTransferRecord* r) {
  XElement::SetFromElementRecord(r);
  if (r == nullptr) return;
  if (r->itsText != nullptr) {
    if (itsText == nullptr) itsText = new xCFStringHandler();
    itsText->Assign(r->itsText.get());
  } else if (itsText != nullptr) {
    itsText->Clear();
  }
  if (r->itsFontName != nullptr) {
    if (itsFontName == nullptr) itsFontName = new xCFStringHandler();
    itsFontName->Assign(r->itsFontName.get());
  }
  TextFontSize = r->TextFontSize;
  TextCharTrackingUnitsType = r->TextCharTrackingUnitsType;
  TextCharTrackingEm = r->TextCharTrackingEm;
  TextCharTracking = r->TextCharTracking;
  TextCharRotation = r->TextCharRotation;
  TextHorAlignment = r->TextHorAlignment;
  TextLineSpacing_UnitsType = r->TextLineSpacing_UnitsType;
  TextLineSpacing_Option = r->TextLineSpacing_Option;
  TextLineSpacingEm = r->TextLineSpacingEm;
  TextLineSpacing = r->TextLineSpacing;
  TextBaselineOffset_Type = r->TextBaselineOffset_Type;
  TextBaselineOffset = r->TextBaselineOffset;
  // The record carries no layout: the cache is rebuilt by the next
  // recalculation.
  DeleteGlyphsSet();
  DeleteReferenceGlyphs();
}

void XTextCommon::FillElementRecord(ElementTransferRecord* r, bool all) const {
  XElement::FillElementRecord(r, all);
  if (r == nullptr) return;
  r->itsText = itsText != nullptr ? std::make_unique<xCFStringHandler>(*itsText) : nullptr;
  r->itsFontName = itsFontName != nullptr ? std::make_unique<xCFStringHandler>(*itsFontName) : nullptr;
  r->TextFontSize = TextFontSize;
  r->TextCharTrackingUnitsType = TextCharTrackingUnitsType;
  r->TextCharTrackingEm = TextCharTrackingEm;
  r->TextCharTracking = TextCharTracking;
  r->TextCharRotation = TextCharRotation;
  r->TextHorAlignment = TextHorAlignment;
  r->TextLineSpacing_UnitsType = TextLineSpacing_UnitsType;
  r->TextLineSpacing_Option = TextLineSpacing_Option;
  r->TextLineSpacingEm = TextLineSpacingEm;
  r->TextLineSpacing = TextLineSpacing;
  r->TextBaselineOffset_Type = TextBaselineOffset_Type;
  r->TextBaselineOffset = TextBaselineOffset;
}

void XTextCommon::CopyParametersFrom(const XElement* other, int32_t copyMode) {
  if (other == nullptr || other == this) return;
  XElement::CopyParametersFrom(other, copyMode);
  CopyTextSettingsFrom(other);
  UpdateSummaries();
}

void XTextCommon::CopyTextSettingsFrom(const XElement* other) {
  const XTextCommon* t = CheckedCast<const XTextCommon>(other);
  if (t == nullptr || t == this) return;
  if (t->itsText != nullptr) {
    if (itsText == nullptr) itsText = new xCFStringHandler();
    itsText->Assign(t->itsText);
  } else if (itsText != nullptr) {
    itsText->Clear();
  }
  if (t->itsFontName != nullptr) {
    if (itsFontName == nullptr) itsFontName = new xCFStringHandler();
    itsFontName->Assign(t->itsFontName);
  }
  TextFontSize = t->TextFontSize;
  FontFound = t->FontFound;
  TextCharTrackingUnitsType = t->TextCharTrackingUnitsType;
  TextCharTrackingEm = t->TextCharTrackingEm;
  TextCharTracking = t->TextCharTracking;
  TextCharRotation = t->TextCharRotation;
  TextHorAlignment = t->TextHorAlignment;
  TextLineSpacing_UnitsType = t->TextLineSpacing_UnitsType;
  TextLineSpacing_Option = t->TextLineSpacing_Option;
  TextLineSpacingEm = t->TextLineSpacingEm;
  TextLineSpacing = t->TextLineSpacing;
  TextBaselineOffset_Type = t->TextBaselineOffset_Type;
  TextBaselineOffset = t->TextBaselineOffset;
  DeleteGlyphsSet();
  if (t->itsGlyphsSet != nullptr) itsGlyphsSet = new XGlyphsSet(*t->itsGlyphsSet);
  DeleteReferenceGlyphs();
  for (int k = 0; k < 3; ++k)
    if (t->itsReference[k] != nullptr) itsReference[k] = new XGlyph(*t->itsReference[k]);
}

namespace {

bool SameText(const xCFStringHandler* a, const xCFStringHandler* b) {
  const bool ea = a == nullptr || a->IsEmpty(), eb = b == nullptr || b->IsEmpty();
  if (ea || eb) return ea == eb;
  return a->IsEqualTo(b);
}

// Missing on this side: compared from the other side against null.
template <class T>
bool SameLayout(const T* a, const T* b) {
  if (a != nullptr) return a->IsEqual(b);
  if (b != nullptr) return b->IsEqual(nullptr);
  return true;
}

}  // namespace

bool XTextCommon::CompareParameters(const XElement* other, ElementDifference* report) const {
  if (!XElement::CompareParameters(other, report)) return false;
  const XTextCommon* t = CheckedCast<const XTextCommon>(other);
  if (t == nullptr) return true;
  if (!SameText(itsText, t->itsText) || !SameText(itsFontName, t->itsFontName) ||
      TextCharTrackingUnitsType != t->TextCharTrackingUnitsType || TextCharTrackingEm != t->TextCharTrackingEm ||
      TextCharTracking != t->TextCharTracking || TextCharRotation != t->TextCharRotation ||
      TextHorAlignment != t->TextHorAlignment || TextLineSpacing_UnitsType != t->TextLineSpacing_UnitsType ||
      TextLineSpacing_Option != t->TextLineSpacing_Option || TextLineSpacingEm != t->TextLineSpacingEm ||
      TextLineSpacing != t->TextLineSpacing || TextBaselineOffset_Type != t->TextBaselineOffset_Type ||
      TextBaselineOffset != t->TextBaselineOffset) {
    return false;
  }
  if (!SameLayout(itsGlyphsSet, t->itsGlyphsSet)) return false;
  for (int k = 0; k < 3; ++k)
    if (!SameLayout(itsReference[k], t->itsReference[k])) return false;
  // A non-empty text without a layout always counts as changed.
  if (itsGlyphsSet == nullptr && TextFontSize != 0 && itsText != nullptr && !itsText->IsEmpty()) return false;
  return true;
}

bool XTextCommon::IsText() const { return true; }
bool XTextCommon::IsOpenPath() const { return true; }
int32_t XTextCommon::EstimatePointCount(const LineWidthRecord* /*record*/) { return 0; }

void XTextCommon::UpdateShortSummary() {
  xCFStringHandler text;
  if (itsText != nullptr) text.Assign(itsText);
  AssignSummary(&ShortSummary, text);
}

void XTextCommon::UpdateLongSummary() {
  if (itsAncestor2 != nullptr) {
    XElement::UpdateLongSummary();
    return;
  }
  xCFStringHandler text;
  if (itsFontName != nullptr) text.Assign(itsFontName);
  text.AppendSpace();
  FormatParameterValue(&text, kSummaryPlain, kSummarySeparatorNever, TextFontSize);
  AssignSummary(&LongSummary, text);
}

// ---------------------------------------------------------------------------
// Spacing and tracking

double XTextCommon::GetLineSpacing() const {
  return TextLineSpacing_UnitsType != 0 ? TextLineSpacing : TextLineSpacingEm * TextFontSize / 100;
}
double XTextCommon::GetLineSpacingEm() const {
  if (TextLineSpacing_UnitsType == 0) return TextLineSpacingEm;
  return TextFontSize != 0 ? TextLineSpacing * 100 / TextFontSize : 0;
}
double XTextCommon::GetLineSpacingForLayout() const { return GetLineSpacing(); }
double XTextCommon::GetCharTracking() const {
  return TextCharTrackingUnitsType != 0 ? TextCharTracking : TextCharTrackingEm * TextFontSize / 1000;
}
double XTextCommon::GetCharTrackingEm() const {
  if (TextCharTrackingUnitsType == 0) return TextCharTrackingEm;
  return TextFontSize != 0 ? TextCharTracking * 1000 / TextFontSize : 0;
}
double XTextCommon::GetCharTrackingForLayout() const { return GetCharTracking(); }

// ---------------------------------------------------------------------------
// Layout

XGlyph* XTextCommon::MakeGlyph(const std::vector<host::OutlineElement>& path, int32_t kind, double startX,
                               double endX, double ascender) {
  XGlyph* glyph = NewGlyph(kind, startX, endX, ascender);
  const size_t total = path.size();
  if (total == 0) return glyph;
  XOutlinePoint* points = nullptr;
  int32_t j = 0;
  auto start = [&](size_t room) {
    points = static_cast<XOutlinePoint*>(NewBlock(static_cast<int64_t>(room) * sizeof(XOutlinePoint)));
    ThrowIfNull(points);
    j = 0;
  };
  auto finish = [&] {
    if (points == nullptr) return;
    if (j < 2) {
      DisposeBlock(points);
    } else {
      auto* contour = new XGlyphPath(points, j);
      contour->MergeCoincidentPoints();
      glyph->AddPath(contour);
    }
    points = nullptr;
    j = 0;
  };
  auto append = [&](PathPoint anchor, PathPoint in, PathPoint out) {
    if (points == nullptr) start(total);
    points[j++] = XOutlinePoint{anchor, in, out, -1};
  };
  start(total);
  for (size_t k = 0; k < total; ++k) {
    const host::OutlineElement& e = path[k];
    const PathPoint p0{e.x[0], e.y[0]};
    switch (e.op) {
      case host::OutlineOp::kMoveTo:
        if (k + 1 == total) break;
        finish();
        start(total - k);
        append(p0, p0, p0);
        break;
      case host::OutlineOp::kLineTo:
        append(p0, p0, p0);
        break;
      case host::OutlineOp::kCurveTo: {
        if (j > 0) points[j - 1].out = p0;
        const PathPoint end{e.x[2], e.y[2]};
        append(end, PathPoint{e.x[1], e.y[1]}, end);
        break;
      }
      case host::OutlineOp::kClose:
        if (j >= 2 && (points[0].anchor.x != points[j - 1].anchor.x || points[0].anchor.y != points[j - 1].anchor.y)) {
          const PathPoint first = points[0].anchor;
          append(first, first, first);
        }
        break;
    }
  }
  finish();
  return glyph;
}

void XTextCommon::BuildReferenceGlyphs(GlyphLinesResult* r, double z) {
  if (r == nullptr) DeleteReferenceGlyphs();
  if (!(z > 0)) return;
  xCFStringHandler reference;
  reference.AppendResString(3002, 45);
  reference.AppendResString(3002, 44);
  reference.AppendResString(3002, 5);
  xCFStringHandler name;
  name.SetCFString(host::UnicodeString(kReferenceFontName));
  bool found = false;
  host::GlyphFont font = FontForLayout(&name, z, &found);
  if (!font) return;
  const double A = font.GetMetrics().ascender;
  const host::UnicodeString& s = reference.GetCFString();
  const std::vector<uint32_t> glyphs = font.ShapeLine(s.Units(), static_cast<size_t>(s.Length()));
  XGlyph* out[3] = {nullptr, nullptr, nullptr};
  int index = 0;
  for (uint32_t g : glyphs) {
    if (g == 0) continue;
    if (index >= 3) break;
    std::vector<host::OutlineElement> path;
    const double end = font.AppendOutline(g, 0, -A, &path);
    XGlyph* glyph = MakeGlyph(path, kGlyphOutline, 0, end, A);
    if (glyph->GetPathCount() == 0) {
      delete glyph;
    } else {
      if (index == 0) glyph->SetGlyphCode(kGlyphBlank);
      if (index == 1) glyph->SetGlyphCode(kGlyphLineEnd);
      out[index] = glyph;
    }
    ++index;
  }
  for (int k = 0; k < 3; ++k) {
    if (r != nullptr) {
      r->reference[k] = out[k];
    } else {
      itsReference[k] = out[k];
    }
  }
}

void XTextCommon::BuildGlyphLines(GlyphLinesResult* r, double z) {
  if (r == nullptr) DeleteGlyphsSet();
  BuildReferenceGlyphs(r, z);
  FontFound = 1;
  if (!(z > 0) || !std::isfinite(z)) {
    AfterLayoutHook(nullptr);
    return;
  }
  bool found = false;
  host::GlyphFont font = FontForLayout(itsFontName, z, &found);
  if (!found) FontFound = 0;
  // With no face at all the metrics stay 0 and every line holds its
  // line-end glyph alone.
  const host::FaceMetrics metrics = font.GetMetrics();
  const double A = metrics.ascender, D = metrics.descender, X = metrics.xHeight;
  auto set = std::make_unique<XGlyphsSet>();
  // Each glyph number is drawn once, at pen 0, with its flattening steps
  // measured; every use is a copy moved to its pen (the same sums as a
  // glyph drawn at its pen).
  std::unordered_map<uint32_t, std::unique_ptr<XGlyph>> drawn;
  std::vector<host::OutlineElement> path;
  for (const std::u16string& text : SplitLines(itsText)) {
    auto line = std::make_unique<XGlyphsLine>();
    double pen = 0;
    if (!text.empty() && font) {
      for (uint32_t g : font.ShapeLine(text.data(), text.size())) {
        if (g == 0) continue;
        std::unique_ptr<XGlyph>& shape = drawn[g];
        if (shape == nullptr) {
          path.clear();
          const double advance = font.AppendOutline(g, 0, -A, &path);
          if (!path.empty()) {
            shape.reset(MakeGlyph(path, kGlyphOutline, 0, advance, A));
            if (shape->GetPathCount() == 0) shape.reset();
          }
          if (shape == nullptr) shape.reset(NewGlyph(kGlyphBlank, 0, advance, A));
          xBoundsRect measured{1, 1, -1, -1};
          shape->UnionPathBounds(&measured);
        }
        const double after = pen + shape->itsEndX;
        XGlyph* glyph = new XGlyph(*shape);
        glyph->itsStartX = pen;
        glyph->itsEndX = after;
        for (int32_t k = 1; k <= glyph->GetPathCount(); ++k) {
          XGlyphPath* contour = glyph->GetPath(k);
          for (int32_t j = 0; j < contour->GetCount(); ++j) {
            XOutlinePoint& p = contour->itsPoints[j];
            p.anchor.x += pen;
            p.in.x += pen;
            p.out.x += pen;
          }
        }
        line->AddGlyph(glyph);
        pen = after;
      }
    }
    line->AddGlyph(NewGlyph(kGlyphLineEnd, pen, pen, A));
    line->itsAscender = A;
    line->itsDescender = D;
    line->itsXHeight = X;
    line->itsWidth = pen;
    set->AddLine(line.release());
  }
  AfterLayoutHook(set.get());
  if (r != nullptr) {
    r->set = set.release();
  } else {
    itsGlyphsSet = set.release();
  }
}

void XTextCommon::BuildGlyphLinesHook() { BuildGlyphLines(nullptr, TextFontSize); }

void XTextCommon::GetGlyphLines(GlyphLinesResult* r, double z) {
  if (r == nullptr) return;
  if (itsGlyphsSet != nullptr && z == TextFontSize) {
    r->set = itsGlyphsSet;
    for (int k = 0; k < 3; ++k) r->reference[k] = itsReference[k];
    r->owned = 0;
    return;
  }
  *r = GlyphLinesResult{};
  BuildGlyphLines(r, z);
  r->owned = 1;
}

void XTextCommon::AfterLayoutHook(XGlyphsSet* /*set*/) {}

// ---------------------------------------------------------------------------
// Placing one glyph

CompoundSplineObject* MakeGlyphSplines(int32_t m, int32_t* outFlag, const XGlyph* g, const xPaintStyleObject* pen,
                                       const GlyphLayoutParams* q, double c, double px, double py, double A, double D,
                                       double X, double h, const XElement* owner, bool scale) {
  if (q == nullptr || pen == nullptr || g == nullptr) return nullptr;
  const double top = q->set != nullptr ? q->set->itsTop : 0;
  const double bottom = q->set != nullptr ? q->set->itsBottom : 0;
  const XGlyph* glyph = g;
  const xPaintStyleObject* style = pen;
  xPaintStyleObject filled;
  bool replaced = false;
  if (m == kTextPreviewPathKind && (g->itsKind == kGlyphBlank || g->itsKind == kGlyphLineEnd) &&
      ShowInvisibleCharacters()) {
    glyph = g->itsKind == kGlyphBlank ? q->reference1 : q->reference2;
    if (glyph == nullptr) return nullptr;
    filled.SetUnlockedCopies(true);
    filled.CopyFrom(pen);
    filled.itsPaintType = kPaintFill;
    style = &filled;
    replaced = true;
  }
  if (glyph->GetPathCount() == 0) return nullptr;

  const double cx = (glyph->itsStartX + glyph->itsEndX) / 2;
  const bool scaling = scale && h > 0;
  const double s = scaling && bottom != top ? h / (bottom - top) : 0;
  double V = A, W = A / 2;
  switch (q->baselineOffsetType) {
    case 1:
      V = 0;
      W = A / 2;
      break;
    case 2:
      V = A - D;
      W = (A - D) / 2;
      break;
    case 3:
      V = q->fontSize / 2;
      W = (A - D) / 2;
      break;
    case 4:
      V = A - X / 2;
      W = (A - D) / 2;
      break;
    case 5:
      V = -bottom;
      W = -(top + bottom) / 2;
      break;
    case 6:
      V = -(top + bottom) / 2;
      W = V;
      break;
    case 7:
      V = -top;
      W = -(top + bottom) / 2;
      break;
    default:
      break;
  }
  const double r = q->charRotation * kPi / 180;
  const double cr = std::cos(r), sr = std::sin(r), cc = std::cos(c), sc = std::sin(c);
  auto place = [&](PathPoint p) {
    double x = p.x - cx, y = p.y;
    if (scaling) {
      x *= s;
      y = (y - bottom) * s + h / 2;
    } else {
      y += W;
    }
    const double rx = x * cr - y * sr, ry = x * sr + y * cr;
    x = rx;
    y = ry;
    if (!scaling) y += V - W;
    return PathPoint{x * cc - y * sc + px, x * sc + y * cc + py};
  };

  CompoundSplineObject* compound = nullptr;
  for (int32_t k = 1; k <= glyph->GetPathCount(); ++k) {
    const XGlyphPath* contour = glyph->GetPath(k);
    if (contour == nullptr || contour->GetCount() < 2) continue;
    const int32_t n = contour->GetCount() - 1;
    auto path = std::make_unique<SplinePoints>(owner, n, m, style);
    PathSegment* segments = path->GetSegments(1);
    for (int32_t i = 1; i <= n; ++i) {
      const XOutlinePoint& a = contour->itsPoints[i - 1];
      const XOutlinePoint& b = contour->itsPoints[i];
      PathSegment& seg = segments[i - 1];
      seg = PathSegment{};
      seg.p0 = place(a.anchor);
      seg.p1 = place(a.out);
      seg.p2 = place(b.in);
      seg.p3 = place(b.anchor);
    }
    path->SetSegmentCount(n, 1);
    path->CloseCurve(-1, 1, 1e-10);
    if (compound == nullptr) {
      compound = new CompoundSplineObject(path->GetPen());
      if (replaced) compound->SetMode(kReferenceGlyphCompoundMode);
    }
    compound->AppendPath(path.release());
  }
  if (outFlag != nullptr) *outFlag = 0;
  return compound;
}
