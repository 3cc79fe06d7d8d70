/*
 * Gives a rectangular view its place, size, visible part, drawing and mouse tracking. A pane works
 * in its own coordinates, with its frame starting at 0,0; adding the origin to a window point
 * gives the pane point, so a pane at window 30,20 has origin -30,-20. The aperture is the part of
 * the frame that the enclosure's aperture leaves. Position and enclosure give the origin, which
 * must be right before the aperture is worked out, and moves and resizes then pass down to the
 * subpanes.
 */
#include "framework/Pane.h"

#include <cmath>

#include "framework/Application.h"
#include "framework/EventModifiers.h"
#include "framework/Window.h"

SPIRELLE_REGISTER_CLASS(CPane, CView)

namespace {

// Cuts the fraction off towards zero, so -2.5 gives -2. NaN answers 0 and a value beyond the
// int32_t range is held at the nearer end, because casting such a double is undefined.
int32_t Trunc(double value) {
  if (!(value == value)) return 0;
  if (value >= 2147483647.0) return INT32_MAX;
  if (value <= -2147483648.0) return INT32_MIN;
  return int32_t(std::trunc(value));
}

template <class F>
void ForEachSubpane(CPtrArray<CView>* subviews, F&& function) {
  if (subviews == nullptr) return;
  subviews->ForEach([&](void* item) {
    if (auto* pane = CheckedCast<CPane>(static_cast<CView*>(item))) function(pane);
  });
}

}  // namespace

// A derived class is not yet constructed here, so virtual calls reach the versions of this class
// and not its overrides. CalcOrigin has to precede CalcAperture, which converts the enclosure's
// aperture with the new origin.
CPane::CPane(CView* enclosure, CBureaucrat* supervisor, int32_t width, int32_t height, int32_t h, int32_t v,
             int32_t horizontalSizing, int32_t verticalSizing)
    : CView(enclosure, supervisor),
      itsWidth(width),
      itsHeight(height),
      itsPositionH(h),
      itsPositionV(v),
      itsHorizontalSizing(horizontalSizing),
      itsVerticalSizing(verticalSizing) {
  itsActive = true;
  SetIntRect(itsFrame, 0, 0, width, height);
  if (enclosure != nullptr) enclosure->AddSubview(this);
  CalcOrigin();
  CalcAperture();
}

CPane* gClickedPane = nullptr;
CPane* gTrackingPane = nullptr;

// The globals do not own the pane; clearing them here keeps later mouse handling from reaching a
// deleted one.
CPane::~CPane() {
  if (gClickedPane == this) gClickedPane = nullptr;
  if (gTrackingPane == this) {
    gTrackingPane = nullptr;
    if (gApplication != nullptr) gApplication->SetMouseTracking(false);
  }
}

// ---------------------------------------------------------------------------
// Overrides of the view

bool CPane::IsVisible() { return itsVisible; }

// Beyond being visible, the pane's window rectangle must fit signed 16-bit coordinates (a right
// edge of 32768 answers false), the enclosure must be shown, and some of the draw bounds, or of
// the frame without any, must survive clipping to the enclosure's aperture.
bool CPane::IsShownOnScreen() {
  if (!IsVisible()) return false;
  const IntRect w = PaneToWindowRect(itsFrame);
  if (w.left < -32768 || w.top < -32768 || w.right > 32767 || w.bottom > 32767) return false;
  if (itsEnclosure == nullptr) return true;
  if (!itsEnclosure->IsShownOnScreen()) return false;
  IntRect drawable;
  if (!GetDrawBounds(&drawable)) drawable = itsFrame;
  IntRect clipped;
  ClipToEnclosure(drawable, &clipped);
  return !IsIntRectEmpty(clipped);
}

void CPane::GetOrigin(int32_t* h, int32_t* v) {
  if (h != nullptr) *h = itsOriginH;
  if (v != nullptr) *v = itsOriginV;
}

void CPane::GetFrame(IntRect* frame) {
  if (frame != nullptr) *frame = itsFrame;
}

void CPane::GetAperture(IntRect* aperture) {
  if (aperture != nullptr) *aperture = itsAperture;
}

bool CPane::ContainsPoint(const IntPoint& windowPoint) {
  // Not through the virtual conversion: the view's hit grid answers the same.
  return IsIntPointInRect(IntPoint{windowPoint.v + itsOriginV, windowPoint.h + itsOriginH}, itsAperture);
}

void CPane::Refresh() {
  // The draw bounds are worked out only when a native view above would be
  // marked (what InvalidatePaneRect asks first).
  if (GetNSViewOwner() != nullptr && IsShownOnScreen()) {
    IntRect bounds;
    if (!GetDrawBounds(&bounds)) bounds = itsFrame;
    InvalidatePaneRect(bounds);
  }
  RefreshNativeViews();
}

// ---------------------------------------------------------------------------
// Geometry

void CPane::GetPosition(int32_t* h, int32_t* v) const {
  if (h != nullptr) *h = itsPositionH;
  if (v != nullptr) *v = itsPositionV;
}

void CPane::GetSizing(int32_t* horizontal, int32_t* vertical) const {
  if (horizontal != nullptr) *horizontal = itsHorizontalSizing;
  if (vertical != nullptr) *vertical = itsVerticalSizing;
}

host::Rect CPane::GetFrameCGRect() { return PaneToCocoaRect(itsFrame); }

void CPane::SetSizing(int32_t horizontal, int32_t vertical) {
  itsHorizontalSizing = horizontal;
  itsVerticalSizing = vertical;
}

void CPane::Show() {
  if (itsVisible) return;
  itsVisible = true;
  NoteViewLayoutChanged();
  ShownOnScreenChanged();
  Refresh();
}

void CPane::Hide() {
  if (!itsVisible) return;
  // Marked while the flag is still set: IsShownOnScreen rejects a hidden pane, so a later Refresh
  // would not mark the area it leaves. Show sets the flag first for the same reason.
  Refresh();
  itsVisible = false;
  NoteViewLayoutChanged();
  ShownOnScreenChanged();
  // Commands go to gCommandTarget, so a hidden pane passes that role to its supervisor.
  if (gCommandTarget == this && itsSupervisor != nullptr) itsSupervisor->BecomeTarget();
}

void CPane::ShownOnScreenChanged() {
  ForEachSubpane(itsSubviews, [](CPane* sub) { sub->ShownOnScreenChanged(); });
}

void CPane::SetEnabled(bool enabled) { itsEnabled = enabled; }
bool CPane::IsEnabled() { return itsEnabled; }
bool CPane::IsEnabledAndActive() { return IsEnabled() && IsDrawnActive(); }

// Subpanes are visited even when this pane already has the wanted state, since theirs may differ.
// The drawn state, itsDrawsEnabled, is separate and stays as it was.
void CPane::SetEnabledAll(bool enabled) {
  if (enabled != IsEnabled()) SetEnabled(enabled);
  ForEachSubpane(itsSubviews, [enabled](CPane* sub) { sub->SetEnabledAll(enabled); });
}

void CPane::SetDrawsEnabled(int32_t drawsEnabled) {
  if (drawsEnabled == itsDrawsEnabled) return;
  itsDrawsEnabled = drawsEnabled;
  Refresh();
}

void CPane::SetDrawsEnabledAll(int32_t drawsEnabled) {
  if (drawsEnabled != itsDrawsEnabled) SetDrawsEnabled(drawsEnabled);
  ForEachSubpane(itsSubviews, [drawsEnabled](CPane* sub) { sub->SetDrawsEnabledAll(drawsEnabled); });
}

// Works one way: an enabled pane gets the drawn state 1, while a disabled one keeps the state it
// has.
void CPane::SyncDrawsEnabledAll() {
  if (IsEnabled()) {
    itsDrawsEnabled = 1;
    Refresh();
  }
  ForEachSubpane(itsSubviews, [](CPane* sub) { sub->SyncDrawsEnabledAll(); });
}

void CPane::MoveTo(int32_t h, int32_t v, bool refresh) {
  if (h == itsPositionH && v == itsPositionV) return;
  itsPositionH = h;
  itsPositionV = v;
  int32_t wh = h, wv = v;
  if (itsEnclosure != nullptr) itsEnclosure->LocalToWindow(&wh, &wv);
  // The present corner in the window is frame minus origin, so this is target minus present:
  // origin -30 and a target of 50 give a shift of -30 - 0 + 50 = 20.
  Offset(itsOriginH - itsFrame.left + wh, itsOriginV - itsFrame.top + wv, refresh);
}

// MoveTo stops when the stored position is unchanged; this compares the real place in the window,
// so it also corrects an origin that no longer matches the position. Answers whether the pane was
// shifted.
bool CPane::PlaceAt(int32_t h, int32_t v, bool refresh) {
  itsPositionH = h;
  itsPositionV = v;
  int32_t wh = h, wv = v;
  if (itsEnclosure != nullptr) itsEnclosure->LocalToWindow(&wh, &wv);
  const int32_t dh = itsOriginH - itsFrame.left + wh;
  const int32_t dv = itsOriginV - itsFrame.top + wv;
  if (dh == 0 && dv == 0) return false;
  Offset(dh, dv, refresh);
  return true;
}

// The position is derived again from the two origins: enclosure origin -100 and pane origin -130
// give 30. Subpanes come last because their positions are derived from this pane's new origin;
// shifted by the same amount, they stay where they were within it. The two refreshes mark the old
// and the new area.
void CPane::Offset(int32_t dh, int32_t dv, bool refresh) {
  if (refresh) Refresh();
  itsOriginH -= dh;
  itsOriginV -= dv;
  NoteViewLayoutChanged();
  int32_t eh = 0, ev = 0;
  if (itsEnclosure != nullptr) itsEnclosure->GetOrigin(&eh, &ev);
  itsPositionH = eh + itsFrame.left - itsOriginH;
  itsPositionV = ev + itsFrame.top - itsOriginV;
  CalcAperture();
  if (refresh) Refresh();
  ForEachSubpane(itsSubviews, [dh, dv](CPane* sub) { sub->Offset(dh, dv, false); });
}

// Each side of the change says how far that edge moves. A left of 5 with a right of 0 moves the
// pane by 5 and, with right turned into -5, narrows it by 5. Subpanes are told only of the
// remaining right and bottom, since the move has already carried them along.
void CPane::ChangeSize(const IntRect& change, bool refresh) {
  if (refresh) Refresh();
  IntRect c = change;
  if (c.top != 0 || c.left != 0) {
    MoveTo(itsPositionH + c.left, itsPositionV + c.top, refresh);
    c.right -= c.left;
    c.bottom -= c.top;
    c.top = 0;
    c.left = 0;
  }
  ResizeFrame(c);
  CalcAperture();
  if (refresh) Refresh();
  ForEachSubpane(itsSubviews, [&c, refresh](CPane* sub) { sub->AdjustToEnclosure(c, refresh); });
}

// Marks nothing for drawing and does not adjust the subpanes, which keep their places and sizes.
// ResizeFrame also reads left and top, so this counts on a new IntRect being zero.
void CPane::SetSize(int32_t width, int32_t height) {
  IntRect c;
  c.bottom = height - itsHeight;
  c.right = width - itsWidth;
  ResizeFrame(c);
  CalcAperture();
}

// Both axes share the two flags, which the calculations raise but do not lower, so one axis can
// move while the other stretches. With neither, the aperture is still worked out again, as the
// enclosure may now clip differently.
void CPane::AdjustToEnclosure(const IntRect& enclosureChange, bool refresh) {
  int32_t dh = 0, dv = 0;
  IntRect own;
  bool move = false, resize = false;
  CalcHorizontalAdjustment(enclosureChange, &own, &dh, &move, &resize);
  CalcVerticalAdjustment(enclosureChange, &own, &dv, &move, &resize);
  if (move) {
    Offset(dh, dv, refresh);
    if (resize) ChangeSize(own, refresh);
  } else if (resize) {
    ChangeSize(own, refresh);
  } else {
    CalcAperture();
  }
}

// When the enclosure grows by 20 at the right, a pane following the left stays, one following the
// right moves 20, a centred one moves 10 and a stretching one gets 20 wider. An odd change is cut:
// 5 moves a centred pane by 2. Other modes change nothing on this axis.
void CPane::CalcHorizontalAdjustment(const IntRect& e, IntRect* own, int32_t* dh, bool* move, bool* resize) {
  switch (itsHorizontalSizing) {
    case kSizeFollowsLeft:
      *dh = e.left;
      break;
    case kSizeFollowsRight:
      *dh = e.right;
      break;
    case kSizeStaysCentred:
      *dh = Trunc((double(e.right) + e.left) * 0.5);
      break;
    case kSizeStretches:
      own->left = e.left;
      own->right = e.right;
      if (e.left != 0 || e.right != 0) *resize = true;
      return;
    default:
      return;
  }
  if (*dh != 0) *move = true;
}

void CPane::CalcVerticalAdjustment(const IntRect& e, IntRect* own, int32_t* dv, bool* move, bool* resize) {
  switch (itsVerticalSizing) {
    case kSizeFollowsTop:
      *dv = e.top;
      break;
    case kSizeFollowsBottom:
      *dv = e.bottom;
      break;
    case kSizeStaysCentred:
      *dv = Trunc((double(e.bottom) + e.top) * 0.5);
      break;
    case kSizeStretches:
      own->top = e.top;
      own->bottom = e.bottom;
      if (e.top != 0 || e.bottom != 0) *resize = true;
      return;
    default:
      return;
  }
  if (*dv != 0) *move = true;
}

// Shifts against the given offset, and just on an axis sized kSizeScrollsWithContent: there a dh
// of 12 becomes an Offset of -12.
void CPane::ApplyStickyOffset(int32_t dh, int32_t dv) {
  const int32_t e = itsHorizontalSizing == kSizeScrollsWithContent ? dh : 0;
  const int32_t f = itsVerticalSizing == kSizeScrollsWithContent ? dv : 0;
  if (e != 0 || f != 0) Offset(-e, -f, false);
}

namespace {

// Takes r in enclosure coordinates. For a pane at position 30 and 50 wide, an r from 10 to 110
// converts to -20 to 80, so the shift is -20 and the width change 100 - 50 = 50. The shift must be
// computed before Offset changes the origin used for the conversion. An axis not asked for keeps
// its zeros.
void FitTo(CPane* pane, IntRect r, bool horizontal, bool vertical) {
  pane->EnclosureToPaneRect(&r);
  IntRect frame;
  pane->GetFrame(&frame);
  int32_t dh = 0, dv = 0;
  IntRect change;
  if (horizontal) {
    dh = r.left - frame.left;
    change.right = r.right - r.left - pane->GetWidth();
  }
  if (vertical) {
    dv = r.top - frame.top;
    change.bottom = r.bottom - r.top - pane->GetHeight();
  }
  pane->Offset(dh, dv, false);
  pane->ChangeSize(change, false);
}

}  // namespace

void CPane::FitToEnclosureInterior(bool horizontal, bool vertical) {
  IntRect r;
  if (itsEnclosure != nullptr) itsEnclosure->GetInterior(&r);
  FitTo(this, r, horizontal, vertical);
}

void CPane::FitToEnclosureFrame(bool horizontal, bool vertical) {
  IntRect r;
  if (itsEnclosure != nullptr) itsEnclosure->GetFrame(&r);
  FitTo(this, r, horizontal, vertical);
}

void CPane::CalcOrigin() {
  SetIntRect(itsFrame, 0, 0, itsWidth, itsHeight);
  int32_t wh = itsPositionH, wv = itsPositionV;
  if (itsEnclosure != nullptr) itsEnclosure->LocalToWindow(&wh, &wv);
  itsOriginH = itsFrame.left - wh;
  itsOriginV = itsFrame.top - wv;
  NoteViewLayoutChanged();
}

void CPane::ResizeFrame(const IntRect& change) {
  itsWidth += change.right - change.left;
  itsHeight += change.bottom - change.top;
  SetIntRect(itsFrame, 0, 0, itsWidth, itsHeight);
  itsOriginH -= change.left;
  itsOriginV -= change.top;
  NoteViewLayoutChanged();
}

void CPane::RecalcSubviewApertures() {
  ForEachSubpane(itsSubviews, [](CPane* sub) { sub->CalcAperture(); });
}

// Both rectangles are in pane coordinates, so a pane carried along with its enclosure keeps its
// aperture and this walk goes no deeper. A changed aperture must be stored before the subpanes
// recalculate, because they read it through GetAperture.
void CPane::CalcAperture() {
  IntRect enclosing;
  if (itsEnclosure != nullptr) itsEnclosure->GetAperture(&enclosing);
  EnclosureToPaneRect(&enclosing);
  IntRect aperture;
  IntersectIntRects(enclosing, itsFrame, &aperture);
  const bool changed = !IntRectsEqual(aperture, itsAperture);
  itsAperture = aperture;
  if (changed) {
    NoteViewLayoutChanged();
    RecalcSubviewApertures();
  }
}

// ---------------------------------------------------------------------------
// Conversions

IntPoint CPane::WindowToPanePoint(const IntPoint& point) { return IntPoint{point.v + itsOriginV, point.h + itsOriginH}; }

IntRect CPane::WindowToPaneRect(const IntRect& rect) {
  IntRect r = rect;
  OffsetIntRect(r, itsOriginH, itsOriginV);
  return r;
}

IntPoint CPane::PaneToWindowPoint(const IntPoint& point) { return IntPoint{point.v - itsOriginV, point.h - itsOriginH}; }

IntRect CPane::PaneToWindowRect(const IntRect& rect) {
  IntRect r = rect;
  OffsetIntRect(r, -itsOriginH, -itsOriginV);
  return r;
}

void CPane::PaneToPanePoint(const IntPoint& point, IntPoint* out, CPane* other) {
  if (out == nullptr || other == nullptr) return;
  *out = other->WindowToPanePoint(PaneToWindowPoint(point));
}

// Subtracting the enclosure's origin gives a window point, and adding this pane's gives a pane
// point. At position 30 the pane's origin is 30 less than the enclosure's, so enclosure h 35
// becomes 5.
void CPane::EnclosureToPanePoint(IntPoint* point) {
  int32_t eh = 0, ev = 0;
  if (itsEnclosure != nullptr) itsEnclosure->GetOrigin(&eh, &ev);
  point->h += itsOriginH - eh;
  point->v += itsOriginV - ev;
}

void CPane::EnclosureToPaneRect(IntRect* rect) {
  int32_t eh = 0, ev = 0;
  if (itsEnclosure != nullptr) itsEnclosure->GetOrigin(&eh, &ev);
  OffsetIntRect(*rect, itsOriginH - eh, itsOriginV - ev);
}

void CPane::PaneToEnclosurePoint(IntPoint* point) {
  int32_t eh = 0, ev = 0;
  if (itsEnclosure != nullptr) itsEnclosure->GetOrigin(&eh, &ev);
  point->h += eh - itsOriginH;
  point->v += ev - itsOriginV;
}

void CPane::PaneToEnclosureRect(IntRect* rect) {
  int32_t eh = 0, ev = 0;
  if (itsEnclosure != nullptr) itsEnclosure->GetOrigin(&eh, &ev);
  OffsetIntRect(*rect, eh - itsOriginH, ev - itsOriginV);
}

IntPoint CPane::PaneToGlobalPoint(const IntPoint& point) {
  IntRect content;
  GetWindowContentRect(&content);
  return IntPoint{content.top + point.v - itsOriginV, content.left + point.h - itsOriginH};
}

void CPane::PaneToCocoaPointInt(const IntPoint& point, int32_t* h, int32_t* v) {
  const host::Point p = PaneToCocoaPoint(point);
  if (h != nullptr) *h = Trunc(p.x);
  if (v != nullptr) *v = Trunc(p.y);
}

// Turns the y direction only and adds no pane origin; when drawing, that shift comes from the
// translation BeginDrawing puts on the context.
IntPoint CPane::CocoaToPanePoint(double x, double y) {
  return IntPoint{Trunc(GetRootContentHeight() - y), Trunc(x)};
}

host::Point CPane::PaneToCocoaPoint(const IntPoint& point) {
  return host::Point{double(point.h), double(GetRootContentHeight()) - point.v};
}

IntRect CPane::CocoaToPaneRect(const host::Rect& rect) {
  const IntPoint corner = CocoaToPanePoint(rect.x, rect.y);
  IntRect r;
  // Host y grows upwards, so rect.y is the lower edge: with a content height of 400, y 100 and
  // height 50 give bottom 300 and top 250.
  r.bottom = corner.v;
  r.top = Trunc(double(corner.v) - rect.height);
  r.left = corner.h;
  r.right = Trunc(double(corner.h) + rect.width);
  return r;
}

host::Rect CPane::PaneToCocoaRect(const IntRect& rect) {
  host::Rect r;
  r.x = rect.left;
  r.y = double(GetRootContentHeight()) - rect.bottom;
  r.width = double(rect.right) - rect.left;
  r.height = double(rect.bottom) - rect.top;
  return r;
}

host::Rect CPane::PaneToCocoaWindowRect(const IntRect& rect, bool flip) {
  return ConvertToCocoaRect(PaneToWindowRect(rect), flip);
}

bool CPane::ClipToDrawable(const IntRect& rect, IntRect* out) {
  IntRect r;
  if (!IntersectIntRects(rect, GetDrawableRect(), &r)) r = IntRect{};
  if (out != nullptr) *out = r;
  return !IsIntRectEmpty(r);
}

void CPane::ClipToEnclosure(const IntRect& rect, IntRect* out) {
  if (out == nullptr) return;
  *out = rect;
  if (itsEnclosure == nullptr) return;
  IntRect enclosing;
  itsEnclosure->GetAperture(&enclosing);
  EnclosureToPaneRect(&enclosing);
  IntersectIntRects(rect, enclosing, out);
}

bool CPane::IntersectsDrawable(const IntRect& rect) { return IntersectIntRects(rect, GetDrawableRect(), nullptr); }

void CPane::PassFlagToWindow(bool) {
  // The window's flag hook comes with the windows.
}

// ---------------------------------------------------------------------------
// Drawing

IntRect CPane::GetDrawableRect() {
  IntRect r;
  if (!GetDrawBounds(&r)) r = itsAperture;
  return r;
}

bool CPane::GetDrawBounds(IntRect*) { return false; }

void CPane::GetDragImageAperture(IntRect* aperture) {
  if (aperture != nullptr) *aperture = itsFrame;
}

void CPane::DrawContent(const IntRect&) {}

// Takes a window rectangle. The pane's own content is drawn first so that subpanes paint over it,
// and each subpane gets just the part shared by its drawable area and r. One with a native view of
// its own is left out, together with everything below it.
void CPane::DrawPane(const IntRect& rect) {
  if (WantsScaleChangeNotice()) {
    const double scale = GetBackingScale();
    if (scale != itsDrawnBackingScale) {
      itsDrawnBackingScale = scale;
      BackingScaleChanged();
    }
  }
  IntRect r;
  IntersectIntRects(rect, PaneToWindowRect(GetDrawableRect()), &r);
  DrawContent(WindowToPaneRect(r));
  if (itsSubviews == nullptr) return;
  itsSubviews->ForEach([&r](void* item) {
    auto* pane = CheckedCast<CPane>(static_cast<CView*>(item));
    if (pane == nullptr || pane->itsNSView != nullptr || !pane->IsShownOnScreen()) return;
    IntRect part;
    if (IntersectIntRects(pane->PaneToWindowRect(pane->GetDrawableRect()), r, &part)) pane->DrawPane(part);
  });
}

void CPane::InvalidatePaneRect(const IntRect& rect) {
  CView* owner = GetNSViewOwner();
  if (owner == nullptr || !IsShownOnScreen()) return;
  IntRect r;
  if (ClipToDrawable(rect, &r)) owner->InvalidateRect(PaneToWindowRect(r));
}

void CPane::DisplayNow(bool onlyIfNeeded) {
  NativeViewBridge* native = GetNSView();
  if (native != nullptr) native->Display(onlyIfNeeded);
}

// A context answered here has its state saved and must go back through EndDrawing. For a pane at
// window 30,20 the translation is 30,-20: with content height H, pane point 5,5 goes from 5,H-5 to
// 35,H-25, the host form of window point 35,25. The clip follows the translation because
// PaneToCocoaRect answers in the shifted coordinates.
host::GraphicsContext* CPane::BeginDrawing() {
  host::GraphicsContext* context = GetDrawContext();
  if (context == nullptr) return nullptr;
  context->SaveGState();
  context->TranslateCTM(-double(itsOriginH), double(itsOriginV));
  host::Rect clip = PaneToCocoaRect(GetDrawableRect());
  // A pane not shown gets a clip of no area: nothing it draws reaches the window.
  if (!IsShownOnScreen()) clip.width = clip.height = 0;
  context->ClipToRect(clip);
  return context;
}

void CPane::EndDrawing(host::GraphicsContext* context) {
  if (context != nullptr) context->RestoreGState();
}

void CPane::DrawForDragImage(const IntRect& rect, host::GraphicsContext* context, bool frameIt, bool wholeWindow) {
  CView* window = GetWindowView();
  if (window == nullptr) return;
  const IntRect windowRect = PaneToWindowRect(rect);
  if (wholeWindow) {
    window->DrawInContext(&windowRect, context, frameIt);
    return;
  }
  IntRect widened;
  GetDragImageAperture(&widened);
  if (IntRectsEqual(widened, itsAperture)) {
    DrawInContext(&windowRect, context, frameIt);
    return;
  }
  // The aperture is widened just for this drawing, so that parts the enclosure clips away can
  // appear in the image. Subpane apertures depend on it and are worked out again both after
  // widening and after putting it back.
  const IntRect saved = itsAperture;
  itsAperture = widened;
  NoteViewLayoutChanged();
  RecalcSubviewApertures();
  DrawInContext(&windowRect, context, frameIt);
  itsAperture = saved;
  NoteViewLayoutChanged();
  RecalcSubviewApertures();
}

// ---------------------------------------------------------------------------
// Theme colours and the look context

void CPane::BuildThemeColors(ThemeColorTable* table, AppearanceState* look) {
  // A null look means the pane's own, filled afresh each time; the pane's own passed in explicitly
  // is filled only while it is unset.
  if (look == nullptr) {
    look = &itsLookContext;
    FillAppearanceState(look, this);
  } else if (look == &itsLookContext && !itsLookContextSet) {
    FillAppearanceState(look, this);
  }
  SetLookContext(look);
  ThemeColorTable* t = table != nullptr ? table : &itsThemeColors;
  const bool dark = look->dark != 0;
  const AppearanceServices& services = GetAppearanceServices();
  auto theme = [&](ThemeColorId id, ThemeRGBA* out) {
    *out = ThemeRGBA{0, 0, 0, 0};
    if (services.getThemeColor != nullptr) services.getThemeColor(id, out, *look);
  };
  t->backingScale = look->backingScale;
  t->dark = look->dark;
  t->ink = dark ? ThemeRGBA{1, 1, 1, 1} : ThemeRGBA{0, 0, 0, 1};
  t->faintInk = dark ? ThemeRGBA{1, 1, 1, 0.5} : ThemeRGBA{0, 0, 0, 0.7};
  theme(kThemeColorTextBackground, &t->textBackground);
  theme(kThemeColorText, &t->text);
  t->alert = dark ? ThemeRGBA{1, 0.25, 0.25, 1} : ThemeRGBA{0.875, 0.025, 0.025, 1};
  t->alertLight = ThemeRGBA{0, 0, 0, 0};
  if (services.lightenColor != nullptr) services.lightenColor(&t->alertLight, t->alert, 0.5);
  theme(kThemeColor534, &t->theme534);
  theme(kThemeColor535, &t->theme535);
  theme(kThemeColor536, &t->theme536);
  // Stores the colours in the pane even when the caller gave a table, so the next GetThemeColors
  // answers these.
  SetThemeColors(t);
}

void CPane::SetThemeColors(const ThemeColorTable* table) {
  if (table == nullptr) return;
  if (table != &itsThemeColors) itsThemeColors = *table;
  itsThemeColorsSet = 1;
}

// The first call builds and stores the colours; later ones copy the stored table until
// BuildThemeColors or SetThemeColors replaces it. Without a table from the caller the answer
// points into the pane, so it lasts no longer than the pane.
ThemeColorTable* CPane::GetThemeColors(ThemeColorTable* table) {
  if (!itsThemeColorsSet) {
    BuildThemeColors(table, nullptr);
    return table != nullptr ? table : &itsThemeColors;
  }
  if (table != nullptr && table != &itsThemeColors) *table = itsThemeColors;
  return table != nullptr ? table : &itsThemeColors;
}

void CPane::SetLookContext(const AppearanceState* look) {
  if (look == nullptr) return;
  if (look != &itsLookContext) itsLookContext = *look;
  itsLookContextSet = 1;
}

void CPane::GetLookContext(AppearanceState* look) {
  if (look == nullptr) return;
  if (!itsLookContextSet) {
    FillAppearanceState(look, this);
    SetLookContext(look);
    return;
  }
  if (look != &itsLookContext) *look = itsLookContext;
}

// ---------------------------------------------------------------------------
// Mouse handling

void CPane::DoClick(const IntPoint&, const EventModifiers*) {}

// As it stands, only a pane that moves its window can track; one that highlights has to override
// this.
bool CPane::CanTrackMouse(const IntPoint&, const EventModifiers*) {
  return itsMovesWindow != 0 && IsActive() && IsEnabled();
}

void CPane::GetHitRect(const IntPoint&, IntRect* rect) {
  if (rect != nullptr) GetFrame(rect);
}

bool CPane::BeginTracking(const IntPoint& point, const EventModifiers* modifiers) {
  itsTracking = 0;
  if (!CanTrackMouse(point, modifiers)) return false;
  IntRect hit;
  GetHitRect(point, &hit);
  bool result = false;
  if (itsMovesWindow != 0) {
    // Kept in global coordinates, because a pane point shifts along with the window being dragged.
    itsTrackStart = PaneToGlobalPoint(point);
    IntRect frame;
    GetWindowFrame(&frame);
    itsTrackWindowTop = frame.top;
    itsTrackWindowLeft = frame.left;
    result = true;
  } else if (IsIntPointInRect(point, hit)) {
    itsHighlighted = 1;
    Refresh();
    result = true;
  }
  itsTracking = result ? 1 : 0;
  return result;
}

void CPane::ContinueTracking(const IntPoint& point, const EventModifiers*) {
  if (itsTracking == 0) return;
  IntRect hit;
  GetHitRect(point, &hit);
  if (itsMovesWindow != 0) {
    CWindow* window = GetWindow();
    if (window == nullptr) return;
    // The new place is measured from the start of the drag, not from the last event: start 100,
    // window left 40 and mouse now at 130 give 130 + 40 - 100 = 70, before the inset.
    const IntPoint global = PaneToGlobalPoint(point);
    IntPoint inset{0, 0};
    window->GetFrameInsetSize(&inset);
    // The first value of the inset size is added to the top, the second to
    // the left.
    window->MoveWindowTo(global.h + itsTrackWindowLeft - itsTrackStart.h + inset.h,
                         global.v + itsTrackWindowTop - itsTrackStart.v + inset.v);
    return;
  }
  const int32_t inside = IsIntPointInRect(point, hit) ? 1 : 0;
  if (inside == itsHighlighted) return;
  itsHighlighted = inside;
  Refresh();
}

// The action runs only when the pane is still highlighted, meaning the pointer was inside at the
// last update, and tracking was not cancelled. BeginTracking does not highlight for a window drag.
// The highlight is cleared and marked for drawing before the action starts.
void CPane::EndTracking(const IntPoint&, const EventModifiers* modifiers, bool cancelled) {
  if (itsTracking != 0 && itsHighlighted != 0) {
    itsHighlighted = 0;
    Refresh();
    if (!cancelled) DoPaneAction(modifiers);
  }
  itsTracking = 0;
}

void CPane::DoPaneAction(const EventModifiers*) {}

void CPane::DoScrollWheel(const IntPoint&, const EventModifiers*, double, double) {}

void CPane::DoMagnify(const IntPoint&, const EventModifiers*, double) {}

void CPane::DoMouseMoved(const IntPoint&, int32_t, const EventModifiers*) {
  if (gApplication != nullptr) gApplication->AdjustCursor(0);
}
