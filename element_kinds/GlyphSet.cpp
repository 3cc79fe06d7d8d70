// XGlyph, XGlyphsLine and XGlyphsSet: glyphs, lines and the laid-out text.
#include <algorithm>
#include <cmath>
#include <memory>

#include "element_kinds/GlyphOutline.h"
#include "foundation/PtrArray.h"

// Builds, copies, compares and measures the tree of lines, glyphs and contours. The small
// templates at the top treat a missing list as an empty one, so the three classes share the same
// rules for creating, deleting and comparing children. Bounds travel upwards: AddLine has the line
// collect the flattened contours of its glyphs, and XGlyphsSet::GetBounds later reads only those
// stored rectangles. A glyph added to a line that is already in a set therefore stays out of the
// bounds until UpdateBounds runs again.
SPIRELLE_REGISTER_CLASS(XGlyph)
SPIRELLE_REGISTER_CLASS(XGlyphsLine)
SPIRELLE_REGISTER_CLASS(XGlyphsSet)

namespace {

constexpr double kDegreesToRadians = 0.017453292519943295;

template <class T>
int32_t CountOf(const CPtrArray<T>* list) {
  return list != nullptr ? list->GetCount() : 0;
}

template <class T>
T* ItemOf(const CPtrArray<T>* list, int32_t index) {
  return list != nullptr ? list->GetItem(index) : nullptr;
}

template <class T>
void Append(CPtrArray<T>** list, T* item) {
  // The test comes before the list is created, so a null item leaves no empty list behind.
  if (item == nullptr) return;
  if (*list == nullptr) *list = new CPtrArray<T>(10, false);
  (*list)->Append(item);
}

template <class T>
void DeleteList(CPtrArray<T>** list) {
  // The pointer is set back to null at the end, so that a repeated Clear does nothing and the next
  // Append starts a new list.
  if (*list == nullptr) return;
  (*list)->DeleteAll();
  delete *list;
  *list = nullptr;
}

// Children compared pairwise: when the other has children this one must have
// as many, each pair equal (a child missing on one side only is a difference);
// when the other has none this one must have none.
template <class T>
bool ChildrenEqual(const CPtrArray<T>* mine, const CPtrArray<T>* theirs) {
  const int32_t n = CountOf(theirs);
  // A missing list and an existing empty one count as equal. Past the next test both counts are
  // above 0, so neither list pointer can be null in the loop.
  if (n == 0) return CountOf(mine) == 0;
  if (CountOf(mine) != n) return false;
  for (int32_t i = 1; i <= n; ++i) {
    const T* a = mine->GetItem(i);
    const T* b = theirs->GetItem(i);
    if (a == nullptr || b == nullptr) {
      if (a != b) return false;
      continue;
    }
    if (!a->IsEqual(b)) return false;
  }
  return true;
}

bool BoundsEqual(const xBoundsRect& a, const xBoundsRect& b) {
  return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

}  // namespace

// ---------------------------------------------------------------------------
// XGlyph

XGlyph::XGlyph() : itsPaths(nullptr), itsStartX(0), itsEndX(0), itsAscender(0), itsKind(kGlyphOutline) {}

// Delegating first makes itsPaths null before CopyFrom clears it. It also means the object counts
// as constructed, so if a contour copy throws, the destructor runs and deletes the contours copied
// so far.
XGlyph::XGlyph(const XGlyph& other) : XGlyph() {
  CopyFrom(&other);
}

XGlyph::~XGlyph() {
  DeleteList(&itsPaths);
}

void XGlyph::Clear() {
  DeleteList(&itsPaths);
  itsStartX = 0;
  itsEndX = 0;
  itsAscender = 0;
  itsKind = kGlyphOutline;
}

void XGlyph::CopyFrom(const XGlyph* other) {
  if (other == this) return;
  Clear();
  if (other == nullptr) return;
  for (int32_t i = 1; i <= other->GetPathCount(); ++i) {
    const XGlyphPath* path = other->GetPath(i);
    if (path == nullptr) continue;
    // The smart pointer holds the new contour while its points are copied, since that copy can
    // throw; AddPath then takes it over.
    auto copy = std::make_unique<XGlyphPath>(nullptr, 0);
    copy->CopyFrom(path);
    AddPath(copy.release());
  }
  // The numbers follow the contours, so a copy broken off by an exception keeps the zeros set by
  // Clear.
  itsStartX = other->itsStartX;
  itsEndX = other->itsEndX;
  itsAscender = other->itsAscender;
  itsKind = other->itsKind;
}

bool XGlyph::IsEqual(const XGlyph* other) const {
  if (other == nullptr) return true;
  return ChildrenEqual(itsPaths, other->itsPaths) && itsStartX == other->itsStartX &&
         itsEndX == other->itsEndX && itsAscender == other->itsAscender && itsKind == other->itsKind;
}

void XGlyph::SetGlyphInfo(int32_t kind, double startX, double endX, double ascender) {
  itsKind = kind;
  itsStartX = startX;
  itsEndX = endX;
  itsAscender = ascender;
}

// Changes the kind alone; contours, pen positions and ascender stay, even when the new kind is one
// without contours.
void XGlyph::SetGlyphCode(int32_t kind) {
  itsKind = kind;
}

int32_t XGlyph::GetPathCount() const {
  return CountOf(itsPaths);
}

XGlyphPath* XGlyph::GetPath(int32_t index) const {
  return ItemOf(itsPaths, index);
}

void XGlyph::AddPath(XGlyphPath* path) {
  Append(&itsPaths, path);
}

void XGlyph::UnionPathBounds(xBoundsRect* bounds) {
  // Returning here means that a null rectangle computes no step counts, whereas
  // XGlyphPath::GetBounds fills them even then.
  if (bounds == nullptr) return;
  for (int32_t i = 1; i <= GetPathCount(); ++i) {
    XGlyphPath* path = GetPath(i);
    if (path != nullptr) path->GetBounds(bounds);
  }
}

// ---------------------------------------------------------------------------
// XGlyphsLine

XGlyphsLine::XGlyphsLine()
    : itsGlyphs(nullptr),
      itsBounds{1, 1, -1, -1},
      itsAscender(0),
      itsDescender(0),
      itsXHeight(0),
      itsWidth(0) {}

XGlyphsLine::~XGlyphsLine() {
  DeleteList(&itsGlyphs);
}

void XGlyphsLine::Clear() {
  DeleteList(&itsGlyphs);
  SetBoundsRectEmpty(&itsBounds);
  itsAscender = 0;
  itsDescender = 0;
  itsXHeight = 0;
  itsWidth = 0;
}

void XGlyphsLine::CopyFrom(const XGlyphsLine* other) {
  if (other == this) return;
  Clear();
  if (other == nullptr) return;
  for (int32_t i = 1; i <= other->GetGlyphCount(); ++i) {
    const XGlyph* glyph = other->GetGlyph(i);
    if (glyph != nullptr) AddGlyph(new XGlyph(*glyph));
  }
  // Taken as stored rather than measured again, because IsEqual compares the bounds exactly.
  itsBounds = other->itsBounds;
  itsAscender = other->itsAscender;
  itsDescender = other->itsDescender;
  itsXHeight = other->itsXHeight;
  itsWidth = other->itsWidth;
}

bool XGlyphsLine::IsEqual(const XGlyphsLine* other) const {
  if (other == nullptr) return true;
  return ChildrenEqual(itsGlyphs, other->itsGlyphs) && BoundsEqual(itsBounds, other->itsBounds) &&
         itsAscender == other->itsAscender && itsDescender == other->itsDescender &&
         itsXHeight == other->itsXHeight && itsWidth == other->itsWidth;
}

int32_t XGlyphsLine::GetGlyphCount() const {
  return CountOf(itsGlyphs);
}

XGlyph* XGlyphsLine::GetGlyph(int32_t index) const {
  return ItemOf(itsGlyphs, index);
}

void XGlyphsLine::AddGlyph(XGlyph* glyph) {
  Append(&itsGlyphs, glyph);
}

void XGlyphsLine::UpdateBounds() {
  // Starting from empty drops the extent of earlier contents. A line of blanks stays empty and is
  // later passed over by XGlyphsSet::GetBounds.
  SetBoundsRectEmpty(&itsBounds);
  for (int32_t i = 1; i <= GetGlyphCount(); ++i) {
    XGlyph* glyph = GetGlyph(i);
    if (glyph != nullptr) glyph->UnionPathBounds(&itsBounds);
  }
}

double XGlyphsLine::GetAdvanceWidth(double tracking, double rotation) const {
  const int32_t n = GetGlyphCount();
  if (n == 0) return 0;
  // The line-end marker counts in n. Two letters and the marker with tracking 2 and width 30 give
  // 6 + 30 = 36 unrotated. At 90 degrees with ascender 8 and descender -2 the width term vanishes,
  // and two steps of height 10 give 6 + 20 = 26.
  return n * tracking + GetRotatedExtent(itsWidth, rotation, n - 1);
}

double XGlyphsLine::GetRotatedExtent(double a, double angle, int32_t c) const {
  const double radians = angle * kDegreesToRadians;
  // The absolute values make the sign of the angle irrelevant. The descender is negative, so the
  // difference is the full height of the line.
  return a * std::fabs(std::cos(radians)) + (itsAscender - itsDescender) * c * std::fabs(std::sin(radians));
}

// ---------------------------------------------------------------------------
// XGlyphsSet

XGlyphsSet::XGlyphsSet() : itsLines(nullptr), itsBottom(0), itsTop(0) {}

// As in XGlyph, the delegated constructor gives CopyFrom a null list to clear and lets the
// destructor clean up after an exception.
XGlyphsSet::XGlyphsSet(const XGlyphsSet& other) : XGlyphsSet() {
  CopyFrom(&other);
}

XGlyphsSet::~XGlyphsSet() {
  DeleteList(&itsLines);
}

void XGlyphsSet::Clear() {
  DeleteList(&itsLines);
  itsBottom = 0;
  itsTop = 0;
}

void XGlyphsSet::CopyFrom(const XGlyphsSet* other) {
  if (other == this) return;
  Clear();
  if (other == nullptr) return;
  for (int32_t i = 1; i <= other->GetLineCount(); ++i) {
    const XGlyphsLine* line = other->GetLine(i);
    if (line == nullptr) continue;
    auto copy = std::make_unique<XGlyphsLine>();
    copy->CopyFrom(line);
    // Appended as it is: the copied bounds are the other's.
    Append(&itsLines, copy.release());
  }
  itsBottom = other->itsBottom;
  itsTop = other->itsTop;
}

bool XGlyphsSet::IsEqual(const XGlyphsSet* other) const {
  if (other == nullptr) return true;
  return ChildrenEqual(itsLines, other->itsLines) && itsBottom == other->itsBottom && itsTop == other->itsTop;
}

int32_t XGlyphsSet::GetLineCount() const {
  return CountOf(itsLines);
}

XGlyphsLine* XGlyphsSet::GetLine(int32_t index) const {
  return ItemOf(itsLines, index);
}

void XGlyphsSet::AddLine(XGlyphsLine* line) {
  if (line == nullptr) return;
  line->UpdateBounds();
  Append(&itsLines, line);
}

double XGlyphsSet::GetMaxLineWidth(double tracking, double rotation) const {
  double widest = 0;
  for (int32_t i = 1; i <= GetLineCount(); ++i) {
    const XGlyphsLine* line = GetLine(i);
    if (line == nullptr) continue;
    const double w = line->GetAdvanceWidth(tracking, rotation);
    // The first line is taken whatever its width, so a negative result is not hidden by the
    // starting 0: three glyphs of total width 10 with tracking -5 answer -5.
    if (i == 1 || w > widest) widest = w;
  }
  return widest;
}

double XGlyphsSet::GetBlockHeight(double spacing) const {
  const int32_t n = GetLineCount();
  const XGlyphsLine* first = GetLine(1);
  if (n == 0 || first == nullptr) return 0;
  // The answer is negative because y grows upwards. Three lines with spacing 12, ascender 8 and
  // descender -2 give -24 - 8 - 2 = -34.
  return -(n - 1) * spacing - first->itsAscender + first->itsDescender;
}

int32_t XGlyphsSet::GetGlyphCount() const {
  int32_t count = 0;
  for (int32_t i = 1; i <= GetLineCount(); ++i) {
    const XGlyphsLine* line = GetLine(i);
    if (line != nullptr) count += line->GetGlyphCount();
  }
  return count;
}

XGlyph* XGlyphsSet::GetGlyphAt(int32_t index) const {
  // The index is passed by value, so it still counts over all lines here and the loop below can
  // reduce it again. With lines of 4 and 3 glyphs, index 6 becomes 2 in the second line.
  XGlyphsLine* line = GetLineOfGlyph(index);
  if (line == nullptr) return nullptr;
  // The walk of GetLineOfGlyph, once more, for the index within the line.
  for (int32_t i = 1; i <= GetLineCount(); ++i) {
    const XGlyphsLine* l = GetLine(i);
    if (l == nullptr) continue;
    if (l == line) return l->GetGlyph(index);
    index -= l->GetGlyphCount();
  }
  return nullptr;
}

XGlyphsLine* XGlyphsSet::GetLineOfGlyph(int32_t index) const {
  for (int32_t i = 1; i <= GetLineCount(); ++i) {
    XGlyphsLine* line = GetLine(i);
    if (line == nullptr) continue;
    const int32_t n = line->GetGlyphCount();
    // An index below 1 is never above n, finds no glyph in any line and so ends at the null
    // answer.
    if (index > n) {
      index -= n;
      continue;
    }
    // A slot that holds no glyph moves the walk on to the next line.
    if (line->GetGlyph(index) != nullptr) return line;
  }
  return nullptr;
}

void XGlyphsSet::GetFirstLineMetrics(double* ascender, double* descender, double* xHeight) const {
  const XGlyphsLine* first = GetLine(1);
  // Each output that is given is written even without lines, so callers need not preset it.
  if (ascender != nullptr) *ascender = first != nullptr ? first->itsAscender : 0;
  if (descender != nullptr) *descender = first != nullptr ? first->itsDescender : 0;
  if (xHeight != nullptr) *xHeight = first != nullptr ? first->itsXHeight : 0;
}

double XGlyphsSet::GetBounds(xBoundsRect* bounds, double spacing) {
  xBoundsRect local;
  SetBoundsRectEmpty(&local);
  for (int32_t i = 1; i <= GetLineCount(); ++i) {
    const XGlyphsLine* line = GetLine(i);
    if (line == nullptr || IsBoundsRectEmpty(&line->itsBounds, 0)) continue;
    xBoundsRect r = line->itsBounds;
    if (spacing != 0) {
      // The drop follows the line's index, not the number of lines united, so an empty second line
      // still pushes the third down by two spacings. With spacing 12, a second line reaching from
      // 0 to 7 moves to -12 and -5.
      const double drop = (i - 1) * spacing;
      r.top -= drop;
      r.bottom -= drop;
    }
    xBoundsRect united;
    UnionBoundsRects(&local, &r, &united);
    local = united;
  }
  if (bounds != nullptr && !IsBoundsRectEmpty(&local, 0)) {
    xBoundsRect united;
    UnionBoundsRects(&local, bounds, &united);
    *bounds = united;
  }
  // Only the text's own extent is stored, without what the caller's rectangle already held. With
  // no contours the values are those of the empty rectangle. IsEqual reads both fields, so
  // measuring with another spacing can make a set differ from its copy.
  itsBottom = local.bottom;
  itsTop = local.top;
  return local.top;
}
