/*
 * Draws a page thumbnail in a bubble and scrolls the document's canvas when the mouse works on it.
 * An image left by SetPendingImage waits until a timer tick takes it, stops the timer and passes
 * it to SetThumbnail, which resizes or redraws the pane. The bounds from SetDocumentBounds and the
 * scale that came with the image place the frame, and drawing and mouse handling share that
 * geometry. Tracking scrolls the canvas but does not move the frame itself; the frame follows when
 * new bounds are set. The pending image and its scale are the state kept under the lock.
 */
#include "docwindow/DocIconPane.h"

#include <algorithm>
#include <cmath>

#include "canvas/Canvas.h"
#include "document/Doc.h"
#include "framework/Application.h"
#include "framework/EventTimer.h"
#include "platform/DrawingPrimitives.h"
#include "platform/ThumbnailImage.h"
#include "widgets/Appearance.h"
#include "widgets/ChasingArrows.h"

SPIRELLE_REGISTER_CLASS(XDocIconPane, XPane)

namespace {

constexpr int32_t kArrowsSide = 32;
constexpr double kRefreshInterval = 0.2;

// Written as negated comparisons so that a NaN edge also counts as empty. The initial bounds of 1,
// 1, -1, -1 are empty by this test.
bool IsEmptyBounds(const xBoundsRect& r) { return !(r.right > r.left) || !(r.bottom > r.top); }

}  // namespace

XDocIconPane::XDocIconPane(XDoc* document, CView* enclosure, CBureaucrat* supervisor, int32_t width, int32_t height,
                           int32_t h, int32_t v, int32_t horizontalSizing, int32_t verticalSizing)
    : XPane(enclosure, supervisor, width, height, h, v, horizontalSizing, verticalSizing), itsDocument(document) {
  SetMouseSensitive(true);
  itsThumbnail = new XThumbnailCGImage();
  itsArrows = new XChasingArrows(this, this, kArrowsSide, kArrowsSide, (width - kArrowsSide) / 2,
                                 (height - kArrowsSide) / 2, 0, 0);
  // Hidden until a tick finds a preview job still to come.
  itsArrows->Hide();
  itsTimer = new XEventTimer(false);
  itsTimer->SetCallback(this, &TimerTick, 0);
  itsTimer->Install(0, -1, kRefreshInterval);
  // Comes after the arrows are made, since it also centres them. With the initial 640 by 640 image
  // and display side 320, the pane becomes 326 by 327.
  UpdatePaneSize();
}

XDocIconPane::~XDocIconPane() {
  // The timer goes first, so that no tick reaches a pane being deleted.
  delete itsTimer;
  itsTimer = nullptr;
  delete itsThumbnail;
  itsThumbnail = nullptr;
  std::lock_guard lock(itsPendingLock);
  itsPendingImage = host::Image();
}

void XDocIconPane::TimerTick(void* userData, int32_t, XEventTimer*) {
  if (userData != nullptr) static_cast<XDocIconPane*>(userData)->OnRefreshTimer();
}

bool XDocIconPane::HasThumbnail() const { return itsThumbnail != nullptr && itsThumbnail->HasImage(); }

// The pending image goes too, or the next tick would bring back a stale one. The image sizes and
// the scale stay, so the pane keeps its size.
void XDocIconPane::ClearThumbnail() {
  if (itsThumbnail != nullptr) itsThumbnail->Clear();
  std::lock_guard lock(itsPendingLock);
  itsPendingImage = host::Image();
}

// A newer image replaces one not yet taken. Image and scale change under one lock, so a tick
// cannot pair one image with another's scale.
void XDocIconPane::SetPendingImage(const host::Image& image, double scale) {
  std::lock_guard lock(itsPendingLock);
  itsPendingImage = image;
  itsPendingScale = scale;
}

void XDocIconPane::SetThumbnail(const host::Image& image, double scale) {
  // An empty image is ignored and the present thumbnail stays.
  if (itsThumbnail == nullptr || !image) return;
  itsThumbnail->SetImage(image, 0);
  if (itsCanvasScale != scale) itsCanvasScale = scale;
  const int32_t w = image.GetWidth(), h = image.GetHeight();
  if (w != itsImageWidth || h != itsImageHeight || std::max(w, h) != itsImageSide) {
    // The sizes are stored before UpdatePaneSize, which computes from them; it redraws even if the
    // pane's size comes out the same.
    itsImageWidth = w;
    itsImageHeight = h;
    itsImageSide = std::max(w, h);
    UpdatePaneSize();
  } else {
    // A new image of the same size.
    Refresh();
  }
}

void XDocIconPane::SetDocumentBounds(const xBoundsRect& bounds) {
  if (bounds.top == itsDocumentBounds.top && bounds.left == itsDocumentBounds.left &&
      bounds.bottom == itsDocumentBounds.bottom && bounds.right == itsDocumentBounds.right)
    return;
  itsDocumentBounds = bounds;
  Refresh();
}

void XDocIconPane::GetThumbnailFrame(host::Rect* out) {
  if (out == nullptr || !HasThumbnail() || itsDisplaySide <= 0) return;
  // Image pixels per displayed unit: the longer side is fitted to itsDisplaySide, so 640 by 480 at
  // side 320 gives 2 and a frame of 320 by 240, placed against the top margin.
  const double r = static_cast<double>(itsImageSide) / itsDisplaySide;
  const host::Rect content = GetFrameCGRect();
  const double w = itsImageWidth / r, h = itsImageHeight / r;
  *out = host::Rect{content.x + itsFrameMargin, content.y + content.height - itsFrameMargin - h, w, h};
}

void XDocIconPane::GetPreviewRect(host::Rect* out) {
  if (out == nullptr || IsEmptyBounds(itsDocumentBounds) || !(itsCanvasScale > 0)) return;
  host::Rect frame{0, 0, 0, 0};
  GetThumbnailFrame(&frame);
  const double r = static_cast<double>(itsImageSide) / itsDisplaySide;
  // The scale is a percentage, hence the 100. At scale 50 and r 2, k is 0.25, so bounds from -200
  // to 200 become 100 wide about the thumbnail's centre.
  const double k = itsCanvasScale / (r * 100);
  const double cx = frame.x + frame.width / 2, cy = frame.y + frame.height / 2;
  *out = host::Rect{cx + itsDocumentBounds.left * k, cy + itsDocumentBounds.top * k,
                    (itsDocumentBounds.right - itsDocumentBounds.left) * k,
                    (itsDocumentBounds.bottom - itsDocumentBounds.top) * k};
}

// The size is the scaled image plus a margin on each side, and one more in height: 640 by 480 at
// side 320 gives 326 by 247.
void XDocIconPane::UpdatePaneSize() {
  const double r = static_cast<double>(itsImageSide) / itsDisplaySide;
  const int32_t m = 2 * itsFrameMargin;
  const int32_t width = static_cast<int32_t>(itsImageWidth / r) + m;
  const int32_t height = static_cast<int32_t>(itsImageHeight / r) + m + 1;
  IntRect frame;
  GetFrame(&frame);
  // The present size gives the edge changes passed to ChangeSize. Going from 327 high to 247 makes
  // the top change 80, which moves that edge down.
  const int32_t w0 = frame.right - frame.left, h0 = frame.bottom - frame.top;
  if (width == w0 && height == h0) {
    Refresh();
    return;
  }
  if (itsArrows != nullptr)
    itsArrows->MoveTo((width - kArrowsSide) / 2, (height - kArrowsSide) / 2, false);
  // The bottom edge stays; the pane grows or shrinks upward and rightward.
  ChangeSize(IntRect{h0 - height, 0, 0, width - w0}, true);
}

void XDocIconPane::StartRefreshTimer() {
  if (itsTimer != nullptr) itsTimer->Restart();
}

// Also hides the arrows, as without ticks they would stand still on the pane.
void XDocIconPane::StopRefreshTimer() {
  if (itsTimer != nullptr) itsTimer->Stop();
  if (itsArrows != nullptr && itsArrows->IsVisible()) itsArrows->Hide();
}

void XDocIconPane::OnRefreshTimer() {
  // Whether the preview job is still to come is asked before the pending
  // image is looked at: a job that ended has handed its image in by then.
  const bool previewPending =
      itsDocument != nullptr && (itsDocument->IsPreviewJobBusy() || itsDocument->itsPreviewJobRequested != 0);
  host::Image image;
  double scale = 1;
  {
    // The lock covers only the exchange of the image; it is released before SetThumbnail, so
    // redrawing does not hold up the thread handing images in. Emptying the slot keeps an image
    // from being shown twice.
    std::lock_guard lock(itsPendingLock);
    image = itsPendingImage;
    scale = itsPendingScale;
    itsPendingImage = host::Image();
  }
  if (image) {
    StopRefreshTimer();
    SetThumbnail(image, scale);
    return;
  }
  // Nothing more is coming once the preview job has ended (and none is
  // asked for): the arrows stop rather than turn for ever.
  if (!previewPending) {
    StopRefreshTimer();
    return;
  }
  if (itsArrows != nullptr) {
    if (!itsArrows->IsVisible()) itsArrows->Show();
    itsArrows->Advance(-1, true);
  }
}

// ---------------------------------------------------------------------------
// Drawing

void XDocIconPane::DrawContent(const IntRect&) {
  host::GraphicsContext* c = BeginDrawing();
  if (c == nullptr) return;
  host::Rect r = GetFrameCGRect();
  // The bubble is drawn one unit wider than the frame, on the left.
  r.x -= 1;
  r.width += 1;
  const double left = r.x, bottom = r.y, right = r.x + r.width, top = r.y + r.height;
  const double centre = left + r.width / 2, notch = itsNotchHeight;
  // The bubble: up the left side, along the top, down the right side, then
  // back along the bottom through the pointer hanging below its centre.
  host::Path bubble;
  bubble.MoveTo(left, bottom);
  bubble.LineTo(left, top);
  bubble.LineTo(right, top);
  bubble.LineTo(right, bottom);
  // The pointer is twice the notch wide and one notch deep: at 10, it runs 10 to either side of
  // the centre and 10 below the frame. GetDrawBounds has to allow for that.
  bubble.LineTo(centre + notch, bottom);
  bubble.LineTo(centre, bottom - notch);
  bubble.LineTo(centre - notch, bottom);
  bubble.Close();
  c->SaveGState();
  ThemeRGBA fill{0, 0, 0, 1}, stroke{0, 0, 0, 1};
  LightenColor(&fill, ThemeRGBA{0, 0, 0, 1}, 0.25);
  fill.alpha = 0.75;
  LightenColor(&stroke, ThemeRGBA{0, 0, 0, 1}, 0.6);
  stroke.alpha = 1;
  c->SetShadow(itsShadowOffset[0], itsShadowOffset[1], itsShadowBlur);
  SetCGFillColorRGBA(c, &fill);
  c->BeginPath();
  c->AddPath(bubble);
  c->FillPath();
  // Cleared between fill and stroke, so the outline casts no shadow of its own.
  c->ClearShadow();
  SetCGStrokeColorRGBA(c, &stroke);
  c->SetLineWidth(1);
  c->BeginPath();
  c->AddPath(bubble);
  c->StrokePath();
  c->RestoreGState();

  host::Rect frame{0, 0, 0, 0};
  GetThumbnailFrame(&frame);
  if (HasThumbnail()) itsThumbnail->DrawInRect(c, frame);
  if (!IsEmptyBounds(itsDocumentBounds) && itsCanvasScale > 0) {
    host::Rect preview{0, 0, 0, 0};
    GetPreviewRect(&preview);
    ThemeColorTable themes;
    const ThemeRGBA sel = GetThemeColors(&themes)->theme535;
    c->SaveGState();
    // When the canvas shows more than the page, the preview rectangle is larger than the
    // thumbnail; the clip keeps its line off the bubble.
    c->ClipToRect(host::Rect{frame.x + 1, frame.y + 1, frame.width - 2, frame.height - 2});
    SetCGStrokeColorRGBA(c, &sel);
    c->SetLineWidth(2);
    c->StrokeRect(preview);
    c->RestoreGState();
  }
  EndDrawing(c);
}

bool XDocIconPane::GetDrawBounds(IntRect* bounds) {
  if (bounds == nullptr) return false;
  // With offsets of 2 and -2 and blur 3, s is 5, so each edge grows by 25, or by 50 at a backing
  // scale of 2 or more. The bottom gets the notch height as well.
  const double s = std::max(std::fabs(itsShadowOffset[0]), std::fabs(itsShadowOffset[1])) + itsShadowBlur;
  const double f = GetBackingScaleFactor() >= 2 ? 2 : 1;
  const int32_t grow = static_cast<int32_t>(f * s * s);
  GetFrame(bounds);
  bounds->bottom += itsNotchHeight;
  bounds->top -= grow;
  bounds->left -= grow;
  bounds->bottom += grow;
  bounds->right += grow;
  return true;
}

// ---------------------------------------------------------------------------
// Navigation

bool XDocIconPane::CanNavigate(IntRect* thumbnail, IntRect* preview) {
  // On this return the two rectangles are left unset; callers must not read them. The last test
  // refuses as well when the frame covers the whole thumbnail, as there is nowhere to scroll.
  if (IsEmptyBounds(itsDocumentBounds) || !(itsCanvasScale > 0) || !HasThumbnail()) return false;
  host::Rect frame{0, 0, 0, 0}, rect{0, 0, 0, 0};
  GetThumbnailFrame(&frame);
  GetPreviewRect(&rect);
  *thumbnail = CocoaToPaneRect(frame);
  *preview = CocoaToPaneRect(rect);
  return !IntRectContainsRect(*preview, *thumbnail);
}

double XDocIconPane::ScrollFactor() {
  XGPane* canvas = itsDocument != nullptr ? itsDocument->itsPanes.canvas : nullptr;
  if (canvas == nullptr || !(itsCanvasScale > 0)) return 0;
  // At zoom 200, scale 50 and two image pixels per pane pixel, the factor is 8: one pane pixel is
  // 2 image pixels, 4 at full size and 8 in the view. Without a canvas or scale the result is 0.
  return canvas->GetZoom() / itsCanvasScale * (static_cast<double>(itsImageSide) / itsDisplaySide);
}

void XDocIconPane::ScrollCanvasBy(double dh, double dv) {
  XGPane* canvas = itsDocument != nullptr ? itsDocument->itsPanes.canvas : nullptr;
  if (canvas == nullptr) return;
  // IntPoint takes v before h, so dv comes first.
  canvas->ScrollByDelta(IntPoint{static_cast<int32_t>(std::lround(dv)), static_cast<int32_t>(std::lround(dh))});
}

void XDocIconPane::SetCursor(int32_t cursor) {
  itsLastCursor = cursor;
  if (gApplication != nullptr) gApplication->AdjustCursor(cursor);
}

void XDocIconPane::DoMouseMoved(const IntPoint& point, int32_t flag, const EventModifiers* modifiers) {
  IntRect thumbnail, preview;
  if (!CanNavigate(&thumbnail, &preview)) {
    XPane::DoMouseMoved(point, flag, modifiers);
    return;
  }
  if (IsIntPointInRect(point, preview))
    SetCursor(flag != 0 ? kIconPaneCursorGrab : kIconPaneCursorOpenHand);
  else
    SetCursor(kIconPaneCursorPoint);
}

// The point is not tested here; BeginTracking checks that it lies on the thumbnail.
bool XDocIconPane::CanTrackMouse(const IntPoint&, const EventModifiers*) {
  IntRect thumbnail, preview;
  return IsActive() && IsEnabled() && CanNavigate(&thumbnail, &preview);
}

bool XDocIconPane::BeginTracking(const IntPoint& point, const EventModifiers* modifiers) {
  // Reset first, so that after a refused press ContinueTracking does nothing.
  itsTracking = 0;
  if (!CanTrackMouse(point, modifiers)) return false;
  IntRect thumbnail, preview;
  CanNavigate(&thumbnail, &preview);
  if (!IsIntPointInRect(point, thumbnail)) return false;
  if (!IsIntPointInRect(point, preview)) {
    // The frame's centre moves to the point.
    const double f = ScrollFactor();
    // The delta has the sign of a drag from the frame's centre to the point: centre 100, press at
    // 140 and factor 8 give -320.
    const double ch = (preview.left + preview.right) / 2.0, cv = (preview.top + preview.bottom) / 2.0;
    ScrollCanvasBy((ch - point.h) * f, (cv - point.v) * f);
  }
  itsLastMouse = point;
  SetCursor(kIconPaneCursorGrab);
  itsTracking = 1;
  return true;
}

void XDocIconPane::ContinueTracking(const IntPoint& pressed, const EventModifiers*) {
  if (itsTracking == 0) return;
  IntRect thumbnail, preview;
  CanNavigate(&thumbnail, &preview);
  IntPoint point = pressed;
  // The pointer is held to the thumbnail's edges, and itsLastMouse stores the held point, so
  // movement outside does not scroll and a drag coming back resumes from the edge.
  point.h = std::clamp(point.h, thumbnail.left, thumbnail.right);
  point.v = std::clamp(point.v, thumbnail.top, thumbnail.bottom);
  if (IntPointsEqual(point, itsLastMouse)) return;
  const double f = ScrollFactor();
  // Each step scrolls by the distance since the last point, not since the press.
  ScrollCanvasBy((itsLastMouse.h - point.h) * f, (itsLastMouse.v - point.v) * f);
  itsLastMouse = point;
}

void XDocIconPane::EndTracking(const IntPoint& point, const EventModifiers* modifiers, bool cancelled) {
  itsTracking = 0;
  XPane::EndTracking(point, modifiers, cancelled);
  // With flag 0 this replaces the grab cursor by the one that suits the place of release.
  DoMouseMoved(point, 0, modifiers);
}
