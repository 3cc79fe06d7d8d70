/*
 * Shows part of a larger content area and moves that part about. Scrolling leaves the pane where
 * it is in the window and shifts its frame, aperture, origin and scroll position together, so
 * content keeps its coordinates while other parts of it come into view. Home, End, clamping and
 * the jumps to top or bottom work out an absolute target for ScrollByAndCalibrate, which turns it
 * into a delta for ScrollBy; auto-scrolling hands ScrollBy a small step directly. An attached
 * scroll pane supplies units, bars and the handling of wheel and page keys, and is told when
 * bounds or position change. Colour records and a cached table of list colours are kept here as
 * well.
 */
#include "framework/Panorama.h"

#include <algorithm>
#include <cmath>

#include "foundation/Threads.h"

SPIRELLE_REGISTER_CLASS(CPanorama, CPane)

namespace {

// Drops the fraction towards zero, so 2.7 gives 2 and -2.7 gives -2. Converting a double outside
// the int32 range is undefined in C++, so such values stop at the nearest limit.
int32_t Trunc(double value) {
  // Only NaN differs from itself; it becomes 0, which means no movement when the value is a delta.
  if (!(value == value)) return 0;
  if (value >= 2147483647.0) return INT32_MAX;
  if (value <= -2147483648.0) return INT32_MIN;
  return int32_t(std::trunc(value));
}

// Accepts a null list, and passes over subviews that are not panes, since these have no pane
// geometry to adjust.
template <class F>
void ForEachSubpane(CPtrArray<CView>* subviews, F&& function) {
  if (subviews == nullptr) return;
  subviews->ForEach([&](void* item) {
    if (auto* pane = CheckedCast<CPane>(static_cast<CView*>(item))) function(pane);
  });
}

}  // namespace

CPanorama::CPanorama(CView* enclosure, CBureaucrat* supervisor, int32_t width, int32_t height, int32_t h,
                     int32_t v, int32_t horizontalSizing, int32_t verticalSizing)
    : CPane(enclosure, supervisor, width, height, h, v, horizontalSizing, verticalSizing) {
  // The content starts exactly as large as the frame, so there is nothing to scroll until
  // SetBounds gives it another size.
  itsBounds = itsFrame;
  // IntPoint takes the vertical value first, here and in the targets built below; swapping the two
  // would scroll along the wrong axis.
  itsScrollPosition = IntPoint{itsBounds.top, itsBounds.left};
}

CPanorama::~CPanorama() = default;

double CPanorama::CurrentSeconds() { return GetCurrentSeconds(); }

// ---------------------------------------------------------------------------
// Overrides

void CPanorama::ResizeFrame(const IntRect& change) {
  // Unlike a plain pane, the frame keeps its place in the content: each side
  // moves by its own delta and the origin stays.
  itsWidth += change.right - change.left;
  itsHeight += change.bottom - change.top;
  itsFrame.left += change.left;
  itsFrame.top += change.top;
  itsFrame.right += change.right;
  itsFrame.bottom += change.bottom;
  // The position must follow the frame's top left corner. When the top edge moves down by 10,
  // frame top and vertical position both grow by 10 and the height shrinks by 10, while the
  // content stays still in the window.
  itsScrollPosition.h += change.left;
  itsScrollPosition.v += change.top;
}

void CPanorama::GetDragImageAperture(IntRect* aperture) {
  if (aperture != nullptr) *aperture = itsBounds;
}

void CPanorama::DoScrollWheel(const IntPoint& point, const EventModifiers* modifiers, double deltaX,
                              double deltaY) {
  if (itsScrollPane != nullptr) itsScrollPane->DoWheelScroll(point, modifiers, deltaX, deltaY);
}

void CPanorama::DoKeyDown(KeyEventRecord* key, EventModifiers* modifiers) {
  // Scroll keys are taken only while frontmost; every other key goes on to the inherited handling.
  if (key != nullptr && IsFrontmost() && DoScrollKey(key->firstCharacter)) return;
  CPane::DoKeyDown(key, modifiers);
}

// Answers whether the key is a scroll key, not whether anything moved: without a scroll pane the
// four keys are still used up and go no further.
bool CPanorama::DoScrollKey(uint16_t character) {
  switch (character) {
    case kCharHome:
      if (itsScrollPane != nullptr) ScrollByAndCalibrate(IntPoint{0, 0}, true, false);
      return true;
    case kCharEnd:
      if (itsScrollPane != nullptr) {
        int32_t bw = 0, bh = 0, fw = 0, fh = 0;
        itsScrollPane->GetRecordedSizes(&bw, &bh, &fw, &fh);
        // Works from the sizes the scroll pane has recorded, not from itsBounds. A recorded height
        // of 500 and frame height of 120 give 380; content smaller than the frame gives 0 rather
        // than a negative target.
        ScrollByAndCalibrate(IntPoint{std::max(0, bh - fh), std::max(0, bw - fw)}, true, false);
      }
      return true;
    case kCharPageUp:
    case kCharPageDown:
      if (itsScrollPane != nullptr) {
        itsScrollPane->DoVerticalScroll(character == kCharPageUp ? 22 : 23);
        itsScrollPane->AdjustScrollBars();
      }
      return true;
    default:
      return false;
  }
}

// ---------------------------------------------------------------------------
// Bounds, position and frame

void CPanorama::GetBoundsSize(int32_t* width, int32_t* height) {
  if (width != nullptr) *width = itsBounds.right - itsBounds.left;
  if (height != nullptr) *height = itsBounds.bottom - itsBounds.top;
}

void CPanorama::GetPositionInBounds(int32_t* h, int32_t* v) {
  if (h != nullptr) *h = itsScrollPosition.h - itsBounds.left;
  if (v != nullptr) *v = itsScrollPosition.v - itsBounds.top;
}

void CPanorama::GetScrollExtent(int32_t* h, int32_t* roomBelow) {
  if (h != nullptr) *h = itsScrollPosition.h - itsBounds.left;
  // What remains under the visible part: with bounds from 0 to 500, position 100 and frame height
  // 120 it is 280. It turns negative when the frame reaches past the end of the content.
  if (roomBelow != nullptr) *roomBelow = itsBounds.bottom - itsScrollPosition.v - (itsFrame.bottom - itsFrame.top);
}

void CPanorama::GetFrameSize(int32_t* width, int32_t* height) {
  if (width != nullptr) *width = itsFrame.right - itsFrame.left;
  if (height != nullptr) *height = itsFrame.bottom - itsFrame.top;
}

IntPoint CPanorama::GetFrameCenter() {
  return IntPoint{(itsFrame.top + itsFrame.bottom) / 2, (itsFrame.left + itsFrame.right) / 2};
}

IntRect CPanorama::GetVisibleRect() {
  int32_t fw = 0, fh = 0;
  GetFrameSize(&fw, &fh);
  IntRect r;
  // Built from the scroll position and the frame size, so it is in content coordinates like the
  // rectangles IsRectVisible compares with it.
  SetIntRect(r, itsScrollPosition.h, itsScrollPosition.v, itsScrollPosition.h + fw, itsScrollPosition.v + fh);
  return r;
}

bool CPanorama::IsRectVisible(const IntRect& rect) {
  const IntRect visible = GetVisibleRect();
  IntRect common;
  return IntersectIntRects(rect, visible, &common);
}

// Changes only the extent of the content. The position is left alone even if it now lies outside
// the bounds; ClampScrollPosition brings it back.
void CPanorama::SetBounds(const IntRect& bounds) {
  itsBounds = bounds;
  if (itsScrollPane != nullptr) itsScrollPane->AdjustScrollBars();
}

IntRect CPanorama::GetBounds() { return itsBounds; }

// Records the position and recalibrates the scroll pane, but does not move frame, aperture or
// origin. To move the visible content, go through ScrollBy or ScrollByAndCalibrate.
void CPanorama::SetPosition(const IntPoint& position) {
  itsScrollPosition = position;
  if (itsScrollPane != nullptr) itsScrollPane->Calibrate();
}

IntPoint CPanorama::GetPosition() { return itsScrollPosition; }

// Held as a plain pointer that is not deleted here. Null is allowed, and each use tests for it.
void CPanorama::SetScrollPane(PanoramaScroller* scrollPane) { itsScrollPane = scrollPane; }

void CPanorama::GetScrollUnits(int32_t* h, int32_t* v) {
  // Without a scroll pane a unit is one point, so AutoScrollTo still has a step to work with.
  int32_t uh = 1, uv = 1;
  if (itsScrollPane != nullptr) itsScrollPane->GetScrollUnits(&uh, &uv);
  if (h != nullptr) *h = uh;
  if (v != nullptr) *v = uv;
}

void CPanorama::PositionChanged(bool, bool) {}

// ---------------------------------------------------------------------------
// Scrolling

void CPanorama::ScrollBy(bool refresh, bool, bool, double dh, double dv) {
  // Scrolling can also make this pane the command target, but only when the flag asks for it and
  // the pane is in the command chain.
  if (itsScrollTakesTarget != 0 && IsInCommandChain()) BecomeTarget();
  const int32_t idh = Trunc(dh);
  const int32_t idv = Trunc(dv);
  // The pane keeps its window area, so one refresh covers old and new content.
  if (refresh) Refresh();
  // Frame, aperture and origin take the same whole offset. Since local = window + origin, the
  // frame then still covers the same window area, but different content lies in it.
  OffsetIntRect(itsFrame, idh, idv);
  OffsetIntRect(itsAperture, idh, idv);
  // Added as doubles, so a sum beyond the int32 range is held at the limit by Trunc instead of
  // overflowing.
  itsScrollPosition.h = Trunc(double(itsScrollPosition.h) + dh);
  itsScrollPosition.v = Trunc(double(itsScrollPosition.v) + dv);
  itsOriginH += idh;
  itsOriginV += idv;
  // The hit grid relies on the aperture and origin, so the change is announced once both have
  // their new values.
  NoteViewLayoutChanged();
  // Subpanes receive the same whole offset that was added to the origin, so a pane that
  // compensates for scrolling cancels it exactly.
  ForEachSubpane(itsSubviews, [idh, idv](CPane* sub) { sub->ApplyStickyOffset(idh, idv); });
}

// Takes an absolute position, vertical first, and subtracts the current one in double to avoid
// integer overflow. The scroll pane is updated last because it must see the new position. With
// refresh false the caller has to refresh the pane itself.
void CPanorama::ScrollByAndCalibrate(const IntPoint& target, bool refresh, bool flag) {
  ScrollBy(refresh, flag, false, double(target.h) - itsScrollPosition.h, double(target.v) - itsScrollPosition.v);
  if (itsScrollPane != nullptr) {
    itsScrollPane->AdjustScrollBars();
    itsScrollPane->Calibrate();
  }
}

// With keepInside 1 the position is pulled back into the bounds; any other value centres the frame
// over the content.
void CPanorama::ClampScrollPosition(int32_t keepInside, bool centreSmall) {
  const IntRect& b = itsBounds;
  int32_t fw = 0, fh = 0;
  GetFrameSize(&fw, &fh);
  int32_t nh, nv;
  if (keepInside == 1) {
    // The far edge is limited first and the near edge after it, so the near edge wins when the
    // content is smaller than the frame.
    nh = std::min(itsScrollPosition.h, b.right - fw);
    nv = std::min(itsScrollPosition.v, b.bottom - fh);
    if (nh < b.left) {
      const int32_t spare = b.right - b.left - fw;
      // A negative spare means the content is narrower than the frame. With bounds from 0 to 100
      // and a frame width of 160, spare is -60 and the position -30, leaving 30 points free on
      // either side; without centreSmall it is the left bound.
      nh = (centreSmall && spare < 0) ? spare / 2 : b.left;
    }
    if (nv < b.top) {
      const int32_t spare = b.bottom - b.top - fh;
      nv = (centreSmall && spare < 0) ? spare / 2 : b.top;
    }
  } else {
    // Centres regardless of the current position: bounds from 0 to 300 and a frame width of 100
    // give 100.
    nh = (b.right - (b.left + fw)) / 2;
    nv = (b.bottom - (b.top + fh)) / 2;
  }
  // An unchanged position ends here, sparing a scroll and a redraw.
  if (nh == itsScrollPosition.h && nv == itsScrollPosition.v) return;
  ScrollByAndCalibrate(IntPoint{nv, nh}, false, false);
  Refresh();
}

void CPanorama::ScrollToTop(bool keepHorizontal) {
  const IntPoint target{0, keepHorizontal ? itsScrollPosition.h : 0};
  if (IntPointsEqual(target, itsScrollPosition)) return;
  ScrollByAndCalibrate(target, false, false);
  Refresh();
}

void CPanorama::ScrollToBottom(bool keepHorizontal) {
  int32_t fh = 0;
  GetFrameSize(nullptr, &fh);
  // Content height 500 and frame height 120 give a target of 380; content shorter than the frame
  // stays at 0.
  const IntPoint target{std::max(0, itsBounds.bottom - itsBounds.top - fh), keepHorizontal ? itsScrollPosition.h : 0};
  if (IntPointsEqual(target, itsScrollPosition)) return;
  ScrollByAndCalibrate(target, false, false);
  Refresh();
}

// Grades how far the position lies beyond the last full frame. With content height 500 and frame
// height 120, 380 gives 0, 381 gives 1 and 501 gives 2.
int32_t CPanorama::IsAtBottom() {
  const int32_t height = itsBounds.bottom - itsBounds.top;
  int32_t fh = 0;
  GetFrameSize(nullptr, &fh);
  if (itsScrollPosition.v > height) return 2;
  if (itsScrollPosition.v > height - fh) return 1;
  return 0;
}

bool CPanorama::IsNearBottom(int32_t margin) {
  int32_t fh = 0;
  GetFrameSize(nullptr, &fh);
  // The margin widens the range: for bounds from 0 to 500, frame height 120 and margin 10,
  // positions from 370 on count as near.
  return itsScrollPosition.v >= itsBounds.bottom - (itsBounds.top + margin + fh);
}

// A point closer than m to an edge already counts as outside. With a right edge of 200 and m 8,
// 193 is outside and 192 is not. A direction that is switched off never counts.
bool CPanorama::IsOutsideFrame(const IntPoint& p, int32_t m, bool vertical, bool horizontal) {
  const bool outsideH = horizontal && (p.h - m < itsFrame.left || p.h + m > itsFrame.right);
  const bool outsideV = vertical && (p.v - m < itsFrame.top || p.v + m > itsFrame.bottom);
  return outsideH || outsideV;
}

// Moves at most one scroll unit per call and answers whether it moved. Near the end the step
// shrinks to the room left: unit 16 at position 10 above a top bound of 0 gives -10. The outer min
// and max with 0 stop a position already past the bounds from being pushed the opposite way.
bool CPanorama::AutoScrollTo(const IntPoint& p, int32_t m, bool vertical, bool horizontal) {
  int32_t uh = 1, uv = 1;
  GetScrollUnits(&uh, &uv);
  const IntRect& b = itsBounds;
  int32_t fw = 0, fh = 0;
  GetFrameSize(&fw, &fh);
  const int32_t h = itsScrollPosition.h, v = itsScrollPosition.v;
  int32_t dh = 0, dv = 0;
  if (horizontal) {
    if (p.h - m < itsFrame.left)
      dh = std::min(0, std::max(-uh, b.left - h));
    else if (p.h + m > itsFrame.right)
      dh = std::max(0, std::min(uh, b.right - h - fw));
  }
  if (vertical) {
    if (p.v - m < itsFrame.top)
      dv = std::min(0, std::max(-uv, b.top - v));
    else if (p.v + m > itsFrame.bottom)
      dv = std::max(0, std::min(uv, b.bottom - v - fh));
  }
  if (dh == 0 && dv == 0) return false;
  ScrollBy(true, false, false, dh, dv);
  if (itsScrollPane != nullptr) itsScrollPane->Calibrate();
  return true;
}

// Meant to be called repeatedly with the mouse position. The first call outside the frame only
// starts the clock; later calls with the same point scroll once the interval has passed. A
// different point starts the wait again, and a point inside stops it. Without a scroll pane
// neither direction is active, so nothing scrolls.
void CPanorama::AutoScrollTimed(const IntPoint& point) {
  const bool vertical = itsScrollPane != nullptr && itsScrollPane->HasVerticalBar();
  const bool horizontal = itsScrollPane != nullptr && itsScrollPane->HasHorizontalBar();
  const double now = CurrentSeconds();
  if (itsAutoScrollTime != 0 && IntPointsEqual(point, itsAutoScrollPoint)) {
    if (!(now > itsAutoScrollTime + itsAutoScrollInterval)) return;
    // Taken before scrolling, because AutoScrollTo changes the origin and the same window point
    // then has other pane coordinates.
    const IntPoint windowPoint = PaneToWindowPoint(point);
    // Each step that really scrolls shortens the next wait, so the scrolling speeds up. The
    // comparison keeps the interval above zero.
    if (AutoScrollTo(point, kAutoScrollMargin, vertical, horizontal) &&
        itsAutoScrollInterval > kAutoScrollQuickening)
      itsAutoScrollInterval -= kAutoScrollQuickening;
    itsAutoScrollTime = now;
    // The same mouse position keeps matching in the scrolled coordinates.
    itsAutoScrollPoint = WindowToPanePoint(windowPoint);
    return;
  }
  if (IsOutsideFrame(point, kAutoScrollMargin, vertical, horizontal)) {
    itsAutoScrollPoint = point;
    itsAutoScrollTime = now;
    itsAutoScrollInterval = kAutoScrollFirstInterval;
  } else {
    // Zero marks the clock as stopped, which is why the test above checks it before comparing
    // points.
    itsAutoScrollTime = 0;
  }
}

// ---------------------------------------------------------------------------
// Conversions

IntRect CPanorama::FrameToPanoramaRect(const IntRect& rect) {
  // Both corners shift by the same amounts, so the size is kept.
  IntRect r = rect;
  FrameToPanoramaPoint(&r.left, &r.top);
  FrameToPanoramaPoint(&r.right, &r.bottom);
  return r;
}

IntRect CPanorama::PanoramaToFrameRect(const IntRect& rect) {
  IntRect r = rect;
  PanoramaToFramePoint(&r.left, &r.top);
  PanoramaToFramePoint(&r.right, &r.bottom);
  return r;
}

// Converts in place; a null pointer leaves out that direction. ScrollBy with whole deltas moves
// frame and position equally, so the result does not depend on how far the pane is scrolled.
void CPanorama::FrameToPanoramaPoint(int32_t* h, int32_t* v) {
  if (h != nullptr) *h = *h + itsFrame.left - (itsScrollPosition.h - itsBounds.left);
  if (v != nullptr) *v = *v + itsFrame.top - (itsScrollPosition.v - itsBounds.top);
}

// The exact inverse of FrameToPanoramaPoint, with the same in-place and null rules.
void CPanorama::PanoramaToFramePoint(int32_t* h, int32_t* v) {
  if (h != nullptr) *h = *h + (itsScrollPosition.h - itsBounds.left) - itsFrame.left;
  if (v != nullptr) *v = *v + (itsScrollPosition.v - itsBounds.top) - itsFrame.top;
}

// ---------------------------------------------------------------------------
// Colour records

bool CPanorama::SetGradientSpec(PanoramaGradientSpec* spec, const RGBColor16& colour1, const RGBColor16& colour2,
                                bool enabled, double value1, double value2, double value3, double value4) {
  // Switching off resets the whole record, so no old colours or values remain and the other
  // arguments are ignored. The answer is simply the enabled flag.
  if (enabled)
    *spec = PanoramaGradientSpec{1, colour1, value1, value2, colour2, value3, value4};
  else
    *spec = PanoramaGradientSpec{};
  return enabled;
}

bool CPanorama::SetGradientSpecA(const RGBColor16& c1, const RGBColor16& c2, bool on, double a, double b, double c,
                                 double d) {
  return SetGradientSpec(&itsGradientSpecs[0], c1, c2, on, a, b, c, d);
}
bool CPanorama::SetGradientSpecB(const RGBColor16& c1, const RGBColor16& c2, bool on, double a, double b, double c,
                                 double d) {
  return SetGradientSpec(&itsGradientSpecs[1], c1, c2, on, a, b, c, d);
}
bool CPanorama::SetGradientSpecC(const RGBColor16& c1, const RGBColor16& c2, bool on, double a, double b, double c,
                                 double d) {
  return SetGradientSpec(&itsGradientSpecs[2], c1, c2, on, a, b, c, d);
}

namespace {

// N must equal the number of colours in the record. The record is cleared first, and colours is
// read only when enabled.
template <class Record, int N>
bool StoreColours(Record* record, const RGBColor16* colours, bool enabled) {
  *record = Record{};
  if (enabled) {
    record->enabled = 1;
    for (int i = 0; i < N; ++i) record->colours[i] = colours[i];
  }
  return enabled;
}

}  // namespace

// The array size in the parameter is not enforced by C++, so the caller must supply all six
// colours when switching on.
bool CPanorama::SetSixColorsA(const RGBColor16 c[6], bool on) { return StoreColours<PanoramaSixColors, 6>(&itsSixColors[0], c, on); }
bool CPanorama::SetSixColorsB(const RGBColor16 c[6], bool on) { return StoreColours<PanoramaSixColors, 6>(&itsSixColors[1], c, on); }
bool CPanorama::SetSixColorsC(const RGBColor16 c[6], bool on) { return StoreColours<PanoramaSixColors, 6>(&itsSixColors[2], c, on); }
bool CPanorama::SetThreeColorsA(const RGBColor16 c[3], bool on) { return StoreColours<PanoramaThreeColors, 3>(&itsThreeColors[0], c, on); }
bool CPanorama::SetThreeColorsB(const RGBColor16 c[3], bool on) { return StoreColours<PanoramaThreeColors, 3>(&itsThreeColors[1], c, on); }

bool CPanorama::SetColorWithValues(PanoramaColorWithValues* record, const RGBColor16& colour, bool enabled,
                                   double value1, double value2) {
  if (enabled)
    *record = PanoramaColorWithValues{1, colour, value1, value2};
  else
    *record = PanoramaColorWithValues{};
  return enabled;
}

bool CPanorama::SetColorWithValuesA(const RGBColor16& c, bool on, double a, double b) {
  return SetColorWithValues(&itsColorsWithValues[0], c, on, a, b);
}
bool CPanorama::SetColorWithValuesB(const RGBColor16& c, bool on, double a, double b) {
  return SetColorWithValues(&itsColorsWithValues[1], c, on, a, b);
}
bool CPanorama::SetColorWithValuesC(const RGBColor16& c, bool on, double a, double b) {
  return SetColorWithValues(&itsColorsWithValues[2], c, on, a, b);
}

void CPanorama::BuildListColors(ListColorTable* table, ThemeColorTable* themeTable, AppearanceState* look) {
  BuildThemeColors(themeTable, look);
  AppearanceState context;
  GetLookContext(&context);
  // The selected text and mark colours below may come from this table, so the theme colours have
  // to be built first.
  ThemeColorTable* theme = GetThemeColors(themeTable);
  const AppearanceServices& services = GetAppearanceServices();
  auto themeColour = [&](ThemeColorId id) {
    ThemeRGBA out{0, 0, 0, 0};
    // Without a lookup function the colour stays transparent black.
    if (services.getThemeColor != nullptr) services.getThemeColor(id, &out, context);
    return out;
  };
  // With no table from the caller the cache is filled directly; otherwise the finished table is
  // copied into it at the end.
  ListColorTable* t = table != nullptr ? table : &itsListColors;
  // A disabled or inactive pane gets the quieter selection: another theme colour, a quarter of the
  // shading, and text in its ordinary colour instead of white.
  const bool live = IsEnabled() && IsActive();
  t->colour1 = themeColour(kThemeColorListRow1);
  t->colour2 = themeColour(kThemeColorListRow2);
  t->selection = themeColour(live ? kThemeColor535 : kThemeColor536);
  t->selectionShade[0] = live ? -0.1 : -0.025;
  t->selectionShade[1] = live ? 0.1 : 0.025;
  t->selectedText = live ? ThemeRGBA{1, 1, 1, 1} : theme->text;
  t->selectedMark = live ? ThemeRGBA{1, 0.8, 0.8, 1} : theme->alert;
  if (t != &itsListColors) itsListColors = *t;
  itsListColorsBuilt = 1;
}

ThemeColorTable* CPanorama::GetListColors(ListColorTable* table, ThemeColorTable* themeTable) {
  // Once built, the cached colours are handed out as they are, including the choice made for an
  // active or inactive pane at that time. Calling BuildListColors again renews them.
  if (itsListColorsBuilt == 0)
    BuildListColors(table, themeTable, nullptr);
  else if (table != nullptr && table != &itsListColors)
    *table = itsListColors;
  return GetThemeColors(themeTable);
}
