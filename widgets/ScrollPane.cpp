/*
 * Turns the panorama's bounds, frame and position into bar ranges and values, and turns bar and
 * wheel input back into panorama scrolling. AdjustScrollBars records the panorama's sizes, sets
 * maxima and page sizes and shows or hides bars; Calibrate then copies the position into the bar
 * values. Each scroll handler works out a delta, limits it, scrolls, and runs AdjustScrollBars and
 * Calibrate in that order. The limits come from the sizes recorded by the last AdjustScrollBars,
 * so whatever changes the panorama's bounds or frame has to be followed by that call before the
 * next scroll. Either bar, the corner box and the panorama may be null, and the small bar
 * accessors at the end absorb a missing bar.
 */
#include "widgets/ScrollPane.h"

#include <algorithm>

#include "foundation/Numbers.h"
#include "widgets/ControlMetrics.h"
#include "widgets/SizeBox.h"

SPIRELLE_REGISTER_CLASS(CScrollPane, CPane)

namespace {

// Passes of AdjustScrollBars at most: each further pass follows a bar that
// changed its visibility, and a bar only hides when the other's change gave
// the panorama more room, so two or three passes settle it.
constexpr int32_t kMaxAdjustPasses = 8;

}  // namespace

// No range or value is set here, because there is no panorama yet; SetPanorama does the first
// adjustment.
CScrollPane::CScrollPane(CView* enclosure, CBureaucrat* supervisor, int32_t width, int32_t height, int32_t h,
                         int32_t v, int32_t horizontalSizing, int32_t verticalSizing, bool horizontalBar,
                         bool verticalBar, int32_t cornerBoxMode, int32_t barKind, bool autoHide)
    : CPane(enclosure, supervisor, width, height, h, v, horizontalSizing, verticalSizing),
      itsCornerBoxMode(cornerBoxMode),
      itsAutoHide(autoHide) {
  SetMouseSensitive(true);
  const int32_t thickness = GetScrollBarWidth(barKind);
  // Bars stop one thickness short of the corner when a box sits there or the two bars would
  // otherwise overlap: with a width of 200 and 15 pixel bars the horizontal bar is 185 long.
  const int32_t reserve = (cornerBoxMode != kCornerBoxNone || (horizontalBar && verticalBar)) ? thickness : 0;
  // The bars and the box are subviews: a failure part way deletes them with
  // the pane.
  if (horizontalBar)
    itsHorizontalBar = new XThemeScrollBar(this, this, true, barKind, width - reserve, itsFrame.left,
                                           itsFrame.bottom - thickness);
  if (verticalBar)
    itsVerticalBar = new XThemeScrollBar(this, this, false, barKind, height - reserve, itsFrame.right - thickness,
                                         itsFrame.top);
  if (cornerBoxMode != kCornerBoxNone) {
    MakeCornerBox(barKind);
    if (cornerBoxMode != kCornerBoxPlain) itsCornerBox->SetDrawsPlacard(true);
  }
}

CScrollPane::~CScrollPane() = default;

// The box is a square of the bar thickness in the lower right corner, with sizing codes that keep
// it there when the pane is resized.
void CScrollPane::MakeCornerBox(int32_t barKind) {
  const int32_t thickness = GetScrollBarWidth(barKind);
  itsCornerBox = new CSizeBox(this, this, thickness, thickness, itsFrame.right - thickness,
                              itsFrame.bottom - thickness, kSizeFollowsRight, kSizeFollowsBottom);
}

// ---------------------------------------------------------------------------
// Overrides

void CScrollPane::GetInterior(IntRect* interior) {
  if (interior == nullptr) return;
  *interior = itsFrame;
  // The test looks at the auto-hide state, not at visibility: a bar hidden through
  // SetHorizontalBarVisible alone still takes its room.
  if (HasShownHorizontalBar()) interior->bottom -= GetHorizontalBarThickness();
  if (HasShownVerticalBar()) interior->right -= GetVerticalBarThickness();
}

void CScrollPane::ChangeSize(const IntRect& change, bool refresh) {
  // The base class resizes first, since the two calls below read the panorama's frame and must see
  // the new one.
  CPane::ChangeSize(change, refresh);
  AdjustScrollBars();
  Calibrate();
}

void CScrollPane::DoScrollWheel(const IntPoint& point, const EventModifiers* modifiers, double deltaX,
                                double deltaY) {
  DoWheelScroll(point, modifiers, deltaX, deltaY);
}

// The base is where a drag is measured from: DoHorizontalScroll and DoVerticalScroll scroll by the
// bar's value less this base.
void CScrollPane::ThumbPressed(bool horizontal) {
  if (horizontal)
    SetHorizontalThumbBase(GetHorizontalValue());
  else
    SetVerticalThumbBase(GetVerticalValue());
}

// ---------------------------------------------------------------------------
// The panorama and the bars in step

void CScrollPane::SetPanorama(CPanorama* panorama) {
  // With null the two calls at the end return at once, so the bars keep their last ranges and
  // values.
  itsPanorama = panorama;
  if (panorama != nullptr) {
    panorama->SetScrollPane(this);
    // Bars and corner box lie above the panorama.
    if (itsSubviews != nullptr && itsSubviews->Contains(panorama)) {
      // Only a direct subview is reordered; a panorama nested deeper keeps its place.
      itsSubviews->MoveToFirst(panorama);
      NoteViewLayoutChanged();
    }
  }
  AdjustScrollBars();
  Calibrate();
}

// Within this class these units are only handed out by GetScrollUnits; bar clicks and the wheel
// ask the panorama for its own units instead.
void CScrollPane::SetScrollUnits(int32_t h, int32_t v) {
  itsUnitH = h;
  itsUnitV = v;
}

void CScrollPane::GetScrollUnits(int32_t* h, int32_t* v) {
  if (h != nullptr) *h = itsUnitH;
  if (v != nullptr) *v = itsUnitV;
}

// The overlap is the part of the old view that stays in sight after a page click: a frame of 300
// with an overlap of 20 pages by 280.
void CScrollPane::SetPageOverlap(int32_t h, int32_t v) {
  itsOverlapH = h;
  itsOverlapV = v;
}

// These are the sizes as of the last AdjustScrollBars pass, not live ones. Any pointer may be
// null.
void CScrollPane::GetRecordedSizes(int32_t* bw, int32_t* bh, int32_t* fw, int32_t* fh) {
  if (bw != nullptr) *bw = itsBoundsWidth;
  if (bh != nullptr) *bh = itsBoundsHeight;
  if (fw != nullptr) *fw = itsFrameWidth;
  if (fh != nullptr) *fh = itsFrameHeight;
}

// Hiding one bar can make the other needless. With auto-hide, both 15 pixel bars shown, bounds of
// 100 x 190 and a frame of 100 x 185, the first pass hides the horizontal bar and the frame grows
// to 200 high. The second pass finds the vertical maximum at 0 and hides that bar too, and the
// third finds nothing to change and ends the loop.
void CScrollPane::AdjustScrollBars() {
  if (itsPanorama == nullptr) return;
  for (int32_t pass = 0; pass < kMaxAdjustPasses; ++pass) {
    ++itsAdjustPasses;
    itsPanorama->GetBoundsSize(&itsBoundsWidth, &itsBoundsHeight);
    itsPanorama->GetFrameSize(&itsFrameWidth, &itsFrameHeight);
    int32_t ph = 0, pv = 0;
    itsPanorama->GetPositionInBounds(&ph, &pv);
    bool changed = false;
    if (itsHorizontalBar != nullptr) {
      // Never below the position: a panorama scrolled past its shrunk
      // content still shows its place on the bar.
      const int32_t maximum = std::max(itsBoundsWidth - itsFrameWidth, ph);
      // The maximum is the largest position, not the content size: bounds of 1000 and a frame of
      // 300 give 700. If the panorama already stands at 750, the maximum is 750.
      SetHorizontalMax(maximum);
      SetHorizontalPage(itsFrameWidth);
      // The argument means hide, so a maximum of 0 hides the bar. The call is virtual, which lets
      // a subclass move its own panes along with the bar.
      changed = SetHorizontalBarShown(maximum <= 0);
    }
    if (itsVerticalBar != nullptr) {
      const int32_t maximum = std::max(itsBoundsHeight - itsFrameHeight, pv);
      SetVerticalMax(maximum);
      SetVerticalPage(itsFrameHeight);
      // A change of either bar changed the panorama's frame: the next pass
      // records the new sizes.
      if (SetVerticalBarShown(maximum <= 0) || changed) continue;
      // Reached only when neither bar changed in this pass, so the recorded sizes are the settled
      // ones.
      itsPanorama->PositionChanged(maximum > 0, true);
      return;
    }
    // Without a vertical bar, the horizontal bar alone decides whether another pass is needed.
    if (!changed) return;
  }
}

// Values flow from the panorama to the bars here, never back. It runs after AdjustScrollBars so
// that the bars already have their new maxima.
void CScrollPane::Calibrate() {
  if (itsPanorama == nullptr) return;
  int32_t ph = 0, pv = 0;
  itsPanorama->GetPositionInBounds(&ph, &pv);
  SetHorizontalValue(ph);
  SetVerticalValue(pv);
}

// ---------------------------------------------------------------------------
// Hiding bars and the corner box

bool CScrollPane::SetHorizontalBarShown(bool hide) { return SetBarShown(true, hide); }
bool CScrollPane::SetVerticalBarShown(bool hide) { return SetBarShown(false, hide); }

// Returns true only when the bar's state flipped, which tells AdjustScrollBars to measure again.
// Without auto-hide the state never flips and only the corner box is arranged.
bool CScrollPane::SetBarShown(bool horizontal, bool hide) {
  XThemeScrollBar* bar = horizontal ? itsHorizontalBar : itsVerticalBar;
  XThemeScrollBar* other = horizontal ? itsVerticalBar : itsHorizontalBar;
  // A reference, so the assignments below set the member of the chosen bar.
  bool& hidden = horizontal ? itsHorizontalHidden : itsVerticalHidden;
  const bool otherHidden = horizontal ? itsVerticalHidden : itsHorizontalHidden;
  if (itsPanorama == nullptr || bar == nullptr) return false;
  const int32_t thickness = bar->GetBarWidth();
  // The change holds edge movements, not a rectangle: hiding a 15 pixel horizontal bar moves the
  // panorama's bottom edge by +15, showing it moves the edge by -15.
  auto growPanorama = [&](int32_t delta) {
    IntRect change;
    if (horizontal)
      change.bottom = delta;
    else
      change.right = delta;
    itsPanorama->ChangeSize(change, true);
  };
  bool changed = false;
  if (hide) {
    if (itsAutoHide && !hidden) {
      if (horizontal)
        SetHorizontalBarVisible(false);
      else
        SetVerticalBarVisible(false);
      // The flag is set before the panorama is resized, so a call to GetInterior during the resize
      // already sees the new state.
      hidden = true;
      growPanorama(thickness);
      changed = true;
    }
  } else if (itsAutoHide && hidden) {
    if (horizontal)
      SetHorizontalBarVisible(true);
    else
      SetVerticalBarVisible(true);
    hidden = false;
    growPanorama(-thickness);
    changed = true;
  }
  // The box is arranged even when no bar changed, because SetSizeBoxMode relies on
  // AdjustScrollBars to apply a new mode. The steps below therefore have to be harmless when
  // repeated.
  if (itsCornerBox == nullptr) return changed;
  // Lengthens a bar into the corner when it is exactly one box short of the
  // pane.
  auto lengthenIntoCorner = [&](bool horizontalBar) {
    IntRect change;
    if (horizontalBar) {
      // The exact length test keeps a repeated call from lengthening twice: in a pane 200 wide
      // with a 15 pixel box a bar of 185 grows to 200, and a bar already at 200 is left alone.
      if (GetHorizontalBarLength() != itsWidth - itsCornerBox->GetWidth()) return;
      change.right = itsCornerBox->GetWidth();
      ChangeHorizontalBarSize(change, true);
    } else {
      if (GetVerticalBarLength() != itsHeight - itsCornerBox->GetHeight()) return;
      change.bottom = itsCornerBox->GetHeight();
      ChangeVerticalBarSize(change, true);
    }
  };
  switch (itsCornerBoxMode) {
    // The plain box is placed whenever the other bar is shown, even if this one is hidden.
    case kCornerBoxPlain:
      if (other != nullptr && !otherHidden) PlaceCornerBox();
      break;
    // The box shows only while both bars do. As soon as one is hidden, the remaining bar runs on
    // into the corner.
    case kCornerBoxHidesWithBar:
      if (hidden) {
        itsCornerBox->Hide();
        if (other != nullptr && !otherHidden) lengthenIntoCorner(!horizontal);
      } else if (other != nullptr) {
        if (otherHidden)
          lengthenIntoCorner(horizontal);
        else
          PlaceCornerBox();
      }
      break;
    // The placard mode leaves the box and the bar lengths as they are.
    default:
      break;
  }
  return changed;
}

// Only a bar spanning the full pane is shortened, so a second call changes nothing: 200 becomes
// 185 once and then no longer matches.
void CScrollPane::PlaceCornerBox() {
  if (itsCornerBox == nullptr) return;
  if (itsVerticalBar != nullptr && GetVerticalBarLength() == itsHeight) {
    IntRect change;
    change.bottom = -itsCornerBox->GetHeight();
    ChangeVerticalBarSize(change, true);
  }
  if (itsHorizontalBar != nullptr && GetHorizontalBarLength() == itsWidth) {
    IntRect change;
    change.right = -itsCornerBox->GetWidth();
    ChangeHorizontalBarSize(change, true);
  }
  itsCornerBox->Show();
}

// The bar kind matters only when a box has to be made; an existing box keeps its size.
void CScrollPane::SetSizeBoxMode(int32_t mode, int32_t barKind) {
  itsCornerBoxMode = mode;
  if (mode == kCornerBoxNone) {
    delete itsCornerBox;
    // Cleared because SetBarShown and PlaceCornerBox take a non-null pointer as a live box.
    itsCornerBox = nullptr;
  } else {
    if (itsCornerBox == nullptr) MakeCornerBox(barKind);
    itsCornerBox->SetDrawsPlacard(mode == kCornerBoxPlacard || mode == kCornerBoxHidesWithBar);
  }
  AdjustScrollBars();
}

// ---------------------------------------------------------------------------
// Scrolling

namespace {

// A page click moves by at least one pixel even when the overlap is as large as the frame: a frame
// of 10 with an overlap of 20 gives -1 or 1. The thumb gives 0, which sends the callers on to
// their drag branch.
int32_t PartDelta(int16_t part, int32_t unit, int32_t frame, int32_t overlap) {
  switch (part) {
    case kPartLineUp: return -unit;
    case kPartLineDown: return unit;
    case kPartPageUp: return overlap - frame < 0 ? overlap - frame : -1;
    case kPartPageDown: return frame - overlap > 0 ? frame - overlap : 1;
    default: return 0;
  }
}

}  // namespace

void CScrollPane::DoHorizontalScroll(int16_t part) {
  if (itsPanorama == nullptr || itsHorizontalBar == nullptr) return;
  int32_t uh = 1, uv = 1;
  itsPanorama->GetScrollUnits(&uh, &uv);
  int32_t dh = PartDelta(part, uh, itsFrameWidth, itsOverlapH);
  // A click at the end of the range is clamped to 0 and then does nothing, as its part is not the
  // thumb.
  ClampScrollDelta(&dh, nullptr);
  if (dh != 0) {
    ScrollPanoramaBy(dh, 0);
    AdjustScrollBars();
    Calibrate();
  } else if (part == kPartThumb) {
    const int32_t d = GetHorizontalValue() - GetHorizontalThumbBase();
    if (d != 0) {
      ScrollToBarValues(d, 0);
      AdjustScrollBars();
      Calibrate();
      // The base moves along with each drag step, so that the next one counts only new movement.
      // After scrolling from 100 to 130, a value of 140 must scroll by 10, not by 40.
      SetHorizontalThumbBase(GetHorizontalValue());
    }
  }
}

// Works as DoHorizontalScroll does, with the vertical unit, frame height and overlap; the null
// passed to the clamp leaves the other axis out.
void CScrollPane::DoVerticalScroll(int16_t part) {
  if (itsPanorama == nullptr || itsVerticalBar == nullptr) return;
  int32_t uh = 1, uv = 1;
  itsPanorama->GetScrollUnits(&uh, &uv);
  int32_t dv = PartDelta(part, uv, itsFrameHeight, itsOverlapV);
  ClampScrollDelta(nullptr, &dv);
  if (dv != 0) {
    ScrollPanoramaBy(0, dv);
    AdjustScrollBars();
    Calibrate();
  } else if (part == kPartThumb) {
    const int32_t d = GetVerticalValue() - GetVerticalThumbBase();
    if (d != 0) {
      ScrollToBarValues(0, d);
      AdjustScrollBars();
      Calibrate();
      SetVerticalThumbBase(GetVerticalValue());
    }
  }
}

// The arguments are distances to scroll, not bar values; the bar's current value is only compared
// with its ends. Between the ends the caller's distance is used unclamped.
void CScrollPane::ScrollToBarValues(int32_t dh, int32_t dv) {
  if (itsPanorama == nullptr) return;
  IntPoint minimum, maximum;
  GetScrollLimits(&minimum, &maximum);
  // A bar at either end reaches the exact end of the content, whatever the
  // rounding of the bar's values.
  if (dh != 0 && itsHorizontalBar != nullptr) {
    // At an end the distance is replaced by all that remains: with bounds of 1000, a frame of 300
    // and a position of 650, a bar at its maximum scrolls by 50.
    if (GetHorizontalValue() == GetHorizontalMin())
      dh = minimum.h;
    else if (GetHorizontalValue() == GetHorizontalMax())
      dh = maximum.h;
  } else {
    dh = 0;
  }
  if (dv != 0 && itsVerticalBar != nullptr) {
    if (GetVerticalValue() == GetVerticalMin())
      dv = minimum.v;
    else if (GetVerticalValue() == GetVerticalMax())
      dv = maximum.v;
  } else {
    // An axis without a bar does not scroll, whatever distance was passed.
    dv = 0;
  }
  if (dh == 0 && dv == 0) return;
  ScrollPanoramaBy(dh, dv);
}

void CScrollPane::DoWheelScroll(const IntPoint&, const EventModifiers*, double deltaX, double deltaY) {
  if (itsPanorama == nullptr) return;
  int32_t uh = 1, uv = 1;
  itsPanorama->GetScrollUnits(&uh, &uv);
  // A wheel turned down (negative delta) moves the content up: the position
  // grows. Rounded away from zero, so the smallest turn still scrolls.
  int32_t dh = -RoundByMode(1, double(uh) * deltaX);
  // With a unit of 10, a delta of -2 gives 20, which moves the position forward.
  int32_t dv = -RoundByMode(1, double(uv) * deltaY);
  // The clamp also zeroes an axis whose bar is missing or auto-hidden, so the wheel cannot scroll
  // there.
  ClampScrollDelta(&dh, &dv);
  if (dh == 0 && dv == 0) return;
  ScrollPanoramaBy(dh, dv);
  AdjustScrollBars();
  Calibrate();
}

// Bar clicks, thumb drags and the wheel all reach the panorama through this call. It does not
// clamp; the callers have done so.
void CScrollPane::ScrollPanoramaBy(double dh, double dv) {
  if (itsPanorama != nullptr) itsPanorama->ScrollBy(true, false, false, dh, dv);
}

// Either pointer may be null to skip that axis. Without a panorama the deltas stay unchanged.
void CScrollPane::ClampScrollDelta(int32_t* dh, int32_t* dv) {
  if (itsPanorama == nullptr) return;
  IntPoint minimum, maximum;
  GetScrollLimits(&minimum, &maximum);
  if (dh != nullptr) {
    // The minimum is zero or negative: at position 40 a delta of -100 becomes -40.
    if (*dh < 0) *dh = std::max(*dh, minimum.h);
    if (*dh > 0) *dh = std::min(*dh, maximum.h);
    if (!HasShownHorizontalBar()) *dh = 0;
  }
  if (dv != nullptr) {
    if (*dv < 0) *dv = std::max(*dv, minimum.v);
    if (*dv > 0) *dv = std::min(*dv, maximum.v);
    if (!HasShownVerticalBar()) *dv = 0;
  }
}

// The limits are distances from the current position, not positions. Bounds of 1000, a frame of
// 300 and a position of 650 give -650 and 50. Without a panorama, or with a null pointer, nothing
// is written.
void CScrollPane::GetScrollLimits(IntPoint* minimum, IntPoint* maximum) {
  if (itsPanorama == nullptr || minimum == nullptr || maximum == nullptr) return;
  int32_t ph = 0, pv = 0;
  itsPanorama->GetPositionInBounds(&ph, &pv);
  minimum->h = std::min(0, -ph);
  minimum->v = std::min(0, -pv);
  // A position past the end gives 0, not a negative limit: at 750 the remainder is -50, so only
  // scrolling back is possible.
  maximum->h = std::max(0, itsBoundsWidth - (ph + itsFrameWidth));
  maximum->v = std::max(0, itsBoundsHeight - (pv + itsFrameHeight));
}

// ---------------------------------------------------------------------------
// Bar queries and settings

bool CScrollPane::HasShownHorizontalBar() {
  return itsHorizontalBar != nullptr && !(itsAutoHide && itsHorizontalHidden);
}
bool CScrollPane::HasShownVerticalBar() { return itsVerticalBar != nullptr && !(itsAutoHide && itsVerticalHidden); }
bool CScrollPane::HasHorizontalBar() { return itsHorizontalBar != nullptr; }
bool CScrollPane::HasVerticalBar() { return itsVerticalBar != nullptr; }
// Asks the bar itself, unlike HasShownHorizontalBar, which goes by the auto-hide state.
bool CScrollPane::IsHorizontalBarVisible() { return itsHorizontalBar != nullptr && itsHorizontalBar->IsVisible(); }
bool CScrollPane::IsVerticalBarVisible() { return itsVerticalBar != nullptr && itsVerticalBar->IsVisible(); }

// Changes visibility only. The hidden flag and the panorama's frame stay as they are; SetBarShown
// keeps all three in step.
void CScrollPane::SetHorizontalBarVisible(bool visible) {
  if (itsHorizontalBar == nullptr) return;
  if (visible)
    itsHorizontalBar->Show();
  else
    itsHorizontalBar->Hide();
}

void CScrollPane::SetVerticalBarVisible(bool visible) {
  if (itsVerticalBar == nullptr) return;
  if (visible)
    itsVerticalBar->Show();
  else
    itsVerticalBar->Hide();
}

// A hidden bar still reports its thickness, so callers reserving room must first check that it is
// shown, as GetInterior does.
int32_t CScrollPane::GetHorizontalBarThickness() {
  return itsHorizontalBar != nullptr ? itsHorizontalBar->GetBarWidth() : 0;
}
int32_t CScrollPane::GetVerticalBarThickness() { return itsVerticalBar != nullptr ? itsVerticalBar->GetBarWidth() : 0; }
// Length runs along the bar: the width of the horizontal one, the height of the vertical one, and
// 0 for a missing bar.
int32_t CScrollPane::GetHorizontalBarLength() { return itsHorizontalBar != nullptr ? itsHorizontalBar->GetWidth() : 0; }
int32_t CScrollPane::GetVerticalBarLength() { return itsVerticalBar != nullptr ? itsVerticalBar->GetHeight() : 0; }

IntPoint CScrollPane::GetHorizontalBarPosition() {
  IntPoint p;
  if (itsHorizontalBar != nullptr) itsHorizontalBar->GetPosition(&p.h, &p.v);
  return p;
}

void CScrollPane::ChangeHorizontalBarSize(const IntRect& change, bool refresh) {
  if (itsHorizontalBar != nullptr) itsHorizontalBar->ChangeSize(change, refresh);
}
void CScrollPane::ChangeVerticalBarSize(const IntRect& change, bool refresh) {
  if (itsVerticalBar != nullptr) itsVerticalBar->ChangeSize(change, refresh);
}
void CScrollPane::RefreshHorizontalBar() {
  if (itsHorizontalBar != nullptr) itsHorizontalBar->Refresh();
}
void CScrollPane::RefreshVerticalBar() {
  if (itsVerticalBar != nullptr) itsVerticalBar->Refresh();
}
void CScrollPane::SetHorizontalValue(int32_t value) {
  if (itsHorizontalBar != nullptr) itsHorizontalBar->SetValue(value);
}
void CScrollPane::SetVerticalValue(int32_t value) {
  if (itsVerticalBar != nullptr) itsVerticalBar->SetValue(value);
}
// The base is kept in the pane, not in the bar, and is left alone when there is no bar to drag.
void CScrollPane::SetHorizontalThumbBase(int32_t value) {
  if (itsHorizontalBar != nullptr) itsThumbBaseH = value;
}
void CScrollPane::SetVerticalThumbBase(int32_t value) {
  if (itsVerticalBar != nullptr) itsThumbBaseV = value;
}
void CScrollPane::SetHorizontalMax(int32_t maximum) {
  if (itsHorizontalBar != nullptr) itsHorizontalBar->SetMaximum(maximum);
}
void CScrollPane::SetVerticalMax(int32_t maximum) {
  if (itsVerticalBar != nullptr) itsVerticalBar->SetMaximum(maximum);
}
// The page is the visible extent of the panorama, passed to the bar as its view size.
void CScrollPane::SetHorizontalPage(int32_t page) {
  if (itsHorizontalBar != nullptr) itsHorizontalBar->SetViewSize(page);
}
void CScrollPane::SetVerticalPage(int32_t page) {
  if (itsVerticalBar != nullptr) itsVerticalBar->SetViewSize(page);
}
int32_t CScrollPane::GetHorizontalValue() { return itsHorizontalBar != nullptr ? itsHorizontalBar->GetValue() : 0; }
int32_t CScrollPane::GetVerticalValue() { return itsVerticalBar != nullptr ? itsVerticalBar->GetValue() : 0; }
// The base is stored as a double but only set from whole numbers here, so the cast loses nothing.
int32_t CScrollPane::GetHorizontalThumbBase() {
  return itsHorizontalBar != nullptr ? static_cast<int32_t>(itsThumbBaseH) : 0;
}
int32_t CScrollPane::GetVerticalThumbBase() {
  return itsVerticalBar != nullptr ? static_cast<int32_t>(itsThumbBaseV) : 0;
}
// A missing bar reports 0 for its value, minimum and maximum alike, so callers that compare these
// check for the bar first, as ScrollToBarValues does.
int32_t CScrollPane::GetHorizontalMax() { return itsHorizontalBar != nullptr ? itsHorizontalBar->GetMaximum() : 0; }
int32_t CScrollPane::GetVerticalMax() { return itsVerticalBar != nullptr ? itsVerticalBar->GetMaximum() : 0; }
int32_t CScrollPane::GetHorizontalMin() { return itsHorizontalBar != nullptr ? itsHorizontalBar->GetMinimum() : 0; }
int32_t CScrollPane::GetVerticalMin() { return itsVerticalBar != nullptr ? itsVerticalBar->GetMinimum() : 0; }
