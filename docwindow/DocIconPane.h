// XDocIconPane: the document window's navigator. It shows a thumbnail of the
// page in a bubble-shaped panel with a pointer below, frames the part of the
// page the canvas shows, and scrolls the canvas when the frame is dragged or
// the thumbnail clicked elsewhere. While the document renders a new
// thumbnail, chasing arrows turn in it; an image handed in from the
// document's preview job is shown at the next tick of its timer.
#pragma once

#include <cstdint>
#include <mutex>

#include "foundation/Toolbox.h"
#include "host/Graphics.h"
#include "widgets/WidgetPane.h"

class XChasingArrows;
class XDoc;
class XEventTimer;
class XThumbnailCGImage;

class XDocIconPane : public XPane {
  SPIRELLE_CLASS_INFO
 public:
  XDocIconPane(XDoc* document, CView* enclosure, CBureaucrat* supervisor, int32_t width, int32_t height, int32_t h,
               int32_t v, int32_t horizontalSizing, int32_t verticalSizing);
  ~XDocIconPane() override;

  virtual bool HasThumbnail() const;
  virtual void ClearThumbnail();
  // Kept (shared) until the next tick shows it. The document's preview job
  // hands its image in from its worker: the pending image alone is shared
  // with it, under its lock.
  virtual void SetPendingImage(const host::Image& image, double scale);
  virtual void SetThumbnail(const host::Image& image, double scale);
  // The area the frame stands for, document units about the page centre
  // (top the lower edge, as document rectangles); (1, 1, -1, -1) none.
  virtual void SetDocumentBounds(const xBoundsRect& bounds);
  // In the pane's drawing coordinates (y up); left alone when there is no
  // frame to show.
  virtual void GetPreviewRect(host::Rect* out);
  virtual void GetThumbnailFrame(host::Rect* out);
  virtual void UpdatePaneSize();
  virtual void StartRefreshTimer();
  virtual void StopRefreshTimer();
  virtual void OnRefreshTimer();

  void DrawContent(const IntRect& rect) override;
  bool GetDrawBounds(IntRect* bounds) override;
  void DoMouseMoved(const IntPoint& point, int32_t flag, const EventModifiers* modifiers) override;
  bool CanTrackMouse(const IntPoint& point, const EventModifiers* modifiers) override;
  bool BeginTracking(const IntPoint& point, const EventModifiers* modifiers) override;
  void ContinueTracking(const IntPoint& point, const EventModifiers* modifiers) override;
  void EndTracking(const IntPoint& point, const EventModifiers* modifiers, bool cancelled) override;

  XChasingArrows* GetArrows() const { return itsArrows; }
  XEventTimer* GetRefreshTimer() const { return itsTimer; }
  double GetCanvasScale() const { return itsCanvasScale; }
  const xBoundsRect& GetDocumentBounds() const { return itsDocumentBounds; }
  bool HasPendingImage() const {
    std::lock_guard lock(itsPendingLock);
    return static_cast<bool>(itsPendingImage);
  }
  // The cursor the pane last asked for (-1 none).
  int32_t GetLastCursor() const { return itsLastCursor; }

 private:
  static void TimerTick(void* userData, int32_t tag, XEventTimer* timer);
  // There is a frame to navigate with: bounds set, a scale, and the frame
  // not covering the whole thumbnail. The two rectangles in pane
  // coordinates.
  bool CanNavigate(IntRect* thumbnail, IntRect* preview);
  // Pane pixels to the canvas's view pixels.
  double ScrollFactor();
  // The canvas's scrolling delta (its hand tool's form: the view moves
  // back by it), rounded to pixels.
  void ScrollCanvasBy(double dh, double dv);
  void SetCursor(int32_t cursor);

  int32_t itsImageWidth = 640;
  int32_t itsImageHeight = 640;
  int32_t itsImageSide = 640;
  int32_t itsFrameMargin = 3;
  double itsShadowOffset[2] = {2, -2};
  double itsShadowBlur = 3;
  int32_t itsNotchHeight = 10;
  XThumbnailCGImage* itsThumbnail = nullptr;
  int32_t itsDisplaySide = 320;
  mutable std::mutex itsPendingLock;
  host::Image itsPendingImage;  // under itsPendingLock
  double itsPendingScale = 1;   // under itsPendingLock
  xBoundsRect itsDocumentBounds{1, 1, -1, -1};
  double itsCanvasScale = 0;
  XChasingArrows* itsArrows = nullptr;  // subpane
  XEventTimer* itsTimer = nullptr;
  XDoc* itsDocument = nullptr;
  IntPoint itsLastMouse{0, 0};
  int32_t itsLastCursor = -1;
};

// The pane's navigation cursors.
enum : int32_t {
  kIconPaneCursorGrab = 8,
  kIconPaneCursorOpenHand = 9,
  kIconPaneCursorPoint = 10,
};

namespace docwindow {
// The document's thumbnail (the preview job's image, a save's, a refresh)
// and the canvas's view reach the window's icon pane through the
// document's file services (installed with the window's sides).
void InstallIconPaneHandOver();
}  // namespace docwindow
