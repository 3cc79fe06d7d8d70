// The text engine: settings, records and copies of a text element, the
// layout of its string into glyph outlines of the installed fonts, the
// reference glyphs and the placement of one glyph.
#include "element_kinds/TextCommon.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "colour/PaintStyle.h"
#include "elements/ElementRecord.h"
#include "elements/Summaries.h"
#include "foundation/AppServices.h"
#include "foundation/Errors.h"
#include "foundation/MemBlock.h"
#include "foundation/Numbers.h"
#include "foundation/PtrArray.h"
#include "foundation/StringHandler.h"
#include "geometry/CompoundSpline.h"
#include "geometry/PathSegment.h"
#include "geometry/SplinePoints.h"

// Turns a string into cached glyph outlines and, in a separate step, turns one of those glyphs
// into spline paths. BuildGlyphLines splits the text, draws each distinct glyph number once at pen
// 0 and places moved copies along lines that all start at x 0; the tree is kept in itsGlyphsSet or
// handed out through a GlyphLinesResult. GetGlyphLines lends the cache when the size matches and
// otherwise builds a set that ReleaseGlyphLines must free. MakeGlyphSplines then scales or shifts,
// rotates and moves a glyph using the parameters its caller supplies. Loading a record drops the
// cached layout, while copying from another text duplicates it.
SPIRELLE_REGISTER_CLASS(XTextCommon, XElement)

namespace {

// Null until a question is installed, and ShowInvisibleCharacters then answers false.
std::atomic<bool (*)()> gShowInvisibles{nullptr};

constexpr double kPi = 3.14159265358979323846;

// The reference glyphs are always laid out with this font.
constexpr const char* kReferenceFontName = "Helvetica";

// The named font at the size; else the small system font, *found 0.
host::GlyphFont FontForLayout(const xCFStringHandler* name, double size, bool* found) {
  // MakeFontByName, with the configuration's answers kept per name.
  host::Font font;
  // A missing or empty name, or a size that is not above 0, skips the lookup, so the
  // default-constructed font goes on to the face test below.
  if (name != nullptr && !name->IsEmpty() && size > 0) {
    if (std::optional<host::Font> f = host::FontByNameKept(name->GetCFString().ToUTF8(), size)) font = *f;
  }
  host::GlyphFont g = host::GlyphFont::ForFont(font);
  *found = static_cast<bool>(g);
  // *found was taken before this line, so a text drawn with the substituted system face still
  // reports its own font as not found. The substitute has the small system size, not the size
  // asked for.
  if (!g) g = host::GlyphFont::ForFont(host::Font::System(host::kSmallSystemFontSize));
  return g;
}

// The string split into lines: CR LF and lone CR become LF, TAB a blank; a
// text ending in LF has an empty last line.
std::vector<std::u16string> SplitLines(const xCFStringHandler* text) {
  // Starting with one empty line means the result is never empty: a null or empty text gives one
  // line. For example, "a", CR LF, "b", CR, "c", LF gives the four lines "a", "b", "c" and "".
  std::vector<std::u16string> lines(1);
  if (text == nullptr) return lines;
  const host::UnicodeString& s = text->GetCFString();
  const char16_t* u = s.Units();
  const int32_t n = s.Length();
  for (int32_t i = 0; u != nullptr && i < n; ++i) {
    char16_t c = u[i];
    if (c == u'\r') {
      // Stepping over the LF makes the pair count as one break; without it every CR LF would add
      // an empty line.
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

// The caller owns the returned glyph, which has no contours yet.
XGlyph* NewGlyph(int32_t kind, double startX, double endX, double ascender) {
  auto* g = new XGlyph();
  g->SetGlyphInfo(kind, startX, endX, ascender);
  return g;
}

}  // namespace

void InstallShowInvisibleCharactersQuestion(bool (*question)()) { gShowInvisibles.store(question); }

bool ShowInvisibleCharacters() {
  // The pointer is read once into a local, so the null test and the call use the same value even
  // when another thread installs a different question in between.
  auto q = gShowInvisibles.load();
  return q != nullptr && q();
}

// A borrowed result (owned 0) is left alone because its pointers belong to the text element's
// cache. The pointers of an owned result are nulled after deletion, so a second call does no harm.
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
  // The initialiser list leaves both strings null, and this call allocates them. The qualified
  // name makes plain that no override of a derived class runs during construction.
  XTextCommon::InitTextDefaults();
}

XTextCommon::~XTextCommon() {
  delete itsText;
  delete itsFontName;
  // Both calls are qualified because the derived part of the object is already gone when this
  // destructor runs.
  XTextCommon::DeleteGlyphsSet();
  XTextCommon::DeleteReferenceGlyphs();
}

// Allocates the two strings only when they are missing, so it serves the constructor as well as a
// later reset. Only settings and paint are reset; the cached layout and reference glyphs stay as
// they are.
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
  // Text starts out filled and without a stroke paint: the fill paint is made sure of and the
  // stroke paint is disposed of. An element without a paint style skips this.
  if (itsPaintStyle != nullptr) {
    itsPaintStyle->itsPaintType = kPaintFill;
    itsPaintStyle->EnsurePaint(&itsPaintStyle->itsFillPaint);
    itsPaintStyle->DisposePaint(&itsPaintStyle->itsStrokePaint);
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
  // A record without a text empties the element's text, whereas a record without a font name,
  // below, leaves the current name in place.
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

// The record receives its own copies of both strings, so it stays valid when the element changes
// or is deleted. The flag all matters only to the base operation here.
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
  // The summaries are built from the text, font name and size, so they are refreshed only after
  // those have been copied.
  UpdateSummaries();
}

// Does nothing when the other element is not a text. Unlike loading from a record, this also takes
// over the finished layout together with FontFound, which describes that layout.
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
  // The own layout is deleted before its pointer is overwritten. Set and reference glyphs are
  // copied as new objects, because each element deletes its own in its destructor and must not
  // share them.
  DeleteGlyphsSet();
  if (t->itsGlyphsSet != nullptr) itsGlyphsSet = new XGlyphsSet(*t->itsGlyphsSet);
  DeleteReferenceGlyphs();
  for (int k = 0; k < 3; ++k)
    if (t->itsReference[k] != nullptr) itsReference[k] = new XGlyph(*t->itsReference[k]);
}

namespace {

// A null string and an empty one count as the same text: null against "" gives true, "" against
// "A" gives false. Only two non-empty strings reach IsEqualTo.
bool SameText(const xCFStringHandler* a, const xCFStringHandler* b) {
  const bool ea = a == nullptr || a->IsEmpty(), eb = b == nullptr || b->IsEmpty();
  if (ea || eb) return ea == eb;
  return a->IsEqualTo(b);
}

// Missing on this side: compared from the other side against null.
template <class T>
bool SameLayout(const T* a, const T* b) {
  // When only one side has a layout, that side's IsEqual is asked about null, so the class itself
  // decides whether an empty layout equals a missing one. Two missing layouts are equal.
  if (a != nullptr) return a->IsEqual(b);
  if (b != nullptr) return b->IsEqual(nullptr);
  return true;
}

}  // namespace

bool XTextCommon::CompareParameters(const XElement* other, ElementDifference* report) const {
  if (!XElement::CompareParameters(other, report)) return false;
  const XTextCommon* t = CheckedCast<const XTextCommon>(other);
  // The base comparison has already passed here, so an element that is not a text has nothing
  // further to differ in.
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
  // The layouts are compared after the cheaper settings, since this walks the glyph trees of both
  // texts.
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
  // With itsAncestor2 set the base class words the summary; otherwise it is the font name, a blank
  // and the font size.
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
  // Units type 0 means a percentage of the font size: the defaults, 120 at size 12, give 120 * 12
  // / 100 = 14.4. Any other type uses the stored absolute value.
  return TextLineSpacing_UnitsType != 0 ? TextLineSpacing : TextLineSpacingEm * TextFontSize / 100;
}
double XTextCommon::GetLineSpacingEm() const {
  if (TextLineSpacing_UnitsType == 0) return TextLineSpacingEm;
  // The inverse of the percentage form: a spacing of 14.4 at size 12 gives 14.4 * 100 / 12 = 120.
  // A font size of 0 gives 0 instead of a division by zero.
  return TextFontSize != 0 ? TextLineSpacing * 100 / TextFontSize : 0;
}
double XTextCommon::GetLineSpacingForLayout() const { return GetLineSpacing(); }
double XTextCommon::GetCharTracking() const {
  // Relative tracking is in thousandths of the font size, not hundredths as for line spacing: 50
  // at size 12 gives 50 * 12 / 1000 = 0.6.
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
  // Converts drawing operations into contours of points, each with an anchor and its incoming and
  // outgoing handles. The start and finish helpers open and hand over one point block per contour,
  // and the caller owns the returned glyph. An empty path gives a glyph without contours, which
  // BuildGlyphLines replaces by a blank.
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
    // A contour of fewer than two points has no segment, so its block is freed here. Otherwise the
    // block passes to the XGlyphPath and must not be disposed of in this function.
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
    // There is no bounds check here: each operation adds at most one point, so a block with room
    // for the remaining operations is always large enough.
    if (points == nullptr) start(total);
    points[j++] = XOutlinePoint{anchor, in, out, -1};
  };
  start(total);
  for (size_t k = 0; k < total; ++k) {
    const host::OutlineElement& e = path[k];
    const PathPoint p0{e.x[0], e.y[0]};
    switch (e.op) {
      case host::OutlineOp::kMoveTo:
        // A move with nothing after it would only open a contour of one point, so it is ignored
        // and the running contour is finished after the loop.
        if (k + 1 == total) break;
        finish();
        // Room for this operation and all that follow: with 10 operations and a move at k = 4, at
        // most 6 points can come.
        start(total - k);
        append(p0, p0, p0);
        break;
      case host::OutlineOp::kLineTo:
        append(p0, p0, p0);
        break;
      case host::OutlineOp::kCurveTo: {
        // The first control point belongs to the previous anchor, the second to the new one. From
        // P, a curve with controls c1 and c2 to e sets P.out = c1 and appends e with in = c2 and
        // out = e.
        if (j > 0) points[j - 1].out = p0;
        const PathPoint end{e.x[2], e.y[2]};
        append(end, PathPoint{e.x[1], e.y[1]}, end);
        break;
      }
      case host::OutlineOp::kClose:
        // Closing repeats the first anchor as a last point, because segments are later made
        // between neighbouring points only. A square of one move, three lines and a close becomes
        // 5 points and thus 4 segments. A contour that already ends exactly on its first anchor
        // gets no extra point.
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

// With r null the element's own three glyphs are replaced, and they are deleted even when z is not
// above 0. With r given only r->reference is filled and the element's glyphs are untouched.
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
    // Glyph number 0 is skipped without using up a slot, unlike a glyph without contours, which
    // leaves its slot null but still advances index.
    if (g == 0) continue;
    if (index >= 3) break;
    std::vector<host::OutlineElement> path;
    const double end = font.AppendOutline(g, 0, -A, &path);
    XGlyph* glyph = MakeGlyph(path, kGlyphOutline, 0, end, A);
    if (glyph->GetPathCount() == 0) {
      delete glyph;
    } else {
      // The first glyph is marked as the sign for a blank and the second as the sign for a line
      // end; MakeGlyphSplines draws its reference1 and reference2 for glyphs of these two kinds.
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

namespace {

// A glyph number drawn once at pen 0: its glyph, the rectangle of its
// flattened contours and what bounds the rounding of a copy moved along the
// line (the largest coordinate and step count).
struct DrawnShape {
  std::unique_ptr<XGlyph> glyph;
  xBoundsRect measured{1, 1, -1, -1};
  double largest = 0;
  int32_t steps = 0;
};

// Where a placed copy's flattened points lie: the shape's rectangle moved by
// the pen, give or take the margin. A margin below 0 marks a glyph without
// contours.
struct PlacedExtent {
  xBoundsRect approx;
  double margin;
};

// Makes `to` the shape's copy moved right by pen: the same records with pen
// added to every x (the sums of a copy moved after copying), reusing the
// contours and point blocks `to` already holds where they are large enough.
void PlaceMovedCopy(XGlyph* to, const XGlyph& shape, double pen, double after) {
  // Null contours of the shape are not counted, so the copy holds them without gaps and slot can
  // run separately from k.
  int32_t n = 0;
  for (int32_t k = 1; k <= shape.GetPathCount(); ++k) n += shape.GetPath(k) != nullptr ? 1 : 0;
  if (n == 0) {
    if (to->itsPaths != nullptr) {
      to->itsPaths->DeleteAll();
      delete to->itsPaths;
      to->itsPaths = nullptr;
    }
  } else {
    if (to->itsPaths == nullptr) to->itsPaths = new CPtrArray<XGlyphPath>(10, false);
    CPtrArray<XGlyphPath>& paths = *to->itsPaths;
    // Surplus contours left from the glyph's earlier use are removed from the end, which keeps the
    // 1-based numbers of the others. The object is deleted explicitly before its entry is taken
    // out.
    while (paths.GetCount() > n) {
      const int32_t last = paths.GetCount();
      delete paths.GetItem(last);
      paths.RemoveAt(last);
    }
    int32_t slot = 0;
    for (int32_t k = 1; k <= shape.GetPathCount(); ++k) {
      const XGlyphPath* from = shape.GetPath(k);
      if (from == nullptr) continue;
      ++slot;
      XGlyphPath* contour = slot <= paths.GetCount() ? paths.GetItem(slot) : nullptr;
      if (contour == nullptr) {
        auto made = std::make_unique<XGlyphPath>(nullptr, 0);
        if (slot <= paths.GetCount()) {
          paths.SetItem(slot, made.get());
        } else {
          paths.Append(made.get());
        }
        contour = made.release();
      }
      const int32_t count = from->GetCount();
      const int64_t bytes = static_cast<int64_t>(count) * static_cast<int64_t>(sizeof(XOutlinePoint));
      // A block that is already large enough is kept even when it is larger than needed, so the
      // number of points must be taken from itsCount and not from the block size. The new block is
      // obtained before the old one is given up, so a failed allocation leaves the contour with
      // its old points.
      if (count > 0 && (contour->itsPoints == nullptr || GetBlockSize(contour->itsPoints) < bytes)) {
        auto* points = static_cast<XOutlinePoint*>(NewBlock(bytes));
        ThrowIfNull(points);
        DisposeBlock(contour->itsPoints);
        contour->itsPoints = points;
      }
      for (int32_t j = 0; j < count; ++j) {
        XOutlinePoint p = from->itsPoints[j];
        // Only x moves: the shape was drawn at the line's common height, so y is already right for
        // every copy.
        p.anchor.x += pen;
        p.in.x += pen;
        p.out.x += pen;
        contour->itsPoints[j] = p;
      }
      contour->itsCount = count;
    }
  }
  to->itsStartX = pen;
  to->itsEndX = after;
  to->itsAscender = shape.itsAscender;
  to->itsKind = shape.itsKind;
}

// The line's bounds as XGlyphsLine::UpdateBounds finds them, flattening only
// the copies that can reach an edge. The rectangle of all moved shapes, U,
// lies within the largest margin M of the exact one; a copy whose moved
// rectangle stays 2M inside U on every side has all its points strictly
// inside the exact rectangle, so leaving it out changes no edge (nor which
// of equal values is kept). The exact rectangle is checked against U
// afterwards, and the whole line flattened when anything is out of the
// ordinary.
void UpdateLineBounds(XGlyphsLine* line, const std::vector<PlacedExtent>& placed) {
  const int32_t count = line->GetGlyphCount();
  xBoundsRect u{1, 1, -1, -1};
  double m = 0;
  bool any = false;
  bool usable = static_cast<int32_t>(placed.size()) == count;
  for (size_t i = 0; usable && i < placed.size(); ++i) {
    const PlacedExtent& e = placed[i];
    // Blanks and the line end have no points and must not widen the rectangle.
    if (e.margin < 0) continue;
    const xBoundsRect& a = e.approx;
    if (!(std::isfinite(a.left) && std::isfinite(a.right) && std::isfinite(a.top) && std::isfinite(a.bottom) &&
          std::isfinite(e.margin) && a.left <= a.right && a.top <= a.bottom)) {
      usable = false;
      break;
    }
    if (!any) {
      u = a;
      any = true;
    } else {
      u.left = std::min(u.left, a.left);
      u.right = std::max(u.right, a.right);
      u.top = std::min(u.top, a.top);
      u.bottom = std::max(u.bottom, a.bottom);
    }
    m = std::max(m, e.margin);
  }
  // With no contours at all, or with a value that is not finite, the shortcut proves nothing and
  // the line does its own full update.
  if (!usable || !any) {
    line->UpdateBounds();
    return;
  }
  // UnionPathBounds only adds to the rectangle, so the bounds of an earlier layout must be cleared
  // first.
  SetBoundsRectEmpty(&line->itsBounds);
  for (int32_t i = 1; i <= count; ++i) {
    XGlyph* glyph = line->GetGlyph(i);
    const PlacedExtent& e = placed[static_cast<size_t>(i - 1)];
    if (glyph == nullptr || e.margin < 0) continue;
    const xBoundsRect& a = e.approx;
    // Take U as 0..100 by 0..20 and m as 0.01. A copy at 30..40 by 5..15 is skipped, since 29.98 >
    // 0, 40.02 < 100, 4.98 > 0 and 15.02 < 20. If it reached down to 20, 20.02 < 20 would fail and
    // it would be flattened.
    const bool inside = a.left - 2 * m > u.left && a.right + 2 * m < u.right && a.top - 2 * m > u.top &&
                        a.bottom + 2 * m < u.bottom;
    if (!inside) glyph->UnionPathBounds(&line->itsBounds);
  }
  const xBoundsRect& b = line->itsBounds;
  if (IsBoundsRectEmpty(&b, 0) || !(b.left <= u.left + m && b.right >= u.right - m && b.top <= u.top + m &&
                                    b.bottom >= u.bottom - m)) {
    line->UpdateBounds();
  }
}

}  // namespace

// With r null the result replaces the element's cache, otherwise it goes to r and the cache stays.
// FontFound is set in both cases. Pens advance by the font's own widths alone: tracking, alignment
// and line spacing are not applied here, and every line starts at pen 0.
void XTextCommon::BuildGlyphLines(GlyphLinesResult* r, double z) {
  // The cached layout's lines, glyphs and point blocks are reused for the
  // new one: the result is the same tree a fresh layout builds.
  std::unique_ptr<XGlyphsSet> previous;
  if (r == nullptr) {
    // The set is detached from the element while it is rebuilt. If the size is refused below, or
    // something throws, previous frees it and the element is left without a layout instead of a
    // half-changed one.
    previous.reset(itsGlyphsSet);
    itsGlyphsSet = nullptr;
  }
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
  std::unique_ptr<XGlyphsSet> set = previous != nullptr ? std::move(previous) : std::make_unique<XGlyphsSet>();
  // A reused set may still hold the extents of its last layout, so both start again from 0 before
  // AfterLayoutHook sees the set.
  set->itsBottom = 0;
  set->itsTop = 0;
  const int32_t oldLines = set->GetLineCount();
  // Each glyph number is drawn once, at pen 0, with its flattening steps
  // measured; every use is a copy moved to its pen (the same sums as a
  // glyph drawn at its pen).
  std::unordered_map<uint32_t, DrawnShape> drawn;
  std::vector<host::OutlineElement> path;
  std::vector<PlacedExtent> placed;
  int32_t lineIndex = 0;
  for (const std::u16string& text : SplitLines(itsText)) {
    ++lineIndex;
    XGlyphsLine* line = lineIndex <= oldLines ? set->GetLine(lineIndex) : nullptr;
    std::unique_ptr<XGlyphsLine> made;
    if (line == nullptr) {
      made = std::make_unique<XGlyphsLine>();
      line = made.get();
    }
    placed.clear();
    int32_t used = 0;
    // The next glyph of the line: the one in its slot when reused.
    auto next = [&]() -> XGlyph* {
      // Each call takes one slot of the line and must be matched by one entry in placed, because
      // UpdateLineBounds pairs the two by position and gives up its shortcut when the counts
      // differ.
      ++used;
      XGlyph* glyph = used <= line->GetGlyphCount() ? line->GetGlyph(used) : nullptr;
      if (glyph != nullptr) return glyph;
      auto fresh = std::make_unique<XGlyph>();
      if (used <= line->GetGlyphCount()) {
        line->itsGlyphs->SetItem(used, fresh.get());
      } else {
        line->AddGlyph(fresh.get());
      }
      return fresh.release();
    };
    double pen = 0;
    if (!text.empty() && font) {
      for (uint32_t g : font.ShapeLine(text.data(), text.size())) {
        // Number 0 adds neither a glyph nor an advance, so its neighbours close up.
        if (g == 0) continue;
        DrawnShape& shape = drawn[g];
        if (shape.glyph == nullptr) {
          path.clear();
          const double advance = font.AppendOutline(g, 0, -A, &path);
          if (!path.empty()) {
            shape.glyph.reset(MakeGlyph(path, kGlyphOutline, 0, advance, A));
            if (shape.glyph->GetPathCount() == 0) shape.glyph.reset();
          }
          // A glyph that draws nothing, such as a space, is kept as a blank with its advance, so
          // the pen still moves and the preview can show a sign for it.
          if (shape.glyph == nullptr) shape.glyph.reset(NewGlyph(kGlyphBlank, 0, advance, A));
          shape.glyph->UnionPathBounds(&shape.measured);
          for (int32_t k = 1; k <= shape.glyph->GetPathCount(); ++k) {
            const XGlyphPath* contour = shape.glyph->GetPath(k);
            for (int32_t j = 0; contour != nullptr && j < contour->GetCount(); ++j) {
              const XOutlinePoint& p = contour->itsPoints[j];
              // The handles are measured as well as the anchors: a Bezier curve stays within the
              // hull of its control points, so the largest of these values bounds every point on
              // it.
              for (double v : {p.anchor.x, p.anchor.y, p.in.x, p.in.y, p.out.x, p.out.y}) {
                shape.largest = std::max(shape.largest, std::fabs(v));
              }
              shape.steps = std::max(shape.steps, p.steps);
            }
          }
        }
        const double after = pen + shape.glyph->itsEndX;
        PlaceMovedCopy(next(), *shape.glyph, pen, after);
        PlacedExtent extent{shape.measured, -1};
        if (shape.glyph->GetPathCount() > 0 && !IsBoundsRectEmpty(&shape.measured, 0)) {
          extent.approx.left += pen;
          extent.approx.right += pen;
          // Far beyond the rounding of forward differences over at most
          // this many steps, moved by pen.
          extent.margin = 1e-9 * (shape.steps + 1) * (shape.largest + std::fabs(pen) + 1);
        } else if (shape.glyph->GetPathCount() > 0) {
          // Contours without a rectangle: the line is flattened whole.
          extent.approx = xBoundsRect{0, 0, 0, 0};
          // An infinite margin fails the isfinite test in UpdateLineBounds, which is what sends
          // the whole line to the full update.
          extent.margin = std::numeric_limits<double>::infinity();
        }
        placed.push_back(extent);
        pen = after;
      }
    }
    XGlyph* end = next();
    // A reused slot may hold an outline from the earlier text, and SetGlyphInfo is given only kind
    // and positions, so the old contours are removed here.
    if (end->itsPaths != nullptr) {
      end->itsPaths->DeleteAll();
      delete end->itsPaths;
      end->itsPaths = nullptr;
    }
    // The line end has no width: it starts and ends at the final pen, which is also the line's
    // width, trailing blanks included.
    end->SetGlyphInfo(kGlyphLineEnd, pen, pen, A);
    placed.push_back(PlacedExtent{xBoundsRect{1, 1, -1, -1}, -1});
    // A shorter text leaves glyphs of the old line behind the line end; they are deleted from the
    // last one down.
    while (line->GetGlyphCount() > used) {
      const int32_t last = line->GetGlyphCount();
      delete line->GetGlyph(last);
      line->itsGlyphs->RemoveAt(last);
    }
    line->itsAscender = A;
    line->itsDescender = D;
    line->itsXHeight = X;
    line->itsWidth = pen;
    UpdateLineBounds(line, placed);
    // Only a newly made line has to be entered into the set; until then made owns it, so an
    // exception in the steps above does not leak it.
    if (made != nullptr) {
      if (set->itsLines == nullptr) set->itsLines = new CPtrArray<XGlyphsLine>(10, false);
      if (lineIndex <= set->GetLineCount()) {
        set->itsLines->SetItem(lineIndex, made.release());
      } else {
        set->itsLines->Append(made.release());
      }
    }
  }
  // Drops lines of the earlier text beyond the new count. At least one line always remains, since
  // SplitLines returns at least one.
  while (set->GetLineCount() > lineIndex) {
    const int32_t last = set->GetLineCount();
    delete set->GetLine(last);
    set->itsLines->RemoveAt(last);
  }
  // The hook runs on the complete set before it is stored. During a rebuild of the cache
  // itsGlyphsSet is therefore still null, and an override must work on its argument.
  AfterLayoutHook(set.get());
  if (r != nullptr) {
    r->set = set.release();
  } else {
    itsGlyphsSet = set.release();
  }
}

// Caches the layout at TextFontSize, the size that GetGlyphLines compares with before it lends the
// cache.
void XTextCommon::BuildGlyphLinesHook() { BuildGlyphLines(nullptr, TextFontSize); }

// A borrowed result holds only until the element's next layout, record load or settings copy,
// which delete or rewrite these glyphs. The other branch overwrites r without freeing it, so an
// owned result must be released before r is used again.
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
  // Returns null when there is nothing to draw, otherwise a compound that the caller owns.
  // *outFlag is written only when the contour loop has been reached; the earlier returns leave it
  // as it was.
  if (q == nullptr || pen == nullptr || g == nullptr) return nullptr;
  const double top = q->set != nullptr ? q->set->itsTop : 0;
  const double bottom = q->set != nullptr ? q->set->itsBottom : 0;
  const XGlyph* glyph = g;
  const xPaintStyleObject* style = pen;
  xPaintStyleObject filled;
  bool replaced = false;
  // Blanks and line ends have no outline of their own. Only for the preview path kind, and only
  // while invisible characters are shown, the matching reference glyph is drawn instead, with a
  // filled copy of the pen so that the given style is not altered.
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
  // The factor that brings the set's extent to the height h; an extent of 0 gives 0 instead of a
  // division by zero.
  const double s = scaling && bottom != top ? h / (bottom - top) : 0;
  // V is the shift that puts the chosen reference height on y = 0, and W the shift that puts the
  // centre of the character's rotation there. Outlines are laid out with the pen at y = -A, so the
  // default V = A brings that height back to 0. Neither is used when scaling.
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
  // The order matters: the glyph is centred, turned by its own charRotation in degrees, shifted to
  // its reference height, then turned by c in radians and moved to (px, py). Without rotation and
  // scaling the two shifts add up to W + (V - W) = V.
  auto place = [&](PathPoint p) {
    double x = p.x - cx, y = p.y;
    if (scaling) {
      x *= s;
      // Maps the set's extent onto -h/2..h/2. With top -20, bottom 0 and h 10, s is 0.5: y = 0
      // goes to 5 and y = -20 goes to -20 * 0.5 + 5 = -5.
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
    // One segment fewer than points, as the closing point was already repeated by MakeGlyph;
    // contours with fewer than two points were skipped just above.
    const int32_t n = contour->GetCount() - 1;
    auto path = std::make_unique<SplinePoints>(owner, n, m, style);
    PathSegment* segments = path->GetSegments(1);
    for (int32_t i = 1; i <= n; ++i) {
      const XOutlinePoint& a = contour->itsPoints[i - 1];
      const XOutlinePoint& b = contour->itsPoints[i];
      PathSegment& seg = segments[i - 1];
      seg = PathSegment{};
      seg.p0 = place(a.anchor);
      // A cubic segment takes the outgoing handle of its first point and the incoming handle of
      // its second. For straight lines both handles equal their anchors.
      seg.p1 = place(a.out);
      seg.p2 = place(b.in);
      seg.p3 = place(b.anchor);
    }
    path->SetSegmentCount(n, 1);
    path->CloseCurve(-1, 1, kNearlyEqualTolerance);
    // The compound is made only with the first usable contour, so a glyph whose contours are all
    // skipped gives null and not an empty compound. The special mode marks a compound drawn from a
    // reference glyph.
    if (compound == nullptr) {
      compound = new CompoundSplineObject(path->GetPen());
      if (replaced) compound->SetMode(kReferenceGlyphCompoundMode);
    }
    compound->AppendPath(path.release());
  }
  if (outFlag != nullptr) *outFlag = 0;
  return compound;
}
